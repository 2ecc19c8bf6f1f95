// The chat page's input line: a line edit whose Up, Down and Escape keys the page may take.
#include "pages/chat/chat_input_box.h"

#include <QKeyEvent>

#include <limits>

namespace parlix::pages {

ChatInputBox::ChatInputBox(QWidget* parent) : QLineEdit(parent)
{
    setObjectName(QStringLiteral("InputTextBox"));
    // No limit of the box's own (Qt's default cuts a paste at 32767 characters): a long text is
    // split into protocol lines when it is sent.
    setMaxLength(std::numeric_limits<int>::max());
}

void ChatInputBox::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const bool mine = key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Escape;
    if (mine && event->modifiers() == Qt::NoModifier && m_keyHandler && m_keyHandler(key)) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

}  // namespace parlix::pages
