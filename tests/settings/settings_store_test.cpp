// The process-wide settings document: loading, saving, lookups that add keys, integer defaults.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "settings/identity.h"
#include "settings/settings_store.h"
#include "settings_fixture.h"
#include "xml/text_conversion.h"
#include "xml/xml_document.h"

namespace {

using namespace parlix::settings;
using parlix::test::SettingsFixture;

class SettingsStoreTest : public SettingsFixture {};

TEST_F(SettingsStoreTest, FirstStartCreatesFolderAndSavesOnlyWhatWasTouched)
{
    ASSERT_FALSE(std::filesystem::exists(DataFolder()));
    Load();
    EXPECT_TRUE(std::filesystem::is_directory(DataFolder()));
    EXPECT_EQ(ReadRootInt(keys::kTheme, keys::kDefaultTheme), 0);
    EXPECT_EQ(ReadNickText(keys::kNick), u"");
    ASSERT_EQ(SaveSettings(), 0);
    EXPECT_EQ(FileBytes(), "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\r\n"
                           "<e Theme=\"\">\r\n\t<Nick Nick=\"\"/>\r\n</e>\r\n");
}

TEST_F(SettingsStoreTest, MalformedFileKeepsWhatParsed)
{
    const std::string bytes = "<e ls=\"20\"><Nick Nick=\"me\"/><!-- never closed";
    Load(&bytes);
    EXPECT_EQ(ReadRootInt(keys::kLetterSize, keys::kDefaultLetterSize), 20);
    EXPECT_EQ(ReadIdentity().nick, u"me");
}

TEST_F(SettingsStoreTest, SaveWithoutLoadFailsQuietly)
{
    WithSettings([](XMLK::XML& doc) { doc.fileName.clear(); });
    EXPECT_EQ(SaveSettings(), -3);
}

struct IntDefaultCase {
    const char* name;
    const char* stored;
    int expected;
};

void PrintTo(const IntDefaultCase& c, std::ostream* os) { *os << c.name; }

class RootIntTest : public SettingsFixture, public ::testing::WithParamInterface<IntDefaultCase> {};

TEST_P(RootIntTest, ReadsValueOrDefault)
{
    const std::string bytes = std::string("<e ls=\"") + GetParam().stored + "\"/>";
    Load(&bytes);
    EXPECT_EQ(ReadRootInt(keys::kLetterSize, keys::kDefaultLetterSize), GetParam().expected);
    EXPECT_EQ(ParseRootInt(keys::kLetterSize).has_value(), GetParam().expected != keys::kDefaultLetterSize);
}

INSTANTIATE_TEST_SUITE_P(Settings, RootIntTest,
                         ::testing::Values(IntDefaultCase{"Empty", "", 14}, IntDefaultCase{"Letters", "big", 14},
                                           IntDefaultCase{"Decimal", "20", 20}, IntDefaultCase{"Hex", "0x10", 16},
                                           IntDefaultCase{"Octal", "010", 8},
                                           IntDefaultCase{"Negative", "-3", -3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsStoreTest, WritersStoreWithoutSavingAndKeepKeyOrder)
{
    const std::string bytes = "<e lang=\"7\" KickReason=\"bye\"/>";
    Load(&bytes);
    WriteRootInt(keys::kLetterSize, 18);
    WriteRootText(keys::kKickReason, u"out \u2713");
    WriteNickText(keys::kName, u"Ren\u00E9");
    EXPECT_EQ(FileBytes(), bytes) << "writers do not save";
    ASSERT_EQ(SaveSettings(), 0);
    XMLK::XML saved;
    ParseFile(saved);
    EXPECT_EQ(saved.Serialize(),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\r\n"
              "<e lang=\"7\" KickReason=\"out \xE2\x9C\x93\" ls=\"18\">\r\n\t<Nick Name=\"Ren\xC3\xA9\"/>\r\n</e>\r\n");
}

TEST_F(SettingsStoreTest, EmptyKickReasonReadsDefaultAndStaysEmpty)
{
    const std::string bytes = "<e KickReason=\"\"/>";
    Load(&bytes);
    EXPECT_EQ(ReadKickReason(), u"Get lost!");
    ASSERT_EQ(SaveSettings(), 0);
    EXPECT_NE(FileBytes().find("KickReason=\"\""), std::string::npos);
    WriteRootText(keys::kKickReason, u"Go");
    EXPECT_EQ(ReadKickReason(), u"Go");
}

TEST_F(SettingsStoreTest, IdentityReadsAndAddsTheThreeValues)
{
    const std::string bytes = "<e><Nick Name=\"Full Name\" Nick=\"me\"/></e>";
    Load(&bytes);
    const IdentityValues identity = ReadIdentity();
    EXPECT_EQ(identity.nick, u"me");
    EXPECT_EQ(identity.user, u"");
    EXPECT_EQ(identity.name, u"Full Name");
    ASSERT_EQ(SaveSettings(), 0);
    EXPECT_NE(FileBytes().find("<Nick Name=\"Full Name\" Nick=\"me\" User=\"\"/>"), std::string::npos);
}

TEST_F(SettingsStoreTest, SessionThreadsReadWhileUiThreadWritesAndSaves)
{
    Load();
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t) {
        readers.emplace_back([] {
            for (int i = 0; i < 200; ++i) {
                const std::u16string nick = ReadIdentity().nick;
                EXPECT_TRUE(nick.empty() || nick.starts_with(u"nick")) << XMLK::ToUtf8(nick);
            }
        });
    }
    for (int i = 0; i < 50; ++i) {
        WriteNickText(keys::kNick, u"nick" + std::u16string(static_cast<std::size_t>(i % 7), u'x'));
        WithSettings([i](XMLK::XML& doc) { doc.root.FindOrAddChild("Scratch")->AddChild("n" + std::to_string(i)); });
        SaveSettings();
    }
    for (auto& reader : readers) reader.join();
    EXPECT_EQ(ReadIdentity().nick, u"nick" + std::u16string(49 % 7, u'x'));
}

}  // namespace
