// Where the server sends no names at our join (no-implicit-names), a channel's names are asked
// for when it is shown, once per join; elsewhere nothing is asked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "inbound_handler_fixture.h"

namespace parlix::engine {
namespace {

class NamesOnDemandTest : public ::testing::Test, public InboundFixture {
protected:
    int IndexOf(std::u16string_view name) { return session->IndexOf(session->FindWindow(name).get()); }
};

TEST_F(NamesOnDemandTest, AskedWhenShownOncePerJoin)
{
    session->SetCapabilities({"draft/no-implicit-names"});
    StartRecording();
    // A join the user asked for shows its channel at once; one the bouncer made waits for a look.
    Feed({"> JOIN #a", ":me!u@h JOIN #a", ":me!u@h JOIN #b"});
    EXPECT_EQ(SentSince(), std::vector<std::string>{"NAMES #a"});

    StartRecording();
    page.SelectWindow(IndexOf(u"#b"));
    page.SelectWindow(IndexOf(u"#a"));
    page.SelectWindow(IndexOf(u"#b"));
    EXPECT_EQ(SentSince(), std::vector<std::string>{"NAMES #b"});

    // Joined again (a reconnection): the names are asked for again at the next look.
    StartRecording();
    Feed({":me!u@h JOIN #a"});
    page.SelectWindow(IndexOf(u"#a"));
    EXPECT_EQ(SentSince(), std::vector<std::string>{"NAMES #a"});
    Feed({":srv 353 me = #a :@me amy", ":srv 366 me #a :End"});
    EXPECT_EQ(Model(), "me sel=1 | #a C {@me,amy} | #b C {me}");
}

TEST_F(NamesOnDemandTest, ServersThatSendNamesAreNotAsked)
{
    StartRecording();
    Feed({"> JOIN #a", ":me!u@h JOIN #a", ":me!u@h JOIN #b"});
    page.SelectWindow(IndexOf(u"#b"));
    EXPECT_EQ(SentSince(), std::vector<std::string>{});
}

}  // namespace
}  // namespace parlix::engine
