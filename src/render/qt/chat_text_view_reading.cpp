// The chat view's lines as a screen reader reads them.
#include "render/qt/chat_text_view.h"

#include "render/qt/drawn_text.h"
#include "settings/ui_messages.h"

namespace parlix::render_qt {

ChatTextView::ReadLine ChatTextView::ReadingOf(std::size_t line) const
{
    ReadLine read{line, {}, 0};
    if (line >= LineCount()) return read;
    // The time is read even while the column is hidden: hearing when something was said is
    // worth a few words, and the column's setting is about room on screen.
    if (m_timed.At(line)) {
        read.text = QStringLiteral("[%1] ").arg(m_timeFormatter.Format(Lines().Time(line), m_timeFormat));
    }
    ParagraphLayout::Head head;
    const DrawnText drawn = BuildDrawnText(BodyOf(line, &head));
    read.text.append(head.copied);
    read.bodyStart = static_cast<int>(read.text.size());
    read.text.append(drawn.text);
    // What the faded or red-banded look says on screen, said in words after the line.
    const engine::LineState state = Lines().State(line);
    if (state != engine::LineState::Normal) {
        const auto said = state == engine::LineState::Pending ? settings::UiMessage::LinePendingSpoken
                                                               : settings::UiMessage::LineRefusedSpoken;
        read.text.append(u' ').append(QString::fromStdU16String(settings::FormatUiMessage(said)));
    }
    return read;
}

std::vector<ChatTextView::ReadLine> ChatTextView::ShownForReading() const
{
    std::vector<ReadLine> lines;
    for (const PlacedLine& placed : Place()) {
        if (placed.height > 0) lines.push_back(ReadingOf(placed.line));
    }
    return lines;
}

std::optional<std::pair<std::pair<std::size_t, int>, std::pair<std::size_t, int>>> ChatTextView::SelectionBounds() const
{
    if (!HasSelection()) return std::nullopt;
    const auto [from, to] = OrderedSelection();
    return std::pair(std::pair(from.line, from.offset), std::pair(to.line, to.offset));
}

}  // namespace parlix::render_qt
