// The display lines of one chat area, packed into one buffer so that 100,000 lines stay small.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace parlix::render {

// A stored line with what it was drawn with: its start-italic flag and the theme of that moment,
// so that it keeps its colours until it is stored again.
struct StoredLine {
    std::string_view text;  // UTF-8 with formatting codes; valid until the store changes
    int startItalic = 0;    // 1 or 0
    bool dark = false;
};

class LineStore {
public:
    // startItalic is kept as 1 when it is 1 and as 0 for any other value, as the parser reads it.
    void Append(std::string_view utf8, int startItalic, bool dark);
    // Replaces every line; the new lines start upright.
    void Replace(const std::vector<std::string_view>& lines, bool dark);
    void Clear();

    std::size_t Size() const { return m_entries.size(); }
    bool Empty() const { return m_entries.empty(); }
    StoredLine At(std::size_t index) const;

private:
    struct Entry {
        std::size_t offset;
        std::uint32_t length;  // a single display line never comes near 4 GiB
        std::uint8_t flags;
    };
    static std::uint8_t Flags(int startItalic, bool dark);
    void Add(std::string_view utf8, std::uint8_t flags);

    std::string m_bytes;
    std::vector<Entry> m_entries;
};

}  // namespace parlix::render
