// The scripts page's view-model over the real scripts list and a settings file in a temporary
// folder: selection, the editor's properties, New, Delete, Save and the notes on bad triggers.
#include "pages/scripts/model/scripts_page_model.h"

#include "scripting/scripts_list.h"
#include "settings/settings_store.h"
#include "settings/ui_strings.h"
#include "support/temp_dir.h"
#include "support/ui_services_fake.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace parlix::pages {
namespace {

using scripting::Scripts;

// Runs the page's view-model over the shared scripts list, with the settings in a temporary folder
// for each test. Edits made through the model reach the list at once, where the tests read them
// back from its records or its view; Save puts them in the file, and LoadFromDisk shows what was
// stored. ScriptList comes before the edits, because reading the list is what selects the first
// record. The property names that the model raises gather in m_raised, which tests clear before
// the step they check.
class ScriptsPageModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folders are set before anything is read or written, and the small file fixes the
        // language so that captions such as "Command" can be compared as text.
        settings::SetDataFolder(m_folder.Path());
        settings::SetKeyFolder(m_folder.Path() / "keys");
        m_folder.Write(settings::kSettingsFileName, "<e lang=\"9\" />");
        LoadFromDisk();
        m_model.SetPropertyChanged([this](std::string_view name) { m_raised.emplace_back(name); });
    }

    // Reads the file back, so only what was saved counts; the demo scripts join as at start-up.
    static void LoadFromDisk()
    {
        // The order counts: the settings are read first, then the cached language is dropped so
        // that it follows the new file, and the scripts are loaded last.
        settings::LoadSettings();
        settings::ResetLanguageCache();
        scripting::LoadScripts();
    }

    static std::vector<std::u16string> Names()
    {
        std::vector<std::u16string> names;
        for (const auto& record : Scripts().Records()) names.push_back(record->name);
        return names;
    }

    // Gives the record's address as the number the model knows it by, or 0 when no record has the
    // name. It identifies the record only while that record exists, so tests ask for it again when
    // they need it.
    static std::uint64_t PtrOf(std::u16string_view name)
    {
        for (const auto& record : Scripts().Records()) {
            if (record->name == name) return reinterpret_cast<std::uintptr_t>(record.get());
        }
        return 0;
    }

    static std::vector<bool> SelectedFlags()
    {
        std::vector<bool> flags;
        for (const auto& record : Scripts().Records()) flags.push_back(record->selected);
        return flags;
    }

    test::TempDir m_folder;
    test::UiServicesFake m_services;
    // Declared after the services because it is built with a reference to them.
    ScriptsPageModel m_model{m_services};
    std::vector<std::string> m_raised;
};

// Compared whole with what was raised, so the order and the number of notices count as well as the
// names.
const std::vector<std::string> kEditorProperties = {"TheName", "TheText", "TheMasks", "SelectedComboIndex",
                                                     "PatternErrors", "TheEnabled"};

TEST_F(ScriptsPageModelTest, ReadingTheListMarksTheFirstRecordAndRaisesTheEditor)
{
    // Selects the third record first, to show that reading the list adds the mark on the first
    // without clearing this one.
    m_model.SelectionChanged(PtrOf(u"DemoJSEvent"));
    m_raised.clear();

    const std::vector<engine::ListItem> items = m_model.ScriptList();

    ASSERT_EQ(items.size(), 3u);
    const std::vector<std::pair<std::u16string, std::u16string>> expected = {
        {u"DemoCMD", u"Command"}, {u"DemoJS", u"Javascript"}, {u"DemoJSEvent", u"Javascript"}};
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].Name1, expected[i].first);
        EXPECT_EQ(items[i].Name2, expected[i].second);
        EXPECT_EQ(items[i].Ptr, PtrOf(expected[i].first));
    }
    EXPECT_EQ(SelectedFlags(), (std::vector<bool>{true, false, true})) << "the other flags stay as they were";
    EXPECT_EQ(m_model.SelectedIndex(), 0u);
    EXPECT_EQ(m_model.TheName(), u"DemoCMD");
    EXPECT_EQ(m_raised, kEditorProperties);
}

TEST_F(ScriptsPageModelTest, SelectingByPtrEditsThatRecordOnly)
{
    m_model.ScriptList();
    m_raised.clear();
    // Unlike reading the list, a selection clears the other flags: the first record loses its
    // mark.
    m_model.SelectionChanged(PtrOf(u"DemoJSEvent"));
    EXPECT_EQ(SelectedFlags(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(m_model.TheMasks(), u"(^:(.+) 003 (.*)$)");
    EXPECT_EQ(m_model.SelectedComboIndex(), 2);
    EXPECT_EQ(m_raised, kEditorProperties);

    m_raised.clear();
    m_model.SelectionChanged(12345);
    EXPECT_EQ(m_model.TheName(), u"DemoJSEvent") << "an unknown record changes nothing";
    EXPECT_TRUE(m_raised.empty());
}

// A text typed as masks and the triggers it should leave. The text is cut at each bar, so "a||b|"
// gives "a", an empty piece, "b" and another empty piece, of which two stay.
struct MasksCase {
    const char* name;
    std::u16string typed;
    std::vector<std::string> triggers;  // UTF-8, as matching sees them
};

TEST_F(ScriptsPageModelTest, WrittenMasksKeepTheNonEmptyPiecesAndCountAtOnce)
{
    const std::vector<MasksCase> cases = {
        {"empty pieces dropped", u"a||b|", {"a", "b"}},
        {"only separators", u"||", {}},
        {"one pattern", u"PING.*", {"PING.*"}},
        {"non-ASCII", u"é+", {"\xC3\xA9+"}},
    };
    m_model.ScriptList();
    for (const MasksCase& c : cases) {
        m_model.SetTheMasks(c.typed);
        // The view is fetched again in each pass so that it shows the write just made.
        const auto view = Scripts().View();
        EXPECT_EQ(view->scripts.front().triggers, c.triggers) << c.name;
    }
    m_model.SetTheMasks(u"a||b|");
    // Reading the masks joins the pieces that were kept, so the doubled and trailing bars are
    // gone.
    EXPECT_EQ(m_model.TheMasks(), u"a|b");
}

TEST_F(ScriptsPageModelTest, TextKindAndNameAreRaisedOnlyWhenTheyChange)
{
    m_model.ScriptList();
    m_raised.clear();
    // None of these five calls may raise anything: three repeat the stored value, while -1 and 4
    // lie outside the selector's choices 0 to 3.
    m_model.SetTheText(u"/join #demo1\n/join #demo2\n");  // the stored text
    m_model.SetSelectedComboIndex(1);                    // the stored kind
    m_model.SetSelectedComboIndex(-1);                   // a selector without a choice
    m_model.SetSelectedComboIndex(4);
    m_model.SetTheName(u"DemoCMD");
    EXPECT_TRUE(m_raised.empty());

    m_model.SetTheText(u"/msg bob hi");
    m_model.SetSelectedComboIndex(0);
    m_model.SetTheName(u"hello");
    // Kind and name each raise ScriptList after their own property, because the list shows both;
    // the text raises only itself.
    EXPECT_EQ(m_raised, (std::vector<std::string>{"TheText", "SelectedComboIndex", "ScriptList", "TheName", "ScriptList"}));
    const scripting::ScriptCopy& running = Scripts().View()->scripts.front();
    EXPECT_EQ(running.name, u"hello");
    EXPECT_EQ(running.content, u"/msg bob hi");
    EXPECT_EQ(running.kind, scripting::kCommandList) << "automatic kind decided by the content";
    // The list entry keeps an empty caption for the automatic kind, although the running copy
    // already has the kind decided from "/msg".
    EXPECT_EQ(m_model.Entries().front().Name2, u"");
}

TEST_F(ScriptsPageModelTest, NewRecordIsNamedAndSavedToTheFile)
{
    m_model.ScriptList();
    // The new record goes to the end and becomes the only one selected, so the setters below edit
    // it.
    m_model.New(scripting::kAutomatic);
    EXPECT_EQ(SelectedFlags(), (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(m_model.TheText(), u"");
    EXPECT_EQ(m_model.SelectedComboIndex(), 0);
    EXPECT_EQ(m_model.Entries().size(), 4u) << "appended at the end";

    m_model.SetTheName(u"Greeter");
    m_model.SetTheText(u"/msg #x hello");
    // The bar separates two triggers here; the doubled backslash is one backslash in the pattern.
    m_model.SetTheMasks(u"PING.*|:(\\S+) JOIN .*");
    m_model.SetSelectedComboIndex(1);
    m_model.Save();

    LoadFromDisk();
    ASSERT_NE(PtrOf(u"Greeter"), 0u);
    const auto greeter = std::ranges::find(Scripts().View()->scripts, u"Greeter", &scripting::ScriptCopy::name);
    // The file keeps element text on a line of its own; it reads back with that line end and indent.
    EXPECT_TRUE(greeter->content.starts_with(u"/msg #x hello")) << "content read back";
    // "/msg #x hello" is 13 characters long, so from index 13 on only line ends and tabs may
    // follow.
    EXPECT_EQ(greeter->content.find_first_not_of(u"\r\n\t", 13), std::u16string::npos);
    EXPECT_EQ(greeter->kind, scripting::kCommandList);
    EXPECT_EQ(greeter->triggers, (std::vector<std::string>{"PING.*", ":(\\S+) JOIN .*"}));
    // The demo scripts were saved with the new one and must not appear twice after loading.
    EXPECT_EQ(Names(), (std::vector<std::u16string>{u"DemoCMD", u"DemoJS", u"DemoJSEvent", u"Greeter"}));
}

TEST_F(ScriptsPageModelTest, DeleteAsksRemovesSelectsTheNextAndSaveStoresWithoutIt)
{
    m_model.ScriptList();
    m_model.SelectionChanged(PtrOf(u"DemoJS"));
    // The fake services hand out these answers to the yes/no questions; a no must leave the list
    // alone, though the question was asked.
    m_services.yesNoAnswers = {false};
    m_model.Delete();
    EXPECT_EQ(Names().size(), 3u) << "a no keeps the record";
    ASSERT_EQ(m_services.questions.size(), 1u);
    EXPECT_EQ(m_services.questions[0].text, settings::txt(32));

    // One answer for each of the two deletions that follow.
    m_services.yesNoAnswers = {true, true};
    m_model.Delete();
    EXPECT_EQ(Names(), (std::vector<std::u16string>{u"DemoCMD", u"DemoJSEvent"}));
    EXPECT_EQ(m_model.TheName(), u"DemoJSEvent") << "the next record";
    EXPECT_TRUE(std::ranges::none_of(Scripts().View()->scripts, [](const auto& s) { return s.name == u"DemoJS"; }))
        << "stops running at once";
    // The record deleted here is the last in the list, so no next one exists and the selection
    // falls back.
    m_model.Delete();
    EXPECT_EQ(m_model.TheName(), u"DemoCMD") << "the last one gone, the one before";

    m_model.Save();
    EXPECT_EQ(m_folder.Read(settings::kSettingsFileName).find("DemoJS"), std::string::npos);
    // Only the settings are read, not the scripts, as loading those would bring the demo scripts
    // back. The single child left is DemoCMD.
    settings::LoadSettings();
    EXPECT_EQ(settings::WithSettings([](XMLK::XML& doc) {
                  return doc.root.FindOrAddChild(settings::keys::kScriptsElement)->Children().size();
              }),
              1u);
}

TEST_F(ScriptsPageModelTest, WithoutRecordsTheEditorIsEmptyAndWritesNothing)
{
    scripting::Scripts().Replace({});
    EXPECT_TRUE(m_model.ScriptList().empty());
    // Without a selected record the setters have nothing to write to. The "(" would be reported as
    // a bad trigger if it were kept, so the empty PatternErrors below shows that it was not.
    m_model.SetTheText(u"x");
    m_model.SetTheMasks(u"(");
    m_model.SetSelectedComboIndex(2);
    m_model.Delete();
    EXPECT_FALSE(m_model.AnyScriptSelected());
    EXPECT_EQ(m_model.TheText(), u"");
    EXPECT_EQ(m_model.TheMasks(), u"");
    EXPECT_EQ(m_model.SelectedComboIndex(), 0);
    EXPECT_TRUE(m_model.PatternErrors().empty());
    EXPECT_TRUE(m_services.questions.empty());
}

TEST_F(ScriptsPageModelTest, TriggersThatDoNotCompileAreReportedWithTheirPosition)
{
    m_model.ScriptList();
    m_raised.clear();
    // The first trigger is good and the other two are not. Positions count from 1: the ")" in
    // "a)b" is character 2. "é(x" has three characters, so its end is 4; counted in UTF-8 bytes it
    // would be 5.
    m_model.SetTheMasks(u"PING.*|a)b|é(x");
    EXPECT_EQ(m_raised, std::vector<std::string>{"PatternErrors"});
    const std::vector<std::u16string> errors = m_model.PatternErrors();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find(u"“a)b”"), std::u16string::npos);
    EXPECT_NE(errors[0].find(u"at character 2"), std::u16string::npos) << "the closing parenthesis";
    EXPECT_NE(errors[1].find(u"“é(x”"), std::u16string::npos);
    EXPECT_NE(errors[1].find(u"at character 4"), std::u16string::npos) << "the end, counted in characters";
    EXPECT_EQ(Scripts().View()->scripts.front().triggers.size(), 3u) << "kept as typed";
}

}  // namespace
}  // namespace parlix::pages
