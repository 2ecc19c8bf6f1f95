// Left-to-right words isolated inside right-to-left text, as strings and as parsed lines.
#include "render/bidi_isolation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "render/display_line_parser.h"

namespace parlix::render {
namespace {

// The expected texts write the isolates as "[" and "]".
std::u16string Marked(std::u16string text)
{
    // Works on its own copy and swaps one code unit for another, so the length stays the same.
    // Every bracket is converted, so an expected text cannot hold a literal one.
    for (char16_t& c : text) {
        if (c == u'[') c = kLeftToRightIsolate;
        if (c == u']') c = kPopDirectionalIsolate;
    }
    return text;
}

struct IsolationCase {
    const char* name;
    std::u16string text;
    std::u16string isolated;
};

TEST(IsolateLeftToRight, KeepsNamesChannelsAddressesAndCommandsWhole)
{
    // Neighbouring left-to-right words share one pair of isolates, with the blanks and commas
    // between them inside: "dave, oscar, pat" gets one pair, not three. Signs that belong to a
    // word stay in with it, as in "@nick" or "<alice>", while a full stop or Arabic comma after it
    // stays outside. Text without right-to-left letters, numbers standing alone and words mixing
    // both scripts come back unchanged, and so does a word that already has its isolates, which
    // gets no second pair.
    const IsolationCase cases[] = {
        {"channel_in_a_sentence", u"انضم alice إلى #test", u"انضم [alice] إلى [#test]"},
        {"status_sign_of_a_nick", u"منح @nick صلاحية", u"منح [@nick] صلاحية"},
        {"command_with_its_words", u"اكتب /join #test للانضمام", u"اكتب [/join #test] للانضمام"},
        {"full_stop_stays_in_the_sentence", u"غادر #test.", u"غادر [#test]."},
        {"arabic_comma_too", u"انضم bob، ثم غادر", u"انضم [bob]، ثم غادر"},
        {"address_and_port", u"متصل بـ irc.example.net:6697 الآن", u"متصل بـ [irc.example.net:6697] الآن"},
        {"hostmask", u"حظر nick!user@host.example", u"حظر [nick!user@host.example]"},
        {"bracketed_nick_at_the_start", u"<alice> مرحبا", u"[<alice>] مرحبا"},
        {"web_address", u"انظر https://a.example/x?y=1", u"انظر [https://a.example/x?y=1]"},
        {"english_reason_in_a_sentence", u"خرج erin (erin@example.org) (Ping timeout: 240 seconds)",
         u"خرج [erin (erin@example.org) (Ping timeout: 240 seconds)]"},
        {"list_of_nicks", u"dave, oscar, pat انضم", u"[dave, oscar, pat] انضم"},
        {"digits_alone_follow_the_sentence", u"عدد المستخدمين 42", u"عدد المستخدمين 42"},
        {"word_mixing_both_scripts", u"كلمة abcعربي هنا", u"كلمة abcعربي هنا"},
        {"already_isolated_word", u"انضم \u2066alice\u2069 هنا", u"انضم \u2066alice\u2069 هنا"},
        {"left_to_right_text_unchanged", u"alice joined #test.", u"alice joined #test."},
        {"right_to_left_text_alone", u"مرحبا بكم", u"مرحبا بكم"},
        {"empty", u"", u""},
    };
    for (const IsolationCase& c : cases) {
        EXPECT_EQ(IsolateLeftToRight(c.text), Marked(c.isolated)) << c.name;
    }
}

TEST(IsolateForRightToLeft, IsolatesLeftToRightCaptionsWhole)
{
    // Unlike IsolateLeftToRight, this wraps a caption that has no right-to-left letters at all:
    // "#test (3)" becomes one isolate, count included. A caption with Arabic in it gets isolates
    // around its left-to-right words only, and "(3)", having no letters, is left alone.
    const IsolationCase cases[] = {
        {"channel", u"#test", u"[#test]"},
        {"channel_with_a_count", u"#test (3)", u"[#test (3)]"},
        {"status_sign", u"@nick", u"[@nick]"},
        {"server_address", u"irc.example.net", u"[irc.example.net]"},
        {"arabic_caption_with_a_channel", u"قناة #test", u"قناة [#test]"},
        {"no_letters", u"(3)", u"(3)"},
        {"already_isolated", u"\u2066#test\u2069", u"\u2066#test\u2069"},
    };
    for (const IsolationCase& c : cases) {
        EXPECT_EQ(IsolateForRightToLeft(c.text), Marked(c.isolated)) << c.name;
    }
}

std::u16string Joined(const std::vector<LineElement>& elements)
{
    // Joins the text of every element in order, so an isolate is found whichever run it was put
    // in.
    std::u16string text;
    for (const LineElement& e : elements) text += e.run.text;
    return text;
}

// A channel link becomes a JOIN and an address is opened: their text must stay exactly theirs.
TEST(IsolateLeftToRight, LinksKeepTheirOwnTextAndTheIsolatesGoBesideThem)
{
    // The literal is broken after \x02 because a hex escape takes every hex digit that follows,
    // and the "a" of alice is one.
    const std::string line = "انضم \x02" "alice\x02 إلى #test و https://a.example/x";
    std::vector<LineElement> elements = ParseDisplayLine(line, 0, false);
    // This overload changes the parsed elements in place, so the checks below look at the same
    // vector.
    IsolateLeftToRight(elements);
    EXPECT_EQ(Joined(elements), Marked(u"انضم [alice] إلى [#test] و [https://a.example/x]"));
    std::u16string links;
    for (const LineElement& e : elements) {
        if (e.kind == LineElementKind::ChannelLink || e.kind == LineElementKind::UrlLink) links += e.run.text + u" ";
    }
    // Exact texts, each followed by the blank added above: an isolate inside a link would show up
    // here, though the joined text would still match.
    EXPECT_EQ(links, u"#test https://a.example/x ");
    // The bold nick keeps its style, isolates included.
    const auto bold = std::find_if(elements.begin(), elements.end(),
                                   [](const LineElement& e) { return e.run.text.find(u"alice") != std::u16string::npos; });
    // The search is by substring, so it finds the run with or without isolates; the check comes
    // before the iterator is used.
    ASSERT_NE(bold, elements.end());
    EXPECT_EQ(bold->run.text, Marked(u"[alice]"));
}

}  // namespace
}  // namespace parlix::render
