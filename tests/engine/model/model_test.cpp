// The window and user model: names entries, prefixes, nick order, identity, lookups, list items
// and the compact line store.
#include <gtest/gtest.h>

#include <sys/mman.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/model/list_item.h"
#include "engine/protocol/nick.h"
#include "engine/session/default_identity.h"
#include "engine/session/server.h"
#include "engine/session/session_list.h"
#include "engine/session/token_bucket.h"
#include "engine/store/line_store.h"
#include "support/stored_lines.h"

namespace parlix::engine {
namespace {

// Leaves the status text empty, so on its own it describes a member whose status characters are
// not recorded; Holding adds them.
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

// Sets the address parts and leaves flags and status at their defaults. With one argument it
// stands for a prefix that could not be split.
NICK Who(std::u16string nick, std::u16string user = {}, std::u16string host = {})
{
    NICK n;
    n.nick = std::move(nick);
    n.user = std::move(user);
    n.host = std::move(host);
    return n;
}

// A member with the statuses given as the server's characters; the flags follow the modes o,
// v, q and h: "@" op, "+" voice, "." owner, "%" halfop by default, "~" owner with kRanked.
NICK Holding(std::u16string nick, std::u16string status, bool op, bool voice, bool owner, bool halfop)
{
    // The status must be given highest rank first, as the model keeps it, because whole NICK
    // values are compared.
    NICK n = Flags(std::move(nick), op, voice, owner, halfop);
    n.status = std::move(status);
    return n;
}

// The entry is raw UTF-8 as received, while the expected nick is UTF-16.
struct NamesCase {
    const char* name;
    const char* entry;
    const char16_t* prefixToken;  // a 005 PREFIX token, or null for the default statuses
    NICK expected;
};

class NickFromNamesEntryTest : public testing::TestWithParam<NamesCase> {};

TEST_P(NickFromNamesEntryTest, TakesEveryLeadingStatusCharacter)
{
    ServerSupport support;
    // Without a token the object keeps its default statuses, owner ".", op "@", halfop "%" and
    // voice "+".
    if (GetParam().prefixToken != nullptr) support.ApplyToken(GetParam().prefixToken);
    EXPECT_EQ(NickFromNamesEntry(GetParam().entry, support), GetParam().expected);
}

// Modes and characters pair up by place: q with "~", a with "&", o with "@", h with "%" and v with
// "+", highest rank first.
constexpr const char16_t* kRanked = u"PREFIX=(qaohv)~&@%+";

// Leading characters are taken in whatever order they come, then kept once each in rank order:
// "@@+@dan" gives "@+" and "@.zed" gives ".@". The first character that is no status starts the
// nick, so ".amy" stays whole where the server does not list ".". For "&" there is no flag, so it
// shows in the status text alone.
INSTANTIATE_TEST_SUITE_P(
    Entries, NickFromNamesEntryTest,
    testing::Values(NamesCase{"OpThenVoice", "@+amy", nullptr, Holding(u"amy", u"@+", true, true, false, false)},
                    NamesCase{"HalfOp", "%bob", nullptr, Holding(u"bob", u"%", false, false, false, true)},
                    NamesCase{"VoiceThenOpTakesBoth", "+@carl", nullptr, Holding(u"carl", u"@+", true, true, false, false)},
                    NamesCase{"OwnerAfterOpKeptInRankOrder", "@.zed", nullptr, Holding(u"zed", u".@", true, false, true, false)},
                    NamesCase{"RepeatedStatusesOnce", "@@+@dan", nullptr, Holding(u"dan", u"@+", true, true, false, false)},
                    NamesCase{"OnlyStatusCharacters", "@+", nullptr, Holding(u"", u"@+", true, true, false, false)},
                    NamesCase{"StatusCharacterInsideNickKept", "a@b", nullptr, Flags(u"a@b", false, false, false, false)},
                    NamesCase{"Plain", "Dave", nullptr, Flags(u"Dave", false, false, false, false)},
                    NamesCase{"Empty", "", nullptr, NICK{}},
                    NamesCase{"Utf8Nick", "+J\xc3\xb6rg", nullptr, Holding(u"J\u00f6rg", u"+", false, true, false, false)},
                    NamesCase{"ServerOwnerAndAdmin", "&~amy", kRanked, Holding(u"amy", u"~&", false, false, true, false)},
                    NamesCase{"DefaultCharacterUnknownToServer", ".amy", kRanked, Flags(u".amy", false, false, false, false)},
                    NamesCase{"NoStatusesAtAll", "@amy", u"PREFIX=", Flags(u"@amy", false, false, false, false)}),
    [](const auto& info) { return info.param.name; });

// The status text grows by rank and not by time: setting v, q and a gives "+", then "~+", then
// "~&+". Taking q away leaves "&+" and clears the owner flag with it. The result tells whether
// anything changed.
TEST(NickStatusTest, SetAndClearKeepRankOrderAndFlags)
{
    ServerSupport support;
    support.ApplyToken(kRanked);
    NICK member = Flags(u"amy", false, false, false, false);
    // SetStatus works on ranks, so the mode letter is first looked up in what the server
    // announced.
    const auto set = [&](char16_t mode, bool on) { return SetStatus(member, support, support.RankOfMode(mode), on); };
    EXPECT_TRUE(set(u'v', true));
    EXPECT_TRUE(set(u'q', true));
    EXPECT_TRUE(set(u'a', true));
    EXPECT_FALSE(set(u'v', true));  // held already
    EXPECT_EQ(member, Holding(u"amy", u"~&+", false, true, true, false));
    EXPECT_TRUE(set(u'q', false));
    EXPECT_FALSE(set(u'o', false));  // not held
    EXPECT_EQ(member, Holding(u"amy", u"&+", false, true, false, false));
    // A mode that is no status has no rank; it must report no change instead of being used as a
    // place in the rank list.
    EXPECT_FALSE(SetStatus(member, support, ServerSupport::kNoRank, true));
}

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

// The split is at the last "@" and then at the last "!" before it: "a!b@c!d@e" gives host "e",
// user "d" and nick "a!b@c". If either mark is missing, or the "!" comes after the "@", the whole
// text is the nick.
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

TEST(NickOrderTest, StatusGroupsThenNamesWithoutLetterCase)
{
    std::vector<NICK> nicks = {Flags(u"anna", false, false, false, false), Flags(u"carl", false, true, false, false),
                               Flags(u"Dave", false, false, false, false), Flags(u"bob", false, false, false, true),
                               Flags(u"amy", true, false, false, false),   Flags(u"zed", false, false, true, false),
                               Flags(u"annabel", false, false, false, false), Flags(u"ann", false, false, false, false),
                               Flags(u"User41", false, false, false, false), Flags(u"dave", false, false, false, false)};
    // std::sort may reorder equal elements, so the fixed result for "Dave" and "dave" needs a
    // comparison that never calls two different names equal. They fold to the same name, and the
    // code units then put "D" before "d".
    std::sort(nicks.begin(), nicks.end(), NickComesBefore);
    std::vector<std::u16string> order;
    for (const NICK& n : nicks) order.push_back(n.nick);
    EXPECT_EQ(order, (std::vector<std::u16string>{u"zed", u"amy", u"bob", u"carl", u"ann", u"anna", u"annabel",
                                                  u"Dave", u"dave", u"User41"}));
}

// Each mapping folds its own letters: "[" sorts with "{" only where the server holds them equal.
TEST(NickOrderTest, NamesFoldAsTheServerComparesThem)
{
    struct Case {
        const char* name;
        std::u16string a, b;
        CaseMapping mapping;
        // The expected answer for a before b; the loop also asks the other way round.
        bool before;
    } const cases[] = {
        {"UpperAfterLowerLetter", u"User41", u"dave", CaseMapping::Ascii, false},
        {"LowerBeforeUpperLetter", u"dave", u"User41", CaseMapping::Ascii, true},
        {"ShorterFirst", u"ann", u"Anna", CaseMapping::Ascii, true},
        {"BracketFoldsUnderRfc1459", u"[x]", u"|y", CaseMapping::Rfc1459, true},
        {"BracketKeptUnderAscii", u"[x]", u"a", CaseMapping::Ascii, true},
        {"CaretAndTildeDifferUnderStrict", u"^a", u"~a", CaseMapping::StrictRfc1459, true},
        {"SameNameByCodeUnits", u"Amy", u"amy", CaseMapping::Ascii, true},
    };
    // Comparing raw code units would fail some rows: "U" comes before "d" and would put User41
    // ahead of dave. Names that are equal as far as the shorter one goes are ordered by length, so
    // "ann" comes before "Anna".
    for (const Case& c : cases) {
        EXPECT_EQ(NickNameComesBefore(c.a, c.b, c.mapping), c.before) << c.name;
        // With the names swapped the answer must turn round. If both directions said true, the
        // order would be unusable for sorting.
        EXPECT_EQ(NickNameComesBefore(c.b, c.a, c.mapping), !c.before) << c.name;
    }
}

TEST(NickOrderTest, ServerRanksFirstThenTheStatusGroups)
{
    ServerSupport support;
    // "!" and "&" have no flag in NICK, so the place of yan and ann can come only from the status
    // text and this rank list. By flags alone they would be plain members.
    support.ApplyToken(u"PREFIX=(Yqaohv)!~&@%+");
    std::vector<NICK> nicks = {Holding(u"vic", u"+", false, true, false, false),
                               Holding(u"ann", u"&", false, false, false, false),
                               Flags(u"al", false, false, false, false),
                               Holding(u"yan", u"!", false, false, false, false),
                               Holding(u"opv", u"@+", true, true, false, false),
                               Holding(u"Op", u"@", true, false, false, false),
                               Holding(u"own", u"~@", true, false, true, false)};
    // The comparison needs the server's ranks as a third argument, which the lambda brings along.
    std::stable_sort(nicks.begin(), nicks.end(),
                     [&](const NICK& a, const NICK& b) { return NickComesBeforeByRank(a, b, support); });
    std::vector<std::u16string> order;
    for (const NICK& n : nicks) order.push_back(n.nick);
    // opv stands before Op although the shorter name would come first, so here the name does not
    // decide between them.
    EXPECT_EQ(order, (std::vector<std::u16string>{u"yan", u"own", u"ann", u"opv", u"Op", u"vic", u"al"}));
}

struct CaseMappingCase {
    const char* name;
    std::u16string a, b;
    // Whether a and b are the same name under each of the three mappings.
    bool ascii, rfc1459, strict;
};

TEST(CaseMappingTest, EachMappingFoldsItsOwnLetters)
{
    // "^" and "~" are the one pair in which rfc1459 and its strict form differ. "@" and "`" lie as
    // far apart as "A" and "a", so a folding range that began one character too early would
    // wrongly join them.
    const CaseMappingCase cases[] = {
        {"AsciiLetters", u"Amy", u"aMY", true, true, true},
        {"Brackets", u"x[1]", u"X{1}", false, true, true},
        {"Backslash", u"a\\b", u"a|b", false, true, true},
        {"CaretAndTilde", u"x^", u"x~", false, true, false},
        {"LengthDiffers", u"amy", u"amy_", false, false, false},
        {"NonAsciiKept", u"J\u00d6RG", u"j\u00f6rg", false, false, false},
        {"AtAndBacktickStayApart", u"@", u"`", false, false, false},
    };
    for (const CaseMappingCase& c : cases) {
        EXPECT_EQ(NamesMatch(c.a, c.b, CaseMapping::Ascii), c.ascii) << c.name;
        EXPECT_EQ(NamesMatch(c.a, c.b, CaseMapping::Rfc1459), c.rfc1459) << c.name;
        EXPECT_EQ(NamesMatch(c.a, c.b, CaseMapping::StrictRfc1459), c.strict) << c.name;
        for (const CaseMapping mapping : {CaseMapping::Ascii, CaseMapping::Rfc1459, CaseMapping::StrictRfc1459}) {
            // Equal names must have equal hashes, or a hashed lookup would miss them. Nothing is
            // asked for different names, because their hashes may happen to agree.
            if (NamesMatch(c.a, c.b, mapping)) {
                EXPECT_EQ(FoldedNameHash(c.a, mapping), FoldedNameHash(c.b, mapping)) << c.name;
            }
        }
    }
}

// The tokens are those of a 005 reply, applied one after another; the other fields are the state
// expected afterwards.
struct SupportCase {
    const char* name;
    std::vector<std::u16string> tokens;
    std::u16string statusChars;  // highest rank first
    std::u16string statusModes;
    CaseMapping mapping;
    std::u16string argumentsWhenSet;    // of the letters "bklmnoqvIaZ", those that take an argument when set
    std::u16string argumentsWhenUnset;  // and when unset
};

TEST(ServerSupportTest, ReadsPrefixChannelModesAndCaseMapping)
{
    // With CHANMODES=bZ,k,lm,nst the first two groups take an argument both ways, the third only
    // when set and the fourth not at all. So l and m are in "bklmovZ" but not in "bkovZ". Status
    // modes take one both ways, which is why a PREFIX without q also removes q from these lists. A
    // malformed token leaves the earlier values as they were.
    const SupportCase cases[] = {
        {"Defaults", {}, u".@%+", u"qohv", CaseMapping::Rfc1459, u"bkloqvI", u"bkoqvI"},
        {"ServerStatuses", {u"PREFIX=(qaohv)~&@%+"}, u"~&@%+", u"qaohv", CaseMapping::Rfc1459, u"bkloqvIa", u"bkoqvIa"},
        {"NoStatuses", {u"PREFIX="}, u"", u"", CaseMapping::Rfc1459, u"bklI", u"bkI"},
        {"NegatedRestoresDefault", {u"PREFIX=(ov)@+", u"-PREFIX"}, u".@%+", u"qohv", CaseMapping::Rfc1459, u"bkloqvI",
         u"bkoqvI"},
        {"MalformedPrefixIgnored", {u"PREFIX=(ov)@", u"PREFIX=ov@+", u"PREFIX"}, u".@%+", u"qohv",
         CaseMapping::Rfc1459, u"bkloqvI", u"bkoqvI"},
        {"ChannelModes", {u"PREFIX=(ov)@+", u"CHANMODES=bZ,k,lm,nst"}, u"@+", u"ov", CaseMapping::Rfc1459,
         u"bklmovZ", u"bkovZ"},
        {"ChannelModesWithTooFewGroupsIgnored", {u"PREFIX=(ov)@+", u"CHANMODES=b,k"}, u"@+", u"ov",
         CaseMapping::Rfc1459, u"bklovI", u"bkovI"},
        {"Ascii", {u"CASEMAPPING=ascii"}, u".@%+", u"qohv", CaseMapping::Ascii, u"bkloqvI", u"bkoqvI"},
        {"Strict", {u"CASEMAPPING=strict-rfc1459"}, u".@%+", u"qohv", CaseMapping::StrictRfc1459, u"bkloqvI",
         u"bkoqvI"},
        {"UnknownMappingComparesAsAscii", {u"CASEMAPPING=rfc7613"}, u".@%+", u"qohv", CaseMapping::Ascii, u"bkloqvI",
         u"bkoqvI"},
        {"OtherTokensIgnored", {u"NETWORK=Test", u"are supported by this server"}, u".@%+", u"qohv",
         CaseMapping::Rfc1459, u"bkloqvI", u"bkoqvI"},
    };
    for (const SupportCase& c : cases) {
        ServerSupport support;
        for (const std::u16string& token : c.tokens) support.ApplyToken(token);
        std::u16string chars, modes, whenSet, whenUnset;
        for (std::size_t rank = 0; rank < support.RankCount(); ++rank) {
            chars += support.RankChar(rank);
            modes += support.RankMode(rank);
            // The lookup by character must undo the lookup by rank, since names entries are read
            // by character and statuses are kept by rank.
            EXPECT_EQ(support.RankOfChar(support.RankChar(rank)), rank) << c.name;
        }
        // The letters are asked in this fixed order, so the expected texts follow it and not the
        // rank order. The h is not among them, though it is a default status.
        for (const char16_t letter : std::u16string_view(u"bklmnoqvIaZ")) {
            if (support.TakesArgument(letter, true)) whenSet += letter;
            if (support.TakesArgument(letter, false)) whenUnset += letter;
        }
        EXPECT_EQ(chars, c.statusChars) << c.name;
        EXPECT_EQ(modes, c.statusModes) << c.name;
        EXPECT_EQ(support.Mapping(), c.mapping) << c.name;
        EXPECT_EQ(whenSet, c.argumentsWhenSet) << c.name;
        EXPECT_EQ(whenUnset, c.argumentsWhenUnset) << c.name;
    }
}

TEST(TokenBucketTest, BurstThenOnePerIntervalWithoutSavingUpWhileFull)
{
    // The clock starts an hour in, which leaves room for the step that sets it back.
    auto now = std::chrono::steady_clock::time_point() + std::chrono::hours(1);
    // Two tokens at most, one new one each two seconds. The bucket reads the time through the
    // lambda, so changing now moves its clock.
    TokenBucket bucket(2, std::chrono::seconds(2), [&] { return now; });
    struct Step {
        int advanceMs;
        bool taken;
    };
    // Two are taken at once and the third is refused; the next comes after exactly 2000 ms, at
    // 1999 + 1. A wait of 100 seconds still gives two and no more. When the clock goes back 5
    // seconds, the wait starts again from there: a token comes after 2000 ms, not after 7000.
    const Step steps[] = {{0, true},    {0, true},      {0, false},   {1999, false}, {1, true},
                          {0, false},   {100000, true}, {0, true},    {0, false},    {-5000, false},
                          {1999, false}, {1, true}};
    int i = 0;
    for (const Step& step : steps) {
        now += std::chrono::milliseconds(step.advanceMs);
        EXPECT_EQ(bucket.Take(), step.taken) << "step " << i++;
    }
}

struct IdentityCase {
    const char* name;
    settings::IdentityValues stored;
    NICK expected;  // an empty host stands for the account name
};

class DefaultIdentityTest : public testing::TestWithParam<IdentityCase> {};

TEST_P(DefaultIdentityTest, FillsEmptyValuesOnAFreshThread)
{
    NICK identity;
    // The number in a made-up nick comes from a generator kept per thread. On a new thread it
    // begins at 41, which gives "User41" whatever ran before.
    std::thread([&] { identity = DefaultIdentity(GetParam().stored); }).join();
    NICK expected = GetParam().expected;
    // The account name depends on the machine running the test, so it cannot stand in the table
    // and is filled in here.
    if (expected.host.empty()) expected.host = AccountName();
    EXPECT_EQ(identity, expected);
}

// The third stored value ends up in the host field of the NICK, which has no field of its own for
// it in this comparison. Each empty value is filled by itself: a stored nick stays while user and
// host get their defaults.
INSTANTIATE_TEST_SUITE_P(
    Stored, DefaultIdentityTest,
    testing::Values(IdentityCase{"AllEmpty", {}, Who(u"User41", u"User", u"")},
                    IdentityCase{"AllSet", {u"amy", u"ident", u"Amy Pond"}, Who(u"amy", u"ident", u"Amy Pond")},
                    IdentityCase{"OnlyNickSet", {u"amy", u"", u""}, Who(u"amy", u"User", u"")}),
    [](const auto& info) { return info.param.name; });

// The first value, 41, is the one seen in "User41" above. A new thread keeps earlier draws from
// shifting the sequence.
TEST(DefaultIdentityTest, GeneratorSequencePerThread)
{
    std::vector<int> values;
    std::thread([&] {
        for (int i = 0; i < 3; ++i) values.push_back(NextThreadRandom());
    }).join();
    EXPECT_EQ(values, (std::vector<int>{41, 18467, 6334}));
    EXPECT_FALSE(AccountName().empty());
}

TEST(ServerLookupTest, NamesMatchAsTheServerComparesAndActiveWindowStaysInBounds)
{
    SERVER session;
    auto lower = std::make_shared<CHANNEL>(u"#chan[1]");
    auto query = std::make_shared<QUERY>(u"amy");
    // Index 0 is the server's own window, so these two have the indexes 1 and 2.
    session.windows = {lower, query};
    EXPECT_EQ(session.FindWindow(u"#Chan{1}"), lower);  // rfc1459 until the server names another
    // The mapping is read at each lookup: a name found a moment ago through folded brackets is no
    // longer found, while letter case still folds.
    session.support.ApplyToken(u"CASEMAPPING=ascii");
    EXPECT_EQ(session.FindWindow(u"#Chan{1}"), nullptr);
    EXPECT_EQ(session.FindChannel(u"#CHAN[1]"), lower);
    EXPECT_EQ(session.FindChannel(u"amy"), nullptr);   // a query is not a channel
    EXPECT_EQ(session.IndexOf(query.get()), 2);
    EXPECT_EQ(session.IndexOf(&session), 0);

    struct Row {
        int selected;
        IRCWINDOWBASE* active;
        IRCWINDOWBASE* activeOrServer;
    };
    // With two windows, 3 lies past the end and -1 before the start, and both must give null
    // instead of reaching outside the list. For 0 ActiveWindow gives null as well, and only
    // ActiveWindowOrServer names the session itself.
    for (const Row& row : {Row{0, nullptr, &session}, Row{2, query.get(), query.get()}, Row{3, nullptr, nullptr},
                           Row{-1, nullptr, nullptr}}) {
        session.selected = row.selected;
        EXPECT_EQ(ActiveWindow(session).get(), row.active) << row.selected;
        EXPECT_EQ(ActiveWindowOrServer(session), row.activeOrServer) << row.selected;
    }
    // The local pointer keeps the channel alive after it leaves the list, so the raw pointer
    // passed in stays valid during the call.
    EXPECT_TRUE(session.RemoveWindow(lower.get()));
    EXPECT_EQ(session.IndexOf(query.get()), 1);  // later windows shift down
}

TEST(ServerIdentityTest, NickSnapshotFollowsTheIdentity)
{
    SERVER session;
    session.SetIdentity(Who(u"amy", u"ident", u"Amy Pond"));
    // Changes the nick and nothing else of the identity: the user set before stays. Both
    // snapshots, UTF-16 and UTF-8, must follow at once.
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
    // The list lives outside this test, so both sessions are taken out again before it ends;
    // otherwise later tests would find them.
    AddSession(first);
    AddSession(second);
    EXPECT_EQ(FindSession(second->Handle()), second);
    EXPECT_EQ(FindSession(0), nullptr);
    EXPECT_TRUE(RemoveSession(first.get()));
    EXPECT_FALSE(RemoveSession(first.get()));
    // The test still owns this session, so the null comes from its removal and not from its end.
    EXPECT_EQ(FindSession(first->Handle()), nullptr);
    EXPECT_TRUE(RemoveSession(second.get()));
}

// Setting blue to the 255 it already has raises nothing. Red raises its own name and then
// "ColorX", which is made from it. The second status of 1 is silent again, which leaves four
// names.
TEST(ListItemTest, SettersNotifyOnlyOnChange)
{
    ListItem item;
    std::vector<std::string> raised;
    item.SetPropertyChanged([&](std::string_view name) { raised.emplace_back(name); });
    EXPECT_EQ(item.ColorX(), (ItemColor{255, 0, 0, 255}));  // a new item is opaque blue
    item.SetB(255);
    item.SetR(10);
    item.SetFile_Status(1);
    item.SetFile_Status(1);
    item.SetFile_RemoteName(u"a.txt");
    EXPECT_EQ(raised, (std::vector<std::string>{"R", "ColorX", "File_Status", "File_RemoteName"}));
    EXPECT_TRUE(item.IsRunning());
    // The size is still 0 here, so the progress must be given without dividing by it. With size 4
    // and 1 completed it becomes 0.25.
    EXPECT_EQ(item.ProgressValue(), 0.0);  // size unknown
    item.SetFile_Size(4);
    item.SetFile_SizeCompleted(1);
    EXPECT_EQ(item.ProgressValue(), 0.25);
}

TEST(LineStoreTest, StoresLinesWithCrLfAcrossBlocks)
{
    LineStore store;
    store.Append(u"\x03" u"12 \u2192 caf\u00e9");
    store.AppendUtf8(std::string(20000, 'x'));  // a long line gets its own block
    for (int i = 0; i < 5000; ++i) store.AppendUtf8("line " + std::to_string(i));
    ASSERT_EQ(store.Size(), 5002u);
    EXPECT_EQ(store.Utf16(0), u"\x03" u"12 \u2192 caf\u00e9\r\n");
    EXPECT_EQ(store.TextUtf8(1).size(), 20000u);
    EXPECT_EQ(store.Utf8(5001), "line 4999\r\n");
    EXPECT_EQ(parlix::test::StoredTexts(store)[4], "line 2");
    store.Clear();
    EXPECT_TRUE(store.Empty());
    EXPECT_EQ(store.JoinedUtf8(), "");
}

TEST(LineStoreTest, KeepsEachLinesMarkBesideItsPlaceAndTime)
{
    LineStore store;
    // The mark is left out here and counts as false.
    store.AppendUtf8("plain", 5'000);
    store.AppendUtf8(std::string(20000, 'x'), 6'000, true);  // in a block of its own
    store.Append(u"named", 7'000, true);
    EXPECT_EQ(parlix::test::StoredMarks(store), (std::vector<bool>{false, true, true}));
    EXPECT_EQ(parlix::test::StoredTimes(store), (std::vector<LineTime>{5'000, 6'000, 7'000}));
    EXPECT_EQ(store.TextUtf8(2), "named");
}

// The length is 4 GiB and 16 bytes; kept in 32 bits it would read as 16. The line must therefore
// be cut at the store's own bound, and the lines around it must stay whole.
TEST(LineStoreTest, LineTooLongForItsLengthFieldIsCut)
{
    // 4 GiB and a little more of text, mapped without memory behind it: only the bytes the store
    // reads are ever touched.
    const std::size_t size = (std::size_t{1} << 32) + 16;
    // Fresh anonymous pages cost memory only once touched, and MAP_NORESERVE asks the kernel to
    // set no swap aside for the rest.
    void* mapped = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapped == MAP_FAILED) GTEST_SKIP() << "no address space for a 4 GiB line";
    char* text = static_cast<char*>(mapped);
    // Fills a little past the cut, so that a cut made too late would show up as extra letters.
    std::memset(text, 'a', LineStore::kCutLineBytes + 8);
    // A two-byte character across the cut: the cut falls before it, not inside it.
    text[LineStore::kCutLineBytes - 1] = '\xc3';
    text[LineStore::kCutLineBytes] = '\xa9';

    LineStore store;
    store.AppendUtf8("before");
    store.AppendUtf8(std::string_view(text, size));
    store.AppendUtf8("after");
    ::munmap(mapped, size);

    ASSERT_EQ(store.Size(), 3u);
    // The two-byte character starts at the last byte that would fit, so the text kept is one byte
    // shorter than kCutLineBytes. The notice begins with an ellipsis and is part of the stored
    // line.
    EXPECT_EQ(store.TextUtf8(1),
              std::string(LineStore::kCutLineBytes - 1, 'a') + " \xe2\x80\xa6 (the rest of this line was left out)");
    EXPECT_EQ(store.Utf8(2), "after\r\n");
}

TEST(LineStoreTest, PackedBlocksGiveBackEveryLineByteForByte)
{
    // Ordinary chat lines fill many blocks, and the older blocks are packed. Among them, at
    // places that fall all over the blocks, are the odd ones: empty, long enough for a block of
    // their own or larger than a block, with multi-byte characters and formatting codes.
    const std::vector<std::string> odd = {"", std::string(20000, 'l'), std::string(70000, 'L'),
                                          "caf\xc3\xa9 \xe6\xbc\xa2\xe5\xad\x97 \xf0\x9f\x98\x80",
                                          "\x03" "4colour\x0f and \x02" "bold\x02"};
    LineStore store;
    std::vector<std::string> lines;
    std::string joined;
    for (std::size_t i = 0; i < 40000; ++i) {
        // For each 997 numbers the first five take an odd line: 0 to 4, then 997 to 1001, and so
        // on.
        std::string line = i % 997 < odd.size() ? odd[i % 997]
                                                 : "<\x02nick" + std::to_string(i % 50) + "\x02> text number " + std::to_string(i);
        store.AppendUtf8(line, static_cast<LineTime>(i) * 1000, i % 7 == 0);
        joined += line + "\r\n";
        lines.push_back(std::move(line));
    }
    // Packing may still be going on, so its end is awaited before the memory is measured.
    store.FinishPacking();
    // The joined text counts the CR LF of each line too; the store must need less than half of it.
    EXPECT_LT(store.MemoryBytes(), joined.size() / 2) << "the older blocks are packed";

    // Forwards, backwards and jumping between far blocks, so the unpacked blocks kept for reading
    // fill up and turn over.
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < lines.size(); ++i) order.push_back(i);
    // The test comes before the decrement, so the unsigned index stops after 0 instead of wrapping
    // round.
    for (std::size_t i = lines.size(); i-- > 0;) order.push_back(i);
    // 7919 has no factor in common with 40000, so this walk reaches each line once while jumping
    // 7919 lines at a time.
    for (std::size_t i = 0; i < lines.size(); ++i) order.push_back(i * 7919 % lines.size());
    for (std::size_t i : order) {
        ASSERT_EQ(store.TextUtf8(i), lines[i]) << "line " << i;
        ASSERT_EQ(store.Time(i), static_cast<LineTime>(i) * 1000) << "line " << i;
        ASSERT_EQ(store.Marked(i), i % 7 == 0) << "line " << i;
    }
    EXPECT_EQ(store.JoinedUtf8(), joined);

    // A line read from the store and stored again, also as the block it is read from closes.
    for (int i = 0; i < 3000; ++i) store.AppendUtf8(store.TextUtf8(store.Size() - 1));
    // Each added line copies the one before it, so they must all equal the last line of the first
    // run.
    for (std::size_t i = lines.size(); i < store.Size(); ++i) ASSERT_EQ(store.TextUtf8(i), lines.back()) << "line " << i;

    // Clearing must also let go of packed blocks and leave the store ready for new lines,
    // beginning at index 0.
    store.Clear();
    store.AppendUtf8("again");
    EXPECT_EQ(store.Utf8(0), "again\r\n");
}

// A scrollback limit drops whole oldest blocks: packed ones, ones still being packed, ones just
// read into the unpacking cache; every line left reads as it was stored, under its new index,
// and the line numbers go on counting. The states of our own messages move with their lines.
TEST(LineStoreTest, DroppingOldestBlocksKeepsAtLeastTheLimitAndEveryLineLeftIntact)
{
    // Limits: none reached, a few blocks' worth, one line, and dropping right after reading.
    struct Case {
        const char* name;
        // The least number of lines to keep. Whole blocks are dropped, so more than this may stay.
        std::size_t keep;
        bool readFirst;
    };
    const Case cases[] = {{"MoreThanStored", 100000, false},
                          {"SomeBlocks", 5000, false},
                          {"OneLine", 1, false},
                          {"AfterReadingOldBlocks", 3000, true}};
    for (const Case& c : cases) {
        LineStore store;
        std::vector<std::string> lines;
        // How many lines have gone from the front: index k in the store is line dropped + k in the
        // list kept here.
        std::size_t dropped = 0;
        for (std::size_t i = 0; i < 20000; ++i) {
            std::string line = i % 4999 == 0 ? std::string(9000 + i % 7, 'L') : "<nick> line number " + std::to_string(i);
            store.AppendUtf8(line, static_cast<LineTime>(i) * 1000, i % 5 == 0);
            if (i % 7 == 0) store.SetState(store.Size() - 1, i % 2 ? LineState::Pending : LineState::Refused);
            lines.push_back(std::move(line));
            // Reads across the whole store before a later drop, so that old blocks are in the
            // unpacking cache when they go.
            if (c.readFirst && i % 1000 == 999) {
                for (std::size_t k = 0; k < store.Size(); k += 97) ASSERT_EQ(store.TextUtf8(k), lines[dropped + k]);
            }
            if (i % 300 == 0) {
                // The call tells how many lines it removed, which is what keeps dropped in step
                // with the store.
                dropped += store.DropOldestBlocks(c.keep);
                ASSERT_EQ(store.Size(), lines.size() - dropped) << c.name;
                ASSERT_EQ(store.FirstLineNumber(), dropped) << c.name;
            }
        }
        dropped += store.DropOldestBlocks(c.keep);
        store.FinishPacking();
        // In the first case the limit is larger than the 20000 lines stored, so no more than those
        // can be asked for.
        EXPECT_GE(store.Size(), std::min(c.keep, lines.size())) << c.name;
        EXPECT_LT(store.Size(), c.keep + 3000) << c.name << ": within a block (about 2,600 of these lines) of the limit";
        for (std::size_t i = 0; i < store.Size(); ++i) {
            ASSERT_EQ(store.TextUtf8(i), lines[dropped + i]) << c.name << " line " << i;
            ASSERT_EQ(store.Time(i), static_cast<LineTime>(dropped + i) * 1000) << c.name << " line " << i;
            ASSERT_EQ(store.Marked(i), (dropped + i) % 5 == 0) << c.name << " line " << i;
            const std::size_t n = dropped + i;
            // n is the number the line was stored under, so the states must have moved along with
            // their lines and not stayed at their old indexes.
            ASSERT_EQ(store.State(i), n % 7 ? LineState::Normal : n % 2 ? LineState::Pending : LineState::Refused)
                << c.name << " line " << i;
        }
        const std::size_t left = store.Size();
        store.Clear();
        // The number of the first line becomes that of the next one to be stored, 20000 here, so a
        // line number is not given out twice.
        EXPECT_EQ(store.FirstLineNumber(), dropped + left) << c.name << ": cleared lines count too";
        // A line stored after a clear starts without the state of the line once under its index.
        store.AppendUtf8("after", 0);
        EXPECT_EQ(store.State(0), LineState::Normal) << c.name;
    }
}

// Reading a long line from a packed block unpacks it whole, for the moment: reading ordinary
// blocks afterwards gives that memory back.
TEST(LineStoreTest, UnpackedLongLineDoesNotStayInMemory)
{
    LineStore store;
    // 4 MiB of one letter, which packs to very little; the thresholds below are half of it, 2 MiB.
    const std::string longLine(4 << 20, 'm');
    store.AppendUtf8(longLine);
    for (int i = 0; i < 30000; ++i) store.AppendUtf8("<\x02nick\x02> ordinary line " + std::to_string(i));
    store.FinishPacking();
    const std::size_t settled = store.MemoryBytes();
    // If the long line were still unpacked, the growth looked for below could not be seen.
    ASSERT_LT(settled, longLine.size() / 2) << "the long line's block is packed";

    EXPECT_EQ(store.TextUtf8(0), longLine);
    // Reading the line must have brought its block back unpacked, which adds more than 2 MiB to
    // the settled size.
    EXPECT_GT(store.MemoryBytes(), settled + longLine.size() / 2);
    // The texts are not looked at; reading them is what pushes the long block out. The loop starts
    // at 1 so that the long line is not read again.
    for (std::size_t i = 1; i < 20000; ++i) store.TextUtf8(i);  // more packed blocks than are kept unpacked
    // The same bound as before, now from the other side: the growth must be gone.
    EXPECT_LT(store.MemoryBytes(), settled + longLine.size() / 2);
}

TEST(LineStoreTest, CostsLessThanTwiceTheText)
{
    LineStore store;
    std::size_t text = 0;
    for (int i = 0; i < 100000; ++i) {
        const std::string line = "<\x02nick" + std::to_string(i % 50) + "\x02> some channel text number " + std::to_string(i);
        store.AppendUtf8(line);
        // Counts the text alone, without CR LF, so line ends, places and times have to fit within
        // the other half of the allowance.
        text += line.size();
    }
    // Measured without waiting for the packing to finish, so the bound must hold while recent
    // blocks are still unpacked.
    EXPECT_LT(store.MemoryBytes(), 2 * text);
}

}  // namespace
}  // namespace parlix::engine
