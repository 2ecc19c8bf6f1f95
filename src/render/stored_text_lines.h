// Cutting a window's stored text (lines ending in CR LF) into display lines.
#pragma once

#include <string_view>
#include <vector>

namespace parlix::render {

// Splits at line feeds; a final line feed gives no extra piece, and every trailing CR and LF is
// removed from each piece. "a\r\n\r\nb\r\n" gives "a", "" and "b"; "" gives nothing.
std::vector<std::string_view> SplitStoredLines(std::string_view text);

// Removes every trailing CR and LF.
std::string_view TrimLineEnd(std::string_view line);

}  // namespace parlix::render
