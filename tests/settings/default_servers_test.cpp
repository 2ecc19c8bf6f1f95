// Seeding the default servers: only into an empty "Servers", then saved at once.
#include <gtest/gtest.h>

#include <algorithm>

#include "settings/default_servers.h"
#include "settings/server_record.h"
#include "settings/settings_store.h"
#include "settings_fixture.h"
#include "xml_tree_names.h"

namespace {

using namespace parlix::settings;
using parlix::test::SettingsFixture;

// Checks that seeding fills an empty server list with five entries and saves them in the same
// call, and that it leaves a list with an entry alone. Load runs first, since the fixture's
// teardown leaves the shared document empty and without a file name. The result is then seen from
// two sides: the saved file, parsed into a separate document, shows the attributes as written, and
// ReadServers shows the values the program works with.
class DefaultServersTest : public SettingsFixture {};

struct SeedCase {
    const char* name;
    const char* file;  // nullptr: no file at all
    bool seeds;
};

void PrintTo(const SeedCase& c, std::ostream* os) { *os << c.name; }

class SeedTest : public SettingsFixture, public ::testing::WithParamInterface<SeedCase> {};

TEST_P(SeedTest, SeedsOnlyAnEmptyList)
{
    if (GetParam().file) {
        const std::string bytes = GetParam().file;
        Load(&bytes);
    } else {
        Load();
    }
    // Taken after the load, so that only a change made by the seeding itself can show up in the
    // comparison.
    const std::string before = FileBytes();
    EXPECT_EQ(SeedDefaultServers(), GetParam().seeds);
    if (!GetParam().seeds) {
        EXPECT_EQ(FileBytes(), before) << "nothing seeded, nothing saved";
        EXPECT_EQ(ReadServers().size(), 1u);
        return;
    }
    // Nothing here calls SaveSettings, so entries found in the file prove that seeding saved them.
    XMLK::XML saved;
    ParseFile(saved);
    const auto servers = saved.root.FindOrAddChild("Servers");
    ASSERT_EQ(servers->Children().size(), 5u);
    EXPECT_EQ(ReadServers().size(), 5u);
}

INSTANTIATE_TEST_SUITE_P(Settings, SeedTest,
                         ::testing::Values(SeedCase{"NoFile", nullptr, true},
                                           SeedCase{"ServersWithoutEntries", "<e><Servers></Servers></e>", true},
                                           SeedCase{"OneEntry", "<e><Servers><s Name=\"mine\"/></Servers></e>", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DefaultServersTest, FirstSaveHoldsOnlyTheFiveEntriesAsGiven)
{
    Load();
    ASSERT_TRUE(SeedDefaultServers());
    XMLK::XML saved;
    ParseFile(saved);
    EXPECT_TRUE(saved.root.Variables().empty());
    ASSERT_EQ(saved.root.Children().size(), 1u);
    const auto& entries = saved.root.Children()[0]->Children();
    ASSERT_EQ(entries.size(), 5u);
    // The lists are compared in order, so swapping two attributes fails the test; the fifth entry
    // has SSL before Auto.
    const std::vector<std::string> allAutoFirst = {"Group", "Name", "Address", "Port", "Auto", "SSL", "Password",
                                                   "FavoriteChannels"};
    const std::vector<std::string> allSslFirst = {"Group", "Name", "Address", "Port", "SSL", "Auto", "Password",
                                                  "FavoriteChannels"};
    const std::vector<std::vector<std::string>> expectedOrder = {
        allAutoFirst, allAutoFirst, allAutoFirst, {"Group", "Name", "Address"}, allSslFirst};
    const std::vector<std::size_t> hostCounts = {4, 5, 3, 1, 1};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i]->name, "s");
        EXPECT_EQ(parlix::test::VariableNames(*entries[i]), expectedOrder[i]) << i;
        // This comes after the check of the names, because the lookup would add an Address that is
        // not there.
        const std::string address = entries[i]->FindOrAddVariable("Address")->Value();
        // Hosts are separated by commas, so three commas mean four hosts.
        EXPECT_EQ(static_cast<std::size_t>(std::count(address.begin(), address.end(), ',')) + 1, hostCounts[i]) << i;
    }
    const auto records = ReadServers();
    EXPECT_EQ(records[0].name, u"Efnet");
    EXPECT_EQ(records[3].group, u"Freenode Network");
    // The fourth entry has no Port attribute, so 6667 is the reader's default.
    EXPECT_EQ(records[3].port, 6667);
    EXPECT_EQ(records[4].name, u"Efnet SSL");
    EXPECT_EQ(records[4].port, 9999);
    EXPECT_TRUE(records[4].ssl);
}

}  // namespace
