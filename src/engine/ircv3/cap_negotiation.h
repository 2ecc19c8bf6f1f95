// CapNegotiation: the capability exchange and SASL login of one connection, as lines in and out.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/ircv3/sasl_login.h"

namespace parlix::engine {

struct Message;

// What the negotiation wants done after a step: lines to send (without CR LF, in order) and
// lines for the server window. capabilitiesChanged: Enabled() is different now.
struct CapStep {
    std::vector<std::string> send;
    std::vector<std::u16string> show;
    bool capabilitiesChanged = false;
};

// Runs on the session thread, so registration never waits for the UI thread. Start sends
// "CAP LS 302" ahead of PASS/USER/NICK; a server that does not know CAP ignores it or answers 421
// and registers us all the same. The offered list (one or several "CAP * LS * :..." lines) is
// answered with REQ for what both sides support; once every REQ was acknowledged or refused,
// SASL runs if the server acknowledged it, then "CAP END". Later, NEW and DEL keep the enabled
// set current. The password and the encoded login never appear in a shown line.
class CapNegotiation {
public:
    explicit CapNegotiation(SaslChoice sasl);

    void Start(CapStep& out);
    // A received message. True when it belongs to the exchange (CAP, AUTHENTICATE, the SASL
    // replies, a 421 or 410 about CAP): it was shown here if at all and is not handed on.
    bool Take(const Message& message, CapStep& out);

    // The capabilities the server acknowledged and did not withdraw, in the order acknowledged.
    const std::vector<std::string>& Enabled() const { return m_enabled; }

private:
    enum class State { Idle, Listing, Requesting, Authenticating, Done, Off };

    void OnList(const std::vector<std::string>& fields, bool more, CapStep& out);
    void OnAck(const std::vector<std::string>& names, CapStep& out);
    std::string Offer(const std::string& field);
    void OnNew(const std::vector<std::string>& names, CapStep& out);
    void OnDel(const std::vector<std::string>& names, CapStep& out);
    void Request(const std::vector<std::string>& names, CapStep& out);
    void AfterReplies(CapStep& out);
    void OnAuthenticate(const Message& message, CapStep& out);
    void OnSaslReply(const Message& message, CapStep& out);
    void End(CapStep& out);
    bool Wanted(const std::string& name) const;

    SaslChoice m_sasl;
    State m_state = State::Idle;
    std::map<std::string, std::string> m_offered;  // name -> value ("sasl" -> "PLAIN,EXTERNAL")
    std::vector<std::string> m_listed;             // the LS lines' tokens until the last one
    std::vector<std::string> m_enabled;
    int m_pendingRequests = 0;
    bool m_loginFailed = false;  // a line said why the login did not succeed
};

// The capabilities a client asks for when the server offers them (sasl apart, see above).
const std::vector<std::string>& WantedCapabilities();

// "CAP REQ :a b c" lines asking for names, as many per line as fit in one protocol line.
std::vector<std::string> CapRequestLines(const std::vector<std::string>& names);

}  // namespace parlix::engine
