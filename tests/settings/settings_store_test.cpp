// The process-wide settings document: loading, saving, lookups that add keys, integer defaults.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include <sys/stat.h>

#include <cerrno>
#include <system_error>

#include "settings/default_servers.h"
#include "settings/identity.h"
#include "settings/server_record.h"
#include "settings/settings_notice.h"
#include "settings/settings_store.h"
#include "settings_fixture.h"
#include "xml/text_conversion.h"
#include "xml/xml_document.h"

namespace {

using namespace parlix::settings;
using parlix::test::SettingsFixture;

// Checks the one settings document that the program shares: loading it, reading values with
// defaults, changing them and saving. Load puts bytes into the fixture's folder and reads them in;
// after that the readers and writers work on memory, and the file changes when SaveSettings or a
// seeding that adds servers runs. SaveSettings gives 0 on success and -3 when it cannot write.
// Notices about trouble with the file wait in a queue of their own until TakeSettingsNotices
// empties it, so tests that count them empty it first.
class SettingsStoreTest : public SettingsFixture {};

TEST_F(SettingsStoreTest, FirstStartCreatesFolderAndSavesOnlyWhatWasTouched)
{
    // The fixture has only set the path; creating the folder is the work of the load.
    ASSERT_FALSE(std::filesystem::exists(DataFolder()));
    Load();
    EXPECT_TRUE(std::filesystem::is_directory(DataFolder()));
    // This read and the next add the key they look for with an empty value. The default 0 is
    // returned but not stored, so the file gets Theme="".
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

// A file that did not read whole is kept beside itself before anything saves over it, and the
// user is told once, with both paths; the document goes on with what could be read.
TEST_F(SettingsStoreTest, BrokenFileIsKeptBeforeAnySave)
{
    const std::string servers = "\xEF\xBB\xBF<e ls=\"20\">\r\n\t<Servers>\r\n\t\t<s Name=\"Mine\" Address=\"a.example\"/>";
    // CutShort ends after a whole entry and CutInsideValue in the middle of a name. ZeroBytes has
    // a length but no text, so it is not the same case as Empty.
    const std::pair<const char*, std::string> cases[] = {
        {"CutShort", servers},
        {"Empty", ""},
        {"ZeroBytes", std::string(4096, '\0')},
        {"CutInsideValue", "<e><Servers><s Name=\"Mi"},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        // Drops what earlier rows or tests left, so that the single notice expected below belongs
        // to this load.
        TakeSettingsNotices();
        Load(&bytes);
        const auto notices = TakeSettingsNotices();
        ASSERT_EQ(notices.size(), 1u);
        const SettingsNotice& notice = notices[0];
        EXPECT_EQ(notice.kind, SettingsNotice::Kind::BrokenFileKept);
        EXPECT_EQ(notice.file, SettingsFilePath());
        EXPECT_EQ(notice.copy.parent_path(), DataFolder());
        EXPECT_TRUE(notice.copy.filename().string().starts_with("settings.xml.broken-")) << notice.copy;
        EXPECT_EQ(ReadAll(notice.copy), bytes);
        struct stat info {};
        ASSERT_EQ(::stat(notice.copy.c_str(), &info), 0);
        // The copy holds the user's settings just as the file did, so nobody but the owner may
        // read it.
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        const std::u16string told = NoticeText(notice);
        EXPECT_NE(told.find(XMLK::ToUtf16(notice.file.string())), std::u16string::npos);
        EXPECT_NE(told.find(XMLK::ToUtf16(notice.copy.string())), std::u16string::npos);

        // Seeding saves over the broken file at once if no server was read. In the CutShort row
        // the entry Mine was read, so there it is SaveSettings that writes.
        SeedDefaultServers();
        ASSERT_EQ(SaveSettings(), 0);
        EXPECT_EQ(ReadAll(notice.copy), bytes) << "the copy is not touched by saves";
        EXPECT_TRUE(TakeSettingsNotices().empty()) << "told once";
        // The next row starts without an older copy beside the file.
        std::filesystem::remove(notice.copy);
    }
    // What was read of the cut-short file stays in use.
    Load(&servers);
    // This load has queued a notice again, which would otherwise stay for a later test, as the
    // teardown does not empty the queue.
    TakeSettingsNotices();
    EXPECT_EQ(ReadRootInt(keys::kLetterSize, keys::kDefaultLetterSize), 20);
    ASSERT_EQ(ReadServers().size(), 1u);
    EXPECT_EQ(ReadServers()[0].name, u"Mine");
}

TEST_F(SettingsStoreTest, WholeFileMakesNoCopyAndNoNotice)
{
    TakeSettingsNotices();
    const std::string bytes = "<e ls=\"20\"/>\r\n";
    Load(&bytes);
    ASSERT_EQ(SaveSettings(), 0);
    EXPECT_TRUE(TakeSettingsNotices().empty());
    // The one entry is settings.xml; a copy or a leftover temporary file would make it two.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(DataFolder()), {}), 1);
}

// A folder where the file should be: no exception at start, nothing replaced, and the failing
// saves are told once, not at every change and not never.
TEST_F(SettingsStoreTest, FolderInPlaceOfTheFileIsToldOnce)
{
    TakeSettingsNotices();
    // Makes settings.xml itself a folder. The folder inside it shows at the end whether anything
    // was removed.
    std::filesystem::create_directories(SettingsFilePath() / "inside");
    int announced = 0;
    SetSettingsNoticeHandler([&announced] { ++announced; });
    LoadSettings();
    // The list is empty, so this call tries to save as well. Together with the two saves below,
    // three failures must lead to one announcement.
    SeedDefaultServers();
    WriteRootInt(keys::kLetterSize, 18);
    EXPECT_EQ(SaveSettings(), -3);
    EXPECT_EQ(SaveSettings(), -3);
    // The handler refers to the local counter, so it has to be removed before the test returns;
    // the checks above it are EXPECTs, which do not return early.
    SetSettingsNoticeHandler(nullptr);
    EXPECT_EQ(announced, 1);
    const auto notices = TakeSettingsNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].kind, SettingsNotice::Kind::CannotSave);
    EXPECT_EQ(notices[0].file, SettingsFilePath());
    // Compared with the system's own message for EISDIR, since its wording differs between
    // platforms.
    EXPECT_EQ(notices[0].reason, std::generic_category().message(EISDIR));
    EXPECT_NE(NoticeText(notices[0]).find(XMLK::ToUtf16(SettingsFilePath().string())), std::u16string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(SettingsFilePath() / "inside"));
    EXPECT_EQ(ReadServers().size(), 5u) << "the defaults stay in use for this run";
}

TEST_F(SettingsStoreTest, SaveWithoutLoadFailsQuietly)
{
    // Gives the document the state it has before a load, with no path to save to.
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
    // The stored text goes into the attribute unescaped, so the rows must not contain quotes or
    // markup.
    const std::string bytes = std::string("<e ls=\"") + GetParam().stored + "\"/>";
    Load(&bytes);
    EXPECT_EQ(ReadRootInt(keys::kLetterSize, keys::kDefaultLetterSize), GetParam().expected);
    // ParseRootInt has no default to fall back on, so it holds a value exactly when the text is a
    // number. The comparison works as long as no row stores the default 14 itself.
    EXPECT_EQ(ParseRootInt(keys::kLetterSize).has_value(), GetParam().expected != keys::kDefaultLetterSize);
}

TEST_F(SettingsStoreTest, LetterSizeOutsideWhatTheViewShowsIsTheDefault)
{
    // Sizes from 4 to 400 are accepted, both ends included; 3 and 401 lie just outside and give
    // 14, as does text that is no number.
    const std::pair<const char*, int> cases[] = {{"2", 14}, {"3", 14}, {"4", 4}, {"400", 400}, {"401", 14}, {"-20", 14},
                                                 {"x", 14}, {"16", 16}};
    for (const auto& [stored, expected] : cases) {
        const std::string bytes = std::string("<e ls=\"") + stored + "\"/>";
        Load(&bytes);
        EXPECT_EQ(ReadLetterSize(), expected) << stored;
    }
}

TEST_F(SettingsStoreTest, SendPaceOutsideItsSaneRangeIsTheDefault)
{
    struct Case {
        const char* burst;
        const char* interval;
        int expectedBurst;
        int expectedInterval;
    };
    // A burst may be 1 to 100 and an interval 100 to 60000, both ends included. The rows with 0
    // and 99 and with 101 and 60001 lie one step outside and give the defaults 5 and 2000.
    const Case cases[] = {{"", "", 5, 2000},       {"1", "100", 1, 100},   {"100", "60000", 100, 60000},
                          {"0", "99", 5, 2000},    {"101", "60001", 5, 2000}, {"-3", "fast", 5, 2000}};
    for (const Case& c : cases) {
        const std::string bytes = std::string("<e SendBurst=\"") + c.burst + "\" SendInterval=\"" + c.interval + "\"/>";
        Load(&bytes);
        EXPECT_EQ(ReadSendBurst(), c.expectedBurst) << c.burst;
        EXPECT_EQ(ReadSendInterval(), c.expectedInterval) << c.interval;
    }
}

// The value -3 comes through because ReadRootInt checks only that the text is a number; the limits
// on the size are applied by ReadLetterSize. The base follows the prefix, so "0x10" is 16 and
// "010" is 8.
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
    // The loaded bytes have no XML declaration and a save writes one, so even a save without other
    // changes would be noticed.
    EXPECT_EQ(FileBytes(), bytes) << "writers do not save";
    ASSERT_EQ(SaveSettings(), 0);
    XMLK::XML saved;
    ParseFile(saved);
    // KickReason keeps its place with the new text, while ls is new and goes to the end. Serialize
    // leaves out the byte order mark that the saved file begins with.
    EXPECT_EQ(saved.Serialize(),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\r\n"
              "<e lang=\"7\" KickReason=\"out \xE2\x9C\x93\" ls=\"18\">\r\n\t<Nick Name=\"Ren\xC3\xA9\"/>\r\n</e>\r\n");
}

TEST_F(SettingsStoreTest, EmptyKickReasonReadsDefaultAndStaysEmpty)
{
    const std::string bytes = "<e KickReason=\"\"/>";
    Load(&bytes);
    // The default stands in for the empty text on reading only; the save below must still write
    // the empty value.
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
    // Name and Nick keep the order of the file, and User, which was missing, is added empty after
    // them.
    EXPECT_NE(FileBytes().find("<Nick Name=\"Full Name\" Nick=\"me\" User=\"\"/>"), std::string::npos);
}

TEST_F(SettingsStoreTest, SessionThreadsReadWhileUiThreadWritesAndSaves)
{
    Load();
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t) {
        // Four threads make 200 reads each while this thread changes and saves the same document.
        readers.emplace_back([] {
            for (int i = 0; i < 200; ++i) {
                const std::u16string nick = ReadIdentity().nick;
                // The nick is empty until the first write and starts with "nick" afterwards, so
                // other text would mean that a reader saw a value in the middle of a change.
                EXPECT_TRUE(nick.empty() || nick.starts_with(u"nick")) << XMLK::ToUtf8(nick);
            }
        });
    }
    for (int i = 0; i < 50; ++i) {
        WriteNickText(keys::kNick, u"nick" + std::u16string(static_cast<std::size_t>(i % 7), u'x'));
        // Adds n0 to n49 one by one, so the tree itself grows during the reads and not just one
        // value changes.
        WithSettings([i](XMLK::XML& doc) { doc.root.FindOrAddChild("Scratch")->AddChild("n" + std::to_string(i)); });
        SaveSettings();
    }
    // Destroying a thread that was not joined would end the program.
    for (auto& reader : readers) reader.join();
    // The last round has i = 49, and 49 % 7 is 0, so the final nick is "nick" without an x.
    EXPECT_EQ(ReadIdentity().nick, u"nick" + std::u16string(49 % 7, u'x'));
}

}  // namespace
