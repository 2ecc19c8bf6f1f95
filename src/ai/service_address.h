// Splits a service address (an http or https URL) into what the HTTP client connects to.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace parlix::ai {

struct ServiceAddress {
    bool secure = false;   // https: TLS
    std::u16string host;   // without brackets for an IPv6 literal
    std::uint16_t port = 0;  // the address's port, else the scheme's default (443 or 80)
    std::u16string path;   // "/" when the address names none; the query and fragment are left out
};

// "https://api.example.com:8443/v1/chat?x=1#top" -> TLS, "api.example.com", 8443, "/v1/chat".
// The scheme is http or https in any letter case; user information before an "@" is dropped.
// Nothing for any other scheme, an empty host, or a port that is not a number from 1 to 65535.
std::optional<ServiceAddress> SplitServiceAddress(std::u16string_view address);

// A secret that an address carries. Keys are pasted into the address as often as into the key
// field; the address is shown in the server window and stored in clear, the key field is not.
struct AddressSecret {
    enum class Kind {
        None,
        UserInfo,   // "https://user:sk-...@api.example/v1"
        Parameter,  // a query or fragment parameter whose name says it holds a secret
    };
    Kind kind = Kind::None;
    std::u16string parameter;  // the parameter's name as written ("api_key"), for Parameter
};

// The first secret in the address (one written without its scheme too): user information
// before the host, else a parameter named
// like a secret, ignoring letter case, "-", "_" and "." and reading %XX escapes: key, token,
// secret, password or passwd, or any name ending in one of them (api_key, apiKey, X-Api-Key,
// access_token, client_secret), and auth, authorization, pass, pwd, sig, signature, bearer.
//   "https://h/v1?api-version=2&api_key=sk-1" -> Parameter "api_key"
AddressSecret SecretOf(std::u16string_view address);

// The address as it may be shown or stored: user information and the value of every secret
// parameter become "***"; anything else is kept as written.
//   "https://me:pw@h/v1?key=sk-1&x=2" -> "https://***@h/v1?key=***&x=2"
std::u16string MaskedServiceAddress(std::u16string_view address);

}  // namespace parlix::ai
