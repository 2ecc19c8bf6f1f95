// LineStore: a window's display lines, kept compactly as UTF-8 in large shared blocks.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/store/block_index.h"
#include "engine/store/line_time.h"

namespace parlix::engine {

struct PackJob;

// How a line of our own stands with the server: shown as sent once the server relayed it back
// (echo-message), drawn as pending until then, and as refused when the server answered it with
// an error instead. Every other line is Normal.
enum class LineState : std::uint8_t { Normal, Pending, Refused };

// Lines are stored oldest first, each ending in CR LF, without a limit on their number. The bytes
// live in blocks of 64 KiB, each holding a run of consecutive lines (a long line gets a block of
// its own), and each line costs about 3 bytes of index on top of its UTF-8 text (see
// BlockIndex), so storing a line never copies the lines before it.
//
// Blocks that fall behind the newest few are packed on a thread of their own (to about a third
// of their size for chat text) and unpacked into a small cache when read, so a long session
// costs far less than its text. A store is used from one thread at a time: even reading may fill
// that cache. A view returned stays valid until the next call on the store (a read of a packed
// block may reuse the memory of an earlier one), so read lines one at a time, or copy them.
//
// Each line keeps whether it is marked (it names the user), in a bit of its index entry.
//
// Each line keeps the time it happened, to the second (the chat view shows no finer) in 32 bits:
// times before 1970 read as 1970 and times after 2106 as 2106.
//
// The index keeps a line's length in 32 bits. A line whose stored form would not fit (4 GiB or
// more) is cut: its first kCutLineBytes bytes, ended at a character boundary, are kept with a
// note in the UI's language that the rest was left out (" … (the rest of this line was left out)").
class LineStore {
public:
    static constexpr std::size_t kMaxLineBytes = UINT32_MAX - 2;  // text bytes, CR LF not counted
    static constexpr std::size_t kCutLineBytes = 64 * 1024;

    // Stores text followed by CR LF, as happened at time.
    void Append(std::u16string_view text, LineTime time = NowLineTime(), bool marked = false);
    // Stores UTF-8 text followed by CR LF; the bytes must be well-formed UTF-8.
    void AppendUtf8(std::string_view utf8, LineTime time = NowLineTime(), bool marked = false);

    std::size_t Size() const { return m_size; }
    bool Empty() const { return m_size == 0; }

    // Line i as stored, CR LF included.
    std::string_view Utf8(std::size_t i) const;
    // Line i without its CR LF, as the chat view draws it.
    std::string_view TextUtf8(std::size_t i) const;
    // Line i as stored, CR LF included, in UTF-16.
    std::u16string Utf16(std::size_t i) const;
    // When line i happened, in whole seconds.
    LineTime Time(std::size_t i) const;
    // Whether line i is marked.
    bool Marked(std::size_t i) const;
    // How line i stands (Normal for every line that was never given another state).
    LineState State(std::size_t i) const;
    // Gives line i a state; Normal forgets it. Only our own messages waiting for the server's
    // echo carry one, so they are kept beside the index rather than in every line's entry.
    void SetState(std::size_t i, LineState state);
    // Every line as stored, concatenated.
    std::string JoinedUtf8() const;

    void Clear();

    // Drops whole blocks of the oldest lines while at least keep lines would be left, so a window
    // with a scrollback limit holds between keep and keep plus one block of lines; the block
    // being filled always stays. Returns the number of lines dropped: line i becomes line
    // i - dropped.
    std::size_t DropOldestBlocks(std::size_t keep);
    // Lines that ever left the front of the store (dropped blocks, cleared lines): line i is the
    // (FirstLineNumber() + i)-th line ever stored, a number that never means another line.
    std::uint64_t FirstLineNumber() const { return m_firstLineNumber; }

    // Waits until the blocks handed to the packing thread are packed and takes them in. Blocks
    // are packed in the background and taken in as lines are added; this makes the memory
    // figure final, for tests and benchmarks.
    void FinishPacking();

    // Bytes held for the lines (blocks and index), for the memory figures.
    std::size_t MemoryBytes() const;

private:
    struct Block {
        std::shared_ptr<char[]> bytes;  // the text; null once packed (shared while being packed)
        std::unique_ptr<char[]> packed;
        std::size_t firstLine = 0;  // the block holds the lines from here to the next block's first
        std::uint32_t packedSize = 0;
        std::uint32_t capacity = 0;
        std::uint32_t used = 0;
        // A line ends where the next line of its block starts, or at the block's end.
        BlockIndex index;
    };
    // A packed block unpacked for reading.
    struct Unpacked {
        std::uint32_t block = UINT32_MAX;
        std::uint64_t lastRead = 0;
        std::uint32_t capacity = 0;
        std::unique_ptr<char[]> bytes;
    };
    // The blocks last read: a screenful or a search's current block, with a few to spare for
    // scrolling back and forth over a block boundary.
    static constexpr std::size_t kUnpackedKept = 4;
    // Closed blocks kept plain behind the last one: the newest lines, which
    // are drawn, searched and scrolled through most, are read without unpacking.
    static constexpr std::size_t kPlainClosedBlocks = 2;

    // Room for length bytes at the end of the last block or of a new one, at offset in it.
    char* Reserve(std::size_t length, std::uint32_t& offset);
    bool InLastBlock(std::string_view bytes) const;
    // The block that holds line i.
    std::uint32_t BlockOf(std::size_t i) const;
    // The block that holds line i and the line's place in it; throws std::out_of_range for a line
    // not stored.
    std::pair<const Block*, std::size_t> Locate(std::size_t i) const;
    // The block's text, unpacked into the cache when it is packed.
    const char* BlockText(std::uint32_t block) const;
    // The last block takes no more lines: it is packed once kPlainClosedBlocks newer ones are
    // closed.
    void CloseLastBlock();
    // Hands the blocks closed long enough to the packing thread, and takes in what it packed.
    void PackClosedBlocks();
    void AdoptPacked();

    std::vector<Block> m_blocks;
    std::size_t m_size = 0;  // lines stored
    bool m_lastBlockOpen = false;  // the last block takes more short lines
    mutable std::uint32_t m_lastRead = 0;  // the block read last, looked at first
    std::vector<std::uint32_t> m_closedPlain;  // closed blocks not packed yet, oldest first
    std::deque<std::pair<std::uint32_t, std::shared_ptr<PackJob>>> m_packing;  // oldest first
    std::shared_ptr<char[]> m_spareBlock;  // the memory of the block packed last, for the next one
    mutable std::array<Unpacked, kUnpackedKept> m_unpacked;
    mutable std::uint64_t m_reads = 0;
    std::uint64_t m_firstLineNumber = 0;
    // The lines whose state is not Normal, by their number since the first line ever stored, so
    // dropping old lines moves no key.
    std::map<std::uint64_t, LineState> m_states;
};

}  // namespace parlix::engine
