// SessionThread: connect, register and the receive loop of one session.
#include "engine/session/session_thread.h"

#include <netinet/in.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ircv3/cap_negotiation.h"
#include "engine/ircv3/chat_history.h"
#include "engine/ircv3/sts_policy.h"
#include "engine/net/challenge_signature.h"
#include "engine/net/xsocket.h"
#include "engine/protocol/line_cutter.h"
#include "engine/protocol/nick.h"
#include "engine/protocol/parse_line.h"
#include "engine/protocol/pong_reply.h"
#include "engine/protocol/utf_text.h"
#include "engine/session/chat_page_model.h"
#include "engine/session/connection_failure.h"
#include "engine/session/default_identity.h"
#include "engine/session/ignored_sender.h"
#include "engine/session/outgoing_queue.h"
#include "engine/session/own_relayed_line.h"
#include "engine/session/outgoing_writer.h"
#include "engine/session/protocol_line.h"
#include "engine/session/received_batch.h"
#include "engine/session/session_hooks.h"
#include "settings/identity.h"
#include "settings/ui_messages.h"

namespace parlix::engine {

namespace {

constexpr int kReadSize = 10000;
constexpr std::u16string_view kBlue = u"\x03" u"12";  // colour code 12

// Create and connect with one family. The closing check after Create pairs with CloseSession,
// which marks the page closing before it closes the socket: either this thread sees the mark,
// or the Close reaches the socket just created and ends the connect at once.
bool ConnectWith(ChatPageModel& page, XSOCKET& socket, int family, const std::string& host, int port)
{
    if (!socket.Create(family, 0) || page.IsClosing()) return false;
    if (port <= 0 || port > 65535) return false;
    return socket.ConnectByName(host, static_cast<std::uint16_t>(port));
}

// error takes the system's reason when both families failed: the IPv6 attempt's, unless only
// the IPv4 one got as far as a reason (an IPv4-only host on a system without IPv6 sockets).
bool ConnectDirectly(ChatPageModel& page, XSOCKET& socket, const std::string& host, int port, int& error)
{
    error = 0;
    if (ConnectWith(page, socket, AF_INET6, host, port)) return true;
    error = socket.ConnectError();
    socket.Close();
    if (page.IsClosing()) return false;
    if (ConnectWith(page, socket, AF_INET, host, port)) return true;
    if (error == 0 || error == XSOCKET::kHostNotFound) error = socket.ConnectError();
    return false;
}

// Tells the server window and the connection bar why the connection could not be made.
void TellFailure(ChatPageModel& page, const std::u16string& reason, const std::u16string& detail = {})
{
    if (reason.empty()) return;
    page.AddLine(nullptr, u"\x03" u"04" + reason);  // colour 4: red
    if (!detail.empty()) page.AddLine(nullptr, u"\x03" u"04" + detail);
    page.PostToUi([&page, reason] { page.SetConnectionProblem(reason); });
}

// Why a connection through the proxy failed, in the user's words.
std::u16string ProxyFailure(const Proxy& proxy, const ProxyResult& result)
{
    using settings::UiMessage;
    const std::u16string where = ToUtf16(proxy.host) + u":" + ToUtf16(std::to_string(proxy.port));
    const std::u16string detail = ToUtf16(result.detail);
    const auto message = [&] {
        switch (result.outcome) {
        case ProxyOutcome::LoginRefused: return UiMessage::ProxyLoginRefused;
        case ProxyOutcome::TargetRefused: return UiMessage::ProxyTargetRefused;
        case ProxyOutcome::TimedOut: return UiMessage::ProxyTimedOut;
        case ProxyOutcome::NotUsable: return UiMessage::ProxyNotUsable;
        case ProxyOutcome::BadAnswer:
        case ProxyOutcome::Connected: break;
        }
        return UiMessage::ProxyBadAnswer;
    }();
    return u"\x03" u"04" + settings::FormatUiMessage(message, {where, detail});
}

// Straight to the server, or to the proxy and from there to the server (the proxy looks the
// server's name up: nothing here resolves it). error takes the reason of a direct connection
// that failed; a proxy's failure is told here and leaves it 0.
bool Connect(ChatPageModel& page, XSOCKET& socket, const std::string& host, int port, const Proxy& proxy, int& error)
{
    error = 0;
    if (proxy.kind == ProxyKind::None) return ConnectDirectly(page, socket, host, port, error);
    int proxyError = 0;
    if (!ConnectDirectly(page, socket, proxy.host, proxy.port, proxyError)) {
        if (!page.IsClosing()) {
            page.AddLine(nullptr, u"\x03" u"04" + settings::FormatUiMessage(settings::UiMessage::ProxyUnreachable,
                                                                          {ToUtf16(proxy.host) + u":" +
                                                                           ToUtf16(std::to_string(proxy.port))}));
        }
        return false;
    }
    const ProxyResult result = ProxyHandshake(socket, proxy, host, static_cast<std::uint16_t>(port));
    if (result.outcome == ProxyOutcome::Connected) return true;
    page.AddLine(nullptr, ProxyFailure(proxy, result));
    return false;
}

void PostRegistrationState(ChatPageModel& page, int state)
{
    page.PostToUi([&page, state] {
        if (!page.Session()) return;
        page.Session()->registration = state;
        page.NotifyConnectionState();
    });
}

// Queues a registration line ahead of everything typed meanwhile; a line the server would not
// take whole is not sent and says so.
void QueueRegistrationLine(ChatPageModel& page, OutgoingQueue& queue, const std::u16string& line)
{
    const std::string utf8 = ToUtf8(line);
    if (queue.Append(utf8, OutgoingLane::Priority) == AppendResult::TooLong) {
        page.AddLine(nullptr, TooLongNotice(ToProtocolLine(utf8).size()));
    }
}

// Shows a registration line (the shown form never carries the password) and queues its wire form.
void Register(ChatPageModel& page, OutgoingQueue& queue, const NICK& identity, const std::u16string& password)
{
    if (!password.empty()) {
        page.AddLine(nullptr, std::u16string(kBlue) + u" \u2192 PASS: *");
        QueueRegistrationLine(page, queue, u"PASS " + password);
    }
    const std::u16string user = identity.user + u" 0 * :" + identity.host;
    page.AddLine(nullptr, std::u16string(kBlue) + u" \u2192 USER: " + user);
    QueueRegistrationLine(page, queue, u"USER " + user);
    page.AddLine(nullptr, std::u16string(kBlue) + u" \u2192 NICK: " + identity.nick);
    QueueRegistrationLine(page, queue, u"NICK " + identity.nick);
}

// A nick longer than servers take would be refused (or never sent, past the line limit) and the
// registration would wait for ever: until 005 tells the server's own limit, it goes out cut to
// the length most servers take, and the user is told.
void CutRegistrationNick(ChatPageModel& page, NICK& identity)
{
    std::u16string cut = CutNick(identity.nick, kNickBytesBeforeSupport);
    if (cut == identity.nick) return;
    page.AddLine(nullptr, u"\x03" u"04" + settings::FormatUiMessage(settings::UiMessage::NickCut,
                                                                    {cut, ToUtf16(std::to_string(kNickBytesBeforeSupport))}));
    identity.nick = std::move(cut);
}

void PostCapabilities(ChatPageModel& page, std::vector<std::string> names)
{
    page.PostToUi([&page, names = std::move(names)]() mutable {
        if (page.Session()) page.Session()->SetCapabilities(std::move(names));
    });
}

// What a step of the capability exchange asks for: lines shown, lines sent ahead of anything
// typed, and the enabled set published to the session.
void ApplyCapStep(ChatPageModel& page, OutgoingQueue& queue, const CapNegotiation& negotiation, CapStep& step)
{
    for (const std::u16string& line : step.show) page.AddLine(nullptr, line);
    for (const std::string& line : step.send) queue.Append(line, OutgoingLane::Priority);
    if (step.capabilitiesChanged) PostCapabilities(page, negotiation.Enabled());
}

// What the receive loop keeps about its connection.
struct ConnectionState {
    CapNegotiation negotiation;
    HistoryLineFilter history;
    std::string host;
    int port = 0;
    bool tls = false;
    // A plain connection whose server asked for TLS (sts): it ends, and the page reconnects.
    std::optional<int> upgradePort;
    // The ignore list and our nick as they were when the current read came in.
    std::shared_ptr<const settings::IgnoreRules> ignoreRules;
    std::u16string ownNick;
};

std::int64_t UnixNow()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The server's strict transport security value. Over TLS it says how long the host is to be
// reached over TLS only; over a plain connection with a usable port it asks us to go there at
// once, before registration goes on (true: this connection ends).
bool FollowSts(ChatPageModel& page, ConnectionState& state, const std::string& sts)
{
    const StsValue value = ParseStsValue(sts);
    if (state.tls) {
        if (value.duration) SharedStsPolicies().Renew(state.host, state.port, *value.duration, UnixNow());
        return false;
    }
    if (!value.port) return false;
    SharedStsPolicies().Upgrade(state.host, *value.port);
    state.upgradePort = value.port;
    page.AddLine(nullptr, std::u16string(kBlue) + settings::FormatUiMessage(settings::UiMessage::StsUpgrading,
                                                                            {ToUtf16(std::to_string(*value.port))}));
    return true;
}

// One received line on this thread: the trigger check, the parse, PING answered at once (so a
// busy UI thread never lets the server time the connection out) and the capability exchange
// (so registration never waits for it either). Everything else is collected for the UI thread.
// handOver posts the lines collected so far, before a script runs.
void TakeLine(ChatPageModel& page, OutgoingQueue& queue, ConnectionState& state, std::string_view line,
              const std::shared_ptr<ReceivedBatch>& current, const std::function<void()>& handOver)
{
    // No lock per line: a script that would start while the connection is being ended is
    // stopped by the hooks as it registers (StopScripts), and its lines give up waiting.
    // Triggers, PONG and the lines handlers show see the line without its tags, as a server
    // without message tags sends it; the parsed message keeps the tags. Old messages from the
    // server's history trigger nothing.
    if (state.upgradePort) return;  // the rest of the read belongs to a connection being left
    const TaggedLine tagged = SplitTags(line);
    const std::string_view untagged = tagged.rest;
    // Ignored senders go first: their lines must not run a trigger either.
    if (FromIgnoredSender(untagged, *state.ignoreRules)) return;
    // Neither do our own lines that a bouncer passes on from another of our clients.
    if (SessionHooks* hooks = page.Hooks(); hooks && !state.history.IsHistory(tagged.tags, untagged) &&
                                            !IsOwnRelayedLine(untagged, state.ownNick)) {
        hooks->CheckTriggers(page, untagged, handOver);
    }
    // Only now: handOver may have replaced the batch.
    ReceivedBatch& batch = *current;
    Message& message = batch.Next(line.size());
    ParseLine(line, message);
    using namespace std::string_view_literals;
    if (std::u16string_view(message.command) == u"PING"sv) {
        queue.Append(PongReply(untagged), OutgoingLane::Priority);
        return;
    }
    if (CapStep step; state.negotiation.Take(message, step)) {
        // Its lines are shown after those received before it.
        handOver();
        // Nothing more goes out on a connection the server asked us to leave for TLS.
        if (step.sts && FollowSts(page, state, *step.sts)) return;
        ApplyCapStep(page, queue, state.negotiation, step);
        return;
    }
    batch.Add(untagged);
}

// The line, in the UI's language, that says why a session ended when its server stopped taking
// data: "Connection closed: the server took no data for 60 s."
std::u16string StallNotice(std::chrono::milliseconds timeout)
{
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%g", static_cast<double>(timeout.count()) / 1000.0);
    return u"\x03" u"04" + settings::FormatUiMessage(settings::UiMessage::ServerTookNoData, {ToUtf16(seconds)});
}

// Batches go to the UI thread and come back after they were handled, so that their messages are
// reused and their memory freed on this thread: memory then stays with the thread that allocates
// it, which keeps the allocator fast under heavy traffic, and the UI thread frees nothing.
class BatchPool {
public:
    // A batch ready for a read of `bytes` bytes. After a burst that kept the UI thread busy, more
    // batches come back than steady traffic needs; beyond kKept, one of them is freed per read
    // (here, outside the lock), so that bursts in quick succession reuse batches instead of
    // making new ones, and a quiet connection still gives the memory back over time.
    std::shared_ptr<ReceivedBatch> Take(std::size_t bytes)
    {
        std::shared_ptr<ReceivedBatch> batch;
        std::shared_ptr<ReceivedBatch> surplus;
        {
            std::lock_guard lock(m_mutex);
            ++m_out;
            if (m_spare.size() > kKept) {
                surplus = std::move(m_spare.back());
                m_spare.pop_back();
            }
            if (!m_spare.empty()) {
                batch = std::move(m_spare.back());
                m_spare.pop_back();
            }
        }
        if (!batch) batch = std::make_shared<ReceivedBatch>();
        batch->Reset(bytes);
        return batch;
    }
    void Give(std::shared_ptr<ReceivedBatch> batch)
    {
        {
            std::lock_guard lock(m_mutex);
            m_spare.push_back(std::move(batch));
            // Only the reader waits, and only for half of the batches to come back: it then
            // reads on for a while instead of waking for every batch.
            m_lastGiven = std::chrono::steady_clock::now();
            if (--m_out != kInFlight / 2 || !m_waiting) return;
        }
        m_returned.notify_one();
    }
    // Waits while kInFlight batches are on their way to the UI thread or being applied there,
    // until half of them came back or stop() says so. In a flood the UI thread then sets the
    // pace: the socket's buffer fills and the server slows down, instead of read batches piling
    // up in memory faster than they are shown. A UI thread that gave nothing back for kStalled
    // (a script waiting for its child process) does not hold up reading: the reader must go on
    // answering the server's PING, or the server ends the connection.
    void WaitForRoom(const std::function<bool()>& stop)
    {
        std::unique_lock lock(m_mutex);
        if (m_out < kInFlight) return;
        m_waiting = true;
        while (m_out > kInFlight / 2 && !stop() && std::chrono::steady_clock::now() - m_lastGiven < kStalled) {
            m_returned.wait_for(lock, std::chrono::milliseconds(50));
        }
        m_waiting = false;
    }

private:
    // A read of kReadSize bytes of a flood parses into about 80 messages, some 60 KB: 64 batches
    // are several milliseconds of the UI thread's work, more than the reader needs to read the
    // next half of them, so the UI thread does not wait for lines, and hold about 4 MB. More
    // would only let parsed lines pile up in memory while the UI thread is busy.
    static constexpr std::size_t kInFlight = 64;
    static constexpr std::chrono::seconds kStalled{2};
    // Enough for the swings of a busy channel's backlog; a batch of ordinary lines holds a few
    // tens of kilobytes.
    static constexpr std::size_t kKept = 64;
    std::mutex m_mutex;
    std::condition_variable m_returned;
    std::vector<std::shared_ptr<ReceivedBatch>> m_spare;
    std::size_t m_out = 0;  // batches taken and not given back
    bool m_waiting = false;
    std::chrono::steady_clock::time_point m_lastGiven = std::chrono::steady_clock::now();
};

// Applies a batch on the UI thread and gives it back to the pool. A batch that arrives while
// another is being applied (a script run from a handler waits with the event loop turning) goes
// behind it in the queue, so the lines keep their order.
void ApplyBatch(ChatPageModel& page, std::shared_ptr<BatchPool> pool, std::shared_ptr<ReceivedBatch> batch)
{
    if (page.IsDelivering()) {
        page.QueueOnUi([&page, pool = std::move(pool), batch = std::move(batch)]() mutable {
            ApplyBatch(page, std::move(pool), std::move(batch));
        });
        return;
    }
    page.DeliverReceived(*batch);
    pool->Give(std::move(batch));
}

// Hands a batch to the UI thread, which gives it back to the pool when it has applied it.
void DeliverBatch(ChatPageModel& page, const std::shared_ptr<BatchPool>& pool, std::shared_ptr<ReceivedBatch> batch)
{
    page.PostToUi([&page, pool, batch = std::move(batch)]() mutable { ApplyBatch(page, pool, std::move(batch)); });
}

void ReceiveLoop(ChatPageModel& page, XSOCKET& socket, OutgoingQueue& queue, ConnectionState& state)
{
    std::array<char, kReadSize> buffer;
    LineCutter cutter;
    cutter.SetCutNote(ToUtf8(settings::FormatUiMessage(settings::UiMessage::ReceivedLineCut)));
    const auto pool = std::make_shared<BatchPool>();
    for (;;) {
        pool->WaitForRoom([&page] { return page.IsClosing(); });
        if (const auto deadline = state.negotiation.Deadline()) {
            // Registration waits for the server's next answer, but not for ever.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now());
            if (socket.WaitForInput(static_cast<int>(std::max<std::int64_t>(left.count(), 0))) == 0) {
                CapStep step;
                state.negotiation.Expire(step);
                ApplyCapStep(page, queue, state.negotiation, step);
                continue;
            }
        }
        const int received = socket.Receive(buffer.data(), kReadSize);
        if (received <= 0) return;
        const auto bytes = static_cast<std::size_t>(received);
        auto batch = pool->Take(bytes);
        state.ignoreRules = settings::CurrentIgnoreRules();
        if (const auto session = page.Session()) state.ownNick = session->NickSnapshot();
        // The lines of a read go to the UI thread in one post, unless a script runs in between:
        // then the lines before it go first, so the script's output follows them.
        const auto handOver = [&] {
            if (batch->Empty()) return;
            DeliverBatch(page, pool, std::move(batch));
            batch = pool->Take(bytes);
        };
        cutter.Feed(std::string_view(buffer.data(), bytes),
                    [&](std::string_view line) { TakeLine(page, queue, state, line, batch, handOver); });
        if (!batch->Empty()) {
            DeliverBatch(page, pool, std::move(batch));
        } else {
            pool->Give(std::move(batch));
        }
        if (state.upgradePort) {
            page.ReconnectAtOnce();
            return;
        }
    }
}

}  // namespace

void SessionThread(ChatPageModel& page, SessionStart start)
{
    XSOCKET& socket = *start.connection;
    socket.SetSendTimeout(start.sendTimeout);
    const std::string host = ToUtf8(start.host);
    page.AddLine(nullptr, std::u16string(kBlue) + settings::FormatUiMessage(settings::UiMessage::ConnectingTo,
                                                                            {start.host + u":" + ToUtf16(std::to_string(start.port))}));
    // Marked before connecting, so nothing can ever be sent on this socket in clear, not even
    // before or after a failed handshake.
    if (start.useTls) socket.tlsOn = true;

    std::optional<OutgoingWriter> writer;
    const std::u16string hostPort = start.host + u":" + ToUtf16(std::to_string(start.port));
    int connectError = 0;
    const bool connected = Connect(page, socket, host, start.port, start.proxy, connectError);
    if (!connected && !page.IsClosing()) TellFailure(page, ConnectFailureText(hostPort, connectError));
    if (connected) {
        PostRegistrationState(page, 1);
        settings::IdentityValues stored = page.ReadStoredIdentity();
        if (!start.nick.empty()) stored.nick = start.nick;
        NICK identity = DefaultIdentity(stored);
        CutRegistrationNick(page, identity);
        const settings::AlternativeNicks alternatives = settings::AlternativesFor(identity.nick, stored);
        page.PostToUi([&page, identity, alternatives] {
            if (!page.Session()) return;
            page.Session()->SetIdentity(identity);
            page.Session()->nickRetries = {alternatives.second, alternatives.third};
        });
        // Nothing goes out in clear on a connection that was meant to use TLS.
        const bool secured = !start.useTls || (socket.StartTls(host, start.clientCertificate, start.certificatePin) && socket.tlsReady);
        if (start.useTls && !socket.TlsRevocationNote().empty()) {
            page.AddLine(nullptr, u"\x03" u"04" + ToUtf16(socket.TlsRevocationNote()));  // colour 4: red
        }
        if (!secured && !page.IsClosing()) {
            const TlsRefusal refusal = socket.TlsRefusalInfo();
            TellFailure(page, TlsRefusalText(hostPort, refusal), TlsCertificateText(refusal));
            // The bar offers to trust what was refused, when there was a certificate to trust.
            page.PostToUi([&page, fingerprint = refusal.fingerprint] { page.SetRefusedCertificate(fingerprint); });
        }
        if (secured) {
            const SaslSettings sasl{start.saslAccount, start.saslPassword, start.saslExternal, start.saslPlainInClear};
            SaslChoice choice = ChooseSasl(sasl, start.useTls, start.clientCertificate != nullptr);
            if (const auto certificate = start.clientCertificate) {
                choice.signChallenge = [certificate](std::string_view challenge) {
                    return SignChallenge(*certificate, challenge);
                };
            }
            ConnectionState state{CapNegotiation(std::move(choice)), {}, host, start.port, start.useTls, {}, {}, {}};
            state.negotiation.BindBouncerNetwork(start.bouncerNetwork);
            CapStep step;
            state.negotiation.Start(step);
            ApplyCapStep(page, *start.outgoing, state.negotiation, step);
            Register(page, *start.outgoing, identity, start.password);
            writer.emplace(start.outgoing, start.connection, [&page, timeout = start.sendTimeout] {
                page.AddLine(nullptr, StallNotice(timeout));
            });
            ReceiveLoop(page, socket, *start.outgoing, state);
            PostCapabilities(page, {});
        }
    }
    // Nothing more goes out; lines still waiting are dropped.
    start.outgoing->Close();
    // The page closes the connection when it handles the end, which also ends a write that is
    // still blocked; the writer is joined after that, when it goes out of scope.
    page.ConnectionEnded();
}

}  // namespace parlix::engine
