// A file offered through a real ngircd: another client sends "DCC TSEND" or "DCC SEND" for a
// loopback peer, the session records it, the files page accepts it into a chosen file, and the bytes arrive intact.
#include "pages/files/model/files_page_model.h"

#include "dcc/file_peer.h"
#include "dcc/files_list_fixture.h"
#include "dcc/offer_intake.h"
#include "engine/session/chat_page_model.h"
#include "engine/session/session_hooks.h"
#include "settings/settings_store.h"
#include "support/ngircd_page.h"
#include "support/ngircd_server.h"
#include "support/raw_irc_client.h"
#include "support/temp_dir.h"
#include "support/ui_services_fake.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace parlix::pages
