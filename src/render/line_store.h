// The display lines of one chat area, packed into large blocks so that 100,000 lines stay small.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace parlix::render {

// A stored line with what it was drawn with: its start-italic flag and the theme of that moment,
// so that it keeps its colours until it is stored again.
struct StoredLine {
    std::string_view text;  // UTF-8 with formatting codes; valid until Replace or Clear
    int startItalic = 0;    // 1 or 0
    bool dark = false;
    // When the line happened, in milliseconds since 1970-01-01 00:00 UTC, whole seconds; none for
    // a line stored without a time (the topic bar's).
    std::optional<std::int64_t> time;
    // The line names the user; the view highlights it.
    bool marked = false;
};

// Bytes live in fixed-size blocks that never move and the line records in a deque, so adding a
// line never copies what is already stored: a window of a million lines grows without the pause
// of one big reallocation.
class LineStore {
public:
    static constexpr std::size_t kBlockSize = 256 * 1024;
    // A line record holds lengths and offsets in 32 bits; a longer line is cut to this length.
    static constexpr std::size_t kMaxLineLength = std::numeric_limits<std::uint32_t>::max();

    // maxLineLength is lowered by tests only.
    explicit LineStore(std::size_t maxLineLength = kMaxLineLength);

    // How much of a line the store keeps: all of it up to maxLineLength bytes, else the longest
    // start that fits and does not end inside a UTF-8 sequence.
    static std::size_t KeptLength(std::string_view utf8, std::size_t maxLineLength);

    // startItalic is kept as 1 when it is 1 and as 0 for any other value, as the parser reads it.
    // A time is kept to the second, within 1970 to 2106 (32 bits).
    void Append(std::string_view utf8, int startItalic, bool dark, std::optional<std::int64_t> time = std::nullopt,
                bool marked = false);
    // Replaces every line, each without its trailing CR and LF; the new lines start upright.
    // times[i] is the time of lines[i] and marks[i] its mark; lines beyond the times given have
    // none, lines beyond the marks given are not marked.
    void Replace(const std::vector<std::string_view>& lines, bool dark, const std::vector<std::int64_t>& times = {},
                 const std::vector<bool>& marks = {});
    void Clear();

    std::size_t Size() const { return m_entries.size(); }
    bool Empty() const { return m_entries.empty(); }
    StoredLine At(std::size_t index) const;

private:
    struct Entry {
        std::uint32_t block;
        std::uint32_t offset;
        std::uint32_t length;  // at most kMaxLineLength
        std::uint32_t seconds;  // the time, when flags say there is one
        std::uint8_t flags;
    };
    static std::uint8_t Flags(int startItalic, bool dark, bool marked);
    void Add(std::string_view utf8, std::uint8_t flags, std::optional<std::int64_t> time);

    std::size_t m_maxLineLength;
    std::vector<std::string> m_blocks;  // each keeps its capacity, so its data never moves
    std::size_t m_block = 0;            // the block being filled
    std::deque<Entry> m_entries;
};

}  // namespace parlix::render
