// The client side of a SCRAM-SHA-256 login (RFC 5802 with RFC 7677's hash), message by message.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace parlix::engine {

// The password never leaves this object: only a proof derived from it and the server's nonce
// does, and the server must prove in turn that it knows the password (its signature), or the
// login fails. Messages are the decoded SASL payloads, not their base64.
//   ClientFirst:  "n,,n=user,r=rOprNGfwEbeRWgbNEkqO"
//   server-first: "r=rOprNGfwEbeRWgbNEkqO%hvYD...,s=W22ZaJ0SNY7soEsUEjb6gQ==,i=4096"
//   ClientFinal:  "c=biws,r=rOprNGfwEbeRWgbNEkqO%hvYD...,p=dHzbZapWIk4jUhN+Ute9ytag9zjfMHgsqmmiz7AndVQ="
//   server-final: "v=6rriTRBi23WpRR/wtup+mMhUZUn/dB5nLTJRsjl95G4="
class ScramSha256 {
public:
    // The most iterations a server may ask for: each costs a hash of the password, so a hostile
    // server could otherwise keep the session thread busy for minutes.
    static constexpr long kMaxIterations = 1'000'000;

    // nonce: printable ASCII without ","; empty makes a random one.
    ScramSha256(std::string user, std::string password, std::string nonce = {});

    std::string ClientFirst() const;
    // The answer to the server's first message, or nothing when that message is not acceptable:
    // a nonce that does not extend ours, no salt, an iteration count outside 1..kMaxIterations, a
    // mandatory extension.
    std::optional<std::string> ClientFinal(std::string_view serverFirst);
    // True when the server's final message carries the signature only the password's owner can
    // make; false for an error ("e=..."), a wrong or missing signature, or before ClientFinal.
    bool Verify(std::string_view serverFinal) const;

private:
    std::string m_user;
    std::string m_password;
    std::string m_nonce;
    std::string m_expectedSignature;  // base64, known after ClientFinal
};

// base64 of bytes and back (RFC 4648, with padding); nothing for text that is not base64.
std::string Base64Encode(std::string_view bytes);
std::optional<std::string> Base64Decode(std::string_view text);

}  // namespace parlix::engine
