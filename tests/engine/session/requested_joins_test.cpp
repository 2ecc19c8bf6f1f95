// The joins the user asked for: which channels a JOIN line asks for, and each request used once.
#include "engine/session/requested_joins.h"

#include <gtest/gtest.h>

#include <cwctype>
#include <ostream>
#include <string>
#include <vector>

namespace parlix::engine {
namespace {

// Checks how RequestedJoins matches joins coming from the server with JOIN lines sent earlier.
// Note reads the channels out of a sent line and keeps them; Take looks one up with the comparison
// passed in and uses the request up when it finds it, so the order of calls decides the answers.
bool SameIgnoringCase(std::u16string_view a, std::u16string_view b)
{
    // Passing both end iterators makes lengths count too, so #a does not match #ab.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char16_t x, char16_t y) { return std::towlower(x) == std::towlower(y); });
}

struct Case {
    const char* name;
    std::vector<std::string> sent;
    std::vector<std::u16string> joined;  // our own joins from the server, in order
    std::vector<bool> asked;             // whether each was asked for
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes
// of the struct.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

class RequestedJoinsTest : public testing::TestWithParam<Case> {};

TEST_P(RequestedJoinsTest, JoinsAskedFor)
{
    RequestedJoins requests;
    for (const std::string& line : GetParam().sent) requests.Note(line);
    std::vector<bool> asked;
    // Take changes the requests, so the channels must be tried in the order of joined.
    for (const std::u16string& channel : GetParam().joined) asked.push_back(requests.Take(channel, SameIgnoringCase));
    EXPECT_EQ(asked, GetParam().asked);
}

// Keys may run out before channels: in the first case k1 and k2 serve three channels, and all
// three still count as asked for.
INSTANTIATE_TEST_SUITE_P(
    Lines, RequestedJoinsTest,
    testing::Values(Case{"EveryChannelOfALineWithKeys", {"JOIN #a,#b,#c k1,k2"}, {u"#c", u"#a", u"#b"}, {true, true, true}},
                    Case{"LowerCaseCommandAndServerCaseRules", {"join #Chan :key"}, {u"#chan"}, {true}},
                    Case{"EachRequestOnce", {"JOIN #a"}, {u"#a", u"#a"}, {true, false}},
                    Case{"AskedTwiceSelectsTwice", {"JOIN #a", "JOIN #a"}, {u"#a", u"#a", u"#a"}, {true, true, false}},
                    Case{"NotAskedFor", {"JOIN #a"}, {u"#b"}, {false}},
                    Case{"JoinZeroForgetsEveryRequest", {"JOIN #a,#b", "JOIN 0"}, {u"#a", u"#b"}, {false, false}},
                    Case{"OtherLinesAskNothing", {"PRIVMSG #a :JOIN #a", "JOINED #b", "PART #c"},
                         {u"#a", u"#b", u"#c"}, {false, false, false}},
                    Case{"EmptyItemsAreNoChannel", {"JOIN ,#a,"}, {u"", u"#a"}, {false, true}}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(RequestedJoinsBoundTest, TheOldestRequestsGoBeyondTheBound)
{
    RequestedJoins requests;
    // Counting up to and including the bound notes one request too many, which pushes out #c0 and
    // leaves #c1 as the oldest.
    for (std::size_t i = 0; i <= RequestedJoins::kMaxRequests; ++i) requests.Note("JOIN #c" + std::to_string(i));
    EXPECT_FALSE(requests.Take(u"#c0", SameIgnoringCase));
    EXPECT_TRUE(requests.Take(u"#c1", SameIgnoringCase));
    EXPECT_TRUE(requests.Take(u"#c" + std::u16string(u"100"), SameIgnoringCase));
    requests.Note("JOIN #x");
    requests.Clear();
    EXPECT_FALSE(requests.Take(u"#x", SameIgnoringCase));
}

}  // namespace
}  // namespace parlix::engine
