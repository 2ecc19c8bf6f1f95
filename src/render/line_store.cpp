// The display lines of one chat area, packed into large blocks so that 100,000 lines stay small.
#include "render/line_store.h"

#include <algorithm>

#include "render/stored_text_lines.h"

namespace parlix::render {
namespace {

constexpr std::uint8_t kItalicFlag = 1;
constexpr std::uint8_t kDarkFlag = 2;
constexpr std::uint8_t kTimeFlag = 4;
constexpr std::uint8_t kMarkFlag = 8;

std::uint32_t StoredSeconds(std::int64_t milliseconds)
{
    const std::int64_t seconds = milliseconds >= 0 ? milliseconds / 1000 : 0;
    return static_cast<std::uint32_t>(std::min<std::int64_t>(seconds, std::numeric_limits<std::uint32_t>::max()));
}

}  // namespace

std::uint8_t LineStore::Flags(int startItalic, bool dark, bool marked)
{
    return static_cast<std::uint8_t>((startItalic == 1 ? kItalicFlag : 0) | (dark ? kDarkFlag : 0) |
                                     (marked ? kMarkFlag : 0));
}

LineStore::LineStore(std::size_t maxLineLength) : m_maxLineLength(std::min(maxLineLength, kMaxLineLength)) {}

std::size_t LineStore::KeptLength(std::string_view utf8, std::size_t maxLineLength)
{
    if (utf8.size() <= maxLineLength) {
        return utf8.size();
    }
    // Step back over continuation bytes (10xxxxxx) to the start of the sequence that is cut.
    std::size_t length = maxLineLength;
    for (int back = 0; back < 3 && length > 0 && (static_cast<unsigned char>(utf8[length]) & 0xC0) == 0x80; ++back) {
        --length;
    }
    return (static_cast<unsigned char>(utf8[length]) & 0xC0) == 0x80 ? maxLineLength : length;
}

// A line goes at the end of the current block when it fits there and its offset stays within 32
// bits; otherwise into the next block, which is reused from an earlier Replace when there is one.
// A line longer than a block gets a block of its own size.
void LineStore::Add(std::string_view utf8, std::uint8_t flags, std::optional<std::int64_t> time)
{
    utf8 = utf8.substr(0, KeptLength(utf8, m_maxLineLength));
    const std::size_t length = utf8.size();
    const auto fits = [length](const std::string& block) {
        return block.capacity() - block.size() >= length && block.size() + length <= kMaxLineLength;
    };
    if (m_blocks.empty() || !fits(m_blocks[m_block])) {
        if (!m_blocks.empty() && !m_blocks[m_block].empty()) {
            ++m_block;
        }
        if (m_block == m_blocks.size()) {
            m_blocks.emplace_back();
        }
        std::string& block = m_blocks[m_block];
        block.clear();
        block.reserve(std::max(kBlockSize, length));
    }
    std::string& block = m_blocks[m_block];
    if (time) {
        flags |= kTimeFlag;
    }
    m_entries.push_back(Entry{static_cast<std::uint32_t>(m_block), static_cast<std::uint32_t>(block.size()),
                              static_cast<std::uint32_t>(length), time ? StoredSeconds(*time) : 0, flags});
    block.append(utf8);
}

void LineStore::Append(std::string_view utf8, int startItalic, bool dark, std::optional<std::int64_t> time,
                       bool marked)
{
    Add(utf8, Flags(startItalic, dark, marked), time);
}

void LineStore::Replace(const std::vector<std::string_view>& lines, bool dark, const std::vector<std::int64_t>& times,
                        const std::vector<bool>& marks)
{
    std::size_t total = 0;
    for (std::string_view line : lines) {
        total += TrimLineEnd(line).size();
    }
    // Blocks are kept for the new lines (switching between windows of similar size touches no
    // fresh memory); those beyond what the new lines need are given back, and so is every block
    // that was made for one long line.
    std::erase_if(m_blocks, [](const std::string& block) { return block.capacity() > kBlockSize; });
    const std::size_t keep = std::min(m_blocks.size(), total / kBlockSize + 2);
    m_blocks.resize(keep);
    for (std::string& block : m_blocks) {
        block.clear();
    }
    m_block = 0;
    std::deque<Entry>().swap(m_entries);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        Add(TrimLineEnd(lines[i]), Flags(0, dark, i < marks.size() && marks[i]),
            i < times.size() ? std::optional(times[i]) : std::nullopt);
    }
}

void LineStore::Clear()
{
    Replace({}, false);
}

StoredLine LineStore::At(std::size_t index) const
{
    const Entry& entry = m_entries.at(index);
    std::optional<std::int64_t> time;
    if ((entry.flags & kTimeFlag) != 0) {
        time = std::int64_t{entry.seconds} * 1000;
    }
    return StoredLine{std::string_view(m_blocks[entry.block]).substr(entry.offset, entry.length),
                      (entry.flags & kItalicFlag) != 0 ? 1 : 0, (entry.flags & kDarkFlag) != 0, time,
                      (entry.flags & kMarkFlag) != 0};
}

}  // namespace parlix::render
