// The chat page's UI-free parts: names-pane items, history recall, the suggestion switch, code
// insertion, the names pane's width, the log writer and the page model's letter size and log saving.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/model/irc_window.h"
#include "engine/protocol/utf_text.h"
#include "engine/session/server.h"
#include "pages/chat/model/chat_page_view_model.h"
#include "pages/chat/model/command_suggestion_switch.h"
#include "pages/chat/model/format_code.h"
#include "pages/chat/model/input_history.h"
#include "pages/chat/model/log_file_writer.h"
#include "pages/chat/model/names_pane_width.h"
#include "pages/chat/model/nick_list_item.h"
#include "settings/settings_keys.h"
#include "settings/settings_store.h"
#include "settings/ui_strings.h"
#include "support/queue_dispatcher.h"
#include "support/temp_dir.h"
#include "support/ui_services_fake.h"

namespace parlix::pages {
namespace {

using engine::ItemColor;
using engine::NICK;

// Temporary paths are turned into byte strings, while the page model takes UTF-16.
std::u16string U16(const std::string& text)
{
    return engine::ToUtf16(text);
}

// One member and what the pane should make of it: name1 is the nick with its prefix, name3 the
// full nick!user@host, then the colour in each theme.
struct NickCase {
    const char* name;
    NICK nick;
    std::u16string name1;
    std::u16string name3;
    ItemColor light;  // a, r, g, b
    ItemColor dark;
};

// The four flags go in the order op, voice, owner, halfop. They are all bool, so swapping two
// compiles without complaint and tests another rank. The status characters are not set here;
// Statuses adds them.
NICK Member(std::u16string nick, bool op, bool voice, bool owner, bool halfop, std::u16string user = u"u",
            std::u16string host = u"h")
{
    return NICK{std::move(nick), std::move(user), std::move(host), op, voice, owner, halfop};
}

// Takes and returns the nick by value, so a table entry can be built in one expression.
NICK Statuses(NICK nick, std::u16string status)
{
    nick.status = std::move(status);
    return nick;
}

TEST(ChatNickListItem, PrefixesAddressAndColoursInBothThemes)
{
    // With no status characters the prefix is built from the flags, as in "@+.%amy"; with them it
    // is taken as it stands, as in "~&@+amy". The colour follows the flags alone, op before voice,
    // so a lone "&" stays black. Each dark colour is the light one with red, green and blue
    // inverted and alpha kept: 128, 0, 0 becomes 127, 255, 255.
    const std::vector<NickCase> cases = {
        {"plain nick is black, white when dark", Member(u"amy", false, false, false, false), u"amy", u"amy!u@h",
         {255, 0, 0, 0}, {255, 255, 255, 255}},
        {"operator is red, cyan when dark", Member(u"amy", true, false, false, false), u"@amy", u"amy!u@h",
         {255, 255, 0, 0}, {255, 0, 255, 255}},
        {"half-operator is dark red", Member(u"amy", false, false, false, true), u"%amy", u"amy!u@h",
         {255, 128, 0, 0}, {255, 127, 255, 255}},
        {"voice is blue, yellow when dark", Member(u"amy", false, true, false, false), u"+amy", u"amy!u@h",
         {255, 0, 0, 255}, {255, 255, 255, 0}},
        {"owner alone keeps black", Member(u"amy", false, false, true, false), u".amy", u"amy!u@h",
         {255, 0, 0, 0}, {255, 255, 255, 255}},
        {"voice and owner list plus then full stop", Member(u"amy", false, true, true, false), u"+.amy", u"amy!u@h",
         {255, 0, 0, 255}, {255, 255, 255, 0}},
        {"every flag in op, voice, owner, halfop order; op wins the colour",
         Member(u"amy", true, true, true, true), u"@+.%amy", u"amy!u@h", {255, 255, 0, 0}, {255, 0, 255, 255}},
        {"the server's status characters as the engine keeps them; op wins the colour",
         Statuses(Member(u"amy", true, true, true, false), u"~&@+"), u"~&@+amy", u"amy!u@h", {255, 255, 0, 0},
         {255, 0, 255, 255}},
        {"a status without a flag shows but keeps black", Statuses(Member(u"amy", false, false, false, false), u"&"),
         u"&amy", u"amy!u@h", {255, 0, 0, 0}, {255, 255, 255, 255}},
        {"unknown address leaves its parts empty", Member(u"amy", false, false, false, false, u"", u""), u"amy",
         u"amy!@", {255, 0, 0, 0}, {255, 255, 255, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const engine::ListItem light = NickListItem(c.nick, false);
        EXPECT_EQ(light.Name1, c.name1);
        // Name2 is the bare nick without prefix.
        EXPECT_EQ(light.Name2, c.nick.nick);
        EXPECT_EQ(light.Name3, c.name3);
        EXPECT_EQ(light.ColorX(), c.light);
        EXPECT_EQ(NickListItem(c.nick, true).ColorX(), c.dark);
    }
}

// However the members arrived (joins append, renames and mode changes stay in place), the pane
// shows the server's ranks first, then names without regard to letter case.
TEST(ChatNickListItem, NamesInRankThenNameOrderAndNeedAChannel)
{
    engine::ServerSupport support;
    // Lists the ranks from highest to lowest: q shown as ~, o as @ and v as +.
    support.ApplyToken(u"PREFIX=(qov)~@+");
    engine::CHANNEL channel(u"#a");
    const struct {
        const char16_t* nick;
        const char16_t* status;
    } members[] = {{u"zed", u""}, {u"User41", u""}, {u"dave", u""}, {u"Vic", u"+"}, {u"amy", u"@"},
                   {u"Boss", u"~"}, {u"bob", u"@"}};
    for (const auto& m : members) {
        NICK nick = Member(m.nick, false, false, false, false);
        // The flags stay false, so rank can come from the status characters alone.
        nick.status = m.status;
        channel.nicks.push_back(std::make_shared<NICK>(nick));
    }
    std::vector<std::u16string> order;
    for (const auto& item : NamesItems(&channel, support, false)) order.push_back(item.Name2);
    // Boss (~) leads, then amy and bob (@), Vic (+) and those without a status. User41 between
    // dave and zed shows that case is ignored; comparing character codes would put the capital U
    // first.
    EXPECT_EQ(order, (std::vector<std::u16string>{u"Boss", u"amy", u"bob", u"Vic", u"dave", u"User41", u"zed"}));
    // With no channel the list is empty.
    EXPECT_TRUE(NamesItems(nullptr, support, false).empty());
    // The owner counts as an operator, the voiced member does not.
    const NamesCount count = CountNames(&channel, support);
    EXPECT_EQ(count.users, 7u);
    // Boss, amy and bob; Vic has only a voice.
    EXPECT_EQ(count.ops, 3u);
}

// startPosition is the window's HistoryPosition before the first key, and shown has one entry for
// each key.
struct RecallCase {
    const char* name;
    std::vector<std::u16string> history;
    int startPosition;
    std::vector<HistoryKey> keys;
    std::vector<std::u16string> shown;  // after each key
};

TEST(ChatInputHistory, UpAndDownWalkTheHistoryAndStopAtBothEnds)
{
    using enum HistoryKey;
    // The history is stored oldest first and the position counts back from the newest line, with 0
    // as the empty line below it. With a, b, c two Ups show c and b, then Down shows c, then
    // nothing, and stays there. Position 7 with two lines is held at 2, the oldest, so the first
    // Down shows b.
    const std::vector<RecallCase> cases = {
        {"up up down down down after three lines", {u"a", u"b", u"c"}, 0, {Up, Up, Down, Down, Down},
         {u"c", u"b", u"c", u"", u""}},
        {"up with an empty history stays empty", {}, 0, {Up, Down}, {u"", u""}},
        {"up stops at the oldest line", {u"a", u"b"}, 0, {Up, Up, Up}, {u"b", u"a", u"a"}},
        {"a cursor beyond a shrunk history is held at the oldest line", {u"a", u"b"}, 7, {Down, Down}, {u"b", u""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new window for each case, since the position is kept in the window and would carry
        // over.
        engine::QUERY window(u"q");
        window.InputHistory = c.history;
        window.HistoryPosition = c.startPosition;
        std::vector<std::u16string> shown;
        for (const HistoryKey key : c.keys) shown.push_back(RecallHistory(window, key));
        EXPECT_EQ(shown, c.shown);
    }
}

// Two states are followed: IsOn, whether the text counts as a command, and whether the list is
// open. They part when the list is closed while the slash is still there.
TEST(ChatCommandSuggestionSwitch, OpensOnASlashOnceAndClosesWhenItGoes)
{
    using Change = CommandSuggestionSwitch::Change;
    struct Step {
        const char* name;
        std::u16string text;  // "\x7F": the list is closed without a text change
        Change change;
        bool on;
    };
    const std::vector<Step> steps = {
        {"plain text offers nothing", u"hi", Change::None, false},
        {"a slash opens the list", u"/", Change::Opened, true},
        {"typing on keeps it open", u"/jo", Change::None, true},
        {"the list is closed by a recall", u"\x7F", Change::None, true},
        {"the next change reopens it", u"/joi", Change::Opened, true},
        {"deleting the slash closes it", u"", Change::Closed, false},
        {"a slash later in the text is no command", u"a/b", Change::None, false},
    };
    // One switch serves all steps, so each starts from the state the previous one left and their
    // order matters.
    CommandSuggestionSwitch suggestions;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.text == u"\x7F") {
            // Closing the list leaves IsOn true. That is why "/joi" reports Opened in the next
            // step, although "/jo" reported None while the list was still open.
            suggestions.CloseList();
            EXPECT_FALSE(suggestions.IsListOpen());
        } else {
            EXPECT_EQ(suggestions.Update(step.text), step.change);
        }
        EXPECT_EQ(suggestions.IsOn(), step.on);
    }
}

TEST(ChatFormatCode, InsertsAtTheClampedCaretAndMovesTheCaretToTheEnd)
{
    struct Case {
        const char* name;
        std::u16string text;
        int caret;
        FormatCode code;
        InputEdit expected;
    };
    // The number in each result is the new caret, which goes to the end of the text and not behind
    // the code: bold at 1 in "abc" gives 4. Carets of 9 and -3 are held at 2 and 0. In the last
    // case caret 2 lies between the two halves of the emoji, so the code goes in after it.
    // Literals are split because a, b and c would be read into the hex escape.
    const std::vector<Case> cases = {
        {"bold in the middle", u"abc", 1, FormatCode::Bold, {u"a\x02" u"bc", 4}},
        {"italics at the start", u"abc", 0, FormatCode::Italics, {u"\x16" u"abc", 4}},
        {"underline into empty text", u"", 0, FormatCode::Underline, {u"\x1F", 1}},
        {"colour with the caret past the end", u"ab", 9, FormatCode::Color, {u"ab\x03", 3}},
        {"a negative caret counts as the start", u"ab", -3, FormatCode::Bold, {u"\x02" u"ab", 3}},
        {"a surrogate pair is never split", u"a\U0001F600", 2, FormatCode::Bold, {u"a\U0001F600\x02", 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(InsertCode(c.text, c.caret, c.code), c.expected);
    }
}

TEST(ChatFormatCode, APickWrapsTheSelectionOrGoesInAtTheCaret)
{
    struct Case {
        const char* name;
        std::u16string text;
        int start, end;
        std::u16string open, close;
        InputEdit expected;
    };
    // After a wrap the caret stands behind the closing code: "abcd" from 1 to 3 becomes six
    // characters with the caret at 5. Without a selection just the opening code goes in and the
    // caret moves to the end. Colour numbers take two digits, so a digit at the start of the text
    // is not read as part of the colour.
    const std::vector<Case> cases = {
        {"bold around a selection", u"abcd", 1, 3, u"\x02", u"\x02", {u"a\x02" u"bc\x02" u"d", 5}},
        {"a selection made backwards", u"abcd", 3, 1, u"\x1F", u"\x1F", {u"a\x1F" u"bc\x1F" u"d", 5}},
        {"colour at the caret", u"ab", 1, 1, ColourCode(4), u"\x03", {u"a\x03" u"04b", 5}},
        {"colour with background around all", u"hi", 0, 2, ColourCode(0, 12), u"\x03", {u"\x03" u"00,12hi\x03", 9}},
        {"a selection past the end is clamped", u"ab", 1, 9, u"\x16", u"\x16", {u"a\x16" u"b\x16", 4}},
        {"the caret follows the wrapped text", u"abcdef", 0, 2, u"\x02", u"\x02", {u"\x02" u"ab\x02" u"cdef", 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ApplyFormat(c.text, c.start, c.end, c.open, c.close), c.expected);
    }
}

TEST(ChatNamesPaneWidth, RemembersTheFirstWidthAndNarrowsByTheSplitter)
{
    struct Step {
        const char* name;
        double v1;
        double actual;
        GridLength expected;
    };
    // The first width, 200, stays the base: offset 30 gives 170, and -40 gives 240 although the
    // pane now measures 500. Offset 900 would give -700 and is held at 0. A width of 0 means the
    // pane is not laid out yet, and it must not become the base.
    const std::vector<Step> steps = {
        {"no splitter offset is automatic", 0, 200, GridLength::Automatic()},
        {"a pane not laid out yet stays automatic", 30, 0, GridLength::Automatic()},
        {"the first width is remembered and narrowed", 30, 200, GridLength::Pixels(170)},
        {"a later width is ignored; left widens", -40, 500, GridLength::Pixels(240)},
        {"never narrower than nothing", 900, 200, GridLength::Pixels(0)},
        {"back to 0 is automatic again", 0, 200, GridLength::Automatic()},
    };
    // One object for all steps, because the remembered width is what is being tested.
    NamesPaneWidth width;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        // The width is passed as a function, so VV1 can ask for it at the moment it needs it.
        EXPECT_EQ(width.VV1(step.v1, [&] { return step.actual; }), step.expected);
    }
}

TEST(ChatLogFileWriter, WritesTheByteOrderMarkThenTheTextAndReportsFailures)
{
    test::TempDir folder;
    // Longer than the text written below, so a file that was overwritten without being cut short
    // would keep the old tail.
    folder.Write("old.txt", "an older and much longer content");
    struct Case {
        const char* name;
        std::filesystem::path path;
        bool ok;
    };
    const std::vector<Case> cases = {
        {"a new file", folder.File("new.txt"), true},
        {"an existing file is replaced whole", folder.File("old.txt"), true},
        {"a missing folder fails", folder.File("missing/log.txt"), false},
        {"a folder cannot be written as a file", folder.Path(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::error_code error = WriteLogFile(c.path.string(), "\x02<me>\x02 hi\n");
        // An error_code is true when it holds an error, so !error means that the write succeeded.
        EXPECT_EQ(!error, c.ok) << error.message();
        if (c.ok) {
            // The bytes EF BB BF mark the file as UTF-8. The formatting codes behind them are
            // written unchanged.
            EXPECT_EQ(folder.Read(c.path.filename().string()), "\xEF\xBB\xBF\x02<me>\x02 hi\n");
        }
    }
    // The writer reports a missing folder and does not create it.
    EXPECT_FALSE(std::filesystem::exists(folder.File("missing")));
}

TEST(ChatLogFileNames, SuggestionsAreSafeAndMissingExtensionsAreAdded)
{
    test::TempDir folder;
    folder.Write("taken.txt", "x");
    const std::string base = folder.Path().string() + "/";
    struct Case {
        const char* name;
        std::u16string in;
        std::u16string out;
        bool isPath;
    };
    // Each slash or control character becomes one underscore, so "../a/b\x01" turns into
    // ".._a_b_", while the dots stay. In the last case "taken" would become "taken.txt", which
    // exists already. The user chose "taken" and was not asked about the other file, so the path
    // is left alone.
    const std::vector<Case> cases = {
        {"a channel name becomes the file name", u"#parlix", u"#parlix.txt", false},
        {"slashes and control characters are replaced", u"../a/b\x01", u".._a_b_.txt", false},
        {"nothing usable gives a plain name", u"..", u"chat.txt", false},
        {"a name without extension gets one", U16(base + "notes"), U16(base + "notes.txt"), true},
        {"a name with an extension stays", U16(base + "log.log"), U16(base + "log.log"), true},
        {"an existing fuller name is never replaced unasked", U16(base + "taken"), U16(base + "taken"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Suggestions are names without a folder; the extension rule works on the full path that
        // the dialog returned.
        EXPECT_EQ(c.isPath ? LogPathWithExtension(c.in) : SuggestedLogName(c.in), c.out);
    }
}

// Runs the model without a page, widgets or a server: its session is a fresh SERVER that is not
// connected. Raised property names are collected in m_raised and user dialogs go to the fake
// services.
class ChatPageViewModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings::SetDataFolder(m_folder.Path());
        settings::SetKeyFolder(m_folder.Path() / "keys");
        settings::LoadSettings();
        m_model.SetUiServices(&m_services);
        m_model.SetPropertyChanged([this](std::string_view name) { m_raised.emplace_back(name); });
    }

    int Raised(std::string_view name) const
    {
        return static_cast<int>(std::count(m_raised.begin(), m_raised.end(), name));
    }

    test::TempDir m_folder;
    test::QueueDispatcher m_dispatcher;
    test::UiServicesFake m_services;
    // The initializer uses m_dispatcher, so the dispatcher has to be declared above the model.
    ChatPageViewModel m_model{m_dispatcher, nullptr, std::make_shared<engine::SERVER>()};
    std::vector<std::string> m_raised;
};

TEST_F(ChatPageViewModelTest, LetterSizeIsStoredAndSavedOnlyWhenItChanges)
{
    EXPECT_EQ(m_model.LetterSize(), 14);
    // Setting the size that already applies must raise nothing; the next call, with 17, raises the
    // property once.
    m_model.SetLetterSize(14);
    EXPECT_EQ(Raised("LetterSize"), 0);
    m_model.SetLetterSize(17);
    EXPECT_EQ(Raised("LetterSize"), 1);
    settings::LoadSettings();  // what was saved to the file
    EXPECT_EQ(m_model.LetterSize(), 17);
}

TEST_F(ChatPageViewModelTest, SaveLogAsksWritesAndRevealsOrSaysWhyNot)
{
    const std::u16string good = U16(m_folder.File("log.txt").string());
    const std::u16string bad = U16(m_folder.File("no/such/folder/log.txt").string());
    struct Case {
        const char* name;
        std::string exported;
        std::optional<std::u16string> answer;
        int dialogs;
        int revealed;
        int messages;
    };
    // An empty window ends before the dialog, so its queued answer is not used. No answer,
    // nullopt, stands for a cancelled dialog. For a path that cannot be written there is one
    // message and nothing is revealed.
    const std::vector<Case> cases = {
        {"an empty window shows no dialog", "", good, 0, 0, 0},
        {"a cancelled dialog writes nothing", "a\n", std::nullopt, 1, 0, 0},
        {"a chosen file is written and shown", "\x02<me>\x02 hi\n", good, 1, 1, 0},
        {"a file that cannot be written is explained", "a\n", bad, 1, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fake is reset by assignment, so it keeps its address and the pointer the model got
        // in SetUp stays valid.
        m_services = test::UiServicesFake();
        m_services.saveAnswers.push_back(c.answer);
        // Removes what an earlier case wrote, so the file read below comes from this case. A
        // missing file is no error for remove.
        std::filesystem::remove(m_folder.File("log.txt"));
        m_model.SaveLog(c.exported, u"#chan");
        EXPECT_EQ(static_cast<int>(m_services.saveDialogs.size()), c.dialogs);
        EXPECT_EQ(static_cast<int>(m_services.revealed.size()), c.revealed);
        EXPECT_EQ(static_cast<int>(m_services.messages.size()), c.messages);
        if (c.revealed) {
            // The window name passed to SaveLog goes through the same naming rule as
            // SuggestedLogName.
            EXPECT_EQ(m_services.saveDialogs[0].text, u"#chan.txt");
            EXPECT_EQ(m_services.revealed[0], good);
            EXPECT_EQ(m_folder.Read("log.txt"), "\xEF\xBB\xBF" + c.exported);
        }
        if (c.messages) {
            EXPECT_NE(m_services.messages[0].text.find(bad), std::u16string::npos);
        }
    }
}

TEST_F(ChatPageViewModelTest, TheLogErrorSpeaksTheUserLanguage)
{
    settings::WriteRootText(settings::keys::kLanguage, u"12");
    // The language is cached, so writing the setting takes effect after the reset.
    settings::ResetLanguageCache();
    const std::u16string bad = U16(m_folder.File("no/such/folder/log.txt").string());
    m_services.saveAnswers.push_back(bad);
    m_model.SaveLog("a\n", u"#chan");
    // The language is put back before the first ASSERT. A failure there leaves the test at once,
    // and later tests in this process would still get French texts.
    settings::WriteRootText(settings::keys::kLanguage, u"");
    settings::ResetLanguageCache();
    ASSERT_EQ(m_services.messages.size(), 1u);
    // rfind with position 0 checks that the text starts this way. What follows the path is left
    // open.
    EXPECT_EQ(m_services.messages[0].text.rfind(u"Le journal n'a pas pu être enregistré dans :\n" + bad + u"\n", 0), 0u)
        << engine::ToUtf8(m_services.messages[0].text);
}

TEST_F(ChatPageViewModelTest, LetterSizeStaysWithinWhatTheViewShows)
{
    // Written past the setter, as a settings file edited by hand would be. Reading and setting
    // differ: a stored 2 reads as the default 14, while SetLetterSize holds 1000 and 1 at the
    // nearest limit.
    settings::WriteRootText(settings::keys::kLetterSize, u"2");
    EXPECT_EQ(m_model.LetterSize(), 14) << "a size the view cannot show reads as the default";
    m_model.SetLetterSize(1000);
    EXPECT_EQ(m_model.LetterSize(), settings::keys::kLargestLetterSize);
    m_model.SetLetterSize(1);
    EXPECT_EQ(m_model.LetterSize(), settings::keys::kSmallestLetterSize);
}

TEST_F(ChatPageViewModelTest, InputKeysAreLeftToTheBoxWithoutAConnection)
{
    m_model.Session()->InputHistory = {u"old"};
    // No value means that the key was not handled, which differs from an empty line to show. The
    // history position must stay at 0 as well, or the first Up after connecting would skip a line.
    EXPECT_FALSE(m_model.RecallHistory(HistoryKey::Up).has_value());
    EXPECT_FALSE(m_model.CancelInput());
    EXPECT_EQ(m_model.Session()->HistoryPosition, 0);
}

}  // namespace
}  // namespace parlix::pages
