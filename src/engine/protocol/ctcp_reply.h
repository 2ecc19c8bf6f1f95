// The automatic answers to CTCP VERSION, TIME, PING and CLIENTINFO requests, and the check that a
// reply may go out.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

namespace parlix::engine {

// The settings key (root attribute) holding the web address named in the VERSION reply, and the
// address used while it is empty.
inline constexpr std::string_view kProductAddressKey = "ProductAddress";
inline constexpr std::u16string_view kDefaultProductAddress = u"https://parlix.org";

// The configured product address, or the default when the setting is empty.
std::u16string ProductAddress();

// "NOTICE amy :\x01VERSION Parlix 8 (Qt 6.4.2, Linux) - https://parlix.org\x01" (no line end; the
// protocol-line writer adds it and cuts anything after a line break).
std::string CtcpVersionReply(std::u16string_view target, std::u16string_view productAddress);
// "NOTICE amy :\x01TIME 24.12.2024,18:05:09\x01" with day, month, year, hour, minute, second.
std::string CtcpTimeReply(std::u16string_view target, const std::tm& localTime);

// The requests answered, as CLIENTINFO lists them.
inline constexpr std::string_view kCtcpAnswered = "ACTION CLIENTINFO DCC PING TIME VERSION";
// The most bytes of a PING argument sent back.
inline constexpr std::size_t kMaxPingArgumentBytes = 400;

// "NOTICE amy :\x01PING 1234 5678\x01": the argument as received (UTF-8 bytes, whatever they
// are), ended at a CR, LF, NUL or U+0001 and cut to kMaxPingArgumentBytes between characters.
std::string CtcpPingReply(std::u16string_view target, std::string_view argument);
// "NOTICE amy :\x01CLIENTINFO ACTION CLIENTINFO DCC PING TIME VERSION\x01".
std::string CtcpClientInfoReply(std::u16string_view target);

// The reply target is a sender's nick taken from a server's prefix. It goes out as the single
// middle parameter of a NOTICE, so it must be one non-empty word that cannot start a trailing
// parameter or name several targets: no blank, control character, ":" at its start or ",".
bool IsSafeReplyTarget(std::u16string_view nick);

}  // namespace parlix::engine
