// NickList: channel members with an index from nick to the first member of that nick.
#include "engine/model/nick_list.h"

#include <algorithm>

namespace parlix::engine {

void NickList::push_back(value_type member)
{
    if (!member) return;
    const auto [entry, added] = m_index.try_emplace(member->nick);
    // An appended member comes after every member already listed, so it is first only when alone.
    if (added) entry->second.first = member.get();
    ++entry->second.count;
    m_members.push_back(std::move(member));
}

void NickList::clear()
{
    m_members.clear();
    m_index.clear();
}

void NickList::SetCaseMapping(CaseMapping mapping)
{
    if (mapping == m_mapping) return;
    m_mapping = mapping;
    Rebuild();
}

NICK* NickList::Find(std::u16string_view nick) const
{
    const auto entry = m_index.find(nick);
    return entry == m_index.end() ? nullptr : entry->second.first;
}

bool NickList::Remove(std::u16string_view nick)
{
    NICK* member = Find(nick);
    if (member == nullptr) return false;
    const std::size_t position = PositionOf(member);
    Unindex(nick, member);
    // Erased last: nick may be a view of the removed member's own text.
    m_members.erase(m_members.begin() + static_cast<std::ptrdiff_t>(position));
    return true;
}

bool NickList::Rename(std::u16string_view oldNick, std::u16string_view newNick)
{
    NICK* member = Find(oldNick);
    if (member == nullptr) return false;
    std::u16string renamed(newNick);  // copied first: either view may point into a member
    Unindex(oldNick, member);
    member->nick = std::move(renamed);
    const auto [entry, added] = m_index.try_emplace(member->nick);
    ++entry->second.count;
    if (added || PositionOf(member) < PositionOf(entry->second.first)) entry->second.first = member;
    return true;
}

void NickList::StableSort(const std::function<bool(const NICK&, const NICK&)>& comesBefore)
{
    std::stable_sort(m_members.begin(), m_members.end(),
                     [&](const value_type& a, const value_type& b) { return comesBefore(*a, *b); });
    // The index holds records, not positions, so it stays right unless a nick is listed twice:
    // then the sort may have put another of its members first.
    if (m_index.size() != m_members.size()) Rebuild();
}

std::size_t NickList::PositionOf(const NICK* member) const
{
    const auto found = std::find_if(m_members.begin(), m_members.end(),
                                    [member](const value_type& candidate) { return candidate.get() == member; });
    return static_cast<std::size_t>(found - m_members.begin());
}

void NickList::Unindex(std::u16string_view nick, const NICK* member)
{
    const auto entry = m_index.find(nick);
    if (entry == m_index.end()) return;
    if (--entry->second.count == 0) {
        m_index.erase(entry);
        return;
    }
    if (entry->second.first != member) return;
    // The nick is listed again further on: the next one in list order becomes the first.
    const auto next = std::find_if(m_members.begin() + static_cast<std::ptrdiff_t>(PositionOf(member)) + 1,
                                   m_members.end(), [&](const value_type& m) { return NamesMatch(m->nick, nick, m_mapping); });
    entry->second.first = next == m_members.end() ? nullptr : next->get();
}

void NickList::Rebuild()
{
    m_index = Index(m_members.size(), Hash{m_mapping}, Equal{m_mapping});
    for (const value_type& member : m_members) {
        const auto [entry, added] = m_index.try_emplace(member->nick);
        if (added) entry->second.first = member.get();
        ++entry->second.count;
    }
}

}  // namespace parlix::engine
