// The unread marker kept in step with the user's other clients: MARKREAD received and sent.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/inbound/read_marker_sync.h"
#include "inbound_handler_fixture.h"

namespace parlix::engine {
namespace {

// A query with bob holding three unread lines said at 1 s, 2 s and 3 s after 1970; the server
// keeps read markers, and the server window is shown.
class ReadMarkerTest : public ::testing::Test, public InboundFixture {
protected:
    ReadMarkerTest()
    {
        session->SetCapabilities({"draft/read-marker"});
        session->windows.push_back(query);
        page.SelectWindow(0);
        for (const LineTime time : {1000, 2000, 3000}) page.AddLineAt(query, u"<\x02" u"bob\x02> hi", time);
        StartRecordingSent();
    }
    // Where SentSince starts counting (StartRecording would clear the lines as well).
    void StartRecordingSent()
    {
        link->queue->Append("MARK-START", OutgoingLane::Script);
        EXPECT_EQ(server.WaitForLine("MARK-START"), "MARK-START");
    }
    // Where the marker stands, counted in lines from the first one kept; -1 for none.
    long long Marker() const
    {
        if (!query->readMarker) return -1;
        return static_cast<long long>(*query->readMarker - query->lines.FirstLineNumber());
    }
    static std::string MarkRead(const char* target, LineTime time)
    {
        return ":srv MARKREAD " + std::string(target) + " timestamp=" + FormatServerTime(time);
    }

    std::shared_ptr<QUERY> query = std::make_shared<QUERY>(u"bob");
};

TEST_F(ReadMarkerTest, MarkerFromAnotherClientMovesTheMarkerAndClearsWhatWasRead)
{
    const LineTime now = NowLineTime();
    const struct {
        const char* name;
        std::vector<std::string> lines;
        long long marker;  // Marker() afterwards
        int unread;
        std::vector<std::string> withdrawn;
    } cases[] = {
        {"read halfway", {MarkRead("bob", 2000)}, 2, 1, {}},
        {"read between two lines", {MarkRead("bob", 2500)}, 2, 1, {}},
        {"read to the end", {MarkRead("bob", 3000)}, 3, 0, {"bob"}},
        {"named in other letters", {MarkRead("BOB", 3000)}, 3, 0, {"bob"}},
        {"never back", {MarkRead("bob", 3000), MarkRead("bob", 1000)}, 3, 0, {"bob"}},
        {"from the future", {MarkRead("bob", now + 86'400'000)}, 3, 0, {"bob"}},
        {"unknown to the server", {":srv MARKREAD bob *"}, -1, 1, {}},
        {"not a time", {":srv MARKREAD bob timestamp=soon"}, -1, 1, {}},
        {"no marker", {":srv MARKREAD bob"}, -1, 1, {}},
        {"a conversation without a window", {MarkRead("carol", 3000)}, -1, 1, {}},
    };
    for (const auto& row : cases) {
        query->readMarker.reset();
        query->readTime.reset();
        query->unread = 1;
        hooks.windowsRead.clear();
        Feed(row.lines);
        EXPECT_EQ(Marker(), row.marker) << row.name;
        EXPECT_EQ(query->unread, row.unread) << row.name;
        EXPECT_EQ(hooks.windowsRead, row.withdrawn) << row.name;
        EXPECT_EQ(session->FindWindow(u"carol"), nullptr) << row.name << ": nothing opened for a marker";
    }
    // A marker from the future counts up to its arrival: what comes later is still unread.
    Feed({MarkRead("bob", now + 86'400'000)});
    ASSERT_TRUE(query->readTime.has_value());
    EXPECT_LE(*query->readTime, NowLineTime());
    page.AddLineAt(query, u"<\x02" u"bob\x02> later", NowLineTime() + 1000);
    EXPECT_FALSE(PlaceReadMarker(*query)) << "the line after the marker stays unread";
}

TEST_F(ReadMarkerTest, ReadingHereTellsTheServerOnceWhereItKeepsMarkers)
{
    const std::string toEnd = "MARKREAD bob timestamp=1970-01-01T00:00:03.000Z";
    MarkWindowRead(*session, *query);
    EXPECT_EQ(Marker(), 3);
    MarkWindowRead(*session, *query);  // nothing new since
    EXPECT_EQ(SentSince(), std::vector<std::string>{toEnd});

    // Read elsewhere that far already: nothing to say.
    query->readTime.reset();
    Feed({MarkRead("bob", 3000)});
    StartRecordingSent();
    MarkWindowRead(*session, *query);
    // The server window has no conversation to mark, and a server without markers is not told.
    MarkWindowRead(*session, *session);
    query->readTime.reset();
    session->SetCapabilities({});
    MarkWindowRead(*session, *query);
    EXPECT_EQ(SentSince(), std::vector<std::string>{});
    EXPECT_EQ(Marker(), 3) << "the marker moves all the same";
}

}  // namespace
}  // namespace parlix::engine
