// Cutting a line for the wire.
#include "engine/protocol/wire_line.h"

namespace parlix::engine {

std::string_view CutAtLineBreak(std::string_view utf8)
{
    // The explicit length 3 keeps the NUL in the set; measured as a C string, the literal would
    // end before it.
    const auto end = utf8.find_first_of(std::string_view("\r\n\0", 3));
    return end == std::string_view::npos ? utf8 : utf8.substr(0, end);
}

void AppendProtocolLine(std::string& out, std::string_view utf8)
{
    out.append(CutAtLineBreak(utf8));
    out.append("\r\n");
}

std::string ToProtocolLine(std::string_view utf8)
{
    std::string line;
    // Room for CR LF too, so the append never reallocates.
    line.reserve(utf8.size() + 2);
    AppendProtocolLine(line, utf8);
    return line;
}

}  // namespace parlix::engine
