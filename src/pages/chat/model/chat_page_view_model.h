// The chat page as a view-model: the session's window model plus the page's own input,
// names pane, letter size, splitter, log saving and chatbot.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/channel_actions.h"
#include "commands/nick_list_actions.h"
#include "commands/tab_completion.h"
#include "engine/model/list_item.h"
#include "engine/session/chat_page_model.h"
#include "pages/chat/model/chatbot_view_model.h"
#include "pages/chat/model/command_suggestion_switch.h"
#include "pages/chat/model/format_code.h"
#include "pages/chat/model/input_history.h"
#include "pages/chat/model/names_pane_width.h"
#include "pages/servers/model/grid_length.h"

namespace parlix::engine {
class SERVER;
class SessionHooks;
class UiDispatcher;
class UiServices;
}  // namespace parlix::engine

namespace parlix::pages {

// Owns the engine's ChatPageModel (window output, selection, connection) and the command
// module's nick-list and channel actions, and adds what only the page has. Every property change
// of the three reaches one callback with the property's name (empty: all). UI thread only, like
// the widgets that show it.
class ChatPageViewModel {
public:
    using PropertyChanged = std::function<void(std::string_view name)>;

    ChatPageViewModel(engine::UiDispatcher& dispatcher, engine::SessionHooks* hooks,
                      std::shared_ptr<engine::SERVER> session);
    ~ChatPageViewModel();
    ChatPageViewModel(const ChatPageViewModel&) = delete;
    ChatPageViewModel& operator=(const ChatPageViewModel&) = delete;

    engine::ChatPageModel& Page() { return *m_page; }
    const engine::ChatPageModel& Page() const { return *m_page; }
    commands::NickListActions& NickActions() { return m_nickActions; }
    commands::ChannelActions& ChannelActions() { return m_channelActions; }
    // The page's chatbot, its toggle and the settings of its dialog.
    ChatbotViewModel& Chatbot() { return *m_chatbot; }
    const std::shared_ptr<engine::SERVER>& Session() const { return m_page->Session(); }

    void SetPropertyChanged(PropertyChanged callback) { m_changed = std::move(callback); }
    // Dialogs and the file manager for SaveLog; without them SaveLog does nothing.
    void SetUiServices(engine::UiServices* services) { m_services = services; }
    // Whether the dark theme is in effect (default: the settings and the desktop decide).
    void SetThemeSource(std::function<bool()> isDark) { m_isDark = std::move(isDark); }
    // The names pane's current pixel width, read the first time VV1 needs it.
    void SetNamesWidthReader(NamesPaneWidth::WidthReader reader) { m_namesWidth = std::move(reader); }

    // A channel is shown, so the names pane is open.
    bool IsOpenRight() const;
    // The shown channel's members as names-pane items, else nothing.
    std::vector<engine::ListItem> Names() const;
    // The names pane's header: "12 users, 3 ops" for the shown channel, else empty.
    std::u16string NamesHeader() const;
    // The command prefixes while the input starts with "/", else nothing.
    std::vector<std::u16string> Suggestions() const;
    bool SuggestionsOn() const { return m_suggestions.IsOn(); }
    // The suggestion list is open (it closes on Escape or a recall while the flag stays on).
    bool SuggestionListOpen() const { return m_suggestions.IsListOpen(); }

    // The chat text's size (the `ls` setting). A different value is stored, saved at once and
    // raises "LetterSize".
    int LetterSize() const;
    void SetLetterSize(int size);

    // The splitter between chat area and names pane; setting it raises "V1" and "VV1".
    double V1() const { return m_v1; }
    void SetV1(double value);
    GridLength VV1();

    // The input box's operations. Each returns what the box must do; keys that are not handled
    // (no valid connection) come back as nothing so the box keeps their usual meaning.
    // Enter or the send button: runs the text as typed in the selected window. A text of more
    // lines than the PasteLines setting is sent only when the user agrees ("Send 5 lines to
    // #chan?"); false when the user declined, so the box keeps the text.
    bool SubmitInput(std::u16string text);
    static std::size_t SentLineCount(std::u16string_view text);
    // The text changed: whether the suggestion list opens, closes or stays.
    CommandSuggestionSwitch::Change InputTextChanged(std::u16string_view text);
    // The suggestion list was closed without a text change (it was used or dismissed).
    void SuggestionListClosed() { m_suggestions.CloseList(); }
    // Escape: true when handled; the box then clears its text and closes the list.
    bool CancelInput();
    // Up and Down: the text the box shows, after which it closes the list.
    std::optional<std::u16string> RecallHistory(HistoryKey key);
    // A formatting button: the box's new text and caret.
    InputEdit InsertCode(std::u16string_view text, int caret, FormatCode code) const;
    // The window-selection keys: window index 0 to 8.
    void SelectByKey(int index);
    // Ctrl+PgUp and Ctrl+PgDown: the tab step tabs away, wrapping around at either end.
    void StepTab(int step);
    // Ctrl+W: closes the selected tab as its close button does; the server tab of a connected
    // session only after the user agreed.
    void CloseSelectedTab();
    // Alt+A: selects the window with the most unread activity (see NextActiveTab); nothing
    // happens when no other window has any.
    void SelectNextActive();
    // Tab (forward) and Shift+Tab in the input box: the box's new text and caret, or nothing when
    // the word before the caret has no completion (see commands::TabCompletion).
    std::optional<InputEdit> CompleteWord(std::u16string_view text, int caret, bool forward);
    // Whether Tab has a word to work on at caret; without one it moves the focus instead.
    bool HasWordToComplete(std::u16string_view text, int caret) const
    {
        return caret >= 0 && m_completion.HasWord(text, static_cast<std::size_t>(caret));
    }

    // Save log: exported is the chat area's text with formatting codes, windowName suggests
    // the file's name. Nothing happens when the text is empty or the dialog is cancelled.
    void SaveLog(const std::string& exported, std::u16string_view windowName);

    // Raises a property (UI thread).
    void Raise(std::string_view name) const;

    // Whether the dark theme is in effect (the colour palette paints its swatches by it).
    bool IsDark() const;

    // Whether a word of the input names someone of the shown window: the user, a member of the
    // channel or the other side of a query, compared as the server compares nicks. The spell
    // checker leaves such words alone.
    bool IsNickOfShownWindow(std::u16string_view word) const;

private:
    bool HasValidConnection() const;
    engine::IRCWINDOWBASE* SelectedWindow() const;

    std::unique_ptr<engine::ChatPageModel> m_page;
    commands::NickListActions m_nickActions;
    commands::ChannelActions m_channelActions;
    PropertyChanged m_changed;
    engine::UiServices* m_services = nullptr;
    std::function<bool()> m_isDark;
    NamesPaneWidth::WidthReader m_namesWidth;
    CommandSuggestionSwitch m_suggestions;
    commands::TabCompletion m_completion;
    NamesPaneWidth m_namesPane;
    double m_v1 = 0;
    // Last, so it is destroyed first: the chatbot's worker ends while the page still stands.
    std::unique_ptr<ChatbotViewModel> m_chatbot;
};

// The name the save dialog suggests for a window's log: the window's name with characters that
// cannot be in a file name replaced, and ".txt"; "chat.txt" when nothing usable is left.
std::u16string SuggestedLogName(std::u16string_view windowName);

// The path a log is written to: the chosen one, with ".txt" added when it names no extension
// and no file of that fuller name exists yet (so nothing is replaced without having been asked).
std::u16string LogPathWithExtension(std::u16string_view chosen);

}  // namespace parlix::pages
