// LineStore: a window's display lines, kept compactly as UTF-8 in large shared blocks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/line_time.h"

namespace parlix::engine {

// Lines are stored oldest first, each ending in CR LF, without a limit on their number. The bytes
// live in blocks of 64 KiB (a long line gets a block of its own), and each line costs 16 bytes of
// index on top of its UTF-8 text, so storing a line never copies the lines before it and memory
// stays close to the text's size. Views returned stay valid until the next Clear.
//
// Each line keeps whether it is marked (it names the user), in a spare bit of its index entry.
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

    std::size_t Size() const { return m_lines.size(); }
    bool Empty() const { return m_lines.empty(); }

    // Line i as stored, CR LF included.
    std::string_view Utf8(std::size_t i) const;
    // Line i without its CR LF, as the chat view draws it.
    std::string_view TextUtf8(std::size_t i) const;
    // Line i as stored, CR LF included, in UTF-16.
    std::u16string Utf16(std::size_t i) const;
    // Every line without its CR LF, oldest first.
    std::vector<std::string_view> AllTextUtf8() const;
    // When line i happened, in whole seconds.
    LineTime Time(std::size_t i) const;
    // The times of every line, oldest first, matching AllTextUtf8.
    std::vector<LineTime> AllTimes() const;
    // Whether line i is marked.
    bool Marked(std::size_t i) const;
    // The marks of every line, oldest first, matching AllTextUtf8.
    std::vector<bool> AllMarks() const;
    // Every line as stored, concatenated.
    std::string JoinedUtf8() const;

    void Clear();

    // Bytes held for the lines (blocks and index), for the memory figures.
    std::size_t MemoryBytes() const;

private:
    struct Block {
        std::unique_ptr<char[]> bytes;
        std::uint32_t capacity = 0;
        std::uint32_t used = 0;
    };
    // 16 bytes. The block number gives up its top bit to the mark: 2^31 blocks of at least
    // 64 KiB would be 128 TiB of text.
    struct LineRef {
        std::uint32_t block : 31;
        std::uint32_t marked : 1 = 0;
        std::uint32_t offset;
        std::uint32_t length;  // CR LF included
        std::uint32_t seconds;  // since 1970-01-01 00:00 UTC
    };
    static_assert(sizeof(LineRef) == 16);

    char* Reserve(std::size_t length, LineRef& ref);

    std::vector<Block> m_blocks;
    std::vector<LineRef> m_lines;
    std::uint32_t m_openBlock = UINT32_MAX;  // the block that takes short lines
};

}  // namespace parlix::engine
