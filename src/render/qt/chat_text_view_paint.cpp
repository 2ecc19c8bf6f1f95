// The chat view's painting: lines, marks, find marks and the append repaint.
#include "render/qt/chat_text_view.h"

#include <QPainter>
#include <QTimerEvent>

#include "render/qt/chat_text_view_style.h"

namespace parlix::render_qt {

using namespace chat_view_style;

void ChatTextView::SetFindMarks(const QString& query, std::optional<std::size_t> current)
{
    m_findQuery = query;
    m_findCurrent = query.isEmpty() ? std::nullopt : current;
    viewport()->update();
}

QColor ChatTextView::FindMarkColour(bool dark, bool current)
{
    // Amber tints: the text colour of either theme stays readable on them, and the current
    // line's stand out from the rest.
    if (dark) return current ? QColor(0x9a, 0x5b, 0x00) : QColor(0x63, 0x52, 0x16);
    return current ? QColor(0xff, 0xb3, 0x47) : QColor(0xff, 0xe8, 0x8c);
}

void ChatTextView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::LayoutDirectionChange) {
        m_timeColumnWidth.reset();
        m_drawnTimes.clear();
        RecountNickWidth();
        m_cache.Clear();
        m_contentHeight.reset();
        FollowIfAtEnd();
        LayoutChanged();
    }
    QAbstractScrollArea::changeEvent(event);
}

void ChatTextView::paintEvent(QPaintEvent* event)
{
    if (m_syncPending) {
        SyncScrollBar();
    }
    QPainter painter(viewport());
    const QRect dirty = event->rect();
    const bool selected = HasSelection();
    const auto [from, to] = OrderedSelection();
    const qreal textLeft = TextLeft();
    const QFont font = ChatFont();
    const QColor timeColour = Blend(palette().color(QPalette::Text), palette().color(QPalette::Base), kTimeTextWeight);
    const QColor markBand = Blend(kMarkAccent, palette().color(QPalette::Base), kMarkBandWeight);
    const QColor refusedBand = Blend(kRefusedAccent, palette().color(QPalette::Base), kMarkBandWeight);
    if (m_nickColumn) {
        // A thin separator the height of the view, so the column reads as one.
        painter.fillRect(QRectF(SeparatorLeft(), dirty.top(), 1, dirty.height()),
                         Blend(palette().color(QPalette::Text), palette().color(QPalette::Base), kSeparatorWeight));
    }
    for (const PlacedLine& placed : Place()) {
        if (placed.top > dirty.bottom() + 1 || placed.top + placed.height < dirty.top()) {
            continue;
        }
        if (placed.height <= 0) continue;
        const engine::LineState state = Lines().State(placed.line);
        const bool refused = state == engine::LineState::Refused;
        if (refused || Lines().Marked(placed.line)) {
            const QRectF band(0, placed.top, viewport()->width(), placed.height);
            painter.fillRect(band, refused ? refusedBand : markBand);
            // The accent stands on the side the lines start from.
            const qreal accentLeft = Mirrored() ? band.right() - kMarkAccentWidth : band.left();
            painter.fillRect(QRectF(accentLeft, band.top(), kMarkAccentWidth, band.height()),
                             refused ? kRefusedAccent : kMarkAccent);
        }
        const ParagraphLayout& layout = LayoutOf(placed.line);
        int selectionStart = 0;
        int selectionEnd = 0;
        if (selected && placed.line >= from.line && placed.line <= to.line) {
            selectionStart = placed.line == from.line ? from.offset : 0;
            selectionEnd = placed.line == to.line ? to.offset : static_cast<int>(layout.Text().size());
        }
        if (!m_findQuery.isEmpty()) {
            PaintFindMarks(painter, layout, QPointF(textLeft, placed.top), placed.line == m_findCurrent);
        }
        const bool hovered = m_hover && m_hover->line == placed.line;
        if (state == engine::LineState::Pending) painter.setOpacity(kPendingOpacity);
        layout.Draw(painter, QPointF(textLeft, placed.top), selectionStart, selectionEnd, palette(),
                    hovered ? m_hover->start : 0, hovered ? m_hover->start + m_hover->length : 0);
        PaintNickColumn(painter, layout, placed.top);
        painter.setOpacity(1.0);
        if (m_readMarker == placed.line && placed.line > 0) {
            painter.fillRect(QRectF(0, placed.top - kReadMarkerHeight / 2, viewport()->width(), kReadMarkerHeight),
                             kReadMarkerColour);
        }
        // Beside the first row of the line, in the same font, so both share the baseline. Set
        // for each time: drawing the paragraph may leave its own pen and font behind.
        if (const QStaticText* time = DrawnTimeOf(placed.line)) {
            painter.setFont(font);
            painter.setPen(timeColour);
            painter.drawStaticText(QPointF(TimeLeft(time->size().width()), placed.top), *time);
        }
    }
}

// The marks are found in the drawn text, so they fall on what the reader sees, whatever codes
// the stored line holds between the letters.
void ChatTextView::PaintFindMarks(QPainter& painter, const ParagraphLayout& layout, QPointF origin, bool current) const
{
    const QColor colour = FindMarkColour(IsDark(), current);
    const QString& text = layout.Text();
    const qsizetype length = m_findQuery.size();
    for (qsizetype at = text.indexOf(m_findQuery, 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(m_findQuery, at + length, Qt::CaseInsensitive)) {
        for (const QRectF& box : layout.RangeRects(static_cast<int>(at), static_cast<int>(at + length))) {
            painter.fillRect(box.translated(origin), colour);
        }
    }
}

// ---- geometry queries ---------------------------------------------------------------------

void ChatTextView::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_appendRepaint.timerId()) {
        m_appendRepaint.stop();
        m_floodPace = m_appendedSinceRepaint > kFloodLinesPerRepaint;
        m_appendedSinceRepaint = 0;
        SyncScrollBar();
        if (m_follow) {
            viewport()->update();
        }
    } else if (event->timerId() == m_autoScroll.timerId()) {
        AutoScrollStep();
    } else {
        QAbstractScrollArea::timerEvent(event);
    }
}

}  // namespace parlix::render_qt
