// CapNegotiation: the capability exchange and SASL login of one connection, as lines in and out.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/ircv3/sasl_login.h"
#include "engine/ircv3/scram_sha256.h"

namespace parlix::engine {

struct Message;

// What the negotiation wants done after a step: lines to send (without CR LF, in order) and
// lines for the server window. capabilitiesChanged: Enabled() is different now.
// sts: the server's strict transport security value, when it offered the capability in this
// step (it is never requested: it is a policy, not a feature).
struct CapStep {
    std::vector<std::string> send;
    std::vector<std::u16string> show;
    bool capabilitiesChanged = false;
    std::optional<std::string> sts;
};

// Runs on the session thread, so registration never waits for the UI thread. Start sends
// "CAP LS 302" ahead of PASS/USER/NICK; a server that does not know CAP ignores it or answers 421
// and registers us all the same. The offered list (one or several "CAP * LS * :..." lines) is
// answered with REQ for what both sides support; once every REQ was acknowledged or refused,
// SASL runs if the server acknowledged it, then "CAP END". Later, NEW and DEL keep the enabled
// set current. The password and the encoded login never appear in a shown line.
class CapNegotiation {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    // How long the server may take for each answer of the exchange before registration goes on
    // without it.
    static constexpr std::chrono::seconds kAnswerTime{15};

    explicit CapNegotiation(SaslChoice sasl, Clock clock = std::chrono::steady_clock::now);

    void Start(CapStep& out);
    // A received message. True when it belongs to the exchange (CAP, AUTHENTICATE, the SASL
    // replies, a 421 or 410 about CAP): it was shown here if at all and is not handed on.
    bool Take(const Message& message, CapStep& out);

    // The bouncer network this connection is for: where the bouncer offers its networks,
    // "BOUNCER BIND <id>" goes out just before CAP END, as registration must carry it. Before Start.
    void BindBouncerNetwork(std::string id) { m_bouncerNetwork = std::move(id); }

    // The capabilities the server acknowledged and did not withdraw, in the order acknowledged.
    const std::vector<std::string>& Enabled() const { return m_enabled; }

    // While registration waits for an answer of the server: the time by which it must come.
    std::optional<std::chrono::steady_clock::time_point> Deadline() const;
    // The server let the deadline pass: the login is abandoned, the exchange ends (CAP END) and
    // a line says so.
    void Expire(CapStep& out);

private:
    enum class State { Idle, Listing, Requesting, Authenticating, Done, Off };

    bool TakeMessage(const Message& message, CapStep& out);
    void OnNak(const std::vector<std::string>& names, CapStep& out);
    void OnList(const std::vector<std::string>& fields, bool more, CapStep& out);
    void OnAck(const std::vector<std::string>& names, CapStep& out);
    std::string Offer(const std::string& field);
    void OnNew(const std::vector<std::string>& names, CapStep& out);
    void OnDel(const std::vector<std::string>& names, CapStep& out);
    void Request(const std::vector<std::string>& names, CapStep& out);
    void AfterReplies(CapStep& out);
    void OnAuthenticate(const Message& message, CapStep& out);
    void Answer(std::string_view payload, CapStep& out);
    void AnswerScram(const std::string& payload, CapStep& out);
    void Abort(std::u16string notice, CapStep& out);
    SaslMechanism Pick(std::string_view list) const;
    void OnSaslReply(const Message& message, CapStep& out);
    void End(CapStep& out);
    bool Wanted(const std::string& name) const;

    SaslChoice m_sasl;
    std::string m_bouncerNetwork;
    Clock m_clock;
    std::chrono::steady_clock::time_point m_deadline{};
    State m_state = State::Idle;
    std::map<std::string, std::string> m_offered;  // name -> value ("sasl" -> "PLAIN,EXTERNAL")
    std::vector<std::string> m_listed;             // the LS lines' tokens until the last one
    std::vector<std::string> m_enabled;
    std::map<std::string, std::vector<std::string>> m_requests;  // a REQ line -> its names
    std::set<std::string> m_refused;                             // named in a NAK
    int m_pendingRequests = 0;
    bool m_loginFailed = false;  // a line said why the login did not succeed
    bool m_aborted = false;      // we ended the login ("AUTHENTICATE *")
    bool m_serverVerified = false;  // SCRAM: the server proved that it knows the password
    int m_step = 0;              // the server's messages answered in this login
    std::string m_incoming;      // a server message that came in pieces of 400
    std::optional<ScramSha256> m_scram;
};

// The capabilities a client asks for when the server offers them (sasl apart, see above).
const std::vector<std::string>& WantedCapabilities();

// "CAP REQ :a b c" lines asking for names, as many per line as fit in one protocol line.
std::vector<std::string> CapRequestLines(const std::vector<std::string>& names);

}  // namespace parlix::engine
