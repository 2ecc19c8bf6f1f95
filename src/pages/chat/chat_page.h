// A session's chat page: window tabs, toolbars, connection bar, topic, chat area, names pane
// and the input line, bound to the page's view-model.
#pragma once

#include <QWidget>

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "pages/chat/model/chat_page_view_model.h"
#include "pages/chat/window_tab_bar.h"

class QLabel;
class QMenu;
class QPushButton;
class QTimer;
class QToolButton;

namespace parlix::controls {
class Resizer;
}

namespace parlix::engine {
class SessionHooks;
class UiDispatcher;
class UiServices;
}  // namespace parlix::engine

namespace parlix::render_qt {
class ChatTextView;
class TopicBar;
}  // namespace parlix::render_qt

namespace parlix::pages {

class BouncerNetworksDialog;
class ChannelListDialog;
class ChatInputBox;
class ColourPalette;
class ChatToolbar;
class ChatbotDialog;
class ChatViewAdapter;
class ConnectionBar;
class FindBar;
class InputDialog;
class NamesPane;
class SuggestionList;
class ThrottledRefresh;

// Owns the session's view-model and shows it. The session thread starts the first time the page
// is shown. The page lives until its session is closed for good; then the closed handler runs
// (the app removes the navigation entry, shows the servers page and deletes this page later).
//
// The names pane is rebuilt and the tabs are brought up to date at most a few times a second
// while a busy channel changes them with nearly every line; the chat area takes each line as it
// comes. The tabs change only where windows came, went or changed.
class ChatPage : public QWidget {
    Q_OBJECT

public:
    ChatPage(engine::UiDispatcher& dispatcher, engine::SessionHooks* hooks, std::shared_ptr<engine::SERVER> session,
             QWidget* parent = nullptr);
    ~ChatPage() override;

    ChatPageViewModel& ViewModel() { return *m_viewModel; }
    engine::ChatPageModel& Model() { return m_viewModel->Page(); }
    const std::shared_ptr<engine::SERVER>& Session() const { return m_viewModel->Session(); }
    void SetSessionClosedHandler(std::function<void()> handler);
    // Dialogs and the file manager; the process-wide desktop services when not set.
    void SetUiServices(engine::UiServices* services);
    // Opens an irc:// or ircs:// address from the chat; without one they go to the desktop too.
    void SetIrcLinkOpener(std::function<void(const QString& url)> opener) { m_ircLinkOpener = std::move(opener); }
    // Opens a new session on a page of its own (a network of the bouncer, from its list).
    void SetSessionOpener(std::function<void(std::shared_ptr<engine::SERVER>)> opener)
    {
        m_sessionOpener = std::move(opener);
    }
    BouncerNetworksDialog* BouncerNetworks() const { return m_bouncerNetworks; }
    // What a click on an address in the chat or the topic does: irc:// and ircs:// stay here,
    // everything else goes to the desktop's handler.
    void OpenAddress(const QString& url);

    // The chat text's letter size: stored when it differs, and applied to the chat area and topic.
    void SetLetterSize(int size);
    // Takes the current theme: chat colours, names, tabs and the connection bar.
    void ApplyTheme();
    // Takes the stored time column settings (shown or not, format) for the chat area, and the
    // chat's look (nick colours, quiet joins, the chat font).
    void ApplyTimeColumn();
    // Takes the stored look of the chat: nick colours, quiet joins and the font family of the
    // chat, topic, names and input.
    void ApplyChatLook();
    // Moves the shown window's unread marker below its last line, as leaving it does.
    void MarkShownWindowRead();
    // Runs the pending rebuilds of the names pane and the tabs at once.
    void FlushPendingUpdates();

    // The operations of the page's controls.
    void SubmitInput();
    // A formatting button: its code at the caret, or around the selected text.
    void InsertCode(FormatCode code);
    // A palette pick: the colour code at the caret, or around the selected text.
    void InsertColour(int foreground, int background);
    ColourPalette* Palette() const { return m_palette; }
    void SaveLog();

    render_qt::ChatTextView* ChatArea() const { return m_chat; }
    render_qt::TopicBar* TopicArea() const { return m_topic; }
    // The find bar over the chat area (Ctrl+F), hidden until opened.
    FindBar* Finder() const { return m_find; }
    ChatInputBox* Input() const { return m_input; }
    QPushButton* SendButton() const { return m_send; }
    WindowTabBar* Tabs() const { return m_tabs; }
    NamesPane* Names() const { return m_names; }
    // Where F6 moves the focus, in order: the tabs, the chat, the names list, the input.
    std::vector<QWidget*> FocusRegions() const;
    controls::Resizer* Splitter() const { return m_resizer; }
    SuggestionList* Suggestions() const { return m_suggestions; }
    InputDialog* Dialog() const { return m_dialog; }
    ChatbotDialog* AiDialog() const { return m_aiDialog; }
    // Under the chat of a query: what the chatbot is doing for that nick; hidden when nothing.
    QLabel* ChatbotStrip() const { return m_chatbotStrip; }
    // The channel list's table, shown when a list is asked for or starts arriving.
    ChannelListDialog* ChannelList() const { return m_channelList; }
    ConnectionBar* InfoBar() const { return m_infoBar; }
    ChatToolbar* ServerToolbar() const { return m_serverBar; }
    ChatToolbar* ChannelToolbar() const { return m_channelBar; }
    ChatToolbar* QueryToolbar() const { return m_queryBar; }
    // The nick menu of the latest right click on the names pane, or null.
    QMenu* NickMenu() const { return m_nickMenu; }

signals:
    // The session's notify list or what is known of its nicks changed (the page model's
    // "NotifyList"); the side bar reads it again.
    void NotifyListChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildLayout();
    QWidget* BuildTabStrip();
    ChatToolbar* BuildToolbar(const QString& name, bool channel, bool query);
    // The bouncer's networks: the list window's actions, and the button usable while offered.
    void BindBouncerNetworks();
    void ShowBouncerNetworks();
    void BindControls();
    void AddAccelerators();

    void Show(std::string_view property);
    void ShowWindowKind();
    void ShowTabs();
    // "amy @ Libera / #c - Parlix" on the main window while this page is shown.
    void ShowTitle();
    void ShowNames();
    void ApplyFormat(const std::u16string& open, const std::u16string& close);
    void ShowNamesWidth();
    void ShowConnectionState();
    void TrustRefusedCertificate();
    void ShowConnectionNote();
    void ShowTopicBar();
    void ShowPaused();
    void ShowDialogTexts(std::string_view property);
    // The chatbot's toggle, its count of requests and its activity strip (chat_page_chatbot.cpp).
    QLabel* BuildChatbotStrip();
    void ShowChatbotRunning();
    void ShowChatbotCount();
    void ShowChatbotActivity();
    void CheckOnEveryToolbar(const QString& buttonName, bool checked);
    void ApplyLetterSizeToViews(int size);
    // The read marker and nick colours follow the window shown (chat_page_look.cpp).
    void BindChatLook();
    engine::IRCWINDOWBASE* WindowOfStore(const engine::LineStore* store) const;
    void ShowReadMarkerOf(const engine::LineStore* store);
    void ApplyNickColours();

    void OnInputTextChanged(const QString& text);
    bool OnInputKey(int key);
    bool OnInputEscape();
    void CompleteInputWord(bool forward);
    void ShowFilteredSuggestions();
    void CloseSuggestions();
    void OpenDialog();
    void OpenNickMenu(QPoint globalPosition);
    // A right click on a word of the chat: the nick menu when it names a member of the channel
    // shown (or the query's peer).
    bool OpenNickMenuForWord(const QString& word, QPoint globalPosition);
    void PopUpNickMenu(QPoint globalPosition);

    std::unique_ptr<ChatPageViewModel> m_viewModel;
    std::unique_ptr<ChatViewAdapter> m_adapter;
    std::unique_ptr<ThrottledRefresh> m_namesRefresh;
    std::unique_ptr<ThrottledRefresh> m_tabsRefresh;
    engine::UiServices* m_services = nullptr;
    std::function<void(const QString&)> m_ircLinkOpener;
    std::function<void(std::shared_ptr<engine::SERVER>)> m_sessionOpener;
    bool m_dark = false;
    bool m_started = false;
    bool m_fillingTabs = false;
    bool m_topicOpened = false;
    bool m_scrollStepPending = false;

    ConnectionBar* m_infoBar = nullptr;
    // Runs the model's Tick while it counts down to a reconnection or lines wait to be sent.
    QTimer* m_ticker = nullptr;
    WindowTabBar* m_tabs = nullptr;
    QToolButton* m_addTab = nullptr;
    ChatToolbar* m_serverBar = nullptr;
    ChatToolbar* m_channelBar = nullptr;
    ChatToolbar* m_queryBar = nullptr;
    render_qt::TopicBar* m_topic = nullptr;
    render_qt::ChatTextView* m_chat = nullptr;
    FindBar* m_find = nullptr;
    controls::Resizer* m_resizer = nullptr;
    NamesPane* m_names = nullptr;
    ChatInputBox* m_input = nullptr;
    QPushButton* m_send = nullptr;
    SuggestionList* m_suggestions = nullptr;
    InputDialog* m_dialog = nullptr;
    ColourPalette* m_palette = nullptr;
    ChatbotDialog* m_aiDialog = nullptr;
    QLabel* m_chatbotStrip = nullptr;
    // Shows the toggle's count again as requests grow older than an hour.
    QTimer* m_chatbotClock = nullptr;
    ChannelListDialog* m_channelList = nullptr;
    BouncerNetworksDialog* m_bouncerNetworks = nullptr;
    QMenu* m_nickMenu = nullptr;
};

}  // namespace parlix::pages
