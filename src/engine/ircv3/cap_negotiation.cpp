// The capability exchange at registration and while connected, and the SASL login inside it.
#include "engine/ircv3/cap_negotiation.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "engine/ircv3/bouncer_networks.h"
#include "engine/protocol/message.h"
#include "engine/protocol/utf_text.h"
#include "engine/protocol/wire_line.h"
#include "settings/ui_messages.h"

namespace parlix::engine {

namespace {

using namespace std::string_view_literals;

constexpr std::u16string_view kBlue = u"\x03" u"12";  // colour code 12, as the registration lines
constexpr std::u16string_view kRed = u"\x03" u"04";
constexpr std::string_view kRequest = "CAP REQ :";
// Servers offer a few dozen capabilities; a server that keeps listing more is not followed
// beyond this many, so it cannot make the list grow without end.
constexpr std::size_t kMaxOffered = 1024;
// AUTHENTICATE carries at most 400 characters a line; a longer message comes in such pieces.
constexpr std::size_t kAuthenticatePiece = 400;
// The longest server message of a login that is taken: SCRAM's and the challenge are far shorter.
constexpr std::size_t kMaxServerMessage = 8192;

std::vector<std::string> Tokens(std::u16string_view text)
{
    std::vector<std::string> tokens;
    const std::string utf8 = ToUtf8(text);
    std::string_view rest = utf8;
    while (!rest.empty()) {
        const std::size_t blank = std::min(rest.find(' '), rest.size());
        if (blank > 0) tokens.emplace_back(rest.substr(0, blank));
        rest.remove_prefix(std::min(blank + 1, rest.size()));
    }
    return tokens;
}

std::u16string Joined(const std::vector<std::string>& tokens)
{
    std::string text;
    for (const std::string& token : tokens) text.append(text.empty() ? "" : " ").append(token);
    return ToUtf16(text);
}

// "→ CAP: REQ :multi-prefix", as the registration lines show what was sent.
void Send(CapStep& out, std::string line, std::u16string_view shown = {})
{
    const std::size_t blank = std::min(line.find(' '), line.size());
    std::u16string text = std::u16string(kBlue) + u" \u2192 " + ToUtf16(std::string_view(line).substr(0, blank)) + u":";
    if (!shown.empty()) {
        text.append(u" ").append(shown);
    } else if (blank < line.size()) {
        text.append(ToUtf16(std::string_view(line).substr(blank)));
    }
    out.show.push_back(std::move(text));
    out.send.push_back(std::move(line));
}

// "← CAP ACK: multi-prefix server-time"
void ShowReceived(CapStep& out, std::u16string_view what, const std::vector<std::string>& tokens)
{
    out.show.push_back(std::u16string(kBlue) + u" \u2190 " + std::u16string(what) + u": " + Joined(tokens));
}

void ShowNotice(CapStep& out, std::u16string text)
{
    if (!text.empty()) out.show.push_back(std::u16string(kRed) + text);
}

bool Remove(std::vector<std::string>& names, const std::string& name)
{
    const auto found = std::find(names.begin(), names.end(), name);
    if (found == names.end()) return false;
    names.erase(found);
    return true;
}

// Why none of the login's candidates is used with the server's mechanism list.
std::u16string UnusableNotice(const SaslChoice& sasl)
{
    if (!sasl.unusedNotice.empty()) return sasl.unusedNotice;
    return settings::FormatUiMessage(settings::UiMessage::SaslMechanismMissing,
                                     {ToUtf16(MechanismName(sasl.candidates.front()))});
}

}  // namespace

const std::vector<std::string>& WantedCapabilities()
{
    // With echo-message our messages are shown at once and confirmed by the server's copy of
    // them, which labeled-response lets us match to what we sent (and an error reply with it).
    static const std::vector<std::string> wanted = {
        "multi-prefix", "server-time", "message-tags", "away-notify", "account-notify", "extended-join",
        "chghost",      "userhost-in-names", "cap-notify", "batch", "draft/chathistory",
        "echo-message", "labeled-response", "account-tag", "setname", "invite-notify",
        // A bouncer's: the times of what it plays back (for clients without server-time), and
        // our own messages sent from another of our clients.
        "znc.in/server-time-iso", "znc.in/self-message",
        // How far each conversation was read, kept in step with the user's other clients.
        "draft/read-marker",
        // A bouncer's networks, each a session of its own, and word of their changes.
        "soju.im/bouncer-networks", "soju.im/bouncer-networks-notify",
        // No names list at each join: a channel's names are asked for when it is shown.
        "draft/no-implicit-names", "soju.im/no-implicit-names"};
    return wanted;
}

CapNegotiation::CapNegotiation(SaslChoice sasl, Clock clock) : m_sasl(std::move(sasl)), m_clock(std::move(clock))
{
    // A forced mechanism is the only candidate; which one is used is decided by the server's list.
    if (m_sasl.candidates.empty() && m_sasl.mechanism != SaslMechanism::None) m_sasl.candidates = {m_sasl.mechanism};
    m_sasl.mechanism = SaslMechanism::None;
}

std::optional<std::chrono::steady_clock::time_point> CapNegotiation::Deadline() const
{
    const bool waiting = m_state == State::Listing || m_state == State::Requesting || m_state == State::Authenticating;
    return waiting ? std::optional(m_deadline) : std::nullopt;
}

void CapNegotiation::Expire(CapStep& out)
{
    if (!Deadline()) return;
    if (m_state == State::Authenticating) Send(out, "AUTHENTICATE *");
    ShowNotice(out, settings::FormatUiMessage(settings::UiMessage::CapExchangeTimedOut,
                                              {ToUtf16(std::to_string(kAnswerTime.count()))}));
    m_loginFailed = true;
    m_aborted = true;
    End(out);
}

void CapNegotiation::Start(CapStep& out)
{
    m_deadline = m_clock() + kAnswerTime;
    m_state = State::Listing;
    ShowNotice(out, std::move(m_sasl.notice));
    Send(out, "CAP LS 302");
}

bool CapNegotiation::Wanted(const std::string& name) const
{
    const auto& wanted = WantedCapabilities();
    return std::find(wanted.begin(), wanted.end(), name) != wanted.end();
}

bool CapNegotiation::Take(const Message& message, CapStep& out)
{
    const bool taken = TakeMessage(message, out);
    // Each answer gives the server the same time again for the next one.
    if (taken) m_deadline = m_clock() + kAnswerTime;
    return taken;
}

bool CapNegotiation::TakeMessage(const Message& message, CapStep& out)
{
    const std::u16string_view command = message.command;
    if (command == u"CAP"sv) {
        const std::u16string& sub = message.Param(1);
        const std::vector<std::string> names = Tokens(message.Last());
        if (sub == u"LS"sv) {
            OnList(names, message.params.size() >= 4 && message.params[2] == u"*"sv, out);
        } else if (sub == u"ACK"sv) {
            ShowReceived(out, u"CAP ACK", names);
            OnAck(names, out);
        } else if (sub == u"NAK"sv) {
            ShowReceived(out, u"CAP NAK", names);
            OnNak(names, out);
        } else if (sub == u"NEW"sv) {
            ShowReceived(out, u"CAP NEW", names);
            OnNew(names, out);
        } else if (sub == u"DEL"sv) {
            ShowReceived(out, u"CAP DEL", names);
            OnDel(names, out);
        } else {
            ShowReceived(out, u"CAP " + sub, names);
        }
        return true;
    }
    if (command == u"AUTHENTICATE"sv) {
        OnAuthenticate(message, out);
        return true;
    }
    switch (message.numeric) {
    case 1:
        // Welcomed without an answer to CAP: this server does not negotiate.
        if (m_state == State::Listing) m_state = State::Off;
        if (m_state == State::Requesting || m_state == State::Authenticating) m_state = State::Done;
        return false;
    case 410:  // invalid CAP subcommand
    case 421:  // unknown command: a server without CAP
        if (message.Param(1) != u"CAP"sv) return false;
        if (m_state == State::Listing) m_state = State::Off;
        return true;
    case 900:
        // Without the account it is not the login reply: shown as received.
        if (message.Param(2).empty()) return false;
        OnSaslReply(message, out);
        return true;
    case 902:
    case 903:
    case 904:
    case 905:
    case 906:
    case 907:
    case 908:
        OnSaslReply(message, out);
        return true;
    default:
        return false;
    }
}

// "CAP * LS * :a b" lines end with "CAP * LS :c": the list is complete only then.
void CapNegotiation::OnList(const std::vector<std::string>& fields, bool more, CapStep& out)
{
    for (const std::string& field : fields) {
        if (m_listed.size() < kMaxOffered) m_listed.push_back(field);
    }
    if (more) return;
    ShowReceived(out, u"CAP LS", m_listed);
    for (const std::string& field : m_listed) Offer(field);
    m_listed.clear();
    if (const auto sts = m_offered.find("sts"); sts != m_offered.end()) out.sts = sts->second;
    if (m_state != State::Listing) return;
    m_state = State::Requesting;

    std::vector<std::string> request;
    for (const std::string& name : WantedCapabilities()) {
        if (m_offered.contains(name)) request.push_back(name);
    }
    if (!m_sasl.candidates.empty()) {
        const auto sasl = m_offered.find("sasl");
        if (sasl == m_offered.end()) {
            ShowNotice(out, settings::FormatUiMessage(settings::UiMessage::SaslNotOffered));
        } else {
            // Asked for even when no listed mechanism suits us: the server learns that we would
            // log in, and the user learns why we did not.
            m_sasl.mechanism = Pick(sasl->second);
            if (m_sasl.mechanism == SaslMechanism::None) ShowNotice(out, UnusableNotice(m_sasl));
            request.emplace_back("sasl");
        }
    }
    Request(request, out);
    AfterReplies(out);
}

std::vector<std::string> CapRequestLines(const std::vector<std::string>& names)
{
    std::vector<std::string> lines;
    std::string line;
    for (const std::string& name : names) {
        // CR LF ends the line on the wire.
        if (!line.empty() && line.size() + 1 + name.size() + 2 > kMaxProtocolLineBytes) {
            lines.push_back(std::move(line));
            line.clear();
        }
        line.append(line.empty() ? kRequest : " ").append(name);
    }
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

void CapNegotiation::Request(const std::vector<std::string>& names, CapStep& out)
{
    for (std::string& line : CapRequestLines(names)) {
        m_requests[line.substr(kRequest.size())] = Tokens(ToUtf16(std::string_view(line).substr(kRequest.size())));
        Send(out, std::move(line));
        ++m_pendingRequests;
    }
}

// A refused REQ is refused whole: one capability the server will not give takes the others of
// its line along. They are asked for again without the refused ones, and a line the server
// refused whole is asked for again name by name; a name refused on its own stays refused.
void CapNegotiation::OnNak(const std::vector<std::string>& names, CapStep& out)
{
    const auto request = std::find_if(m_requests.begin(), m_requests.end(), [&](const auto& entry) {
        return std::all_of(names.begin(), names.end(), [&](const std::string& name) {
            return std::find(entry.second.begin(), entry.second.end(), name) != entry.second.end();
        });
    });
    m_pendingRequests = std::max(0, m_pendingRequests - 1);
    // Only names we asked for are asked for again: a NAK that names no request of ours (or
    // names something else) asks for nothing.
    if (request == m_requests.end()) return AfterReplies(out);
    const std::vector<std::string> asked = request->second;
    m_requests.erase(request);
    if (asked.size() == 1) m_refused.insert(asked.front());
    std::vector<std::string> again;
    for (const std::string& name : asked) {
        const bool named = std::find(names.begin(), names.end(), name) != names.end();
        if (!named && !m_refused.contains(name)) again.push_back(name);
    }
    if (!again.empty()) {
        Request(again, out);
    } else if (asked.size() > 1) {
        for (const std::string& name : asked) {
            if (!m_refused.contains(name)) Request({name}, out);
        }
    }
    AfterReplies(out);
}

void CapNegotiation::OnAck(const std::vector<std::string>& names, CapStep& out)
{
    for (std::string name : names) {
        const bool off = name.starts_with('-');
        name.erase(0, name.find_first_not_of("-~="));
        if (off) {
            out.capabilitiesChanged |= Remove(m_enabled, name);
        } else if ((Wanted(name) || name == "sasl") &&
                   std::find(m_enabled.begin(), m_enabled.end(), name) == m_enabled.end()) {
            // Only what was asked for: an acknowledgement of anything else cannot grow the set.
            m_enabled.push_back(name);
            out.capabilitiesChanged = true;
        }
    }
    m_requests.erase(ToUtf8(Joined(names)));
    m_pendingRequests = std::max(0, m_pendingRequests - 1);
    AfterReplies(out);
}

// Every REQ answered during registration: SASL when the server took it, then the end.
void CapNegotiation::AfterReplies(CapStep& out)
{
    if (m_state != State::Requesting || m_pendingRequests > 0) return;
    if (m_sasl.mechanism != SaslMechanism::None &&
        std::find(m_enabled.begin(), m_enabled.end(), "sasl") != m_enabled.end()) {
        m_state = State::Authenticating;
        m_step = 0;
        Send(out, "AUTHENTICATE " + std::string(MechanismName(m_sasl.mechanism)));
        return;
    }
    End(out);
}

void CapNegotiation::OnNew(const std::vector<std::string>& names, CapStep& out)
{
    std::vector<std::string> request;
    for (const std::string& field : names) {
        std::string name = Offer(field);
        if (name == "sts") out.sts = m_offered[name];
        // Logging in again while connected is not done: sasl is asked for at registration only.
        const bool enabled = std::find(m_enabled.begin(), m_enabled.end(), name) != m_enabled.end();
        if (Wanted(name) && !enabled) request.push_back(std::move(name));
    }
    Request(request, out);
}

// "sasl=PLAIN,EXTERNAL" is offered as "sasl" with the value "PLAIN,EXTERNAL"; returns the name.
std::string CapNegotiation::Offer(const std::string& field)
{
    const std::size_t equals = std::min(field.find('='), field.size());
    std::string name = field.substr(0, equals);
    if (m_offered.size() < kMaxOffered || m_offered.contains(name)) {
        m_offered[name] = field.substr(std::min(equals + 1, field.size()));
    }
    return name;
}

void CapNegotiation::OnDel(const std::vector<std::string>& names, CapStep& out)
{
    for (const std::string& name : names) {
        m_offered.erase(name);
        out.capabilitiesChanged |= Remove(m_enabled, name);
    }
}

// The server's AUTHENTICATE lines carry its part of the login in base64 ("+" is empty), in
// pieces of 400 characters when longer. Each complete message gets our answer, which is never
// shown: EXTERNAL answers empty (the certificate is the credential), PLAIN with the login, SCRAM
// and the challenge login step by step.
void CapNegotiation::OnAuthenticate(const Message& message, CapStep& out)
{
    const std::u16string& argument = message.Param(0);
    const bool plus = argument == u"+"sv;
    out.show.push_back(std::u16string(kBlue) + u" \u2190 AUTHENTICATE: " + (plus ? u"+" : u"*"));
    if (m_state != State::Authenticating || m_aborted) return;
    if (!plus) {
        m_incoming += ToUtf8(argument);
        if (m_incoming.size() > kMaxServerMessage) return Abort(settings::FormatUiMessage(settings::UiMessage::SaslFailed), out);
        if (argument.size() == kAuthenticatePiece) return;  // more follows
    }
    std::optional<std::string> payload = std::string();
    if (!m_incoming.empty()) payload = Base64Decode(m_incoming);
    m_incoming.clear();
    if (!payload) return Abort(settings::FormatUiMessage(settings::UiMessage::SaslFailed), out);
    Answer(*payload, out);
    ++m_step;
}

void CapNegotiation::Answer(std::string_view payload, CapStep& out)
{
    const auto sendHidden = [&out](std::vector<std::string> lines) {
        bool first = true;
        for (std::string& line : lines) {
            // One shown line for the whole answer, which only says that it went.
            if (first) Send(out, std::move(line), u"*");
            else out.send.push_back(std::move(line));
            first = false;
        }
    };
    switch (m_sasl.mechanism) {
    case SaslMechanism::External:
        if (m_step == 0) Send(out, "AUTHENTICATE +");
        break;
    case SaslMechanism::Plain:
        if (m_step == 0) sendHidden(PlainAuthenticateLines(m_sasl.account, m_sasl.password));
        break;
    case SaslMechanism::ScramSha256:
        AnswerScram(std::string(payload), out);
        break;
    case SaslMechanism::EcdsaChallenge:
        if (m_step == 0) {
            sendHidden(AuthenticateLines(m_sasl.account));
        } else if (m_step == 1) {
            const auto signature = m_sasl.signChallenge ? m_sasl.signChallenge(payload) : std::nullopt;
            if (!signature) return Abort(settings::FormatUiMessage(settings::UiMessage::SaslFailed), out);
            sendHidden(AuthenticateLines(*signature));
        }
        break;
    case SaslMechanism::None:
        break;
    }
}

void CapNegotiation::AnswerScram(const std::string& payload, CapStep& out)
{
    const std::u16string untrusted = settings::FormatUiMessage(settings::UiMessage::SaslServerNotVerified);
    if (m_step == 0) {
        m_scram.emplace(m_sasl.account, m_sasl.password, m_sasl.scramNonce);
        for (std::string& line : AuthenticateLines(m_scram->ClientFirst())) Send(out, std::move(line), u"*");
    } else if (m_step == 1) {
        const auto final = m_scram->ClientFinal(payload);
        if (!final) return Abort(untrusted, out);
        bool first = true;
        for (std::string& line : AuthenticateLines(*final)) {
            if (first) Send(out, std::move(line), u"*");
            else out.send.push_back(std::move(line));
            first = false;
        }
    } else if (m_step == 2) {
        if (!m_scram->Verify(payload)) return Abort(untrusted, out);
        m_serverVerified = true;
        Send(out, "AUTHENTICATE +");
    }
}

// We end a login the server cannot complete honestly: "AUTHENTICATE *", the reason, and the
// exchange ends without waiting for the server's reply to the abort.
void CapNegotiation::Abort(std::u16string notice, CapStep& out)
{
    Send(out, "AUTHENTICATE *");
    ShowNotice(out, std::move(notice));
    m_loginFailed = true;
    m_aborted = true;
    End(out);
}

// 900 names the account; 903 ends the login; the failures say why, and registration goes on
// without a login.
void CapNegotiation::OnSaslReply(const Message& message, CapStep& out)
{
    const int numeric = message.numeric;
    if (numeric == 908 && m_sasl.mechanism == SaslMechanism::None) return;
    const std::u16string& argument = numeric == 900 ? message.Param(2) : message.Param(1);
    std::u16string notice = SaslReplyNotice(numeric, argument, m_sasl.mechanism);
    if (numeric == 900) {
        out.show.push_back(std::u16string(kBlue) + notice);
        return;
    }
    if (numeric == 903 && m_sasl.mechanism == SaslMechanism::ScramSha256 && !m_serverVerified) {
        // The server says we are in without having proved that it knows the password.
        notice = settings::FormatUiMessage(settings::UiMessage::SaslServerNotVerified);
    }
    if (notice.empty() && numeric != 903) return;
    // A failure that follows the one that ended the login (908 is often followed by 904) would
    // only blame the password wrongly.
    if (m_loginFailed && m_state != State::Authenticating) return;
    m_loginFailed = !notice.empty();
    ShowNotice(out, std::move(notice));
    if (m_state == State::Authenticating) End(out);
}

SaslMechanism CapNegotiation::Pick(std::string_view list) const
{
    for (const SaslMechanism candidate : m_sasl.candidates) {
        const bool ready = candidate != SaslMechanism::EcdsaChallenge || m_sasl.signChallenge;
        if (ready && MechanismUsable(list, candidate)) return candidate;
    }
    return SaslMechanism::None;
}

void CapNegotiation::End(CapStep& out)
{
    m_state = State::Done;
    const bool bouncer = std::find(m_enabled.begin(), m_enabled.end(), "soju.im/bouncer-networks") != m_enabled.end();
    if (const std::string bind = BouncerBindLine(m_bouncerNetwork); bouncer && !bind.empty()) Send(out, bind);
    Send(out, "CAP END");
}

}  // namespace parlix::engine
