// What one POST is made of before libcurl sees it: the URL, the header lines and the time-outs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "restkit/data_provider.h"

namespace parlix::restkit::detail {

// Port 0 stands for the scheme's own port: 443 with TLS, 80 without.
std::uint16_t EffectivePort(bool secure, std::uint16_t port);

// "https://host:port/path", with an IPv6 literal host in brackets and bytes that cannot stand in
// a request target (controls, space, non-ASCII) percent-encoded. Empty when host is not a valid
// host name or address, so that a host like "evil.example/x" never changes where the request goes.
std::string BuildUrl(bool secure, std::string_view host, std::uint16_t port, std::string_view path);

// The lines for CURLOPT_HTTPHEADER, one per text: a line end at the end of a text is dropped,
// empty texts and texts without a colon are skipped, and a later header replaces an earlier one
// of the same name (ignoring case) in its place. libcurl's own "Expect: 100-continue" and form
// Content-Type are suppressed unless the caller sets them. Nothing at all when a text holds a CR,
// LF or NUL anywhere else: a value that carries a line break ("x-api-key: k\r\nHost: evil")
// would become a header of its own, so the request is refused rather than sent without it.
std::optional<std::vector<std::string>> HeaderLines(const std::vector<std::u16string>& headers);

// Time-outs in seconds; 0 leaves libcurl's default. A body in memory bounds a request that hangs
// to 10 minutes: the connect time-out, and "nothing sent or received for 600 s" as the send and
// receive time-outs (libcurl's low-speed limit of 1 byte/s over 600 s, which covers waiting for
// the reply and every pause inside the body). A streamed body gets none.
struct TransferLimits {
    long connectTimeout = 0;
    long lowSpeedLimit = 0;
    long lowSpeedTime = 0;

    friend bool operator==(const TransferLimits&, const TransferLimits&) = default;
};
TransferLimits LimitsFor(const data_provider& provider);

// A body in memory, or an empty one, goes to libcurl in one piece; others are streamed.
bool SentInOnePiece(const data_provider& provider);

}  // namespace parlix::restkit::detail
