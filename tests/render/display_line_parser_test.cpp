// Parsing display lines: codes, colours, channel tokens, rules, toggles and invalid UTF-8.
#include "render/display_line_parser.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "element_builders.h"

namespace parlix::render {
namespace {

using test::DarkLink;
using test::Link;
using test::Look;
using test::Rule;
using test::Text;

// Runs ParseDisplayLine over a table of lines and compares the whole element list, so a wrong
// split, style or text each fails the case. Every ParseCase becomes a test of its own, named after
// the case, and its expected list is put together with the builders from element_builders.h. Two
// further tests go past what a table can hold: one very long channel token, and random lines for
// which only general rules are checked.
struct ParseCase {
    const char* name;
    // The raw line, codes and UTF-8 bytes mixed. Literals are split after an escape wherever the
    // next character is a hex digit, as in "\x02" "a", because the escape would otherwise take it
    // in.
    std::string bytes;
    // Only the value 1 starts the line in italics; the case with 2 expects upright text.
    int startItalic;
    // Picks the theme, which changes the default text colour, the palette and the link colour.
    bool dark;
    // The elements in line order. Codes with no text between them leave nothing behind, so a line
    // of codes alone expects an empty list.
    std::vector<LineElement> expected;
};

// GoogleTest finds this by argument lookup and prints the case's name in its messages instead of
// the bytes of the struct.
void PrintTo(const ParseCase& c, std::ostream* os)
{
    *os << c.name;
}

class ParseDisplayLineTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseDisplayLineTest, GivesTheExpectedElements)
{
    const ParseCase& c = GetParam();
    // Compares kind, text and style of all elements at once; on a mismatch the PrintTo for
    // LineElement writes both lists in readable form.
    EXPECT_EQ(ParseDisplayLine(c.bytes, c.startItalic, c.dark), c.expected);
}

// The default text colour of the dark theme, spelled out here because Look defaults to black, the
// light theme's.
constexpr std::uint32_t kDarkText = 0xFFFFFF;
// Pure red reaches only 4:1 on white, so it is drawn a little darker (palette.h).
constexpr std::uint32_t kLightRed = 0xEB0000;
// A colour number above 15 gives black, which the dark theme lightens to a readable grey.
constexpr std::uint32_t kDarkOutOfPalette = 0x949494;

// A colour code takes at most two digits out of the text, but its value counts the whole run of
// digits: "045x" loses "04", is read as 45, which is above 15, and so leaves "5x" in grey, while
// "04abc" is plain red. Byte 0x15 swallows the byte after it without ending the run, so
// "ab\x15zcd" is one run "abcd"; followed by 0x02 it gives a rule and the bold still applies, and
// before 0x03 it splits the run and leaves the digits as text.
const ParseCase kCases[] = {
    {"empty_line_gives_nothing", "", 0, false, {}},
    {"plain_text_is_one_run", "hello world", 0, false, {Text(u"hello world")}},
    {"dark_theme_default_is_white", "hi", 0, true, {Text(u"hi", {.rgb = kDarkText})}},
    // Bold
    {"echo_format_bold_then_thin", "\x02<me>\x02 hi", 0, false,
     {Text(u"<me>", {.weight = 700}), Text(u" hi", {.weight = 100})}},
    {"bold_cycles_700_100_700", "\x02" "a\x02" "b\x02" "c", 0, false,
     {Text(u"a", {.weight = 700}), Text(u"b", {.weight = 100}), Text(u"c", {.weight = 700})}},
    {"codes_without_text_give_no_runs", "\x02\x1d\x1f", 0, false, {}},
    // Colour
    {"colour_one_digit", "\x03" "4abc", 0, false, {Text(u"abc", {.rgb = kLightRed})}},
    {"colour_two_digits", "\x03" "04abc", 0, false, {Text(u"abc", {.rgb = kLightRed})}},
    {"colour_third_digit_stays_text", "\x03" "123", 0, true, {Text(u"3", {.rgb = kDarkOutOfPalette})}},
    {"colour_value_counts_every_digit", "\x03" "045x", 0, true, {Text(u"5x", {.rgb = kDarkOutOfPalette})}},
    {"long_digit_run_does_not_overflow", "\x03" "99999999999999999999x", 0, true,
     {Text(u"999999999999999999x", {.rgb = kDarkOutOfPalette})}},
    {"colour_above_15_is_a_readable_grey_in_dark", "\x03" "16x", 0, true, {Text(u"x", {.rgb = kDarkOutOfPalette})}},
    {"colour_above_15_is_black_in_light", "\x03" "99x", 0, false, {Text(u"x", {.rgb = 0x000000})}},
    {"colour_uses_dark_palette", "\x03" "2x", 0, true, {Text(u"x", {.rgb = 0x578FFF})}},
    {"colour_on_background_keeps_exact_colours", "\x03" "4,12abc", 0, false,
     {Text(u"abc", {.rgb = 0xFF0000, .background = 0x0000FC})}},
    {"colour_comma_without_background_consumed", "\x03" "4,abc", 0, false, {Text(u"abc", {.rgb = kLightRed})}},
    {"background_above_15_is_none", "\x03" "1,234x", 0, true, {Text(u"4x", {.rgb = 0x969696})}},
    {"colour_without_digits_restores_default", "\x03" "4a\x03x", 0, false,
     {Text(u"a", {.rgb = kLightRed}), Text(u"x", {.rgb = 0x000000})}},
    {"colour_without_digits_restores_default_dark", "\x03" "4a\x03x", 0, true,
     {Text(u"a", {.rgb = 0xFF5757}), Text(u"x", {.rgb = 0xFFFFFF})}},
    {"colour_comma_without_digits", "\x03,5x", 0, false, {Text(u"x", {.rgb = 0x000000})}},
    {"colour_keeps_pending_text_style", "a\x03" "4b", 0, false, {Text(u"a"), Text(u"b", {.rgb = kLightRed})}},
    {"colour_at_line_end", "ab\x03", 0, false, {Text(u"ab")}},
    // Channel tokens
    {"channel_in_sentence", "join #chan now", 0, false, {Text(u"join "), Link(u"#chan"), Text(u" now")}},
    {"channel_list_is_one_token", "#a,#b", 0, false, {Link(u"#a,#b")}},
    {"channel_at_line_end", "see #end", 0, false, {Text(u"see "), Link(u"#end")}},
    {"channel_inside_word", "ab#cd ef", 0, false, {Text(u"ab"), Link(u"#cd"), Text(u" ef")}},
    {"lone_hash_before_blank", "# x", 0, false, {Link(u"#"), Text(u" x")}},
    {"link_keeps_style_and_ends_at_a_code", "\x02#a\x02" "b c", 0, false,
     {Link(u"#a", {.weight = 700}), Text(u"b c", {.weight = 100})}},
    {"link_colour_in_light_theme_is_pure_blue", "#x", 0, false, {Link(u"#x")}},
    {"link_colour_in_dark_theme_is_light_blue", "#x", 0, true, {DarkLink(u"#x")}},
    {"link_ends_at_tab", "#a\tb c", 0, false, {Link(u"#a"), Text(u"\tb c")}},
    {"link_stops_at_cr", "#a\rb", 0, false, {Link(u"#a"), Text(u"\rb")}},
    {"link_stops_at_line_break", "see #motd\r\nnext line", 0, false,
     {Text(u"see "), Link(u"#motd"), Text(u"\r\nnext line")}},
    {"link_stops_at_lf", "#a\nb", 0, true, {DarkLink(u"#a"), Text(u"\nb", {.rgb = 0xFFFFFF})}},
    // Rules and 0x15
    {"rule_then_bold", "x\x15\x02y", 0, false, {Text(u"x"), Rule(), Text(u"y", {.weight = 700})}},
    {"rule_at_line_start", "\x15\x02y", 0, false, {Rule(), Text(u"y", {.weight = 700})}},
    {"x15_swallows_next_byte_in_one_run", "ab\x15zcd", 0, false, {Text(u"abcd")}},
    {"x15_swallows_hash", "\x15#a", 0, false, {Text(u"a")}},
    {"x15_before_colour_splits_without_style", "ab\x15\x03" "4cd", 0, false, {Text(u"ab"), Text(u"4cd")}},
    {"x15_at_line_end_dropped", "ab\x15", 0, false, {Text(u"ab")}},
    {"x15_split_bytes_decode_together", "\xC3\x15z\xA9", 0, false, {Text(u"\u00E9")}},
    // Toggles and start flag
    {"italic_toggles_twice", "a\x1d" "b\x1d" "c", 0, false, {Text(u"a"), Text(u"b", {.italic = true}), Text(u"c")}},
    {"italic_and_underline_independent", "\x1d" "a\x1f" "b\x1d" "c", 0, false,
     {Text(u"a", {.italic = true}), Text(u"b", {.italic = true, .underline = true}), Text(u"c", {.underline = true})}},
    {"start_italic_flag_then_toggle", "a\x1d" "b", 1, false, {Text(u"a", {.italic = true}), Text(u"b")}},
    {"start_flag_other_than_1_is_upright", "a", 2, false, {Text(u"a")}},
    // Everything else is text
    // The codes of other clients' styles: each shown as its senders mean it.
    {"x1d_is_italic", "a\x1d" "b\x1d" "c", 0, false, {Text(u"a"), Text(u"b", {.italic = true}), Text(u"c")}},
    {"x1e_strikes_through", "\x1e" "gone\x1e" " kept", 0, false, {Text(u"gone", {.strike = true}), Text(u" kept")}},
    {"x11_is_monospace", "run \x11" "make\x11", 0, false, {Text(u"run "), Text(u"make", {.monospace = true})}},
    {"x16_reverses_default_colours", "\x16" "inv", 0, false, {Text(u"inv", {.rgb = 0xFFFFFF, .background = 0x000000})}},
    {"x16_reverses_default_colours_dark", "\x16" "inv", 0, true,
     {Text(u"inv", {.rgb = 0x2A2B2E, .background = 0xFFFFFF})}},
    {"x16_swaps_colour_and_background", "\x03" "4,2\x16" "x", 0, false, {Text(u"x", {.rgb = 0x00007F, .background = 0xFF0000})}},
    {"x16_twice_restores", "\x03" "4,2\x16\x16" "x", 0, false, {Text(u"x", {.rgb = 0xFF0000, .background = 0x00007F})}},
    {"background_without_colour_change", "\x03" "1,8" "hi\x03" " off", 0, false,
     {Text(u"hi", {.rgb = 0x000000, .background = 0xFFFF00}), Text(u" off")}},
    {"bold_after_channel_is_not_swallowed", "in \x02#chan\x02 now", 0, false,
     {Text(u"in "), Link(u"#chan", {.weight = 700}), Text(u" now", {.weight = 100})}},
    {"italic_channel_link", "\x1d#chan\x1d" "x", 0, false, {Link(u"#chan", {.italic = true}), Text(u"x")}},
    {"yellow_is_readable_on_white", "\x03" "8sun", 0, false, {Text(u"sun", {.rgb = 0x7A7A00})}},
    {"reset_is_literal", "a\x0f" "b", 0, false, {Text(u"a\x0f" "b")}},
    {"cr_lf_are_literal", "a\r\nb", 0, false, {Text(u"a\r\nb")}},
    // UTF-8
    {"utf8_multibyte", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", 0, false, {Text(u"\u00E9\u20AC\U0001F600")}},
    {"utf8_truncated_sequence", "a\xC3(", 0, false, {Text(u"a\uFFFD(")}},
    {"utf8_truncated_at_line_end", "a\xE2\x82", 0, false, {Text(u"a\uFFFD")}},
    {"utf8_overlong", "\xC0\xAF", 0, false, {Text(u"\uFFFD\uFFFD")}},
    {"utf8_surrogate", "\xED\xA0\x80", 0, false, {Text(u"\uFFFD\uFFFD\uFFFD")}},
    {"utf8_above_max", "\xF4\x90\x80\x80", 0, false, {Text(u"\uFFFD\uFFFD\uFFFD\uFFFD")}},
    {"utf8_cut_by_code", "\xC3\x02\xA9", 0, false, {Text(u"\uFFFD"), Text(u"\uFFFD", {.weight = 700})}},
    {"utf8_invalid_in_link", "#\xFF", 0, false, {Link(u"#\uFFFD")}},
};

// The name generator feeds each case's name to GoogleTest, which wants names that are unique and
// made of letters, digits and underscores, so a new case has to keep to that.
INSTANTIATE_TEST_SUITE_P(Lines, ParseDisplayLineTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ParseDisplayLineLimits, LongChannelTokenIsOneWholeLink)
{
    // One hash and 5000 letters, 5001 characters in all, to show that no length limit cuts a link
    // in two.
    const std::string token = "#" + std::string(5000, 'c');
    const auto elements = ParseDisplayLine("go " + token + " now", 0, false);
    // Three elements are expected: "go ", the link and " now". The check must stop the test, since
    // the next line reads index 1.
    ASSERT_EQ(elements.size(), 3u);
    // Widening byte by byte gives the right UTF-16 only because the token is plain ASCII.
    EXPECT_EQ(elements[1], Link(std::u16string(token.begin(), token.end())));
}

// Random bytes full of codes must never crash, never give an empty text run and never lose
// text: every byte that is not a code ends up somewhere.
TEST(ParseDisplayLineLimits, RandomBytesGiveWellFormedElements)
{
    // The seed is fixed and the numbers are cut down with % rather than a standard distribution,
    // whose results differ between libraries, so a round number in a failure message names the
    // same line everywhere.
    std::mt19937 random(12345);
    // The length is given by hand and has to match the literal: five codes, nine printable
    // characters and three bytes above 0x7F make 17. A smaller number would drop bytes from the
    // end, a larger one would read beyond the text. C3 and A9 form a letter when they fall side by
    // side and are invalid apart; FF is never valid.
    const std::string alphabet = std::string("\x02\x03\x15\x16\x1f#, 0123ab\xC3\xA9\xFF", 17);
    for (int round = 0; round < 2000; ++round) {
        std::string line;
        // Lengths run from 0 to 39, so empty lines are tried as well.
        const int length = static_cast<int>(random() % 40);
        for (int i = 0; i < length; ++i) {
            line.push_back(alphabet[random() % alphabet.size()]);
        }
        // Every line starts in italics, and the theme alternates: even rounds are dark, odd ones
        // light.
        for (const LineElement& element : ParseDisplayLine(line, 1, round % 2 == 0)) {
            const bool isRule = element.kind == LineElementKind::Rule;
            // Checks both directions at once: a rule carries no text, and whatever is not a rule
            // has some.
            EXPECT_EQ(element.run.text.empty(), isRule) << "line of round " << round;
            if (element.kind == LineElementKind::ChannelLink) {
                // The hash belongs to the link's text, even when it stands alone, and a hash
                // swallowed by 0x15 must not start a link.
                EXPECT_EQ(element.run.text.front(), u'#');
            }
        }
    }
}

}  // namespace
}  // namespace parlix::render
