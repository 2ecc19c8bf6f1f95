// The notify list on a connection: asked for once registration is complete, in the form the
// server offers, and its replies told in words.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/inbound/notify_list.h"
#include "inbound_handler_fixture.h"
#include "settings/settings_keys.h"
#include "settings/settings_store.h"

namespace parlix::engine {
namespace {

struct NotifyCase {
    const char* name;
    std::u16string list;
    std::vector<std::string> lines;  // from the server's 005 on
    std::vector<std::string> sent;
    std::vector<std::string> shown;  // lines added to the server window after the 005
};

void PrintTo(const NotifyCase& c, std::ostream* os) { *os << c.name; }

class NotifyListTest : public testing::TestWithParam<NotifyCase> {
protected:
    NotifyListTest() : m_before(settings::ReadRootText(settings::keys::kNotifyList)) {}
    ~NotifyListTest() override { settings::WriteRootText(settings::keys::kNotifyList, m_before); }

    InboundFixture f;

private:
    std::u16string m_before;
};

TEST_P(NotifyListTest, WatchesAndTells)
{
    const NotifyCase& row = GetParam();
    settings::WriteRootText(settings::keys::kNotifyList, row.list);
    f.StartRecording();
    f.Feed(row.lines);
    EXPECT_EQ(f.SentSince(), row.sent);
    std::vector<std::string> shown;
    for (const std::string& line : f.Shown()) {
        if (line.find(" 005 ") == std::string::npos && line.find(" 376 ") == std::string::npos && line.find('\x15') == std::string::npos) {
            shown.push_back(line);
        }
    }
    std::vector<std::string> expected;
    for (const std::string& line : row.shown) expected.push_back(Codes(line));
    EXPECT_EQ(shown, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Servers, NotifyListTest,
    testing::Values(
        NotifyCase{"Monitor", u"amy, bob",
                   {":s 005 me MONITOR=100 WATCH=128 :are supported", ":s 376 me :End",
                    ":s 730 me :amy!a@h", ":s 731 me :bob", ":s 731 me :amy"},
                   {"MONITOR + amy,bob"},
                   {"*> {K} ⎈ {B}amy{B} is online", "*> {K} ⎈ {B}amy{B} went offline"}},
        NotifyCase{"WatchWhereNoMonitor", u"amy",
                   {":s 005 me WATCH=128 :are supported", ":s 422 me :MOTD File is missing",
                    ":s 604 me amy a h 0 :is online", ":s 601 me amy a h 0 :logged offline"},
                   {"WATCH +amy"},
                   {"*> :s 422 me :MOTD File is missing",
                    "*> {K} ⎈ {B}amy{B} is online", "*> {K} ⎈ {B}amy{B} went offline"}},
        NotifyCase{"NeitherSaysSoOnce", u"amy",
                   {":s 005 me NICKLEN=30 :are supported", ":s 376 me :End", ":s 376 me :End"},
                   {},
                   {"*> {K} ⎈ This server cannot watch nicks: the notify list is not followed here."}},
        NotifyCase{"EmptyListAsksNothing", u"",
                   {":s 005 me MONITOR=100 :are supported", ":s 376 me :End", ":s 730 me :amy!a@h"}, {}, {}}),
    [](const testing::TestParamInfo<NotifyCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace parlix::engine
