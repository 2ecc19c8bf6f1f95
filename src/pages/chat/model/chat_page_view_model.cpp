// The chat page as a view-model: input, names pane, letter size, splitter, log saving, chatbot.
#include "pages/chat/model/chat_page_view_model.h"

#include <sys/stat.h>

#include <algorithm>

#include "commands/command_processor.h"
#include "commands/command_suggestions.h"
#include "commands/line_text.h"
#include "engine/net/xsocket.h"
#include "engine/protocol/utf_text.h"
#include "engine/session/server.h"
#include "engine/session/ui_services.h"
#include "pages/chat/model/letter_size.h"
#include "pages/chat/model/log_file_writer.h"
#include "pages/chat/model/nick_list_item.h"
#include "pages/chat/model/tab_steps.h"
#include "settings/chat_look.h"
#include "settings/settings_store.h"
#include "settings/theme.h"
#include "settings/ui_messages.h"
#include "settings/ui_strings.h"

namespace parlix::pages {

namespace {

constexpr int kSaveLogText = 52;  // "Save log"

// Any failure of stat counts as "not there", a folder that may not be searched included.
bool PathExists(const std::u16string& path)
{
    struct stat info {};
    return ::stat(engine::ToUtf8(path).c_str(), &info) == 0;
}

}  // namespace

// The nick and channel actions are built on *m_page, and members are initialised in the order of
// their declaration, so m_page has to be declared before them. Changes from the page, the channel
// actions and the chatbot all come together in Raise.
ChatPageViewModel::ChatPageViewModel(engine::UiDispatcher& dispatcher, engine::SessionHooks* hooks,
                                     std::shared_ptr<engine::SERVER> session)
    : m_page(std::make_unique<engine::ChatPageModel>(dispatcher, hooks)),
      m_nickActions(*m_page),
      m_channelActions(*m_page)
{
    m_page->SetSession(std::move(session));
    m_page->SetPropertyChanged([this](std::string_view name) { Raise(name); });
    m_channelActions.SetPropertyChanged([this](std::string_view name) { Raise(name); });
    m_chatbot = std::make_unique<ChatbotViewModel>(*m_page, [this](std::string_view name) { Raise(name); });
}

ChatPageViewModel::~ChatPageViewModel()
{
    // Closing the connection below may still announce changes; nobody listens any more.
    m_changed = nullptr;
    // The chatbot's worker is stopped and joined while the page and its session still stand.
    m_chatbot.reset();
    // The handler set in the constructor captures this, so it is taken off before the members it
    // leads to are destroyed.
    m_page->SetPropertyChanged({});
    m_page->SetView(nullptr);
}

void ChatPageViewModel::Raise(std::string_view name) const
{
    // Without a listener a change is dropped. The destructor relies on this when it sets m_changed
    // to null first.
    if (m_changed) m_changed(name);
}

bool ChatPageViewModel::IsDark() const
{
    // A handler in m_isDark, when set, takes precedence over the theme from the settings.
    return m_isDark ? m_isDark() : settings::EffectiveThemeIsDark();
}

bool ChatPageViewModel::HasValidConnection() const
{
    return Session() && Session()->IsConnected();
}

engine::IRCWINDOWBASE* ChatPageViewModel::SelectedWindow() const
{
    // With a session this falls back to the server's own window when no other is active; without
    // one it is null, which callers have to check.
    return Session() ? engine::ActiveWindowOrServer(*Session()) : nullptr;
}

// The own nick matches in whatever window is shown. Beyond that a channel matches the nicks in its
// list, a query its partner, and other windows nothing. Names are compared by the session's own
// rules, not character by character.
bool ChatPageViewModel::IsNickOfShownWindow(std::u16string_view word) const
{
    const engine::SERVER* session = Session().get();
    if (!session) return false;
    if (session->support.SameName(word, session->Identity().nick)) return true;
    engine::IRCWINDOWBASE* window = SelectedWindow();
    // A null window needs no check of its own: dynamic_cast gives null for it, and the method ends
    // in false.
    if (const auto* channel = dynamic_cast<const engine::CHANNEL*>(window)) return channel->nicks.Find(word) != nullptr;
    if (const auto* query = dynamic_cast<const engine::QUERY*>(window)) return session->support.SameName(word, query->name);
    return false;
}

bool ChatPageViewModel::IsOpenRight() const
{
    return m_page->IsChannelVisible();
}

// The lines a submitted text sends: the pieces between line feeds that are not empty once
// their line ends are trimmed (as the command processor cuts them).
std::size_t ChatPageViewModel::SentLineCount(std::u16string_view text)
{
    // "a", an empty line and "b" are three pieces but count as 2.
    const auto pieces = commands::SplitSubmittedLines(text);
    return static_cast<std::size_t>(
        std::count_if(pieces.begin(), pieces.end(), [](const std::u16string& piece) { return !piece.empty(); }));
}

std::vector<engine::ListItem> ChatPageViewModel::Names() const
{
    if (!Session()) return {};
    const auto channel = engine::AsChannel(engine::ActiveWindow(*Session()));
    // The same colour as the nick has in the chat, so a person is found in both at a glance.
    const NamesLook look{.dark = IsDark(),
                         .nickColours = settings::ReadChatLook().nickColours,
                         .ownNick = Session()->Identity().nick,
                         .mapping = Session()->support.Mapping()};
    return NamesItems(channel.get(), Session()->support, look);
}

std::u16string ChatPageViewModel::NamesHeader() const
{
    if (!Session()) return {};
    const auto channel = engine::AsChannel(engine::ActiveWindow(*Session()));
    // Server and query tabs have no header, rather than one that counts zero users.
    if (!channel) return {};
    const NamesCount count = CountNames(channel.get(), Session()->support);
    return settings::FormatUiMessage(settings::UiMessage::NamesHeader,
                                     {engine::ToUtf16(std::to_string(count.users)),
                                      engine::ToUtf16(std::to_string(count.ops))});
}

std::vector<std::u16string> ChatPageViewModel::Suggestions() const
{
    // The switch is moved by InputTextChanged and CancelInput; while it is off the list is empty.
    if (!m_suggestions.IsOn()) return {};
    return commands::CommandSuggestions();
}

int ChatPageViewModel::LetterSize() const
{
    return ReadLetterSize();
}

void ChatPageViewModel::SetLetterSize(int size)
{
    // Announced only when the store reports success, so a refused size causes no redraw.
    if (StoreLetterSize(size)) Raise("LetterSize");
}

void ChatPageViewModel::SetV1(double value)
{
    // An unchanged value is not announced, so a listener that writes the same value back does not
    // start an endless round.
    if (value == m_v1) return;
    m_v1 = value;
    Raise("V1");
    // VV1 is worked out from m_v1, so whoever shows it must hear of the change too.
    Raise("VV1");
}

GridLength ChatPageViewModel::VV1()
{
    return m_namesPane.VV1(m_v1, m_namesWidth);
}

// False means that the user declined the question about a long paste, so the caller can tell this
// from text that was handled. Empty text counts as handled, though nothing is run.
bool ChatPageViewModel::SubmitInput(std::u16string text)
{
    if (text.empty()) return true;
    const std::size_t lines = SentLineCount(text);
    // The limit itself passes without a question: with a limit of 5, five lines go straight out
    // and six ask first. When m_services is null the question is skipped and the text is run.
    if (lines > static_cast<std::size_t>(settings::ReadPasteLines()) && m_services) {
        engine::IRCWINDOWBASE* window = SelectedWindow();
        const auto* named = dynamic_cast<const engine::IRCWINDOW*>(window);
        // The question names the window the text goes to, or the session when the selected window
        // is not an IRCWINDOW, as on the server tab.
        const std::u16string where = named ? named->name : Session() ? Session()->displayName : std::u16string();
        const std::u16string question = settings::FormatUiMessage(
            settings::UiMessage::PasteConfirm, {engine::ToUtf16(std::to_string(lines)), where});
        if (!m_services->AskYesNo(u"Parlix", question)) return false;
    }
    commands::RunCommand(*m_page, std::move(text));
    return true;
}

CommandSuggestionSwitch::Change ChatPageViewModel::InputTextChanged(std::u16string_view text)
{
    const auto change = m_suggestions.Update(text);
    if (change != CommandSuggestionSwitch::Change::None) Raise("Suggestions");
    return change;
}

bool ChatPageViewModel::CancelInput()
{
    // False tells the caller that nothing was cancelled, because there is no window or no live
    // connection.
    engine::IRCWINDOWBASE* window = SelectedWindow();
    if (!window || !HasValidConnection()) return false;
    window->HistoryPosition = 0;
    m_suggestions.CloseList();
    return true;
}

std::optional<std::u16string> ChatPageViewModel::RecallHistory(HistoryKey key)
{
    engine::IRCWINDOWBASE* window = SelectedWindow();
    // The recall position belongs to the window, not to this class, so each tab keeps its own
    // place in its history.
    if (!window || !HasValidConnection()) return std::nullopt;
    // The qualifier is needed: inside the class the plain name would find this method instead of
    // the free function. InsertCode does the same.
    return pages::RecallHistory(*window, key);
}

InputEdit ChatPageViewModel::InsertCode(std::u16string_view text, int caret, FormatCode code) const
{
    return pages::InsertCode(text, caret, code);
}

void ChatPageViewModel::SelectByKey(int index)
{
    m_page->SelectWindow(index, false);
}

void ChatPageViewModel::StepTab(int step)
{
    const auto& session = Session();
    if (!session) return;
    // The server tab is not in windows, hence the one more: three windows make 4 tabs, with
    // indexes 0 to 3.
    const int count = static_cast<int>(session->windows.size()) + 1;
    m_page->SetSelectedTabIndex(WrappedTab(session->selected, count, step));
}

void ChatPageViewModel::CloseSelectedTab()
{
    const std::vector<engine::ListItem> tabs = m_page->WindowList();
    // A negative index becomes a huge unsigned number here, so the one comparison below catches it
    // as well.
    const auto selected = static_cast<std::size_t>(m_page->SelectedTabIndex());
    if (selected >= tabs.size()) return;
    // The server tab closes the whole session: a slip of the keys must not end a connection.
    const bool serverTab = tabs[selected].Ptr == m_page->PageIdentity();
    // Other tabs, and a server tab without a connection, close without a question.
    if (serverTab && Session() && Session()->IsConnected() && m_services) {
        const std::u16string& name = Session()->displayName.empty() ? Session()->host : Session()->displayName;
        const std::u16string question = settings::FormatUiMessage(settings::UiMessage::CloseConnectedSession, {name});
        if (!m_services->AskYesNo(u"Parlix", question)) return;
    }
    m_page->CloseTab(tabs[selected].Ptr);
}

void ChatPageViewModel::SelectNextActive()
{
    const auto& session = Session();
    if (!session) return;
    // The order must match the tab indexes, since the result is used as one: the server's count
    // comes first at 0, and window i follows at i + 1.
    std::vector<int> unread{session->unread};
    for (const auto& window : session->windows) unread.push_back(window->unread);
    const int next = NextActiveTab(unread, session->selected);
    // A negative result means that no tab qualifies, and the selection stays where it is.
    if (next >= 0) m_page->SetSelectedTabIndex(next);
}

std::optional<InputEdit> ChatPageViewModel::CompleteWord(std::u16string_view text, int caret, bool forward)
{
    const auto& session = Session();
    // The caret is checked before the cast below, which would turn -1 into a huge position.
    if (!session || caret < 0) return std::nullopt;
    // The names are passed as a function, so they are gathered only if Complete asks for them.
    // m_completion lives on between calls, while the session is captured by reference for this
    // call alone.
    const auto done = m_completion.Complete(text, static_cast<std::size_t>(caret), forward,
                                            [&] { return commands::CompletionNamesOf(*session); });
    if (!done) return std::nullopt;
    return InputEdit{done->text, static_cast<int>(done->caret)};
}

void ChatPageViewModel::SaveLog(const std::string& exported, std::u16string_view windowName)
{
    if (exported.empty() || !m_services) return;
    const std::u16string title = settings::txt(kSaveLogText);
    const auto chosen = m_services->AskSaveFile(title, SuggestedLogName(windowName), u"*.txt");
    // A cancelled dialog ends the save without a message; a failed write is reported below with
    // the path and the system's reason.
    if (!chosen || chosen->empty()) return;
    // Both the message and RevealFile use this path, not the chosen one, because the extension may
    // have been added.
    const std::u16string path = LogPathWithExtension(*chosen);
    if (const std::error_code error = WriteLogFile(engine::ToUtf8(path), exported)) {
        m_services->ShowMessage(
            title, settings::FormatUiMessage(settings::UiMessage::LogNotSaved, {path, engine::ToUtf16(error.message())}));
        return;
    }
    m_services->RevealFile(path);
}

std::u16string SuggestedLogName(std::u16string_view windowName)
{
    std::u16string name;
    // "#a/b" becomes "#a_b.txt".
    for (const char16_t unit : windowName) {
        // A slash would name a folder and control characters make names no one can type.
        name.push_back(unit == u'/' || unit < 0x20 ? u'_' : unit);
    }
    // "." and ".." stand for folders, and an empty name would leave just ".txt", so all three
    // become "chat.txt".
    if (name.empty() || name == u"." || name == u"..") name = u"chat";
    return name + u".txt";
}

std::u16string LogPathWithExtension(std::u16string_view chosen)
{
    std::u16string path(chosen);
    const std::size_t slash = path.rfind(u'/');
    // Only the part after the last slash is searched for a dot, so one in a folder name does not
    // count: "/a.b/notes" has its last slash at 4, the name starts at 5, and the result is
    // "/a.b/notes.txt".
    const std::u16string_view fileName = std::u16string_view(path).substr(slash == std::u16string::npos ? 0 : slash + 1);
    // "notes" has no extension; ".profile" and "log." are left as chosen.
    if (fileName.empty() || fileName.find(u'.') != std::u16string_view::npos) return path;
    const std::u16string withExtension = path + u".txt";
    // If "notes.txt" is already there, "notes" is kept as chosen, so the added extension does not
    // lead to overwriting a file the user did not pick.
    return PathExists(withExtension) ? path : withExtension;
}

}  // namespace parlix::pages
