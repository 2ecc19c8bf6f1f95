// The chat page's input line: a line edit whose Up, Down and Escape keys the page may take.
#pragma once

#include <QLineEdit>

#include <functional>

namespace parlix::pages {

// The page decides per key press whether it handles Up, Down or Escape (only while connected);
// a key it leaves keeps the line edit's usual meaning.
class ChatInputBox : public QLineEdit {
    Q_OBJECT

public:
    // Returns true when the key was handled.
    using KeyHandler = std::function<bool(int key)>;

    explicit ChatInputBox(QWidget* parent = nullptr);
    void SetKeyHandler(KeyHandler handler) { m_keyHandler = std::move(handler); }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    KeyHandler m_keyHandler;
};

}  // namespace parlix::pages
