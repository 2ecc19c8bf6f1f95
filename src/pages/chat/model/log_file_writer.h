// Writing a saved chat log: a UTF-8 byte-order mark, then the exported text.
#pragma once

#include <string>
#include <string_view>
#include <system_error>

namespace parlix::pages {

// The three bytes every saved log starts with.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// Creates the file at path (UTF-8), replacing one that exists, and writes the byte-order mark
// and text. Every write and the close are checked, so a full disk or a folder without write
// permission comes back as an error instead of a silently short file. A file that could not be
// written completely is removed again, so no truncated log is left behind.
std::error_code WriteLogFile(const std::string& utf8Path, std::string_view text);

}  // namespace parlix::pages
