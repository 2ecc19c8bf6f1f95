// DefaultIdentity with its per-thread generator and the account name lookup.
#include "engine/session/default_identity.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/protocol/utf_text.h"

namespace parlix::engine {

namespace {

// Fills a connection's identity from the stored settings, replacing each empty field on its own: a
// numbered nick, a fixed user name, or the account's name from the password database.
constexpr std::size_t kMaxAccountName = 1000;

}  // namespace

int NextThreadRandom()
{
    thread_local std::uint32_t state = 1;
    // Unsigned arithmetic wraps at 32 bits, which the sequence relies on. From state 1 it gives
    // 2745024, and shifted right by 16 that is 41.
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7FFF);
}

std::u16string AccountName()
{
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf returns -1 when it has no limit to report, hence the fixed size.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return {};
    // The entry's strings lie in buffer, so they are copied out here.
    std::string name = found->pw_gecos ? found->pw_gecos : "";
    name = name.substr(0, name.find(','));  // GECOS: full name, room, phones...
    if (name.empty() && found->pw_name) name = found->pw_name;
    std::u16string text = ToUtf16(name);
    if (text.size() > kMaxAccountName) text.resize(kMaxAccountName);
    return text;
}

NICK DefaultIdentity(const settings::IdentityValues& stored)
{
    NICK identity;
    identity.nick = stored.nick.empty() ? u"User" + ToUtf16(std::to_string(NextThreadRandom() % 10000)) : stored.nick;
    identity.user = stored.user.empty() ? u"User" : stored.user;
    identity.host = stored.name.empty() ? AccountName() : stored.name;
    return identity;
}

NICK DefaultIdentity()
{
    return DefaultIdentity(settings::ReadIdentity());
}

}  // namespace parlix::engine
