// Accepting, receiving, cancelling and stopping transfers against loopback peers.
#include "dcc/transfers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <thread>

#include "dcc/file_peer.h"
#include "dcc/files_list_fixture.h"
#include "support/temp_dir.h"

namespace parlix::dcc::test {
namespace {

// Runs real workers against loopback peers: a test records an offer that names the peer's port,
// accepts it into the temporary directory and then checks record and file. The base fixture's
// TearDown cancels the remaining records before m_dir is destroyed.
class Transfers : public FilesListTest {
protected:
    // Records an offer from 127.0.0.1 and returns it.
    std::shared_ptr<PENDING_FILE> Offer(std::int32_t port, std::int64_t size, const char* address = "2130706433")
    {
        // The default address 2130706433 is 127*2^24 + 1, so 127.0.0.1.
        RecordOffer(Nick(u"bob"), "DCC TSEND f " + std::string(address) + " " + std::to_string(port) + " " +
                                      std::to_string(size) + "\x01");
        // New records go to the end of the list, so the last one is the offer just made, even when
        // earlier cases left theirs behind.
        return Records().back();
    }

    std::u16string Target(const std::string& name) const { return m_dir.File(name).u16string(); }

    // Accepts into name and waits until the worker revealed the file; the revealed path.
    std::u16string ReceiveInto(const PENDING_FILE& record, const std::string& name)
    {
        // The worker's callback refers to this promise, so the function must not return before the
        // callback has run; get() ensures that. It waits without a time limit, so use this only
        // for transfers that do reveal a file.
        std::promise<std::u16string> revealed;
        auto done = revealed.get_future();
        EXPECT_EQ(Accept(record.Identity(), Target(name), [&](const std::u16string& p) { revealed.set_value(p); }),
                  AcceptResult::Started);
        return done.get();
    }

    // Spins without a time limit, so the condition must be one that a worker is sure to bring
    // about.
    static void WaitUntil(const std::function<bool()>& condition)
    {
        while (!condition()) std::this_thread::yield();
    }

    parlix::test::TempDir m_dir;
};

std::string Bytes(std::size_t n)
{
    std::string bytes(n, '\0');
    // The values start 3, 10, 17 and wrap at 256. As 7 is odd, the pattern repeats only after 256
    // bytes, so a lost or misplaced piece shows up in the comparison.
    for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>(i * 7 + 3);
    return bytes;
}

struct ReceiveCase {
    const char* name;
    std::string sent;
    FilePeer::Then then;
    std::int64_t announced;
    std::string expectedFile;
    int expectedState;
};

TEST_F(Transfers, ReceivesIntoTheFileAndEndsInTheRightState)
{
    const std::string big = Bytes(25000);  // several reads
    // The final state depends on whether the received count equals the announced one. A size of 0
    // is complete when nothing came, but after 25000 bytes up to the close it counts as failed.
    // For 2500 announced, two blocks of 1000 fit and the third gives its first 500; the transfer
    // fails although the file is full, because the peer sent more.
    const ReceiveCase cases[] = {
        // The peer stays open: the worker ends because the count is reached.
        {"complete", big, FilePeer::Then::StayOpen, 25000, big, kComplete},
        {"early_close", "abcd", FilePeer::Then::Close, 100, "abcd", kFailed},
        {"size_0_nothing_came", "", FilePeer::Then::Close, 0, "", kComplete},
        {"size_0_reads_until_close", big, FilePeer::Then::Close, 0, big, kFailed},
        // Blocks of 1000 bytes never meet 2500 exactly: the block that crosses it is cut.
        {"more_than_announced", Bytes(1000), FilePeer::Then::KeepSending, 2500,
         Bytes(1000) + Bytes(1000) + Bytes(500), kFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own peer, and its destructor at the end of the pass releases one that
        // is still holding the connection open.
        FilePeer peer(c.sent, c.then);
        const auto record = Offer(peer.Port(), c.announced);

        // The checks after this do not join the worker, so state, count, path and file contents
        // must be final before the file is revealed.
        EXPECT_EQ(ReceiveInto(*record, c.name), Target(c.name));
        EXPECT_EQ(record->state, c.expectedState);
        EXPECT_EQ(record->bytesReceived, static_cast<std::int64_t>(c.expectedFile.size()));
        EXPECT_EQ(m_dir.Read(c.name), c.expectedFile);
        EXPECT_EQ(record->localPath, Target(c.name));
    }
}

TEST_F(Transfers, AConnectionThatFailsEndsInStateTwoWithoutAFile)
{
    // Lives through all the cases, so no other program can take the port and start listening on
    // it.
    RefusingPort refusing;
    const struct {
        const char* name;
        const char* address;
        std::int32_t port;
    } cases[] = {
        {"refused", "2130706433", refusing.Port()},
        {"unspecified_address", "0", refusing.Port()},
        {"port_0", "2130706433", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto record = Offer(c.port, 10, c.address);
        // A plain bool is enough because it is read only after Cancel has joined the worker that
        // could write it.
        bool revealed = false;
        ASSERT_EQ(Accept(record->Identity(), Target(c.name), [&](const std::u16string&) { revealed = true; }),
                  AcceptResult::Started);
        // Lets the worker leave the offered state by itself before Cancel stops it.
        WaitUntil([&] { return record->state != kOffered; });
        Cancel(record->Identity());  // joins the worker
        // The shared pointer keeps the record readable after Cancel took it off the list.
        EXPECT_EQ(record->state, kFailed);
        EXPECT_FALSE(revealed);
        EXPECT_FALSE(std::filesystem::exists(m_dir.File(c.name)));
    }
}

TEST_F(Transfers, AnExistingTargetStartsNothing)
{
    FilePeer peer("new", FilePeer::Then::Close);
    const auto record = Offer(peer.Port(), 3);
    m_dir.Write("old", "old");
    std::filesystem::create_directory(m_dir.File("folder"));

    EXPECT_EQ(Accept(record->Identity(), Target("old"), {}), AcceptResult::TargetExists);
    EXPECT_EQ(Accept(record->Identity(), Target("folder"), {}), AcceptResult::TargetExists);
    // "old" is a regular file, so nothing can be looked up beneath it; that is refused like an
    // existing target.
    EXPECT_EQ(Accept(record->Identity(), Target("old/f"), {}), AcceptResult::TargetExists);  // existence unknown
    // A refused target uses nothing up: no worker, no connection, and the offer remains open for
    // another Accept.
    EXPECT_FALSE(record->WorkerStarted());
    EXPECT_EQ(record->state, kOffered);
    EXPECT_EQ(m_dir.Read("old"), "old");
    EXPECT_FALSE(peer.Connected());
}

TEST_F(Transfers, ASecondAcceptStartsNoSecondWorker)
{
    FilePeer peer("data", FilePeer::Then::Close);
    const auto record = Offer(peer.Port(), 4);
    EXPECT_EQ(ReceiveInto(*record, "first"), Target("first"));

    // The first transfer has already finished, so what blocks the second Accept is that a worker
    // was once started, not that one is running.
    EXPECT_EQ(Accept(record->Identity(), Target("second"), {}), AcceptResult::AlreadyStarted);
    EXPECT_EQ(record->localPath, Target("first"));
    EXPECT_FALSE(std::filesystem::exists(m_dir.File("second")));
    EXPECT_EQ(Accept(0, Target("third"), {}), AcceptResult::NotFound);
}

TEST_F(Transfers, CancelOfAStalledTransferReturnsAndRemovesTheRecord)
{
    // Sends nothing and holds the connection, so the worker stays waiting for data that never
    // comes.
    FilePeer peer("", FilePeer::Then::StayOpen);
    const auto record = Offer(peer.Port(), 100);
    ASSERT_EQ(Accept(record->Identity(), Target("stalled"), {}), AcceptResult::Started);
    // Cancel must meet a worker that is already connected and waiting; an earlier call would test
    // a different path.
    WaitUntil([&] { return record->state == kReceiving; });

    EXPECT_TRUE(Cancel(record->Identity()));
    EXPECT_EQ(Find(record->Identity()), nullptr);
    EXPECT_EQ(Count(), 0u);
    // Can be read straight away because Cancel returns only after the worker has ended.
    EXPECT_EQ(record->state, kFailed);
    EXPECT_TRUE(std::filesystem::exists(m_dir.File("stalled")));  // the partial file stays
}

TEST_F(Transfers, StopAllTransfersJoinsEveryWorkerAndKeepsTheRecords)
{
    FilePeer first("", FilePeer::Then::StayOpen);
    FilePeer second("", FilePeer::Then::StayOpen);
    const auto a = Offer(first.Port(), 100);
    const auto b = Offer(second.Port(), 100);
    ASSERT_EQ(Accept(a->Identity(), Target("a"), {}), AcceptResult::Started);
    ASSERT_EQ(Accept(b->Identity(), Target("b"), {}), AcceptResult::Started);
    // Both workers have to be waiting for data, so that stopping one cannot hide a failure to stop
    // the other.
    WaitUntil([&] { return a->state == kReceiving && b->state == kReceiving; });

    StopAllTransfers();
    EXPECT_EQ(a->state, kFailed);
    EXPECT_EQ(b->state, kFailed);
    EXPECT_EQ(Count(), 2u);
    // Stopping keeps the record but does not reopen the offer: the started mark stays, as it does
    // after a finished transfer.
    EXPECT_EQ(Accept(a->Identity(), Target("again"), {}), AcceptResult::AlreadyStarted);
}

struct NameCase {
    const char* name;
    std::u16string_view offered;
    std::u16string_view suggested;
};

TEST(SuggestedSaveName, KeepsOnlyAPlainFileName)
{
    // The name is what follows the last slash or backslash, without control characters and leading
    // dots: "../../.bashrc" gives ".bashrc", then "bashrc". If nothing is left, as with ".." or
    // "folder/", the result is "download". The literal is split before "b" because the hex escape
    // \x1b would take that letter in as a digit.
    const NameCase cases[] = {
        {"plain", u"report.pdf", u"report.pdf"},
        {"folders_and_leading_dot", u"../../.bashrc", u"bashrc"},
        {"backslash_folders", u"..\\..\\boot.ini", u"boot.ini"},
        {"absolute", u"/etc/passwd", u"passwd"},
        {"control_characters", u"a\x01\x1b" u"b\u0085\x7f.txt", u"ab.txt"},
        {"inner_dots_kept", u"a..b.tar.gz", u"a..b.tar.gz"},
        {"only_dots", u"..", u"download"},
        {"ends_in_slash", u"folder/", u"download"},
        {"empty", u"", u"download"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SuggestedSaveName(c.offered), c.suggested);
    }
}

}  // namespace
}  // namespace parlix::dcc::test
