// ChatPageModel: connecting, registration, the end of a connection, closing, received lines.
#include "engine/session/chat_page_model.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <utility>

#include "engine/ircv3/sts_policy.h"
#include "engine/net/persistent_certificate.h"
#include "engine/protocol/utf_text.h"
#include "engine/net/xsocket.h"
#include "engine/session/chat_page_control.h"
#include "engine/session/favorite_channels.h"
#include "engine/session/inbound_handling.h"
#include "engine/session/outgoing_queue.h"
#include "engine/session/protocol_line.h"
#include "engine/session/quit_sessions.h"
#include "engine/session/session_hooks.h"
#include "engine/session/session_list.h"
#include "engine/session/session_thread.h"
#include "engine/session/ui_dispatcher.h"
#include "settings/settings_store.h"
#include "settings/ui_messages.h"

namespace parlix::engine {

namespace {

// The server starts a channel list (a reply to LIST).
constexpr int kListStartNumeric = 321;

std::int64_t UnixSeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace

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

std::vector<NotifyWatch::Entry> ChatPageModel::NotifyList() const
{
    if (!m_session) return {};
    return m_session->notify.Entries(settings::ReadNotifyList());
}

std::u16string ChatPageModel::ConnectionProblem() const
{
    return m_session ? m_session->connectionProblem : std::u16string();
}

void ChatPageModel::SetConnectionProblem(std::u16string text)
{
    if (!m_session) return;
    m_session->connectionProblem = std::move(text);
    NotifyConnectionState();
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
    m_session->requestedJoins.Clear();
    m_session->connectionProblem.clear();
    NotifyConnectionState();
    m_freshNames = true;
    SessionStart start;
    start.connection = connection;
    start.outgoing = outgoing;
    start.sendTimeout = m_sendTimeout;
    start.host = m_session->host;
    start.port = m_session->port;
    start.useTls = m_session->useTls;
    // A host that asked to be reached over TLS only is never reached in clear while it says so.
    if (const auto port = start.useTls ? std::nullopt : SharedStsPolicies().TlsPortFor(ToUtf8(start.host), UnixSeconds())) {
        start.useTls = true;
        start.port = *port;
        AddLine(nullptr, u"\x03" u"12" + settings::FormatUiMessage(settings::UiMessage::StsPolicyApplies,
                                                                   {ToUtf16(std::to_string(*port))}));
    }
    start.password = m_session->password;
    start.bouncerNetwork = m_session->bouncerNetwork;
    start.nick = m_session->nickOnServer;
    start.saslAccount = m_session->saslAccount;
    start.saslPassword = m_session->saslPassword;
    start.saslExternal = m_session->saslExternal;
    start.saslPlainInClear = m_session->saslPlainInClear;
    start.proxy = m_session->proxy;
    start.certificatePin = m_session->certificatePin;
    SetRefusedCertificate({});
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
        // A channel the user was kicked from is joined again only when the user asks.
        if (!AsChannel(window) || window->inactive == Inactive::Kicked) continue;
        const std::u16string key = m_session->joinKeys.KeyFor(window->name, same);
        SendProtocolLine(*m_session, u"JOIN " + window->name + (key.empty() ? u"" : u" " + key));
    }
    JoinFavorites();
}

void ChatPageModel::JoinFavorites()
{
    if (!m_session->joinFavorites || std::exchange(m_session->favoritesJoined, true)) return;
    std::vector<FavoriteChannel> channels = ParseFavoriteChannels(m_session->favoriteChannels);
    // A favourite whose window is open was joined again just above.
    std::erase_if(channels, [this](const FavoriteChannel& channel) { return AsChannel(m_session->FindWindow(channel.name)) != nullptr; });
    for (const std::u16string& line : FavoriteJoinLines(channels)) SendProtocolLine(*m_session, line);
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
        m_session->notify.Forget();
    }
    RaisePropertyChanged("NotifyList");
    JoinSessionThread();
    DropOutgoing();
    ForgetHistoryFetches();
    UnconfirmPendingEchoes();
    if (wasRegistered) MarkWindowsDisconnected();
    NotifyConnectionState();
    m_backoff.Ended();
    // A failed automatic attempt plans the next one; a first connect that fails does not.
    const bool drop = wasRegistered || m_automaticAttempt;
    if (std::exchange(m_reconnectAtOnce, false) && !IsClosing()) {
        StartConnection(m_automaticAttempt);
    } else if (m_session && m_session->reconnectOnDrop && drop && !quitAsked && !IsClosing()) {
        PlanReconnect();
    }
    ShowProgress();
}

void ChatPageModel::UnconfirmPendingEchoes()
{
    if (!m_session) return;
    // Nothing sent on the connection will be answered now: what still waits never reads as sent.
    std::vector<std::pair<std::shared_ptr<IRCWINDOWBASE>, int>> windows;
    for (const PendingEchoes::Entry& entry : m_session->pendingEchoes.TakeAll()) {
        const std::shared_ptr<IRCWINDOWBASE> shown = entry.window.lock();
        if (!shown) continue;
        SetLineState(*shown, entry.line, LineState::Refused);
        const auto same = std::find_if(windows.begin(), windows.end(), [&](const auto& w) { return w.first == shown; });
        if (same == windows.end()) {
            windows.emplace_back(shown, 1);
        } else {
            ++same->second;
        }
    }
    for (const auto& [shown, count] : windows) {
        AddLine(std::dynamic_pointer_cast<IRCWINDOW>(shown),
                u"\x03" u"04✗ " + settings::FormatUiMessage(settings::UiMessage::OwnMessagesUnconfirmed,
                                                             {ToUtf16(std::to_string(count))}));
    }
}

void ChatPageModel::MarkWindowsDisconnected()
{
    if (!m_session) return;
    std::u16string reason = std::move(m_session->endReason);
    m_session->endReason.clear();
    if (reason.empty()) reason = settings::FormatUiMessage(settings::UiMessage::ConnectionClosed);
    const std::u16string line =
        u"\x03" u"04 ← " + settings::FormatUiMessage(settings::UiMessage::DisconnectedReason, {reason});
    // The members are unknown until the rejoin's names list; the windows keep their lines.
    // Copied: AddLine runs the view, which must not be able to pull a window from under the loop.
    const std::vector<std::shared_ptr<IRCWINDOW>> windows = m_session->windows;
    for (const auto& window : windows) {
        if (window->inactive != Inactive::No) continue;
        window->inactive = Inactive::Disconnected;
        if (CHANNEL* channel = AsChannel(window.get())) channel->nicks.clear();
        AddLine(window, line);
    }
    RaisePropertyChanged("Names");
    RaisePropertyChanged("WindowList");
}

void ChatPageModel::SetRefusedCertificate(std::string fingerprint)
{
    if (fingerprint == m_refusedCertificate) return;
    m_refusedCertificate = std::move(fingerprint);
    RaisePropertyChanged("RefusedCertificate");
}

void ChatPageModel::TrustRefusedCertificate()
{
    if (!m_session || m_refusedCertificate.empty()) return;
    m_session->certificatePin = m_refusedCertificate;
    SetRefusedCertificate({});
    Connect();
}

void ChatPageModel::ReconnectAtOnce()
{
    PostToUi([this] { m_reconnectAtOnce = true; });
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
    if (outgoing->Finish(QuitLine()) == AppendResult::Queued) outgoing->WaitUntilWritten(kQuitWait);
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

void ChatPageModel::DeliverReceived(const ReceivedBatch& batch)
{
    // In a busy channel many lines of one read change the member list or the window list's
    // markers, and a burst of joins changes the list and what is shown; announcing each change
    // once per read spares the page a refresh (and a layout of its tabs) per line. The observers
    // read the model when told, so they see every change all the same.
    m_delivering = true;
    m_lineArrival = batch.Arrival();
    // The channel list grows by a few entries per read; its table takes them once per read too.
    const std::size_t listed = m_session ? m_session->channelList.size() : 0;
    bool listChanged = false;
    for (const auto& line : batch) {
        // A handler may close the session (a startup command can): the rest of the read goes
        // with it. closing is written on this thread only, so it is read without the lock.
        if (m_control->closing) break;
        m_lineTime = batch.Time(line);
        if (line.message.numeric == kListStartNumeric && m_session) {
            ++m_session->channelListRound;
            listChanged = true;
        }
        Inbound().Deliver(*this, line.message, batch.Text(line), m_freshNames);
    }
    m_lineTime.reset();
    m_lineArrival.reset();
    m_delivering = false;
    if (m_session && m_session->channelList.size() != listed) listChanged = true;
    ReleaseNotifications();
    if (listChanged) RaisePropertyChanged("ChannelList");
}

}  // namespace parlix::engine
