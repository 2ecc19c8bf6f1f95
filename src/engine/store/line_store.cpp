// LineStore: display lines in 64 KiB blocks of consecutive lines, older blocks packed, about 3 bytes of index a line.
#include "engine/store/line_store.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <stdexcept>

#include "engine/protocol/utf_text.h"
#include "engine/store/block_packer.h"
#include "engine/store/block_packing.h"
#include "settings/ui_messages.h"

namespace parlix::engine {

namespace {

constexpr std::uint32_t kBlockSize = 64 * 1024;
static_assert(kBlockSize <= 65536, "a line's start in an ordinary block is kept in 16 bits");
// Lines longer than this get a block of their own, so a long line never leaves a large unused
// tail in the open block.
constexpr std::size_t kOwnBlockFrom = kBlockSize / 8;

std::uint32_t StoredSeconds(LineTime time)
{
    const LineTime seconds = time >= 0 ? time / 1000 : 0;
    return static_cast<std::uint32_t>(std::min<LineTime>(seconds, UINT32_MAX));
}

}  // namespace

char* LineStore::Reserve(std::size_t length, std::uint32_t& offset)
{
    const bool ownBlock = length >= kOwnBlockFrom;
    if (!ownBlock && m_lastBlockOpen) {
        Block& last = m_blocks.back();
        if (last.capacity - last.used >= length) {
            offset = last.used;
            last.used += static_cast<std::uint32_t>(length);
            return last.bytes.get() + offset;
        }
    }
    if (m_lastBlockOpen) CloseLastBlock();
    Block block;
    block.firstLine = m_size;
    block.capacity = ownBlock ? static_cast<std::uint32_t>(length) : kBlockSize;
    if (!ownBlock && m_spareBlock) {
        block.bytes = std::move(m_spareBlock);
    } else {
        block.bytes = std::make_shared_for_overwrite<char[]>(block.capacity);
    }
    block.used = static_cast<std::uint32_t>(length);
    m_blocks.push_back(std::move(block));
    m_lastBlockOpen = true;
    if (ownBlock) CloseLastBlock();
    offset = 0;
    return m_blocks.back().bytes.get();
}

void LineStore::CloseLastBlock()
{
    m_lastBlockOpen = false;
    Block& last = m_blocks.back();
    last.index.Fit();
    // A block that a long line closed early gives back its unused room.
    if (last.used <= last.capacity / 2) {
        auto fitted = std::make_shared_for_overwrite<char[]>(last.used);
        std::memcpy(fitted.get(), last.bytes.get(), last.used);
        last.bytes = std::move(fitted);
        last.capacity = last.used;
    }
    m_closedPlain.push_back(static_cast<std::uint32_t>(m_blocks.size() - 1));
}

void LineStore::PackClosedBlocks()
{
    AdoptPacked();
    while (m_closedPlain.size() > kPlainClosedBlocks) {
        const std::uint32_t index = m_closedPlain.front();
        m_closedPlain.erase(m_closedPlain.begin());
        const Block& block = m_blocks[index];
        auto job = std::make_shared<PackJob>();
        job->plain = block.bytes;
        job->size = block.used;
        PackInBackground(job);
        m_packing.emplace_back(index, std::move(job));
    }
}

void LineStore::AdoptPacked()
{
    while (!m_packing.empty() && m_packing.front().second->done.load(std::memory_order_acquire)) {
        auto [index, job] = std::move(m_packing.front());
        m_packing.pop_front();
        // Text that does not pack smaller stays plain.
        if (!job->packed.bytes) continue;
        Block& block = m_blocks[index];
        block.packed = std::move(job->packed.bytes);
        block.packedSize = static_cast<std::uint32_t>(job->packed.size);
        // The next block takes over the memory: freeing it and allocating anew would leave holes
        // between the packed blocks that a whole block no longer fits into.
        if (block.capacity == kBlockSize && !m_spareBlock) m_spareBlock = std::move(block.bytes);
        block.bytes.reset();
    }
}

void LineStore::FinishPacking()
{
    for (const auto& [index, job] : m_packing) WaitForPacking(*job);
    AdoptPacked();
}

bool LineStore::InLastBlock(std::string_view bytes) const
{
    if (m_blocks.empty() || !m_blocks.back().bytes || bytes.empty()) return false;
    const char* start = m_blocks.back().bytes.get();
    const std::less<const char*> before;
    return !before(bytes.data(), start) && before(bytes.data(), start + m_blocks.back().capacity);
}

std::uint32_t LineStore::BlockOf(std::size_t i) const
{
    const auto holds = [this, i](std::uint32_t index) {
        return m_blocks[index].firstLine <= i && (index + 1 == m_blocks.size() || i < m_blocks[index + 1].firstLine);
    };
    // Lines are mostly read in order: the block read last, or the one after it, holds the next.
    if (m_lastRead < m_blocks.size() && holds(m_lastRead)) return m_lastRead;
    if (m_lastRead + 1 < m_blocks.size() && holds(m_lastRead + 1)) return ++m_lastRead;
    const auto after = std::upper_bound(m_blocks.begin(), m_blocks.end(), i,
                                        [](std::size_t line, const Block& block) { return line < block.firstLine; });
    m_lastRead = static_cast<std::uint32_t>(after - m_blocks.begin() - 1);
    return m_lastRead;
}

std::pair<const LineStore::Block*, std::size_t> LineStore::Locate(std::size_t i) const
{
    if (i >= m_size) throw std::out_of_range("no such stored line");
    const Block& block = m_blocks[BlockOf(i)];
    return {&block, i - block.firstLine};
}

const char* LineStore::BlockText(std::uint32_t index) const
{
    const Block& block = m_blocks[index];
    if (block.bytes) return block.bytes.get();
    ++m_reads;
    Unpacked* slot = &m_unpacked.front();
    for (Unpacked& unpacked : m_unpacked) {
        if (unpacked.block == index) {
            unpacked.lastRead = m_reads;
            return unpacked.bytes.get();
        }
        if (unpacked.lastRead < slot->lastRead) slot = &unpacked;
    }
    // A slot fits the block it takes, or an ordinary block: one that held a long line's block
    // does not keep its size once it holds an ordinary one.
    const std::uint32_t fitting = std::max(block.used, kBlockSize);
    if (slot->capacity < block.used || slot->capacity > fitting) {
        slot->bytes = std::make_unique_for_overwrite<char[]>(fitting);
        slot->capacity = fitting;
    }
    slot->block = UINT32_MAX;
    if (!UnpackBlock(std::string_view(block.packed.get(), block.packedSize), slot->bytes.get(), block.used)) {
        throw std::logic_error("a packed block of stored lines does not unpack");
    }
    slot->block = index;
    slot->lastRead = m_reads;
    return slot->bytes.get();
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
    if (InLastBlock(utf8)) {
        // A line of this store's own last block, stored again: that block may move when it
        // closes, so the line is copied first.
        const std::string copy(utf8);
        AppendUtf8(copy, time, marked);
        return;
    }
    std::uint32_t offset = 0;
    char* out = Reserve(utf8.size() + 2, offset);
    std::memcpy(out, utf8.data(), utf8.size());
    out[utf8.size()] = '\r';
    out[utf8.size() + 1] = '\n';
    m_blocks.back().index.Append(offset, StoredSeconds(time), marked);
    ++m_size;
    // Only now, with utf8 copied: it may have been read from a block that is about to be packed.
    PackClosedBlocks();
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
    const auto [block, line] = Locate(i);
    const std::uint32_t start = block->index.Start(line);
    const std::uint32_t end = line + 1 < block->index.Size() ? block->index.Start(line + 1) : block->used;
    return {BlockText(static_cast<std::uint32_t>(block - m_blocks.data())) + start, end - start};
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

LineTime LineStore::Time(std::size_t i) const
{
    const auto [block, line] = Locate(i);
    return LineTime{block->index.Seconds(line)} * 1000;
}

bool LineStore::Marked(std::size_t i) const
{
    const auto [block, line] = Locate(i);
    return block->index.Marked(line);
}

LineState LineStore::State(std::size_t i) const
{
    const auto found = m_states.find(m_firstLineNumber + i);
    return found == m_states.end() ? LineState::Normal : found->second;
}

void LineStore::SetState(std::size_t i, LineState state)
{
    if (i >= m_size) return;
    if (state == LineState::Normal) {
        m_states.erase(m_firstLineNumber + i);
    } else {
        m_states[m_firstLineNumber + i] = state;
    }
}

std::string LineStore::JoinedUtf8() const
{
    std::string joined;
    for (std::size_t i = 0; i < m_size; ++i) joined.append(Utf8(i));
    return joined;
}

void LineStore::Clear()
{
    m_firstLineNumber += m_size;
    m_states.clear();
    m_blocks.clear();
    m_blocks.shrink_to_fit();
    m_size = 0;
    m_lastBlockOpen = false;
    m_lastRead = 0;
    m_closedPlain.clear();
    m_packing.clear();
    m_spareBlock.reset();
    m_unpacked = {};
}

std::size_t LineStore::DropOldestBlocks(std::size_t keep)
{
    // Blocks before the last one, oldest first, as long as what stays after them is enough.
    std::size_t blocks = 0;
    while (blocks + 1 < m_blocks.size() && m_size - m_blocks[blocks + 1].firstLine >= keep) ++blocks;
    if (blocks == 0) return 0;
    const std::size_t dropped = m_blocks[blocks].firstLine;
    const auto count = static_cast<std::uint32_t>(blocks);
    m_blocks.erase(m_blocks.begin(), m_blocks.begin() + static_cast<std::ptrdiff_t>(blocks));
    for (Block& block : m_blocks) block.firstLine -= dropped;
    m_size -= dropped;
    m_firstLineNumber += dropped;
    m_states.erase(m_states.begin(), m_states.lower_bound(m_firstLineNumber));
    // Block numbers move down by count; what named a dropped block goes. A packing job of a
    // dropped block finishes on its own and is thrown away.
    std::erase_if(m_closedPlain, [count](std::uint32_t index) { return index < count; });
    for (std::uint32_t& index : m_closedPlain) index -= count;
    std::erase_if(m_packing, [count](const auto& entry) { return entry.first < count; });
    for (auto& entry : m_packing) entry.first -= count;
    for (Unpacked& unpacked : m_unpacked) {
        if (unpacked.block == UINT32_MAX) continue;
        unpacked.block = unpacked.block < count ? UINT32_MAX : unpacked.block - count;
        if (unpacked.block == UINT32_MAX) unpacked.lastRead = 0;
    }
    m_lastRead = 0;
    return dropped;
}

std::size_t LineStore::MemoryBytes() const
{
    std::size_t bytes = m_blocks.capacity() * sizeof(Block) + m_closedPlain.capacity() * sizeof(std::uint32_t);
    for (const Block& block : m_blocks) {
        bytes += (block.bytes ? block.capacity : block.packedSize) + block.index.MemoryBytes();
    }
    for (const Unpacked& unpacked : m_unpacked) bytes += unpacked.capacity;
    if (m_spareBlock) bytes += kBlockSize;
    return bytes;
}

}  // namespace parlix::engine
