// The safe protocol line writer shared by every path that writes to a session's socket.
#include "engine/protocol_line.h"

#include "engine/utf_text.h"
#include "engine/xsocket.h"

namespace parlix::engine {

namespace {

std::string_view CutAtLineBreak(std::string_view utf8)
{
    const auto end = utf8.find_first_of(std::string_view("\r\n\0", 3));
    return end == std::string_view::npos ? utf8 : utf8.substr(0, end);
}

}  // namespace

void AppendProtocolLine(std::string& out, std::string_view utf8)
{
    out.append(CutAtLineBreak(utf8));
    out.append("\r\n");
}

std::string ToProtocolLine(std::string_view utf8)
{
    std::string line;
    line.reserve(utf8.size() + 2);
    AppendProtocolLine(line, utf8);
    return line;
}

bool SendProtocolLine(XSOCKET& socket, std::string_view utf8)
{
    const auto cut = CutAtLineBreak(utf8);
    if (cut.empty()) return false;
    const std::string line = ToProtocolLine(cut);
    return socket.Send(line) == static_cast<int>(line.size());
}

bool SendProtocolLine(XSOCKET& socket, std::u16string_view text)
{
    return SendProtocolLine(socket, std::string_view(ToUtf8(text)));
}

}  // namespace parlix::engine
