// The notices the engine writes into chat windows speak the UI's language, keeping their colour
// and layout codes and the numbers they carry.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "engine/inbound/numeric_handler.h"
#include "engine/protocol/utf_text.h"
#include "engine/session/protocol_line.h"
#include "inbound_handler_fixture.h"
#include "support/ui_language.h"

namespace parlix::engine {
namespace {

struct NoticeCase {
    const char* name;
    std::u16string_view lang;
    std::function<std::string()> notice;  // the notice as shown, UTF-8
    std::string expected;
};

void PrintTo(const NoticeCase& c, std::ostream* out)
{
    *out << c.name;
}

// A VERSION request beyond the pace of CTCP replies, as the server window shows it.
std::string RefusedCtcpLine()
{
    InboundFixture f;
    f.session->ctcpReplies.SetClock([] { return std::chrono::steady_clock::time_point(); });
    f.Feed(std::vector<std::string>(4, ":amy!a@h PRIVMSG me :\x01VERSION\x01"));
    return f.Shown().back();
}

// The end of a message of the day that passed its limit.
std::string CutMotdEnd()
{
    InboundFixture f;
    std::vector<std::string> lines = {":srv 375 me :- srv MOTD"};
    const std::string text(SERVER::kMaxMotdBytes / 4, 'm');
    for (int i = 0; i < 5; ++i) lines.push_back(":srv 372 me :" + text);
    lines.push_back(":srv 376 me :End");
    f.Feed(lines);
    const std::string shown = f.Shown().back();
    return shown.substr(shown.rfind("\r\n" + text) + 2 + text.size());
}

class NoticeLanguageTest : public testing::TestWithParam<NoticeCase> {};

TEST_P(NoticeLanguageTest, SpeaksTheChosenLanguage)
{
    const NoticeCase& c = GetParam();
    const test::ScopedUiLanguage language(c.lang);
    EXPECT_EQ(c.notice(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Notices, NoticeLanguageTest,
    testing::Values(
        NoticeCase{"LineTooLongInGerman", u"7", [] { return ToUtf8(TooLongNotice(600)); },
                   "\x03" "04Nicht gesendet: Die Zeile ist 600 Bytes lang, der Server nimmt höchstens 512 an."},
        NoticeCase{"LineTooLongInEnglish", u"9", [] { return ToUtf8(TooLongNotice(600)); },
                   "\x03" "04Not sent: the line is 600 bytes long, the server takes at most 512."},
        NoticeCase{"ChannelsLeftOutInRussian", u"25", [] { return FormatChannelList({}, 7); },
                   "\x15\x01" "… опущено ещё каналов: 7\r\n\x15\x01"},
        NoticeCase{"CtcpNotAnsweredInFrench", u"12", RefusedCtcpLine,
                   "*> \x03" "12*CTCP Version: amy (sans réponse : trop de demandes)"},
        NoticeCase{"MotdCutInChinese", u"4", CutMotdEnd,
                   "\r\n…（今日消息的其余部分已省略）\r\n\x15\x01\r\n\x15\x02\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace parlix::engine
