// The find bar's matching lines without widgets: what matches, narrowing, stepping, arrivals.
#include "pages/chat/model/find_matches.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace parlix::pages {
namespace {

// Exercises FindMatches on plain vectors of strings, which it reads through the callback made
// here. The callback refers to the vector, so the vector must outlive it. Search builds the
// ascending list of matching line numbers, the Select calls move the current match within it, and
// CheckAppended extends it for a line that arrives later.
FindMatches::LineAt Reader(const std::vector<std::string>& lines)
{
    return [&lines](std::size_t line) { return std::string_view(lines[line]); };
}

TEST(FindMatches, IgnoresLetterCaseAndFormattingCodes)
{
    struct Case {
        const char* name;
        std::string line;
        std::string query;
        bool matches;
    };
    // In the colour case \x03 and the "4,12" after it form one code, so the visible text is only
    // "abc" and the query finds nothing.
    const Case cases[] = {
        {"capital_query_small_line", "hello world", "WORLD", true},
        {"codes_between_the_letters", "wo\x02rl\x1f" "d", "world", true},
        {"colour_numbers_are_no_text", "\x03" "4,12abc", "4,12", false},
        {"greek_capitals", "ΚΑΛΗ ΝΥΧΤΑ", "καλη", true},
        {"cyrillic_capitals", "ПРИВЕТ", "привет", true},
        {"not_in_the_line", "hello", "help", false},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> lines = {c.line};
        FindMatches matches;
        matches.Search(c.query, lines.size(), Reader(lines));
        // There is a single line, so the count is 1 for a match and 0 otherwise.
        EXPECT_EQ(matches.Count() == 1, c.matches) << c.name;
    }
}

// Typing narrows the previous matches; what it finds must be what a search afresh finds, also
// when a typed code takes in what follows it.
TEST(FindMatches, TypingOnFindsWhatAFreshSearchFinds)
{
    const std::vector<std::string> lines = {"abc", "abd", "\x03" "1,2x", "1,2x", "ab", "x1,2"};
    const std::vector<std::vector<std::string>> typings = {
        {"a", "ab", "abc"},
        {"\x03", "\x03" "1", "\x03" "1,", "\x03" "1,2"},
        {"1", "1,", "1,2", "1,2x"},
    };
    for (const auto& typing : typings) {
        // Kept for the whole typing, so that a query can build on the one before it, while fresh
        // starts from nothing for the same query.
        FindMatches typed;
        for (const std::string& query : typing) {
            typed.Search(query, lines.size(), Reader(lines));
            FindMatches fresh;
            fresh.Search(query, lines.size(), Reader(lines));
            EXPECT_EQ(typed.Lines(), fresh.Lines()) << query;
        }
    }
}

TEST(FindMatches, StepsOlderAndNewerAndWrapsAround)
{
    std::vector<std::string> lines(12, "nothing");
    for (std::size_t line : {2, 5, 9}) lines[line] = "a match";
    FindMatches matches;
    matches.Search("MATCH", lines.size(), Reader(lines));
    ASSERT_EQ(matches.Lines(), (std::vector<std::size_t>{2, 5, 9}));

    enum class Step { UpTo7, UpTo1, UpTo11, Older, Newer };
    struct Case {
        const char* name;
        Step step;
        std::size_t line;
        std::size_t position;
    };
    // The cases run on one object, each from where the last one stopped. With matches at 2, 5 and
    // 9, the newest up to 7 is 5, at position 2 counted from 1; nothing lies at or above 1, so the
    // oldest is taken.
    const Case cases[] = {
        {"newest_at_or_above_the_bottom", Step::UpTo7, 5, 2},
        {"older", Step::Older, 2, 1},
        {"older_than_the_oldest_is_the_newest", Step::Older, 9, 3},
        {"newer_than_the_newest_is_the_oldest", Step::Newer, 2, 1},
        {"newer", Step::Newer, 5, 2},
        {"all_below_takes_the_oldest", Step::UpTo1, 2, 1},
        {"bottom_on_the_last_line", Step::UpTo11, 9, 3},
    };
    for (const Case& c : cases) {
        switch (c.step) {
        case Step::UpTo7: matches.SelectNewestUpTo(7); break;
        case Step::UpTo1: matches.SelectNewestUpTo(1); break;
        case Step::UpTo11: matches.SelectNewestUpTo(11); break;
        case Step::Older: matches.SelectOlder(); break;
        case Step::Newer: matches.SelectNewer(); break;
        }
        EXPECT_EQ(matches.CurrentLine(), c.line) << c.name;
        EXPECT_EQ(matches.CurrentPosition(), c.position) << c.name;
    }
}

TEST(FindMatches, ArrivingLinesAreCountedAndTheFirstBecomesCurrent)
{
    const std::vector<std::string> lines = {"one", "two"};
    FindMatches matches;
    matches.Search("cat", lines.size(), Reader(lines));
    EXPECT_EQ(matches.Count(), 0u);
    // The number is the index of the new line: two lines were searched, so the first arrival is 2.
    // The result tells whether it matched.
    EXPECT_FALSE(matches.CheckAppended(2, "dog"));
    EXPECT_TRUE(matches.CheckAppended(3, "a \x02" "Cat\x02"));
    EXPECT_TRUE(matches.CheckAppended(4, "CAT"));
    EXPECT_EQ(matches.Lines(), (std::vector<std::size_t>{3, 4}));
    // The first arrival becomes current because there was none; the second match must not move it.
    EXPECT_EQ(matches.CurrentLine(), 3u);
}

}  // namespace
}  // namespace parlix::pages
