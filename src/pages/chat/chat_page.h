// A session's chat page: the selected window's lines, its topic, the window tabs and an input line.
#pragma once

#include "engine/chat_page_model.h"
#include "engine/chat_view.h"

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;

namespace parlix::engine {
class SessionHooks;
class UiDispatcher;
}  // namespace parlix::engine

namespace parlix::render_qt {
class ChatTextView;
class TopicBar;
}  // namespace parlix::render_qt

namespace parlix::pages {

// Owns the session's ChatPageModel and is its ChatView. The session thread starts the first
// time the page is shown. Typed lines go to the command processor. The page lives until its
// session is closed for good; then the closed handler runs (the app removes the navigation
// entry, shows the servers page and deletes this page later).
class ChatPage : public QWidget, public engine::ChatView {
    Q_OBJECT

public:
    ChatPage(engine::UiDispatcher& dispatcher, engine::SessionHooks* hooks, std::shared_ptr<engine::SERVER> session,
             QWidget* parent = nullptr);
    ~ChatPage() override;

    engine::ChatPageModel& Model() { return *m_model; }
    const std::shared_ptr<engine::SERVER>& Session() const { return m_model->Session(); }
    void SetSessionClosedHandler(std::function<void()> handler);

    // The letter size of the chat text (the `ls` setting).
    void SetLetterSize(int size);
    // Redraws the chat area and topic in the colours of the current theme.
    void ApplyTheme();

    render_qt::ChatTextView* ChatArea() const { return m_chat; }
    QLineEdit* Input() const { return m_input; }
    QTabBar* Tabs() const { return m_tabs; }

    // engine::ChatView
    void AppendLine(std::string_view utf8Line, int style) override;
    void ReplaceLines(const std::vector<std::string_view>& utf8Lines) override;
    void SetTopic(std::string_view utf8Topic) override;
    void ScrollToEnd() override;
    void FocusInput() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildLayout();
    void Show(std::string_view property);
    void ShowTabs();
    void ShowConnectionState();
    void SubmitInput();

    std::unique_ptr<engine::ChatPageModel> m_model;
    QLabel* m_serverName = nullptr;
    QLabel* m_state = nullptr;
    QPushButton* m_reconnect = nullptr;
    QPushButton* m_disconnect = nullptr;
    QTabBar* m_tabs = nullptr;
    render_qt::TopicBar* m_topic = nullptr;
    render_qt::ChatTextView* m_chat = nullptr;
    QLineEdit* m_input = nullptr;
    bool m_started = false;
    bool m_fillingTabs = false;
};

}  // namespace parlix::pages
