// The ignore list on a live session: what an ignored sender sends never reaches a trigger, a
// handler, the chatbot, the files list or a notification; what others send still does.
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "engine/protocol/ignore_match.h"
#include "engine/session/chat_page_model.h"
#include "engine/session/session_hooks.h"
#include "settings/ignore_list.h"
#include "settings/settings_store.h"
#include "support/queue_dispatcher.h"
#include "support/recording_chat_view.h"
#include "support/scripted_irc_server.h"
#include "support/temp_dir.h"

namespace parlix::engine {
namespace {

// Every hand-off a received line can cause, by the kind of line that caused it.
class HandOffHooks : public SessionHooks {
public:
    // Stores the line under the mutex and wakes WaitForTrigger, since the test thread may be
    // waiting while another thread delivers. The callback is left uncalled, so no trigger action
    // ever runs.
    void CheckTriggers(ChatPageModel&, std::string_view line, const std::function<void()>&) override
    {
        std::lock_guard lock(m_mutex);
        m_triggered.emplace_back(line);
        m_changed.notify_all();
    }
    // Copies the nick one UTF-16 unit to one char, which keeps it intact for ASCII nicks only; the
    // table uses no others.
    void RecordDccOffer(ChatPageModel&, const NICK& sender, std::string_view) override
    {
        handOffs.push_back("dcc " + std::string(sender.nick.begin(), sender.nick.end()));
    }
    void HandOffPrivateMessage(ChatPageModel&, std::u16string_view sender, std::string_view, bool) override
    {
        handOffs.push_back("chatbot " + std::string(sender.begin(), sender.end()));
    }
    void Attention(ChatPageModel&, const IRCWINDOW&, std::u16string_view sender, std::u16string_view) override
    {
        handOffs.push_back("attention " + std::string(sender.begin(), sender.end()));
    }
    // Searches all lines recorded so far, so a line that came before the call counts too. Returns
    // false if it has not come within 20 seconds.
    bool WaitForTrigger(const std::string& line)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(20), [&] {
            return std::find(m_triggered.begin(), m_triggered.end(), line) != m_triggered.end();
        });
    }
    // Returns a copy, so the caller can search it without holding the lock.
    std::vector<std::string> Triggered()
    {
        std::lock_guard lock(m_mutex);
        return m_triggered;
    }

    std::vector<std::string> handOffs;  // UI thread only

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_triggered;
};

// ignore list, received line -> does the line get through, and what it is handed to
struct IgnoreCase {
    const char* name;
    std::u16string ignored;  // the settings page's text
    std::string line;
    bool through;
    // Compared as a whole and in order: a plain private message must give "attention" before
    // "chatbot".
    std::vector<std::string> handOffs;
    // Compared with the start of each sent line. An ignored request names its reply as well, so
    // the test can show that it was not sent.
    std::string reply;  // a line the client answers with, "" for none
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name instead of
// its raw bytes.
void PrintTo(const IgnoreCase& row, std::ostream* out) { *out << row.name; }

class IgnoreListTest : public testing::TestWithParam<IgnoreCase> {
protected:
    void SetUp() override
    {
        settings::LoadSettings(m_folder.File("settings.xml"));
        session->host = u"127.0.0.1";
        session->port = server.Port();
        page = std::make_unique<ChatPageModel>(dispatcher, &hooks);
        page->SetSession(session);
        page->SetView(&view);
        page->SetIdentitySource([] { return settings::IdentityValues{u"amy", u"ident", u"Amy Pond"}; });
    }
    // The page goes first, while the view, hooks and dispatcher it was given still exist. The
    // ignore list does not belong to the fixture, so it is emptied here to keep one row's list
    // from reaching the next.
    void TearDown() override
    {
        page.reset();
        settings::WriteIgnoreList({});
    }

    test::TempDir m_folder;
    test::ScriptedIrcServer server;
    test::QueueDispatcher dispatcher;
    test::RecordingChatView view;
    HandOffHooks hooks;
    std::shared_ptr<SERVER> session = std::make_shared<SERVER>();
    std::unique_ptr<ChatPageModel> page;
};

TEST_P(IgnoreListTest, DropsTheIgnoredBeforeAnythingActs)
{
    const IgnoreCase& row = GetParam();
    // Written before Connect, so the list is in place when the first line arrives.
    settings::WriteIgnoreList(settings::ParseIgnoreListText(row.ignored));
    page->Connect();
    ASSERT_TRUE(server.Accept());
    server.Welcome();
    ASSERT_TRUE(dispatcher.DrainUntil([&] { return session->registration == 2; }));
    // Taken after registration, so that lines shown during the welcome do not count as the
    // marker's arrival below.
    const std::size_t shownBefore = session->lines.Size();

    // The marker follows the line on the same connection: once it was seen, so was the line.
    const std::string marker = ":s 999 amy :marker";
    server.Send(row.line + "\r\n" + marker + "\r\n");
    ASSERT_TRUE(hooks.WaitForTrigger(marker));
    // A recorded trigger does not mean the window work is done: that waits in the dispatcher and
    // must be drained before handOffs, which has no lock, is compared.
    ASSERT_TRUE(dispatcher.DrainUntil([&] { return session->lines.Size() > shownBefore; }));
    const auto triggered = hooks.Triggered();
    EXPECT_EQ(std::find(triggered.begin(), triggered.end(), row.line) != triggered.end(), row.through);
    EXPECT_EQ(hooks.handOffs, row.handOffs);
    // Answers go out in the order of the requests: once a later request from someone else is
    // answered, an answer to the line would have been sent too.
    server.Send(":zed!z@h PRIVMSG amy :\x01VERSION\x01\r\n");
    // zed matches none of the ignore lists in the table, so this request is answered in every row
    // and the wait can end.
    ASSERT_TRUE(dispatcher.DrainUntil([&] {
        const auto lines = server.Lines();
        return std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("NOTICE zed"); });
    }));
    const auto sent = server.Lines();
    const bool replied = !row.reply.empty() &&
                         std::any_of(sent.begin(), sent.end(), [&](const std::string& l) { return l.starts_with(row.reply); });
    // With an empty reply both sides are false, so this check bears only on the two VERSION rows.
    EXPECT_EQ(replied, !row.reply.empty() && row.through);
    // Nothing of an ignored sender opens a window.
    if (!row.through) {
        EXPECT_TRUE(session->windows.empty());
    }
}

// A bare "eve" drops her private message, while "eve dcc" drops only her offers and lets "hi"
// through. The literals are split after \x01 before DCC and ACTION because a hex escape takes in
// every hex digit that follows, and D, C and A are hex digits. The row name becomes part of the
// test name, so it must be unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Lines, IgnoreListTest,
    testing::Values(
        IgnoreCase{"PrivateMessageIgnored", u"eve", ":eve!e@evil.example PRIVMSG amy :hello", false, {}, ""},
        IgnoreCase{"PrivateMessageFromOthersReachesTheChatbot", u"eve", ":bob!b@h PRIVMSG amy :hello", true,
                   {"attention bob", "chatbot bob"}, ""},
        IgnoreCase{"CtcpRequestIgnored", u"*!*@evil.example", ":Eve!e@EVIL.example PRIVMSG amy :\x01VERSION\x01",
                   false, {}, "NOTICE Eve"},
        IgnoreCase{"CtcpRequestFromOthersAnswered", u"*!*@evil.example", ":bob!b@h PRIVMSG amy :\x01VERSION\x01", true,
                   {}, "NOTICE bob"},
        IgnoreCase{"DccOfferIgnored", u"eve dcc",
                   ":eve!e@h PRIVMSG amy :\x01" "DCC TSEND f.txt 2130706433 5000 12\x01", false, {}, ""},
        IgnoreCase{"DccOfferFromOthersRecorded", u"eve dcc",
                   ":bob!b@h PRIVMSG amy :\x01" "DCC TSEND f.txt 2130706433 5000 12\x01", true, {"dcc bob"}, ""},
        IgnoreCase{"OnlyOffersIgnoredLetsMessagesThrough", u"eve dcc", ":eve!e@h PRIVMSG amy :hi", true,
                   {"attention eve", "chatbot eve"}, ""},
        IgnoreCase{"NoticeIgnored", u"eve notices", ":eve!e@h NOTICE amy :psst", false, {}, ""},
        IgnoreCase{"ActionIgnored", u"eve actions", ":eve!e@h PRIVMSG amy :\x01" "ACTION waves\x01", false, {}, ""}),
    [](const testing::TestParamInfo<IgnoreCase>& info) { return std::string(info.param.name); });

// The prefix comes back without its leading colon. Text wrapped in \x01 splits PRIVMSG into
// actions, DCC and other CTCP, but a NOTICE stays a notice even when it carries \x01.
TEST(IgnorableLineTest, FindsTheSenderAndKind)
{
    const struct {
        const char* name;
        std::string_view line;
        bool ignorable;
        std::string_view prefix;
        unsigned kind;
    } cases[] = {
        {"Message", ":bob!b@h PRIVMSG #c :hi there", true, "bob!b@h", settings::kIgnoreMessages},
        {"MessageWithoutColon", ":bob!b@h PRIVMSG #c hi", true, "bob!b@h", settings::kIgnoreMessages},
        {"Action", ":bob!b@h PRIVMSG #c :\x01" "ACTION waves\x01", true, "bob!b@h", settings::kIgnoreActions},
        {"Ctcp", ":bob!b@h PRIVMSG me :\x01PING 1\x01", true, "bob!b@h", settings::kIgnoreCtcp},
        {"DccSend", ":bob!b@h PRIVMSG me :\x01" "DCC SEND f 1 2 3\x01", true, "bob!b@h", settings::kIgnoreDcc},
        {"Notice", ":bob!b@h NOTICE me :\x01VERSION x\x01", true, "bob!b@h", settings::kIgnoreNotices},
        {"Join", ":bob!b@h JOIN #c", false, "", 0},
        {"Numeric", ":srv 001 me :welcome", false, "", 0},
        {"NoPrefix", "PRIVMSG #c :hi", false, "", 0},
        {"Empty", "", false, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto found = IgnorableLineOf(c.line);
        ASSERT_EQ(found.has_value(), c.ignorable);
        // Rows that expect nothing pass the assertion above with an empty result, which must not
        // be dereferenced.
        if (!found) continue;
        EXPECT_EQ(found->prefix, c.prefix);
        EXPECT_EQ(found->kind, c.kind);
    }
}

// The mask has to cover nick, user and host: "bob" fails against "bob!b@h". A list entry of just
// "eve" still works in the session tests, so a bare nick is handled outside IgnoreMaskMatches.
// Under the RFC 1459 mapping [ and ] equal { and }, so "[x]!*@*" matches "{X}!u@h".
TEST(IgnorableLineTest, MasksMatchTheWholePrefixWithoutLetterCase)
{
    const struct {
        const char* name;
        std::string_view mask, prefix;
        bool matches;
    } cases[] = {
        {"NickMask", "bob!*@*", "Bob!b@host", true},
        {"OtherNick", "bob!*@*", "bobby!b@host", false},
        {"HostWildcard", "*!*@*.example", "x!y@a.b.EXAMPLE", true},
        {"QuestionMark", "b?b!*@*", "bab!u@h", true},
        {"Rfc1459Brackets", "[x]!*@*", "{X}!u@h", true},
        {"WholePrefixNeeded", "bob", "bob!b@h", false},
        {"ManyStarsNoBlowUp", "*a*a*a*a*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
    };
    // No time limit is checked. The row with many stars guards against a matcher that tries every
    // split between them, which would seem to hang here.
    for (const auto& c : cases) {
        EXPECT_EQ(IgnoreMaskMatches(c.mask, c.prefix, CaseMapping::Rfc1459), c.matches) << c.name;
    }
}

}  // namespace
}  // namespace parlix::engine
