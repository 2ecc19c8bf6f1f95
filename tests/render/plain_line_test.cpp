// Display lines as plain text: every code the display parser acts on is gone, the text stays.
#include <gtest/gtest.h>

#include <string>

#include "render/plain_line.h"

namespace parlix::render {
namespace {

// Runs display lines through AppendPlainLine and compares what is left with the expected text.
// Each table row becomes a test of its own, named after its name field.
struct PlainCase {
    const char* name;
    std::string_view line;
    std::string_view plain;
};

// A colour code takes at most two digits, so "123" leaves "3". A rule takes the whole next
// character, both bytes of U+00E9 for example; when that character is the colour code, its digits
// "12" stay as text.
constexpr PlainCase kPlainCases[] = {
    {"BoldItalicUnderline", "\x02<me>\x02 \x16hi\x16 \x1Fyou\x1F", "<me> hi you"},
    {"ColourWithBackground", "\x03" "4,12red\x03 plain", "red plain"},
    {"ColourTakesTwoDigitsOnly", "\x03" "123 apples", "3 apples"},
    {"ColourCommaGoesAsDrawn", "a\x03,b", "ab"},
    {"RuleBeforeBold", "x\x15\x02y", "xy"},
    {"RuleSwallowsTheNextCharacter", "a\x15\xC3\xA9" "b", "ab"},
    {"RuleBeforeColourLeavesItsDigits", "a\x15\x03" "12b", "a12b"},
    {"TrailingRule", "end\x15", "end"},
    {"LineBreaksBecomeLf", "one\r\ntwo\nthree\rfour", "one\ntwo\nthree\nfour"},
    {"OtherControlsGoTabStays", "a\x01" "b\x7F\tc\x0F", "ab\tc"},
    {"Utf8Kept", "\xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80", "\xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80"},
};

class PlainLineTest : public testing::TestWithParam<PlainCase> {};

TEST_P(PlainLineTest, KeepsOnlyTheText)
{
    // Text already in the string shows that the call appends and does not overwrite.
    std::string out = "kept ";
    AppendPlainLine(GetParam().line, out);
    EXPECT_EQ(out, "kept " + std::string(GetParam().plain));
}

// The name field becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Lines, PlainLineTest, testing::ValuesIn(kPlainCases),
                         [](const testing::TestParamInfo<PlainCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace parlix::render
