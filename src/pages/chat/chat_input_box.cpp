// The chat page's input line: a line edit whose Up, Down, Escape, PgUp, PgDown and Tab keys the page may take.
#include "pages/chat/chat_input_box.h"

#include <QKeyEvent>

#include <limits>

namespace parlix::pages {

namespace {

bool IsTab(const QKeyEvent& key)
{
    return key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab;
}

// The keys the page may take, with the modifiers they come with (Shift+Tab arrives as Backtab).
bool IsPageKey(const QKeyEvent& key)
{
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    switch (key.key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Escape:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Tab:
        return modifiers == Qt::NoModifier;
    case Qt::Key_Backtab:
        return modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier;
    default:
        return false;
    }
}

}  // namespace

ChatInputBox::ChatInputBox(QWidget* parent) : QLineEdit(parent)
{
    setObjectName(QStringLiteral("InputTextBox"));
    // No limit of the box's own (Qt's default cuts a paste at 32767 characters): a long text is
    // split into protocol lines when it is sent.
    setMaxLength(std::numeric_limits<int>::max());
}

bool ChatInputBox::event(QEvent* event)
{
    // QWidget::event turns Tab into a focus change before keyPressEvent sees it.
    if (event->type() == QEvent::KeyPress && IsTab(*static_cast<QKeyEvent*>(event))) {
        keyPressEvent(static_cast<QKeyEvent*>(event));
        return true;
    }
    return QLineEdit::event(event);
}

void ChatInputBox::keyPressEvent(QKeyEvent* event)
{
    if (IsPageKey(*event) && m_keyHandler && m_keyHandler(event->key())) {
        event->accept();
        return;
    }
    // An unhandled Tab would travel up to the page and move the focus there.
    if (IsTab(*event)) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

}  // namespace parlix::pages
