// The chat page's input box: growing with a pasted text's lines, with keys the page may take.
#include "pages/chat/chat_input_box.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QTextBlock>

#include <algorithm>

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

bool IsEnter(const QKeyEvent& key)
{
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

}  // namespace

ChatInputBox::ChatInputBox(QWidget* parent) : QPlainTextEdit(parent)
{
    setObjectName(QStringLiteral("InputTextBox"));
    setTabChangesFocus(false);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    document()->setDocumentMargin(2);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        FitHeight();
        // The document reports formatting (the spelling underlines) as a change too; the page
        // only cares about the text.
        QString text = toPlainText();
        if (text == m_lastText && !text.isEmpty()) return;
        m_lastText = text;
        emit TextChanged(m_lastText);
    });
    setFixedHeight(HeightFor(1));
}

void ChatInputBox::setText(const QString& text)
{
    setPlainText(text);
    moveCursor(QTextCursor::End);
}

void ChatInputBox::setCursorPosition(int position)
{
    QTextCursor cursor = textCursor();
    cursor.setPosition(std::clamp(position, 0, static_cast<int>(toPlainText().size())));
    setTextCursor(cursor);
}

void ChatInputBox::deselect()
{
    QTextCursor cursor = textCursor();
    cursor.clearSelection();
    setTextCursor(cursor);
}

void ChatInputBox::setSelection(int start, int end)
{
    const int size = static_cast<int>(toPlainText().size());
    QTextCursor cursor = textCursor();
    cursor.setPosition(std::clamp(start, 0, size));
    cursor.setPosition(std::clamp(end, 0, size), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

QSize ChatInputBox::sizeHint() const
{
    return {QPlainTextEdit::sizeHint().width(), HeightFor(m_shownLines)};
}

int ChatInputBox::HeightFor(int lines) const
{
    const int margins = static_cast<int>(2 * document()->documentMargin()) + 2 * frameWidth() +
                        contentsMargins().top() + contentsMargins().bottom();
    return lines * fontMetrics().lineSpacing() + margins + 4;
}

void ChatInputBox::FitHeight()
{
    // The plain-text layout measures its document in lines, wrapped ones included.
    const int lines = static_cast<int>(document()->documentLayout()->documentSize().height());
    const int shown = std::clamp(lines, 1, kMostLines);
    if (shown == m_shownLines) return;
    m_shownLines = shown;
    setFixedHeight(HeightFor(shown));
    updateGeometry();
}

void ChatInputBox::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    // A narrower box wraps more lines.
    FitHeight();
}

bool ChatInputBox::event(QEvent* event)
{
    // QWidget::event turns Tab into a focus change before keyPressEvent sees it: the page may
    // take it for completion first; a Tab it leaves moves the focus.
    if (event->type() == QEvent::KeyPress && IsTab(*static_cast<QKeyEvent*>(event))) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (IsPageKey(*key) && m_keyHandler && m_keyHandler(key->key())) {
            key->accept();
            return true;
        }
        // QPlainTextEdit's own focusNextPrevChild refuses while Tab types a tab character.
        if (!(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            QWidget::focusNextPrevChild(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
        }
        key->accept();
        return true;
    }
    return QPlainTextEdit::event(event);
}

void ChatInputBox::keyPressEvent(QKeyEvent* event)
{
    if (IsPageKey(*event) && m_keyHandler && m_keyHandler(event->key())) {
        event->accept();
        return;
    }
    if (IsEnter(*event) && !(event->modifiers() & Qt::ShiftModifier)) {
        event->accept();
        emit returnPressed();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

}  // namespace parlix::pages
