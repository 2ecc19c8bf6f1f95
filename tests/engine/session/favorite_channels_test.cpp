// The favourite channels of a server entry: the text the user types, and the JOIN lines it gives.
#include "engine/session/favorite_channels.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "engine/protocol/utf_text.h"

namespace parlix::engine {
namespace {

// Runs favourites text through the parser and then the line builder, and compares the JOIN lines
// that come out. A keyed channel goes first on a line of its own and the rest share one: "#a,#k
// secret,#b" gives "JOIN #k secret", then "JOIN #a,#b". A second test hands the builder ready-made
// channels to check its byte bound.
struct FavoritesCase {
    const char* name;
    std::u16string text;
    std::vector<std::u16string> lines;
};

TEST(FavoriteChannels, BecomeJoinLinesWithTheirKeys)
{
    const FavoritesCase cases[] = {
        {"empty", u"", {}},
        {"blanks_and_empty_pieces", u" , ,", {}},
        {"one_channel", u"#a", {u"JOIN #a"}},
        {"hash_added_and_blanks_dropped", u" a , #b ", {u"JOIN #a,#b"}},
        {"ampersand_channel_kept", u"&local", {u"JOIN &local"}},
        {"keyed_channel_on_a_line_of_its_own", u"#a,#k secret,#b", {u"JOIN #k secret", u"JOIN #a,#b"}},
        {"only_the_first_word_is_the_key", u"#k one two", {u"JOIN #k one"}},
        {"repeats_joined_once", u"#a,#a,a", {u"JOIN #a"}},
        {"line_break_is_never_sent", u"#a\r\nQUIT,#b", {u"JOIN #b"}},
    };
    for (const FavoritesCase& c : cases) {
        EXPECT_EQ(FavoriteJoinLines(ParseFavoriteChannels(c.text)), c.lines) << c.name;
    }
}

// Names with a two-byte letter each: the bound counts bytes, as the server does.
TEST(FavoriteChannels, ManyChannelsShareLinesOfBoundedBytes)
{
    std::vector<FavoriteChannel> channels;
    // i % 7 + 1 gives only seven different names, yet all 100 entries must come out, so repeats
    // are dropped by the parser and not by FavoriteJoinLines.
    for (int i = 0; i < 100; ++i) channels.push_back({u"#caf\u00e9-" + std::u16string(static_cast<std::size_t>(i % 7 + 1), u'x'), {}});
    const std::vector<std::u16string> lines = FavoriteJoinLines(channels, 100);
    ASSERT_GT(lines.size(), 1u);
    std::size_t named = 0;
    for (const std::u16string& line : lines) {
        EXPECT_LE(ToUtf8(line).size(), 100u + 1u);
        // The keys are empty, so commas stand only between channels: n channels have n - 1.
        named += static_cast<std::size_t>(std::count(line.begin(), line.end(), u',')) + 1;
    }
    EXPECT_EQ(named, channels.size()) << "every channel is on one line";
}

}  // namespace
}  // namespace parlix::engine
