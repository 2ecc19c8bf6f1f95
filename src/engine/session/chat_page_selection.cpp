// ChatPageModel: the window list, the selected window and what the page shows of it.
#include "engine/session/chat_page_model.h"

#include <utility>

#include "engine/model/chat_view.h"
#include "engine/protocol/utf_text.h"
#include "engine/session/inbound_handling.h"
#include "engine/session/names_on_demand.h"
#include "engine/session/protocol_line.h"
#include "engine/session/ui_dispatcher.h"

namespace parlix::engine {

namespace {

// Window-list colours by unread marker (A, R, G, B).
ItemColor UnreadColor(int unread)
{
    switch (unread) {
    case 0:
        return {128, 0, 0, 0};
    case 1:
        return {255, 255, 0, 255};
    default:
        return {255, 0, 128, 255};
    }
}

// A window the user is not in (kicked, or the connection dropped) is grey, unless it names the
// user; grey reads on light and dark tab bars alike.
ItemColor WindowColor(const IRCWINDOW& window)
{
    if (window.inactive != Inactive::No && window.unread < 2) return {255, 128, 128, 128};
    return UnreadColor(window.unread);
}

}  // namespace

// Index 0 is the server window and index i is windows[i - 1], so the highest valid index equals
// windows.size(). Selecting the current window again does nothing unless force is set, which
// TogglePause uses to show the lines stored during a pause.
void ChatPageModel::SelectWindow(int index, bool force)
{
    if (!m_dispatcher.IsUiThread()) {
        PostToUi([this, index, force] { SelectWindow(index, force); });
        return;
    }
    // Checked on the UI thread, after any posting: windows may have been removed between the
    // request and this point, so a check by the caller would not be enough.
    if (!m_session || index < 0 || index > static_cast<int>(m_session->windows.size())) return;
    if (index == m_session->selected && !force) return;
    m_session->selected = index;
    // An owning pointer rather than a reference into the list, because ShowStore shares ownership
    // of the window with the view.
    const std::shared_ptr<IRCWINDOWBASE> window =
        index == 0 ? std::shared_ptr<IRCWINDOWBASE>(m_session) : m_session->windows[static_cast<std::size_t>(index - 1)];
    IRCWINDOWBASE& shown = *window;
    if (shown.unread != 0) {
        shown.unread = 0;
        RaisePropertyChanged("WindowList");
    }
    if (CHANNEL* channel = AsChannel(&shown)) AskNamesOnDemand(*m_session, *channel);
    if (m_view) {
        // The store is handed over before the scroll, so the view scrolls to the end of this
        // window's lines and not of the previous one's.
        ShowStore(window, shown.lines.Size());
        const CHANNEL* channel = AsChannel(&shown);
        if (channel && !channel->topic.empty()) m_view->SetTopic(ToUtf8(channel->topic));
        m_view->ScrollToEnd();
    }
    FocusInput();
    NotifyWindowState();
}

// Returns the query with that name, selected, and creates it if there is none; null without a
// session or for an empty name. From another thread the call blocks until the UI thread has done
// the work, which is why the lambda may capture name and result by reference.
std::shared_ptr<QUERY> ChatPageModel::OpenQuery(std::u16string_view name)
{
    if (!m_dispatcher.IsUiThread()) {
        std::shared_ptr<QUERY> result;
        RunOnUiAndWait([&] { result = OpenQuery(name); });
        return result;
    }
    if (!m_session || name.empty()) return nullptr;
    auto& windows = m_session->windows;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        auto query = AsQuery(windows[i]);
        // Names are compared by the session's own rule, not character by character, so a spelling
        // it treats as equal finds the existing query instead of opening a second one.
        if (!query || !m_session->SameName(query->name, name)) continue;
        SelectWindow(static_cast<int>(i + 1));
        RaisePropertyChanged("SelectedTabIndex");
        RaisePropertyChanged("IsOpenRight");
        RaisePropertyChanged("WindowList");
        return query;
    }
    auto query = std::make_shared<QUERY>(std::u16string(name));
    // Appended before it is selected: the new window's index is the list's size after the push.
    // With two windows open the query becomes index 3, which SelectWindow would reject if the push
    // came later.
    windows.push_back(query);
    SelectWindow(static_cast<int>(windows.size()));
    // Reached only for a newly created query; selecting an existing one returns above and does not
    // fetch again.
    Inbound().QueryOpened(*m_session, *query);
    return query;
}

// The server entry comes first and the windows follow in list order, so a position in this list is
// also the index SelectWindow takes.
std::vector<ListItem> ChatPageModel::WindowList() const
{
    std::vector<ListItem> list;
    if (!m_session) return list;
    list.reserve(m_session->windows.size() + 1);
    ListItem server;
    server.Ptr = PageIdentity();
    server.Name1 = SessionTabName(*m_session);
    // Any unread level of the server window is reduced to 1, so it never gets the colour meant for
    // a line that names the user.
    server.SetColor(UnreadColor(m_session->unread == 0 ? 0 : 1));
    list.push_back(std::move(server));
    for (const auto& window : m_session->windows) {
        ListItem item;
        item.Ptr = reinterpret_cast<std::uintptr_t>(window.get());
        item.Name1 = window->name;
        item.SetColor(WindowColor(*window));
        list.push_back(std::move(item));
    }
    return list;
}

int ChatPageModel::SelectedTabIndex() const
{
    return m_session ? m_session->selected : 0;
}

// An index out of range is ignored without a notification. A valid one raises both properties even
// when SelectWindow returns early because that window is already selected.
void ChatPageModel::SetSelectedTabIndex(int index)
{
    if (!m_session || index < 0 || index > static_cast<int>(m_session->windows.size())) return;
    SelectWindow(index);
    RaisePropertyChanged("SelectedTabIndex");
    RaisePropertyChanged("IsOpenRight");
}

std::u16string ChatPageModel::Topic() const
{
    if (!m_session) return {};
    const auto channel = AsChannel(ActiveWindow(*m_session));
    return channel ? channel->topic : std::u16string();
}

bool ChatPageModel::IsServerVisible() const
{
    return m_session && m_session->selected == 0;
}

bool ChatPageModel::IsChannelVisible() const
{
    return m_session && AsChannel(ActiveWindow(*m_session)) != nullptr;
}

bool ChatPageModel::IsQueryVisible() const
{
    return m_session && AsQuery(ActiveWindow(*m_session)) != nullptr;
}

bool ChatPageModel::IsTopicVisible() const
{
    return IsChannelVisible() && !Topic().empty();
}

bool ChatPageModel::IsPaused() const
{
    if (!m_session) return false;
    const IRCWINDOWBASE* window = ActiveWindowOrServer(*m_session);
    return window && window->paused;
}

void ChatPageModel::SetIsPaused(bool paused)
{
    // Toggles only on a real change, so setting the same value twice neither flips the state nor
    // selects the window again.
    if (IsPaused() != paused) TogglePause();
}

// ptr is a Ptr value from WindowList. It is only compared with the addresses of current windows
// and never dereferenced, so a value whose window is gone closes nothing.
void ChatPageModel::CloseTab(std::uint64_t ptr)
{
    if (!m_session) return;
    if (ptr == PageIdentity()) {
        CloseSession();
        return;
    }
    for (const auto& window : m_session->windows) {
        if (reinterpret_cast<std::uintptr_t>(window.get()) != ptr) continue;
        const auto keep = window;  // the window outlives its removal until this action ends
        // A channel we are no longer in (kicked, or the connection dropped) is only closed.
        if (AsChannel(keep) && keep->inactive == Inactive::No) SendProtocolLine(*m_session, u"PART " + keep->name);
        m_session->RemoveWindow(keep.get());
        RaisePropertyChanged("WindowList");
        SelectWindow(0);
        // Must leave the loop here, since the removal changes the list being iterated.
        return;
    }
}

}  // namespace parlix::engine
