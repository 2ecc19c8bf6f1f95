// The files page with real widgets: its entries, "Save as..." giving way to the transfer's state,
// the page following a running transfer, "Cancel", "Clear finished/failed", the keyboard, and a
// flood of offers reaching the list as row inserts.
#include "pages/files/files_page.h"

#include "dcc/file_peer.h"
#include "dcc/files_list.h"
#include "dcc/transfers.h"
#include "pages/files/files_list_model.h"
#include "pages/files_page_fixture.h"
#include "dcc/pending_file.h"
#include "render/qt/time_text.h"
#include "settings/time_column.h"
#include "support/qt/event_loop_dispatcher.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QTimer>
#include <QLabel>
#include <QLocale>
#include <QListView>
#include <QPixmap>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>

namespace parlix::pages {
namespace {

using dcc::test::FilePeer;

class FilesPageTest : public test::FilesPageFixture {
protected:
    void TearDown() override
    {
        m_page.reset();
        dcc::SetListenTimeout(dcc::kDefaultListenTimeout);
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

    int Rows() { return Page().Entries()->rowCount(); }
    QVariant Data(int row, int role) { return Page().Entries()->index(row).data(role); }
    // The page hears of new offers as the app tells it: by a refresh.
    void Refresh() { Page().Model().Refresh(); }
    void Click(const QRect& button)
    {
        ASSERT_FALSE(button.isEmpty());
        QTest::mouseClick(Page().List()->viewport(), Qt::LeftButton, {}, button.center());
    }

    parlix::test::EventLoopDispatcher m_dispatcher;
    std::unique_ptr<FilesPage> m_page;
};

// The sizes and the offer's time are written in the locale's digits, as its spin boxes are.
TEST_F(FilesPageTest, NumbersTakeTheLocalesDigits)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QStringLiteral("ar_EG")));
    Offer("report.pdf", 5000, 1536);
    const QString details = Data(0, FilesListModel::DetailsRole).toString();
    QLocale::setDefault(before);
    EXPECT_TRUE(details.contains(QStringLiteral("\u0661\u066B\u0665 KB"))) << details.toStdString();
    EXPECT_FALSE(details.contains(QStringLiteral("1.5"))) << details.toStdString();
}

TEST_F(FilesPageTest, WithoutOffersSaysSo)
{
    EXPECT_EQ(Rows(), 0);
    EXPECT_TRUE(Page().EmptyNote()->isVisible());
    EXPECT_FALSE(Page().ClearButton()->isEnabled());
    EXPECT_EQ(Page().ClearButton()->text(), QStringLiteral("Clear finished/failed"));
}

TEST_F(FilesPageTest, AnEntryShowsTheOfferAndGivesWayToTheStateOnceReceived)
{
    const std::string sent(40000, 'x');
    FilePeer peer(sent, FilePeer::Then::Close);
    const std::int64_t before = dcc::NowMilliseconds();
    Offer("holiday_photos.zip", peer.Port(), static_cast<std::int64_t>(sent.size()));
    // The offer's time follows the nick, as the chat's time column writes it.
    const auto details = [&, after = dcc::NowMilliseconds()](const QString& rest) {
        const int format = settings::ReadTimeColumn().format;
        const QString shown = Data(0, FilesListModel::DetailsRole).toString();
        for (const std::int64_t when : {before, after}) {
            const QString expected = QStringLiteral("From bob  ·  ") + render_qt::FormatTimeOfDayOrDate(when, format) + rest;
            if (shown == expected) return true;
        }
        ADD_FAILURE() << shown.toStdString();
        return false;
    };
    ASSERT_EQ(Rows(), 1);
    EXPECT_FALSE(Page().EmptyNote()->isVisible());
    EXPECT_EQ(Data(0, Qt::DisplayRole).toString(), QStringLiteral("holiday_photos.zip"));
    EXPECT_TRUE(details(QStringLiteral("  ·  39 KB  ·  127.0.0.1:%1 (loopback: this computer)").arg(peer.Port())));
    EXPECT_TRUE(Data(0, FilesListModel::PendingRole).toBool());
    EXPECT_FALSE(Page().SaveButtonRect(0).isEmpty());
    EXPECT_FALSE(Page().CancelButtonRect(0).isEmpty());
    // The page paints its entries (a smoke test of the painting code on every platform style).
    EXPECT_FALSE(Page().grab().isNull());

    m_services.yesNoAnswers.push_back(true);
    m_services.saveAnswers.push_back(m_folder.File("photos.zip").u16string());
    Click(Page().SaveButtonRect(0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_services.revealed.empty(); }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Page().Following(); }, 20000)) << "the page stops once all ended";
    EXPECT_EQ(m_services.questions.size(), 1u) << "asked, as the peer is on this computer";
    EXPECT_FALSE(Data(0, FilesListModel::PendingRole).toBool());
    EXPECT_TRUE(Page().SaveButtonRect(0).isEmpty());
    EXPECT_EQ(Data(0, FilesListModel::StateRole).toString(), QStringLiteral("Complete"));
    EXPECT_EQ(Data(0, FilesListModel::ProgressRole).toInt(), FilesListModel::kProgressSteps);
    EXPECT_TRUE(details(QStringLiteral("  ·  39 KB / 39 KB  ·  127.0.0.1:%1 (loopback: this computer)").arg(peer.Port())));
    EXPECT_EQ(m_folder.Read("photos.zip"), sent);
    // A whole file: its average speed without a time left, and "Open" and "Show in folder" in
    // place of the state and "Cancel".
    EXPECT_TRUE(Data(0, FilesListModel::SpeedRole).toString().endsWith(QStringLiteral("/s")));
    EXPECT_TRUE(Data(0, FilesListModel::TimeLeftRole).toString().isEmpty());
    EXPECT_TRUE(Page().CancelButtonRect(0).isEmpty());
    Click(Page().OpenButtonRect(0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_services.opened.empty(); }, 20000));
    EXPECT_EQ(m_services.opened.back(), m_folder.File("photos.zip").u16string());
    const std::size_t revealed = m_services.revealed.size();
    Click(Page().RevealButtonRect(0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_services.revealed.size() == revealed + 1; }, 20000));
    EXPECT_EQ(m_services.revealed.back(), m_folder.File("photos.zip").u16string());
    EXPECT_FALSE(Page().grab().isNull());

    ASSERT_TRUE(QTest::qWaitFor([&] { return Page().ClearButton()->isEnabled(); }, 20000));
    QTest::mouseClick(Page().ClearButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Rows() == 0; }, 20000));
    EXPECT_EQ(dcc::Count(), 0u);
    EXPECT_EQ(m_folder.Read("photos.zip"), sent) << "clearing keeps the file";
    EXPECT_FALSE(Page().ClearButton()->isEnabled());
}

TEST_F(FilesPageTest, FollowsARunningTransferUntilItIsCancelled)
{
    FilePeer peer(std::string(2048, 'y'), FilePeer::Then::StayOpen);
    Offer("stalled.bin", peer.Port(), 4096);
    Offer("other.bin", 1, 10);
    m_services.yesNoAnswers.push_back(true);
    m_services.saveAnswers.push_back(m_folder.File("stalled.bin").u16string());
    ASSERT_EQ(Rows(), 2);
    Click(Page().SaveButtonRect(0));
    // Nothing tells the page that bytes came; it reads the list again by itself.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Data(0, FilesListModel::ProgressRole).toInt() == 500; }, 20000));
    EXPECT_TRUE(Page().Following());
    EXPECT_EQ(Data(0, FilesListModel::StateRole).toString(), QStringLiteral("Receiving"));
    EXPECT_FALSE(Page().ClearButton()->isEnabled()) << "a running transfer is not cleared";

    Click(Page().CancelButtonRect(0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Rows() == 1; }, 20000));
    EXPECT_EQ(Data(0, Qt::DisplayRole).toString(), QStringLiteral("other.bin"));
    EXPECT_FALSE(Page().Following());
    EXPECT_EQ(dcc::Count(), 1u);
}

// A file of ours offered to bob: the entry says where it goes, follows the peer that connected,
// and Cancel ends it; an offer nobody takes fails with a line saying so.
TEST_F(FilesPageTest, AnOutgoingFileIsShownSentAndCancelled)
{
    m_folder.Write("notes.txt", std::string(3000, 'n'));
    engine::NICK bob;
    bob.nick = u"bob";
    const auto queue = [](const std::string&) { return true; };
    ASSERT_EQ(dcc::SendFileFrom("127.0.0.1", bob, m_folder.File("notes.txt").u16string(), queue, {}),
              dcc::SendResult::Offered);
    Refresh();
    ASSERT_EQ(Rows(), 1);
    const auto record = dcc::Records().front();
    EXPECT_EQ(Data(0, Qt::DisplayRole).toString(), QStringLiteral("notes.txt"));
    EXPECT_TRUE(Data(0, FilesListModel::DetailsRole).toString().startsWith(QStringLiteral("To bob  ·  ")));
    EXPECT_FALSE(Data(0, FilesListModel::PendingRole).toBool()) << "nothing to save";

    // A receiver that takes the bytes and never acknowledges them: the transfer keeps running.
    const int peer = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(record->remotePort));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(peer, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Data(0, FilesListModel::StateRole).toString() == QStringLiteral("Sending"); }, 20000));
    EXPECT_TRUE(Page().Following());
    Click(Page().CancelButtonRect(0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Rows() == 0; }, 20000));
    ::close(peer);

    dcc::SetListenTimeout(std::chrono::milliseconds(20));
    ASSERT_EQ(dcc::SendFileFrom("127.0.0.1", bob, m_folder.File("notes.txt").u16string(), queue, {}),
              dcc::SendResult::Offered);
    Refresh();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Data(0, FilesListModel::StateRole).toString() == QStringLiteral("Failed"); }, 20000));
    EXPECT_EQ(Data(0, FilesListModel::NoteRole).toString(),
              QStringLiteral("notes.txt for bob: nobody connected within 1 seconds; the offer was withdrawn."));
}

TEST_F(FilesPageTest, TheKeyboardSavesAndCancelsTheChosenEntry)
{
    Offer("first.txt", 1, 1);
    Offer("second.txt", 1, 1);
    ASSERT_EQ(Rows(), 2);
    Page().List()->setFocus();
    Page().List()->setCurrentIndex(Page().Entries()->index(1));

    m_services.yesNoAnswers.push_back(true);
    QTest::keyClick(Page().List(), Qt::Key_Return);
    ASSERT_EQ(m_services.saveDialogs.size(), 1u) << "cancelled: nothing starts";
    EXPECT_EQ(m_services.saveDialogs[0].text, u"second.txt");
    QTest::keyClick(Page().List(), Qt::Key_Delete);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Rows() == 1; }, 20000));
    EXPECT_EQ(Data(0, Qt::DisplayRole).toString(), QStringLiteral("first.txt"));
}

// Arabic reads from right to left: an entry is mirrored, its buttons on the left.
TEST_F(FilesPageTest, RightToLeftMirrorsAnEntry)
{
    Offer("a.txt", 1, 1);
    const int width = Page().List()->viewport()->width();
    EXPECT_GT(Page().CancelButtonRect(0).left(), Page().SaveButtonRect(0).right());
    EXPECT_GT(Page().SaveButtonRect(0).left(), width / 2);
    Page().setLayoutDirection(Qt::RightToLeft);
    EXPECT_LT(Page().CancelButtonRect(0).right(), Page().SaveButtonRect(0).left());
    EXPECT_LT(Page().SaveButtonRect(0).right(), width / 2);
    EXPECT_FALSE(Page().grab().isNull());
}

// With a thousand entries on show, more offers and a cancel change the list by inserts and one
// removal: nothing is built again, however long the list.
TEST_F(FilesPageTest, ChangesReachTheListAsRowInsertsAndRemovals)
{
    auto offerFrom = [](int sender, int i) {
        dcc::RecordOffer(Nick(u"n" + std::u16string(1, static_cast<char16_t>(u'A' + sender))),
                         "DCC TSEND f" + std::to_string(i) + " 134744072 5000 10\x01");
    };
    for (int sender = 0; sender < 19; ++sender) {
        for (int i = 0; i < 50; ++i) offerFrom(sender, i);
    }
    ASSERT_EQ(Rows(), 950);
    QSignalSpy resets(Page().Entries(), &QAbstractItemModel::modelReset);
    QSignalSpy inserts(Page().Entries(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removals(Page().Entries(), &QAbstractItemModel::rowsRemoved);

    // A burst of 50 offers and their refreshes, as one read of the server brings them.
    for (int i = 0; i < 50; ++i) {
        offerFrom(19, i);
        Refresh();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return Rows() == 1000; }, 20000));
    EXPECT_EQ(inserts.count(), 1) << "one insert for the burst";
    EXPECT_EQ(inserts.at(0).at(1).toInt(), 950);
    EXPECT_EQ(inserts.at(0).at(2).toInt(), 999);

    offerFrom(20, 0);  // beyond the bound: dropped, nothing changes
    Click(Page().CancelButtonRect(0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Rows() == 999; }, 20000));
    EXPECT_EQ(removals.count(), 1);
    EXPECT_EQ(removals.at(0).at(1).toInt(), 0);
    EXPECT_EQ(resets.count(), 0);
}

// The question about a partial file is a real message box whose buttons give the choices;
// closing it cancels.
TEST_F(FilesPageTest, ThePartialFileQuestionOffersResumeOverwriteAndRename)
{
    const struct {
        const char* name;
        const char* button;  // null: the box is closed with Escape
        const char* expectedFile;  // what is created, or null
    } cases[] = {
        {"rename", "Rename", "f (1)"},
        {"escape_cancels", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Clear();
        m_folder.Write("f.part", "abc");
        FilePeer peer("abcdefghij", FilePeer::Then::Close);
        dcc::RecordOffer(Nick(u"bob"), "DCC SEND f 2130706433 " + std::to_string(peer.Port()) + " 10\x01");
        m_services.yesNoAnswers.push_back(true);
        m_services.saveAnswers.push_back(m_folder.File("f").u16string());
        QStringList captions;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            for (QAbstractButton* button : box->buttons()) captions << button->text();
            if (c.button == nullptr) {
                QTest::keyClick(box, Qt::Key_Escape);
                return;
            }
            for (QAbstractButton* button : box->buttons()) {
                if (button->text() == QString::fromUtf8(c.button)) button->click();
            }
        });
        Page().Model().Accept(dcc::Records().back()->Identity());
        EXPECT_TRUE(captions.contains(QStringLiteral("Resume")));
        EXPECT_TRUE(captions.contains(QStringLiteral("Overwrite")));
        EXPECT_TRUE(captions.contains(QStringLiteral("Rename")));
        EXPECT_EQ(dcc::Records().back()->WorkerStarted(), c.expectedFile != nullptr);
        if (c.expectedFile != nullptr) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return dcc::Records().back()->state == dcc::kComplete; }, 5000));
            EXPECT_EQ(m_folder.Read(c.expectedFile), "abcdefghij");
        }
        EXPECT_EQ(m_folder.Read("f.part"), "abc");
    }
}

}  // namespace
}  // namespace parlix::pages
