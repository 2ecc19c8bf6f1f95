// The window and user model: names entries, prefixes, nick order, identity, lookups, list items
// and the compact line store.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "engine/default_identity.h"
#include "engine/line_store.h"
#include "engine/list_item.h"
#include "engine/nick.h"
#include "engine/server.h"
#include "engine/session_list.h"

namespace parlix::engine {
namespace {

// The flags run op, voice, owner, halfop, so Flags(u"bob", false, false, false, true) is a
// half-operator. User and host keep their defaults.
NICK Flags(std::u16string nick, bool op, bool voice, bool owner, bool halfop)
{
    NICK n;
    n.nick = std::move(nick);
    n.op = op;
    n.voice = voice;
    n.owner = owner;
    n.halfop = halfop;
    return n;
}

// Leaves the status flags at their defaults, and the parts not passed stay empty:
// Who(u"irc.example.net") expects a nick with no user and no host.
NICK Who(std::u16string nick, std::u16string user = {}, std::u16string host = {})
{
    NICK n;
    n.nick = std::move(nick);
    n.user = std::move(user);
    n.host = std::move(host);
    return n;
}

// The entry is UTF-8 bytes while the expected nick is UTF-16, so a case covers the conversion as
// well as the status characters.
struct NamesCase {
    const char* name;
    const char* entry;
    NICK expected;
};

class NickFromNamesEntryTest : public testing::TestWithParam<NamesCase> {};

TEST_P(NickFromNamesEntryTest, TakesStatusCharactersInOrder)
{
    EXPECT_EQ(NickFromNamesEntry(GetParam().entry), GetParam().expected);
}

// Order decides what counts as status. In "@+amy" both characters are taken, but in "+@carl" the
// voice sign has already been passed, so the at sign stays in the nick. In "@.zed" the dot after
// the at sign marks the owner.
INSTANTIATE_TEST_SUITE_P(
    Entries, NickFromNamesEntryTest,
    testing::Values(NamesCase{"OpThenVoice", "@+amy", Flags(u"amy", true, true, false, false)},
                    NamesCase{"HalfOp", "%bob", Flags(u"bob", false, false, false, true)},
                    NamesCase{"VoiceThenOpKeepsAtSign", "+@carl", Flags(u"@carl", false, true, false, false)},
                    NamesCase{"OwnerAfterOp", "@.zed", Flags(u"zed", true, false, true, false)},
                    NamesCase{"Plain", "Dave", Flags(u"Dave", false, false, false, false)},
                    NamesCase{"Empty", "", NICK{}},
                    NamesCase{"Utf8Nick", "+J\xc3\xb6rg", Flags(u"J\u00f6rg", false, true, false, false)}),
    [](const auto& info) { return info.param.name; });

struct PrefixCase {
    const char* name;
    const char* prefix;
    NICK expected;
};

class NickFromPrefixTest : public testing::TestWithParam<PrefixCase> {};

TEST_P(NickFromPrefixTest, SplitsNickUserAndHost)
{
    EXPECT_EQ(NickFromPrefix(std::string_view(GetParam().prefix)), GetParam().expected);
}

// The split is at the last at sign, then at the last bang before it: "a!b@c!d@e" gives host "e",
// then user "d", then nick "a!b@c". When either sign is missing, or the bang comes only after the
// at sign as in "a@b!c", the whole prefix is the nick. "!@" splits into three empty parts, which
// equals a default NICK.
INSTANTIATE_TEST_SUITE_P(
    Prefixes, NickFromPrefixTest,
    testing::Values(PrefixCase{"ServerName", "irc.example.net", Who(u"irc.example.net")},
                    PrefixCase{"Full", "amy!ident@host.example", Who(u"amy", u"ident", u"host.example")},
                    PrefixCase{"BangWithoutAt", "amy!ident", Who(u"amy!ident")},
                    PrefixCase{"AtWithoutBang", "amy@host", Who(u"amy@host")},
                    PrefixCase{"EmptyParts", "!@", NICK{}},
                    PrefixCase{"LastAtAndBangBeforeIt", "a!b@c!d@e", Who(u"a!b@c", u"d", u"e")},
                    PrefixCase{"AtBeforeBangOnly", "a@b!c", Who(u"a@b!c")}),
    [](const auto& info) { return info.param.name; });

TEST(NickOrderTest, StatusGroupsThenCodeUnits)
{
    // The input mixes the groups and has no two equal entries, so the unstable std::sort has one
    // possible result.
    std::vector<NICK> nicks = {Flags(u"anna", false, false, false, false), Flags(u"carl", false, true, false, false),
                               Flags(u"Dave", false, false, false, false), Flags(u"bob", false, false, false, true),
                               Flags(u"amy", true, false, false, false),   Flags(u"zed", false, false, true, false),
                               Flags(u"annabel", false, false, false, false), Flags(u"ann", false, false, false, false)};
    std::sort(nicks.begin(), nicks.end(), NickComesBefore);
    std::vector<std::u16string> order;
    for (const NICK& n : nicks) order.push_back(n.nick);
    // Owner, operator, half-operator and voice come first, then the plain nicks. Among those
    // "Dave" leads because 'D' (68) is below 'a' (97), and a nick that is a prefix of another goes
    // before it: ann, anna, annabel.
    EXPECT_EQ(order, (std::vector<std::u16string>{u"zed", u"amy", u"bob", u"carl", u"Dave", u"ann", u"anna", u"annabel"}));
}

// The third stored value is expected in the host field, as "Amy Pond" shows.
struct IdentityCase {
    const char* name;
    settings::IdentityValues stored;
    NICK expected;  // an empty host stands for the account name
};

class DefaultIdentityTest : public testing::TestWithParam<IdentityCase> {};

TEST_P(DefaultIdentityTest, FillsEmptyValuesOnAFreshThread)
{
    NICK identity;
    // The number in a made-up nick comes from a per-thread generator, so a new thread gives the
    // same first number whatever ran earlier. Joining before the comparison makes the write to
    // identity visible here.
    std::thread([&] { identity = DefaultIdentity(GetParam().stored); }).join();
    NICK expected = GetParam().expected;
    // The account name depends on the machine running the test, so it can't stand in the table and
    // is filled in here on a copy of the parameter.
    if (expected.host.empty()) expected.host = AccountName();
    EXPECT_EQ(identity, expected);
}

// "User41" is "User" followed by 41, the first number GeneratorSequencePerThread expects from a
// fresh thread. In OnlyNickSet the user and host are still filled in, each value on its own.
INSTANTIATE_TEST_SUITE_P(
    Stored, DefaultIdentityTest,
    testing::Values(IdentityCase{"AllEmpty", {}, Who(u"User41", u"User", u"")},
                    IdentityCase{"AllSet", {u"amy", u"ident", u"Amy Pond"}, Who(u"amy", u"ident", u"Amy Pond")},
                    IdentityCase{"OnlyNickSet", {u"amy", u"", u""}, Who(u"amy", u"User", u"")}),
    [](const auto& info) { return info.param.name; });

TEST(DefaultIdentityTest, GeneratorSequencePerThread)
{
    std::vector<int> values;
    std::thread([&] {
        for (int i = 0; i < 3; ++i) values.push_back(NextThreadRandom());
    }).join();
    EXPECT_EQ(values, (std::vector<int>{41, 18467, 6334}));
    EXPECT_FALSE(AccountName().empty());
}

TEST(ServerLookupTest, NamesMatchExactlyAndActiveWindowStaysInBounds)
{
    SERVER session;
    auto lower = std::make_shared<CHANNEL>(u"#chan");
    auto query = std::make_shared<QUERY>(u"amy");
    // Positions count the server itself as 0 and its windows from 1, so lower is 1 and query is 2.
    session.windows = {lower, query};
    EXPECT_EQ(session.FindWindow(u"#Chan"), nullptr);  // letter case matters
    EXPECT_EQ(session.FindChannel(u"#chan"), lower);
    EXPECT_EQ(session.FindChannel(u"amy"), nullptr);   // a query is not a channel
    EXPECT_EQ(session.IndexOf(query.get()), 2);
    EXPECT_EQ(session.IndexOf(&session), 0);

    // The two lookups differ only for position 0: ActiveWindow gives null there,
    // ActiveWindowOrServer the session.
    struct Row {
        int selected;
        IRCWINDOWBASE* active;
        IRCWINDOWBASE* activeOrServer;
    };
    // With two windows the valid positions are 0 to 2, so 3 and -1 are the first values outside on
    // either side, and both lookups must give null for them.
    for (const Row& row : {Row{0, nullptr, &session}, Row{2, query.get(), query.get()}, Row{3, nullptr, nullptr},
                           Row{-1, nullptr, nullptr}}) {
        session.selected = row.selected;
        EXPECT_EQ(ActiveWindow(session).get(), row.active) << row.selected;
        EXPECT_EQ(ActiveWindowOrServer(session), row.activeOrServer) << row.selected;
    }
    EXPECT_TRUE(session.RemoveWindow(lower.get()));
    EXPECT_EQ(session.IndexOf(query.get()), 1);  // later windows shift down
}

TEST(ServerIdentityTest, NickSnapshotFollowsTheIdentity)
{
    SERVER session;
    // SetNick afterwards must replace the nick alone: the user set here is still there, and both
    // the UTF-16 and the UTF-8 form show the new nick.
    session.SetIdentity(Who(u"amy", u"ident", u"Amy Pond"));
    session.SetNick(u"J\u00f6rg");
    EXPECT_EQ(session.Identity().user, u"ident");
    EXPECT_EQ(session.NickSnapshot(), u"J\u00f6rg");
    EXPECT_EQ(session.NickUtf8(), "J\xc3\xb6rg");
}

TEST(SessionListTest, FindsLiveSessionsByHandleOnly)
{
    auto first = std::make_shared<SERVER>();
    auto second = std::make_shared<SERVER>();
    EXPECT_NE(first->Handle(), second->Handle());
    AddSession(first);
    AddSession(second);
    EXPECT_EQ(FindSession(second->Handle()), second);
    EXPECT_EQ(FindSession(0), nullptr);
    // The local pointer keeps the session alive after its removal, so the failed lookup below
    // shows that being in the list counts, not merely existing. The second removal finds nothing
    // and returns false.
    EXPECT_TRUE(RemoveSession(first.get()));
    EXPECT_FALSE(RemoveSession(first.get()));
    EXPECT_EQ(FindSession(first->Handle()), nullptr);
    // The session list outlives this test, so both sessions are taken out again before it ends.
    EXPECT_TRUE(RemoveSession(second.get()));
}

TEST(ListItemTest, SettersNotifyOnlyOnChange)
{
    ListItem item;
    std::vector<std::string> raised;
    item.SetPropertyChanged([&](std::string_view name) { raised.emplace_back(name); });
    EXPECT_EQ(item.ColorX(), (ItemColor{255, 0, 0, 255}));  // a new item is opaque blue
    // Blue is already 255 in a new item, so this raises nothing. SetR(10) is a real change and
    // raises both "R" and the combined "ColorX".
    item.SetB(255);
    item.SetR(10);
    item.SetFile_Status(1);
    item.SetFile_Status(1);
    item.SetFile_RemoteName(u"a.txt");
    EXPECT_EQ(raised, (std::vector<std::string>{"R", "ColorX", "File_Status", "File_RemoteName"}));
    EXPECT_TRUE(item.IsRunning());
    EXPECT_EQ(item.ProgressValue(), 0.0);  // size unknown
    item.SetFile_Size(4);
    // One of four bytes done gives 1 / 4 = 0.25, while the unknown size above gave 0.0 rather than
    // a division by zero.
    item.SetFile_SizeCompleted(1);
    EXPECT_EQ(item.ProgressValue(), 0.25);
}

TEST(LineStoreTest, StoresLinesWithCrLfAcrossBlocks)
{
    LineStore store;
    // The literal is split because a hex escape takes every hex digit that follows: "\x0312" would
    // be one character instead of \x03 and then "12".
    store.Append(u"\x03" u"12 \u2192 caf\u00e9");
    store.AppendUtf8(std::string(20000, 'x'));  // a long line gets its own block
    for (int i = 0; i < 5000; ++i) store.AppendUtf8("line " + std::to_string(i));
    ASSERT_EQ(store.Size(), 5002u);
    EXPECT_EQ(store.Utf16(0), u"\x03" u"12 \u2192 caf\u00e9\r\n");
    // The Text forms leave out the CR LF that Utf8 and Utf16 include, hence exactly 20000 here.
    EXPECT_EQ(store.TextUtf8(1).size(), 20000u);
    EXPECT_EQ(store.Utf8(5001), "line 4999\r\n");
    EXPECT_EQ(store.AllTextUtf8()[4], "line 2");
    store.Clear();
    EXPECT_TRUE(store.Empty());
    EXPECT_EQ(store.JoinedUtf8(), "");
}

TEST(LineStoreTest, CostsLessThanTwiceTheText)
{
    LineStore store;
    std::size_t text = 0;
    for (int i = 0; i < 100000; ++i) {
        const std::string line = "<\x02nick" + std::to_string(i % 50) + "\x02> some channel text number " + std::to_string(i);
        store.AppendUtf8(line);
        // Counts the text without its line ends, so the CR LF pairs and the store's bookkeeping
        // must fit in the other half of the limit. The longest line is 41 bytes, which leaves
        // little room for overhead per line.
        text += line.size();
    }
    EXPECT_LT(store.MemoryBytes(), 2 * text);
}

}  // namespace
}  // namespace parlix::engine
