// Which parts of typed lines are spell-checked: a table of lines and the words taken from them.
#include "spell/spell_words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace parlix::spell {
namespace {

// One row of the table: a typed line and the words expected from it, in the order they occur.
struct WordsCase {
    const char* name;
    std::u16string line;
    std::vector<std::u16string> words;
};

// The window's nicks: "Bob" and "op_[1]", compared without regard to ASCII case.
bool IsWindowNick(std::u16string_view text)
{
    // Only A to Z are moved by 32, so 'B' (66) becomes 'b' (98), while brackets and letters beyond
    // ASCII stay as they are.
    auto lower = [](std::u16string_view in) {
        std::u16string out(in);
        for (char16_t& c : out) c = (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
        return out;
    };
    const std::u16string folded = lower(text);
    // A leading status sign is not accepted here, so for "@Op_[1]" WordsToCheck has to offer the
    // nick without its "@".
    return folded == u"bob" || folded == u"op_[1]";
}

// Turns the ranges back into text so that the table can list words instead of offsets. Start and
// length count UTF-16 units, the same units substr uses.
std::vector<std::u16string> Checked(const std::u16string& line)
{
    std::vector<std::u16string> words;
    for (const WordRange& range : WordsToCheck(line, IsWindowNick)) words.push_back(line.substr(range.start, range.length));
    return words;
}

// In the formatting row the literal is split after \x02 because the "b" of "bold" is a hex digit
// and would be taken into the escape; the split after \x03 does the same for "12".
const WordsCase kCases[] = {
    {"plain words", u"Helo there, friend!", {u"Helo", u"there", u"friend"}},
    {"apostrophes and hyphens inside words", u"don't re-use 'quoted' l\u2019ami", {u"don't", u"re-use", u"quoted", u"l\u2019ami"}},
    {"letters beyond ASCII", u"Gr\u00fc\u00dfe \u043f\u0440\u0438\u0432\u0435\u0442 caf\u00e9", {u"Gr\u00fc\u00dfe", u"\u043f\u0440\u0438\u0432\u0435\u0442", u"caf\u00e9"}},
    {"nicks of the window, addressed or with status", u"bob: ask @Op_[1], or BOB.", {u"ask", u"or"}},
    {"a nick-like word that is no member is checked", u"alice said so", {u"alice", u"said", u"so"}},
    {"channels", u"join #parlix and &local now", {u"join", u"and", u"now"}},
    {"URLs and host names", u"see https://exmple.org/wrod www.teh.net or exmple.org", {u"see", u"or"}},
    {"mail and user@host", u"mail me@hoem.net plz", {u"mail", u"plz"}},
    {"digits make a code, not a word", u"at 10pm bring 2nd x86 abc", {u"at", u"bring", u"abc"}},
    {"single letters", u"a b c word", {u"word"}},
    {"formatting codes split words, colour digits too", u"\x02" u"bold\x02 \x03" u"12,4red\x0f done", {u"bold", u"red", u"done"}},
    {"emoji and symbols are separators", u"nice\U0001F600work \u2192 ok", {u"nice", u"work", u"ok"}},
    {"/me checks its text", u"/me waves helo", {u"waves", u"helo"}},
    {"/msg skips its target", u"/msg NickServ identfy now", {u"identfy", u"now"}},
    {"/notice skips its target", u"/NOTICE someone hi there", {u"hi", u"there"}},
    {"/part skips the channel by the word rules", u"/part #chan see you", {u"see", u"you"}},
    {"/away checks its reason", u"/away lunch tiem", {u"lunch", u"tiem"}},
    {"other commands check nothing", u"/join #chan secretkey", {}},
    {"/mode is never checked", u"/mode #chan +o somenick", {}},
    {"a bare slash", u"/", {}},
    {"several lines of a paste", u"first lin\nsecond #chan line", {u"first", u"lin", u"second", u"line"}},
    {"overlong runs are not words", u"ok " + std::u16string(60, u'x'), {u"ok"}},
};

TEST(SpellWords, LinesGiveTheWordsToCheck)
{
    // The row's name is printed on a failure, and EXPECT lets the remaining rows run.
    for (const WordsCase& c : kCases) {
        EXPECT_EQ(Checked(c.line), c.words) << c.name;
    }
}

TEST(SpellWords, RangesCountUtf16UnitsAndNeedNoNickTest)
{
    // The emoji is two UTF-16 units, so the word after it starts at 5.
    const std::u16string line = u"\U0001F600 abc #x dd";
    // The emoji takes units 0 and 1 and the blank unit 2, so "abc" is {3, 3}. "#x" at 7 is skipped
    // as a channel, and "dd" starts at 10 with length 2.
    const std::vector<WordRange> expected{{3, 3}, {10, 2}};
    // A null nick test must be accepted and simply means that no word is left out as a nick.
    EXPECT_EQ(WordsToCheck(line, nullptr), expected);
}

}  // namespace
}  // namespace parlix::spell
