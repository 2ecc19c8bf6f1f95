// The scripts list in the settings file: reading, the demo scripts, order, and writing back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scripting/scripts_list.h"
#include "settings/settings_fixture.h"

namespace {

using namespace parlix::scripting;
using parlix::settings::LoadSettings;
using parlix::settings::SaveSettings;

// Copies the names in the order the records are stored and does no sorting of its own, so a
// comparison with the result checks the list's real order.
std::vector<std::u16string> Names()
{
    std::vector<std::u16string> names;
    for (const auto& record : Scripts().Records()) names.push_back(record->name);
    return names;
}

// Compares names exactly, so "demojs" and "DemoJS" are two different scripts, and returns the
// first record that fits. The result is the list's own record and not a copy: a change made
// through it changes the list, which is why tests make such changes inside Scripts().Edit. Null
// means that no record has the name.
std::shared_ptr<A_SCRIPT> Named(std::u16string_view name)
{
    for (const auto& record : Scripts().Records()) {
        if (record->name == name) return record;
    }
    return nullptr;
}

// Text read back from the file ends with the line end and indent of the "Content" closing tag
// (the settings document keeps text up to the next tag); the next store trims it again.
std::u16string AsReadBack(std::u16string_view content) { return std::u16string(content) + u"\r\n\t\t\t"; }

class ScriptsListTest : public parlix::test::SettingsFixture {
protected:
    // The list behind Scripts() outlives a test object, so records left in it would show up in the
    // next test.
    void TearDown() override
    {
        Scripts().Replace({});
        SettingsFixture::TearDown();
    }

    // Stores the list, saves and reads the file back as the next start does.
    void Restart()
    {
        // The order matters: StoreScripts has to run before SaveSettings so that the file gets the
        // current list. A failed ASSERT_EQ leaves this helper but not the test that called it.
        StoreScripts();
        ASSERT_EQ(SaveSettings(), 0);
        // Emptied first, so that records found afterwards can't simply be left over from before
        // the save.
        Scripts().Replace({});
        LoadSettings();
        LoadScripts();
    }
};

TEST_F(ScriptsListTest, DemosAreAddedAndTheListIsSortedByCodeUnits)
{
    const std::string file =
        "<e><Scripts>"
        "<e Command=\"beta\" Type=\"1\"><Content>/b</Content></e>"
        "<e Command=\"Alpha\" Type=\"2\"><Content>a()</Content></e>"
        "<e Command=\"Demo\" Type=\"1\"><Content>/d</Content></e>"
        "<e Command=\"demojs\" Type=\"1\"><Content>/lower</Content></e>"
        "</Scripts></e>";
    Load(&file);
    LoadScripts();
    // Capitals come before small letters in code unit order (A is 0x41, a is 0x61), so "beta"
    // follows "DemoJSEvent", and a name comes before its own extensions, as "Demo" before
    // "DemoCMD". The file's "demojs" does not stand in for the demo "DemoJS": both are listed.
    const std::vector<std::u16string> expected = {u"Alpha", u"Demo", u"DemoCMD", u"DemoJS", u"DemoJSEvent",
                                                  u"beta", u"demojs"};
    EXPECT_EQ(Names(), expected);
    const auto event = Named(u"DemoJSEvent");
    ASSERT_TRUE(event);
    EXPECT_EQ(event->kind, kJavaScript);
    EXPECT_EQ(event->triggers, std::vector<std::u16string>{u"(^:(.+) 003 (.*)$)"});
    EXPECT_EQ(Named(u"DemoCMD")->content, u"/join #demo1\n/join #demo2\n");
    // A script the user keeps under a demo's name is not replaced.
    Scripts().Edit([] { Named(u"DemoCMD")->content = u"/mine"; });
    Restart();
    EXPECT_EQ(Named(u"DemoCMD")->content, AsReadBack(u"/mine"));
    // The second round shows that the tail doesn't pile up: the content goes in as "/mine" plus
    // one line end and indent, and comes back with one, not two.
    Restart();
    EXPECT_EQ(Named(u"DemoCMD")->content, AsReadBack(u"/mine"));
}

TEST_F(ScriptsListTest, RecordsSurviveStoreSaveAndLoad)
{
    Load();
    LoadScripts();
    auto script = std::make_shared<A_SCRIPT>();
    // The name is kept in an attribute and the content in element text, so quotes, angle brackets
    // and ampersands have to survive in both places, along with characters outside ASCII.
    script->name = u"Gr\u00FC\u00DF <&\">";
    script->kind = kPowerShell;
    script->content = u"line1\nline2 <tag> & \"quoted\" \u20AC";
    // "a|b" has to come back as one trigger, not as two split at the bar.
    script->triggers = {u"PING.*", u"(^:(.+) 00[1-4] (.*)$)", u"a|b"};
    Scripts().Append(script);
    auto plain = std::make_shared<A_SCRIPT>();
    plain->name = u"Plain";
    Scripts().Append(plain);
    Restart();
    const auto back = Named(script->name);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->kind, script->kind);
    EXPECT_EQ(back->content, AsReadBack(script->content));
    EXPECT_EQ(back->triggers, script->triggers);
    const auto plainBack = Named(u"Plain");
    ASSERT_TRUE(plainBack);
    // Empty content comes back empty, without the tail that AsReadBack adds for other text.
    EXPECT_TRUE(plainBack->content.empty());
    EXPECT_TRUE(plainBack->triggers.empty());
    // Only a script with triggers has a "Triggers" element.
    const std::string bytes = FileBytes();
    std::size_t triggerElements = 0;
    // The search text leaves out the closing bracket so that an element with attributes would
    // count too. Closing tags start with "</" and are not counted.
    for (auto at = bytes.find("<Triggers"); at != std::string::npos; at = bytes.find("<Triggers", at + 1)) {
        ++triggerElements;
    }
    EXPECT_EQ(triggerElements, 2u);  // the stored script and DemoJSEvent
}

TEST_F(ScriptsListTest, EmptyTriggersAreSkippedOnReading)
{
    // Three entries: an empty "tr", "X.*" and one with no "tr" at all. Just the middle one becomes
    // a trigger.
    const std::string file =
        "<e><Scripts><e Command=\"T\" Type=\"2\"><Triggers><e tr=\"\"/><e tr=\"X.*\"/><e/></Triggers>"
        "<Content>x</Content></e></Scripts></e>";
    Load(&file);
    LoadScripts();
    ASSERT_TRUE(Named(u"T"));
    EXPECT_EQ(Named(u"T")->triggers, std::vector<std::u16string>{u"X.*"});
}

struct EnabledCase {
    const char* name;
    const char* attribute;  // as the file has it, or null
    bool enabled;
};

// A script that is off says so in the file; one that is on writes nothing new, so files stay as
// they were for users who never switch a script off.
TEST_F(ScriptsListTest, TheEnableSwitchIsStoredOnlyWhenOff)
{
    const EnabledCase cases[] = {
        {"no attribute", nullptr, true},
        {"off", "0", false},
        {"on", "1", true},
        {"not a number", "x", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string attribute = c.attribute ? std::string(" Enabled=\"") + c.attribute + "\"" : "";
        const std::string file = "<e><Scripts><e Command=\"S\" Type=\"1\"" + attribute + "><Content>/s</Content></e></Scripts></e>";
        Load(&file);
        LoadScripts();
        ASSERT_TRUE(Named(u"S"));
        EXPECT_EQ(Named(u"S")->enabled, c.enabled);
        Restart();
        ASSERT_TRUE(Named(u"S"));
        EXPECT_EQ(Named(u"S")->enabled, c.enabled);
        EXPECT_EQ(FileBytes().find("Enabled=") != std::string::npos, !c.enabled);
    }
}

TEST_F(ScriptsListTest, DeletedDemoComesBackAtTheNextStart)
{
    Load();
    LoadScripts();
    // Remove takes a plain pointer. The temporary from Named keeps the record alive until the
    // whole statement is done.
    ASSERT_TRUE(Scripts().Remove(Named(u"DemoJS").get()));
    StoreScripts();
    ASSERT_EQ(SaveSettings(), 0);
    // The quotes belong to the search: without them "DemoJSEvent", which is still in the list,
    // would match as well.
    EXPECT_EQ(FileBytes().find("\"DemoJS\""), std::string::npos);
    LoadSettings();
    LoadScripts();
    const auto demo = Named(u"DemoJS");
    ASSERT_TRUE(demo);
    EXPECT_EQ(demo->kind, kJavaScript);
    EXPECT_TRUE(demo->triggers.empty());
}

TEST_F(ScriptsListTest, ViewIsSharedUntilAnEdit)
{
    Load();
    LoadScripts();
    const auto first = Scripts().View();
    EXPECT_EQ(Scripts().View(), first);
    // The kind is left at its default, and the view's copy is expected to report kCommandList.
    auto automatic = std::make_shared<A_SCRIPT>();
    automatic->name = u"Auto";
    automatic->content = u"/msg bob hi";
    automatic->triggers = {u"\u00E9.*"};
    Scripts().Append(automatic);
    const auto second = Scripts().View();
    ASSERT_NE(second, first);
    // Append adds at the end without sorting: "Auto" would sort before "DemoCMD", yet it is the
    // last script in the view.
    const auto& copy = second->scripts.back();
    EXPECT_EQ(copy.kind, kCommandList);
    // The view holds triggers as UTF-8 bytes, ready for matching against received bytes: U+00E9
    // becomes C3 A9.
    EXPECT_EQ(copy.triggers, std::vector<std::string>{"\xC3\xA9.*"});
}

}  // namespace
