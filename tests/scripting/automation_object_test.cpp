// The automation object's members, with and without a session, on the UI thread and off it.
#include "scripting/automation_object.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/session/chat_page_model.h"
#include "engine/session/session_list.h"
#include "scripting/script_fixture.h"

namespace parlix::scripting {
namespace {

using test::ScriptFixture;
using test::UiServicesFake;

// Calls the script-facing object directly and checks what reached the fixture: message boxes,
// lines sent to the server and lines in the server window. Boxes reduces the recorded messages to
// title and text pairs, so one comparison covers their content, order and number. The fixture
// makes the test thread the UI thread. The last two tests call from a second thread, so the test
// thread has to drain the dispatcher or close the page before it joins; joining first would wait
// for a call that is itself waiting for this thread.
std::vector<std::pair<std::u16string, std::u16string>> Boxes(const UiServicesFake& services)
{
    std::vector<std::pair<std::u16string, std::u16string>> shown;
    for (const auto& message : services.messages) shown.emplace_back(message.title, message.text);
    return shown;
}

class AutomationObjectTest : public ScriptFixture {};

struct ArgCase {
    const char* name;
    int n;
    std::u16string expected;
};

TEST_F(AutomationObjectTest, ArgGivesTheRunsArgumentsAndEmptyOutsideThem) {
    const AutomationObject object(session, {u"first", u"second"});
    // Indices start at 0, so with two arguments 0 and 1 are valid and 2 is the first one past the
    // end.
    const ArgCase cases[] = {
        {"negative", -1, u""},
        {"first", 0, u"first"},
        {"last", 1, u"second"},
        {"the count", 2, u""},
        {"far past the end", 1000, u""},
    };
    for (const auto& c : cases) EXPECT_EQ(object.Arg(c.n), c.expected) << c.name;
}

TEST_F(AutomationObjectTest, MessageBoxesCarryTheirTitles) {
    AutomationObject object(session, {});
    EXPECT_EQ(object.Test(), AutomationResult::Ok);
    EXPECT_EQ(object.Alert(u"hello"), AutomationResult::Ok);
    const std::vector<std::pair<std::u16string, std::u16string>> expected = {
        {u"Script Test", u"Hello from script!"}, {u"Parlix", u"hello"}};
    EXPECT_EQ(Boxes(boxes), expected);
}

TEST_F(AutomationObjectTest, RunAndAddServerTextActOnTheSession) {
    AutomationObject object(session, {});
    EXPECT_EQ(object.Run(u"/quote PING :from-script"), AutomationResult::Ok);
    EXPECT_EQ(object.AddServerText(u"a line from a script"), AutomationResult::Ok);
    // Both lists are compared whole: the quoted line must not show up in the server window, nor
    // the added text go out to the server.
    EXPECT_EQ(Sent(), std::vector<std::string>{"PING :from-script"});
    EXPECT_EQ(ServerLines(), std::vector<std::string>{"a line from a script"});
    EXPECT_EQ(object.Nick(), u"me");
}

TEST_F(AutomationObjectTest, WithoutASessionNothingRunsAndTheNickIsTheProducts) {
    AutomationObject object(nullptr, {u"x"});
    EXPECT_EQ(object.Run(u"/quote PING :lost"), AutomationResult::NoSession);
    EXPECT_EQ(object.AddServerText(u"lost"), AutomationResult::NoSession);
    EXPECT_EQ(object.Nick(), u"Parlix");
    // The fixture's own session is still listed here, so empty lists also show that a null session
    // is not replaced by a live one.
    EXPECT_EQ(Sent(), std::vector<std::string>{});
    EXPECT_EQ(ServerLines(), std::vector<std::string>{});
}

TEST_F(AutomationObjectTest, ServerPtrBindsOnlyToALiveSession) {
    AutomationObject object(nullptr, {});
    // The object starts without a session, so the one found afterwards can only come from looking
    // up the handle.
    EXPECT_TRUE(object.SetServerPtr(session->Handle()));
    EXPECT_EQ(object.Session(), session);

    // The object is alive and has a handle of its own; what makes it refusable is that AddSession
    // was never called for it.
    const auto closed = std::make_shared<engine::SERVER>();  // never listed
    for (const std::uint64_t refused : {std::uint64_t{0}, closed->Handle(), ~std::uint64_t{0}}) {
        EXPECT_FALSE(object.SetServerPtr(refused)) << refused;
        // A refused handle leaves the earlier binding in place instead of clearing it.
        EXPECT_EQ(object.Session(), session) << refused;
    }
}

TEST_F(AutomationObjectTest, TheNewestObjectIsTheMostRecent) {
    const auto first = MakeAutomationObject(session, {});
    EXPECT_EQ(MostRecentAutomationObject(), first);
    // The first object is still held, so the second has to replace it as the most recent while
    // both are alive.
    const auto second = MakeAutomationObject(nullptr, {});
    EXPECT_EQ(MostRecentAutomationObject(), second);
}

// A script on a session thread waits for its message box to be shown on the UI thread.
TEST_F(AutomationObjectTest, AlertFromAnotherThreadIsShownOnTheUiThread) {
    AutomationObject object(session, {});
    // Atomic because the test thread polls it while the script runs; result can be a plain
    // variable since it is read only after the join.
    std::atomic<bool> done{false};
    AutomationResult result = AutomationResult::Refused;
    std::thread script([&] {
        result = object.Alert(u"from a session thread");
        done = true;
    });
    EXPECT_TRUE(dispatcher.DrainUntil([&] { return done.load(); }));
    script.join();
    EXPECT_EQ(result, AutomationResult::Ok);
    const std::vector<std::pair<std::u16string, std::u16string>> expected = {{u"Parlix", u"from a session thread"}};
    EXPECT_EQ(Boxes(boxes), expected);
}

// A trigger script on the session thread reads the nick after the lines handed to the UI thread
// before it: a rename that is still queued there (001 with another nick) is seen, not the old one.
TEST_F(AutomationObjectTest, NickFromTheSessionThreadFollowsTheLinesHandedOverBeforeIt) {
    const auto object = MakeAutomationObject(session, {});
    dispatcher.Post([&] { session->SetNick(u"renamed"); });  // as the session thread hands 001 over
    std::u16string nick;
    std::atomic<bool> done{false};
    std::thread trigger([&] {
        nick = object->Nick();
        done = true;
    });
    // The rename stays queued until the read has asked the UI thread (or has read without it).
    while (!done && dispatcher.Pending() < 2) std::this_thread::yield();
    EXPECT_TRUE(dispatcher.DrainUntil([&] { return done.load(); }));
    trigger.join();
    EXPECT_EQ(nick, u"renamed");
    // On the UI thread, and for a page that is gone, the nick is read at once.
    EXPECT_EQ(object->Nick(), u"renamed");
    const auto pageless = std::make_shared<engine::SERVER>();
    pageless->SetNick(u"alone");
    std::thread elsewhere([&] { nick = AutomationObject(pageless, {}).Nick(); });
    elsewhere.join();
    EXPECT_EQ(nick, u"alone");
}

// A script running for one session but bound to another waits only on its own page: when its
// own session closes (and its thread would be joined), the call gives up instead of waiting for
// the other page's UI thread for ever.
TEST_F(AutomationObjectTest, ABoundScriptGivesUpWhenItsOwnSessionCloses) {
    engine::ChatPageModel otherPage(dispatcher);
    const auto other = std::make_shared<engine::SERVER>();
    otherPage.SetSession(other);
    engine::AddSession(other);
    const auto object = MakeAutomationObject(session, {});
    ASSERT_TRUE(object->SetServerPtr(other->Handle()));
    // Starts as Ok so that the NoSession expected below must come from Run.
    AutomationResult result = AutomationResult::Ok;
    std::thread script([&] { result = object->Run(u"/quote X"); });
    while (dispatcher.Pending() == 0) std::this_thread::yield();  // the script waits for the UI thread
    // The queued call is still pending and this test does not drain the dispatcher, so closing the
    // script's own page is what has to release it.
    page->CloseSession();
    script.join();
    EXPECT_EQ(result, AutomationResult::NoSession);
    // The fixture takes only its own session off the list; this one would otherwise stay listed
    // for later tests.
    engine::RemoveSession(other.get());
}

}  // namespace
}  // namespace parlix::scripting
