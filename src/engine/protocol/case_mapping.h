// CaseMapping: how a server compares nicks and channel names (its 005 CASEMAPPING token).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace parlix::engine {

// Which letters a server treats as the same when it compares names:
//   Ascii          A-Z equal a-z
//   Rfc1459        also [ ] \ ^ equal { } | ~ (the protocol's default when a server names none)
//   StrictRfc1459  also [ ] \ equal { } |, but ^ and ~ differ
enum class CaseMapping { Ascii, Rfc1459, StrictRfc1459 };

// One UTF-16 code unit in its lower-case form under mapping; units outside ASCII are kept.
//   FoldNameUnit(u'[', CaseMapping::Rfc1459) -> u'{'
constexpr char16_t FoldNameUnit(char16_t unit, CaseMapping mapping)
{
    // The upper-case ranges end at 'Z' (0x5A), ']' (0x5D) or '^' (0x5E); each maps 0x20 higher.
    char16_t lastUpper = u'Z';
    if (mapping == CaseMapping::Rfc1459) lastUpper = u'^';
    if (mapping == CaseMapping::StrictRfc1459) lastUpper = u']';
    return unit >= u'A' && unit <= lastUpper ? static_cast<char16_t>(unit + 0x20) : unit;
}

// The two names are the same name for a server with that mapping.
constexpr bool NamesMatch(std::u16string_view a, std::u16string_view b, CaseMapping mapping)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i] && FoldNameUnit(a[i], mapping) != FoldNameUnit(b[i], mapping)) return false;
    }
    return true;
}

// A hash that names equal under the mapping share (FNV-1a over the folded code units).
constexpr std::size_t FoldedNameHash(std::u16string_view name, CaseMapping mapping)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (char16_t unit : name) {
        hash ^= FoldNameUnit(unit, mapping);
        hash *= 1099511628211ull;
    }
    return static_cast<std::size_t>(hash);
}

}  // namespace parlix::engine
