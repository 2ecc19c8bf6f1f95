// The chat view's nick column: nicks and event markers in a column of their own, nick colours.
#include "render/qt/chat_text_view.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include "render/bidi_isolation.h"
#include "render/nick_colour.h"
#include "render/qt/chat_text_view_style.h"
#include "render/speaker_split.h"

namespace parlix::render_qt {

using namespace chat_view_style;

namespace {

QColor ToQColor(render::Colour colour)
{
    return QColor(colour.r, colour.g, colour.b);
}

// The nick of a message line as stored: "<\x02alice\x02> " or "\x02<alice>\x02 ". A byte scan,
// so that a flood of lines costs no parse per line; the column only needs the longest nick.
std::string_view StoredNick(std::string_view line)
{
    std::size_t from = 0;
    if (line.starts_with("<\x02")) from = 2;
    else if (line.starts_with("\x02<")) from = 2;
    else return {};
    const std::size_t end = line.find_first_of("\x02> ", from);
    if (end == std::string_view::npos || line[end] == ' ') return {};
    return line.substr(from, end - from);
}

}  // namespace

void ChatTextView::SetNickColumn(bool shown)
{
    if (shown == m_nickColumn) return;
    m_nickColumn = shown;
    RecountNickWidth();
    m_cache.Clear();
    m_contentHeight.reset();
    FollowIfAtEnd();
    LayoutChanged();
}

void ChatTextView::SetNickColours(bool on, std::u16string ownNick, engine::CaseMapping mapping)
{
    if (on == m_nickColours && ownNick == m_ownNick && mapping == m_caseMapping) return;
    m_nickColours = on;
    m_ownNick = std::move(ownNick);
    m_caseMapping = mapping;
    m_cache.Clear();
    viewport()->update();
}

qreal ChatTextView::NickColumnWidth() const
{
    if (!m_nickColumn) return 0;
    CatchUpNickWidth();
    // Room for a marker even when no message is shown, and a gap either side of the separator.
    return std::max(m_nickWidth, m_nickMarkerWidth) + kNickGap * m_letterSize * 2 + 1;
}

// Every layout asks for the column's width first, so a wider nick is counted before any line is
// laid out again; the layouts made for the old width go with the width check in LayoutOf.
void ChatTextView::CatchUpNickWidth() const
{
    const std::size_t count = LineCount();
    if (m_nickNotedEnd >= count) return;
    const qreal before = m_nickWidth;
    // Lines further back than the column follows would not have counted when filled either.
    for (std::size_t line = std::max(m_nickNotedEnd, count > kNickColumnLines ? count - kNickColumnLines : 0);
         line < count; ++line) {
        NoteNickWidth(line);
    }
    m_nickNotedEnd = count;
    if (m_nickWidth != before) {
        m_contentHeight.reset();
        m_drawnNicks.clear();  // cut for the old width
    }
}

void ChatTextView::NoteNickWidth(std::size_t line) const
{
    const std::string_view nick = StoredNick(Lines().TextUtf8(line));
    if (nick.empty() || m_nickWidth >= m_nickLimit || m_nickWidths.find(nick) != m_nickWidths.end()) return;
    // A flood of distinct nicks measures each once until the table is full, then starts over.
    if (m_nickWidths.size() >= kMeasuredNicks) m_nickWidths.clear();
    QFont bold = ChatFont();
    bold.setBold(true);
    const QFontMetricsF metrics(bold);
    const qreal width = std::min(m_nickLimit, metrics.horizontalAdvance(QString::fromUtf8(nick.data(), static_cast<qsizetype>(nick.size()))));
    m_nickWidths.emplace(nick, width);
    m_nickWidth = std::max(m_nickWidth, width);
}

void ChatTextView::RecountNickWidth()
{
    m_nickWidth = 0;
    m_nickNotedEnd = 0;
    m_nickWidths.clear();
    m_drawnNicks.clear();
    QFont bold = ChatFont();
    bold.setBold(true);
    m_nickLimit = QFontMetricsF(bold).averageCharWidth() * kNickColumnLetters;
    m_nickMarkerWidth = QFontMetricsF(ChatFont()).horizontalAdvance(QStringLiteral("**"));
    // The newest lines are counted when the column is next needed.
}

std::vector<render::LineElement> ChatTextView::BodyOf(std::size_t line, ParagraphLayout::Head* head) const
{
    std::vector<render::LineElement> body = NickBodyOf(line, head);
    // In Arabic or Hebrew text a nick, "#channel" or address would otherwise be torn apart by
    // the sentence's direction ("test#"); only the drawing gets the isolates, never the store.
    render::IsolateLeftToRight(body);
    return body;
}

std::vector<render::LineElement> ChatTextView::NickBodyOf(std::size_t line, ParagraphLayout::Head* head) const
{
    std::vector<render::LineElement> elements = ElementsOf(line);
    if (!m_nickColumn) return elements;
    const std::optional<render::SpeakerSplit> split = render::SplitSpeaker(elements);
    if (!split) return elements;
    const bool dark = m_dark.At(line);
    const std::optional<render::Colour> nickColour =
        m_nickColours && !split->nick.empty()
            ? std::optional(render::NickColour(split->nick, m_ownNick, m_caseMapping, dark))
            : std::nullopt;
    if (head) {
        head->column = QString::fromStdU16String(split->column);
        // Arrows point the way the lines read: into the channel for a join, out for a leave.
        if (Mirrored() && head->column == QStringLiteral("\u2192")) head->column = QStringLiteral("\u2190");
        else if (Mirrored() && head->column == QStringLiteral("\u2190")) head->column = QStringLiteral("\u2192");
        head->copied = QString::fromStdU16String(render::HeadText(elements, split->headLength));
        head->bold = split->nickInColumn;
        head->colour = split->nickInColumn && nickColour ? ToQColor(*nickColour)
                                                          : Blend(palette().color(QPalette::Text),
                                                                  palette().color(QPalette::Base), kTimeTextWeight);
    }
    std::vector<render::LineElement> body = render::DropHead(elements, split->headLength);
    // The formats close the nick's bold with a second 0x02, which leaves the text thin; next to
    // the column it reads at the normal weight (the export still writes the codes as stored).
    for (render::LineElement& e : body) {
        if (e.run.style.weight == render::kWeightThin) e.run.style.weight = render::kWeightNormal;
    }
    if (nickColour && !split->nickInColumn) render::ColourStart(body, split->nick.size(), *nickColour);
    return body;
}

QString ChatTextView::NickColumnTextOf(std::size_t line) const
{
    return line < LineCount() ? LayoutOf(line).LineHead().column : QString();
}

std::optional<QColor> ChatTextView::NickColourOf(std::size_t line) const
{
    if (line >= LineCount() || LayoutOf(line).LineHead().column.isEmpty()) return std::nullopt;
    return LayoutOf(line).LineHead().colour;
}

const ParagraphLayout::Head* ChatTextView::HeadAt(QPoint point) const
{
    const qreal left = NickColumnLeft();
    if (!m_nickColumn || point.x() < left || point.x() >= left + NickColumnWidth()) return nullptr;
    for (const PlacedLine& placed : Place()) {
        if (point.y() >= placed.top && point.y() < placed.top + placed.height) return &LayoutOf(placed.line).LineHead();
    }
    return nullptr;
}

QString ChatTextView::NickColumnTextAt(QPoint point) const
{
    const ParagraphLayout::Head* head = HeadAt(point);
    return head ? head->column : QString();
}

bool ChatTextView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString nick = NickColumnTextAt(help->pos());
        if (nick.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), nick, viewport());
        }
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

// Right-aligned against the separator, cut with "…" when longer than the column; on the first
// row of the line so it shares the text's baseline.
void ChatTextView::PaintNickColumn(QPainter& painter, const ParagraphLayout& layout, qreal top) const
{
    const ParagraphLayout::Head& head = layout.LineHead();
    if (head.column.isEmpty()) return;
    QFont font = ChatFont();
    font.setBold(head.bold);
    const qreal gap = kNickGap * m_letterSize;
    const QStaticText& text = DrawnNick(head, font);
    painter.setFont(font);
    painter.setPen(head.colour);
    // Against the separator: right-aligned left of it, or left-aligned right of it when mirrored.
    const qreal x = Mirrored() ? SeparatorLeft() + 1 + gap : SeparatorLeft() - gap - text.size().width();
    painter.drawStaticText(QPointF(x, top), text);
}

// A channel's lines come from few nicks, so each is laid out (and cut, if it must be) once for
// every repaint of the column, as the times are.
const QStaticText& ChatTextView::DrawnNick(const ParagraphLayout::Head& head, const QFont& font) const
{
    const QString key = (head.bold ? QStringLiteral("b") : QStringLiteral("n")) + head.column;
    auto found = m_drawnNicks.find(key);
    if (found != m_drawnNicks.end()) return found->second;
    if (m_drawnNicks.size() >= kMeasuredNicks) m_drawnNicks.clear();
    const QFontMetricsF metrics(font);
    const qreal room = NickColumnWidth() - 2 * kNickGap * m_letterSize - 1;
    // Nearly every nick fits (the column is as wide as the widest); the rest end in "…".
    QStaticText text(metrics.horizontalAdvance(head.column) > room ? metrics.elidedText(head.column, Qt::ElideRight, room)
                                                                    : head.column);
    text.setTextFormat(Qt::PlainText);
    text.prepare(QTransform(), font);
    return m_drawnNicks.emplace(key, std::move(text)).first->second;
}

}  // namespace parlix::render_qt
