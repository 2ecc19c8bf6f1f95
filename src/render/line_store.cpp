// The display lines of one chat area, packed into one buffer so that 100,000 lines stay small.
#include "render/line_store.h"

#include <algorithm>
#include <limits>

namespace parlix::render {
namespace {

constexpr std::uint8_t kItalicFlag = 1;
constexpr std::uint8_t kDarkFlag = 2;

}  // namespace

std::uint8_t LineStore::Flags(int startItalic, bool dark)
{
    return static_cast<std::uint8_t>((startItalic == 1 ? kItalicFlag : 0) | (dark ? kDarkFlag : 0));
}

void LineStore::Add(std::string_view utf8, std::uint8_t flags)
{
    const std::size_t length = std::min<std::size_t>(utf8.size(), std::numeric_limits<std::uint32_t>::max());
    m_entries.push_back(Entry{m_bytes.size(), static_cast<std::uint32_t>(length), flags});
    m_bytes.append(utf8.substr(0, length));
}

void LineStore::Append(std::string_view utf8, int startItalic, bool dark)
{
    Add(utf8, Flags(startItalic, dark));
}

void LineStore::Replace(const std::vector<std::string_view>& lines, bool dark)
{
    std::size_t total = 0;
    for (std::string_view line : lines) {
        total += line.size();
    }
    // Fresh containers sized exactly, so a window switch also gives back the old capacity.
    std::string bytes;
    bytes.reserve(total);
    std::vector<Entry> entries;
    entries.reserve(lines.size());
    m_bytes.swap(bytes);
    m_entries.swap(entries);
    const std::uint8_t flags = Flags(0, dark);
    for (std::string_view line : lines) {
        Add(line, flags);
    }
}

void LineStore::Clear()
{
    Replace({}, false);
}

StoredLine LineStore::At(std::size_t index) const
{
    const Entry& entry = m_entries.at(index);
    return StoredLine{std::string_view(m_bytes).substr(entry.offset, entry.length),
                      (entry.flags & kItalicFlag) != 0 ? 1 : 0, (entry.flags & kDarkFlag) != 0};
}

}  // namespace parlix::render
