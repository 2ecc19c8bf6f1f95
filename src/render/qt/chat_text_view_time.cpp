// The chat view's time column.
#include "render/qt/chat_text_view.h"

#include <cmath>
#include <utility>

#include "render/qt/chat_text_view_style.h"

namespace parlix::render_qt {

using namespace chat_view_style;

// The layout cache needs no clearing here: a new column width changes TextWidth(), and LayoutOf()
// drops its layouts when it sees that. ContentHeight() compares the viewport width alone, so its
// answer must be reset.
void ChatTextView::SetTimeColumn(bool shown, int format)
{
    if (shown == m_timeShown && format == m_timeFormat) {
        return;
    }
    m_timeShown = shown;
    m_timeFormat = format;
    m_timeColumnWidth.reset();
    m_drawnTimes.clear();
    m_contentHeight.reset();
    FollowIfAtEnd();
    LayoutChanged();
}

// Null for a hidden column, an untimed line or one past the end. The pointer leads into
// m_drawnTimes, so a later call that empties the full map leaves it dangling.
const QStaticText* ChatTextView::DrawnTimeOf(std::size_t line) const
{
    const std::optional<std::int64_t> time =
        line < LineCount() && m_timed.At(line) ? std::optional(Lines().Time(line)) : std::nullopt;
    if (!m_timeShown || !time) {
        return nullptr;
    }
    // The time zones in use differ from UTC by whole minutes, so one minute of UTC is one
    // minute shown.
    const std::int64_t key = m_timeFormat == 1 ? *time / 1000 : *time / 60'000;
    // A time of 125,000 ms has key 125 in format 1 and key 2 otherwise. The key leaves out the
    // format, so SetTimeColumn() has to empty the map.
    auto found = m_drawnTimes.find(key);
    if (found == m_drawnTimes.end()) {
        if (m_drawnTimes.size() >= kCachedTimes) {
            m_drawnTimes.clear();
        }
        QStaticText text(m_timeFormatter.Format(*time, m_timeFormat));
        text.setTextFormat(Qt::PlainText);
        text.prepare(QTransform(), ChatFont());
        found = m_drawnTimes.emplace(key, std::move(text)).first;
    }
    return &found->second;
}

QString ChatTextView::TimeTextOf(std::size_t line) const
{
    const QStaticText* time = DrawnTimeOf(line);
    return time ? time->text() : QString();
}

std::optional<QRect> ChatTextView::TimeRect(std::size_t line) const
{
    const std::optional<QRect> lineRect = LineRect(line);
    const QStaticText* time = DrawnTimeOf(line);
    if (!lineRect || !time) {
        return std::nullopt;
    }
    // The same corner paintEvent() draws the time at.
    return QRectF(QPointF(TimeLeft(time->size().width()), lineRect->top()), time->size()).toAlignedRect();
}

qreal ChatTextView::TimeColumnWidth() const
{
    if (!m_timeShown) {
        return 0;
    }
    // Measured on first use, then kept until a format or font change resets it.
    if (!m_timeColumnWidth) {
        // Whole pixels, so the text of every line starts on the same pixel column.
        m_timeColumnWidth = std::ceil(WidestTimeWidth(ChatFont(), m_timeFormat) + kTimeGap * m_letterSize);
    }
    return *m_timeColumnWidth;
}

}  // namespace parlix::render_qt
