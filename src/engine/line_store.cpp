// LineStore: display lines in 64 KiB blocks with a 16-byte index entry (place and time) per line.
#include "engine/line_store.h"

#include <algorithm>
#include <cstring>

#include "engine/utf_text.h"
#include "settings/ui_messages.h"

namespace parlix::engine {

namespace {

constexpr std::uint32_t kBlockSize = 64 * 1024;
// Lines longer than this get a block of their own, so a long line never leaves a large unused
// tail in the open block.
constexpr std::size_t kOwnBlockFrom = kBlockSize / 8;

std::uint32_t StoredSeconds(LineTime time)
{
    const LineTime seconds = time >= 0 ? time / 1000 : 0;
    return static_cast<std::uint32_t>(std::min<LineTime>(seconds, UINT32_MAX));
}

}  // namespace

char* LineStore::Reserve(std::size_t length, LineRef& ref)
{
    const bool ownBlock = length >= kOwnBlockFrom;
    if (!ownBlock && m_openBlock != UINT32_MAX) {
        Block& open = m_blocks[m_openBlock];
        if (open.capacity - open.used >= length) {
            ref = {.block = m_openBlock, .offset = open.used, .length = static_cast<std::uint32_t>(length),
                   .seconds = 0};
            open.used += static_cast<std::uint32_t>(length);
            return open.bytes.get() + ref.offset;
        }
    }
    Block block;
    block.capacity = ownBlock ? static_cast<std::uint32_t>(length) : kBlockSize;
    block.bytes = std::make_unique_for_overwrite<char[]>(block.capacity);
    block.used = static_cast<std::uint32_t>(length);
    m_blocks.push_back(std::move(block));
    const auto index = static_cast<std::uint32_t>(m_blocks.size() - 1);
    if (!ownBlock) m_openBlock = index;
    ref = {.block = index, .offset = 0, .length = static_cast<std::uint32_t>(length), .seconds = 0};
    return m_blocks.back().bytes.get();
}

namespace {

// The longest start of well-formed UTF-8 text that has at most limit bytes and ends between two
// characters (never inside one).
std::string_view CutAtCharacter(std::string_view utf8, std::size_t limit)
{
    if (utf8.size() <= limit) return utf8;
    std::size_t end = limit;
    // Continuation bytes are 10xxxxxx: step back to the lead byte of the character that the
    // limit would split.
    while (end > 0 && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) --end;
    return utf8.substr(0, end);
}

}  // namespace

void LineStore::AppendUtf8(std::string_view utf8, LineTime time, bool marked)
{
    if (utf8.size() > kMaxLineBytes) {
        std::string cut(CutAtCharacter(utf8, kCutLineBytes));
        cut += ' ';
        cut += ToUtf8(settings::FormatUiMessage(settings::UiMessage::LineCut));
        AppendUtf8(cut, time, marked);
        return;
    }
    LineRef ref{};
    char* out = Reserve(utf8.size() + 2, ref);
    std::memcpy(out, utf8.data(), utf8.size());
    out[utf8.size()] = '\r';
    out[utf8.size() + 1] = '\n';
    ref.seconds = StoredSeconds(time);
    ref.marked = marked ? 1 : 0;
    m_lines.push_back(ref);
}

void LineStore::Append(std::u16string_view text, LineTime time, bool marked)
{
    // One scratch buffer per thread: converting a line allocates nothing once it has grown.
    thread_local std::string scratch;
    scratch.clear();
    engine::AppendUtf8(scratch, text);
    AppendUtf8(scratch, time, marked);
}

std::string_view LineStore::Utf8(std::size_t i) const
{
    const LineRef& ref = m_lines.at(i);
    return {m_blocks[ref.block].bytes.get() + ref.offset, ref.length};
}

std::string_view LineStore::TextUtf8(std::size_t i) const
{
    std::string_view line = Utf8(i);
    line.remove_suffix(2);
    return line;
}

std::u16string LineStore::Utf16(std::size_t i) const
{
    return ToUtf16(Utf8(i));
}

std::vector<std::string_view> LineStore::AllTextUtf8() const
{
    std::vector<std::string_view> all;
    all.reserve(m_lines.size());
    for (std::size_t i = 0; i < m_lines.size(); ++i) all.push_back(TextUtf8(i));
    return all;
}

LineTime LineStore::Time(std::size_t i) const
{
    return LineTime{m_lines.at(i).seconds} * 1000;
}

std::vector<LineTime> LineStore::AllTimes() const
{
    std::vector<LineTime> all;
    all.reserve(m_lines.size());
    for (const LineRef& ref : m_lines) all.push_back(LineTime{ref.seconds} * 1000);
    return all;
}

bool LineStore::Marked(std::size_t i) const
{
    return m_lines.at(i).marked != 0;
}

std::vector<bool> LineStore::AllMarks() const
{
    std::vector<bool> all;
    all.reserve(m_lines.size());
    for (const LineRef& ref : m_lines) all.push_back(ref.marked != 0);
    return all;
}

std::string LineStore::JoinedUtf8() const
{
    std::string joined;
    for (std::size_t i = 0; i < m_lines.size(); ++i) joined.append(Utf8(i));
    return joined;
}

void LineStore::Clear()
{
    m_blocks.clear();
    m_blocks.shrink_to_fit();
    m_lines.clear();
    m_lines.shrink_to_fit();
    m_openBlock = UINT32_MAX;
}

std::size_t LineStore::MemoryBytes() const
{
    std::size_t bytes = m_blocks.capacity() * sizeof(Block) + m_lines.capacity() * sizeof(LineRef);
    for (const Block& block : m_blocks) bytes += block.capacity;
    return bytes;
}

}  // namespace parlix::engine
