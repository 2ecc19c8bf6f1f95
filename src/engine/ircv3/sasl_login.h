// SASL login at registration: which mechanism a connection uses and the lines that carry it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace parlix::engine {

enum class SaslMechanism { None, Plain, External };

// The login the user set up for a server (UTF-16 as the session keeps it).
struct SaslSettings {
    std::u16string account;
    std::u16string password;
    bool external = false;
    bool plainInClear = false;
};

// The mechanism a connection uses, with what it needs, or None; notice is the line that says why
// a login that was set up is not tried on this connection (empty otherwise).
struct SaslChoice {
    SaslMechanism mechanism = SaslMechanism::None;
    std::string account;   // UTF-8, PLAIN only
    std::string password;  // UTF-8, PLAIN only
    std::u16string notice;
};

// EXTERNAL when asked for on a TLS connection that presents a certificate; else PLAIN when account
// and password are set and the connection is encrypted or sending them in clear is allowed.
SaslChoice ChooseSasl(const SaslSettings& settings, bool tls, bool hasCertificate);

// The mechanism's name on the wire: "PLAIN", "EXTERNAL" (empty for None).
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
