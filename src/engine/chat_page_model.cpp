// ChatPageModel: window output, selection, page properties and the session's lifecycle.
#include "engine/chat_page_model.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <utility>

#include "engine/chat_view.h"
#include "engine/history_fetch.h"
#include "engine/outgoing_queue.h"
#include "engine/persistent_certificate.h"
#include "engine/protocol_line.h"
#include "engine/session_hooks.h"
#include "engine/session_list.h"
#include "engine/session_thread.h"
#include "engine/ui_dispatcher.h"
#include "engine/utf_text.h"
#include "engine/xsocket.h"
#include "settings/settings_store.h"

namespace parlix::engine {

// Shared with posted tasks and waiting threads, so both can outlive the page safely. page and
// closing are written under mutex, on the UI thread only, so the UI thread (posted tasks) reads
// them without it; waiting threads read them under mutex.
struct ChatPageModel::Control {
    std::mutex mutex;
    std::condition_variable changed;
    bool closing = false;   // the session is closed for good
    bool stopping = false;  // the current connection is being ended and its thread joined
    ChatPageModel* page = nullptr;
};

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

// RunOnUiAndWait for the page behind control; shared with the session's UI runner, which other
// threads may still hold after the page is gone (then it gives up).
bool RunOnUiAndWaitFor(UiDispatcher& dispatcher, const std::shared_ptr<ChatPageModel::Control>& control,
                       const std::function<void()>& work);

}  // namespace

ChatPageModel::ChatPageModel(UiDispatcher& dispatcher, SessionHooks* hooks)
    : m_dispatcher(dispatcher), m_hooks(hooks), m_control(std::make_shared<Control>())
{
    m_control->page = this;
}

ChatPageModel::~ChatPageModel()
{
    {
        std::lock_guard lock(m_control->mutex);
        m_control->closing = true;
        m_control->page = nullptr;
    }
    m_control->changed.notify_all();
    StopSessionThread();
    DropOutgoing();
    if (m_session && m_session->chatPage == this) {
        m_session->chatPage = nullptr;
        m_session->SetRunnerOnUi(nullptr);
    }
}

void ChatPageModel::SetSession(std::shared_ptr<SERVER> session)
{
    m_session = std::move(session);
    if (!m_session) return;
    m_session->chatPage = this;
    m_session->SetRunnerOnUi([&dispatcher = m_dispatcher, control = m_control](const std::function<void()>& work) {
        return RunOnUiAndWaitFor(dispatcher, control, work);
    });
}

void ChatPageModel::RaisePropertyChanged(std::string_view name)
{
    if (!m_dispatcher.IsUiThread()) {
        PostToUi([this, name = std::string(name)] { RaisePropertyChanged(name); });
        return;
    }
    if (m_delivering && (name == "Names" || name == "WindowList")) {
        (name == "Names" ? m_namesChanged : m_windowListChanged) = true;
        return;
    }
    if (m_propertyChanged) m_propertyChanged(name);
}

void ChatPageModel::PostToUi(std::function<void()> task)
{
    if (m_dispatcher.IsUiThread()) {
        task();
        return;
    }
    // A task that finds the page destroyed has nowhere to go, and one that finds the session
    // closed for good must not act for it any more (run startup commands, record file offers,
    // wake the chatbot), so both are dropped.
    m_dispatcher.Post([control = m_control, task = std::move(task)] {
        if (control->page && !control->closing) task();
    });
}

void ChatPageModel::QueueOnUi(std::function<void()> task)
{
    m_dispatcher.Post([control = m_control, task = std::move(task)] {
        if (control->page && !control->closing) task();
    });
}

bool ChatPageModel::RunOnUiAndWait(const std::function<void()>& work)
{
    return RunOnUiAndWaitFor(m_dispatcher, m_control, work);
}

namespace {

bool RunOnUiAndWaitFor(UiDispatcher& dispatcher, const std::shared_ptr<ChatPageModel::Control>& control,
                       const std::function<void()>& work)
{
    if (dispatcher.IsUiThread()) {
        work();
        return true;
    }
    struct Wait {
        bool started = false;
        bool done = false;
        bool abandoned = false;
    };
    auto wait = std::make_shared<Wait>();
    // work is used by reference: the task runs it only while this caller still waits for it.
    dispatcher.Post([control, wait, &work] {
        {
            std::lock_guard lock(control->mutex);
            if (wait->abandoned || !control->page) return;
            wait->started = true;
        }
        work();
        {
            std::lock_guard lock(control->mutex);
            wait->done = true;
        }
        control->changed.notify_all();
    });
    std::unique_lock lock(control->mutex);
    // Giving up is allowed only before the work started; once it runs, it finishes soon.
    control->changed.wait(lock, [&] {
        return wait->done || ((control->closing || control->stopping || !control->page) && !wait->started);
    });
    wait->abandoned = !wait->done;
    return wait->done;
}

}  // namespace

bool ChatPageModel::IsClosing() const
{
    std::lock_guard lock(m_control->mutex);
    return m_control->closing;
}


settings::IdentityValues ChatPageModel::ReadStoredIdentity() const
{
    return m_identitySource ? m_identitySource() : settings::ReadIdentity();
}

bool ChatPageModel::AddLine(const std::shared_ptr<IRCWINDOW>& window, std::u16string_view text, int style,
                            bool marked)
{
    if (text.empty()) return false;
    if (!m_dispatcher.IsUiThread()) {
        // Timed now, not when the UI thread gets to it.
        PostToUi([this, window, utf8 = ToUtf8(text), style, time = NowLineTime(), marked] {
            StoreLine(window, utf8, style, time, marked);
        });
        return true;
    }
    // One conversion buffer for the UI thread: storing a line allocates nothing once it has grown.
    thread_local std::string utf8;
    utf8.clear();
    AppendUtf8(utf8, text);
    return StoreLine(window, utf8, style, CurrentLineTime(), marked);
}

bool ChatPageModel::AddLineAt(const std::shared_ptr<IRCWINDOW>& window, std::u16string_view text, LineTime time,
                              bool marked)
{
    if (text.empty()) return false;
    return StoreLine(window, ToUtf8(text), 0, time, marked);
}

bool ChatPageModel::AddLineUtf8(const std::shared_ptr<IRCWINDOW>& window, std::string_view utf8, int style)
{
    if (utf8.empty()) return false;
    if (!IsValidUtf8(utf8)) return AddLine(window, ToUtf16(utf8), style);
    if (!m_dispatcher.IsUiThread()) {
        PostToUi([this, window, copy = std::string(utf8), style, time = NowLineTime()] {
            StoreLine(window, copy, style, time);
        });
        return true;
    }
    return StoreLine(window, utf8, style, CurrentLineTime());
}

bool ChatPageModel::StoreLine(const std::shared_ptr<IRCWINDOW>& window, std::string_view utf8, int style,
                              LineTime time, bool marked)
{
    if (!m_session) return false;
    IRCWINDOWBASE* target = m_session.get();
    int index = 0;
    if (window) {
        index = m_session->IndexOf(window.get());
        if (index <= 0) return false;  // the window was removed meanwhile
        target = window.get();
    }
    target->lines.AppendUtf8(utf8, time, marked);
    if (m_hooks) m_hooks->LineStored(*this, window.get(), utf8, time);
    const bool shown = window ? index == m_session->selected : m_session->selected <= 0;
    if (shown) {
        Draw(window ? std::shared_ptr<IRCWINDOWBASE>(window) : std::shared_ptr<IRCWINDOWBASE>(m_session),
             target->lines.Size() - 1, style);
        return true;
    }
    // The server window is only ever marked 1; a child window 2 for a line that names the user.
    MarkUnread(*target, window && marked ? 2 : 1);
    return true;
}

void ChatPageModel::MarkUnread(IRCWINDOWBASE& window, int level)
{
    if (level <= window.unread) return;
    window.unread = level;
    RaisePropertyChanged("WindowList");
}

void ChatPageModel::Draw(const std::shared_ptr<IRCWINDOWBASE>& window, std::size_t line, int style)
{
    if (!m_view || window->paused) return;
    m_newContent = true;
    // Lines may arrive before the window was ever selected (the server window of a new session).
    if (m_viewStore != &window->lines) ShowStore(window, line);
    m_view->LineAdded(line, style);
}

void ChatPageModel::SelectWindow(int index, bool force)
{
    if (!m_dispatcher.IsUiThread()) {
        PostToUi([this, index, force] { SelectWindow(index, force); });
        return;
    }
    if (!m_session || index < 0 || index > static_cast<int>(m_session->windows.size())) return;
    if (index == m_session->selected && !force) return;
    m_session->selected = index;
    const std::shared_ptr<IRCWINDOWBASE> window =
        index == 0 ? std::shared_ptr<IRCWINDOWBASE>(m_session) : m_session->windows[static_cast<std::size_t>(index - 1)];
    IRCWINDOWBASE& shown = *window;
    if (shown.unread != 0) {
        shown.unread = 0;
        RaisePropertyChanged("WindowList");
    }
    if (m_view) {
        ShowStore(window, shown.lines.Size());
        const CHANNEL* channel = AsChannel(&shown);
        if (channel && !channel->topic.empty()) m_view->SetTopic(ToUtf8(channel->topic));
        m_view->ScrollToEnd();
    }
    FocusInput();
    NotifyWindowState();
}

void ChatPageModel::ShowStore(const std::shared_ptr<IRCWINDOWBASE>& window, std::size_t count)
{
    m_viewStore = &window->lines;
    // The view shares the window's own store; the pointer keeps the window alive while shown.
    m_view->ShowLines(std::shared_ptr<const LineStore>(window, &window->lines), count);
}

void ChatPageModel::TopicChanged(const CHANNEL& channel)
{
    if (!m_session || m_session->IndexOf(&channel) != m_session->selected) return;
    if (m_view) m_view->SetTopic(ToUtf8(channel.topic));
    NotifyWindowState();
}

void ChatPageModel::TogglePause()
{
    if (!m_session) return;
    IRCWINDOWBASE* window = ActiveWindowOrServer(*m_session);
    if (!window) return;
    window->paused = !window->paused;
    RaisePropertyChanged("IsPaused");
    if (!window->paused) SelectWindow(m_session->selected, true);
}

void ChatPageModel::ScrollStep()
{
    // The view lays out new lines itself; one request per burst of drawn lines is enough.
    if (!m_newContent) return;
    m_newContent = false;
    if (m_view) m_view->ScrollToEnd();
}

void ChatPageModel::NotifyWindowState()
{
    for (const char* name : {"SelectedTabIndex", "WindowList", "IsServerVisible", "IsChannelVisible",
                             "IsTopicVisible", "IsQueryVisible", "Names", "IsPaused", "Topic"}) {
        RaisePropertyChanged(name);
    }
}

void ChatPageModel::NotifyConnectionState()
{
    RaisePropertyChanged("Sev");
    RaisePropertyChanged("ShowReconnectButton");
    RaisePropertyChanged("ShowDisconnectButton");
}

void ChatPageModel::FocusInput()
{
    if (!m_dispatcher.IsUiThread()) {
        PostToUi([this] { FocusInput(); });
        return;
    }
    if (m_view) m_view->FocusInput();
}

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
        if (!query || !m_session->SameName(query->name, name)) continue;
        SelectWindow(static_cast<int>(i + 1));
        RaisePropertyChanged("SelectedTabIndex");
        RaisePropertyChanged("IsOpenRight");
        RaisePropertyChanged("WindowList");
        return query;
    }
    auto query = std::make_shared<QUERY>(std::u16string(name));
    windows.push_back(query);
    SelectWindow(static_cast<int>(windows.size()));
    FetchHistory(*m_session, *query);
    return query;
}

std::vector<ListItem> ChatPageModel::WindowList() const
{
    std::vector<ListItem> list;
    if (!m_session) return list;
    list.reserve(m_session->windows.size() + 1);
    ListItem server;
    server.Ptr = PageIdentity();
    server.Name1 = m_session->host;
    server.SetColor(UnreadColor(m_session->unread == 0 ? 0 : 1));
    list.push_back(std::move(server));
    for (const auto& window : m_session->windows) {
        ListItem item;
        item.Ptr = reinterpret_cast<std::uintptr_t>(window.get());
        item.Name1 = window->name;
        item.SetColor(UnreadColor(window->unread));
        list.push_back(std::move(item));
    }
    return list;
}

int ChatPageModel::SelectedTabIndex() const
{
    return m_session ? m_session->selected : 0;
}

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
    if (IsPaused() != paused) TogglePause();
}

int ChatPageModel::State() const
{
    if (!m_session || !m_session->IsConnected()) return 0;
    return m_session->registration == 1 ? 1 : 2;
}

int ChatPageModel::Sev() const
{
    if (!m_session || !m_session->IsConnected()) return 3;
    return m_session->registration == 1 ? 2 : 1;
}

bool ChatPageModel::ShowReconnectButton() const
{
    return !m_session || !m_session->IsConnected();
}

bool ChatPageModel::ShowDisconnectButton() const
{
    return m_session && m_session->IsConnected();
}

std::u16string ChatPageModel::ServerName() const
{
    return m_session ? m_session->displayName : std::u16string();
}

void ChatPageModel::Connect()
{
    CancelReconnect();
    m_backoff.Reset();
    StartConnection(false);
    ShowProgress();
}

void ChatPageModel::StartConnection(bool automatic)
{
    if (!m_session || m_session->IsConnected() || IsClosing()) return;
    // A finished thread is joined by ConnectionEnded, which it has posted; until then the page
    // still holds it and does not start another.
    if (m_sessionThread.joinable()) return;
    m_automaticAttempt = automatic;
    auto pacing = std::make_unique<TokenBucketPacing>(m_sendPace.value_or(SendPaceFromSettings()));
    m_sendBurst = static_cast<std::size_t>(pacing->Burst());
    auto connection = std::make_shared<XSOCKET>();
    auto outgoing = std::make_shared<OutgoingQueue>(std::move(pacing));
    // Appends may come from any thread (scripts); the bar's count is kept on the UI thread.
    outgoing->SetBacklogObserver(m_sendBurst, [&dispatcher = m_dispatcher, control = m_control] {
        dispatcher.Post([control] {
            if (control->page && !control->closing) control->page->ShowProgress();
        });
    });
    m_session->SetConnection(connection);
    m_session->SetOutgoing(outgoing);
    NotifyConnectionState();
    m_freshNames = true;
    SessionStart start;
    start.connection = connection;
    start.outgoing = outgoing;
    start.sendTimeout = m_sendTimeout;
    start.host = m_session->host;
    start.port = m_session->port;
    start.useTls = m_session->useTls;
    start.password = m_session->password;
    start.saslAccount = m_session->saslAccount;
    start.saslPassword = m_session->saslPassword;
    start.saslExternal = m_session->saslExternal;
    start.saslPlainInClear = m_session->saslPlainInClear;
    start.clientCertificate = RecordCertificate();
    m_sessionThread = std::thread(SessionThread, std::ref(*this), std::move(start));
    FocusInput();
}

std::shared_ptr<const TlsClientCertificate> ChatPageModel::RecordCertificate()
{
    // Without a file of its own (EXTERNAL off, or never made) the connection makes a certificate.
    if (!m_session->saslExternal || m_session->certificateFile.empty()) return nullptr;
    const std::filesystem::path folder = CertificatesFolder(settings::DataFolder());
    const PersistentCertificate own = LoadCertificate(folder, m_session->certificateFile);
    if (!own.certificate) AddLine(nullptr, u"\x03" u"04" + CertificateProblem(folder, own));  // colour 4: red
    return own.certificate;
}

void ChatPageModel::Registered()
{
    NotifyConnectionState();
    m_backoff.Registered();
    if (!m_session) return;
    const auto same = [this](std::u16string_view a, std::u16string_view b) { return m_session->SameName(a, b); };
    for (const auto& window : m_session->windows) {
        if (!AsChannel(window)) continue;
        const std::u16string key = m_session->joinKeys.KeyFor(window->name, same);
        SendProtocolLine(*m_session, u"JOIN " + window->name + (key.empty() ? u"" : u" " + key));
    }
}

void ChatPageModel::SetReconnectTiming(ReconnectTiming timing, ReconnectBackoff::Clock clock)
{
    m_clock = clock;
    m_backoff = ReconnectBackoff(timing, std::move(clock));
}

void ChatPageModel::PlanReconnect()
{
    m_reconnectAt = m_clock() + m_backoff.NextDelay();
}

void ChatPageModel::CancelReconnect()
{
    m_reconnectAt.reset();
}

void ChatPageModel::StopReconnect()
{
    CancelReconnect();
    m_backoff.Reset();
    ShowProgress();
}

int ChatPageModel::ReconnectCountdown() const
{
    if (!m_reconnectAt) return 0;
    const auto left = *m_reconnectAt - m_clock();
    // Rounded up, so the bar never shows 0 s while the wait still runs.
    return std::max(1, static_cast<int>(std::chrono::ceil<std::chrono::seconds>(left).count()));
}

std::size_t ChatPageModel::WaitingLines() const
{
    const auto outgoing = m_session ? m_session->Outgoing() : nullptr;
    const std::size_t waiting = outgoing ? outgoing->Waiting() : 0;
    return waiting > m_sendBurst ? waiting : 0;
}

void ChatPageModel::Tick()
{
    if (m_reconnectAt && m_clock() >= *m_reconnectAt) {
        m_reconnectAt.reset();
        StartConnection(true);
    }
    ShowProgress();
}

void ChatPageModel::ShowProgress()
{
    if (const int countdown = ReconnectCountdown(); countdown != m_shownCountdown) {
        m_shownCountdown = countdown;
        RaisePropertyChanged("ReconnectCountdown");
    }
    if (const std::size_t waiting = WaitingLines(); waiting != m_shownWaiting) {
        m_shownWaiting = waiting;
        RaisePropertyChanged("WaitingLines");
    }
    const bool needed = m_reconnectAt || m_shownWaiting > 0;
    if (needed == m_ticking) return;
    m_ticking = needed;
    if (m_ticker) m_ticker(needed);
}

void ChatPageModel::ConnectionEnded()
{
    if (!m_dispatcher.IsUiThread()) {
        PostToUi([this] { ConnectionEnded(); });
        return;
    }
    // Only a drop nobody asked for is followed by a reconnection: Disconnect and closing the page
    // never get here, and a QUIT the user sent means the server was asked to end it.
    const bool wasRegistered = m_session && m_session->registration == 2;
    const auto outgoing = m_session ? m_session->Outgoing() : nullptr;
    const bool quitAsked = outgoing && outgoing->QuitQueued();
    if (m_session) {
        if (const auto connection = m_session->Connection()) connection->Close();
        m_session->SetConnection(nullptr);
        m_session->registration = 0;
    }
    JoinSessionThread();
    DropOutgoing();
    ForgetHistoryFetches();
    NotifyConnectionState();
    m_backoff.Ended();
    // A failed automatic attempt plans the next one; a first connect that fails does not.
    const bool drop = wasRegistered || m_automaticAttempt;
    if (m_session && m_session->reconnectOnDrop && drop && !quitAsked && !IsClosing()) PlanReconnect();
    ShowProgress();
}

void ChatPageModel::ForgetHistoryFetches()
{
    if (!m_session) return;
    // Their answers went with the connection; the next open or rejoin asks again.
    m_session->historyBatches.Clear();
    for (const auto& window : m_session->windows) window->historyGap.Abandoned();
}

void ChatPageModel::DropOutgoing()
{
    if (!m_session) return;
    if (const auto outgoing = m_session->Outgoing()) outgoing->Close();
    m_session->SetOutgoing(nullptr);
}

void ChatPageModel::SendQuit()
{
    const auto outgoing = m_session->Outgoing();
    if (!outgoing || !m_session->IsConnected()) return;
    // Behind what the user sent last, so a parting message still goes out, and bounded, so a
    // server that stopped reading cannot hold the window.
    if (outgoing->Finish("QUIT") == AppendResult::Queued) outgoing->WaitUntilWritten(kQuitWait);
}

void ChatPageModel::JoinSessionThread()
{
    if (!m_sessionThread.joinable()) return;
    // While the UI thread waits here, a session thread waiting for the UI thread must give up,
    // and a script it runs must stop.
    SetStopping(true);
    if (m_hooks) m_hooks->StopScripts(*this);
    m_sessionThread.join();
    if (m_hooks) m_hooks->SessionThreadJoined(*this);
    SetStopping(false);
}

void ChatPageModel::SetStopping(bool stopping)
{
    {
        std::lock_guard lock(m_control->mutex);
        m_control->stopping = stopping;
    }
    m_control->changed.notify_all();
}

void ChatPageModel::StopSessionThread()
{
    if (m_session) {
        if (const auto connection = m_session->Connection()) connection->Close();
    }
    JoinSessionThread();
}

void ChatPageModel::CloseSession()
{
    if (!m_session) return;
    {
        std::lock_guard lock(m_control->mutex);
        m_control->closing = true;
    }
    m_control->changed.notify_all();
    CancelReconnect();
    SendQuit();
    StopSessionThread();
    m_session->SetConnection(nullptr);
    DropOutgoing();
    m_session->registration = 0;
    RemoveSession(m_session.get());
    NotifyConnectionState();
    ShowProgress();
    if (m_sessionClosed) m_sessionClosed();
}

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
        if (AsChannel(keep)) SendProtocolLine(*m_session, u"PART " + keep->name);
        m_session->RemoveWindow(keep.get());
        RaisePropertyChanged("WindowList");
        SelectWindow(0);
        return;
    }
}

void ChatPageModel::DeliverReceived(const ReceivedBatch& batch)
{
    // In a busy channel many lines of one read change the member list or the window list's
    // markers; announcing that once per read spares the page a refresh per line. The observers
    // read the model when told, so they see every change all the same.
    m_delivering = true;
    m_lineArrival = batch.Arrival();
    for (const auto& line : batch) {
        // A handler may close the session (a startup command can): the rest of the read goes
        // with it. closing is written on this thread only, so it is read without the lock.
        if (m_control->closing) break;
        m_lineTime = batch.Time(line);
        // Messages of the server's history are shown when their batch is complete, never handled
        // as live traffic (nothing in them is answered).
        if (m_session && m_session->historyBatches.Take(line.message, *m_lineTime)) {
            for (const HistoryBatch& history : m_session->historyBatches.TakeFinished()) {
                ShowHistory(*this, *m_session, history);
            }
            continue;
        }
        if (m_session) TakeHistoryFailure(*m_session, line.message);
        HandleInbound(*this, line.message, batch.Text(line), m_freshNames);
    }
    m_lineTime.reset();
    m_lineArrival.reset();
    m_delivering = false;
    if (std::exchange(m_windowListChanged, false)) RaisePropertyChanged("WindowList");
    if (std::exchange(m_namesChanged, false)) RaisePropertyChanged("Names");
}

}  // namespace parlix::engine
