// Mouse, keyboard and clipboard handling of the chat view: selection, links, menus, scrolling keys.
#include "render/qt/chat_text_view.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>
#include <string_view>
#include <utility>

#include "render/bidi_isolation.h"
#include "render/qt/drawn_text.h"
#include "render/url_spans.h"
#include "settings/ui_messages.h"

namespace parlix::render_qt {
namespace {

// Turns wheel, key, mouse and menu events into scrolling, selecting and link actions of the chat
// view. A selection is an anchor and a cursor, each a line with an offset into its drawn text: a
// press sets them, a drag moves the cursor, and copying rebuilds the drawn text of the lines
// between. The link under a press is held until the release, which opens an address when both fall
// on the same link. A drag outside the view starts a timer with this interval in milliseconds, and
// each step scrolls and then extends the selection to the last known mouse point.
constexpr int kAutoScrollMs = 50;

}  // namespace

void ChatTextView::wheelEvent(QWheelEvent* event)
{
    // Qt reports a turn away from the user as positive, while ScrollByPixels takes positive as
    // down, hence the minus sign.
    qreal dy = -event->pixelDelta().y();
    if (event->pixelDelta().isNull()) {
        // A wheel notch is 120 units. One notch towards the user, at 3 lines per notch and a line
        // step of 20, gives 120 / 120 * 3 * 20 = 60 pixels down.
        dy = -event->angleDelta().y() / 120.0 * QApplication::wheelScrollLines() * LineStep();
    }
    ScrollByPixels(dy);
    event->accept();
}

void ChatTextView::ScrollPage(int pages)
{
    // One line of the page stays in view, so the reader keeps the thread.
    const qreal page = std::max(LineStep(), PageHeight() - LineStep());
    // The sign of pages gives the direction. A page of 200 pixels with a line step of 20 moves by
    // 180, and a view lower than two lines still moves by one whole line.
    ScrollByPixels(page * pages);
}

void ChatTextView::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy)) {
        Copy();
    } else if (event->matches(QKeySequence::SelectAll)) {
        SelectAll();
    } else if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        ScrollByPixels(event->key() == Qt::Key_Up ? -LineStep() : LineStep());
    } else if (event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown) {
        ScrollPage(event->key() == Qt::Key_PageUp ? -1 : 1);
    } else if (event->key() == Qt::Key_Home) {
        ScrollToTop();
    } else if (event->key() == Qt::Key_End) {
        ScrollToEnd();
    } else {
        event->ignore();  // typing belongs to the page, not to the chat area
        return;
    }
    event->accept();
}

// ---- selection and links ------------------------------------------------------------------

ChatTextView::TextPosition ChatTextView::PositionAt(QPoint point) const
{
    const std::vector<PlacedLine> placed = Place();
    if (placed.empty()) {
        return {};
    }
    if (point.y() < placed.front().top) {
        return TextPosition{placed.front().line, 0};
    }
    for (const PlacedLine& line : placed) {
        // Testing the bottom edge is enough, since the lines come from top to bottom and points
        // above the first are already dealt with. With lines of height 20 at 0 and 40 at 20, y =
        // 30 falls in the second at local y = 10.
        if (point.y() < line.top + line.height) {
            const QPointF local(point.x() - TextLeft(), point.y() - line.top);
            return TextPosition{line.line, LayoutOf(line.line).CursorAt(local)};
        }
    }
    const std::size_t last = placed.back().line;
    // Below the last line the position is that line's end, so a drag into the empty space takes in
    // the whole line.
    return TextPosition{last, static_cast<int>(LayoutOf(last).Text().size())};
}

std::optional<ChatTextView::LinkHit> ChatTextView::LinkAt(QPoint point) const
{
    for (const PlacedLine& line : Place()) {
        // Unlike PositionAt, which picks the nearest line, this needs the point to be inside a
        // line, so the empty space below the text has no link.
        if (point.y() >= line.top && point.y() < line.top + line.height) {
            const QPointF local(point.x() - TextLeft(), point.y() - line.top);
            if (auto link = LayoutOf(line.line).LinkAt(local)) {
                return LinkHit{line.line, link->start, link->length, std::move(link->text), link->url};
            }
            return std::nullopt;
        }
    }
    return std::nullopt;
}

void ChatTextView::SetHover(std::optional<LinkHit> link)
{
    const auto same = [](const std::optional<LinkHit>& a, const std::optional<LinkHit>& b) {
        return a.has_value() == b.has_value() && (!a || (a->line == b->line && a->start == b->start));
    };
    // Line and start are enough to tell links apart. Stopping here spares a repaint for each mouse
    // move within one link or over plain text.
    if (same(m_hover, link)) return;
    m_hover = std::move(link);
    viewport()->setCursor(m_hover ? Qt::PointingHandCursor : Qt::IBeamCursor);
    viewport()->update();
}

std::optional<std::pair<std::size_t, std::pair<int, int>>> ChatTextView::HoveredLink() const
{
    if (!m_hover) return std::nullopt;
    // The range is half-open: a link at 5 of length 4 gives 5 and 9.
    return std::pair(m_hover->line, std::pair(m_hover->start, m_hover->start + m_hover->length));
}

QString ChatTextView::WordAt(QPoint point) const
{
    if (LineCount() == 0) return {};
    const TextPosition position = PositionAt(point);
    const ParagraphLayout& layout = LayoutOf(position.line);
    const auto [start, end] = layout.WordAt(position.offset);
    // The brackets of "<nick>" and the status signs of "@op" are no part of a nick.
    static const QString kAround = QStringLiteral("<>@+%~&:,!*()[]");
    QString word = layout.Text().mid(start, end - start);
    while (!word.isEmpty() && kAround.contains(word.front())) word.remove(0, 1);
    while (!word.isEmpty() && kAround.contains(word.back())) word.chop(1);
    return word;
}

bool ChatTextView::HasSelection() const
{
    // A plain click leaves both ends at the same place, which counts as no selection.
    return m_anchor && m_cursor && *m_anchor != *m_cursor;
}

std::pair<ChatTextView::TextPosition, ChatTextView::TextPosition> ChatTextView::OrderedSelection() const
{
    if (!HasSelection()) {
        return {TextPosition{}, TextPosition{}};
    }
    // Puts the earlier position first, so dragging upwards yields the same range as dragging
    // downwards.
    return std::minmax(*m_anchor, *m_cursor);
}

QString ChatTextView::SelectedText() const
{
    if (!HasSelection()) {
        return {};
    }
    const auto [from, to] = OrderedSelection();
    QString text;
    // The second bound keeps the loop to lines that exist, should the view hold fewer than when
    // the selection was made.
    for (std::size_t line = from.line; line <= to.line && line < LineCount(); ++line) {
        // Drawn the same way as the layout, so the positions match; the copy also holds what a cut
        // mark hides.
        ParagraphLayout::Head head;
        const std::vector<render::LineElement> elements = BodyOf(line, &head);
        const DrawnText drawn = BuildDrawnText(elements);
        const qsizetype start = line == from.line ? from.offset : 0;
        const qsizetype end = line == to.line ? to.offset : drawn.text.size();
        // A copy of a line from its start reads as the line does everywhere else: "<alice> hi".
        if (start == 0 && end > 0) text.append(head.copied);
        // The isolates that drawing added are no text of the line.
        QString copied = CopiedText(elements, drawn, start, end);
        if (render::HasRightToLeft(std::u16string_view(reinterpret_cast<const char16_t*>(drawn.text.utf16()),
                                                       static_cast<std::size_t>(drawn.text.size())))) {
            // Removed only from lines with right-to-left text; in other lines such characters are
            // left as they are.
            copied.remove(QChar(render::kLeftToRightIsolate));
            copied.remove(QChar(render::kPopDirectionalIsolate));
        }
        text.append(copied);
        if (line != to.line) {
            text.append(u'\n');
        }
    }
    return text;
}

void ChatTextView::SelectAll()
{
    if (LineCount() == 0) {
        return;
    }
    // The count is unsigned, so without the check above an empty view would wrap round to a huge
    // line number.
    const std::size_t last = LineCount() - 1;
    m_anchor = TextPosition{0, 0};
    m_cursor = TextPosition{last, static_cast<int>(TextOf(last).size())};
    viewport()->update();
}

void ChatTextView::ClearSelection()
{
    // With the anchor gone as well, the next Shift+click starts a new selection instead of
    // extending the old one.
    m_anchor.reset();
    m_cursor.reset();
    viewport()->update();
}

void ChatTextView::Copy() const
{
    // Without a selection the clipboard keeps what it had.
    if (HasSelection()) {
        QApplication::clipboard()->setText(SelectedText());
    }
}

void ChatTextView::AddLinkEntries(QMenu* menu, const LinkHit& link)
{
    const auto caption = [](settings::UiMessage message) { return QString::fromStdU16String(settings::FormatUiMessage(message)); };
    // The menu actions run after the caller's LinkHit may be gone, so each lambda captures its own
    // copy of the text.
    const QString text = link.text;
    if (link.url) {
        QAction* open = menu->addAction(caption(settings::UiMessage::OpenLinkCaption), this, [this, text] { OpenUrl(text); });
        open->setObjectName(QStringLiteral("openLink"));
        QAction* copy = menu->addAction(caption(settings::UiMessage::CopyLinkCaption), this, [text] {
            // What is copied is the target that UrlTarget derives from the text, not the text as
            // drawn.
            QApplication::clipboard()->setText(QString::fromStdU16String(render::UrlTarget(text.toStdU16String())));
        });
        copy->setObjectName(QStringLiteral("copyLink"));
    } else {
        QAction* join = menu->addAction(caption(settings::UiMessage::JoinChannelCaption), this, [this, text] { ActivateLink(text); });
        join->setObjectName(QStringLiteral("joinChannel"));
        QAction* copy = menu->addAction(caption(settings::UiMessage::CopyCaption), this,
                                        [text] { QApplication::clipboard()->setText(text); });
        copy->setObjectName(QStringLiteral("copyChannel"));
    }
    menu->addSeparator();
}

QMenu* ChatTextView::CreateContextMenu(QWidget* parent, QPoint point)
{
    auto* menu = new QMenu(parent);
    if (const std::optional<LinkHit> link = LinkAt(point)) AddLinkEntries(menu, *link);
    QAction* copy = menu->addAction(tr("Copy"), this, [this] { Copy(); });
    copy->setObjectName(QStringLiteral("copy"));
    copy->setShortcut(QKeySequence::Copy);
    // Set once, when the menu is built; a later change of selection does not update a menu that
    // already exists.
    copy->setEnabled(HasSelection());
    QAction* all = menu->addAction(tr("Select All"), this, [this] { SelectAll(); });
    all->setObjectName(QStringLiteral("selectAll"));
    all->setShortcut(QKeySequence::SelectAll);
    all->setEnabled(LineCount() != 0);
    return menu;
}

void ChatTextView::contextMenuEvent(QContextMenuEvent* event)
{
    const QPoint point = viewport()->mapFrom(this, event->pos());
    if (!LinkAt(point) && m_wordMenuHandler) {
        // A message's nick in the nick column is a word like the others; an event's marker is not.
        const ParagraphLayout::Head* head = HeadAt(point);
        const QString word = head ? (head->bold ? head->column : QString()) : WordAt(point);
        // A handler that returns false has shown nothing of its own, as far as this code is
        // concerned, and the general menu follows.
        if (!word.isEmpty() && m_wordMenuHandler(word, event->globalPos())) return;
    }
    QMenu* menu = CreateContextMenu(this, point);
    // popup returns at once and the menu is a child of the view, so without this each right click
    // would leave one more menu alive until the view goes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void ChatTextView::leaveEvent(QEvent* event)
{
    // No move event comes once the pointer is outside, so a hovered link would otherwise stay
    // marked.
    SetHover(std::nullopt);
    QAbstractScrollArea::leaveEvent(event);
}

void ChatTextView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const QPoint point = event->position().toPoint();
    m_pressPoint = point;
    m_lastMousePoint = point;
    m_pressLink = LinkAt(point);
    const TextPosition position = PositionAt(point);
    // Shift keeps the earlier anchor, so the press extends the selection from there. Without
    // Shift, or with no anchor yet, both ends land on the pressed point and the old selection is
    // gone.
    if (!(event->modifiers() & Qt::ShiftModifier) || !m_anchor) {
        m_anchor = position;
    }
    m_cursor = position;
    m_selecting = true;
    viewport()->update();
}

void ChatTextView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    m_lastMousePoint = point;
    // A double click clears m_selecting, so moving on with the button still down leaves the chosen
    // word as it is.
    if (m_selecting && (event->buttons() & Qt::LeftButton)) {
        // Smaller movements still count as a click. The distance is the sum of both axes, so 3
        // across and 4 down make 7.
        if (m_pressLink && (point - m_pressPoint).manhattanLength() >= QApplication::startDragDistance()) {
            m_pressLink.reset();  // a drag that started on a link selects instead of opening it
        }
        ExtendSelectionTo(point);
        UpdateAutoScroll(point);
        return;
    }
    SetHover(LinkAt(point));
}

void ChatTextView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseReleaseEvent(event);
        return;
    }
    // Without this the view would go on scrolling after the button is up.
    m_autoScroll.stop();
    m_selecting = false;
    // Takes the link and empties the member in one step, so a later release cannot act on an old
    // press.
    const std::optional<LinkHit> pressed = std::exchange(m_pressLink, std::nullopt);
    if (pressed) {
        const std::optional<LinkHit> released = LinkAt(event->position().toPoint());
        // Only an address opens on a click; a channel waits for the double click.
        if (released && released->url && released->line == pressed->line && released->start == pressed->start) {
            // A tremble of the hand too small to count as a drag may already have selected a few
            // characters.
            ClearSelection();
            OpenUrl(released->text);
            return;
        }
    }
    QClipboard* clipboard = QApplication::clipboard();
    // Only some platforms, such as X11, have this second clipboard, which a middle click pastes.
    // It is left alone when nothing is selected.
    if (HasSelection() && clipboard->supportsSelection()) {
        clipboard->setText(SelectedText(), QClipboard::Selection);
    }
}

void ChatTextView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || LineCount() == 0) {
        return;
    }
    if (const std::optional<LinkHit> link = LinkAt(event->position().toPoint()); link && !link->url) {
        // Qt sends one more release after a double click. With the selecting flag and the pressed
        // link cleared, that release opens nothing and moves in between do not select.
        m_selecting = false;
        m_pressLink.reset();
        ClearSelection();
        ActivateLink(link->text);
        return;
    }
    const TextPosition position = PositionAt(event->position().toPoint());
    const auto [start, end] = LayoutOf(position.line).WordAt(position.offset);
    // The word's start becomes the anchor, so a Shift+click afterwards extends from there.
    m_anchor = TextPosition{position.line, start};
    m_cursor = TextPosition{position.line, end};
    m_selecting = false;
    m_pressLink.reset();
    viewport()->update();
}

void ChatTextView::ExtendSelectionTo(QPoint point)
{
    if (LineCount() == 0) {
        return;
    }
    m_cursor = PositionAt(point);
    viewport()->update();
}

// While the button is held above or below the view, the view keeps scrolling towards the pointer.
void ChatTextView::UpdateAutoScroll(QPoint point)
{
    const bool outside = point.y() < 0 || point.y() >= viewport()->height();
    // Started only when idle: a restart on each mouse move would put off the next step, and a
    // moving pointer could hold up the scrolling.
    if (outside && !m_autoScroll.isActive()) {
        m_autoScroll.start(kAutoScrollMs, this);
    } else if (!outside) {
        m_autoScroll.stop();
    }
}

void ChatTextView::AutoScrollStep()
{
    const int y = m_lastMousePoint.y();
    // The further out the pointer, the bigger the step: y = -15 scrolls up by 15, and y = 410 in a
    // view 400 high scrolls down by 11. The added 1 keeps the step from being zero right at the
    // lower edge. The sum holds only for a point outside the view; inside, the second branch would
    // scroll up.
    ScrollByPixels(y < 0 ? y : y - viewport()->height() + 1);
    // Comes after the scrolling, because the unmoved pointer now lies over other text and no mouse
    // event reports that.
    ExtendSelectionTo(m_lastMousePoint);
}

}  // namespace parlix::render_qt
