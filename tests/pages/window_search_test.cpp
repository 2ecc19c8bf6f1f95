// The search over every window of two sessions: matching by plain text and letter case, the order
// of the hits, the cap and its status line, and finding a hit again after windows changed.
#include "pages/search/model/window_search.h"

#include "engine/model/irc_window.h"
#include "engine/session/server.h"
#include "engine/session/session_list.h"
#include "support/ui_language.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace parlix::pages {
namespace {

// Line times are in milliseconds.
constexpr engine::LineTime kMinute = 60'000;

// Sets up two sessions with five windows in all, whose lines carry the times of minutes 1 to 6
// spread across the windows, so that newest first can't come from simply walking through them.
// Tests search Both(), compare the hits as text through Rows(), and pass single hits to
// LocateHit(), which must find the line again or say why it can't.
class WindowSearchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_libera = Session(u"Libera");
        m_oftc = Session(u"OFTC");
        m_chan = Child<engine::CHANNEL>(*m_libera, u"#parlix");
        m_query = Child<engine::QUERY>(*m_libera, u"bob");
        m_other = Child<engine::CHANNEL>(*m_oftc, u"#debian");
        m_libera->lines.AppendUtf8("*** Connected to the Server", 1 * kMinute);
        // The literal is split after \x03 because a hex escape takes in every hex digit that
        // follows, so the 4 would become part of it. As plain text the line reads "<alice> the
        // Release is out".
        m_chan->lines.AppendUtf8("\x02<alice>\x02 the \x03" "4,12Release\x03 is out", 2 * kMinute);
        m_chan->lines.AppendUtf8("<bob> nothing to see", 3 * kMinute);
        // One line of two rows; the expected hit shows them joined by a blank.
        m_query->lines.AppendUtf8("<bob> release notes?\r\nsecond row", 5 * kMinute);
        m_other->lines.AppendUtf8("<carol> RELEASE day", 4 * kMinute);
        m_other->lines.AppendUtf8("<dave> Ελληνικά ΡΕΛΕΑΣΕ", 6 * kMinute);
    }
    void TearDown() override
    {
        // The session list outlives the fixture, so sessions left in it would still be there for
        // the next test.
        engine::RemoveSession(m_libera.get());
        engine::RemoveSession(m_oftc.get());
    }

    static std::shared_ptr<engine::SERVER> Session(std::u16string name)
    {
        auto session = std::make_shared<engine::SERVER>();
        session->displayName = std::move(name);
        // Needed for finding hits again: a session that isn't in this list counts as closed.
        engine::AddSession(session);
        return session;
    }
    // Hands back the window under its own type, while the session's list shares the ownership. A
    // window added here keeps its place in that list, which later decides its index.
    template <class Window>
    static std::shared_ptr<Window> Child(engine::SERVER& session, std::u16string name)
    {
        auto window = std::make_shared<Window>(std::move(name));
        session.windows.push_back(window);
        return window;
    }
    std::vector<std::shared_ptr<engine::SERVER>> Both() const { return {m_libera, m_oftc}; }
    static std::vector<std::string> Rows(const SearchResults& results)
    {
        std::vector<std::string> rows;
        for (const SearchHit& hit : results.hits) {
            // Copies the name unit by unit, which is enough because the names used here are plain
            // ASCII.
            rows.push_back(std::string(hit.windowName.begin(), hit.windowName.end()) + ": " + hit.text);
        }
        return rows;
    }

    // The status and problem texts are compared word for word, so the language is fixed to
    // English.
    test::ScopedUiLanguage m_english{u"9"};
    std::shared_ptr<engine::SERVER> m_libera;
    std::shared_ptr<engine::SERVER> m_oftc;
    std::shared_ptr<engine::CHANNEL> m_chan;
    std::shared_ptr<engine::QUERY> m_query;
    std::shared_ptr<engine::CHANNEL> m_other;
};

struct QueryCase {
    const char* name;
    std::string query;
    std::vector<std::string> rows;  // newest first
    std::u16string status;
};

TEST_F(WindowSearchTest, FindsThePlainTextOfEveryWindowNewestFirst)
{
    const std::vector<QueryCase> cases = {
        {"letter case ignored across sessions and windows", "release",
         {"Libera / bob: <bob> release notes? second row", "OFTC / #debian: <carol> RELEASE day",
          "Libera / #parlix: <alice> the Release is out"},
         u"3 hits"},
        {"codes in the line do not split a word", "alice> the release", {"Libera / #parlix: <alice> the Release is out"},
         u"1 hit"},
        {"codes in the query are left out too", "\x02" "ALICE", {"Libera / #parlix: <alice> the Release is out"},
         u"1 hit"},
        {"the server window is named by its network", "connected", {"Libera: *** Connected to the Server"}, u"1 hit"},
        {"Greek capitals fold", "ρελεασε", {"OFTC / #debian: <dave> Ελληνικά ΡΕΛΕΑΣΕ"}, u"1 hit"},
        {"no line holds it", "nowhere", {}, u"No hits"},
        {"an empty query finds nothing", "", {}, u"No hits"},
    };
    for (const QueryCase& c : cases) {
        SCOPED_TRACE(c.name);
        const SearchResults results = SearchWindows(Both(), c.query);
        EXPECT_EQ(Rows(results), c.rows);
        // None of these queries reaches the cap, so the total and the rows shown must agree.
        EXPECT_EQ(results.total, c.rows.size());
        EXPECT_EQ(SearchStatus(results), c.status);
    }
}

TEST_F(WindowSearchTest, TheCapKeepsTheNewestHitsAndSaysSo)
{
    // Times out of order within a window: history fetched later may be older.
    for (int i = 0; i < 50; ++i) {
        // Even numbers get minute 100 + i and odd ones minute i. So "match 48" at minute 148 is
        // the newest, followed by 46 and 44, while "match 49", added last, is only at minute 49.
        m_query->lines.AppendUtf8("match " + std::to_string(i), (i % 2 == 0 ? 100 + i : i) * kMinute);
    }
    const SearchResults results = SearchWindows(Both(), "MATCH", 3);
    // The total still counts every match, although only three are handed back.
    EXPECT_EQ(results.total, 50u);
    EXPECT_EQ(Rows(results), (std::vector<std::string>{"Libera / bob: match 48", "Libera / bob: match 46",
                                                       "Libera / bob: match 44"}));
    EXPECT_EQ(SearchStatus(results), u"Only the first 3 hits are shown");
    // The query already had one line at index 0, so "match i" stands at i + 1, and 48 at 49.
    EXPECT_EQ(results.hits[0].line, 49u) << "the line index in the window, the query's first line counted";
}

TEST_F(WindowSearchTest, AHitIsFoundAgainOnlyWhileItsLineIsThere)
{
    // at(0) throws when there is no hit, so a failed search ends the test here.
    const auto hitIn = [this](const std::string& query) { return SearchWindows(Both(), query).hits.at(0); };
    const SearchHit chan = hitIn("Release is out");
    const SearchHit server = hitIn("connected");
    const SearchHit query = hitIn("notes");
    const SearchHit other = hitIn("carol");

    const HitPlace place = LocateHit(chan);
    // An empty problem means the line was found.
    EXPECT_EQ(place.problem, u"");
    EXPECT_EQ(place.session, m_libera);
    // Index 0 is the server window, so the session's first child, #parlix, has 1 and bob has 2.
    EXPECT_EQ(place.windowIndex, 1);
    EXPECT_EQ(place.line, 0u);
    EXPECT_EQ(LocateHit(server).windowIndex, 0);

    // Lines appended since the search leave the hit where it was.
    m_query->lines.AppendUtf8("<bob> later", 9 * kMinute);
    EXPECT_EQ(LocateHit(query).problem, u"");
    // The channel closes: its hit is refused, and the query after it is found at its new index.
    m_libera->RemoveWindow(m_chan.get());
    EXPECT_EQ(LocateHit(chan).problem, u"This hit's window is closed: its line cannot be shown.");
    // It was 2 until the channel in front of it went away.
    EXPECT_EQ(LocateHit(query).windowIndex, 1);
    // Cleared and filled again: the index is in range, but the line is another one.
    m_query->lines.Clear();
    // Given the same time and the same index as the old line, so neither of the two is enough to
    // recognise a hit.
    m_query->lines.AppendUtf8("<eve> a new line", 5 * kMinute);
    EXPECT_EQ(LocateHit(query).problem,
              u"This line is no longer there: its window was cleared or keeps only its newest lines.");
    m_libera->lines.Clear();
    EXPECT_EQ(LocateHit(server).problem,
              u"This line is no longer there: its window was cleared or keeps only its newest lines.");
    // A session that left the session list is closed, even while something still holds it.
    engine::RemoveSession(m_oftc.get());
    // The fixture still holds this session, so being alive is not what counts.
    EXPECT_EQ(LocateHit(other).problem, u"This hit's session is closed: its line cannot be shown.");
}

TEST_F(WindowSearchTest, AHitFollowsItsLineWhenTheWindowDropsItsOldestLines)
{
    // Enough lines for several blocks of the store; hits near the start and near the end.
    for (int i = 0; i < 20000; ++i) m_chan->lines.AppendUtf8("<bob> filler line " + std::to_string(i), 7 * kMinute);
    m_chan->lines.AppendUtf8("<bob> the very last word", 8 * kMinute);
    // Both hits are taken before anything is dropped, so they carry the old indexes.
    const SearchHit early = SearchWindows(Both(), "Release is out").hits.at(0);
    const SearchHit late = SearchWindows(Both(), "very last word").hits.at(0);
    ASSERT_EQ(LocateHit(late).line, m_chan->lines.Size() - 1);

    // Lines go in whole blocks, so the exact number isn't fixed; the test only needs some to have
    // gone.
    const std::size_t dropped = m_chan->lines.DropOldestBlocks(5000);
    ASSERT_GT(dropped, 0u);
    EXPECT_EQ(LocateHit(early).problem,
              u"This line is no longer there: its window was cleared or keeps only its newest lines.");
    const HitPlace place = LocateHit(late);
    EXPECT_EQ(place.problem, u"");
    // With 20003 lines the hit was at index 20002, and it must now be found lower by the number of
    // lines dropped.
    EXPECT_EQ(place.line, m_chan->lines.Size() - 1) << "found at its new index";
}

}  // namespace
}  // namespace parlix::pages
