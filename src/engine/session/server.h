// SERVER: one session (a connection to one IRC server), which is also the server's own window.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ircv3/chat_history.h"
#include "engine/ircv3/notify_watch.h"
#include "engine/net/proxy_connect.h"
#include "engine/model/irc_window.h"
#include "engine/ircv3/bouncer_networks.h"
#include "engine/protocol/nick.h"
#include "engine/protocol/server_support.h"
#include "engine/session/join_keys.h"
#include "engine/session/pending_echoes.h"
#include "engine/session/requested_joins.h"
#include "engine/session/token_bucket.h"
#include "settings/proxy_setting.h"

namespace parlix::engine {

class ChatPageModel;
class OutgoingQueue;
class XSOCKET;

// One line of a LIST reply being collected.
struct ChannelListEntry {
    std::string channel;  // UTF-8
    std::string topic;    // UTF-8
    int users = 0;
};

// The window model lives on the UI thread and is changed only there (the session thread hands
// every received message over), so plain fields need no lock. The few values other threads read
// are thread-safe: registration, the connection, its outgoing queue and a snapshot of the nick.
class SERVER : public IRCWINDOWBASE {
public:
    SERVER();

    // A new session made from this object's stored-record fields (group, names, addresses,
    // password, port, TLS, startup commands, favourite channels); nothing of a session is copied.
    std::shared_ptr<SERVER> CopyRecord() const;

    // Names the session towards scripts and the navigation list: unique for the process, never 0,
    // never reused, counted from a random start per process (below 2^31).
    std::uint64_t Handle() const { return m_handle; }

    // The page that shows this session, or null.
    ChatPageModel* chatPage = nullptr;
    // Stored-record fields (settings keys Auto, FavoriteChannels, Group, Name, Address, Password,
    // Port, SSL). startupCommands are client command lines separated by CR.
    std::u16string startupCommands;
    std::u16string favoriteChannels;
    std::u16string group;
    std::u16string displayName;
    std::u16string addresses;
    std::u16string password;
    int port = 6667;
    bool useTls = false;
    // SASL and reconnection fields of the stored record (see settings::ServerRecord).
    std::u16string saslAccount;
    std::u16string saslPassword;
    bool saslExternal = false;
    bool saslPlainInClear = false;
    std::u16string certificateFile;
    bool reconnectOnDrop = false;
    // The nick to register with on this server; empty: the identity's.
    std::u16string nickOnServer;
    // Join favoriteChannels once the first connection of this session has registered.
    bool joinFavorites = false;
    // The favourites were joined (once per session: a reconnection joins the open windows again,
    // so a favourite the user left stays left).
    bool favoritesJoined = false;
    // The one server certificate its TLS connections accept, by SHA-256 fingerprint ("AB:CD:..."),
    // whatever its chain, names and dates; empty: the usual checks.
    std::string certificatePin;
    // The proxy its connections go through (kind None: straight to the server).
    Proxy proxy;
    // The stored record is selected in the servers page's list; unused by sessions.
    bool Selected = false;

    // Replies to a LIST request being collected, at most kMaxChannelListEntries and about
    // kMaxChannelListBytes of them in all (each entry counts its text and its record); the
    // entries beyond are only counted. A topic is kept to its first kMaxChannelListTopicBytes.
    static constexpr std::size_t kMaxChannelListEntries = 100000;
    static constexpr std::size_t kMaxChannelListBytes = 32 * 1024 * 1024;
    static constexpr std::size_t kMaxChannelListTopicBytes = 1000;
    std::vector<ChannelListEntry> channelList;
    std::size_t channelListBytes = 0;
    std::size_t channelListLeftOut = 0;
    // Counts the lists the server started (321), so a page that shows the list while it arrives
    // knows when to start its table afresh.
    std::uint64_t channelListRound = 0;
    // The startup commands have run for this session object (never reset).
    bool startupDone = false;
    // 0 not connected, 1 TCP connection made, 2 registered. Written on the UI thread.
    std::atomic<int> registration{0};
    // The host chosen from addresses for this session.
    std::u16string host;
    // Child windows in creation order; window index i >= 1 is windows[i - 1].
    std::vector<std::shared_ptr<IRCWINDOW>> windows;
    // The shown window: 0 the server window, i >= 1 windows[i - 1].
    int selected = 0;
    // The message of the day being collected (UTF-8), kept to about kMaxMotdBytes: lines beyond
    // are left out, which the text then says once (motdCut).
    static constexpr std::size_t kMaxMotdBytes = 1024 * 1024;
    std::string motd;
    bool motdCut = false;

    // What the server announced in its 005 replies (statuses, channel modes, casemapping); the
    // defaults until it does. Set back to them at each welcome (001).
    ServerSupport support;
    // Counts the names rounds of this session: a round starts with the first names reply (353)
    // after any other numeric, so consecutive replies for several channels (a bare NAMES) each
    // fill their own channel's list once.
    std::uint64_t namesRound = 0;
    // The server marked the user away (306) and has not yet ended it (305); false again at each
    // welcome, since a new connection starts present. UI thread.
    bool away = false;
    // The history batches of the current connection being received.
    HistoryBatches historyBatches;
    // Paces the automatic CTCP replies: at most three at once, then one every two seconds, so
    // that requests from other users cannot make the server drop us for flooding.
    TokenBucket ctcpReplies{3, std::chrono::seconds(2)};
    // The nicks still to try, in order, when the server says the nick is in use during
    // registration; after them a random one.
    std::vector<std::u16string> nickRetries;
    // Why the latest connection attempt failed, for the connection bar; empty while none failed.
    std::u16string connectionProblem;
    // The network's name as the server announces it (005 NETWORK), empty until then.
    std::u16string networkName;
    // Behind a bouncer that offers its networks (soju.im/bouncer-networks): the network this
    // session's connections are bound to (BOUNCER BIND during registration), empty for the
    // bouncer's own connection, which lists the networks (bouncerNetworks, kept current while
    // connected). UI thread.
    std::string bouncerNetwork;
    std::vector<BouncerNetwork> bouncerNetworks;
    // The list reached kMaxBouncerNetworks and the server window said so.
    bool bouncerListFull = false;
    // How many more queries the answer to this connection's CHATHISTORY TARGETS may open; 0
    // when none was asked for.
    int historyTargetsLeft = 0;
    // Why the server is ending the connection (its ERROR text), for the lines that say it
    // dropped; empty when it gave no reason.
    std::u16string endReason;
    // The keys the user joined channels with, so a new connection joins them again. Noted by
    // SendProtocolLine from any thread (it locks inside), hence mutable.
    mutable JoinKeys joinKeys;
    // The channels the user asked to join on this connection and not yet joined: only those
    // windows are selected when the server joins us (noted by the commands from any thread).
    mutable RequestedJoins requestedJoins;

    // The transport of the current connection, or null. Safe from any thread.
    std::shared_ptr<XSOCKET> Connection() const;
    void SetConnection(std::shared_ptr<XSOCKET> connection);
    // A connection exists and its socket passes the validity test. Safe from any thread.
    bool IsConnected() const;
    // The lines waiting to be written on the current connection, or null without one. Every line
    // the client sends goes through it (SendProtocolLine). Safe from any thread.
    std::shared_ptr<OutgoingQueue> Outgoing() const;
    void SetOutgoing(std::shared_ptr<OutgoingQueue> outgoing);

    // Runs work on the UI thread of the page that shows this session and waits for it; set by the
    // page (null without one). Safe from any thread; see RunOnSessionUi.
    using UiRunner = std::function<bool(const std::function<void()>& work)>;
    UiRunner RunnerOnUi() const;
    void SetRunnerOnUi(UiRunner runner);

    // The user's own nick, user name and full name (in host). Change it only through these
    // setters (UI thread), which also keep the thread-safe snapshot and the UTF-8 form current.
    const NICK& Identity() const { return m_identity; }
    void SetIdentity(NICK identity);
    void SetNick(std::u16string nick);
    // The identity's nick as UTF-8, for searching stored lines.
    const std::string& NickUtf8() const { return m_nickUtf8; }
    // The current nick, safe from any thread (scripts).
    std::u16string NickSnapshot() const;

    // Our user name and host as the server showed them on our last own JOIN; empty until then and
    // again from each 001. They size outgoing messages so that the relayed line fits.
    std::u16string ownUser;
    std::u16string ownHost;

    // The notify list as the server watches it on this connection, and whether it was asked to
    // (once per connection, when registration is complete). UI thread.
    NotifyWatch notify;
    bool notifyStarted = false;

    // Our messages shown before the server relayed them back (echo-message). UI thread only;
    // mutable because sending, which takes the session as it stands, notes them.
    mutable PendingEchoes pendingEchoes;

    // The capabilities the server enabled for this connection ("multi-prefix", "server-time"...),
    // as the session thread's negotiation last posted them; empty without a connection. UI thread.
    bool HasCapability(std::string_view name) const;
    void SetCapabilities(std::vector<std::string> names) { m_capabilities = std::move(names); }

    // Names compared as the server does (its casemapping).
    bool SameName(std::u16string_view a, std::u16string_view b) const { return support.SameName(a, b); }
    // Window lookups by name, compared as the server does (first match in window order).
    std::shared_ptr<IRCWINDOW> FindWindow(std::u16string_view name) const;
    // The first window with that name, if it is a channel (as the protocol handlers look up).
    std::shared_ptr<CHANNEL> FindChannel(std::u16string_view name) const;
    // The window index of a child window (1-based), 0 for the server itself, -1 when not found.
    int IndexOf(const IRCWINDOWBASE* window) const;
    // Removes a child window; the indexes after it shift down. False when it is not a child.
    bool RemoveWindow(const IRCWINDOW* window);

private:
    const std::uint64_t m_handle;
    NICK m_identity;
    std::string m_nickUtf8;
    mutable std::mutex m_sharedMutex;  // guards m_connection, m_outgoing, m_runnerOnUi and m_nickSnapshot only
    std::shared_ptr<XSOCKET> m_connection;
    std::shared_ptr<OutgoingQueue> m_outgoing;
    std::u16string m_nickSnapshot;
    UiRunner m_runnerOnUi;
    std::vector<std::string> m_capabilities;
};

// What the session's tab and the window title call it: the network's name, else the stored
// record's name, else the host.
const std::u16string& SessionTabName(const SERVER& session);
// The selected child window, or null when selected is 0, negative or past the end.
std::shared_ptr<IRCWINDOW> ActiveWindow(const SERVER& session);
// The same, but the session itself when selected is 0.
IRCWINDOWBASE* ActiveWindowOrServer(SERVER& session);

// The proxy a connection uses for a proxy of the settings (UTF-8 for the socket layer).
Proxy ProxyFromSetting(const settings::ProxySetting& setting);

}  // namespace parlix::engine
