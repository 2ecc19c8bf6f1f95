// The find bar over the chat area: search field, current match, step and close buttons.
#pragma once

#include <QFrame>
#include <QTimer>

#include <cstddef>
#include <functional>

#include "pages/chat/model/find_matches.h"

class QLabel;
class QLineEdit;
class QToolButton;

namespace parlix::render_qt {
class ChatTextView;
}

namespace parlix::pages {

// Lies over the top right corner of the chat area, which is its parent, and searches the lines
// the area stores (never the drawn widgets). Typing makes the newest match at or above the
// bottom of the view current; Enter steps to older matches, Shift+Enter to newer ones, both
// wrapping around. While open it checks every line that arrives and searches again when the
// area switches windows.
class FindBar : public QFrame {
    Q_OBJECT

public:
    explicit FindBar(render_qt::ChatTextView* view);

    // Shows the bar, or brings the focus back to it, with its text selected.
    void Open();
    // Hides the bar, takes the marks away, then runs the closed handler.
    void Close();
    void SetClosedHandler(std::function<void()> handler) { m_closed = std::move(handler); }
    bool IsOpen() const { return m_open; }

    // Runs the search that typing left waiting (typing waits a moment so a fast typist in a
    // long window does not pay for every letter). False when nothing was waiting.
    bool SearchNow();
    void ShowOlder();
    void ShowNewer();

    const FindMatches& Matches() const { return m_matches; }
    QLineEdit* Field() const { return m_field; }
    QLabel* PositionLabel() const { return m_position; }
    QToolButton* OlderButton() const { return m_older; }
    QToolButton* NewerButton() const { return m_newer; }
    QToolButton* CloseButton() const { return m_close; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Search(bool again);
    void OnLineAppended(std::size_t line);
    void OnLinesDropped(std::size_t count);
    // Marks the current match, scrolls to it when it is not wholly in view, and updates the label.
    void ShowCurrent();
    void UpdateLabel();
    void Place();

    render_qt::ChatTextView* m_view;
    FindMatches m_matches;
    QLineEdit* m_field;
    QLabel* m_position;
    QToolButton* m_older;
    QToolButton* m_newer;
    QToolButton* m_close;
    QTimer m_typing;
    std::function<void()> m_closed;
    bool m_open = false;
};

}  // namespace parlix::pages
