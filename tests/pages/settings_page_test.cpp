// The settings page with real widgets: each field is stored and saved, the letter size only on
// change, the time column's tick and format, the kick reason's default, and the language box.
#include "pages/settings/settings_page.h"

#include "engine/model/mention_match.h"
#include "settings/ignore_list.h"
#include "settings/keyring_secrets.h"
#include "settings/settings_keys.h"
#include "settings/settings_store.h"
#include "settings/ui_messages.h"
#include "settings/ui_strings.h"
#include "support/temp_dir.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

#include "settings/chat_look.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace parlix::pages {
namespace {

namespace keys = settings::keys;

// Gives each test its own settings store in a temporary folder and drives a real SettingsPage
// against it. The usual path is LoadFile() to put chosen attributes in the file, a page built on
// top, an edit through a widget or the page's model, then Reload() and a read through the settings
// functions. Those functions take no page, so the check doesn't rely on what the widgets show.
// Folders and language are set through free functions rather than held in the fixture, so SetUp()
// sets them again for every test.
class SettingsPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings::SetDataFolder(m_folder.Path());
        settings::SetKeyFolder(m_folder.Path() / "keys");
        // Must come after both folders are set, since LoadFile() loads without naming a path. The
        // empty string writes nothing, so a test starts with no settings file at all.
        LoadFile("");
    }

    // Starts from a settings file with the given root attributes (raw XML text).
    void LoadFile(const std::string& rootAttributes)
    {
        // With "" a file that is already there stays as it is; otherwise the text becomes the only
        // element, so ls="2" gives <e ls="2" />.
        if (!rootAttributes.empty()) {
            m_folder.Write(settings::kSettingsFileName, "<e " + rootAttributes + " />");
        }
        settings::LoadSettings();
        // Some tests load several files in a row with different lang values, so a language
        // remembered from the file before must not carry over.
        settings::ResetLanguageCache();
    }

    // Reads the file back from disk, so only what was saved counts.
    void Reload() { settings::LoadSettings(); }

    // Tells whether a save happened, in a test that removes the file first.
    bool FileExists() const { return std::filesystem::exists(m_folder.File(settings::kSettingsFileName)); }

    test::TempDir m_folder;
};

// Replaces the whole content of a box and ends the edit with Return, on which QLineEdit reports
// that editing is finished.
void TypeAndFinish(QLineEdit* box, const QString& text)
{
    box->setFocus();
    // Selecting everything and deleting it leaves the box empty, so an empty text works too: the
    // insert then adds nothing and the Delete key is the edit.
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    // insert() types like the user does (the box counts as edited) and takes any text.
    box->insert(text);
    QTest::keyClick(box, Qt::Key_Return);
}

// One row of the table of text boxes. The box is named by its accessor, so a single loop can run
// the same check on a fresh page for each row.
struct TextField {
    const char* name;
    QLineEdit* (SettingsPage::*box)() const;
    std::string_view key;  // attribute of "Nick", or of the root when onRoot
    // The name the model must announce after the edit. It can differ from the attribute: the box
    // stored under keys::kUser is announced as "GS_EMail".
    const char* property;
    // Chooses the reader for the check: ReadRootText() when true, ReadNickText() when false. The
    // default lets the rows for the Nick attributes leave it out.
    bool onRoot = false;
};

// A keyring that gives one answer to every question.
class AnsweringVault : public settings::SecretVault {
public:
    explicit AnsweringVault(settings::VaultStatus status) : m_status(status) {}
    // The three operations ignore their arguments and keep nothing, so the page's note can depend
    // on the status alone.
    settings::VaultRead Write(const settings::VaultEntry&, std::string_view) override { return {m_status, {}, "x"}; }
    settings::VaultRead Read(const settings::VaultEntry&) override { return {m_status, {}, "x"}; }
    settings::VaultRead Remove(const settings::VaultEntry&) override { return {m_status, {}, "x"}; }

private:
    settings::VaultStatus m_status;
};

// Runs the page against each kind of keyring answer. NotFound counts as a working keyring, because
// saying that an entry is absent is still an answer, while a null vault and NoService both lead to
// the note that it is missing.
TEST_F(SettingsPageTest, TheNoteSaysWhereSecretsAreKept)
{
    using settings::UiMessage;
    using settings::VaultStatus;
    struct Case {
        const char* name;
        std::shared_ptr<settings::SecretVault> vault;
        UiMessage note;
    };
    const Case cases[] = {
        {"no keyring installed", nullptr, UiMessage::KeyringMissing},
        {"no keyring service", std::make_shared<AnsweringVault>(VaultStatus::NoService), UiMessage::KeyringMissing},
        {"keyring answers", std::make_shared<AnsweringVault>(VaultStatus::NotFound), UiMessage::KeyringInUse},
        {"keyring refuses", std::make_shared<AnsweringVault>(VaultStatus::Refused), UiMessage::KeyringUnusable},
        {"keyring does not answer", std::make_shared<AnsweringVault>(VaultStatus::Failed), UiMessage::KeyringUnusable},
    };
    for (const Case& c : cases) {
        // Set before the page is built, because the note is read straight after construction.
        settings::SetSecretVault(c.vault);
        SettingsPage page;
        EXPECT_EQ(page.KeyringNote()->text().toStdU16String(), settings::FormatUiMessage(c.note)) << c.name;
    }
    // The vault is set through a free function and outlives the fixture, so without this a later
    // test would still get the last fake keyring.
    settings::SetSecretVault(nullptr);
    // Takes out any notices the fake keyrings led to, so that none is left for a later test.
    settings::TakeSettingsNotices();
}

// Each box goes through a full edit twice, and each time three things must agree: what was typed,
// what was announced and what the file holds.
TEST_F(SettingsPageTest, EachTextFieldIsStoredSavedAndAnnounced)
{
    const std::vector<TextField> fields = {
        {"nick", &SettingsPage::NickBox, keys::kNick, "GS_Nick"},
        {"second nick", &SettingsPage::SecondNickBox, keys::kNick2, "GS_Nick2"},
        {"third nick", &SettingsPage::ThirdNickBox, keys::kNick3, "GS_Nick3"},
        {"user name captioned e-mail", &SettingsPage::EMailBox, keys::kUser, "GS_EMail"},
        {"full name", &SettingsPage::RealNameBox, keys::kName, "GS_RealName"},
        {"kick reason", &SettingsPage::KickReasonBox, keys::kKickReason, "IRC_KickReason", true},
        {"highlight words", &SettingsPage::HighlightWordsBox, keys::kHighlightWords, "HighlightWords", true},
        {"quit reason", &SettingsPage::QuitReasonBox, keys::kQuitReason, "QuitReason", true},
        {"notify list", &SettingsPage::NotifyListBox, keys::kNotifyList, "NotifyList", true},
    };
    for (const TextField& field : fields) {
        // The order matters: the empty text comes second, so it clears a value that was really
        // stored. The first value also covers a letter outside ASCII and a blank inside the text.
        for (const QString& value : {QStringLiteral("Zoë k"), QString()}) {
            SettingsPage page;
            page.show();
            std::vector<std::string> raised;
            // Connected only after the page is shown, so the list holds what the typing raised and
            // nothing from setting up.
            page.Model().SetPropertyChanged([&](std::string_view name) { raised.emplace_back(name); });
            TypeAndFinish((page.*field.box)(), value);
            // Compares the whole list, so a second announcement, or one for another property,
            // fails as well.
            EXPECT_EQ(raised, std::vector<std::string>{field.property}) << field.name;
            Reload();
            const std::u16string stored =
                field.onRoot ? settings::ReadRootText(field.key) : settings::ReadNickText(field.key);
            EXPECT_EQ(stored, value.toStdU16String()) << field.name << " '" << value.toStdString() << "'";
        }
    }
}

// Reads the engine's own word list right after each edit, without Reload(), so the edit itself
// must hand the words over. The line doesn't contain the nick "amy", so the first match can only
// come from "Build", found in spite of its capital and the blank after the comma.
TEST_F(SettingsPageTest, HighlightWordsReachTheReceivedMessagesAtOnce)
{
    SettingsPage page;
    page.show();
    TypeAndFinish(page.HighlightWordsBox(), QStringLiteral("deploy, Build"));
    EXPECT_TRUE(engine::HighlightWords().Mentions(u"the build is red", u"amy", engine::CaseMapping::Ascii));
    TypeAndFinish(page.HighlightWordsBox(), QString());
    EXPECT_FALSE(engine::HighlightWords().Mentions(u"the build is red", u"amy", engine::CaseMapping::Ascii));
}

TEST_F(SettingsPageTest, EmptyKickReasonShowsTheDefaultAndStaysEmpty)
{
    SettingsPage page;
    page.show();
    EXPECT_EQ(page.KickReasonBox()->text(), QStringLiteral("Get lost!"));
    // Finishing an edit in another box causes a save while the kick reason is untouched. The
    // default on show must not slip into the file with it.
    TypeAndFinish(page.NickBox(), QStringLiteral("amy"));
    Reload();
    EXPECT_EQ(settings::ReadRootText(keys::kKickReason), u"");
}

TEST_F(SettingsPageTest, EditsAreHandedOverWhenThePageIsLeft)
{
    auto page = std::make_unique<SettingsPage>();
    page->show();
    page->NickBox()->setFocus();
    QTest::keyClicks(page->NickBox(), QStringLiteral("late"));
    // No Return was pressed, so hiding the page is what has to end the edit and store the text.
    page->hide();
    Reload();
    EXPECT_EQ(settings::ReadNickText(keys::kNick), u"late");
}

TEST_F(SettingsPageTest, LetterSizeIsSavedAndAppliedOnlyOnChange)
{
    // Declared before the page because the page's callback writes into it, so it outlives the
    // page.
    std::vector<int> applied;
    SettingsPage page([&](int size) { applied.push_back(size); });
    page.show();
    EXPECT_EQ(page.LetterSizeBox()->value(), 14);
    // Removed so that the file's presence afterwards shows whether a save took place. It is no
    // error for remove() if there is no file.
    std::filesystem::remove(m_folder.File(settings::kSettingsFileName));

    page.Model().SetLetterSize(14);
    EXPECT_FALSE(FileExists()) << "the same size writes nothing";
    EXPECT_TRUE(applied.empty());

    page.LetterSizeBox()->setValue(18);
    EXPECT_EQ(applied, std::vector<int>{18});
    Reload();
    // The fallback 0 is neither the old size nor the new one, so a missing attribute can't pass
    // for a saved 18.
    EXPECT_EQ(settings::ReadRootInt(keys::kLetterSize, 0), 18);
}

// The box offers exactly the sizes the setting keeps (those the chat view can show), and shows
// the size the model holds even when the file has one outside them.
TEST_F(SettingsPageTest, TheLetterSizeBoxShowsWhatTheModelKeeps)
{
    for (const char* stored : {"ls=\"2\"", "ls=\"500\"", "ls=\"5\"", "ls=\"300\""}) {
        SCOPED_TRACE(stored);
        LoadFile(stored);
        SettingsPage page;
        // Compared with the model and not with a fixed number, so the check holds whether the
        // stored size was kept or replaced.
        EXPECT_EQ(page.LetterSizeBox()->value(), page.Model().LetterSize());
        EXPECT_EQ(page.LetterSizeBox()->minimum(), keys::kSmallestLetterSize);
        EXPECT_EQ(page.LetterSizeBox()->maximum(), keys::kLargestLetterSize);
    }
    SettingsPage page;
    // QSpinBox clamps what setValue() gets to its range, so reading 300 back shows that the box
    // offers sizes at least that large.
    page.LetterSizeBox()->setValue(300);
    EXPECT_EQ(page.Model().LetterSize(), 300);
}

// The pace boxes show the pace a new connection would use (the default for a value outside the
// sane range) and save what the user picks.
TEST_F(SettingsPageTest, ThePaceOfSendingAndTheHistoryFetchedAreShownAndSaved)
{
    // Mixes values so that each is judged alone: SendInterval 750 must be kept although the other
    // three are replaced by their defaults.
    LoadFile("SendBurst=\"0\" SendInterval=\"750\" HistoryLines=\"5000\" PasteLines=\"0\"");
    SettingsPage page;
    EXPECT_EQ(page.PasteLinesBox()->value(), keys::kDefaultPasteLines);
    page.PasteLinesBox()->setValue(5);
    EXPECT_EQ(page.SendBurstBox()->value(), keys::kDefaultSendBurst);
    EXPECT_EQ(page.SendIntervalBox()->value(), 750);
    EXPECT_EQ(page.HistoryLinesBox()->value(), keys::kDefaultHistoryLines);

    page.SendBurstBox()->setValue(8);
    page.SendIntervalBox()->setValue(1500);
    // Unlike the 0 for SendBurst above, 0 is a valid choice here and must be read back as 0, not
    // as the default.
    page.HistoryLinesBox()->setValue(0);
    Reload();
    EXPECT_EQ(settings::ReadSendBurst(), 8);
    EXPECT_EQ(settings::ReadSendInterval(), 1500);
    EXPECT_EQ(settings::ReadHistoryLines(), 0);
    // This one was picked before the other three, so it also has to survive the saves that
    // followed it.
    EXPECT_EQ(settings::ReadPasteLines(), 5);
}

// The list is typed one entry a line, kept as full masks once the box loses the focus, and shown
// back as it is kept.
TEST_F(SettingsPageTest, TheIgnoreListIsStoredAsTypedMasksWhenLeft)
{
    auto page = std::make_unique<SettingsPage>();
    page->show();
    // Focus moves only inside the active window.
    QApplication::setActiveWindow(page.get());
    QPlainTextEdit* box = page->IgnoreListBox();
    box->setFocus();
    QTest::keyClicks(box, QStringLiteral("eve"));
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClicks(box, QStringLiteral("*@spam.example dcc"));
    page->NickBox()->setFocus();
    // The missing parts of a mask are filled in: "eve" gains "!*@*" and, with no kind given,
    // "all", while "*@spam.example" gains "*!" in front and keeps its "dcc".
    EXPECT_EQ(box->toPlainText(), QStringLiteral("eve!*@* all\n*!*@spam.example dcc"));
    Reload();
    // The extra parentheses keep the commas of the braced list from being read as separate macro
    // arguments.
    EXPECT_EQ(settings::ReadIgnoreList(), (std::vector<settings::IgnoreEntry>{{u"eve!*@*", settings::kIgnoreAll},
                                                                            {u"*!*@spam.example", settings::kIgnoreDcc}}));
    box->setFocus();
    // Goes to the very end first, because the text was rewritten when the box lost the focus;
    // Return then opens a third line.
    QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClicks(box, QStringLiteral("bob"));
    // Hiding the page must store the list just as moving the focus does: the two kept entries and
    // "bob" make three.
    page->hide();
    Reload();
    EXPECT_EQ(settings::ReadIgnoreList().size(), 3u);
}

// Lines kept per window: every line unless set, a value outside the range reads as that, and
// the number picked is saved and taken by the windows at their next line.
TEST_F(SettingsPageTest, TheLinesKeptPerWindowAreShownAndSaved)
{
    // 0 stands for keeping every line, so the missing attribute and the out-of-range -5 both show
    // it, while 250000 is kept as it is.
    const std::pair<const char*, int> cases[] = {{"", 0}, {"ScrollbackLines=\"-5\"", 0}, {"ScrollbackLines=\"250000\"", 250000}};
    for (const auto& [attributes, shown] : cases) {
        LoadFile(attributes);
        SettingsPage page;
        EXPECT_EQ(page.ScrollbackLinesBox()->value(), shown) << attributes;
    }
    SettingsPage page;
    page.ScrollbackLinesBox()->setValue(0);
    EXPECT_EQ(page.ScrollbackLinesBox()->text(), u"Every line");
    page.ScrollbackLinesBox()->setValue(5000);
    // Read before Reload(), so the new number must already be in the cached value when setValue()
    // returns.
    EXPECT_EQ(settings::CachedScrollbackLines(), 5000);
    Reload();
    EXPECT_EQ(settings::ReadScrollbackLines(), 5000);
}

TEST_F(SettingsPageTest, TimeColumnChoicesAreSavedAndAppliedOnChange)
{
    int applied = 0;
    SettingsPage page;
    // The applier only counts its calls, which lets the test tell a real change from one that is
    // ignored.
    page.Model().SetTimeColumnApplier([&] { ++applied; });
    page.show();
    EXPECT_TRUE(page.ShowTimesBox()->isChecked()) << "shown by default";
    ASSERT_EQ(page.TimeFormatBox()->count(), 4);
    EXPECT_EQ(page.TimeFormatBox()->currentIndex(), 3) << "the locale's own clock by default";
    EXPECT_EQ(page.TimeFormatBox()->itemText(1), "13:05:09 (24-hour)");
    EXPECT_TRUE(page.TimeFormatBox()->itemText(2).endsWith(" (12-hour)"));
    // Only the ending is compared, because the sample time in front of it follows the locale the
    // test runs under.
    EXPECT_TRUE(page.TimeFormatBox()->itemText(3).endsWith(" (regional format)"));

    page.Model().SetTimeColumn(true);
    page.Model().SetTimeFormat(3);
    // The four formats have the indexes 0 to 3, so 4 is the first one past the end.
    page.Model().SetTimeFormat(4);
    EXPECT_EQ(applied, 0) << "the same or an unknown value changes nothing";

    // On the box itself: a check box takes clicks on its box and caption, not on its whole width.
    QTest::mouseClick(page.ShowTimesBox(), Qt::LeftButton, {}, QPoint(6, page.ShowTimesBox()->height() / 2));
    page.TimeFormatBox()->setCurrentIndex(2);
    // QComboBox emits activated() only for a choice made by the user, not for setCurrentIndex(),
    // so the test emits it by hand.
    emit page.TimeFormatBox()->activated(2);
    // One call for the click on the tick and one for the format.
    EXPECT_EQ(applied, 2);
    Reload();
    // A missing attribute gives no number at all, so this proves that 0 was really written.
    EXPECT_EQ(settings::ParseRootInt(keys::kTimeColumn), 0);
    EXPECT_EQ(settings::ParseRootInt(keys::kTimeFormat), 2);
}

TEST_F(SettingsPageTest, TheChatLookIsShownSavedAndApplied)
{
    int applied = 0;
    SettingsPage page;
    page.Model().SetTimeColumnApplier([&] { ++applied; });
    page.show();
    EXPECT_TRUE(page.NickColoursBox()->isChecked()) << "on by default";
    EXPECT_EQ(page.QuietJoinsBox()->currentIndex(), settings::kQuietJoinsCondense) << "new users see runs condensed";
    EXPECT_FALSE(page.QuietMinutesBox()->isEnabled()) << "the minutes only matter to the smart filter";
    EXPECT_EQ(page.ChatFontBox()->currentIndex(), 0);

    page.QuietJoinsBox()->setCurrentIndex(settings::kQuietJoinsSmart);
    emit page.QuietJoinsBox()->activated(settings::kQuietJoinsSmart);
    EXPECT_TRUE(page.QuietMinutesBox()->isEnabled());
    // A spin box reports setValue() itself, so unlike the combo boxes around it this needs no
    // signal sent by hand.
    page.QuietMinutesBox()->setValue(30);
    page.ChatFontBox()->setCurrentIndex(1);
    emit page.ChatFontBox()->activated(1);
    QTest::mouseClick(page.NickColoursBox(), Qt::LeftButton, {}, QPoint(6, page.NickColoursBox()->height() / 2));
    // One call for each change: the quiet joins mode, the minutes, the font and the nick colours.
    EXPECT_EQ(applied, 4);
    Reload();
    const settings::ChatLook look = settings::ReadChatLook();
    EXPECT_FALSE(look.nickColours);
    EXPECT_EQ(look.quietJoins, settings::kQuietJoinsSmart);
    EXPECT_EQ(look.quietMinutes, 30);
    EXPECT_EQ(look.fontFamily, settings::kFontMonospace);

    // Values only an edited file can hold are read as the defaults.
    LoadFile("QuietJoins=\"7\" QuietMinutes=\"0\" NickColours=\"x\"");
    // The page is still open with the values picked above, so Refresh() has to move the widgets
    // back: smart to condensed, 30 minutes to 10, and the tick from off to on.
    page.Model().Refresh();
    EXPECT_EQ(page.QuietJoinsBox()->currentIndex(), settings::kQuietJoinsCondense);
    EXPECT_EQ(page.QuietMinutesBox()->value(), 10);
    EXPECT_TRUE(page.NickColoursBox()->isChecked());
}

TEST_F(SettingsPageTest, KeepLogsTickIsSavedAndAppliedOnChange)
{
    int applied = 0;
    SettingsPage page;
    page.Model().SetKeepLogsApplier([&] { ++applied; });
    page.show();
    EXPECT_FALSE(page.KeepLogsBox()->isChecked()) << "off by default";

    QTest::mouseClick(page.KeepLogsBox(), Qt::LeftButton, {}, QPoint(6, page.KeepLogsBox()->height() / 2));
    // The click has already turned it on, so this sets the value the model holds and the count
    // must stay at 1.
    page.Model().SetKeepLogs(true);
    EXPECT_EQ(applied, 1) << "the same value again changes nothing";
    Reload();
    EXPECT_EQ(settings::ParseRootInt(keys::kKeepLogs), 1);

    LoadFile("KeepLogs=\"0\"");
    // Loading a file doesn't by itself show in an open page here; the test asks the model to read
    // the settings again.
    page.Model().Refresh();
    EXPECT_FALSE(page.KeepLogsBox()->isChecked());
}

TEST_F(SettingsPageTest, RawLinesTickIsOffByDefaultAndSaved)
{
    SettingsPage page;
    page.show();
    EXPECT_FALSE(page.ShowRawLinesBox()->isChecked()) << "off by default";
    QTest::mouseClick(page.ShowRawLinesBox(), Qt::LeftButton, {}, QPoint(6, page.ShowRawLinesBox()->height() / 2));
    EXPECT_TRUE(page.ShowRawLinesBox()->isChecked());
    Reload();
    EXPECT_EQ(settings::ParseRootInt(keys::kShowRawLines), 1);
}

TEST_F(SettingsPageTest, NotificationsTickIsOnByDefaultAndSaved)
{
    SettingsPage page;
    page.show();
    EXPECT_TRUE(page.NotificationsBox()->isChecked()) << "on by default";
    EXPECT_FALSE(page.NotificationsBox()->toolTip().isEmpty());

    QTest::mouseClick(page.NotificationsBox(), Qt::LeftButton, {}, QPoint(6, page.NotificationsBox()->height() / 2));
    EXPECT_FALSE(page.NotificationsBox()->isChecked());
    Reload();
    // The 0 has to be stored explicitly, since leaving the attribute out would bring back the
    // default, which is on.
    EXPECT_EQ(settings::ParseRootInt(keys::kNotifications), 0);

    LoadFile("Notifications=\"yes\"");
    page.Model().Refresh();
    EXPECT_TRUE(page.NotificationsBox()->isChecked()) << "an unreadable value is the default";
}

TEST_F(SettingsPageTest, UnreadableTimeColumnValuesShowTheDefaults)
{
    LoadFile("TimeColumn=\"yes\" TimeFormat=\"9\"");
    SettingsPage page;
    EXPECT_TRUE(page.ShowTimesBox()->isChecked());
    EXPECT_EQ(page.TimeFormatBox()->currentIndex(), 3);
    // Both values are valid and differ from the defaults on show, so Refresh() must change both
    // widgets.
    LoadFile("TimeColumn=\"0\" TimeFormat=\"1\"");
    page.Model().Refresh();
    EXPECT_FALSE(page.ShowTimesBox()->isChecked());
    EXPECT_EQ(page.TimeFormatBox()->currentIndex(), 1);
}

struct LanguageCase {
    const char* name;
    std::string rootAttributes;
    // The tag of the item that must be selected: the language number in decimal, or empty for the
    // system default.
    std::u16string shownTag;
};

TEST_F(SettingsPageTest, LanguageBoxShowsTheStoredLanguage)
{
    // The stored number may be hexadecimal: 0x39 is 3 * 16 + 9 = 57. Text that is no number falls
    // back to the system default, but a number without a table of its own falls back to a
    // language.
    const std::vector<LanguageCase> cases = {
        {"empty lang shows the system default", "lang=\"\"", u""},
        {"not a number shows the system default", "lang=\"fr\"", u""},
        {"German", "lang=\"7\"", u"7"},
        {"hex form of Hindi", "lang=\"0x39\"", u"57"},
        {"number without a table shows English, which it speaks", "lang=\"16\"", u"9"},
    };
    for (const LanguageCase& c : cases) {
        LoadFile(c.rootAttributes);
        SettingsPage page;
        const int index = page.LanguageBox()->currentIndex();
        // Without a selected item the index is -1, which must not be used to look into
        // LanguageItems() below.
        ASSERT_GE(index, 0) << c.name;
        EXPECT_EQ(page.Model().LanguageItems()[index].tag, c.shownTag) << c.name;
    }
}

TEST_F(SettingsPageTest, SystemDefaultNamesTheDesktopsLanguageAndForgetsTheChoice)
{
    // The tests' desktop speaks English (no system language source is installed).
    LoadFile("lang=\"12\"");
    SettingsPage page;
    // The stored language 12 is French, so the entry's own words are French, while the brackets
    // name the desktop's language.
    ASSERT_EQ(page.Model().LanguageItems()[0].name, u"Par défaut du système (English)");
    page.Model().SetWhatLanguage(0);
    EXPECT_EQ(page.Model().WhatLanguage(), 0);
    EXPECT_EQ(settings::CurrentLanguage(), settings::kEnglishLanguage);
    // Choosing the system default must leave no stored number behind, not even the number of the
    // language now in use.
    EXPECT_FALSE(settings::ParseRootInt(settings::keys::kLanguage).has_value());
}

TEST_F(SettingsPageTest, PickingFrenchStoresItAndLaterStringsAreFrench)
{
    LoadFile("lang=\"9\"");
    EXPECT_EQ(settings::txt(9), u"Save");
    SettingsPage page;
    page.show();
    // Looked up by its tag, so the test doesn't depend on where French stands in the list.
    const int french = page.LanguageBox()->findData(QStringLiteral("12"));
    ASSERT_GE(french, 0);
    page.LanguageBox()->setFocus();
    page.LanguageBox()->setCurrentIndex(french);
    emit page.LanguageBox()->activated(french);
    // Checked before Reload(), so the switch must work at once, and against the table itself, so a
    // reworded translation doesn't break the test.
    EXPECT_EQ(settings::txt(9), std::u16string(settings::UiStringTable(12)[9]));
    Reload();
    EXPECT_EQ(settings::ParseRootInt(keys::kLanguage), 12);
    // -1 is the index a combo box gives when nothing is selected.
    page.Model().SetWhatLanguage(-1);
    EXPECT_EQ(settings::ParseRootInt(keys::kLanguage), 12) << "no item picked changes nothing";
}

}  // namespace
}  // namespace parlix::pages
