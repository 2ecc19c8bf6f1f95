// What screen readers see of the chat view and the topic bar.
#pragma once

#include <QAccessibleWidget>
#include <QString>

#include <vector>

#include "render/qt/chat_text_view.h"

namespace parlix::render_qt {

class TopicBar;

// Makes Qt build the interfaces below for every ChatTextView and TopicBar; safe to call again.
void InstallChatAccessible();

// The chat view as read-only multi-line text: the lines on screen, one per line, each read as
// "[time] <nick> text", with the view's selection. Only what is on screen is offered: a channel
// keeps 100,000 lines, and the view lays out only what it shows; scrolling brings the rest.
class ChatTextViewAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit ChatTextViewAccessible(ChatTextView* view);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    // textAtOffset and its neighbours are Qt's own, on this text: a line reads up to its LF.
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    using QAccessibleWidget::text;

private:
    // The lines on screen and where each starts in the whole text.
    struct Snapshot {
        std::vector<ChatTextView::ReadLine> lines;
        std::vector<int> starts;
        QString text;
    };
    Snapshot Take() const;
    // Where a (line, drawn offset) position of the view falls in the snapshot's text.
    static int OffsetOf(const Snapshot& shot, std::size_t line, int drawnOffset);
    ChatTextView* View() const;
};

// The topic bar reads as static text named by the topic, codes taken out.
class TopicBarAccessible : public QAccessibleWidget {
public:
    explicit TopicBarAccessible(TopicBar* bar);
    QString text(QAccessible::Text kind) const override;
};

}  // namespace parlix::render_qt
