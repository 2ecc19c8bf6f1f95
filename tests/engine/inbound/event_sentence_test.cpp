// Comings and goings are whole sentences of the UI's language, whose word order each language
// chooses (Hindi puts the verb last), with the nicks bold and the values where the sentence has
// them. The server's own KICK and MODE lines keep their form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "inbound_handler_fixture.h"
#include "settings/date_time_text.h"
#include "support/ui_language.h"

namespace parlix::engine {
namespace {

// We joined #c with amy and bob.
const std::vector<std::string> kJoined = {"> JOIN #c", ":me!u@h JOIN #c", ":srv 353 me = #c :@amy +bob me",
                                          ":srv 366 me #c :End of /NAMES list."};

struct SentenceCase {
    const char* name;
    std::u16string_view lang;
    std::string received;
    std::string shown;  // the newest line of the window, UTF-8
};

void PrintTo(const SentenceCase& c, std::ostream* out)
{
    *out << c.name;
}

class EventSentenceTest : public testing::TestWithParam<SentenceCase> {};

TEST_P(EventSentenceTest, SaysTheEventInOneSentence)
{
    const SentenceCase& c = GetParam();
    const test::ScopedUiLanguage language(c.lang);
    InboundFixture f;
    f.Feed(kJoined);
    f.Feed({c.received});
    ASSERT_FALSE(f.Shown().empty());
    EXPECT_EQ(f.Shown().back(), c.shown);
}

// The heads: colour 12 and the marker, bold for comings and goings, plain for notes.
#define JOIN_HEAD "\x02\x03" "12 → "
#define LEAVE_HEAD "\x02\x03" "12 ← "
#define RENAME_HEAD "\x02\x03" "12 ⎈ "
#define NOTE_HEAD "\x03" "12 ⎈ "

INSTANTIATE_TEST_SUITE_P(
    Languages, EventSentenceTest,
    testing::Values(
        SentenceCase{"JoinInEnglish", u"9", ":zed!z@h JOIN #c", "#c> " JOIN_HEAD "zed\x02 has joined #c"},
        SentenceCase{"JoinInHindiWithTheVerbLast", u"57", ":zed!z@h JOIN #c",
                     "#c> " JOIN_HEAD "zed\x02 #c में शामिल हुए"},
        SentenceCase{"JoinInArabic", u"1", ":zed!z@h JOIN #c", "#c> " JOIN_HEAD "zed\x02 انضم إلى #c"},
        SentenceCase{"PartInArabic", u"1", ":bob!b@h PART #c", "#c> " LEAVE_HEAD "" "bob\x02 (b@h) غادر القناة #c"},
        SentenceCase{"NickChangeInGreek", u"8", ":bob!b@h NICK robert",
                     "#c> " RENAME_HEAD "" "bob\x02 είναι πλέον γνωστός/ή ως \x02robert\x02"},
        SentenceCase{"NickChangeInHindi", u"57", ":bob!b@h NICK robert",
                     "#c> " RENAME_HEAD "" "bob\x02 अब \x02robert\x02 नाम से जाने जाते हैं"},
        // The server's KICK and MODE lines keep their own form in every language; a KICK without
        // a reason ends at the nick (its last parameter is the kicked nick, which is no reason).
        SentenceCase{"KickInHindiKeepsTheServersLine", u"57", ":amy!a@h KICK #c bob :behave",
                     "#c> \x02\x03" "12amy\x02 KICK #c bob behave"},
        SentenceCase{"KickWithoutAReason", u"9", ":amy!a@h KICK #c bob", "#c> \x02\x03" "12amy\x02 KICK #c bob"},
        SentenceCase{"KickOfMeWithoutAReason", u"9", ":amy!a@h KICK #c me",
                     "#c> \x03" "04 ← You have been kicked from #c by \x02" "amy\x02"},
        SentenceCase{"ModeInChineseKeepsTheServersLine", u"4", ":amy!a@h MODE #c +o bob",
                     "#c> \x02\x03" "12 ⌘ amy\x02 MODE #c +o bob"},
        SentenceCase{"InviteInFrench", u"12", ":amy!a@h INVITE me #secret",
                     "#c> " NOTE_HEAD "\x02" "amy\x02 vous invite sur #secret (cliquez sur le salon pour le rejoindre)"}),
    [](const auto& info) { return std::string(info.param.name); });

// Dates in lines come from the writer the interface installs (the locale's form); without one
// they keep the fixed form.
TEST(EventDates, TakeTheInstalledWriter)
{
    InboundFixture f;
    f.Feed(kJoined);
    settings::SetDateTimeWriter([](std::int64_t seconds) { return u"<" + ToUtf16(std::to_string(seconds)) + u">"; });
    f.Feed({":srv 333 me #c amy!a@h 1700000000"});
    settings::SetDateTimeWriter(nullptr);
    EXPECT_EQ(f.Shown().back(), "#c> " NOTE_HEAD "Topic set by amy on <1700000000>");
}

}  // namespace
}  // namespace parlix::engine
