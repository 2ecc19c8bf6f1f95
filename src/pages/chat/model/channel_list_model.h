// The channel list as a table: the server's LIST replies, filtered, sorted and counted.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace parlix::engine {
struct ChannelListEntry;
}

namespace parlix::pages {

// One channel of the list; text is UTF-8, the topic without its formatting codes.
struct ChannelListRow {
    std::string channel;
    int users = 0;
    std::string topic;
    std::string foldedChannel;  // letter case folded, for sorting and filtering
    std::string foldedTopic;
};

// Holds every received entry (the session bounds how many) and the shown order: the entries
// whose name or topic holds the filter and that have at least the minimum of users, sorted by
// one column. Appending is cheap; Update applies filter and sort, so a page that receives a long
// list calls it a few times a second rather than once per entry. UI-free, UI thread only.
class ChannelListModel {
public:
    enum class Column { Channel, Users, Topic };

    void Clear();
    void Append(std::span<const engine::ChannelListEntry> entries);
    void SetFilter(std::string_view utf8Text);
    void SetMinimumUsers(int users) { m_minimumUsers = users; }
    void SortBy(Column column, bool ascending);
    Column SortColumn() const { return m_sortColumn; }
    bool SortAscending() const { return m_ascending; }
    // Filters and sorts every entry again.
    void Update();

    std::size_t Total() const { return m_rows.size(); }
    std::size_t ShownCount() const { return m_shown.size(); }
    // Row i of the shown order (i < ShownCount()).
    const ChannelListRow& Shown(std::size_t i) const { return m_rows[m_shown[i]]; }
    // "300 of 302 channels shown".
    std::u16string CountText() const;

private:
    bool Passes(const ChannelListRow& row) const;
    bool Before(const ChannelListRow& a, const ChannelListRow& b) const;

    std::vector<ChannelListRow> m_rows;
    std::vector<std::size_t> m_shown;
    std::string m_filter;  // folded
    int m_minimumUsers = 0;
    Column m_sortColumn = Column::Users;
    bool m_ascending = false;  // the busiest channels first
};

}  // namespace parlix::pages
