// SASL login at registration: which mechanism a connection uses and the lines that carry it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace parlix::engine {

enum class SaslMechanism { None, Plain, External, ScramSha256, EcdsaChallenge };

// The login the user set up for a server (UTF-16 as the session keeps it).
struct SaslSettings {
    std::u16string account;
    std::u16string password;
    bool external = false;
    bool plainInClear = false;
};

// The mechanisms a connection may use, best first, with what they need. The server's list decides
// which one is used (mechanism, set by the negotiation; a caller may set it to force one).
// notice says at once why a login that was set up cannot be tried at all; unusedNotice says it
// when the server offers none of the candidates (a password kept from going out in clear).
struct SaslChoice {
    std::vector<SaslMechanism> candidates;
    SaslMechanism mechanism = SaslMechanism::None;
    std::string account;   // UTF-8: PLAIN, SCRAM and the challenge login
    std::string password;  // UTF-8: PLAIN and SCRAM
    // Signs a server's challenge with the record's key (the challenge login).
    std::function<std::optional<std::string>(std::string_view challenge)> signChallenge;
    // SCRAM's client nonce; empty: a random one (tests give a known one).
    std::string scramNonce;
    std::u16string notice;
    std::u16string unusedNotice;
};

// In order of preference: EXTERNAL when asked for on a TLS connection that presents a
// certificate; the challenge login with that certificate's key when an account is named (also
// without TLS: the key never leaves the computer); with account and password, SCRAM-SHA-256
// (which never sends the password, so it needs no TLS) and PLAIN when the connection is encrypted
// or sending the password in clear is allowed.
SaslChoice ChooseSasl(const SaslSettings& settings, bool tls, bool hasCertificate);

// Whether the server's mechanism list lets a candidate be used. PLAIN and EXTERNAL are tried
// when the list is empty (a server that does not say); the newer mechanisms only when named.
bool MechanismUsable(std::string_view list, SaslMechanism mechanism);

// payload in base64 as AUTHENTICATE lines of at most 400 characters, and a closing
// "AUTHENTICATE +" when the last piece was exactly 400 long; an empty payload is "AUTHENTICATE +".
std::vector<std::string> AuthenticateLines(std::string_view payload);

// The mechanism's name on the wire: "PLAIN", "EXTERNAL", "SCRAM-SHA-256",
// "ECDSA-NIST256P-CHALLENGE" (empty for None).
std::string_view MechanismName(SaslMechanism mechanism);

// True when a mechanism list ("PLAIN,EXTERNAL", from the sasl capability's value or a 908 reply)
// names the mechanism. An empty list says nothing, so it counts as offering it.
bool MechanismOffered(std::string_view list, SaslMechanism mechanism);

// The PLAIN answer "account\0account\0password" in base64, as AUTHENTICATE lines of at most 400
// characters each, and a closing "AUTHENTICATE +" when the last piece was exactly 400 long (so the
// server knows nothing follows):
//   ("amy", "pw") -> {"AUTHENTICATE YW15AGFteQBwdw=="}
std::vector<std::string> PlainAuthenticateLines(std::string_view account, std::string_view password);

// The user's line for a SASL reply numeric (900 logged in, 902 and 904 to 908 failures), or empty
// for others. argument is the account (900) or the server's mechanism list (908).
std::u16string SaslReplyNotice(int numeric, std::u16string_view argument, SaslMechanism mechanism);

}  // namespace parlix::engine
