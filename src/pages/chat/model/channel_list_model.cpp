// The channel list as a table: filtered, sorted and counted.
#include "pages/chat/model/channel_list_model.h"

#include <algorithm>
#include <tuple>

#include "engine/protocol/utf_text.h"
#include "engine/session/server.h"
#include "render/plain_line.h"
#include "render/text_search.h"
#include "settings/ui_messages.h"

namespace parlix::pages {
namespace {

// Rows and the filter go through this same folding, which is what lets Passes ignore letter case
// with a plain find.
std::string Folded(std::string_view utf8)
{
    std::string folded(utf8);
    render::FoldCase(folded);
    return folded;
}

// A topic is one line in the table: the codes go, and so would a line break a server sent.
std::string PlainTopic(std::string_view utf8)
{
    std::string plain;
    render::AppendPlainLine(utf8, plain);
    std::replace(plain.begin(), plain.end(), '\n', ' ');
    return plain;
}

}  // namespace

void ChannelListModel::Clear()
{
    // m_shown holds indexes into m_rows, so both are emptied together. The filter, the minimum of
    // users and the sort order stay for the next list.
    m_rows.clear();
    m_shown.clear();
}

// New rows go to the end, so indexes already in m_shown keep pointing at the same rows. The new
// ones are not shown until Update runs.
void ChannelListModel::Append(std::span<const engine::ChannelListEntry> entries)
{
    m_rows.reserve(m_rows.size() + entries.size());
    for (const engine::ChannelListEntry& entry : entries) {
        ChannelListRow row;
        row.channel = entry.channel;
        row.users = entry.users;
        row.topic = PlainTopic(entry.topic);
        // Folded once on arrival, so that filtering and sorting need not fold on each comparison.
        row.foldedChannel = Folded(row.channel);
        row.foldedTopic = Folded(row.topic);
        m_rows.push_back(std::move(row));
    }
}

void ChannelListModel::SetFilter(std::string_view utf8Text)
{
    m_filter = Folded(utf8Text);
}

void ChannelListModel::SortBy(Column column, bool ascending)
{
    m_sortColumn = column;
    m_ascending = ascending;
}

bool ChannelListModel::Passes(const ChannelListRow& row) const
{
    // The minimum is inclusive: with a minimum of 5, a channel of 5 users passes.
    if (row.users < m_minimumUsers) return false;
    return m_filter.empty() || row.foldedChannel.find(m_filter) != std::string::npos ||
           row.foldedTopic.find(m_filter) != std::string::npos;
}

// Ties fall back to the name, so equal user counts always come in the same order.
bool ChannelListModel::Before(const ChannelListRow& a, const ChannelListRow& b) const
{
    // The raw name settles names that fold alike, such as "#Rust" and "#rust", so their order does
    // not depend on how std::sort moves equal items.
    const auto byName = [](const ChannelListRow& x, const ChannelListRow& y) {
        return std::tie(x.foldedChannel, x.channel) < std::tie(y.foldedChannel, y.channel);
    };
    switch (m_sortColumn) {
    case Column::Users:
        // The fallback to the name runs upwards in both directions: sorted by users descending, #b
        // with 5, #a with 5 and #c with 9 come out as #c, #a, #b.
        if (a.users != b.users) return m_ascending ? a.users < b.users : a.users > b.users;
        return byName(a, b);
    case Column::Topic:
        if (a.foldedTopic != b.foldedTopic) return m_ascending ? a.foldedTopic < b.foldedTopic : a.foldedTopic > b.foldedTopic;
        return byName(a, b);
    case Column::Channel:
        break;
    }
    // Descending swaps the arguments instead of negating the result: a negated comparison would
    // put equal rows before each other, which std::sort does not allow.
    return m_ascending ? byName(a, b) : byName(b, a);
}

void ChannelListModel::Update()
{
    m_shown.clear();
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (Passes(m_rows[i])) m_shown.push_back(i);
    }
    // Sorts the indexes and leaves the rows where they are, so m_rows stays in order of arrival.
    std::sort(m_shown.begin(), m_shown.end(),
              [this](std::size_t a, std::size_t b) { return Before(m_rows[a], m_rows[b]); });
}

// The first number dates from the last Update, while the second already counts rows appended
// since.
std::u16string ChannelListModel::CountText() const
{
    return settings::FormatUiMessage(settings::UiMessage::ChannelListCount,
                                     {engine::ToUtf16(std::to_string(m_shown.size())),
                                      engine::ToUtf16(std::to_string(m_rows.size()))});
}

}  // namespace parlix::pages
