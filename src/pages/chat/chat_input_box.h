// The chat page's input line: a line edit whose Up, Down, Escape, PgUp, PgDown and Tab keys the page may take.
#pragma once

#include <QLineEdit>

#include <functional>

namespace parlix::pages {

// The page decides per key press whether it handles Up, Down, Escape, PgUp, PgDown, Tab or
// Shift+Tab (Qt::Key_Backtab); a key it leaves keeps the line edit's usual meaning. Tab and
// Shift+Tab never move the focus out of the box: they complete words.
class ChatInputBox : public QLineEdit {
    Q_OBJECT

public:
    // Returns true when the key was handled.
    using KeyHandler = std::function<bool(int key)>;

    explicit ChatInputBox(QWidget* parent = nullptr);
    void SetKeyHandler(KeyHandler handler) { m_keyHandler = std::move(handler); }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    KeyHandler m_keyHandler;
};

}  // namespace parlix::pages
