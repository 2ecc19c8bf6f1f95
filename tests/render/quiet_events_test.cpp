// Event lines read from the engine's formats, and a run of them said in one line.
#include "render/quiet_events.h"

#include "engine/protocol/utf_text.h"
#include "settings/ui_messages.h"
#include "settings/ui_strings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace parlix::render {
namespace {

using settings::UiLanguage;
using settings::UiLanguages;

// The older form: one bold span opens before the marker and closes right after the nick, so no
// bold code stands directly before the nick. The literal is split after \x03 because a hex escape
// takes every hex digit that follows; "\x0312" would be read as one character.
std::string Join(const std::string& nick)
{
    return "\x02\x03" "12 \xE2\x86\x92 " + nick + "\x02 has joined #c";
}
std::string Leave(const std::string& nick)
{
    return "\x02\x03" "12 \xE2\x86\x90 " + nick + "\x02 has left #c";
}
// Two bold spans: the first runs from the marker to the end of the old nick, the second holds the
// new nick alone. The reader has to get both names out of spans that start differently.
std::string Rename(const std::string& from, const std::string& to)
{
    return "\x02\x03" "12 \xE2\x8E\x88 " + from + "\x02 now known as \x02" + to + "\x02";
}
// Today's form: the marker bold, then a whole sentence that names the nick in bold anywhere.
std::string Sentence(const char* marker, const std::string& sentence)
{
    // The marker's own bold closes before the sentence starts, so a sentence that opens with a
    // bold nick puts two \x02 side by side: the first ends the marker, the second begins the nick.
    // The std::string around the first literal makes the + join strings, since two char pointers
    // cannot be added.
    return std::string("\x02\x03" "12 ") + marker + " \x02" + sentence;
}
// The same bytes that Join, Leave and Rename spell out in their literals; a changed marker has to
// change in both places.
constexpr const char* kJoin = "\xE2\x86\x92";
constexpr const char* kLeave = "\xE2\x86\x90";
constexpr const char* kRename = "\xE2\x8E\x88";

// The marker alone does not decide the kind. The rename marker after a plain colour code gives
// None for a topic or mode note, while the leave marker after the same plain code is still a quit.
TEST(ReadEventLine, TellsTheKindsApart)
{
    // newNick is filled for nick changes alone, and a line of kind None must leave both names
    // empty. A rename sentence with one bold name is None rather than half an event, and a bold
    // span with a blank in it, as in "two words", is not taken for a nick.
    struct Case {
        const char* name;
        std::string line;
        EventKind kind;
        std::string nick;
        std::string newNick;
    } cases[] = {
        {"join", Join("alice"), EventKind::Join, "alice", ""},
        {"leave", Leave("bob"), EventKind::Leave, "bob", ""},
        {"quit_with_the_nick_bold_after_the_marker", "\x03" "12 \xE2\x86\x90 \x02" "erin\x02 (e@host) has quit (bye)",
         EventKind::Leave, "erin", ""},
        {"topic_note_is_no_event", "\x03" "12 \xE2\x8E\x88 \x02" "ada\x02 set the topic", EventKind::None, "", ""},
        {"nick_change", Rename("dave", "dan"), EventKind::NickChange, "dave", "dan"},
        {"nick_change_with_crlf", Rename("dave", "dan") + "\r\n", EventKind::NickChange, "dave", "dan"},
        {"message", "<\x02" "alice\x02> \xE2\x86\x92 hi", EventKind::None, "", ""},
        {"mode_line", "\x02\x03" "12 \xE2\x8C\x98 op\x02 MODE #c +o x", EventKind::None, "", ""},
        {"arrow_typed_by_a_peer", " \xE2\x86\x92 x\x02", EventKind::None, "", ""},
        {"empty", "", EventKind::None, "", ""},
        {"sentence_join", Sentence(kJoin, "\x02" "alice\x02 has joined #c"), EventKind::Join, "alice", ""},
        {"sentence_join_with_the_verb_first", Sentence(kJoin, "\xD8\xA7\xD9\x86\xD8\xB6\xD9\x85 \x02" "alice\x02 #c"),
         EventKind::Join, "alice", ""},
        {"sentence_part_with_the_verb_first", Sentence(kLeave, "left \x02" "bob\x02 (b@h) #c"), EventKind::Leave, "bob", ""},
        {"sentence_rename", Sentence(kRename, "\x02" "dave\x02 now known as \x02" "dan\x02"), EventKind::NickChange,
         "dave", "dan"},
        {"sentence_rename_verb_last", Sentence(kRename, "\x02" "dave\x02 \x02" "dan\x02 heisst"), EventKind::NickChange,
         "dave", "dan"},
        {"sentence_rename_without_the_new_nick", Sentence(kRename, "\x02" "dave\x02 left"), EventKind::None, "", ""},
        {"sentence_without_a_bold_nick", Sentence(kJoin, "someone has joined #c"), EventKind::None, "", ""},
        {"sentence_whose_bold_holds_a_blank", Sentence(kJoin, "\x02two words\x02 joined"), EventKind::None, "", ""},
        {"note_after_a_plain_marker_is_no_event", "\x03" "12 \xE2\x8E\x88 \x02" "amy\x02 sets mode +o \x02" "bob\x02",
         EventKind::None, "", ""},
    };
    for (const Case& c : cases) {
        const EventLine event = ReadEventLine(c.line);
        EXPECT_EQ(event.kind, c.kind) << c.name;
        EXPECT_EQ(event.nick, c.nick) << c.name;
        EXPECT_EQ(event.newNick, c.newNick) << c.name;
    }
}

// Every language's sentences for comings and goings are read back with their nicks, wherever the
// language puts them: a translation that named the new nick before the old one, or a reason or
// mask before the nick, would make the quiet joins hide the wrong people.
TEST(ReadEventLine, ReadsTheSentencesOfEveryLanguage)
{
    using settings::UiMessage;
    // Fills %1, %2 and so on in one pass, so a % inside an inserted value is never looked at
    // again. With values {alice, #c}, "%2: %1" becomes "#c: alice".
    const auto fill = [](std::u16string_view pattern, std::initializer_list<std::u16string_view> values) {
        std::u16string out;
        for (std::size_t i = 0; i < pattern.size(); ++i) {
            // Index of the value asked for: '1' gives 0, '2' gives 1. A character below '1' goes
            // negative and wraps to a huge index, and a % at the very end gets values.size(); both
            // fail the range test below, so the % is copied as it stands.
            const std::size_t at = i + 1 < pattern.size() ? static_cast<std::size_t>(pattern[i + 1] - u'1') : values.size();
            if (pattern[i] == u'%' && at < values.size()) {
                out += *(values.begin() + at);
                // Steps over the digit; the loop's own ++i has only passed the %.
                ++i;
            } else {
                out += pattern[i];
            }
        }
        return engine::ToUtf8(out);
    };
    // An initializer_list only points at its elements. They live as long as the array below, so
    // the loop takes each Case by reference; a Case copied out of this test would point at
    // elements that are gone.
    struct Case {
        const char* name;
        UiMessage message;
        const char* marker;
        std::initializer_list<std::u16string_view> values;
        EventKind kind;
        std::string nick;
        std::string newNick;
    };
    // Values stand in placeholder order: nick, mask, channel, reason for a part, but nick, mask,
    // reason for a quit, which has no channel. The bold reasons put a second bold word in the
    // sentence, and the nick must still come out as bob.
    const Case cases[] = {
        {"join", UiMessage::JoinLine, kJoin, {u"\x02" u"alice\x02", u"#c"}, EventKind::Join, "alice", ""},
        {"part", UiMessage::PartLine, kLeave, {u"\x02" u"bob\x02", u"b@h", u"#c"}, EventKind::Leave, "bob", ""},
        {"part_with_a_bold_reason", UiMessage::PartLineReason, kLeave, {u"\x02" u"bob\x02", u"b@h", u"#c", u"\x02" u"x\x02"},
         EventKind::Leave, "bob", ""},
        {"quit", UiMessage::QuitLine, kLeave, {u"\x02" u"bob\x02", u"b@h"}, EventKind::Leave, "bob", ""},
        {"quit_with_a_bold_reason", UiMessage::QuitLineReason, kLeave, {u"\x02" u"bob\x02", u"b@h", u"\x02" u"x\x02"},
         EventKind::Leave, "bob", ""},
        {"nick_change", UiMessage::NickChangeLine, kRename, {u"\x02" u"dave\x02", u"\x02" u"dan\x02"},
         EventKind::NickChange, "dave", "dan"},
    };
    for (const UiLanguage& language : UiLanguages()) {
        const auto table = settings::UiMessageTable(language.number);
        for (const Case& c : cases) {
            // The enum value is the index into the language's table, so each pattern goes through
            // the same steps: fill, add the marker, read back.
            const std::string line = Sentence(c.marker, fill(table[static_cast<std::size_t>(c.message)], c.values));
            const EventLine event = ReadEventLine(line);
            EXPECT_EQ(event.kind, c.kind) << c.name << " in " << language.number;
            EXPECT_EQ(event.nick, c.nick) << c.name << " in " << language.number;
            EXPECT_EQ(event.newNick, c.newNick) << c.name << " in " << language.number;
        }
    }
}

// The bold around the name is what marks a speaker: "<alice> plain" without codes gives an empty
// name, and so does an event line, although its nick is bold too.
TEST(SpeakerOf, FindsTheNickOfEachMessageForm)
{
    EXPECT_EQ(SpeakerOf("<\x02" "alice\x02> hi"), "alice");
    EXPECT_EQ(SpeakerOf("\x02<me>\x02 hi"), "me");
    EXPECT_EQ(SpeakerOf("* \x02" "bob\x02 waves"), "bob");
    EXPECT_EQ(SpeakerOf(Join("carol")), "");
    EXPECT_EQ(SpeakerOf("<alice> plain"), "");
}

TEST(CondensedLine, SaysARunInOneLine)
{
    // The empty last member leaves the list style to CondensedLine, which then puts ", " between
    // nicks. The rename case shows why filling must be one pass: replacing %1 by the nick "%2" and
    // then %2 by "b" would give "b is now b".
    const CondenseWords words{u"%1 joined", u"%1 left", u"%1 is now %2", {}};
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        std::u16string expected;
    } cases[] = {
        {"joins_leaves_and_a_rename",
         {Join("alice"), Join("bob"), Leave("carol"), Rename("dave", "dan")},
         u"alice, bob joined \u00B7 carol left \u00B7 dave is now dan"},
        {"kinds_in_the_order_they_first_came", {Leave("x"), Join("y"), Leave("z")}, u"x, z left \u00B7 y joined"},
        {"a_nick_named_once_per_kind", {Join("a"), Leave("a"), Join("a")}, u"a joined \u00B7 a left"},
        {"two_renames", {Rename("a", "b"), Rename("c", "d")}, u"a is now b, c is now d"},
        {"a_nick_holding_a_placeholder_is_not_filled_in", {Rename("%2", "b")}, u"%2 is now b"},
    };
    for (const Case& c : cases) {
        // The run is built by ReadEventLine, so a failure here can also come from the reader; the
        // tests above tell the two apart.
        std::vector<EventLine> run;
        for (const std::string& line : c.lines) run.push_back(ReadEventLine(line));
        EXPECT_EQ(CondensedLine(run, words), c.expected) << c.name;
    }
}

// Each language orders its sentence itself and says its lists its own way.
TEST(CondensedLine, TakesTheLanguagesSentencesAndList)
{
    // The first nick gets no separator, the last gets the closing one and those between get the
    // other. One nick therefore stays bare, two get the closing separator only, and a, b, c get
    // one of each.
    const auto list = [](const std::vector<std::u16string>& nicks) {
        std::u16string out;
        for (std::size_t i = 0; i < nicks.size(); ++i) out += (i == 0 ? u"" : i + 1 == nicks.size() ? u"\u548C" : u"\u3001") + nicks[i];
        return out;
    };
    // One run for all cases, so only the words differ. The joins come first, then the rename, then
    // the leave, and each expected line keeps that order whatever the sentences look like.
    const std::vector<EventLine> run = {ReadEventLine(Join("a")), ReadEventLine(Join("b")), ReadEventLine(Join("c")),
                                        ReadEventLine(Rename("d", "e")), ReadEventLine(Leave("f"))};
    struct Case {
        const char* name;
        CondenseWords words;
        std::u16string expected;
    } cases[] = {
        {"list_of_the_language", {u"%1 \u52A0\u5165\u4E86", u"%1 \u79BB\u5F00\u4E86", u"%1 \u6539\u540D\u4E3A %2", list},
         u"a\u3001b\u548C" "c \u52A0\u5165\u4E86 \u00B7 d \u6539\u540D\u4E3A e \u00B7 f \u79BB\u5F00\u4E86"},
        {"heading_before_the_list", {u"Gekommen: %1", u"Gegangen: %1", u"%1 hei\u00DFt jetzt %2", {}},
         u"Gekommen: a, b, c \u00B7 d hei\u00DFt jetzt e \u00B7 Gegangen: f"},
        {"new_nick_first", {u"%1 joined", u"%1 left", u"%2 (was %1)", {}}, u"a, b, c joined \u00B7 e (was d) \u00B7 f left"},
    };
    for (const Case& c : cases) EXPECT_EQ(CondensedLine(run, c.words), c.expected) << c.name;
}

}  // namespace
}  // namespace parlix::render
