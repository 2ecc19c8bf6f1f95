// The bouncer's network replies read, its list kept within bounds, names shown safely, and the
// commands we send written so that nothing in them can change what they say.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ircv3/bouncer_networks.h"
#include "engine/protocol/parse_line.h"
#include "engine/protocol/utf_text.h"

namespace parlix::engine {
namespace {

using Kind = BouncerReply::Kind;

// Each row is one raw line sent through ParseLine and ParseBouncerReply. A line with a source in
// front (":soju") and one without it are read alike. A bad key costs just that key, while a bad id
// costs the whole reply.
TEST(ParseBouncerReply, ReadsTheRepliesAndRefusesWhatIsNoReply)
{
    const struct {
        const char* name;
        std::string line;
        bool read;
        // Kind, id and attributes count only in rows where read is true: the loop leaves a refused
        // line before it compares them, so the other rows hold fillers here.
        Kind kind;
        std::string id;
        BouncerAttributes attributes;
    } cases[] = {
        {"listed", ":soju BOUNCER NETWORK 42 name=Libera;state=connected", true, Kind::Network, "42",
         {{"name", u"Libera"}, {"state", u"connected"}}},
        {"escaped value and removal", "BOUNCER NETWORK 42 :name=A\\sB\\:C;error=", true, Kind::Network, "42",
         {{"name", u"A B;C"}, {"error", u""}}},
        {"key without value", "BOUNCER NETWORK 42 tls", true, Kind::Network, "42", {{"tls", u""}}},
        {"bad keys passed over", "BOUNCER NETWORK 42 :=x;a b=1;name=N", true, Kind::Network, "42", {{"name", u"N"}}},
        {"gone", "BOUNCER NETWORK 42 *", true, Kind::Gone, "42", {}},
        {"added", "BOUNCER ADDNETWORK 43", true, Kind::Added, "43", {}},
        {"changed", "BOUNCER CHANGENETWORK 43", true, Kind::Changed, "43", {}},
        {"removed", "BOUNCER DELNETWORK 42", true, Kind::Removed, "42", {}},
        {"network without attributes", "BOUNCER NETWORK 42", false, Kind::Network, "", {}},
        {"no id", "BOUNCER NETWORK", false, Kind::Network, "", {}},
        {"id of control characters", "BOUNCER NETWORK :4\x01" "2 name=x", false, Kind::Network, "", {}},
        {"id with a space", "BOUNCER NETWORK :4 2 name=x", false, Kind::Network, "", {}},
        {"id too long", "BOUNCER NETWORK " + std::string(65, '7') + " name=x", false, Kind::Network, "", {}},
        {"another subcommand", "BOUNCER BIND 42", false, Kind::Network, "", {}},
        {"another command", "PRIVMSG NETWORK 42 name=x", false, Kind::Network, "", {}},
    };
    for (const auto& row : cases) {
        const std::optional<BouncerReply> reply = ParseBouncerReply(ParseLine(row.line));
        ASSERT_EQ(reply.has_value(), row.read) << row.name;
        if (!reply) continue;
        EXPECT_EQ(reply->kind, row.kind) << row.name;
        EXPECT_EQ(reply->id, row.id) << row.name;
        EXPECT_EQ(reply->attributes, row.attributes) << row.name;
    }
}

TEST(ParseBouncerReply, HostileValuesAreBounded)
{
    std::string many = "BOUNCER NETWORK 1 ";
    // The keys k0 to k99 all differ, so the bound decides how many are left, not one key replacing
    // another. Too many attributes shorten the reply; they do not make it refused.
    for (int i = 0; i < 100; ++i) many += "k" + std::to_string(i) + "=v;";
    EXPECT_EQ(ParseBouncerReply(ParseLine(many))->attributes.size(), kMaxBouncerAttributes);
    const auto big = ParseBouncerReply(ParseLine("BOUNCER NETWORK 1 name=" + std::string(10'000, 'x')));
    EXPECT_EQ(big->attributes.at(0).second.size(), kMaxBouncerValueUnits);
    // The emoji is four bytes of UTF-8 but two UTF-16 units, so after 511 x a bound of 512 would
    // fall between its halves, and it has to go whole. The 511 must follow kMaxBouncerValueUnits
    // if that changes.
    const auto pair = ParseBouncerReply(ParseLine("BOUNCER NETWORK 1 name=" + std::string(511, 'x') + "\xF0\x9F\x98\x80"));
    EXPECT_EQ(pair->attributes.at(0).second, std::u16string(511, u'x')) << "never half a surrogate pair";
}

TEST(ApplyBouncerReply, ListsUpdatesAndRemovesWithinTheBound)
{
    std::vector<BouncerNetwork> networks;
    // The result tells whether the list changed. The reply is dereferenced unchecked, so a line
    // given here must be one that ParseBouncerReply reads.
    const auto apply = [&](const std::string& line) { return ApplyBouncerReply(networks, *ParseBouncerReply(ParseLine(line))); };
    EXPECT_TRUE(apply("BOUNCER NETWORK 1 name=Libera;state=connecting;error=none"));
    EXPECT_TRUE(apply("BOUNCER NETWORK 2 name=OFTC"));
    // An update is merged into the entry: name is not in this line and stays Libera, state is
    // replaced, and the empty error removes that attribute.
    EXPECT_TRUE(apply("BOUNCER NETWORK 1 state=connected;error="));
    EXPECT_FALSE(apply("BOUNCER NETWORK 1 state=connected")) << "nothing changed";
    ASSERT_EQ(networks.size(), 2U);
    EXPECT_EQ(networks[0].attributes, (BouncerAttributes{{"name", u"Libera"}, {"state", u"connected"}}));
    EXPECT_TRUE(apply("BOUNCER NETWORK 1 *"));
    EXPECT_FALSE(apply("BOUNCER NETWORK 9 *")) << "an unknown network is not removed";
    EXPECT_FALSE(apply("BOUNCER ADDNETWORK 3")) << "an answer lists nothing";
    ASSERT_EQ(networks.size(), 1U);
    EXPECT_EQ(networks[0].id, "2");

    // Network 2 is still listed at this point, so the new ids fill the places that are left and
    // the rest are turned away; no listed network is pushed out for them.
    for (int i = 0; i < 10'000; ++i) apply("BOUNCER NETWORK n" + std::to_string(i) + " name=x");
    EXPECT_EQ(networks.size(), kMaxBouncerNetworks);
    EXPECT_TRUE(apply("BOUNCER NETWORK 2 name=Renamed")) << "a listed network still changes when the list is full";
}

// A name over 64 units is cut to 64 and gets an ellipsis. With 63 n and an emoji (65 units) the
// cut would split the pair, so it moves back to 63.
TEST(BouncerNetworkLabel, ShowsTheNameSafely)
{
    const struct {
        const char* name;
        std::u16string given;
        std::u16string shown;
    } cases[] = {
        {"plain", u"Libera", u"Libera"},
        {"control characters dropped", u"Li\x1b[2Jbe\r\nra\x7f\x85", u"Li[2Jbera"},
        {"path parts kept as text", u"../../etc", u"../../etc"},
        {"long names cut", std::u16string(100, u'n'), std::u16string(64, u'n') + u"…"},
        {"never half a surrogate pair", std::u16string(63, u'n') + u"😀", std::u16string(63, u'n') + u"…"},
        {"no name: the id", u"", u"42"},
    };
    for (const auto& row : cases) {
        BouncerNetwork network{"42", {}};
        // An empty given leaves the attribute out altogether, which is the case where the id is
        // shown.
        if (!row.given.empty()) network.attributes = {{"name", row.given}};
        EXPECT_EQ(BouncerNetworkLabel(network), row.shown) << row.name;
    }
    // Without a name the id stands in, cleaned the same way (found by the bouncer fuzzer).
    EXPECT_EQ(BouncerNetworkLabel({"1\xC2\x92" "2", {}}), u"12");
    // This id is one control character (U+0085), so cleaning leaves nothing and a question mark
    // keeps the label from being empty.
    EXPECT_EQ(BouncerNetworkLabel({"\xC2\x85", {}}), u"?");
}

TEST(BouncerLines, WrittenSoNothingChangesWhatTheySay)
{
    EXPECT_EQ(BouncerBindLine("42"), "BOUNCER BIND 42");
    EXPECT_EQ(BouncerDeleteLine("42"), "BOUNCER DELNETWORK 42");
    // A space would split the id into two parameters, a leading colon would start the last
    // parameter, and a line break would begin a second command. The empty string stands for a line
    // that must not be sent.
    for (const char* bad : {"", "4 2", ":42", "4\r\nQUIT"}) {
        EXPECT_EQ(BouncerBindLine(bad), "") << bad;
        EXPECT_EQ(BouncerDeleteLine(bad), "") << bad;
    }
    // In a value the space becomes \s, the semicolon \: and the backslash is doubled, so none of
    // them can end the value early. The port is empty and is left out.
    EXPECT_EQ(BouncerAddLine({{"name", u"My net; \\ok"}, {"host", u"irc.example.org"}, {"port", u""}}),
              "BOUNCER ADDNETWORK name=My\\snet\\:\\s\\\\ok;host=irc.example.org");
    // The line break is written as the four characters \r\n, so QUIT stays inside the value of
    // host.
    EXPECT_EQ(BouncerAddLine({{"host", u"a\r\nQUIT :x"}}), "BOUNCER ADDNETWORK host=a\\r\\nQUIT\\s:x");
    EXPECT_EQ(BouncerAddLine({{"bad key", u"x"}}), "");
    EXPECT_EQ(BouncerAddLine({{"name", u""}}), "") << "nothing to add";
    // The length is given because the literal would otherwise end at its null character. That
    // character has no escape, so the whole line is refused.
    EXPECT_EQ(BouncerAddLine({{"name", std::u16string(u"a\0b", 3)}}), "");
    EXPECT_EQ(BouncerAddLine({{"name", u"a\fb"}}), "") << "found by the bouncer fuzzer: parsers disagree where it ends";
}

}  // namespace
}  // namespace parlix::engine
