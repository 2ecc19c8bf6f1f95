// Building NICK records from names entries and prefixes, and the nick-list order.
#include "engine/nick.h"

#include <utility>

#include "engine/utf_text.h"

namespace parlix::engine {

NICK NickFromNamesEntry(std::string_view utf8Entry)
{
    NICK result;
    const auto take = [&](char status, bool& flag) {
        if (!utf8Entry.empty() && utf8Entry.front() == status) {
            flag = true;
            utf8Entry.remove_prefix(1);
        }
    };
    take('@', result.op);
    take('+', result.voice);
    take('.', result.owner);
    take('%', result.halfop);
    result.nick = ToUtf16(utf8Entry);
    return result;
}

namespace {

// The same split on either text width: nick!user@host with the last "@" and the last "!" before it.
template <typename View>
void SplitPrefix(View prefix, View& nick, View& user, View& host)
{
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
}

bool NickComesBefore(const NICK& a, const NICK& b)
{
    if (a.owner != b.owner) return a.owner;
    if (a.op != b.op) return a.op;
    if (a.halfop != b.halfop) return a.halfop;
    if (a.voice != b.voice) return a.voice;
    return a.nick < b.nick;
}

}  // namespace parlix::engine
