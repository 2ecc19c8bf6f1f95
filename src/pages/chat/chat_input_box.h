// The chat page's input box: a few lines high at most, whose Up, Down, Escape, PgUp, PgDown and Tab keys the page may take.
#pragma once

#include "pages/chat/spell_highlighter.h"

#include <QPlainTextEdit>

#include <functional>

class QMenu;

namespace parlix::pages {

// One line high while the text is one line; a pasted text keeps its line breaks and the box
// grows with them up to kMostLines lines, then scrolls. Enter submits (returnPressed), Shift+Enter
// starts a new line. The calls the page makes are those of a line edit: text, setText, insert,
// cursorPosition and so on, with the caret counted in UTF-16 units from the start.
//
// The page decides per key press whether it handles Up, Down, Escape, PgUp, PgDown, Tab or
// Shift+Tab (Qt::Key_Backtab); a key it leaves keeps the box's usual meaning. A Tab or Shift+Tab
// the page leaves (no word to complete) moves the focus on or back, as in any other field.
class ChatInputBox : public QPlainTextEdit {
    Q_OBJECT

public:
    static constexpr int kMostLines = 5;

    // Returns true when the key was handled.
    using KeyHandler = std::function<bool(int key)>;

    explicit ChatInputBox(QWidget* parent = nullptr);
    ~ChatInputBox() override;
    void SetKeyHandler(KeyHandler handler) { m_keyHandler = std::move(handler); }

    QString text() const { return toPlainText(); }
    // The whole text; the caret goes to its end.
    void setText(const QString& text);
    // Typed at the caret, as a paste is, replacing the selection.
    void insert(const QString& text) { insertPlainText(text); }
    int cursorPosition() const { return textCursor().position(); }
    void setCursorPosition(int position);
    void deselect();
    // The selection as [start, end) in UTF-16 units; start == end without one.
    int selectionStart() const { return textCursor().selectionStart(); }
    int selectionEnd() const { return textCursor().selectionEnd(); }
    void setSelection(int start, int end);
    // How many lines high the box is now.
    int ShownLines() const { return m_shownLines; }

    // Underlines misspelt words and offers suggestions on them in the context menu.
    void EnableSpellChecking(SpellHighlighter::CheckerSource source, spell::NickTest isNick);
    SpellHighlighter* Spelling() const { return m_spelling; }
    // The context menu at a point of the box: the spelling entries for the word there first.
    QMenu* MakeContextMenu(const QPoint& position);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void returnPressed();
    void TextChanged(const QString& text);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // Follows the text's line count (wrapped lines included), between one and kMostLines.
    void FitHeight();
    int HeightFor(int lines) const;

    // The spelling entries for the misspelt word at a document position, before the menu's first.
    void AddSpellingEntries(QMenu& menu, int position);

    KeyHandler m_keyHandler;
    int m_shownLines = 1;
    SpellHighlighter* m_spelling = nullptr;
    QString m_lastText;
};

}  // namespace parlix::pages
