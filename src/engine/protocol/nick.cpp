// Building NICK records from names entries and prefixes, and the nick-list order.
#include "engine/protocol/nick.h"

#include <algorithm>
#include <utility>

#include "engine/protocol/utf_text.h"

namespace parlix::engine {

NICK NickFromNamesEntry(std::string_view utf8Entry)
{
    // Built once, on the first call, and shared read-only by later ones.
    static const ServerSupport defaults;
    return NickFromNamesEntry(utf8Entry, defaults);
}

NICK NickFromNamesEntry(std::string_view utf8Entry, const ServerSupport& support)
{
    NICK result;
    result.nick = ToUtf16(utf8Entry);
    std::size_t statusEnd = 0;
    while (statusEnd < result.nick.size()) {
        const std::size_t rank = support.RankOfChar(result.nick[statusEnd]);
        if (rank == ServerSupport::kNoRank) break;
        // The result is ignored on purpose: a repeated status character changes nothing but must
        // still be counted in statusEnd, so that "@@+amy" loses three units and leaves "amy".
        SetStatus(result, support, rank, true);
        ++statusEnd;
    }
    result.nick.erase(0, statusEnd);
    // userhost-in-names lists "nick!user@host".
    if (result.nick.find(u'!') != std::u16string::npos) {
        // Runs after the status characters are gone, or they would end up in the nick. Only the
        // three text parts are moved over, because parts has empty statuses and taking it whole
        // would lose those gathered above.
        NICK parts = NickFromPrefix(std::u16string_view(result.nick));
        result.nick = std::move(parts.nick);
        result.user = std::move(parts.user);
        result.host = std::move(parts.host);
    }
    return result;
}

bool SetStatus(NICK& member, const ServerSupport& support, std::size_t rank, bool on)
{
    // A rank outside the server's list has no character or mode to look up, so it is refused
    // before either is read.
    if (rank >= support.RankCount()) return false;
    const char16_t statusChar = support.RankChar(rank);
    // The flag is written before the check for a change below, so it is brought in step even when
    // the status text already agrees. Modes other than these four live in status alone.
    switch (support.RankMode(rank)) {
    case u'o':
        member.op = on;
        break;
    case u'v':
        member.voice = on;
        break;
    case u'q':
        member.owner = on;
        break;
    case u'h':
        member.halfop = on;
        break;
    default:
        break;
    }
    std::u16string& status = member.status;
    const std::size_t held = status.find(statusChar);
    if (on == (held != std::u16string::npos)) return false;
    if (!on) {
        status.erase(held, 1);
        return true;
    }
    // Before the first status of a lower rank (or one the server no longer names).
    std::size_t at = 0;
    while (at < status.size() && support.RankOfChar(status[at]) < rank) ++at;
    status.insert(at, 1, statusChar);
    return true;
}

namespace {

// The same split on either text width: nick!user@host with the last "@" and the last "!" before it.
template <typename View>
void SplitPrefix(View prefix, View& nick, View& user, View& host)
{
    // Both early returns leave the whole prefix as the nick and do not touch user and host, so
    // callers pass those in empty. "a!b!c@h" splits into "a!b", "c" and "h".
    nick = prefix;
    const auto at = prefix.rfind('@');
    if (at == View::npos) return;
    const auto bang = prefix.rfind('!', at);
    if (bang == View::npos) return;
    nick = prefix.substr(0, bang);
    user = prefix.substr(bang + 1, at - bang - 1);
    host = prefix.substr(at + 1);
}

}  // namespace

NICK NickFromPrefix(std::string_view utf8Prefix)
{
    std::string_view nick, user, host;
    SplitPrefix(utf8Prefix, nick, user, host);
    NICK result;
    result.nick = ToUtf16(nick);
    result.user = ToUtf16(user);
    result.host = ToUtf16(host);
    return result;
}

NICK NickFromPrefix(std::u16string_view prefix)
{
    NICK result;
    AssignFromPrefix(result, prefix);
    return result;
}

void AssignFromPrefix(NICK& out, std::u16string_view prefix)
{
    std::u16string_view nick, user, host;
    SplitPrefix(prefix, nick, user, host);
    // Emptied and appended to rather than assigned: a plain copy into the kept buffer, cheaper
    // than assign's handling of overlapping text (which the caller rules out, see the header).
    for (auto [field, part] : {std::pair{&out.nick, nick}, {&out.user, user}, {&out.host, host}}) {
        field->clear();
        field->append(part);
    }
    out.op = out.voice = out.owner = out.halfop = false;
    out.status.clear();
}

bool NickNameComesBefore(std::u16string_view a, std::u16string_view b, CaseMapping mapping)
{
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const char16_t foldedA = FoldNameUnit(a[i], mapping);
        const char16_t foldedB = FoldNameUnit(b[i], mapping);
        // The first differing folded unit decides; length counts only when one name is a prefix of
        // the other, as with "ann" before "anna".
        if (foldedA != foldedB) return foldedA < foldedB;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    // Names the server holds for one ("Amy", "amy") still get a fixed order between them.
    return a < b;
}

namespace {

bool FlagsComeBefore(const NICK& a, const NICK& b, CaseMapping mapping)
{
    // At the first flag that differs, the member holding it comes first. Equal members give false
    // in both directions, as a sort's comparison must.
    if (a.owner != b.owner) return a.owner;
    if (a.op != b.op) return a.op;
    if (a.halfop != b.halfop) return a.halfop;
    if (a.voice != b.voice) return a.voice;
    return NickNameComesBefore(a.nick, b.nick, mapping);
}

}  // namespace

bool NickComesBefore(const NICK& a, const NICK& b)
{
    return FlagsComeBefore(a, b, CaseMapping::Rfc1459);
}

bool NickComesBeforeByRank(const NICK& a, const NICK& b, const ServerSupport& support)
{
    const auto highest = [&](const NICK& n) {
        // Relies on status being kept highest rank first, the order SetStatus maintains, so the
        // front character alone gives the rank.
        return n.status.empty() ? ServerSupport::kNoRank : support.RankOfChar(n.status.front());
    };
    const std::size_t rankA = highest(a);
    const std::size_t rankB = highest(b);
    if (rankA != rankB) return rankA < rankB;
    // Members with the same highest status can still differ in lower ones: "@+" comes before "@"
    // because the voice flag decides before the names do.
    return FlagsComeBefore(a, b, support.Mapping());
}

std::u16string CutNick(std::u16string_view nick, std::size_t maxBytes)
{
    std::size_t bytes = 0;
    std::size_t end = 0;
    while (end < nick.size()) {
        const char16_t unit = nick[end];
        // A surrogate pair is one character of four UTF-8 bytes and is taken or left as a whole.
        // The bounds check comes before the read of the second unit; a surrogate without its
        // partner counts as three bytes.
        const bool pair = unit >= 0xD800 && unit <= 0xDBFF && end + 1 < nick.size() && nick[end + 1] >= 0xDC00 &&
                          nick[end + 1] <= 0xDFFF;
        const std::size_t size = pair ? 4 : unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3;
        // Stops before the character that would pass the limit. For u"été" and 3, the sizes 2 and
        // 1 fill the budget, the last 2 would make 5, and end stays at 2.
        if (bytes + size > maxBytes) break;
        bytes += size;
        end += pair ? 2 : 1;
    }
    return std::u16string(nick.substr(0, end));
}

}  // namespace parlix::engine
