// What screen readers see of the chat view and the topic bar.
#include "render/qt/chat_text_view_accessible.h"

#include <algorithm>
#include <string>

#include "render/plain_line.h"
#include "render/qt/topic_bar.h"

namespace parlix::render_qt {
namespace {

// Gives screen readers a text view of the chat area and a name for the topic bar, through a
// factory that Qt asks for an interface to each widget. The text queries on the chat view take a
// new snapshot of the lines on screen, joined by line feeds, and answer in offsets into that
// joined text. No snapshot is kept between calls, so an offset obtained before a scroll may name
// other text afterwards. Selection ends go from view positions to these offsets, and character
// rectangles go the opposite way.
QAccessibleInterface* FactoryFor(const QString& /*className*/, QObject* object)
{
    if (auto* view = qobject_cast<ChatTextView*>(object)) return new ChatTextViewAccessible(view);
    if (auto* bar = qobject_cast<TopicBar*>(object)) return new TopicBarAccessible(bar);
    return nullptr;
}

}  // namespace

void InstallChatAccessible()
{
    // The initialiser of a function-local static runs once, on the first call, so later calls do
    // not register the factory a second time.
    static const bool installed = [] {
        QAccessible::installFactory(FactoryFor);
        return true;
    }();
    (void)installed;
}

ChatTextViewAccessible::ChatTextViewAccessible(ChatTextView* view) : QAccessibleWidget(view, QAccessible::EditableText) {}

ChatTextView* ChatTextViewAccessible::View() const
{
    // The cast holds because the constructor takes nothing but a ChatTextView.
    return static_cast<ChatTextView*>(widget());
}

void* ChatTextViewAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The text interface is a second base class with its own address inside the object, so the
    // cast must come before the pointer turns into void*; a plain "this" would point at the wrong
    // base.
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State ChatTextViewAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.multiLine = true;
    state.selectableText = true;
    return state;
}

ChatTextViewAccessible::Snapshot ChatTextViewAccessible::Take() const
{
    Snapshot shot;
    shot.lines = View()->ShownForReading();
    for (const ChatTextView::ReadLine& line : shot.lines) {
        if (!shot.text.isEmpty()) shot.text.append(u'\n');
        // Recorded after the line feed is appended, so a start names the line's first character:
        // "ab" and "cd" give "ab\ncd" with starts 0 and 3.
        shot.starts.push_back(static_cast<int>(shot.text.size()));
        shot.text.append(line.text);
    }
    return shot;
}

// Finds the first snapshot line at or after the wanted one, which relies on the lines being in
// ascending order. With a line starting at 20 and its body at 8, drawn offset 3 gives 20 + 8 + 3 =
// 31.
int ChatTextViewAccessible::OffsetOf(const Snapshot& shot, std::size_t line, int drawnOffset)
{
    for (std::size_t i = 0; i < shot.lines.size(); ++i) {
        const ChatTextView::ReadLine& read = shot.lines[i];
        if (read.line < line) continue;
        if (read.line > line) return shot.starts[i];  // before this line: from its start
        const int inLine = drawnOffset == 0 ? 0 : read.bodyStart + drawnOffset;  // from the start: the time too
        // The cap keeps the result inside this line when the drawn offset reaches past the text
        // that is read.
        return shot.starts[i] + std::min(inLine, static_cast<int>(read.text.size()));
    }
    return static_cast<int>(shot.text.size());  // after what is on screen
}

void ChatTextViewAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = 0;
    const auto bounds = View()->SelectionBounds();
    if (selectionIndex != 0 || !bounds) return;
    const Snapshot shot = Take();
    *startOffset = OffsetOf(shot, bounds->first.first, bounds->first.second);
    *endOffset = OffsetOf(shot, bounds->second.first, bounds->second.second);
}

int ChatTextViewAccessible::selectionCount() const
{
    int start = 0;
    int end = 0;
    selection(0, &start, &end);
    // A selection wholly above or below the screen has both ends mapped to the same offset, so it
    // counts as none.
    return start < end ? 1 : 0;
}

// The view's selection is made with the pointer or Select All; a screen reader reads it but
// does not move it, as with any read-only text whose selection is the user's.
void ChatTextViewAccessible::addSelection(int, int) {}

void ChatTextViewAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0) View()->ClearSelection();
}

void ChatTextViewAccessible::setSelection(int, int, int) {}

int ChatTextViewAccessible::cursorPosition() const
{
    int start = 0;
    int end = 0;
    selection(0, &start, &end);
    return end;
}

void ChatTextViewAccessible::setCursorPosition(int) {}

QString ChatTextViewAccessible::text(int startOffset, int endOffset) const
{
    const QString whole = Take().text;
    startOffset = std::clamp(startOffset, 0, static_cast<int>(whole.size()));
    // A negative end means the end of the text. The start is clamped first because it is the lower
    // bound here: in ten characters, (4, -1) gives the last six and (8, 3) gives nothing.
    endOffset = endOffset < 0 ? static_cast<int>(whole.size()) : std::clamp(endOffset, startOffset, static_cast<int>(whole.size()));
    return whole.mid(startOffset, endOffset - startOffset);
}

int ChatTextViewAccessible::characterCount() const
{
    return static_cast<int>(Take().text.size());
}

QRect ChatTextViewAccessible::characterRect(int offset) const
{
    const Snapshot shot = Take();
    // Going backwards, the first line that starts at or before the offset is the one holding it;
    // with starts 0 and 3, offset 2 is the line feed and belongs to the first line.
    for (std::size_t i = shot.lines.size(); i-- > 0;) {
        if (offset < shot.starts[i]) continue;
        const ChatTextView::ReadLine& read = shot.lines[i];
        const int inBody = offset - shot.starts[i] - read.bodyStart;
        std::optional<QRect> box = inBody >= 0 ? View()->CharacterRect(read.line, inBody) : std::nullopt;
        if (!box) box = View()->LineRect(read.line);  // the time and nick: their line
        if (!box) return {};
        return QRect(View()->viewport()->mapToGlobal(box->topLeft()), box->size());
    }
    return {};
}

int ChatTextViewAccessible::offsetAtPoint(const QPoint& point) const
{
    const QPoint local = View()->viewport()->mapFromGlobal(point);
    const Snapshot shot = Take();
    for (std::size_t i = 0; i < shot.lines.size(); ++i) {
        const std::optional<QRect> box = View()->LineRect(shot.lines[i].line);
        // Just the height is compared, so a point anywhere along a line gives that line's start,
        // not the character under it.
        if (box && box->top() <= local.y() && local.y() <= box->bottom()) return shot.starts[i];
    }
    return -1;
}

void ChatTextViewAccessible::scrollToSubstring(int, int) {}  // the text is what is on screen already

QString ChatTextViewAccessible::attributes(int offset, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = offset;
    return {};
}

TopicBarAccessible::TopicBarAccessible(TopicBar* bar) : QAccessibleWidget(bar, QAccessible::StaticText) {}

QString TopicBarAccessible::text(QAccessible::Text kind) const
{
    const QString own = QAccessibleWidget::text(kind);
    // A text the base class already has wins; the topic stands in for an empty name or value and
    // for no other kind.
    if (!own.isEmpty() || (kind != QAccessible::Name && kind != QAccessible::Value)) return own;
    auto* bar = static_cast<TopicBar*>(widget());
    if (bar->View().LineCount() == 0) return {};
    std::string plain;
    render::AppendPlainLine(bar->View().StoredText(0), plain);
    return QString::fromStdString(plain);
}

}  // namespace parlix::render_qt
