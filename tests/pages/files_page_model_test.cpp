// The files page's view-model over the real files list: entries built from records, accepting
// into a file in a temporary folder from a loopback peer, the save name it suggests, targets that
// exist, and cancelling.
#include "pages/files/model/files_page_model.h"

#include "dcc/file_peer.h"
#include "pages/files_page_fixture.h"
#include "support/queue_dispatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace parlix::pages {
namespace {

using dcc::test::FilePeer;

// Runs a FilesPageModel over the shared list of DCC records, with a queue dispatcher that the
// tests drain by hand. Offers are recorded first, Accept takes its target from the scripted save
// answers, and a worker receives the bytes from a loopback FilePeer. What the worker posts back
// runs only while the queue is drained, so a test can look at the state right after Accept and
// again after the reveal. Change notices are collected in m_raised.
class FilesPageModelTest : public test::FilesPageFixture {
protected:
    void SetUp() override
    {
        FilesPageFixture::SetUp();
        m_model.SetPropertyChanged([this](std::string_view name) { m_raised.emplace_back(name); });
    }

    // Every posted task has run once the worker's reveal reached the UI services.
    bool WaitForReveal() { return m_dispatcher.DrainUntil([this] { return !m_services.revealed.empty(); }); }

    parlix::test::QueueDispatcher m_dispatcher;
    // Takes references to m_services in the base class and to m_dispatcher, so it must stay
    // declared below the dispatcher.
    FilesPageModel m_model{m_services, m_dispatcher};
    std::vector<std::string> m_raised;
};

// Makes repeatable content: the same count gives the same bytes, starting 5, 36, 67. That lets a
// test build the expected content again instead of keeping it.
std::string Bytes(std::size_t count)
{
    std::string bytes(count, '\0');
    for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<char>(i * 31 + 5);
    return bytes;
}

TEST_F(FilesPageModelTest, EntriesShowTheOffersInOrderOfArrival)
{
    // The address is a decimal number: 3232235777 is 192 * 16777216 + 168 * 65536 + 1 * 256 + 1,
    // shown below as 192.168.1.1.
    dcc::RecordOffer(Nick(u"bob"), "DCC TSEND report.pdf 3232235777 995 100\x01");
    dcc::RecordOffer(Nick(u"carol"), "DCC TSEND song.ogg 2130706433 4000 0\x01");

    // The model was built before the offers were recorded, so the entries have to come from the
    // current records.
    const std::vector<engine::ListItem> entries = m_model.TheFiles();
    ASSERT_EQ(entries.size(), 2u);
    const engine::ListItem& first = entries[0];
    EXPECT_EQ(first.Ptr, dcc::Records()[0]->Identity());
    EXPECT_EQ(first.Name1, u"bob");
    EXPECT_EQ(first.Name2, u"report.pdf");
    EXPECT_EQ(first.Name3, u"192.168.1.1:995");
    EXPECT_EQ(first.Name4, u"") << "no state before a transfer starts";
    EXPECT_EQ(first.File_Size(), 100u);
    EXPECT_EQ(first.File_SizeCompleted(), 0u);
    EXPECT_EQ(first.File_RemotePort(), 995);
    EXPECT_EQ(first.File_RemoteName(), u"report.pdf");
    EXPECT_TRUE(first.IsPending());
    EXPECT_EQ(first.ProgressValue(), 0.0);
    EXPECT_EQ(entries[1].Name1, u"carol");
    EXPECT_EQ(entries[1].Name3, u"127.0.0.1:4000");
    EXPECT_FALSE(m_model.AnyRunning());
}

TEST_F(FilesPageModelTest, AcceptReceivesTheFileRevealsItAndShowsItComplete)
{
    const std::string sent = Bytes(123457);
    FilePeer peer(sent, FilePeer::Then::Close);
    const std::uint64_t tag = Offer("notes.txt", peer.Port(), static_cast<std::int64_t>(sent.size()));
    const std::u16string target = m_folder.File("received.txt").u16string();
    // Queued before Accept, which opens the save dialog and needs its answer at once.
    m_services.saveAnswers.push_back(target);

    m_model.Accept(tag);
    ASSERT_EQ(m_services.saveDialogs.size(), 1u);
    EXPECT_EQ(m_services.saveDialogs[0].text, u"notes.txt");
    // Checked before the queue is drained, so the notice must come from Accept itself and not from
    // a posted task.
    EXPECT_EQ(m_raised, std::vector<std::string>{""}) << "the entry shows its transfer at once";
    EXPECT_FALSE(m_model.TheFiles()[0].IsPending());

    ASSERT_TRUE(WaitForReveal());
    EXPECT_EQ(m_services.revealed, std::vector<std::u16string>{target});
    EXPECT_EQ(m_folder.Read("received.txt"), sent);
    const engine::ListItem entry = m_model.TheFiles().at(0);
    EXPECT_EQ(entry.ProgressValue(), 1.0);
    EXPECT_EQ(entry.File_SizeCompleted(), sent.size());
    EXPECT_TRUE(entry.IsRunning()) << "File_Status 1: the state shows instead of Save as...";
    EXPECT_EQ(entry.Name4, u"Complete");
    // Not the same question as the entry's IsRunning above, which stays true for a finished
    // transfer. AnyRunning must turn false once nothing is being received.
    EXPECT_FALSE(m_model.AnyRunning());
}

TEST_F(FilesPageModelTest, AStalledTransferRunsUntilCancelled)
{
    // Sends 10 of the 1000 bytes offered and keeps the connection open, so the transfer can
    // neither complete nor end by itself.
    FilePeer peer(Bytes(10), FilePeer::Then::StayOpen);
    const std::uint64_t tag = Offer("big.iso", peer.Port(), 1000);
    m_services.saveAnswers.push_back(m_folder.File("big.iso").u16string());
    m_model.Accept(tag);
    ASSERT_TRUE(m_dispatcher.DrainUntil([this] { return m_model.TheFiles()[0].File_SizeCompleted() == 10; }));
    EXPECT_EQ(m_model.TheFiles()[0].Name4, u"Receiving");
    EXPECT_TRUE(m_model.AnyRunning());

    m_model.Cancel(tag);
    EXPECT_TRUE(m_model.TheFiles().empty());
    EXPECT_FALSE(m_model.AnyRunning());
    EXPECT_EQ(m_folder.Read("big.iso"), Bytes(10)) << "what came stays on disk";
    // Runs whatever the cancelled transfer still posted; without this a late reveal would go
    // unnoticed.
    m_dispatcher.Drain();
    EXPECT_TRUE(m_services.revealed.empty()) << "a cancelled transfer opens no file manager";
}

// Accepts that start nothing: the offer stays offered and shows "Save as..." again.
struct NothingStartedCase {
    // Also becomes the test's name suffix, so it must be unique and free of spaces and
    // punctuation.
    const char* name;
    std::string offeredName;
    bool answerDialog;   // false: the user cancels the dialog
    bool targetExists;   // a file is already at the chosen path
    std::u16string expectedSuggestion;
    bool expectMessage;  // the user is told why nothing started
};

// In the second case the folders "../../" and the leading dot are dropped from the sender's name,
// leaving "bashrc", so an offer cannot suggest a place outside the chosen folder or a hidden file.
const NothingStartedCase kNothingStarted[] = {
    {"DialogCancelled", "photo.jpg", false, false, u"photo.jpg", false},
    {"FoldersAndLeadingDotsAreNotSuggested", "../../.bashrc", false, false, u"bashrc", false},
    {"ExistingTargetIsNeverWritten", "photo.jpg", true, true, u"photo.jpg", true},
};

class FilesPageModelNothingStarted : public FilesPageModelTest,
                                     public ::testing::WithParamInterface<NothingStartedCase> {};

TEST_P(FilesPageModelNothingStarted, LeavesTheOfferWaiting)
{
    const NothingStartedCase& c = GetParam();
    FilePeer peer("new bytes", FilePeer::Then::Close);
    // The size 9 is the length of "new bytes", so the offer itself is valid and could be received.
    const std::uint64_t tag = Offer(c.offeredName, peer.Port(), 9);
    if (c.targetExists) m_folder.Write("target", "old");
    // Without a queued answer the save dialog counts as cancelled.
    if (c.answerDialog) m_services.saveAnswers.push_back(m_folder.File("target").u16string());

    m_model.Accept(tag);
    ASSERT_EQ(m_services.saveDialogs.size(), 1u);
    EXPECT_EQ(m_services.saveDialogs[0].text, c.expectedSuggestion);
    EXPECT_FALSE(dcc::Records()[0]->WorkerStarted());
    EXPECT_TRUE(m_model.TheFiles()[0].IsPending());
    EXPECT_EQ(m_services.messages.size(), c.expectMessage ? 1u : 0u);
    if (c.targetExists) {
        EXPECT_EQ(m_folder.Read("target"), "old");
        // The message must name the full path, so the user can tell which file was in the way.
        EXPECT_NE(m_services.messages.at(0).text.find(m_folder.File("target").u16string()), std::u16string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FilesPageModelNothingStarted, ::testing::ValuesIn(kNothingStarted),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FilesPageModelTest, CancelRemovesTheEntryAndLowersTheCount)
{
    // Counts list changes: two for the offers and one for the removal give the 3 expected below.
    int changes = 0;
    dcc::SetListChanged([&changes] { ++changes; });
    // Port 1 is never contacted, because these offers are not accepted.
    const std::uint64_t first = Offer("a.txt", 1, 1);
    const std::uint64_t second = Offer("b.txt", 1, 1);
    ASSERT_EQ(dcc::Count(), 2u);

    m_model.Cancel(first);
    EXPECT_EQ(dcc::Count(), 1u);
    EXPECT_EQ(changes, 3) << "the badge is read again after the removal";
    EXPECT_EQ(m_raised, std::vector<std::string>{""});
    const std::vector<engine::ListItem> entries = m_model.TheFiles();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].Ptr, second);

    // The tag's record is already gone. The call must not remove the remaining entry in its place.
    m_model.Cancel(first);
    EXPECT_EQ(dcc::Count(), 1u) << "a stale tag changes nothing";
}

}  // namespace
}  // namespace parlix::pages
