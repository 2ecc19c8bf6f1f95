// The chat view's placement of lines and scrolling.
#include "render/qt/chat_text_view.h"

#include <QFontMetricsF>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <utility>

#include "render/display_line_parser.h"
#include "render/qt/chat_text_view_style.h"
#include "render/qt/drawn_text.h"

namespace parlix::render_qt {

using namespace chat_view_style;

qreal ChatTextView::TextLeft() const
{
    return Mirrored() ? kPadding : kPadding + TimeColumnWidth() + NickColumnWidth();
}

qreal ChatTextView::TimeLeft(qreal timeWidth) const
{
    return Mirrored() ? viewport()->width() - kPadding - timeWidth : kPadding;
}

qreal ChatTextView::NickColumnLeft() const
{
    return Mirrored() ? kPadding + TextWidth() : TextLeft() - NickColumnWidth();
}

// A gap either side of it, between the column and the text.
qreal ChatTextView::SeparatorLeft() const
{
    const qreal gap = kNickGap * m_letterSize;
    return Mirrored() ? kPadding + TextWidth() + gap : TextLeft() - gap - 1;
}

qreal ChatTextView::TextWidth() const
{
    return std::max<qreal>(1, viewport()->width() - 2 * kPadding - TimeColumnWidth() - NickColumnWidth());
}

qreal ChatTextView::PageHeight() const
{
    return std::max(1, viewport()->height() - 2 * kVerticalPadding);
}

qreal ChatTextView::LineStep() const
{
    return QFontMetricsF(ChatFont()).lineSpacing();
}

const ParagraphLayout& ChatTextView::LayoutOf(std::size_t line) const
{
    const qreal width = TextWidth();
    if (width != m_cacheWidth) {
        m_cache.Clear();
        m_cacheWidth = width;
    }
    if (const ParagraphLayout* found = m_cache.Find(line)) {
        return *found;
    }
    ParagraphLayout::Head head;
    std::optional<std::vector<render::LineElement>> quiet = QuietBodyOf(line, head);
    auto layout = std::make_unique<ParagraphLayout>(quiet ? *quiet : BodyOf(line, &head), ChatFont(), width, Mirrored());
    layout->SetHead(std::move(head));
    return m_cache.Insert(line, std::move(layout));
}

qreal ChatTextView::HeightOf(std::size_t line) const
{
    const ParagraphLayout& layout = LayoutOf(line);
    return layout.LineHead().hidden ? 0 : layout.Height();
}

std::vector<render::LineElement> ChatTextView::ElementsOf(std::size_t line) const
{
    return render::ParseDisplayLine(Lines().TextUtf8(line), StartsItalic(line) ? 1 : 0, m_dark.At(line));
}

QString ChatTextView::TextOf(std::size_t line) const
{
    if (const ParagraphLayout* found = m_cache.Find(line)) {
        return found->Text();
    }
    return BuildDrawnText(BodyOf(line)).text;
}

// Layouts ask for the height of the topic bar several times per pass (size hints, height for
// width), always for one of a few widths, so the last answer is kept until the content changes.
int ChatTextView::ContentHeight(int viewportWidth) const
{
    if (m_contentHeight && m_contentHeight->first == viewportWidth) {
        return m_contentHeight->second;
    }
    const qreal width = std::max<qreal>(1, viewportWidth - 2 * kPadding - TimeColumnWidth() - NickColumnWidth());
    qreal height = 2 * kVerticalPadding;
    for (std::size_t i = 0; i < LineCount(); ++i) {
        height += ParagraphLayout(BodyOf(i), ChatFont(), width).Height();
    }
    const int rounded = static_cast<int>(std::ceil(height));
    m_contentHeight = std::pair(viewportWidth, rounded);
    return rounded;
}

// ---- placement and scrolling --------------------------------------------------------------

std::vector<ChatTextView::PlacedLine> ChatTextView::PlaceFromTop() const
{
    std::vector<PlacedLine> placed;
    const qreal bottom = kVerticalPadding + PageHeight();
    qreal y = kVerticalPadding - m_topOffset;
    for (std::size_t i = m_topLine; i < LineCount() && y < bottom; ++i) {
        const qreal height = HeightOf(i);
        placed.push_back(PlacedLine{i, y, height});
        y += height;
    }
    return placed;
}

// The last line sits at the bottom and lines are added upwards until the view is full. When
// all lines together are shorter than the view they start at the top instead.
std::vector<ChatTextView::PlacedLine> ChatTextView::PlaceFromEnd() const
{
    std::vector<PlacedLine> placed;
    const qreal top = kVerticalPadding;
    qreal y = kVerticalPadding + PageHeight();
    for (std::size_t i = LineCount(); i > 0 && y > top;) {
        --i;
        const qreal height = HeightOf(i);
        y -= height;
        placed.push_back(PlacedLine{i, y, height});
    }
    std::reverse(placed.begin(), placed.end());
    if (y > top) {
        for (PlacedLine& line : placed) {
            line.top -= y - top;
        }
    }
    return placed;
}

std::vector<ChatTextView::PlacedLine> ChatTextView::Place() const
{
    return m_follow ? PlaceFromEnd() : PlaceFromTop();
}

void ChatTextView::PinTop()
{
    if (!m_follow) {
        return;
    }
    const std::vector<PlacedLine> placed = PlaceFromEnd();
    m_follow = false;
    m_topLine = placed.empty() ? 0 : placed.front().line;
    m_topOffset = placed.empty() ? 0 : std::max<qreal>(0, kVerticalPadding - placed.front().top);
}

void ChatTextView::FollowIfAtEnd()
{
    if (m_follow) {
        return;
    }
    if (m_topLine >= LineCount()) {
        m_follow = true;
        return;
    }
    m_topOffset = std::min(m_topOffset, std::max<qreal>(0, HeightOf(m_topLine) - 1));
    const std::vector<PlacedLine> placed = PlaceFromTop();
    const PlacedLine& last = placed.back();
    if (last.line + 1 == LineCount() && last.top + last.height <= kVerticalPadding + PageHeight()) {
        m_follow = true;
    }
}

void ChatTextView::ScrollByPixels(qreal dy)
{
    if (LineCount() == 0 || dy == 0) {
        return;
    }
    PinTop();
    m_topOffset += dy;
    while (m_topOffset < 0 && m_topLine > 0) {
        --m_topLine;
        m_topOffset += HeightOf(m_topLine);
    }
    m_topOffset = std::max<qreal>(0, m_topOffset);
    while (m_topLine + 1 < LineCount() && m_topOffset >= HeightOf(m_topLine)) {
        m_topOffset -= HeightOf(m_topLine);
        ++m_topLine;
    }
    FollowIfAtEnd();
    SyncScrollBar();
    viewport()->update();
}

void ChatTextView::ScrollToEnd()
{
    // Already at the end with appended lines waiting for their repaint: that repaint draws them
    // and brings the scroll bar along, at its pace. Laying out and painting at once would make
    // each burst of a flood (one request per read) cost a whole paint.
    if (m_follow && m_appendRepaint.isActive()) return;
    m_follow = true;
    LayoutChanged();
}

void ChatTextView::ScrollToTop()
{
    m_follow = false;
    m_topLine = 0;
    m_topOffset = 0;
    FollowIfAtEnd();
    LayoutChanged();
}

void ChatTextView::ShowLine(std::size_t line)
{
    if (LineCount() == 0) return;
    // A little of what came before stays in view, so the line is read in its context.
    constexpr std::size_t kContextLines = 3;
    line = std::min(line, LineCount() - 1);
    m_follow = false;
    m_topLine = line > kContextLines ? line - kContextLines : 0;
    m_topOffset = 0;
    FollowIfAtEnd();
    LayoutChanged();
}

std::optional<std::size_t> ChatTextView::BottomLine() const
{
    const std::vector<PlacedLine> placed = Place();
    if (placed.empty()) return std::nullopt;
    return placed.back().line;
}

void ChatTextView::LayoutChanged()
{
    ScheduleSync();
    viewport()->update();
}

// Lines often arrive in bursts; the scroll bar is brought up to date once per turn of the event
// loop (or at the next paint, whichever comes first) rather than once per line.
void ChatTextView::ScheduleSync()
{
    m_syncPending = true;
    if (m_syncQueued) {
        return;
    }
    m_syncQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_syncQueued = false;
            if (m_syncPending) {
                SyncScrollBar();
            }
        },
        Qt::QueuedConnection);
}

void ChatTextView::ScheduleAppendRepaint()
{
    m_syncPending = true;  // a paint that comes first brings the scroll bar up to date itself
    ++m_appendedSinceRepaint;
    if (!m_appendRepaint.isActive()) {
        m_appendRepaint.start(m_floodPace ? kFloodRepaintMs : kAppendRepaintMs, this);
    }
}

void ChatTextView::SyncScrollBar()
{
    m_syncPending = false;
    const std::vector<PlacedLine> last = PlaceFromEnd();
    const int maxTop = last.empty() ? 0 : static_cast<int>(last.front().line);
    const int shown = static_cast<int>(m_follow ? last.size() : PlaceFromTop().size());
    QScrollBar* bar = verticalScrollBar();
    m_syncingBar = true;
    bar->setRange(0, maxTop);
    bar->setSingleStep(1);
    bar->setPageStep(std::max(1, shown - 1));
    bar->setValue(m_follow ? maxTop : std::min(static_cast<int>(m_topLine), maxTop));
    m_syncingBar = false;
}

// The scroll bar moved by the user: its value is the new top line, and its end is the end.
void ChatTextView::scrollContentsBy(int, int)
{
    if (m_syncingBar) {
        return;
    }
    const QScrollBar* bar = verticalScrollBar();
    m_follow = bar->value() >= bar->maximum();
    if (!m_follow) {
        m_topLine = static_cast<std::size_t>(bar->value());
        m_topOffset = 0;
        FollowIfAtEnd();  // the bar may still count lines that a rebuild has just removed
    }
    viewport()->update();
}

void ChatTextView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    FollowIfAtEnd();
    LayoutChanged();
}

std::optional<QRect> ChatTextView::LineRect(std::size_t line) const
{
    for (const PlacedLine& placed : Place()) {
        if (placed.line == line) {
            return QRectF(TextLeft(), placed.top, TextWidth(), placed.height).toAlignedRect();
        }
    }
    return std::nullopt;
}

std::optional<QRect> ChatTextView::CharacterRect(std::size_t line, int position) const
{
    const std::optional<QRect> lineRect = LineRect(line);
    if (!lineRect) {
        return std::nullopt;
    }
    const std::optional<QRectF> box = LayoutOf(line).CharacterRect(position);
    if (!box) {
        return std::nullopt;
    }
    return box->translated(TextLeft(), lineRect->top()).toAlignedRect();
}

}  // namespace parlix::render_qt
