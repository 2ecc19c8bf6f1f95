// The "DCC SEND" offer we make for a file of ours.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace parlix::dcc {

// The name a peer is offered for the file at path: its own name, never a folder part
// ("/home/a/my file.txt" -> "my file.txt"). Control characters (a line feed would end the IRC
// line, U+0001 the CTCP) and double quotes (they would end a quoted name) become '_'.
std::string OfferedFileName(std::string_view path);

// The CTCP text (without the U+0001 markers) for the offer: an IPv4 address is written as one
// 32-bit number, which every receiver reads, an IPv6 address as text; a name with a blank is
// quoted. ("my file.txt", "127.0.0.1", 5000, 12) -> "DCC SEND \"my file.txt\" 2130706433 5000 12".
// Empty when address is neither. A passive offer (port 0), and the answer to one, end in its
// token: ("a", "127.0.0.1", 0, 12, "7") -> "DCC SEND a 2130706433 0 12 7".
std::string SendOfferText(std::string_view name, std::string_view address, std::uint16_t port, std::int64_t size,
                          std::string_view token = {});

}  // namespace parlix::dcc
