// The checker over small dictionaries written for the test, and the choice of dictionaries.
#include "spell/dictionaries.h"
#include "spell/spell_checker.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace parlix::spell {
namespace {

// Two tiny dictionaries: an English one in UTF-8 with a plural rule, and a German one in
// ISO 8859-1, as some packages still ship them.
class SpellCheckerTest : public ::testing::Test {
protected:
    // Runs before each test, so every test gets its own fixture object and freshly written
    // dictionaries.
    void SetUp() override
    {
        // The suffix rule S strips nothing (0) and adds "s" after any ending (.), so world/S in
        // the word list also accepts "worlds".
        dir.Write("en_XX.aff", "SET UTF-8\nTRY esianrtolcdugmphbyfvkwzESIANRTOLCDUGMPHBYFVKWZ'\n"
                               "SFX S Y 1\nSFX S 0 s .\n");
        // The first line of a .dic file is the number of entries, not a word.
        dir.Write("en_XX.dic", "4\nhello\nworld/S\ncaf\xc3\xa9\nthere\n");
        dir.Write("de_XX.aff", "SET ISO8859-1\nTRY e\n");
        // The literals are split before the "e" because it is a hex digit and would otherwise be
        // read as part of the \xdf escape.
        dir.Write("de_XX.dic", "2\nGr\xfc\xdf" "e\nStra\xdf" "e\n");
        // A word list without its .aff file, which InstalledDictionaries must not report.
        dir.Write("only_dic.dic", "1\nword\n");
    }
    test::TempDir dir;
};

TEST_F(SpellCheckerTest, JudgesWordsInEveryLoadedDictionary)
{
    // "missing" has no files in the folder; the checker has to drop it and keep the others in the
    // order given.
    SpellChecker checker(dir.Path(), {"en_XX", "de_XX", "missing"}, dir.File(kUserWordsFile));
    EXPECT_EQ(checker.Loaded(), (std::vector<std::string>{"en_XX", "de_XX"}));
    struct Case {
        std::u16string word;
        bool correct;
    };
    // A word passes when one dictionary accepts it: "worlds" through the English suffix rule, the
    // German words through the 8-bit dictionary. "Strasse" is in neither.
    const Case cases[] = {
        {u"hello", true}, {u"worlds", true}, {u"caf\u00e9", true}, {u"helo", false},
        {u"Gr\u00fc\u00dfe", true}, {u"Stra\u00dfe", true}, {u"Strasse", false},
        // Not representable in ISO 8859-1 and unknown to the English one.
        {u"\u043f\u0440\u0438", false},
    };
    for (const Case& c : cases) {
        // The message narrows each UTF-16 unit to a char, so only ASCII words are readable in a
        // failure.
        EXPECT_EQ(checker.IsCorrect(c.word), c.correct) << std::string(c.word.begin(), c.word.end());
        EXPECT_EQ(checker.Known(c.word), c.correct);
    }
    // Known answers only for words that were judged before; this one was never passed to
    // IsCorrect, so there is no verdict.
    EXPECT_EQ(checker.Known(u"never"), std::nullopt);
}

TEST_F(SpellCheckerTest, SuggestsFromTheDictionaries)
{
    SpellChecker checker(dir.Path(), {"en_XX", "de_XX"}, {});
    const std::vector<std::u16string> suggestions = checker.Suggest(u"helo", 5);
    ASSERT_FALSE(suggestions.empty());
    EXPECT_EQ(suggestions.front(), u"hello");
    // The second argument caps the list, so one suggestion or none is acceptable here.
    EXPECT_LE(checker.Suggest(u"wrld", 1).size(), 1u);
    // A suggestion from the 8-bit dictionary comes back as UTF-16.
    const std::vector<std::u16string> german = checker.Suggest(u"Gr\u00fc\u00dfee", 3);
    // The word may stand anywhere in the list, as its rank is not what this test is about.
    EXPECT_NE(std::find(german.begin(), german.end(), u"Gr\u00fc\u00dfe"), german.end());
}

TEST_F(SpellCheckerTest, AddedWordsAreKeptInTheUserFile)
{
    {
        SpellChecker checker(dir.Path(), {"en_XX"}, dir.File(kUserWordsFile));
        EXPECT_FALSE(checker.IsCorrect(u"Parlix"));
        EXPECT_TRUE(checker.AddWord(u"Parlix"));
        EXPECT_TRUE(checker.AddWord(u"na\u00efve"));
        EXPECT_TRUE(checker.IsCorrect(u"Parlix"));
        // The file keeps one word per line, so a word with a line break would come back as two
        // entries.
        EXPECT_FALSE(checker.AddWord(u"two\nlines"));
    }
    EXPECT_EQ(dir.Read(kUserWordsFile), "Parlix\nna\xc3\xafve\n");
    // A second checker proves that the words come from the file and not from the first one's
    // memory.
    SpellChecker again(dir.Path(), {"en_XX"}, dir.File(kUserWordsFile));
    EXPECT_TRUE(again.IsCorrect(u"Parlix"));
    EXPECT_TRUE(again.IsCorrect(u"na\u00efve"));
    EXPECT_FALSE(again.IsCorrect(u"lines"));
}

TEST_F(SpellCheckerTest, WithoutDictionariesEveryWordPasses)
{
    // With nothing to judge by, marking every word as wrong would be useless, so all pass.
    SpellChecker checker(dir.Path(), {}, {});
    EXPECT_TRUE(checker.Loaded().empty());
    EXPECT_TRUE(checker.IsCorrect(u"qwxz"));
}

TEST_F(SpellCheckerTest, InstalledAndChosenDictionaries)
{
    // Empty files are enough, since only the presence of the .aff and .dic pair counts. The
    // expected list is sorted by name.
    dir.Write("de_AT.aff", "");
    dir.Write("de_AT.dic", "");
    const std::vector<std::string> installed = InstalledDictionaries(dir.Path());
    EXPECT_EQ(installed, (std::vector<std::string>{"de_AT", "de_XX", "en_XX"}));
    EXPECT_TRUE(InstalledDictionaries(dir.File("nowhere")).empty());

    // A fixed list keeps the cases independent of the machine; its two de and two en variants show
    // which one is preferred.
    const std::vector<std::string> system{"de_AT", "de_DE", "en_GB", "en_US", "fr_FR"};
    struct Case {
        const char* name;
        std::string_view chosen;
        int language;
        std::vector<std::string> expected;
        std::vector<std::string> installed;
    };
    // The chosen text may separate names by commas or blanks: "fr_FR, en_GB fr_FR" gives fr_FR and
    // en_GB, with the repeat dropped. The language number matters only when no chosen dictionary
    // is installed.
    const Case cases[] = {
        {"the UI language's preferred variant", "", 7, {"de_DE"}, system},
        {"English prefers en_US", "", 9, {"en_US"}, system},
        {"the chosen ones, in order, without repeats", "fr_FR, en_GB fr_FR", 9, {"fr_FR", "en_GB"}, system},
        {"chosen but not installed: the UI language", "xx_YY", 12, {"fr_FR"}, system},
        {"a language without a dictionary", "", 25, {}, system},
        {"a language with only another variant", "", 7, {"de_AT"}, {"de_AT", "en_US"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChooseDictionaries(c.chosen, c.language, c.installed), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace parlix::spell
