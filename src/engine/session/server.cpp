// SERVER: window lookups, the thread-safe connection and nick snapshot.
#include "engine/session/server.h"

#include <algorithm>
#include <random>
#include <utility>

#include "engine/net/xsocket.h"
#include "engine/protocol/utf_text.h"
#include "engine/session/outgoing_queue.h"

namespace parlix::engine {

namespace {

// Handles start at a random point in each process, so a handle that a script got from another
// instance on the same desktop names none of ours. They stay below 2^31: shell scripts pass the
// handle to gdbus as a plain number, which it sends as a 32-bit signed integer.
std::uint64_t FirstSessionHandle()
{
    std::random_device device;
    constexpr std::uint64_t kLow = std::uint64_t{1} << 16;  // far from 0 (no session) and from small counts
    // The start lies between 65536 and 2^31 - 2^20 - 1, so even the highest start leaves 2^20
    // further handles before 2^31 is reached.
    constexpr std::uint64_t kSpan = (std::uint64_t{1} << 31) - (std::uint64_t{1} << 20) - kLow;  // room above for a million sessions
    return kLow + device() % kSpan;
}

std::uint64_t NextSessionHandle()
{
    // The static is initialised once, on first use, and the atomic increment gives sessions
    // created on different threads different handles.
    static std::atomic<std::uint64_t> next{FirstSessionHandle()};
    return next++;
}

}  // namespace

SERVER::SERVER() : m_handle(NextSessionHandle()) {}

std::shared_ptr<SERVER> SERVER::CopyRecord() const
{
    // The copy is built by the constructor, so it takes a fresh handle. Fields are copied by name:
    // a new stored-record field must be added below, or copies keep its default.
    auto copy = std::make_shared<SERVER>();
    copy->startupCommands = startupCommands;
    copy->favoriteChannels = favoriteChannels;
    copy->saslAccount = saslAccount;
    copy->saslPassword = saslPassword;
    copy->saslExternal = saslExternal;
    copy->saslPlainInClear = saslPlainInClear;
    copy->certificateFile = certificateFile;
    copy->reconnectOnDrop = reconnectOnDrop;
    copy->nickOnServer = nickOnServer;
    copy->joinFavorites = joinFavorites;
    copy->proxy = proxy;
    copy->certificatePin = certificatePin;
    copy->group = group;
    copy->displayName = displayName;
    copy->addresses = addresses;
    copy->password = password;
    copy->port = port;
    copy->useTls = useTls;
    copy->host = host;
    return copy;
}

std::shared_ptr<XSOCKET> SERVER::Connection() const
{
    std::lock_guard lock(m_sharedMutex);
    // The caller gets its own reference, so the socket stays alive in its hands even if
    // SetConnection replaces it right after the unlock.
    return m_connection;
}

void SERVER::SetConnection(std::shared_ptr<XSOCKET> connection)
{
    std::shared_ptr<XSOCKET> previous;
    {
        std::lock_guard lock(m_sharedMutex);
        previous = std::exchange(m_connection, std::move(connection));
    }
    // previous is released outside the lock: destroying a socket may send a TLS close notice.
}

std::shared_ptr<OutgoingQueue> SERVER::Outgoing() const
{
    std::lock_guard lock(m_sharedMutex);
    return m_outgoing;
}

void SERVER::SetOutgoing(std::shared_ptr<OutgoingQueue> outgoing)
{
    std::lock_guard lock(m_sharedMutex);
    m_outgoing = std::move(outgoing);
}

bool SERVER::IsConnected() const
{
    // IsValid runs on a local reference after the lock is released. The answer can be out of date
    // as soon as it is returned.
    const auto connection = Connection();
    return connection && connection->IsValid();
}

void SERVER::SetIdentity(NICK identity)
{
    // The identity and its UTF-8 nick are written without the lock because only the UI thread uses
    // them; other threads read the snapshot, which alone needs the mutex.
    m_identity = std::move(identity);
    m_nickUtf8 = ToUtf8(m_identity.nick);
    std::lock_guard lock(m_sharedMutex);
    m_nickSnapshot = m_identity.nick;
}

void SERVER::SetNick(std::u16string nick)
{
    // Starts from the whole current identity so that the user name and full name survive, then
    // goes through SetIdentity to keep all three forms of the nick in step.
    NICK identity = m_identity;
    identity.nick = std::move(nick);
    SetIdentity(std::move(identity));
}

SERVER::UiRunner SERVER::RunnerOnUi() const
{
    std::lock_guard lock(m_sharedMutex);
    // Returns a copy, so the caller runs it after the mutex is free; work that itself calls
    // Connection or NickSnapshot would otherwise deadlock.
    return m_runnerOnUi;
}

void SERVER::SetRunnerOnUi(UiRunner runner)
{
    std::lock_guard lock(m_sharedMutex);
    m_runnerOnUi = std::move(runner);
}

std::u16string SERVER::NickSnapshot() const
{
    std::lock_guard lock(m_sharedMutex);
    return m_nickSnapshot;
}

std::shared_ptr<IRCWINDOW> SERVER::FindWindow(std::u16string_view name) const
{
    for (const auto& window : windows) {
        if (SameName(window->name, name)) return window;
    }
    return nullptr;
}

std::shared_ptr<CHANNEL> SERVER::FindChannel(std::u16string_view name) const
{
    // Only the first window of that name is considered; a later channel with an equal name is not
    // looked for.
    return AsChannel(FindWindow(name));
}

int SERVER::IndexOf(const IRCWINDOWBASE* window) const
{
    // The server window is not in windows, so it is tested first. Children are shifted by one:
    // windows[2] has index 3.
    if (window == this) return 0;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        if (windows[i].get() == window) return static_cast<int>(i + 1);
    }
    return -1;
}

bool SERVER::RemoveWindow(const IRCWINDOW* window)
{
    // Matches the object itself, not its name. selected is left alone, so the caller must adjust
    // it: with selected at 3, removing windows[0] makes 3 mean the former window 4.
    const auto found = std::find_if(windows.begin(), windows.end(),
                                    [window](const auto& candidate) { return candidate.get() == window; });
    if (found == windows.end()) return false;
    windows.erase(found);
    return true;
}

bool SERVER::HasCapability(std::string_view name) const
{
    // An exact, case-sensitive comparison, unlike the window lookups, which follow the server's
    // casemapping.
    return std::find(m_capabilities.begin(), m_capabilities.end(), name) != m_capabilities.end();
}

std::shared_ptr<IRCWINDOW> ActiveWindow(const SERVER& session)
{
    // With two windows, 1 and 2 pass and 3 gives null. Ruling out zero and negatives first keeps
    // the cast to size_t below from wrapping.
    if (session.selected <= 0 || session.selected > static_cast<int>(session.windows.size())) return nullptr;
    return session.windows[static_cast<std::size_t>(session.selected - 1)];
}

IRCWINDOWBASE* ActiveWindowOrServer(SERVER& session)
{
    if (session.selected == 0) return &session;
    // Null for a negative or too large selected, so callers must check. The raw pointer owns
    // nothing: it is good only while windows still holds that child.
    return ActiveWindow(session).get();
}

Proxy ProxyFromSetting(const settings::ProxySetting& setting)
{
    Proxy proxy;
    switch (setting.type) {
    case settings::ProxyType::Socks5: proxy.kind = ProxyKind::Socks5; break;
    case settings::ProxyType::Http: proxy.kind = ProxyKind::HttpConnect; break;
    // Returns the untouched default, so a host or password still present in the setting is not
    // carried along when no proxy is chosen.
    case settings::ProxyType::None: return proxy;
    }
    proxy.host = ToUtf8(setting.host);
    proxy.port = static_cast<std::uint16_t>(setting.port);
    proxy.user = ToUtf8(setting.user);
    proxy.password = ToUtf8(setting.password);
    return proxy;
}

const std::u16string& SessionTabName(const SERVER& session)
{
    // Returns a reference to the session's own field, so copy the name if it must outlast the
    // session or a change of that field. The last fallback, host, may itself be empty.
    if (!session.networkName.empty()) return session.networkName;
    if (!session.displayName.empty()) return session.displayName;
    return session.host;
}

}  // namespace parlix::engine
