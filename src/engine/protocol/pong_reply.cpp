// PongReply: the last parameter of a PING line, cut on the raw bytes.
#include "engine/protocol/pong_reply.h"

namespace parlix::engine {

namespace {

// The separators ParseLine cuts tokens at.
bool IsSeparator(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::size_t SkipSeparators(std::string_view line, std::size_t pos)
{
    while (pos < line.size() && IsSeparator(line[pos])) ++pos;
    return pos;
}

std::size_t TokenEnd(std::string_view line, std::size_t pos)
{
    while (pos < line.size() && !IsSeparator(line[pos])) ++pos;
    return pos;
}

std::string_view LastParameter(std::string_view line)
{
    std::size_t pos = 0;
    if (!line.empty() && line.front() == ':') pos = TokenEnd(line, 1);
    pos = TokenEnd(line, SkipSeparators(line, pos));  // the command word
    std::string_view last;
    for (pos = SkipSeparators(line, pos); pos < line.size(); pos = SkipSeparators(line, pos)) {
        if (line[pos] == ':') return line.substr(pos + 1);
        const std::size_t end = TokenEnd(line, pos);
        last = line.substr(pos, end - pos);
        pos = end;
    }
    return last;
}

}  // namespace

std::string PongReply(std::string_view pingLine)
{
    std::string reply = "PONG :";
    reply.append(LastParameter(pingLine));
    return reply;
}

}  // namespace parlix::engine
