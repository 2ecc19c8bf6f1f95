// Which message texts name the user: the nick or a highlight word as a whole word, in any case.
#include "engine/model/mention_match.h"

#include <gtest/gtest.h>

#include <string>

namespace parlix::engine {
namespace {

// One text checked against the nick "alice" and the highlight words of the row. The mapping has a
// default, so the rows can leave it out.
struct MatchCase {
    const char* name;
    std::u16string text;
    std::u16string words;  // the setting's text
    bool mentions;
    CaseMapping mapping = CaseMapping::Rfc1459;
};

TEST(MentionMatchTest, NamesTheNickOrAWordAsAWholeWord)
{
    // A failed match must not end the search: "malice and alice" still counts for its last word. A
    // colour code takes at most two digits, so in "123alice" the 12 is colour and the 3 is text
    // touching the nick. Chinese is written without blanks, so its characters do not continue a
    // word, while Cyrillic letters do. Literals are split after \x02 and \x03 where the next
    // character would be read as part of the escape.
    const MatchCase cases[] = {
        {"nick with a colon", u"alice: hi", u"", true},
        {"nick after an at sign, before a comma", u"hey @Alice, look", u"", true},
        {"nick in capitals", u"ALICE", u"", true},
        {"nick between formatting codes", u"\x02" u"alice\x02 wins", u"", true},
        {"nick ending a word", u"malice aforethought", u"", false},
        {"nick with an underscore after it", u"alice_ is away", u"", false},
        {"nick with a dash before it", u"ask -alice", u"", false},
        {"nick found after a longer word", u"malice and alice", u"", true},
        {"nothing said about the user", u"good morning", u"", false},
        {"nick at the end of a long line", u"the words before it all run long, then ALICE", u"", true},
        {"nick glued to the end of a long line", u"the words before it all run long, thenALICE", u"", false},
        {"highlight word in another case", u"the Deploy broke", u"build, deploy", true},
        {"highlight words split by blanks and commas", u"new build out", u" build,,deploy ", true},
        {"highlight word inside a longer word", u"redeployed", u"deploy", false},
        {"highlight word in Cyrillic capitals", u"ПРИВЕТ всем", u"привет", true},
        {"Cyrillic highlight word inside a Cyrillic word", u"заприветили", u"привет", false},
        {"Greek highlight word in another case", u"ΚΑΛΗΜΕΡΑ", u"καλημερα", true},
        {"Latin letter with a mark ends no word", u"aliceé", u"", false},
        {"highlight word between Chinese characters", u"我们的服务器坏了", u"服务器", true},
        {"Greek word starting with a capital with tonos", u"Έλενα, έλα", u"έλενα", true},
        {"nick coloured by the sender", u"\x03" u"04alice: hi", u"", true},
        {"nick coloured with a background", u"\x03" u"4,12alice: hi", u"", true},
        {"digits after a colour's two are text", u"\x03" u"123alice", u"", false},
    };
    for (const MatchCase& c : cases) {
        // The words are split once, when the object is made; the nick and the mapping come with
        // each call.
        const MentionMatch match(c.words);
        EXPECT_EQ(match.Mentions(c.text, u"alice", c.mapping), c.mentions) << c.name;
    }
}

TEST(MentionMatchTest, NickLettersCompareAsTheServerCompares)
{
    const struct {
        const char* name;
        CaseMapping mapping;
        bool mentions;
    } cases[] = {
        {"rfc1459 folds brackets and tilde", CaseMapping::Rfc1459, true},
        {"ascii keeps brackets apart", CaseMapping::Ascii, false},
    };
    for (const auto& c : cases) {
        // Under rfc1459 "{", "}" and "^" equal "[", "]" and "~", so "{Bob}^" is the nick "[bob]~".
        // Under ascii the letter B still folds, but the brackets do not.
        EXPECT_EQ(MentionMatch().Mentions(u"hi {Bob}^", u"[bob]~", c.mapping), c.mentions) << c.name;
    }
}

TEST(MentionMatchTest, AnEmptyNickOrSettingNamesNothing)
{
    // The setting " , " holds nothing but separators and gives no words. An empty nick must be
    // passed over, since an empty text could be found at any place.
    EXPECT_FALSE(MentionMatch(u" , ").Mentions(u"anything at all", u"", CaseMapping::Rfc1459));
    EXPECT_TRUE(MentionMatch(u" , ").Words().empty());
}

}  // namespace
}  // namespace parlix::engine
