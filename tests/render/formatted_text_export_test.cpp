// Exporting drawn lines as formatting codes, in the light and the dark theme.
#include "render/formatted_text_export.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/display_line_parser.h"

namespace parlix::render {
namespace {

struct ExportCase {
    const char* name;
    std::string line;  // as drawn
    bool drawnDark;
    bool exportDark;
    std::string expected;
};

void PrintTo(const ExportCase& c, std::ostream* os)
{
    *os << c.name;
}

class ExportTest : public ::testing::TestWithParam<ExportCase> {};

TEST_P(ExportTest, WritesOpeningCodes)
{
    const ExportCase& c = GetParam();
    std::string exported;
    AppendExportedParagraph(ParseDisplayLine(c.line, 0, c.drawnDark), c.exportDark, exported);
    EXPECT_EQ(exported, c.expected);
}

const ExportCase kCases[] = {
    {"echo_light", "\x02<me>\x02 hi", false, false, "\x02\x03" "1<me>\x03" "1 hi\n"},
    {"echo_dark_has_no_default_colour", "\x02<me>\x02 hi", true, true, "\x02<me> hi\n"},
    {"drawn_light_exported_dark", "\x02<me>\x02 hi", false, true, "\x02<me> hi\n"},
    {"link_has_no_colour_code", "join #chan", false, false, "\x03" "1join #chan\n"},
    {"rule_gives_nothing", "a\x15\x02" "b", true, true, "a\x02" "b\n"},
    {"italic_underline_colour_order", "\x1d\x1f\x03" "4x", false, false, "\x1d\x1f\x03" "4x\n"},
    {"dark_palette_colour", "\x03" "12x", true, true, "\x03" "12x\n"},
    {"out_of_palette_colour_in_dark", "\x03" "99x", true, true, "x\n"},
    {"utf8_text_kept", "\xC3\xA9", true, true, "\xC3\xA9\n"},
    {"invalid_utf8_written_as_replacement", "\xFF", true, true, "\xEF\xBF\xBD\n"},
    {"empty_line_is_a_line_feed", "", false, false, "\n"},
    // A colour code must not swallow the text that follows it when the log is read back.
    {"digit_after_index_is_separated", "\x03" "4\x1d\x1d" "5 apples", false, false, "\x03" "4\x1d\x1d" "5 apples\n"},
    {"digit_after_two_digit_index", "\x03" "12\x1d\x1d" "3", false, false, "\x03" "12\x1d\x1d" "3\n"},
    {"comma_after_index_is_separated", "\x03" "4\x1d\x1d,x", true, true, "\x03" "4\x1d\x1d,x\n"},
};

INSTANTIATE_TEST_SUITE_P(Runs, ExportTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A single coloured run exported and read back gives the same run, digits and commas included.
TEST(ExportRoundTrip, SingleRunsReadBackUnchanged)
{
    const std::string lines[] = {"\x03" "4\x1d\x1d" "5 apples", "\x03" "12\x1d\x1d" "3", "\x03" "4\x1d\x1d,5"};
    for (bool dark : {false, true}) {
        for (const std::string& line : lines) {
            const auto drawn = ParseDisplayLine(line, 0, dark);
            std::string exported;
            AppendExportedParagraph(drawn, dark, exported);
            exported.pop_back();  // the line feed
            EXPECT_EQ(ParseDisplayLine(exported, 0, dark), drawn) << line;
        }
    }
}

}  // namespace
}  // namespace parlix::render
