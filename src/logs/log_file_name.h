// File names of the chat logs, made safe for the file system from network and window names.
#pragma once

#include <string>
#include <string_view>

#include "engine/protocol/case_mapping.h"

namespace parlix::engine {
class IRCWINDOW;
class SERVER;
}  // namespace parlix::engine

namespace parlix::logs {

// Longest name kept whole, in UTF-8 bytes; file systems take 255 and ".log" is added.
inline constexpr std::size_t kMaxNameBytes = 120;

// name as one UTF-8 file name: "/", NUL and other control characters become "_", "." and ".."
// (and the empty name) are spelled with "_" in place of their dots, and a name longer than
// kMaxNameBytes is cut at a character boundary and ended with "~" and eight hexadecimal digits of
// a hash of the whole name, so two long names with the same beginning still differ.
//   u"#a/b"  ->  "#a_b"     u".."  ->  "__"     u""  ->  "_"
std::string SafeFileName(std::u16string_view name);

// The window name as the server compares it (folded under its case mapping), made safe:
// "#Parlix" and "#parlix" share one file.
std::string SafeWindowName(std::u16string_view name, engine::CaseMapping mapping);

// "<network>/<window>.log" below the logs folder: the network is the session's display name,
// else its host; the window is the channel or query name, or "server" for the server window
// (window null).
std::string WindowLogFile(const engine::SERVER& session, const engine::IRCWINDOW* window);

}  // namespace parlix::logs
