// LineCutter: keeping incomplete lines between reads, with the NUL and length limits.
#include "engine/protocol/line_cutter.h"

namespace parlix::engine {

std::string_view StripLine(std::string_view line)
{
    const auto isStripped = [](char c) { return c == '\r' || c == '\n' || c == '\t'; };
    while (!line.empty() && isStripped(line.front())) line.remove_prefix(1);
    while (!line.empty() && isStripped(line.back())) line.remove_suffix(1);
    return line;
}

void LineCutter::Keep(std::string_view piece)
{
    if (m_skipping) return;
    const std::size_t nul = piece.find('\0');
    if (nul != std::string_view::npos) {
        piece = piece.substr(0, nul);
        m_skipping = true;
    }
    const std::size_t room = kMaxLine - m_partial.size();
    if (piece.size() > room) {
        piece = piece.substr(0, room);
        m_skipping = true;
    }
    m_partial.append(piece);
}

void LineCutter::Reset()
{
    m_partial.clear();
    m_skipping = false;
    // Give back the memory of an unusually long line.
    if (m_partial.capacity() > 64 * 1024) m_partial.shrink_to_fit();
}

}  // namespace parlix::engine
