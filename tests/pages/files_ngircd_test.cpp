// A file offered through a real ngircd: another client sends "DCC TSEND" or "DCC SEND" for a
// loopback peer, the session records it, the files page accepts it into a chosen file, and the bytes arrive intact.
#include "pages/files/model/files_page_model.h"

#include "dcc/file_peer.h"
#include "dcc/files_list_fixture.h"
#include "dcc/offer_intake.h"
#include "dcc/receive_worker.h"
#include "dcc/transfers.h"
#include "engine/session/chat_page_model.h"
#include "engine/session/session_hooks.h"
#include "settings/dcc_setting.h"
#include "settings/settings_store.h"
#include "support/ngircd_page.h"
#include "support/ngircd_server.h"
#include "support/raw_irc_client.h"
#include "support/temp_dir.h"
#include "support/ui_services_fake.h"

#include <gtest/gtest.h>

#include <functional>
#include <future>

namespace parlix::pages {
namespace {

// The app's wiring of the offer hand-off.
class OfferHooks : public engine::SessionHooks {
public:
    void RecordDccOffer(engine::ChatPageModel& page, const engine::NICK& sender, std::string_view request) override
    {
        dcc::TakeOffer(page, sender, request);
    }
};

using FilesNgircd = dcc::test::FilesListTest;

TEST_F(FilesNgircd, AnOfferedFileIsReceivedIntoTheChosenFile)
{
    // The SEND peer sends its next block only once the last one was acknowledged.
    const struct {
        const char* name;
        const char* request;  // the words before the name
        const char* name2;    // as offered, quotes and all
        std::u16string_view shown;
        dcc::test::FilePeer::Then then;
    } cases[] = {
        {"tsend", "DCC TSEND", "archive.tar", u"archive.tar", dcc::test::FilePeer::Then::Close},
        {"send_quoted_with_blanks", "DCC SEND", "\"my archive.tar\"", u"my archive.tar",
         dcc::test::FilePeer::Then::AwaitAcks},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Clear();
        test::TempDir folder;
        settings::LoadSettings(folder.File("settings.xml"));
        test::NgircdServer ircd;
        ASSERT_TRUE(ircd.Running()) << ircd.Log();

        OfferHooks hooks;
        test::NgircdPage amy(ircd.Port(), &hooks, u"amy");
        ASSERT_TRUE(amy.Register());
        auto& dispatcher = amy.dispatcher;
        auto& page = amy.page;

        std::string sent(300000, '\0');
        for (std::size_t i = 0; i < sent.size(); ++i) sent[i] = static_cast<char>(i % 251);
        dcc::test::FilePeer peer(sent, c.then);
        test::RawIrcClient bob(ircd.Port());
        bob.Send("NICK bob");
        bob.Send("USER bob 0 * :Bob");
        ASSERT_FALSE(bob.WaitFor(" 001 bob ").empty());
        bob.Send("PRIVMSG amy :\x01" + std::string(c.request) + " " + c.name2 + " 2130706433 " +
                 std::to_string(peer.Port()) + " " + std::to_string(sent.size()) + "\x01");
        ASSERT_TRUE(dispatcher.DrainUntil([] { return dcc::Count() == 1; })) << "the offer is recorded";

        test::UiServicesFake services;
        FilesPageModel files(services, dispatcher);
        const engine::ListItem entry = files.TheFiles().at(0);
        EXPECT_EQ(entry.Name1, u"bob");
        EXPECT_EQ(entry.Name2, c.shown);
        const std::u16string target = folder.File("archive.tar").u16string();
        services.yesNoAnswers.push_back(true);  // the peer is on this computer
        services.saveAnswers.push_back(target);
        files.Accept(entry.Ptr);
        ASSERT_EQ(services.questions.size(), 1u);
        ASSERT_TRUE(dispatcher.DrainUntil([&] { return !services.revealed.empty(); }));
        EXPECT_EQ(services.revealed.at(0), target);
        EXPECT_EQ(folder.Read("archive.tar"), sent);
        EXPECT_EQ(files.TheFiles().at(0).ProgressValue(), 1.0);

        page.CloseSession();
    }
}

// Two of our own sessions on one ngircd, amy set to send passively: her offer names port 0 and a
// token, bob's accept listens at a port of his range and sends the offer back with it, amy's
// worker connects there, and the file arrives whole. Both passive directions, through the server.
TEST_F(FilesNgircd, APassiveOfferIsAnsweredAndTheSenderConnects)
{
    test::TempDir folder;
    settings::LoadSettings(folder.File("settings.xml"));
    settings::WriteDccPassive(true);
    settings::WriteDccPortsText(u"41230-41239");
    test::NgircdServer ircd;
    ASSERT_TRUE(ircd.Running()) << ircd.Log();
    OfferHooks hooks;
    test::NgircdPage amy(ircd.Port(), &hooks, u"amy");
    test::NgircdPage bob(ircd.Port(), &hooks, u"bob");
    ASSERT_TRUE(amy.Register());
    ASSERT_TRUE(bob.Register());
    const auto drainBoth = [&](const std::function<bool()>& done) {
        // Each page's tasks run only when its own queue is drained.
        for (int i = 0; i < 1000 && !done(); ++i) {
            amy.dispatcher.DrainUntil(done, 10);
            bob.dispatcher.DrainUntil(done, 10);
        }
        return done();
    };

    std::string bytes(200000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 % 253);
    folder.Write("photo.jpg", bytes);
    engine::NICK to;
    to.nick = u"bob";
    std::promise<dcc::TransferEnd> sent;
    ASSERT_EQ(dcc::SendFile(amy.session, to, folder.File("photo.jpg").u16string(),
                            [&sent](const dcc::TransferEnd& end) { sent.set_value(end); }),
              dcc::SendResult::Offered);
    const auto incoming = [] {
        for (const auto& record : dcc::Records()) {
            if (!record->outgoing) return record;
        }
        return std::shared_ptr<dcc::PENDING_FILE>();
    };
    ASSERT_TRUE(drainBoth([&] { return incoming() != nullptr; })) << "bob records the passive offer";
    const auto offer = incoming();
    EXPECT_TRUE(offer->passive);
    EXPECT_EQ(offer->remotePort, 0);

    test::UiServicesFake services;
    FilesPageModel files(services, bob.dispatcher);
    services.saveAnswers.push_back(folder.File("copy.jpg").u16string());
    files.Accept(offer->Identity());
    EXPECT_TRUE(services.questions.empty()) << "nothing is connected to, so nothing is asked";
    ASSERT_TRUE(offer->worker);
    EXPECT_GE(offer->worker->ListenPort(), 41230);
    EXPECT_LE(offer->worker->ListenPort(), 41239);
    ASSERT_TRUE(drainBoth([&] { return !services.revealed.empty(); }));
    EXPECT_EQ(sent.get_future().get().reason, dcc::kEndComplete);
    EXPECT_EQ(folder.Read("copy.jpg"), bytes);
    EXPECT_EQ(dcc::Count(), 2u) << "the answer was taken, not recorded as an offer";

    amy.page.CloseSession();
    bob.page.CloseSession();
    settings::WriteDccPassive(false);
    settings::WriteDccPortsText(u"");
}

}  // namespace
}  // namespace parlix::pages
