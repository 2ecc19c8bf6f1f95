// Which completions Tab offers for a word, in which order, and how repeated presses cycle them.
#include "commands/tab_completion.h"

#include <gtest/gtest.h>

#include "session_fixture.h"

namespace parlix::commands {
namespace {

using Words = std::vector<std::u16string>;

// Members as a channel holds them: amy spoke last, then Bob; the others have not spoken.
CompletionNames Names(engine::CaseMapping mapping = engine::CaseMapping::Rfc1459)
{
    CompletionNames names;
    // The number orders the speakers: a higher one spoke more recently, and 0 means not at all.
    // The members and channels are listed unsorted, so the order the tests expect has to come from
    // CompletionCandidates.
    names.members = {{u"zed", 0}, {u"Bob", 3}, {u"anna", 0}, {u"amy", 7}, {u"Al[x]", 0}, {u"bea", 0}};
    names.channels = {u"#zoo", u"#Alpha", u"#abc", u"&local"};
    // "/myscript" has no blank at its end, unlike "/me "; the row for "/M" expects the completion
    // to add it.
    names.commands = {u"/clear ", u"/join #", u"/me ", u"/msg ", u"/myscript"};
    names.mapping = mapping;
    return names;
}

struct CandidateCase {
    const char* name;
    std::u16string word;
    // True when the word opens the line; a nick is then followed by a colon and a blank, otherwise
    // by a blank alone.
    bool lineStart;
    Words expected;
    engine::CaseMapping mapping = engine::CaseMapping::Rfc1459;
};

void PrintTo(const CandidateCase& row, std::ostream* out) { *out << row.name; }

class CompletionCandidatesTest : public testing::TestWithParam<CandidateCase> {};

TEST_P(CompletionCandidatesTest, OffersInOrder)
{
    const auto& row = GetParam();
    EXPECT_EQ(CompletionCandidates(row.word, row.lineStart, Names(row.mapping)), row.expected);
}

// For "a", amy leads with 7, and Al[x] and anna, both 0, follow alphabetically without regard to
// case. Under RFC 1459 rules { is the lower case of [, so "al{" is a prefix of Al[x]; ASCII rules
// fold letters only, and the same word finds nothing. "/join #" gets no blank added, so a channel
// name can be typed straight on.
INSTANTIATE_TEST_SUITE_P(
    Words, CompletionCandidatesTest,
    testing::Values(
        CandidateCase{"RecentSpeakerFirstThenAlphabetical", u"a", true, {u"amy: ", u"Al[x]: ", u"anna: "}},
        CandidateCase{"InsideTheLineABlankFollows", u"a", false, {u"amy ", u"Al[x] ", u"anna "}},
        CandidateCase{"LetterCaseIgnored", u"B", false, {u"Bob ", u"bea "}},
        CandidateCase{"ServerCaseMappingFoldsBrackets", u"al{", false, {u"Al[x] "}},
        CandidateCase{"AsciiMappingKeepsBracketsApart", u"al{", false, {}, engine::CaseMapping::Ascii},
        CandidateCase{"NoMatch", u"q", true, {}},
        CandidateCase{"EmptyWordOffersNothing", u"", true, {}},
        CandidateCase{"ChannelsAlphabetical", u"#a", false, {u"#abc ", u"#Alpha "}},
        CandidateCase{"HashAloneOffersEveryHashChannel", u"#", true, {u"#abc ", u"#Alpha ", u"#zoo "}},
        CandidateCase{"CommandsAsSuggestedScriptsWithABlank", u"/M", true, {u"/me ", u"/msg ", u"/myscript "}},
        CandidateCase{"CommandKeepsItsOpenChannelPrefix", u"/j", true, {u"/join #"}},
        CandidateCase{"SlashInsideTheLineIsNoCommand", u"/m", false, {}}),
    [](const testing::TestParamInfo<CandidateCase>& info) { return std::string(info.param.name); });

TEST(TabCompletion, PressesCycleBothWaysAndAnEditStartsAfresh)
{
    TabCompletion completion;
    // Counts how often the names are fetched, which shows whether a press continued the running
    // cycle or began a new one.
    int asked = 0;
    const auto names = [&] {
        ++asked;
        return Names();
    };
    // An empty text means another press on the previous result, with its text and caret unchanged;
    // only the first step supplies its own.
    struct Step {
        std::u16string text;
        std::size_t caret;
        bool forward;
        std::u16string shown;
    };
    // "a" completes, cycles, wraps around and back; the text after the caret stays.
    const Step steps[] = {{u"a and more", 1, true, u"amy:  and more"},
                          {u"", 0, true, u"Al[x]:  and more"},
                          {u"", 0, true, u"anna:  and more"},
                          {u"", 0, true, u"amy:  and more"},
                          {u"", 0, false, u"anna:  and more"}};
    std::u16string text;
    std::size_t caret = 0;
    for (const Step& step : steps) {
        if (!step.text.empty()) {
            text = step.text;
            caret = step.caret;
        }
        // The first press replaces "a" before the caret with "amy: " and keeps " and more" behind
        // it, hence the two blanks. The fourth press wraps from anna to amy, and the backward one
        // returns to anna.
        const auto done = completion.Complete(text, caret, step.forward, names);
        ASSERT_TRUE(done);
        EXPECT_EQ(done->text, step.shown);
        text = done->text;
        caret = done->caret;
        // The caret must sit right behind the inserted blank, since the next press is recognized
        // by text and caret.
        EXPECT_EQ(text.substr(0, caret).back(), u' ');
    }
    // Five presses fetched the names once: the candidates found by the first press serve the whole
    // cycle.
    EXPECT_EQ(asked, 1);

    // Typing after a completion starts a new word; Shift+Tab first offers the last candidate.
    const auto fresh = completion.Complete(u"anna: hi b", 10, false, names);
    // Caret 10 is the end of the text, so the word is "b". Its candidates are Bob, who has spoken,
    // and then bea; a backward first press takes the last one, bea.
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->text, u"anna: hi bea ");
    EXPECT_EQ(asked, 2);
    // Without a candidate the result is empty, so there is no replacement text to apply.
    EXPECT_FALSE(completion.Complete(u"xyz", 3, true, names));
}

using CompletionNamesTest = test::SessionFixture;

TEST_F(CompletionNamesTest, SelectedChannelMembersWithoutUsAndEveryOpenChannel)
{
    auto member = [](std::u16string nick, std::uint64_t spoke) {
        auto record = std::make_shared<engine::NICK>();
        record->nick = std::move(nick);
        record->spoke = spoke;
        return record;
    };
    // Our nick is "me", so this entry shows that we are left out even when the letter case
    // differs.
    channel->nicks.push_back(member(u"ME", 5));
    channel->nicks.push_back(member(u"amy", 2));
    Select(1);
    const CompletionNames inChannel = CompletionNamesOf(*session);
    ASSERT_EQ(inChannel.members.size(), 1u);
    EXPECT_EQ(inChannel.members[0].nick, u"amy");
    EXPECT_EQ(inChannel.members[0].spoke, 2u);
    // The open query "bob" is a window too, but it is not offered as a channel.
    EXPECT_EQ(inChannel.channels, Words{u"#a"});
    EXPECT_FALSE(inChannel.commands.empty());

    Select(2);
    const CompletionNames inQuery = CompletionNamesOf(*session);
    // In a query the only nick to complete is the other party's, taken here without any member
    // list.
    ASSERT_EQ(inQuery.members.size(), 1u);
    EXPECT_EQ(inQuery.members[0].nick, u"bob");
}

}  // namespace
}  // namespace parlix::commands
