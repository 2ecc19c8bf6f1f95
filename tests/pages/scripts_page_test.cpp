// The scripts page with real widgets over the demo scripts and a settings file in a temporary
// folder: what it shows, typing into the record, the kind selector, the trigger notes and Save.
#include "pages/scripts/scripts_page.h"

#include "pages/scripts/numbered_text_edit.h"

#include "scripting/script_interrupts.h"
#include "scripting/script_log.h"
#include "scripting/scripts_list.h"
#include "settings/settings_store.h"
#include "settings/ui_strings.h"
#include "support/temp_dir.h"
#include "support/ui_services_fake.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace parlix::pages {
namespace {

using scripting::Scripts;

// Works the scripts page through its real widgets, with clicks and key presses, and checks both
// sides of each edit: what the page shows and what the scripts list would run. SetUp loads the
// demo scripts from a fresh temporary folder before it builds the page, so the page opens on three
// known records. Running reads a record's current copy by its row, which shows that an edit took
// effect without Save. The file itself is read only where saving is tested.
class ScriptsPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings::SetDataFolder(m_folder.Path());
        settings::SetKeyFolder(m_folder.Path() / "keys");
        // The language in this file fixes the captions that the tests compare, so it is written
        // before the settings are loaded.
        m_folder.Write(settings::kSettingsFileName, "<e lang=\"9\" />");
        settings::LoadSettings();
        settings::ResetLanguageCache();
        scripting::LoadScripts();
        m_page = std::make_unique<ScriptsPage>(m_services);
        m_page->resize(900, 600);
        m_page->show();
    }

    // The record the editor shows, as trigger matching sees it now.
    static scripting::ScriptCopy Running(int row) { return Scripts().View()->scripts.at(static_cast<std::size_t>(row)); }

    test::TempDir m_folder;
    test::UiServicesFake m_services;
    // Declared last, so the page is destroyed before the services it was given.
    std::unique_ptr<ScriptsPage> m_page;
};

TEST_F(ScriptsPageTest, ShowsTheDemoScriptsWithTheFirstInTheEditor)
{
    QListWidget* list = m_page->List();
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("DemoCMD"));
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("DemoJS"));
    EXPECT_EQ(list->item(2)->text(), QStringLiteral("DemoJSEvent"));
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(m_page->NameBox()->text(), QStringLiteral("DemoCMD"));
    EXPECT_EQ(m_page->TextBox()->toPlainText(), QStringLiteral("/join #demo1\n/join #demo2\n"));
    EXPECT_EQ(m_page->KindBox()->currentText(), QStringLiteral("Command"));
    EXPECT_TRUE(m_page->Editor()->isEnabled());

    // Moving the row is enough to change the editor: masks and kind now come from the third
    // record.
    list->setCurrentRow(2);
    EXPECT_EQ(m_page->MasksBox()->text(), QStringLiteral("(^:(.+) 003 (.*)$)"));
    EXPECT_EQ(m_page->KindBox()->currentIndex(), 2);
    // isHidden asks about the widget itself, whereas isVisible would also depend on the widgets
    // around it.
    EXPECT_TRUE(m_page->PatternNotes()->isHidden());
}

TEST_F(ScriptsPageTest, TypingEditsTheRecordAtOnce)
{
    m_page->TextBox()->setFocus();
    // The demo text ends with a line end, so the typed command becomes a third line.
    m_page->TextBox()->moveCursor(QTextCursor::End);
    QTest::keyClicks(m_page->TextBox(), QStringLiteral("/part"));
    EXPECT_EQ(Running(0).content, u"/join #demo1\n/join #demo2\n/part");

    // With the old name selected, the first key replaces it, and the record ends up as "Joiner".
    m_page->NameBox()->selectAll();
    QTest::keyClicks(m_page->NameBox(), QStringLiteral("Joiner"));
    EXPECT_EQ(Running(0).name, u"Joiner");
    EXPECT_EQ(m_page->List()->item(0)->text(), QStringLiteral("Joiner")) << "the list follows the name";

    // The record drops the empty piece after the bar, but the box must not be refilled from the
    // record: the bar would vanish and a second trigger could not be typed.
    QTest::keyClicks(m_page->MasksBox(), QStringLiteral("PING.*|"));
    EXPECT_EQ(m_page->MasksBox()->text(), QStringLiteral("PING.*|")) << "the box keeps what was typed";
    EXPECT_EQ(Running(0).triggers, std::vector<std::string>{"PING.*"});
}

TEST_F(ScriptsPageTest, KindSelectorSetsTheKind)
{
    QComboBox* kinds = m_page->KindBox();
    ASSERT_EQ(kinds->count(), 4);
    EXPECT_EQ(kinds->itemText(0), QStringLiteral("Automatic"));
    kinds->setCurrentIndex(3);
    // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so the test
    // sends it itself.
    emit kinds->activated(3);
    EXPECT_EQ(Running(0).kind, scripting::kPowerShell);
    // The list item keeps the kind's caption under this role, apart from the name in its text.
    EXPECT_EQ(m_page->List()->item(0)->data(Qt::UserRole + 1).toString(), QStringLiteral("Powershell"));
}

TEST_F(ScriptsPageTest, ABadTriggerIsExplainedUnderTheBox)
{
    // The parenthesis is never closed, so the pattern does not compile and the note quotes it.
    QTest::keyClicks(m_page->MasksBox(), QStringLiteral("(oops"));
    EXPECT_FALSE(m_page->PatternNotes()->isHidden());
    EXPECT_TRUE(m_page->PatternNotes()->text().contains(QStringLiteral("“(oops”")));
    QTest::keyClick(m_page->MasksBox(), Qt::Key_Backspace);
    // Clearing from code sends textChanged but not textEdited; the keys typed next are edits like
    // a user's, and "ok" compiles.
    m_page->MasksBox()->clear();
    QTest::keyClicks(m_page->MasksBox(), QStringLiteral("ok"));
    EXPECT_TRUE(m_page->PatternNotes()->isHidden());
}

// The switch turns the edited script off at once, and the list says so.
TEST_F(ScriptsPageTest, TheEnableSwitchTurnsTheScriptOffAndTheListSaysSo)
{
    QCheckBox* enabled = m_page->EnabledBox();
    EXPECT_TRUE(enabled->isChecked());
    enabled->click();
    EXPECT_FALSE(Running(0).enabled);
    EXPECT_EQ(m_page->List()->item(0)->data(Qt::UserRole + 1).toString(), QStringLiteral("Command, off"));
    // Going to another row and back shows that the switch follows the record and is not a state of
    // the page.
    m_page->List()->setCurrentRow(1);
    EXPECT_TRUE(enabled->isChecked()) << "the next script is on";
    m_page->List()->setCurrentRow(0);
    EXPECT_FALSE(enabled->isChecked());
    enabled->click();
    EXPECT_TRUE(Running(0).enabled);
    EXPECT_EQ(m_page->List()->item(0)->data(Qt::UserRole + 1).toString(), QStringLiteral("Command"));
}

// Edits apply at once but reach the file only with Save: "Not saved" says so meanwhile.
TEST_F(ScriptsPageTest, TheUnsavedMarkShowsUntilSave)
{
    QLabel* mark = m_page->UnsavedMark();
    EXPECT_TRUE(mark->isHidden());
    m_page->EnabledBox()->click();
    EXPECT_FALSE(mark->isHidden());
    // The mark depends on whether the list differs from what was saved, not on whether something
    // was touched: two clicks cancel out and hide it.
    m_page->EnabledBox()->click();
    EXPECT_TRUE(mark->isHidden()) << "back as saved";
    QTest::keyClicks(m_page->NameBox(), QStringLiteral("X"));
    EXPECT_FALSE(mark->isHidden());
    m_page->SaveButton()->click();
    EXPECT_TRUE(mark->isHidden());
    // A new record counts as unsaved even before anything is typed into it.
    m_page->NewButton()->click();
    EXPECT_FALSE(mark->isHidden());
}

// The log under the list shows the scripts' lines and errors with their times, errors marked.
TEST_F(ScriptsPageTest, TheScriptLogShowsLinesAndErrorsWithTheirTimes)
{
    scripting::AddToScriptLog(false, u"from a script");
    scripting::AddToScriptLog(true, u"Script error: x is not defined - (1:1)");
    m_page->ShowLog();
    // The log may already hold other entries, so only its last two lines are checked.
    const QStringList lines = m_page->LogBox()->toPlainText().split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 2);
    // Three pairs of digits and then two spaces, so the time stands in a column of fixed width.
    const QRegularExpression time(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d  "));
    EXPECT_TRUE(time.match(lines[lines.size() - 2]).hasMatch()) << lines[lines.size() - 2].toStdString();
    EXPECT_TRUE(lines[lines.size() - 2].endsWith(QStringLiteral("  from a script")));
    EXPECT_TRUE(lines.back().endsWith(QStringLiteral("  \u26A0 Script error: x is not defined - (1:1)")));
    EXPECT_TRUE(m_page->LogBox()->isReadOnly());
}

// Masks and a sample line with the whole text expected under them, so the order of the triggers
// and the wording both count.
struct SampleCase {
    const char* name;
    QString masks;
    QString line;
    QString results;  // empty: the box under it is hidden
};

// "Test against a line…" shows which triggers match the sample and what their runs would get,
// following the triggers as they are typed.
TEST_F(ScriptsPageTest, TheTestBoxShowsWhichTriggersMatchAndTheirCaptures)
{
    // In the first case "PING :(\d+)" gives the whole line as Arg(0) and its group "42" as Arg(1);
    // "PING.*" has no group, so it gives Arg(0) alone, and "PONG" is not listed. A trigger has to
    // cover the whole line, which is why plain "PING" does not match "PING :42".
    const SampleCase cases[] = {
        {"two triggers match", QStringLiteral("PING :(\\d+)|PING.*|PONG"), QStringLiteral("PING :42"),
         QStringLiteral("PING :(\\d+) matches: Arg(0) = “PING :42”, Arg(1) = “42”\n"
                        "PING.* matches: Arg(0) = “PING :42”")},
        {"none matches", QStringLiteral("PONG"), QStringLiteral("PING :42"), QStringLiteral("No trigger matches this line.")},
        {"a whole line only", QStringLiteral("PING"), QStringLiteral("PING :42"), QStringLiteral("No trigger matches this line.")},
        {"no triggers", QString(), QStringLiteral("PING :42"),
         QStringLiteral("This script has no triggers; it runs only by name.")},
        {"no line", QStringLiteral("PING.*"), QString(), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Select and Backspace empty the box the way a user would. In the case without triggers
        // nothing is typed afterwards, so this key press alone has to bring the results up to
        // date.
        m_page->MasksBox()->selectAll();
        QTest::keyClick(m_page->MasksBox(), Qt::Key_Backspace);
        QTest::keyClicks(m_page->MasksBox(), c.masks);
        // For the case without a line no keys follow, so clearing the box must by itself hide the
        // results.
        m_page->TestLineBox()->clear();
        QTest::keyClicks(m_page->TestLineBox(), c.line);
        EXPECT_EQ(m_page->TestResults()->text(), c.results);
        EXPECT_EQ(m_page->TestResults()->isHidden(), c.results.isEmpty());
    }
    // Another script: the same line against its own triggers.
    QTest::keyClicks(m_page->TestLineBox(), QStringLiteral("PING :42"));
    // This script's trigger wants a line that starts with a colon and contains " 003 ", so the
    // sample does not match. The results must change with the row, without any typing.
    m_page->List()->setCurrentRow(2);
    EXPECT_EQ(m_page->TestResults()->text(), QStringLiteral("No trigger matches this line."));
}

// The editor numbers its lines in a margin wide enough for the last number.
TEST_F(ScriptsPageTest, TheEditorNumbersItsLines)
{
    // TextBox is held as its numbered type to reach MarginWidth; any other editor ends the test
    // here.
    auto* editor = dynamic_cast<NumberedTextEdit*>(m_page->TextBox());
    ASSERT_NE(editor, nullptr);
    const int narrow = editor->MarginWidth();
    EXPECT_GT(narrow, 0);
    // The margin is the gap between the editor's contents and its viewport, so the room reserved
    // must equal the width reported.
    EXPECT_EQ(editor->viewport()->geometry().left() - editor->contentsRect().left(), narrow);
    QString many;
    // Each line ends with a line end, so 1,200 lines and an empty last one make 1,201 to number,
    // which takes four digits.
    for (int line = 0; line < 1200; ++line) many += QStringLiteral("/echo %1\n").arg(line);
    editor->setPlainText(many);
    EXPECT_GT(editor->MarginWidth(), narrow) << "four digits need more room than two";
    // The viewport has to move along with the wider margin, or the numbers would run into the
    // text.
    EXPECT_EQ(editor->viewport()->geometry().left() - editor->contentsRect().left(), editor->MarginWidth());
}

TEST_F(ScriptsPageTest, NewThenSaveThroughTheButtonsWritesTheFile)
{
    m_page->NewButton()->click();
    EXPECT_EQ(m_page->List()->count(), 4);
    EXPECT_EQ(m_page->List()->currentRow(), 3);
    EXPECT_TRUE(m_page->NameBox()->text().isEmpty());
    QTest::keyClicks(m_page->NameBox(), QStringLiteral("Hello"));
    QTest::keyClicks(m_page->TextBox(), QStringLiteral("/msg bob hi"));
    m_page->SaveButton()->click();
    const std::string file = m_folder.Read(settings::kSettingsFileName);
    // The file stores the script's name in the Command attribute.
    EXPECT_NE(file.find("Command=\"Hello\""), std::string::npos) << file;
    EXPECT_NE(file.find("/msg bob hi"), std::string::npos);

    // The answer is in place before the click, because the question is asked while the click is
    // handled.
    m_services.yesNoAnswers = {true};
    m_page->DeleteButton()->click();
    EXPECT_EQ(m_page->List()->count(), 3);
    // Row 3 was the last, so the selection falls to row 2.
    EXPECT_EQ(m_page->List()->currentRow(), 2) << "the one before the last";
    EXPECT_EQ(m_page->NameBox()->text(), QStringLiteral("DemoJSEvent"));
}

// New asks for the kind with Command list chosen; a script left on Automatic says what it runs as.
TEST_F(ScriptsPageTest, NewAsksForTheKindAndTheListShowsWhatAutomaticMeans)
{
    m_page->NewButton()->click();
    EXPECT_TRUE(m_page->KindBox()->view()->isVisible()) << "the kind selector is open";
    EXPECT_EQ(m_page->KindBox()->currentIndex(), scripting::kCommandList);
    EXPECT_EQ(Running(3).kind, scripting::kCommandList);
    // An open popup would take the keys meant for the text box, so it is closed first.
    m_page->KindBox()->hidePopup();

    // Sent by hand, as if the user had chosen Automatic in the list.
    emit m_page->KindBox()->activated(scripting::kAutomatic);
    QListWidgetItem* item = m_page->List()->item(3);
    // Reads the caption anew at each call but from the same item, so the page has to update the
    // item in place while text is typed.
    const auto caption = [item] { return item->data(Qt::UserRole + 1).toString(); };
    EXPECT_EQ(caption(), QStringLiteral("Automatic")) << "nothing to decide from yet";
    const struct {
        QString text;
        QString caption;
    } cases[] = {
        {"$token = \"secret\"", "Automatic (Powershell)"},
        {"const who = Parlix.Arg(1);", "Automatic (Javascript)"},
        {"/msg #c let's go", "Automatic (Command)"},
    };
    for (const auto& c : cases) {
        // Each text starts from an empty box, so the kind is decided from that text alone. In the
        // last one the leading command decides, in spite of the apostrophe in "let's".
        m_page->TextBox()->clear();
        QTest::keyClicks(m_page->TextBox(), c.text);
        EXPECT_EQ(caption(), c.caption) << c.text.toStdString();
    }
}

// "Stop scripts" beside the list stops whatever script is running, edited or not.
TEST_F(ScriptsPageTest, StopScriptsStopsTheRunningScripts)
{
    std::vector<scripting::StopReason> stopped;
    // Stands for a running script without starting one: while this object lives, a stop request
    // reaches the handler, which notes the reason. The vector is declared first because the
    // handler refers to it.
    const scripting::ScriptInterruptRegistration running(
        0xB000'0000'0000'0001, [&](scripting::StopReason reason) { stopped.push_back(reason); });
    ASSERT_NE(m_page->StopButton(), nullptr);
    EXPECT_EQ(m_page->StopButton()->text(), QStringLiteral("Stop scripts"));
    QTest::mouseClick(m_page->StopButton(), Qt::LeftButton);
    // The comparison is with the whole vector, so one click must stop the script exactly once and
    // give the user as the reason.
    EXPECT_EQ(stopped, std::vector<scripting::StopReason>{scripting::StopReason::User});
}

}  // namespace
}  // namespace parlix::pages
