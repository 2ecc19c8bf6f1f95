// The files page with real widgets: its rows, "Save as..." giving way to the transfer's state, the
// page following a running transfer, and "Cancel".
#include "pages/files/files_page.h"

#include "dcc/file_peer.h"
#include "pages/files/file_entry_row.h"
#include "pages/files_page_fixture.h"
#include "support/qt/event_loop_dispatcher.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace parlix::pages {
namespace {

using dcc::test::FilePeer;

// Shows a FilesPage over the recorded offers and works it through its rows' buttons. Tests record
// offers first and then call Page, which builds the page on first use and returns the same one
// afterwards. A click on the save button starts a transfer from a loopback FilePeer, and the tests
// turn the event loop until the page has caught up with it. Teardown destroys the page first, then
// clears up the list, and last runs the events still posted.
class FilesPageTest : public test::FilesPageFixture {
protected:
    void TearDown() override
    {
        m_page.reset();
        FilesPageFixture::TearDown();
        // What the ended transfers posted runs while the services it may use are still here.
        QCoreApplication::sendPostedEvents();
    }

    FilesPage& Page()
    {
        // Built late, so that a test can decide what the list holds before the page first reads
        // it.
        if (!m_page) {
            m_page = std::make_unique<FilesPage>(m_services, m_dispatcher);
            m_page->resize(900, 500);
            m_page->show();
        }
        return *m_page;
    }

    parlix::test::EventLoopDispatcher m_dispatcher;
    std::unique_ptr<FilesPage> m_page;
};

TEST_F(FilesPageTest, WithoutOffersSaysSo)
{
    EXPECT_TRUE(Page().Rows().empty());
    EXPECT_TRUE(Page().EmptyNote()->isVisible());
}

TEST_F(FilesPageTest, ARowShowsTheOfferAndGivesWayToTheStateOnceReceived)
{
    // 40000 / 1024 is 39.06, and from ten units on the decimal is dropped, hence "39 KB" in the
    // details.
    const std::string sent(40000, 'x');
    FilePeer peer(sent, FilePeer::Then::Close);
    Offer("holiday_photos.zip", peer.Port(), static_cast<std::int64_t>(sent.size()));
    ASSERT_EQ(Page().Rows().size(), 1u);
    FileEntryRow* row = Page().Rows()[0];
    EXPECT_FALSE(Page().EmptyNote()->isVisible());
    EXPECT_EQ(row->NameLabel()->text(), QStringLiteral("holiday_photos.zip"));
    EXPECT_EQ(row->DetailsLabel()->text(), QStringLiteral("From bob  ·  127.0.0.1:%1  ·  39 KB").arg(peer.Port()));
    EXPECT_TRUE(row->SaveButton()->isVisible());
    EXPECT_EQ(row->SaveButton()->text(), QStringLiteral("Save as..."));
    EXPECT_FALSE(row->StateLabel()->isVisible());
    EXPECT_EQ(row->CancelButton()->text(), QStringLiteral("Cancel"));

    // The path must be waiting before the click, since the click opens the save dialog.
    m_services.saveAnswers.push_back(m_folder.File("photos.zip").u16string());
    QTest::mouseClick(row->SaveButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_services.revealed.empty(); }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Page().Following(); }, 20000)) << "the page stops once all ended";
    // The row is taken from the page again instead of relying on the pointer from before the
    // transfer.
    row = Page().Rows().at(0);
    EXPECT_FALSE(row->SaveButton()->isVisible());
    EXPECT_TRUE(row->StateLabel()->isVisible());
    EXPECT_EQ(row->StateLabel()->text(), QStringLiteral("Complete"));
    EXPECT_EQ(row->Progress()->value(), row->Progress()->maximum());
    // Once a transfer has begun, the received size stands before the total.
    EXPECT_EQ(row->DetailsLabel()->text(), QStringLiteral("From bob  ·  127.0.0.1:%1  ·  39 KB / 39 KB").arg(peer.Port()));
    EXPECT_EQ(m_folder.Read("photos.zip"), sent);
}

TEST_F(FilesPageTest, FollowsARunningTransferUntilItIsCancelled)
{
    // Half of the 4096 bytes offered: the progress bar must stop at 500, and the open connection
    // keeps the transfer running.
    FilePeer peer(std::string(2048, 'y'), FilePeer::Then::StayOpen);
    Offer("stalled.bin", peer.Port(), 4096);
    // Never accepted. It shows that cancelling removes only its own row, and that a waiting offer
    // does not keep the page following.
    Offer("other.bin", 1, 10);
    m_services.saveAnswers.push_back(m_folder.File("stalled.bin").u16string());
    QTest::mouseClick(Page().Rows()[0]->SaveButton(), Qt::LeftButton);
    // Nothing tells the page that bytes came; it reads the list again by itself.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Page().Rows()[0]->Progress()->value() == 500; }, 20000));
    EXPECT_TRUE(Page().Following());
    EXPECT_EQ(Page().Rows()[0]->StateLabel()->text(), QStringLiteral("Receiving"));

    QTest::mouseClick(Page().Rows()[0]->CancelButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Page().Rows().size() == 1u; }, 20000));
    EXPECT_EQ(Page().Rows()[0]->NameLabel()->text(), QStringLiteral("other.bin"));
    EXPECT_FALSE(Page().Following());
    EXPECT_EQ(dcc::Count(), 1u);
}

}  // namespace
}  // namespace parlix::pages
