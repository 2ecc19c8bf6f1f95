// NickList: a channel's members in list order, with a lookup by nick that does not scan the list.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/protocol/case_mapping.h"
#include "engine/protocol/nick.h"

namespace parlix::engine {

// Reads like a vector of shared NICK records (size, index, iteration) so that the nick list and
// the actions can walk it, but every change goes through its own operations: they keep an index
// from nick to the first member of that nick, which the handlers of a busy channel use for each
// received line instead of comparing against every member.
//
// A member's nick must be changed only through Rename, never through the record itself, or the
// index would no longer find it. The other fields (user, host, flags) may be changed in place.
// Nicks are compared with the list's casemapping (rfc1459 until the server names another), so
// "Bob[1]" finds "bob{1}". When the same nick is listed twice, lookups and removals find the
// first in list order, as a scan would.
class NickList {
public:
    using value_type = std::shared_ptr<NICK>;
    using const_iterator = std::vector<value_type>::const_iterator;

    std::size_t size() const { return m_members.size(); }
    bool empty() const { return m_members.empty(); }
    const value_type& operator[](std::size_t i) const { return m_members[i]; }
    const_iterator begin() const { return m_members.begin(); }
    const_iterator end() const { return m_members.end(); }

    // Appends a member; a null record is ignored.
    void push_back(value_type member);
    void clear();

    // Compares nicks from now on as the server does; the index is rebuilt when the mapping changes.
    void SetCaseMapping(CaseMapping mapping);
    CaseMapping Mapping() const { return m_mapping; }

    // The first member with that nick, or null.
    NICK* Find(std::u16string_view nick) const;
    // Removes the first member with that nick; false when there is none. The list keeps its
    // order, so the members after it move up (found by comparing pointers, not nicks).
    bool Remove(std::u16string_view nick);
    // Gives the first member named oldNick the nick newNick; false when there is none.
    bool Rename(std::u16string_view oldNick, std::u16string_view newNick);
    // Orders the members with a stable sort by comparator (a strict weak order on records).
    void StableSort(const std::function<bool(const NICK&, const NICK&)>& comesBefore);

private:
    // Heterogeneous lookup: a nick is looked up as a view, without building a string. Both carry
    // the casemapping, so nicks that the server treats as one share an entry.
    struct Hash {
        using is_transparent = void;
        CaseMapping mapping;
        std::size_t operator()(std::u16string_view text) const { return FoldedNameHash(text, mapping); }
    };
    struct Equal {
        using is_transparent = void;
        CaseMapping mapping;
        bool operator()(std::u16string_view a, std::u16string_view b) const { return NamesMatch(a, b, mapping); }
    };
    struct Entry {
        NICK* first = nullptr;     // the first member with this nick in list order
        std::size_t count = 0;     // how many members have this nick
    };
    using Index = std::unordered_map<std::u16string, Entry, Hash, Equal>;

    // The position of member in the list (a scan of pointers, used only on removal).
    std::size_t PositionOf(const NICK* member) const;
    // Takes one member of nick out of the index; finds the next first member when it was first.
    void Unindex(std::u16string_view nick, const NICK* member);
    void Rebuild();

    std::vector<value_type> m_members;
    CaseMapping m_mapping = CaseMapping::Rfc1459;
    Index m_index{0, Hash{CaseMapping::Rfc1459}, Equal{CaseMapping::Rfc1459}};
};

}  // namespace parlix::engine
