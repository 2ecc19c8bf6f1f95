// ChatPageModel: the UI-free model of one chat page: window output, selection, session state.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/model/irc_window.h"
#include "engine/model/list_item.h"
#include "engine/session/received_batch.h"
#include "engine/session/reconnect_backoff.h"
#include "engine/session/server.h"
#include "engine/session/token_bucket_pacing.h"
#include "settings/identity.h"

namespace parlix::engine {

class ChatView;
class SessionHooks;
class UiDispatcher;
struct TlsClientCertificate;

// Presents one session to its chat page and runs its connection.
//
// Threads: the model and its session live on the UI thread. Operations documented as callable
// from any thread (PostToUi, AddLine, AddLineUtf8, SelectWindow, OpenQuery, RunOnUiAndWait,
// IsClosing) post themselves to the UI thread; everything else must be called there. Posted work
// that arrives after the page was destroyed or its session was closed for good is dropped, and
// so are received lines still queued then. The page must be destroyed on the UI thread;
// destruction closes the connection and joins the session thread.
class ChatPageModel {
public:
    using PropertyChanged = std::function<void(std::string_view name)>;
    using IdentitySource = std::function<settings::IdentityValues()>;

    explicit ChatPageModel(UiDispatcher& dispatcher, SessionHooks* hooks = nullptr);
    ~ChatPageModel();
    ChatPageModel(const ChatPageModel&) = delete;
    ChatPageModel& operator=(const ChatPageModel&) = delete;

    // Binding (UI thread). The session is set once, before Connect.
    void SetSession(std::shared_ptr<SERVER> session);
    const std::shared_ptr<SERVER>& Session() const { return m_session; }
    void SetView(ChatView* view)
    {
        m_view = view;
        m_viewStore = nullptr;
    }
    ChatView* View() const { return m_view; }
    // Called with a property's name when it may have changed; an empty name means all.
    void SetPropertyChanged(PropertyChanged callback) { m_propertyChanged = std::move(callback); }
    // Runs after CloseSession has removed the session from the session list: the app removes the
    // navigation entry and shows the servers page.
    void SetSessionClosedHandler(std::function<void()> handler) { m_sessionClosed = std::move(handler); }
    // Where a new connection reads the stored identity (default: the settings document).
    // Called on the session thread.
    void SetIdentitySource(IdentitySource source) { m_identitySource = std::move(source); }
    UiDispatcher& Dispatcher() const { return m_dispatcher; }
    SessionHooks* Hooks() const { return m_hooks; }
    // How long a connection may go without its server taking a byte before it ends (60 s unless
    // changed); applies from the next Connect.
    void SetSendTimeout(std::chrono::milliseconds timeout) { m_sendTimeout = timeout; }
    // The pace of sending from the next Connect on, in place of the settings' pace.
    void SetSendPace(SendPace pace) { m_sendPace = pace; }
    // How long closing the session waits for its QUIT to be written.
    static constexpr std::chrono::milliseconds kQuitWait{1000};

    // Raises property-changed for name (UI thread; posts itself from other threads).
    void RaisePropertyChanged(std::string_view name);

    // Runs task on the UI thread: at once when called there, else queued without waiting.
    void PostToUi(std::function<void()> task);
    // Runs work on the UI thread and waits for it. Gives up (false) when the page is being
    // closed before the work started, so a waiting thread never blocks closing the session.
    bool RunOnUiAndWait(const std::function<void()>& work);
    // The page is closing its session for good. Any thread.
    bool IsClosing() const;

    // Stores a display line (CR LF is appended) in window, or in the server window when window
    // is null, and draws it when that window is shown and not paused; otherwise marks the
    // window unread (2 for a marked line in a child window, else 1). A marked line names the
    // user: the received-message handlers decide. Any thread. The line's time is that of the received message being applied
    // (DeliverReceived), else the time of the call. False for an empty text, without a session, or when the window
    // no longer exists; true when stored or queued.
    bool AddLine(const std::shared_ptr<IRCWINDOW>& window, std::u16string_view text, int style = 0,
                 bool marked = false);
    bool AddLineUtf8(const std::shared_ptr<IRCWINDOW>& window, std::string_view utf8, int style = 0, bool marked = false);
    // The same with a given time (a message from the server's history). UI thread.
    bool AddLineAt(const std::shared_ptr<IRCWINDOW>& window, std::u16string_view text, LineTime time,
                   bool marked = false);
    // Gives a stored line a state (our message pending or refused, see PendingEchoes) and draws
    // it again when its window is shown. line counts from the first line the window ever stored
    // (LineStore::FirstLineNumber()); a line dropped meanwhile is left alone. UI thread.
    void SetLineState(IRCWINDOWBASE& window, std::uint64_t line, LineState state);
    // The line just stored in window (the server window when null) is our message that waits for
    // the server's echo, the one last prepared in the session's PendingEchoes. UI thread.
    void AwaitEcho(const std::shared_ptr<IRCWINDOW>& window);
    // The time lines added now take: the received message being applied, else now. UI thread.
    LineTime CurrentLineTime() const { return m_lineTime ? *m_lineTime : NowLineTime(); }
    // When the read that carried the received message being applied arrived, else now. UI thread.
    LineTime CurrentArrival() const { return m_lineArrival ? *m_lineArrival : NowLineTime(); }

    // Shows window index (0 = server window) and redraws it; nothing when the index is out of
    // range or already shown (unless force). Any thread.
    void SelectWindow(int index, bool force = false);
    // The channel's topic changed: when the channel is shown, the topic bar takes it. The lines
    // shown stay as they are (a paused window shows nothing newer; the reader keeps the place).
    void TopicChanged(const CHANNEL& channel);
    // Pauses or resumes drawing of the shown window; resuming draws what arrived meanwhile.
    void TogglePause();
    // Moves the view to the newest line once new lines were drawn (called on layout updates).
    void ScrollStep();
    // Raises every property that depends on the selection.
    void NotifyWindowState();
    // Raises "Sev", "ShowReconnectButton" and "ShowDisconnectButton".
    void NotifyConnectionState();
    void FocusInput();
    // Finds or creates the query window of that name (compared as the server compares names) and
    // selects it. Any thread: elsewhere it
    // waits for the UI thread, and returns null when it gives up because the page is closing.
    std::shared_ptr<QUERY> OpenQuery(std::u16string_view name);

    // Properties of the page.
    std::vector<ListItem> WindowList() const;
    int SelectedTabIndex() const;
    void SetSelectedTabIndex(int index);
    std::u16string Topic() const;
    bool IsServerVisible() const;
    bool IsChannelVisible() const;
    bool IsQueryVisible() const;
    bool IsTopicVisible() const;
    bool IsPaused() const;
    void SetIsPaused(bool paused);
    // 0 no valid connection, 1 connected, 2 otherwise (registered).
    int State() const;
    // Info-bar severity: 3 error (no valid connection), 2 warning (connected), 1 success.
    int Sev() const;
    bool ShowReconnectButton() const;
    bool ShowDisconnectButton() const;
    std::u16string ServerName() const;
    // Why the latest connection attempt failed (UI thread); empty once an attempt starts. Setting
    // it raises the connection state's properties.
    std::u16string ConnectionProblem() const;
    void SetConnectionProblem(std::u16string text);
    // The SHA-256 fingerprint of the certificate the last connection refused ("AB:CD:..."), which
    // the user may choose to trust; empty when none was refused. Announced as "RefusedCertificate".
    const std::string& RefusedCertificate() const { return m_refusedCertificate; }
    void SetRefusedCertificate(std::string fingerprint);
    // Trusts the refused certificate for this session (SERVER::certificatePin) and connects again;
    // the caller keeps the pin in the stored entry.
    void TrustRefusedCertificate();
    // The nicks of the notify list, each with what the server said of it on this connection
    // (nothing while not known: not connected, not watched, no reply yet). Announced as
    // "NotifyList" when the list or a state changed.
    std::vector<NotifyWatch::Entry> NotifyList() const;
    // The Ptr of the server entry in WindowList.
    std::uint64_t PageIdentity() const { return reinterpret_cast<std::uintptr_t>(this); }

    // Starts the session thread unless a connection is valid or a session thread is still held.
    // The connection gets a new outgoing queue, paced as the settings say. A planned automatic
    // reconnection is cancelled: the user reconnects now.
    void Connect();
    // The connection has registered: announces the new state and joins again the channels whose
    // windows are open (they stay open when a connection ends), and the first time the
    // favourite channels when the session asks for them, with their keys.
    void Registered();

    // Automatic reconnection (when the session's reconnectOnDrop is set) and the send backlog.
    // The page calls Tick a few times a second while the ticker was last told true.
    void SetTicker(std::function<void(bool running)> ticker) { m_ticker = std::move(ticker); }
    void Tick();
    // The waits between attempts, and the clock that measures them and the countdown.
    void SetReconnectTiming(ReconnectTiming timing,
                            ReconnectBackoff::Clock clock = std::chrono::steady_clock::now);
    // Whole seconds (rounded up) until the planned reconnection; 0 when none is planned.
    // Announced as "ReconnectCountdown".
    int ReconnectCountdown() const;
    // Cancels the planned reconnection (the bar's Stop button).
    void StopReconnect();
    // The lines waiting to be sent when more wait than the pace sends at once, else 0.
    // Announced as "WaitingLines".
    std::size_t WaitingLines() const;
    // The end of a connection: closes and drops it and its outgoing queue (lines still waiting
    // are dropped), resets registration, joins the thread. Any thread (posts itself).
    void ConnectionEnded();
    // Session thread: the connection ends to be made again at once (the server asked for TLS);
    // the next connection follows the host's policy.
    void ReconnectAtOnce();
    // Closes the session for good: sends QUIT behind the lines still waiting and waits at most
    // kQuitWait for them to be written, then closes the connection, joins the thread, drops the
    // connection and its queue, removes the session from the session list and calls the
    // session-closed handler.
    void CloseSession();
    // The window list's close action for the entry with this Ptr: a channel is parted and
    // removed, a query removed, the server entry closes the session (which quits); other values
    // do nothing.
    void CloseTab(std::uint64_t ptr);
    // A session thread is running or finished but not yet joined.
    bool HasSessionThread() const { return m_sessionThread.joinable(); }

    // A read's messages are being applied now (a script waiting inside a handler keeps the event
    // loop turning, so another read may arrive meanwhile).
    bool IsDelivering() const { return m_delivering; }
    // Queues task for the UI thread behind what is queued now, even when called there; dropped
    // like PostToUi's tasks once the page is gone or closing.
    void QueueOnUi(std::function<void()> task);
    // The received messages of one read, applied in order (UI thread; the session thread posts).
    // Each property is raised at most once, after the last message: "WindowList" and "Names"
    // first, then the others in the order they first changed, then "ChannelList" when the
    // session's channel list grew or started anew. Once the
    // session is closed for good (also by one of these messages) the rest are dropped.
    void DeliverReceived(const ReceivedBatch& batch);
    // The connection's names-reply state, used by the names handlers.
    bool& FreshNames() { return m_freshNames; }
    // The stored identity for a new connection (session thread).
    settings::IdentityValues ReadStoredIdentity() const;

    // What posted tasks and waiting threads share with the page, so both can outlive it (internal).
    struct Control;

private:
    // After a drop: every joined channel and open query says so, and the channels lose their
    // members until the rejoin lists them again.
    // Our messages still waiting for their echo are marked as not confirmed, with a line in
    // each window that shows any.
    void UnconfirmPendingEchoes();
    void MarkWindowsDisconnected();

    // While a read is applied: notes that name changed, to be raised once at its end.
    void HoldNotification(std::string_view name);
    void ReleaseNotifications();
    bool StoreLine(const std::shared_ptr<IRCWINDOW>& window, std::string_view utf8, int style, LineTime time,
                   bool marked = false);
    void MarkUnread(IRCWINDOWBASE& window, int level);
    // Drops the window's oldest blocks of lines beyond the scrollback setting, telling the view
    // when it shows them.
    void ApplyScrollback(IRCWINDOWBASE& window);
    // Draws line of target, which is window, or the server window when window is null.
    void Draw(const std::shared_ptr<IRCWINDOW>& window, IRCWINDOWBASE& target, std::size_t line, int style);
    // Hands the view lines [0, count) of window's store.
    void ShowStore(const std::shared_ptr<IRCWINDOWBASE>& window, std::size_t count);
    void StopSessionThread();
    void JoinSessionThread();
    void SendQuit();
    void DropOutgoing();
    void ForgetHistoryFetches();
    void SetStopping(bool stopping);
    // The session's own certificate when it logs in with EXTERNAL and has one; null otherwise,
    // and when the file cannot be used (told in the server window).
    std::shared_ptr<const TlsClientCertificate> RecordCertificate();
    void StartConnection(bool automatic);
    void PlanReconnect();
    void CancelReconnect();
    // Announces a changed countdown or backlog and starts or stops the ticker as they need it.
    void ShowProgress();
    // After the first registration of the session, when it asks for it: joins its favourites.
    void JoinFavorites();

    UiDispatcher& m_dispatcher;
    SessionHooks* m_hooks;
    std::shared_ptr<Control> m_control;
    std::shared_ptr<SERVER> m_session;
    ChatView* m_view = nullptr;
    const LineStore* m_viewStore = nullptr;  // the store the view was last handed
    PropertyChanged m_propertyChanged;
    std::function<void()> m_sessionClosed;
    IdentitySource m_identitySource;
    std::chrono::milliseconds m_sendTimeout{60'000};
    std::optional<SendPace> m_sendPace;
    std::thread m_sessionThread;
    bool m_newContent = false;
    bool m_freshNames = true;
    // While DeliverReceived applies a read: the list notifications held back until its end.
    bool m_delivering = false;
    bool m_namesChanged = false;
    bool m_windowListChanged = false;
    std::vector<std::string> m_heldNotifications;
    // Automatic reconnection and the send backlog shown in the connection bar.
    std::function<void(bool)> m_ticker;
    bool m_ticking = false;
    ReconnectBackoff::Clock m_clock = std::chrono::steady_clock::now;
    ReconnectBackoff m_backoff;
    std::optional<std::chrono::steady_clock::time_point> m_reconnectAt;
    bool m_automaticAttempt = false;
    bool m_reconnectAtOnce = false;  // UI thread
    std::string m_refusedCertificate;
    int m_shownCountdown = 0;
    std::size_t m_shownWaiting = 0;
    std::size_t m_sendBurst = 0;
    // While a received message is applied: its time, which the lines it adds take, and when its
    // read arrived.
    std::optional<LineTime> m_lineTime;
    std::optional<LineTime> m_lineArrival;
};

}  // namespace parlix::engine
