// The files list: recording offers, finding, counting, the list-changed callback.
#include "dcc/files_list.h"

#include <gtest/gtest.h>

#include "dcc/files_list_fixture.h"
#include "dcc/offer_intake.h"
#include "engine/session/chat_page_model.h"
#include "engine/session/server.h"
#include "support/queue_dispatcher.h"
#include "support/stored_lines.h"

#include <string>
#include <vector>

namespace parlix::dcc::test {
namespace {

using FilesList = FilesListTest;

// Drives the files list through its free functions: offers go in by RecordOffer, or by TakeOffer
// when a session's page is involved, and the tests then look at Records, Count and Find. The list
// is process-wide, so the fixture clears it around the tests and counts start at zero. New records
// join at the end, which is why front() and back() can stand for the oldest and the newest offer.
// Tests with a page drain the dispatcher before they read the session's stored lines.
TEST_F(FilesList, AnOfferBecomesARecordAndRaisesTheCount)
{
    int changes = 0;
    // The callback refers to a local that is gone before TearDown runs. Clear resets the callback
    // before it cancels the remaining records, and that order keeps a late call from reaching the
    // dead counter.
    SetListChanged([&] { ++changes; });
    RecordOffer(Nick(u"bob"), "DCC TSEND report.pdf 3232235777 995 100\x01");

    ASSERT_EQ(Count(), 1u);
    EXPECT_EQ(changes, 1);
    const auto record = Records().front();
    EXPECT_EQ(record->sender.nick, u"bob");
    EXPECT_EQ(record->remoteFileName, u"report.pdf");
    EXPECT_EQ(record->remoteAddress, "192.168.1.1");
    EXPECT_EQ(record->remotePort, 995);
    EXPECT_EQ(record->announcedSize, 100);
    EXPECT_EQ(record->state, kOffered);
    EXPECT_EQ(record->bytesReceived, 0);
    EXPECT_TRUE(record->localPath.empty());
    EXPECT_FALSE(record->WorkerStarted());
    // Compares pointers: Find has to return the very record in the list, not an equal copy.
    EXPECT_EQ(Find(record->Identity()), record);
}

TEST_F(FilesList, AnOfferThatDoesNotParseRecordsNothing)
{
    int changes = 0;
    SetListChanged([&] { ++changes; });
    // One field short: the name, the address and the port are there, but no size. The next offer
    // has all its fields and fails for its lower-case words.
    RecordOffer(Nick(u"bob"), "DCC TSEND a b 1");
    RecordOffer(Nick(u"bob"), "dcc tsend a 1 2 3");
    EXPECT_EQ(Count(), 0u);
    EXPECT_EQ(changes, 0);
}

TEST_F(FilesList, CancelRemovesOnlyThatRecordAndKeepsTheOrder)
{
    for (const char* ctcp : {"DCC TSEND a 1 2 3", "DCC TSEND b 1 2 3", "DCC TSEND c 1 2 3"}) RecordOffer(Nick(u"bob"), ctcp);
    int changes = 0;
    // Set after the three offers, so the counter sees the cancellations alone.
    SetListChanged([&] { ++changes; });
    // Taken before the removal, because afterwards index 1 is the record of "c".
    const auto middle = Records()[1]->Identity();

    EXPECT_TRUE(Cancel(middle));
    EXPECT_FALSE(Cancel(middle));
    // The second Cancel finds nothing and must not call back either.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(Find(middle), nullptr);
    const auto records = Records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0]->remoteFileName, u"a");
    EXPECT_EQ(records[1]->remoteFileName, u"c");
}

std::string OfferText(int i)
{
    // 2130706433 is 127*2^24 + 1, so 127.0.0.1. The number in the name makes the offers of one
    // sender differ.
    return "DCC TSEND f" + std::to_string(i) + " 2130706433 5000 10\x01";
}

// A flood of offers is bounded per sender and in all; each bound is told once until there is
// room again.
TEST_F(FilesList, OffersAreBoundedPerSenderAndInAll)
{
    int changes = 0;
    SetListChanged([&] { ++changes; });
    for (std::size_t i = 0; i < kMaxOffersPerSender; ++i) {
        ASSERT_EQ(RecordOffer(Nick(u"bob"), OfferText(static_cast<int>(i))), OfferOutcome::Recorded);
    }
    // The first offer past the bound reports SenderFull, the next one DroppedQuietly, so a caller
    // that writes a line for the first outcome alone writes one line per overflow.
    EXPECT_EQ(RecordOffer(Nick(u"bob"), OfferText(0)), OfferOutcome::SenderFull);
    EXPECT_EQ(RecordOffer(Nick(u"bob"), OfferText(1)), OfferOutcome::DroppedQuietly);
    // The bound is kept per exact spelling: "Bob" has room although "bob" is full.
    EXPECT_EQ(RecordOffer(Nick(u"Bob"), OfferText(2)), OfferOutcome::Recorded) << "another nick";
    EXPECT_EQ(changes, static_cast<int>(kMaxOffersPerSender) + 1) << "nothing dropped calls back";

    // A removal makes room for one more from bob, and the next overflow is told again.
    Remove(Records().front()->Identity());
    // The removed front record was bob's, since he offered first. Removing the one from "Bob"
    // would not have made room here.
    EXPECT_EQ(RecordOffer(Nick(u"bob"), OfferText(3)), OfferOutcome::Recorded);
    EXPECT_EQ(RecordOffer(Nick(u"bob"), OfferText(4)), OfferOutcome::SenderFull);

    // Fills the rest of the list with fresh nicks nA, nB and so on. The inner loop checks both
    // bounds, so it ends cleanly when the list fills up in the middle of a sender's share.
    for (int sender = 0; Count() < kMaxOffers; ++sender) {
        const std::u16string nick = u"n" + std::u16string(1, static_cast<char16_t>(u'A' + sender));
        for (std::size_t i = 0; i < kMaxOffersPerSender && Count() < kMaxOffers; ++i) {
            ASSERT_EQ(RecordOffer(Nick(nick), OfferText(static_cast<int>(i))), OfferOutcome::Recorded);
        }
    }
    // zoe has no offers yet, so it is the bound on the whole list that stops her.
    EXPECT_EQ(RecordOffer(Nick(u"zoe"), OfferText(0)), OfferOutcome::ListFull);
    // A full list is told once for all senders together, not once per sender, so amy's first offer
    // is already dropped quietly.
    EXPECT_EQ(RecordOffer(Nick(u"amy"), OfferText(0)), OfferOutcome::DroppedQuietly);
    EXPECT_EQ(RecordOffer(Nick(u"bob"), OfferText(5)), OfferOutcome::DroppedQuietly) << "bob was told already";
    EXPECT_EQ(Count(), kMaxOffers);
    Remove(Records().back()->Identity());
    EXPECT_EQ(RecordOffer(Nick(u"zoe"), OfferText(1)), OfferOutcome::Recorded);
    EXPECT_EQ(RecordOffer(Nick(u"zoe"), OfferText(2)), OfferOutcome::ListFull);
}

// What arrives on a session's page: dropped offers are told in its server window, in one line per
// malformed offer and one per bound reached; recorded offers remember the session.
TEST_F(FilesList, TakeOfferTellsTheServerWindowWhatWasDropped)
{
    parlix::test::QueueDispatcher dispatcher;
    const auto session = std::make_shared<engine::SERVER>();
    engine::ChatPageModel page(dispatcher);
    page.SetSession(session);

    EXPECT_EQ(TakeOffer(page, Nick(u"bob"), "DCC TSEND \"a b.txt 1 2 3\x01"), OfferOutcome::Malformed);
    // A size is missing, which gives Ignored: unlike the unclosed quote before it, this leaves no
    // line in the server window.
    EXPECT_EQ(TakeOffer(page, Nick(u"bob"), "DCC TSEND a 1 2\x01"), OfferOutcome::Ignored);
    // Goes 20 past the bound: one offer reports the full sender and the other 19 are dropped
    // quietly.
    for (int i = 0; i < static_cast<int>(kMaxOffersPerSender) + 20; ++i) TakeOffer(page, Nick(u"bob"), OfferText(i));
    dispatcher.Drain();

    EXPECT_EQ(Count(), kMaxOffersPerSender);
    // The record refers to its session weakly, so the session has to be locked before it can be
    // compared.
    EXPECT_EQ(Records().front()->origin.lock(), session);
    const std::vector<std::string> lines = parlix::test::StoredTexts(session->lines);
    // One line for the unclosed quote and one for the bound.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("bob"), std::string::npos);
    EXPECT_NE(lines[0].find("quote"), std::string::npos);
    EXPECT_NE(lines[1].find("bob"), std::string::npos);
    EXPECT_NE(lines[1].find("50"), std::string::npos);
}

// Offers that cannot be received each give one line that names the sender; a SEND records the
// acknowledging kind of transfer, a passive one (port 0 and a token) with its token.
TEST_F(FilesList, TakeOfferTellsOfSendOffersItCannotTake)
{
    parlix::test::QueueDispatcher dispatcher;
    const auto session = std::make_shared<engine::SERVER>();
    engine::ChatPageModel page(dispatcher);
    page.SetSession(session);
    const struct {
        const char* name;
        std::string ctcp;
        OfferOutcome outcome;
        const char* told;  // a piece of the line, or nothing when no line comes
    } cases[] = {
        {"port_0_not_passive", "DCC SEND a 2130706433 0 12\x01", OfferOutcome::Invalid, "not valid"},
        {"port_70000", "DCC SEND a 2130706433 70000 12\x01", OfferOutcome::Invalid, "not valid"},
        {"size_minus_5", "DCC SEND a 2130706433 5000 -5\x01", OfferOutcome::Invalid, "not valid"},
        {"size_20_digits", "DCC SEND a 2130706433 5000 12345678901234567890\x01", OfferOutcome::Invalid, "not valid"},
        {"recorded", "DCC SEND ../-x 2130706433 5000 0\x01", OfferOutcome::Recorded, nullptr},
        {"passive_recorded", "DCC SEND \"x y.txt\" 2130706433 0 12 7\x01", OfferOutcome::Recorded, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Lines of earlier rows stay in the session, so each row is judged by how many it adds.
        const std::size_t before = parlix::test::StoredTexts(session->lines).size();
        EXPECT_EQ(TakeOffer(page, Nick(u"bob"), c.ctcp), c.outcome);
        dispatcher.Drain();
        const std::vector<std::string> lines = parlix::test::StoredTexts(session->lines);
        if (c.told == nullptr) {
            EXPECT_EQ(lines.size(), before);
            continue;
        }
        ASSERT_EQ(lines.size(), before + 1);
        EXPECT_NE(lines.back().find("bob"), std::string::npos);
        EXPECT_NE(lines.back().find(c.told), std::string::npos) << lines.back();
    }
    // Just the two Recorded rows are in the list, in table order: the empty file in front, the
    // passive offer at the back.
    ASSERT_EQ(Count(), 2u);
    EXPECT_TRUE(Records().front()->acknowledge);
    EXPECT_EQ(Records().front()->announcedSize, 0);
    EXPECT_FALSE(Records().front()->passive);
    EXPECT_TRUE(Records().back()->passive);
    EXPECT_EQ(Records().back()->token, "7");
}

// A sender that offers without end: its first offers up to the bound are kept, then one line.
TEST_F(FilesList, TenThousandSendOffersFromOneNickCostOneLine)
{
    parlix::test::QueueDispatcher dispatcher;
    const auto session = std::make_shared<engine::SERVER>();
    engine::ChatPageModel page(dispatcher);
    page.SetSession(session);
    // No record is removed during the loop, so nothing makes room and the bound is told a single
    // time.
    for (int i = 0; i < 10000; ++i) {
        TakeOffer(page, Nick(u"bob"), "DCC SEND f" + std::to_string(i) + " 2130706433 5000 10\x01");
    }
    dispatcher.Drain();
    EXPECT_EQ(Count(), kMaxOffersPerSender);
    EXPECT_EQ(parlix::test::StoredTexts(session->lines).size(), 1u);
}

}  // namespace
}  // namespace parlix::dcc::test
