// MARKREAD read from received lines and written for what the user read.
#include <gtest/gtest.h>

#include "engine/ircv3/read_marker.h"
#include "engine/protocol/parse_line.h"
#include "engine/protocol/utf_text.h"

namespace parlix::engine {
namespace {

// Each line goes through ParseLine first, so the test covers the pair as used on received lines. A
// row with read false expects no marker at all, rather than a marker with empty fields.
TEST(ParseReadMarker, KnownFormsOnly)
{
    const struct {
        const char* name;
        const char* line;
        bool read;
        const char16_t* target;
        // Milliseconds since 1970 in UTC: 16:40:51.620Z ends in 51620, and the same time without a
        // fraction ends in 51000. An empty time on a row that is read means the server sent "*".
        std::optional<LineTime> time;
    } cases[] = {
        {"timestamp", ":srv MARKREAD #c timestamp=2011-10-19T16:40:51.620Z", true, u"#c", 1319042451620},
        {"query, no prefix", "MARKREAD bob timestamp=2011-10-19T16:40:51Z", true, u"bob", 1319042451000},
        {"unknown to the server", ":srv MARKREAD bob *", true, u"bob", std::nullopt},
        {"trailing form", ":srv MARKREAD #c :timestamp=2011-10-19T16:40:51.620Z", true, u"#c", 1319042451620},
        {"no marker", ":srv MARKREAD #c", false, u"", std::nullopt},
        {"no target", ":srv MARKREAD  timestamp=2011-10-19T16:40:51.620Z", false, u"", std::nullopt},
        {"not a time", ":srv MARKREAD #c timestamp=yesterday", false, u"", std::nullopt},
        {"another key", ":srv MARKREAD #c msgid=abc", false, u"", std::nullopt},
        {"local time", ":srv MARKREAD #c timestamp=2011-10-19T16:40:51+02:00", false, u"", std::nullopt},
        {"another command", ":srv PRIVMSG #c timestamp=2011-10-19T16:40:51.620Z", false, u"", std::nullopt},
    };
    for (const auto& row : cases) {
        const std::optional<ReadMarker> marker = ParseReadMarker(ParseLine(row.line));
        ASSERT_EQ(marker.has_value(), row.read) << row.name;
        // A refused row has no marker to look into, and its empty target is only a filler that
        // must not be compared.
        if (!marker) continue;
        EXPECT_EQ(marker->target, row.target) << row.name;
        EXPECT_EQ(marker->time, row.time) << row.name;
    }
}

TEST(ReadMarkerLine, OneParameterTargetsOnly)
{
    EXPECT_EQ(ReadMarkerLine(u"#c", 1319042451620), "MARKREAD #c timestamp=2011-10-19T16:40:51.620Z");
    // The literal is split because a "b" straight after \xB3 would be read as another hex digit of
    // the escape. Time 0 still gets its three decimals.
    EXPECT_EQ(ReadMarkerLine(u"bób", 0), "MARKREAD b\xC3\xB3" "b timestamp=1970-01-01T00:00:00.000Z");
    // The last target passes its length, 3, because a view built from the pointer alone would end
    // at the null character and leave the usable name "a".
    for (const std::u16string_view bad : {std::u16string_view(u""), std::u16string_view(u"a b"), std::u16string_view(u":x"),
                                          std::u16string_view(u"a\r\nQUIT"), std::u16string_view(u"a\0b", 3)}) {
        EXPECT_EQ(ReadMarkerLine(bad, 0), "") << ToUtf8(bad);
    }
}

}  // namespace
}  // namespace parlix::engine
