// Cutting a window's stored text (lines ending in CR LF) into display lines.
#include "render/stored_text_lines.h"

namespace parlix::render {

std::string_view TrimLineEnd(std::string_view line)
{
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) {
        line.remove_suffix(1);
    }
    return line;
}

std::vector<std::string_view> SplitStoredLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        lines.push_back(TrimLineEnd(text.substr(start, end - start)));
        start = end + 1;
    }
    return lines;
}

}  // namespace parlix::render
