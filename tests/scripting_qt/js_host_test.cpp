// JavaScript runs: the case-insensitive "Parlix" object, error boxes and stopping an endless script.
#include "scripting/qt/js_host.h"

#include <gtest/gtest.h>

#include <thread>

#include "commands/script_run.h"
#include "engine/protocol/utf_text.h"
#include "scripting/script_fixture.h"
#include "scripting/script_interrupts.h"

namespace parlix::scripting {
namespace {

class JsHostTest : public test::ScriptFixture {
protected:
    std::vector<std::u16string> BoxTexts(const std::u16string& title) const
    {
        std::vector<std::u16string> texts;
        for (const auto& message : boxes.messages) {
            if (message.title == title) texts.push_back(message.text);
        }
        return texts;
    }
};

TEST_F(JsHostTest, AlertShowsAnArgumentThroughAnySpellingOfTheMembers) {
    EXPECT_TRUE(RunJavaScript(session, u"Parlix.alert(Parlix.ARG(1));", {u":x PRIVMSG #a :hello", u"hello"}));
    EXPECT_EQ(BoxTexts(u"Parlix"), std::vector<std::u16string>{u"hello"});
}

// Nick can only be read and ServerPtr only written; other writes do nothing.
TEST_F(JsHostTest, NickReadsAndServerPtrWrites) {
    const auto script = u"Parlix.AddServerText(Parlix.nick + ' ' + typeof Parlix.ServerPtr);\n"
                        u"Parlix.Nick = 'other';\n"
                        u"Parlix.serverptr = " +
                        engine::ToUtf16(std::to_string(session->Handle())) +
                        u";\n"
                        u"Parlix.addservertext(Parlix.NICK);\n";
    EXPECT_TRUE(RunJavaScript(session, script, {}));
    EXPECT_EQ(ServerLines(), (std::vector<std::string>{"me undefined", "me"}));
    EXPECT_EQ(boxes.messages.size(), 0u);
}

TEST_F(JsHostTest, NothingRunsWithoutSessionOrContent) {
    EXPECT_FALSE(RunJavaScript(nullptr, u"Parlix.Test();", {}));
    EXPECT_FALSE(RunJavaScript(session, u"", {}));
    EXPECT_EQ(boxes.messages.size(), 0u);
}

struct ErrorCase {
    const char* name;
    std::u16string script;
    std::u16string shown;  // the text ends with this
};

TEST_F(JsHostTest, ErrorsAreShownWithTheirPosition) {
    const ErrorCase cases[] = {
        {"syntax error on line 3", u"var a = 1;\nvar b = 2;\nvar c = );\n", u" - (3:9)"},
        {"uncaught error", u"var a = 1;\nnoSuchFunction();\n", u"noSuchFunction is not defined - (2:0)"},
        {"thrown text", u"throw 'plain';", u"plain - (1:0)"},
        {"wrong ServerPtr", u"Parlix.ServerPtr = 0;", u"ServerPtr: no live session has this handle - (1:0)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.messages.clear();
        EXPECT_FALSE(RunJavaScript(session, c.script, {}));
        const auto texts = BoxTexts(u"Error");
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_TRUE(texts[0].ends_with(c.shown)) << engine::ToUtf8(texts[0]);
    }
}

TEST_F(JsHostTest, ALongErrorIsCutTo999Characters) {
    EXPECT_FALSE(RunJavaScript(session, u"throw '" + std::u16string(2000, u'x') + u"';", {}));
    const auto texts = BoxTexts(u"Error");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], std::u16string(999, u'x'));
}

// Closing the session stops a script that never ends, and the stop is no error to show.
TEST_F(JsHostTest, AnEndlessLoopIsStoppedByItsSessionsInterrupt) {
    std::atomic<bool> done{false};
    std::thread run([&] {
        RunJavaScript(session, u"Parlix.AddServerText('started');\nfor (;;) {}\n", {});
        done = true;
    });
    EXPECT_TRUE(dispatcher.DrainUntil([&] { return !ServerLines().empty(); }));
    InterruptScripts(session->Handle());
    EXPECT_TRUE(dispatcher.DrainUntil([&] { return done.load(); }));
    run.join();
    EXPECT_EQ(ServerLines(), std::vector<std::string>{"started"});
    EXPECT_EQ(boxes.messages.size(), 0u);
}

// A script that calls Run in an endless loop stops when its run has spent its lines, instead of
// holding the thread for ever; the server window says why once.
TEST_F(JsHostTest, ALoopOfRunsStopsAtTheRunsLineBound) {
    const commands::ScriptRunScope run;
    EXPECT_FALSE(RunJavaScript(session, u"for (;;) Parlix.Run('/quote X');", {}));
    EXPECT_EQ(Sent().size(), commands::kMaxRunLines);
    EXPECT_EQ(ServerLines().size(), 1u);
    EXPECT_EQ(boxes.messages.size(), 0u);
}

}  // namespace
}  // namespace parlix::scripting
