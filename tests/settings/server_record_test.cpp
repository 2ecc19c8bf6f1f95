// Server entries: reading with defaults, writing "0"/"1" and in the writer's attribute order,
// and the list operations of the servers page.
#include <gtest/gtest.h>

#include "settings/server_record.h"
#include "settings/settings_notice.h"
#include "settings/settings_store.h"
#include "settings_fixture.h"
#include "xml/text_conversion.h"

namespace {

using namespace parlix::settings;
using parlix::test::SettingsFixture;

class ServerRecordTest : public SettingsFixture {
protected:
    // Gives the entry as it stands in memory, with no save needed. The text is built inside
    // WithSettings, so no node pointer leaves that call. The index must name an existing entry,
    // because the child is used at once.
    std::string EntryLine(std::size_t index)
    {
        return WithSettings([&](XMLK::XML& doc) {
            std::string out;
            doc.root.FindOrAddChild("Servers")->Child(index)->Serialize(out, 0);
            return out;
        });
    }
};

struct ReadCase {
    const char* name;
    const char* entry;
    int port;
    bool ssl;
    const char* storedPort;  // the Port attribute after reading: an unusable port is replaced
    bool told;               // and the user is told
};

// GoogleTest finds this by argument-dependent lookup, so it has to share a namespace with
// ReadCase. Without it a failure would show the raw bytes of the row.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class ServerReadTest : public ServerRecordTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ServerReadTest, ReadsPortAndSslAndWritesBackAnUnusablePortOnce)
{
    TakeSettingsNotices();
    const std::string bytes = std::string("<e><Servers>") + GetParam().entry + "</Servers></e>";
    Load(&bytes);
    const auto servers = ReadServers();
    ASSERT_EQ(servers.size(), 1u);
    EXPECT_EQ(servers[0].port, GetParam().port);
    EXPECT_EQ(servers[0].ssl, GetParam().ssl);
    // Looks at the attribute itself, because the record cannot tell a stored 6667 from a default.
    // An absent or empty port reads as 6667 while the attribute stays empty.
    EXPECT_EQ(WithSettings([](XMLK::XML& doc) {
                  return doc.root.FindOrAddChild("Servers")->Child(0)->FindOrAddVariable("Port")->Value();
              }),
              GetParam().storedPort);
    const std::vector<SettingsNotice> notices = TakeSettingsNotices();
    // This must stop the test on a mismatch, as notices[0] is read next.
    ASSERT_EQ(notices.size(), GetParam().told ? 1u : 0u);
    if (GetParam().told) {
        const std::u16string text = NoticeText(notices[0]);
        EXPECT_TRUE(text.starts_with(u"Server “irc”: the port “")) << XMLK::ToUtf8(text);
        EXPECT_TRUE(text.ends_with(u"the default 6667 was saved in its place.")) << XMLK::ToUtf8(text);
    }
    // The first read has already put 6667 in the tree, so the second finds a usable port and has
    // nothing to tell.
    ReadServers();
    EXPECT_TRUE(TakeSettingsNotices().empty()) << "told once";
}

// The rows walk the edges of the range: 1 and 65535 are kept, while 0, -21 and 65536 are replaced.
// 0x1A0B is 4096 + 2560 + 11 = 6667, the same as the default, so the kept text and the lack of a
// notice are what show that it was read. Rows that expect a notice need the name irc, which the
// notice quotes.
INSTANTIATE_TEST_SUITE_P(
    Settings, ServerReadTest,
    ::testing::Values(ReadCase{"Missing", "<s/>", 6667, false, "", false},
                      ReadCase{"EmptyPortStaysEmpty", "<s Name=\"irc\" Port=\"\"/>", 6667, false, "", false},
                      ReadCase{"PortLetters", "<s Name=\"irc\" Port=\"abc\" SSL=\"x\"/>", 6667, false, "6667", true},
                      ReadCase{"PortAndSsl", "<s Name=\"irc\" Port=\"6697\" SSL=\"1\"/>", 6697, true, "6697", false},
                      ReadCase{"SslTwoIsOn", "<s SSL=\"2\"/>", 6667, true, "", false},
                      ReadCase{"HexPortIsRead", "<s Name=\"irc\" Port=\"0x1A0B\"/>", 6667, false, "0x1A0B", false},
                      ReadCase{"PortZeroIsDefault", "<s Name=\"irc\" Port=\"0\"/>", 6667, false, "6667", true},
                      ReadCase{"NegativePortIsDefault", "<s Name=\"irc\" Port=\"-21\"/>", 6667, false, "6667", true},
                      ReadCase{"PortAboveRangeIsDefault", "<s Name=\"irc\" Port=\"65536\"/>", 6667, false, "6667", true},
                      ReadCase{"LowestPort", "<s Name=\"irc\" Port=\"1\"/>", 1, false, "1", false},
                      ReadCase{"HighestPort", "<s Name=\"irc\" Port=\"65535\"/>", 65535, false, "65535", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ServerRecordTest, ReadAddsMissingAttributesInWriterOrder)
{
    const std::string bytes = "<e><Servers><s Address=\"a.example\" Group=\"G\"/></Servers></e>";
    Load(&bytes);
    const auto servers = ReadServers();
    ASSERT_EQ(servers.size(), 1u);
    EXPECT_EQ(servers[0].group, u"G");
    EXPECT_EQ(servers[0].address, u"a.example");
    // The two attributes from the file keep their places in front, and the absent ones follow with
    // empty values. Empty stands for the default here, so reading alone does not write a 0 or a
    // port number.
    EXPECT_EQ(EntryLine(0), "<s Address=\"a.example\" Group=\"G\" Name=\"\" Port=\"\" SSL=\"\" Password=\"\" Auto=\"\""
                            " FavoriteChannels=\"\" SaslAccount=\"\" SaslPassword=\"\" SaslExternal=\"\""
                            " SaslPlainInClear=\"\" Certificate=\"\" Reconnect=\"\" Nick=\"\" JoinFavorites=\"\""
                            " ConnectAtStart=\"\" Proxy=\"\" ProxyUser=\"\" ProxyPassword=\"\" CertificatePin=\"\"/>\r\n");
    ServerRecord defaults;
    defaults.group = u"G";
    defaults.address = u"a.example";
    EXPECT_EQ(servers[0], defaults) << "every other field has its default";
}

TEST_F(ServerRecordTest, WriteKeepsPlacesAndWritesSslAsOneOrZero)
{
    const std::string bytes = "<e><Servers><s SSL=\"2\" Name=\"old\" Extra=\"x\"/></Servers></e>";
    Load(&bytes);
    // Reading first appends the absent attributes, and the write then fills them where they stand.
    // Extra has no field in the record and must survive both steps.
    ServerRecord record = ReadServers().at(0);
    record.name = u"New \u2713";
    record.port = 7000;
    record.autoCommands = u"/join #a\r/join #b";
    ASSERT_TRUE(WriteServer(0, record));
    // SSL went in as 2, was read as true and comes out as 1. The other flags turn from empty to 0
    // because a write stores them outright. The check mark U+2713 becomes the three UTF-8 bytes E2
    // 9C 93, and the carriage return between the two commands stays as it is.
    EXPECT_EQ(EntryLine(0), "<s SSL=\"1\" Name=\"New \xE2\x9C\x93\" Extra=\"x\" Group=\"\" Address=\"\" Port=\"7000\""
                            " Password=\"\" Auto=\"/join #a\r/join #b\" FavoriteChannels=\"\" SaslAccount=\"\""
                            " SaslPassword=\"\" SaslExternal=\"0\" SaslPlainInClear=\"0\" Certificate=\"\""
                            " Reconnect=\"0\" Nick=\"\" JoinFavorites=\"0\" ConnectAtStart=\"0\" Proxy=\"\""
                            " ProxyUser=\"\" ProxyPassword=\"\" CertificatePin=\"\"/>\r\n");
    EXPECT_EQ(ReadServers().at(0), record);
}

TEST_F(ServerRecordTest, EveryFieldSurvivesTheFileWithSecretsSealed)
{
    Load();
    // The values are given by position and must follow the order of the fields in ServerRecord.
    // Texts are filled, flags are set and the port is 6697, so a field lost on the way would fall
    // back to its default and fail the final comparison.
    const ServerRecord record{u"G", u"Net", u"a.example,b.example", 6697, true, u"server-pass", u"/join #a",
                              u"#a,#b", u"me\u00e9", u"sasl-pass", true, true, u"c0ffee.pem", true,
                              u"other\u00e9", true, true, ProxyChoice::Own,
                              {ProxyType::Socks5, u"proxy.example", 1080, u"pu", u"proxy-pass"}, u"AB:CD:EF"};
    AddServer(record);
    ASSERT_EQ(SaveSettings(), 0);
    const std::string file = FileBytes();
    EXPECT_EQ(file.find("sasl-pass"), std::string::npos);
    EXPECT_EQ(file.find("server-pass"), std::string::npos);
    EXPECT_EQ(file.find("proxy-pass"), std::string::npos);
    EXPECT_NE(file.find("Proxy=\"socks5://proxy.example:1080\" ProxyUser=\"pu\""), std::string::npos);
    EXPECT_NE(file.find("CertificatePin=\"AB:CD:EF\""), std::string::npos);
    EXPECT_NE(file.find("SaslExternal=\"1\" SaslPlainInClear=\"1\" Certificate=\"c0ffee.pem\" Reconnect=\"1\""
                        " Nick=\"other\xC3\xA9\" JoinFavorites=\"1\" ConnectAtStart=\"1\""),
              std::string::npos);
    // Loading replaces the document in memory, so the comparison rests on what the file held and
    // shows that the three sealed passwords open again.
    LoadSettings();
    EXPECT_EQ(ReadServers(), std::vector<ServerRecord>{record});
}

TEST_F(ServerRecordTest, ListOperationsOfTheServersPage)
{
    Load();
    ServerRecord a;
    a.name = u"A";
    ServerRecord b;
    b.name = u"B";
    b.ssl = true;
    // WriteServer replaces an existing entry and does not append. AddServer appends and returns
    // the new index, as the next lines show.
    EXPECT_FALSE(WriteServer(0, a)) << "no entry 0 yet";
    EXPECT_EQ(ReadServers().size(), 0u);
    EXPECT_EQ(AddServer(a), 0u);
    EXPECT_EQ(AddServer(b), 1u);
    EXPECT_EQ(ReadServers(), (std::vector<ServerRecord>{a, b}));
    // Deleting entry 0 moves B down to index 0. Index 5 is past the end, so the call answers false
    // and leaves the list alone.
    EXPECT_TRUE(DeleteServer(0));
    EXPECT_FALSE(DeleteServer(5));
    EXPECT_EQ(ReadServers(), (std::vector<ServerRecord>{b}));

    // The whole list is replaced: it grows from one entry to three, then shrinks back to one. The
    // repeated A stays, since entries are not merged by name or content.
    WriteServers({a, b, a});
    EXPECT_EQ(ReadServers(), (std::vector<ServerRecord>{a, b, a}));
    WriteServers({b});
    EXPECT_EQ(ReadServers(), (std::vector<ServerRecord>{b}));
    // This entry was made in memory and not read from a file, so its element name comes from the
    // writer.
    EXPECT_EQ(EntryLine(0).substr(0, 3), "<s ");
}

}  // namespace
