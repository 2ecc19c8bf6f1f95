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
    while (!m_cut && !piece.empty()) {
        const std::size_t nul = piece.find('\0');
        const std::string_view text = piece.substr(0, nul);
        Append(text);
        if (nul == std::string_view::npos) return;
        Append(kNulPicture);
        piece.remove_prefix(nul + 1);
    }
}

void LineCutter::Append(std::string_view text)
{
    if (m_cut) return;
    const std::size_t room = kMaxLine - m_partial.size();
    if (text.size() <= room) {
        m_partial.append(text);
        return;
    }
    // Cut before a character that does not fit whole.
    std::size_t end = room;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    m_partial.append(text.substr(0, end));
    m_cut = true;
}

void LineCutter::Reset()
{
    m_partial.clear();
    m_cut = false;
    // Give back the memory of an unusually long line.
    if (m_partial.capacity() > 64 * 1024) m_partial.shrink_to_fit();
}

}  // namespace parlix::engine
