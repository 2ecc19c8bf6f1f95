// The file-transfer settings as the settings file keeps them.
#include "settings/dcc_setting.h"

#include <gtest/gtest.h>

#include "settings/settings_fixture.h"

namespace parlix::settings {
namespace {

// Checks how typed port ranges and addresses are parsed, then that both survive a round trip
// through the stored settings together with the passive flag. Unusable text never raises an error:
// ports fall back to 0-0 and an address to an empty string.
TEST(DccPorts, ReadsRangesAndTakesAnyPortForEverythingElse)
{
    const struct {
        const char* name;
        std::u16string_view text;
        int first;
        int last;
    } cases[] = {
        {"range", u"5000-5010", 5000, 5010},
        {"one_port", u"5000", 5000, 5000},
        {"blanks_around", u" 5000 - 5010 ", 5000, 5010},
        {"whole_range", u"1-65535", 1, 65535},
        {"empty", u"", 0, 0},
        {"backwards", u"5010-5000", 0, 0},
        {"port_0", u"0-10", 0, 0},
        {"past_65535", u"65000-70000", 0, 0},
        {"not_a_number", u"ports", 0, 0},
        {"open_end", u"5000-", 0, 0},
        {"two_dashes", u"1-2-3", 0, 0},
        {"sign", u"+5000", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DccPortRange range = ParseDccPorts(c.text);
        EXPECT_EQ(range.first, c.first);
        EXPECT_EQ(range.last, c.last);
        // Port 0 is not accepted as a bound, so first == 0 can mark "any port": "5010-5000" is
        // neither swapped nor clamped but gives 0-0.
        EXPECT_EQ(range.Any(), c.first == 0);
    }
}

TEST(DccAddress, OnlyNumericAddressesAreAnnounced)
{
    EXPECT_EQ(NumericAddress("192.0.2.7"), "192.0.2.7");
    // Blanks are trimmed and the address is rewritten in its short lower-case form.
    EXPECT_EQ(NumericAddress(" 2001:DB8:0::1 "), "2001:db8::1");
    EXPECT_EQ(NumericAddress("router.example"), "");
    EXPECT_EQ(NumericAddress("192.0.2.7:5000"), "");
    EXPECT_EQ(NumericAddress(""), "");
}

using DccSettings = test::SettingsFixture;

TEST_F(DccSettings, StoredAndReadBack)
{
    // Read before the first write, these pin the defaults.
    EXPECT_TRUE(ReadDccPorts().Any());
    EXPECT_EQ(ReadDccAddress(), "");
    EXPECT_FALSE(ReadDccPassive());
    WriteDccPortsText(u"6000-6001");
    WriteDccAddressText(u"198.51.100.4");
    WriteDccPassive(true);
    EXPECT_EQ(ReadDccPorts().first, 6000);
    EXPECT_EQ(ReadDccPortsText(), u"6000-6001");
    EXPECT_EQ(ReadDccAddress(), "198.51.100.4");
    EXPECT_TRUE(ReadDccPassive());
    WriteDccAddressText(u"not an address");
    EXPECT_EQ(ReadDccAddress(), "") << "the connection's own address is announced then";
}

}  // namespace
}  // namespace parlix::settings
