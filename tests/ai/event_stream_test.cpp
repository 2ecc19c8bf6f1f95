// Cutting event streams into events: the format's line ends and fields, pieces of any size, bounds.
#include "ai/event_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace parlix::ai {
namespace {

using Events = std::vector<std::pair<std::string, std::string>>;

// The name also becomes part of the generated test's name, so it must be unique and made of
// letters and digits.
struct StreamCase {
    const char* name;
    std::string stream;
    Events events;
};

// GoogleTest finds this by argument-dependent lookup and prints the name where it would otherwise
// dump the row's bytes.
void PrintTo(const StreamCase& row, std::ostream* out) { *out << row.name; }

// Feeds the pieces in order to one reader, so a line or event cut between two pieces has to be
// completed from what the reader holds. The callback returns true to keep reading.
Events ReadAll(EventStreamReader& reader, const std::vector<std::string_view>& pieces)
{
    Events events;
    for (const auto piece : pieces) {
        reader.Feed(piece, [&](const ServerEvent& event) {
            events.emplace_back(event.type, event.data);
            return true;
        });
    }
    return events;
}

class EventStreamTest : public testing::TestWithParam<StreamCase> {};

// Whole or a byte at a time, as the network may cut it: the same events.
TEST_P(EventStreamTest, GivesTheSameEventsWholeAndByteByByte)
{
    const auto& row = GetParam();
    EventStreamReader whole;
    EXPECT_EQ(ReadAll(whole, {row.stream}), row.events);
    // A fresh reader is needed, since the first may still hold an unfinished event, such as "half"
    // in one of the rows.
    EventStreamReader bytes;
    std::vector<std::string_view> pieces;
    // The slices are taken from a view of the row's string. Calling substr on the string itself
    // would give temporaries and leave dangling views.
    for (std::size_t i = 0; i < row.stream.size(); ++i) pieces.push_back(std::string_view(row.stream).substr(i, 1));
    EXPECT_EQ(ReadAll(bytes, pieces), row.events);
}

// An event without a type is expected as "message", and only one space after the colon is dropped,
// so "data:  c" gives " c". The byte order mark is a separate literal because the hex escape would
// otherwise swallow the "da" of "data".
INSTANTIATE_TEST_SUITE_P(
    Streams, EventStreamTest,
    testing::Values(
        StreamCase{"LineFeeds", "data: {\"a\":1}\n\ndata: [DONE]\n\n", {{"message", "{\"a\":1}"}, {"message", "[DONE]"}}},
        StreamCase{"CarriageReturnLineFeeds", "data: a\r\n\r\ndata: b\r\n\r\n", {{"message", "a"}, {"message", "b"}}},
        StreamCase{"LoneCarriageReturns", "data: a\r\rdata: b\r\r", {{"message", "a"}, {"message", "b"}}},
        StreamCase{"DataLinesJoinedByLineFeeds", "data: a\ndata:b\ndata:  c\n\n", {{"message", "a\nb\n c"}}},
        StreamCase{"EventTypeNamed", "event: content_block_delta\ndata: {}\n\n", {{"content_block_delta", "{}"}}},
        StreamCase{"TypeLastsOneEvent", "event: ping\ndata: 1\n\ndata: 2\n\n", {{"ping", "1"}, {"message", "2"}}},
        StreamCase{"CommentsAreKeepAlives", ": ping\n\n: ping\ndata: x\n\n", {{"message", "x"}}},
        StreamCase{"EventWithoutDataIsNone", "event: ping\n\nid: 7\nretry: 10\n\n", {}},
        StreamCase{"EmptyDataIsAnEvent", "data\n\n", {{"message", ""}}},
        StreamCase{"UnknownFieldsIgnored", "x-thing: 1\ndata: y\n\n", {{"message", "y"}}},
        StreamCase{"ByteOrderMarkDropped", "\xEF\xBB\xBF" "data: x\n\n", {{"message", "x"}}},
        StreamCase{"OnlyALeadingByteOrderMark", "data: \xEF\xBB\xBF\n\n", {{"message", "\xEF\xBB\xBF"}}},
        StreamCase{"NotAByteOrderMarkKeptAsText", "\xEF\xBB" "data: x\n\n", {}},
        StreamCase{"UnfinishedEventNotGiven", "data: a\n\ndata: half", {{"message", "a"}}},
        StreamCase{"NonAsciiKept", "data: h\xC3\xA9\n\n", {{"message", "h\xC3\xA9"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Whatever a service sends, what the reader holds stays bounded, and it takes nothing more once
// it stopped.
TEST(EventStreamReader, AnOverlongLineOrEventEndsTheReadingAndStopHolds)
{
    const std::string huge(10 * 1024 * 1024, 'x');  // a 10 MB event, in one piece
    const auto none = [](const ServerEvent&) { return true; };
    EventStreamReader line;
    EXPECT_EQ(line.Feed("data: " + huge, none), EventStreamReader::Result::TooLong);
    // The blank line would normally end an event, but TooLong is final for this reader.
    EXPECT_EQ(line.Feed("\n\n", none), EventStreamReader::Result::TooLong);

    // Many lines of data, each short, sum up to an event too long.
    EventStreamReader event;
    // No blank line is added, so the event never ends and its size keeps growing with each line.
    std::string lines;
    const std::string data = "data: " + std::string(1000, 'y') + "\n";
    while (lines.size() <= EventStreamReader::kMaxEventBytes + data.size()) lines += data;
    EXPECT_EQ(event.Feed(lines, none), EventStreamReader::Result::TooLong);

    // Just under the bound is an event like any.
    EventStreamReader most;
    std::size_t size = 0;
    // The 6 bytes left out are for "data: ", which makes the whole line exactly kMaxEventBytes
    // long without its line feed.
    const std::string longest(EventStreamReader::kMaxEventBytes - 6, 'z');
    // The comma operator stores the size and then returns true. If no event came, size would stay
    // 0 and the check below would fail.
    EXPECT_EQ(most.Feed("data: " + longest + "\n\n", [&](const ServerEvent& e) { return size = e.data.size(), true; }),
              EventStreamReader::Result::More);
    EXPECT_EQ(size, longest.size());

    EventStreamReader stopped;
    int seen = 0;
    // The first event raises seen to 1, and 1 < 1 is false, which asks the reader to stop.
    const auto once = [&](const ServerEvent&) { return ++seen < 1; };
    EXPECT_EQ(stopped.Feed("data: 1\n\ndata: 2\n\n", once), EventStreamReader::Result::Stopped);
    EXPECT_EQ(stopped.Feed("data: 3\n\n", once), EventStreamReader::Result::Stopped);
    // Neither the second event of the same piece nor the one fed after the stop reached the
    // callback.
    EXPECT_EQ(seen, 1);
}

}  // namespace
}  // namespace parlix::ai
