// Every colour text is drawn in, in both themes, reads on its background; nick colours are stable.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "render/contrast.h"
#include "render/nick_colour.h"
#include "render/palette.h"

namespace parlix::render {
namespace {

struct Role {
    std::string name;
    Colour colour;
};

// The text roles of the chat area as drawn on the chat background of each theme.
std::vector<Role> RolesOf(bool dark)
{
    std::vector<Role> roles = {{"text", DefaultTextColour(dark)}, {"link", LinkColour(dark)},
                               {"own_nick", OwnNickColour(dark)}, {"away_nick", AwayNickColour(dark)}};
    for (int i = 0; i < kPaletteSize; ++i) roles.push_back({"irc_colour_" + std::to_string(i), ReadablePaletteColour(i, dark)});
    for (int i = 0; i < kNickPaletteSize; ++i) roles.push_back({"nick_colour_" + std::to_string(i), NickPaletteColour(i, dark)});
    return roles;
}

TEST(ThemeContrast, EveryTextRoleReadsOnTheChatBackground)
{
    for (bool dark : {false, true}) {
        for (const Role& role : RolesOf(dark)) {
            EXPECT_GE(ContrastRatio(role.colour, ChatBackground(dark)), kReadableContrast)
                << (dark ? "dark " : "light ") << role.name;
        }
    }
}

TEST(ThemeContrast, KnownRatios)
{
    struct Case {
        const char* name;
        std::uint32_t a, b;
        double ratio;
    } cases[] = {
        {"black_on_white", 0x000000, 0xFFFFFF, 21.0},
        {"same_colour", 0x777777, 0x777777, 1.0},
        {"red_on_white", 0xFF0000, 0xFFFFFF, 4.0},
        {"order_does_not_matter", 0xFFFFFF, 0xFF0000, 4.0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(ContrastRatio(Colour::FromRgb(c.a), Colour::FromRgb(c.b)), c.ratio, 0.01) << c.name;
    }
}

// The readable forms stay apart, so an exported log writes the code each drawn colour came from.
TEST(ThemeContrast, ReadableIrcColoursExportTheirOwnCode)
{
    for (bool dark : {false, true}) {
        for (int i = 0; i < kPaletteSize; ++i) {
            EXPECT_EQ(PaletteIndexOf(ReadablePaletteColour(i, dark), dark), i) << (dark ? "dark " : "light ") << i;
        }
    }
}

TEST(NickColour, SameNickSameColourUnderTheServersFolding)
{
    using engine::CaseMapping;
    struct Case {
        const char* name;
        std::u16string a, b;
        CaseMapping mapping;
    } cases[] = {
        {"letter_case", u"Alice", u"aLICE", CaseMapping::Ascii},
        {"rfc1459_brackets", u"Bob[away]", u"bob{away}", CaseMapping::Rfc1459},
        {"rfc1459_caret", u"x^y", u"X~Y", CaseMapping::Rfc1459},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NickColourIndex(c.a, c.mapping), NickColourIndex(c.b, c.mapping)) << c.name;
    }
}

// Fixed values: a nick's colour is a property of its name, the same in every session and build.
TEST(NickColour, StableAcrossSessions)
{
    EXPECT_EQ(NickColourIndex(u"alice", engine::CaseMapping::Rfc1459), NickColourIndex(u"ALICE", engine::CaseMapping::Rfc1459));
    const int alice = NickColourIndex(u"alice", engine::CaseMapping::Rfc1459);
    const int bob = NickColourIndex(u"bob", engine::CaseMapping::Rfc1459);
    EXPECT_EQ(alice, 10);
    EXPECT_EQ(bob, 6);
}

TEST(NickColour, SpreadsNicksOverThePalette)
{
    std::set<int> used;
    for (int i = 0; i < 64; ++i) used.insert(NickColourIndex(u"user" + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) + std::u16string(1, static_cast<char16_t>(u'0' + i / 26)), engine::CaseMapping::Ascii));
    EXPECT_GE(used.size(), 12u);
}

TEST(NickColour, OwnNickHasItsOwnColour)
{
    for (bool dark : {false, true}) {
        EXPECT_EQ(NickColour(u"Me", u"me", engine::CaseMapping::Ascii, dark), OwnNickColour(dark));
        for (int i = 0; i < kNickPaletteSize; ++i) EXPECT_NE(NickPaletteColour(i, dark), OwnNickColour(dark));
    }
}

}  // namespace
}  // namespace parlix::render
