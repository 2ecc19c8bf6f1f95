// Cutting a child's output into bounded lines.
#include "scripting/child_output.h"

#include <algorithm>

namespace parlix::scripting {

namespace {

constexpr char kEscape = '\x1b';

// The line without terminal escape sequences (colours of PowerShell's error view): CSI
// sequences up to their final byte, OSC sequences up to BEL or ESC \, any other ESC with the
// byte after it. An unfinished sequence at the end goes as well.
std::string WithoutEscapes(std::string_view line)
{
    std::string out;
    out.reserve(line.size());
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] != kEscape) {
            out += line[i++];
            continue;
        }
        ++i;
        if (i >= line.size()) break;
        const char kind = line[i++];
        if (kind == '[') {
            while (i < line.size() && (line[i] < 0x40 || line[i] > 0x7e)) ++i;
            ++i;
        } else if (kind == ']') {
            while (i < line.size() && line[i] != '\a' && !(line[i] == kEscape && i + 1 < line.size() && line[i + 1] == '\\')) ++i;
            i += i < line.size() && line[i] == kEscape ? 2 : 1;
        }
    }
    return out;
}

// At most maxBytes, not ending inside a UTF-8 sequence (whatever the bytes are, at most three
// continuation bytes are given back).
std::size_t CutPoint(std::string_view text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes) return text.size();
    std::size_t cut = maxBytes;
    for (int back = 0; back < 3 && cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xc0) == 0x80; ++back) --cut;
    return cut;
}

}  // namespace

ChildOutput::ChildOutput(Clock::time_point start) : m_refilled(start) {}

std::vector<OutputLine> ChildOutput::Take(OutputStream stream, std::string_view bytes, Clock::time_point now)
{
    std::vector<OutputLine> out;
    Append(stream, bytes, now, out);
    return out;
}

std::vector<OutputLine> ChildOutput::Finish(Clock::time_point now)
{
    std::vector<OutputLine> out;
    for (const OutputStream stream : {OutputStream::Out, OutputStream::Err}) {
        Pending& pending = m_pending[static_cast<int>(stream)];
        if (!pending.text.empty() || pending.cut) Complete(stream, now, out);
    }
    return out;
}

void ChildOutput::Append(OutputStream stream, std::string_view bytes, Clock::time_point now,
                         std::vector<OutputLine>& out)
{
    Pending& pending = m_pending[static_cast<int>(stream)];
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        const std::string_view piece = bytes.substr(0, end);
        if (!pending.cut) {
            // Keeps one byte past the bound, so a line of exactly the bound is not taken as cut.
            const std::size_t room = kMaxOutputLineBytes + 1 - pending.text.size();
            pending.text.append(piece.substr(0, room));
            pending.cut = piece.size() > room;
        }
        if (end == std::string_view::npos) break;
        Complete(stream, now, out);
        bytes.remove_prefix(end + 1);
    }
}

void ChildOutput::Complete(OutputStream stream, Clock::time_point now, std::vector<OutputLine>& out)
{
    Pending& pending = m_pending[static_cast<int>(stream)];
    std::string text = std::move(pending.text);
    const bool cut = pending.cut || text.size() > kMaxOutputLineBytes;
    pending = Pending{};
    if (!cut && !text.empty() && text.back() == '\r') text.pop_back();
    text = WithoutEscapes(text);
    if (cut) text = text.substr(0, CutPoint(text, kMaxOutputLineBytes)) + " \xE2\x80\xA6";
    if (!Admit(now)) {
        ++m_leftOut;
        return;
    }
    out.push_back({stream, std::move(text)});
}

bool ChildOutput::Admit(Clock::time_point now)
{
    if (now > m_refilled) {
        const double seconds = std::chrono::duration<double>(now - m_refilled).count();
        m_tokens = std::min(static_cast<double>(kOutputBurstLines), m_tokens + seconds * kOutputLinesPerSecond);
        m_refilled = now;
    }
    if (m_shown >= kMaxOutputLines || m_tokens < 1) return false;
    m_tokens -= 1;
    ++m_shown;
    return true;
}

}  // namespace parlix::scripting
