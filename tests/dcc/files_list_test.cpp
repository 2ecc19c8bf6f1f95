// The files list: recording offers, finding, counting, the list-changed callback.
#include "dcc/files_list.h"

#include <gtest/gtest.h>

#include "dcc/files_list_fixture.h"

namespace parlix::dcc::test {
namespace {

using FilesList = FilesListTest;

TEST_F(FilesList, AnOfferBecomesARecordAndRaisesTheCount)
{
    int changes = 0;
    // The callback refers to a local of the test body. The fixture's Clear replaces the callback
    // before it cancels records, so the cleanup does not call it after that local is gone.
    SetListChanged([&] { ++changes; });
    // The address is one decimal number holding four bytes: 3232235777 is 192*2^24 + 168*2^16 +
    // 1*2^8 + 1, so 192.168.1.1. The closing \x01 must not spoil the size before it.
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
    EXPECT_EQ(Find(record->Identity()), record);
}

TEST_F(FilesList, AnOfferThatDoesNotParseRecordsNothing)
{
    int changes = 0;
    SetListChanged([&] { ++changes; });
    // Five fields where six are needed; the line after it has all six but in lower case.
    RecordOffer(Nick(u"bob"), "DCC TSEND a b 1");
    RecordOffer(Nick(u"bob"), "dcc tsend a 1 2 3");
    EXPECT_EQ(Count(), 0u);
    EXPECT_EQ(changes, 0);
}

TEST_F(FilesList, CancelRemovesOnlyThatRecordAndKeepsTheOrder)
{
    for (const char* ctcp : {"DCC TSEND a 1 2 3", "DCC TSEND b 1 2 3", "DCC TSEND c 1 2 3"}) RecordOffer(Nick(u"bob"), ctcp);
    int changes = 0;
    // Set after the three offers, so the counter sees just the cancellations.
    SetListChanged([&] { ++changes; });
    const auto middle = Records()[1]->Identity();

    EXPECT_TRUE(Cancel(middle));
    // An identity that is already gone returns false and raises no further change, which is why
    // the counter stays at 1.
    EXPECT_FALSE(Cancel(middle));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(Find(middle), nullptr);
    const auto records = Records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0]->remoteFileName, u"a");
    EXPECT_EQ(records[1]->remoteFileName, u"c");
}

}  // namespace
}  // namespace parlix::dcc::test
