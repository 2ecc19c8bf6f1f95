// Settings files that must give the same servers after a save and a load: reading a file and
// saving it must never lose or change an entry the user configured.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/identity.h"
#include "settings/server_record.h"
#include "settings/settings_store.h"
#include "settings/theme.h"
#include "settings_fixture.h"

namespace {

using namespace parlix::settings;

struct RoundTripCase {
    const char* name;
    std::string file;
};

void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }

class SettingsRoundTripTest : public parlix::test::SettingsFixture,
                              public ::testing::WithParamInterface<RoundTripCase> {};

// What the program reads at start; each reader adds the attributes it misses.
void ReadAtStart()
{
    (void)ReadIdentity();
    (void)ReadLetterSize();
    (void)ParseRootInt(keys::kLanguage);
    (void)ReadRootText(keys::kAiServer);
    (void)ReadRootText(keys::kAiApiKey);
    (void)ReadKickReason();
    (void)ReadThemeChoice();
}

TEST_P(SettingsRoundTripTest, ServersReadTheSameAfterSaveAndLoad)
{
    Load(&GetParam().file);
    ReadAtStart();
    const std::vector<ServerRecord> before = ReadServers();
    ASSERT_EQ(SaveSettings(), 0);
    LoadSettings();
    ReadAtStart();
    EXPECT_EQ(ReadServers(), before);
}

const RoundTripCase kRoundTripCases[] = {
    {"NamelessRootAttribute", std::string("<=\"\"!--><Servers><")},
    {"NulInServerName", std::string("<><Servers><Name=\"\0\"", 20)},
    {"ServerEntryWithoutName", std::string("<><Servers><=\">\"/h>")},
    {"ReferenceToZeroInServerName", std::string("<e><Servers><s Name=\"a&#0;b\"/></Servers></e>")},
    {"NonCharacterInAddress", std::string("<e><Servers><s Address=\"\xEF\xBF\xBF\"/></Servers></e>")},
};

INSTANTIATE_TEST_SUITE_P(Settings, SettingsRoundTripTest, ::testing::ValuesIn(kRoundTripCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
