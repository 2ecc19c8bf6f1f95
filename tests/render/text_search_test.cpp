// Finding plain text in display lines: codes in the way, letter case in any language, limits.
#include "render/text_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace parlix::render {
namespace {

TEST(TextSearch, MatchesPlainTextWhateverTheCaseAndCodes)
{
    struct Case {
        const char* query;
        const char* line;
        bool matches;
    };
    const Case cases[] = {
        {"hello", "<\x02nick\x02> Hello there\r\n", true},
        {"HELLO", "say hello", true},
        {"hel lo", "hel\x02lo", false},
        {"hello", "he\x02l\x03" "4,12lo", true},       // codes between the letters
        {"<nick> hi", "<\x02nick\x02> hi", true},       // the bold of the nick
        {"straße", "STRAßE", true},
        {"ÉCOLE", "une école", true},
        {"łódź", "ŁÓDŹ", true},
        {"привет", "ПРИВЕТ мир", true},
        {"αθήνα", "ΑΘΉΝΑ", true},
        {"world", "word", false},
        {"", "anything", false},
        {"\x02", "bold", false},                          // a query of codes only is empty
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextSearch(c.query).Matches(c.line), c.matches) << c.query << " in " << c.line;
    }
}

TEST(TextSearch, FoldingKeepsEveryByteInPlace)
{
    std::string text = "ÀÖØÞ ĀĹŽ АЯЀЏ ΑΩ 中文 x";
    const std::size_t size = text.size();
    FoldCase(text);
    EXPECT_EQ(text, "àöøþ āĺž аяѐџ αω 中文 x");
    EXPECT_EQ(text.size(), size);
    std::string times = "×";  // not a letter, though it sits among the capitals
    FoldCase(times);
    EXPECT_EQ(times, "×");
}

// ASCII is folded eight bytes at a time: every byte, at every place in the run and next to
// two-byte letters that split the runs, must fold as it would alone.
TEST(TextSearch, FoldsEveryAsciiByteAtAnyPlace)
{
    std::string ascii;
    for (int c = 1; c < 128; ++c) ascii += static_cast<char>(c);
    std::string lowered = ascii;
    for (char& c : lowered) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    for (std::size_t shift = 0; shift < 9; ++shift) {
        const std::string lead(shift, 'Q');
        std::string text = lead + ascii + "ÀÉ" + ascii + "Ö";
        FoldCase(text);
        EXPECT_EQ(text, std::string(shift, 'q') + lowered + "àé" + lowered + "ö") << shift;
    }
}

TEST(TextSearch, ListsMatchingLinesInOrderUpToTheLimit)
{
    std::vector<std::string> lines;
    for (int i = 0; i < 1000; ++i) lines.push_back(i % 100 == 7 ? "the Needle " + std::to_string(i) : "hay");
    const TextSearch search("needle");
    const auto at = [&](std::size_t i) -> std::string_view { return lines[i]; };
    EXPECT_EQ(search.MatchingLines(lines.size(), at), (std::vector<std::size_t>{7, 107, 207, 307, 407, 507, 607, 707, 807, 907}));
    EXPECT_EQ(search.MatchingLines(lines.size(), at, 3), (std::vector<std::size_t>{7, 107, 207}));
    EXPECT_TRUE(TextSearch("").MatchingLines(lines.size(), at).empty());
}

}  // namespace
}  // namespace parlix::render
