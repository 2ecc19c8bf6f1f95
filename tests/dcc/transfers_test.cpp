// Accepting, receiving, cancelling and stopping transfers against loopback peers.
#include "dcc/transfers.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <future>
#include <thread>
#include <vector>

#include "dcc/acknowledgement.h"
#include "dcc/file_peer.h"
#include "dcc/files_list_fixture.h"
#include "support/temp_dir.h"

namespace parlix::dcc::test {
namespace {

// Drives the receiving side against loopback peers whose behaviour after sending is chosen per
// test. A test starts a FilePeer, records an offer for its port with Offer() or SendOffer(), and
// passes the record's identity to Accept(), which starts a worker. ReceiveInto() waits for that
// worker's final report; tests that interrupt a transfer wait for kReceiving instead and then call
// Cancel() or StopAllTransfers(). The remaining tests check the acknowledgement bytes and the
// suggested file names without any connection. Holding the shared record lets a test read its last
// state even after it left the list.
class Transfers : public FilesListTest {
protected:
    // Records an offer from 127.0.0.1 and returns it.
    std::shared_ptr<PENDING_FILE> Offer(std::int32_t port, std::int64_t size, const char* address = "2130706433")
    {
        RecordOffer(Nick(u"bob"), "DCC TSEND f " + std::string(address) + " " + std::to_string(port) + " " +
                                      std::to_string(size) + "\x01");
        return Records().back();
    }

    // Records a "DCC SEND" offer and returns it.
    std::shared_ptr<PENDING_FILE> SendOffer(std::int32_t port, std::int64_t size, const char* address = "2130706433")
    {
        EXPECT_EQ(RecordOffer(Nick(u"bob"), "DCC SEND f " + std::string(address) + " " + std::to_string(port) + " " +
                                                std::to_string(size) + "\x01"),
                  OfferOutcome::Recorded);
        return Records().back();
    }

    std::u16string Target(const std::string& name) const { return m_dir.File(name).u16string(); }

    // Accepts into name and waits until the worker reported the end of the transfer.
    TransferEnd ReceiveInto(const PENDING_FILE& record, const std::string& name)
    {
        // The callback runs on the worker's thread and refers to this local promise, so the
        // function must not return before the result has arrived.
        std::promise<TransferEnd> ended;
        auto done = ended.get_future();
        EXPECT_EQ(Accept(record.Identity(), Target(name), [&](const TransferEnd& end) { ended.set_value(end); }),
                  AcceptResult::Started);
        return done.get();
    }

    // Spins without a time limit, so the condition must be one that the worker is bound to reach.
    static void WaitUntil(const std::function<bool()>& condition)
    {
        while (!condition()) std::this_thread::yield();
    }

    parlix::test::TempDir m_dir;
};

// Makes a pattern in which a lost or shifted byte shows: the values start 3, 10, 17 and wrap at
// 256. As 7 is odd, 256 bytes in a row hold each value once, so data shifted by less than 256
// bytes does not match.
std::string Bytes(std::size_t n)
{
    std::string bytes(n, '\0');
    for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>(i * 7 + 3);
    return bytes;
}

// What the peer sends and what the offer announces are set apart, so a case can make them
// disagree. For a peer that keeps sending, sent is one block that it repeats.
struct ReceiveCase {
    const char* name;
    std::string sent;
    FilePeer::Then then;
    std::int64_t announced;
    std::string expectedFile;
    int expectedState;
    EndReason expectedReason;
};

// Covers TSEND offers, where the file has the chosen name from the start, whether or not the
// transfer succeeds. The announced size decides the end: reaching it completes the transfer at
// once, a close before it fails, and a byte beyond it fails without being written.
TEST_F(Transfers, ReceivesIntoTheFileAndEndsInTheRightState)
{
    const std::string big = Bytes(25000);  // several reads
    const ReceiveCase cases[] = {
        // The peer stays open: the worker ends because the count is reached.
        {"complete", big, FilePeer::Then::StayOpen, 25000, big, kComplete, kEndComplete},
        {"early_close", "abcd", FilePeer::Then::Close, 100, "abcd", kFailed, kEndClosedEarly},
        {"size_0_nothing_came", "", FilePeer::Then::Close, 0, "", kComplete, kEndComplete},
        // Size 0 announces nothing to receive: the first byte ends the transfer, none is written.
        {"size_0_stops_at_the_first_byte", big, FilePeer::Then::KeepSending, 0, "", kFailed, kEndMoreThanAnnounced},
        {"negative_size_stops_at_the_first_byte", big, FilePeer::Then::Close, -5, "", kFailed, kEndMoreThanAnnounced},
        // Blocks of 1000 bytes never meet 2500 exactly: the block that crosses it is cut.
        {"more_than_announced", Bytes(1000), FilePeer::Then::KeepSending, 2500,
         Bytes(1000) + Bytes(1000) + Bytes(500), kFailed, kEndMoreThanAnnounced},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The peer comes first, because the offer has to carry its port.
        FilePeer peer(c.sent, c.then);
        const auto record = Offer(peer.Port(), c.announced);

        const TransferEnd end = ReceiveInto(*record, c.name);
        EXPECT_EQ(end.path, Target(c.name));
        // True even where nothing is written: once connected, a size of 0 leaves an empty file.
        EXPECT_TRUE(end.fileMade);
        EXPECT_EQ(end.reason, c.expectedReason);
        // The reason is kept in the record too, so it can still be looked up after the callback
        // has run.
        EXPECT_EQ(record->endReason, c.expectedReason);
        EXPECT_EQ(record->state, c.expectedState);
        // Counts the bytes that went into the file: for 2500 announced and blocks of 1000 it is
        // 2500, although 3000 or more were sent.
        EXPECT_EQ(record->bytesReceived, static_cast<std::int64_t>(c.expectedFile.size()));
        EXPECT_EQ(m_dir.Read(c.name), c.expectedFile);
        EXPECT_EQ(record->localPath, Target(c.name));
    }
}

// A sender that waits for each acknowledgement only finishes when the counts are right; the
// counts it read go up with every read and end at the size.
TEST_F(Transfers, SendOffersAreAcknowledgedAfterEveryRead)
{
    // 100 bytes can arrive in one read, while the larger sizes take several and so need several
    // counts.
    const struct {
        const char* name;
        std::size_t size;
        bool ipv6;
    } cases[] = {
        {"one_block", 100, false},
        {"many_blocks", 50000, false},
        {"over_ipv6", 20000, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string sent = Bytes(c.size);
        FilePeer peer(sent, FilePeer::Then::AwaitAcks, c.ipv6);
        // An IPv6 address stands in the offer as text, an IPv4 one as a number.
        const auto record = SendOffer(peer.Port(), static_cast<std::int64_t>(c.size), c.ipv6 ? "::1" : "2130706433");

        const TransferEnd end = ReceiveInto(*record, c.name);
        EXPECT_EQ(end.reason, kEndComplete);
        EXPECT_EQ(m_dir.Read(c.name), sent);
        const std::vector<std::uint32_t> acks = peer.TakeAcks();
        ASSERT_FALSE(acks.empty());
        EXPECT_TRUE(std::ranges::is_sorted(acks)) << "counts only grow";
        // The last count has to be the full size, since that is how the sender learns that
        // everything arrived.
        EXPECT_EQ(acks.back(), c.size);
    }
}

// A sender that reads the counts only once it sent everything keeps sending while the counts pile
// up unread: the receiver never waits for room for them, and the last one still reaches it.
TEST_F(Transfers, ASenderThatReadsCountsOnlyAtTheEndStillGetsTheLastOne)
{
    // A receiver stuck on sending its counts would stop reading and both sides would wait for each
    // other; the time limit turns that into a failed test instead of a hang.
    SetIdleTimeout(std::chrono::milliseconds(2000));
    // 8 << 20 is 8388608 bytes, which takes many reads and so leaves many counts unread.
    const std::string sent = Bytes(8 << 20);
    FilePeer peer(sent, FilePeer::Then::AcksAtTheEnd);
    const auto record = SendOffer(peer.Port(), static_cast<std::int64_t>(sent.size()));

    const TransferEnd end = ReceiveInto(*record, "late_reader");
    EXPECT_EQ(end.reason, kEndComplete);
    EXPECT_EQ(m_dir.Read("late_reader"), sent);
    const std::vector<std::uint32_t> acks = peer.TakeAcks();
    ASSERT_FALSE(acks.empty());
    EXPECT_TRUE(std::ranges::is_sorted(acks)) << "counts only grow";
    EXPECT_EQ(acks.back(), sent.size());
    // The timeout outlives the test, so it is put back for the ones that follow.
    SetIdleTimeout(kDefaultIdleTimeout);
}

// A SEND peer that ignores acknowledgements, sends too much, goes silent or closes early ends the
// same way as a TSEND one; nothing past the announced size is written.
TEST_F(Transfers, SendOffersEndLikeTSendOnes)
{
    // Short, because the "stalls" case has to sit through it; the peers that close or send enough
    // end sooner.
    SetIdleTimeout(std::chrono::milliseconds(200));
    const std::string big = Bytes(25000);
    const ReceiveCase cases[] = {
        {"acks_never_read", big, FilePeer::Then::StayOpen, 25000, big, kComplete, kEndComplete},
        {"early_close", "abcd", FilePeer::Then::Close, 100, "abcd", kFailed, kEndClosedEarly},
        {"empty_file", "", FilePeer::Then::Close, 0, "", kComplete, kEndComplete},
        {"more_than_announced", Bytes(1000), FilePeer::Then::KeepSending, 2500,
         Bytes(1000) + Bytes(1000) + Bytes(500), kFailed, kEndMoreThanAnnounced},
        {"stalls", "first bytes", FilePeer::Then::StayOpen, 1000, "first bytes", kFailed, kEndNothingArrived},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FilePeer peer(c.sent, c.then);
        const auto record = SendOffer(peer.Port(), c.announced);
        const TransferEnd end = ReceiveInto(*record, c.name);
        EXPECT_EQ(end.reason, c.expectedReason);
        EXPECT_EQ(record->state, c.expectedState);
        // A half file keeps ".part", so it is never taken for the whole one.
        const std::string kept = c.expectedState == kComplete ? c.name : std::string(c.name) + ".part";
        EXPECT_EQ(end.path, Target(kept));
        EXPECT_EQ(m_dir.Read(kept), c.expectedFile);
        // Just one of the two names may exist: the plain one after success, the ".part" one after
        // a failure. A finished transfer therefore has to rename its file and leave no copy
        // behind.
        EXPECT_EQ(std::filesystem::exists(m_dir.File(std::string(c.name) + ".part")), c.expectedState != kComplete);
        EXPECT_EQ(std::filesystem::exists(m_dir.File(c.name)), c.expectedState == kComplete);
    }
    SetIdleTimeout(kDefaultIdleTimeout);
}

// Only the low 32 bits of the total are sent. 4294967301 is 4294967296 + 5, so it goes out as 0,
// 0, 0, 5, and exactly 4 GiB looks the same as nothing received.
TEST(Acknowledgement, FourBytesMostSignificantFirstWrappingPast4GiB)
{
    using Bytes4 = std::array<unsigned char, 4>;
    const struct {
        const char* name;
        std::int64_t received;
        Bytes4 expected;
    } cases[] = {
        {"zero", 0, {0, 0, 0, 0}},
        {"order", 0x01020304, {1, 2, 3, 4}},
        {"largest_before_wrap", 4294967295LL, {255, 255, 255, 255}},
        {"4_gib_wraps_to_0", 4294967296LL, {0, 0, 0, 0}},
        {"past_4_gib", 4294967301LL, {0, 0, 0, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Acknowledgement(c.received), c.expected);
    }
}

TEST_F(Transfers, APeerThatSendsNothingForTheIdleTimeFails)
{
    SetIdleTimeout(std::chrono::milliseconds(200));
    // The time limit has to hold both before the first byte and between later ones, so each case
    // goes silent at a different point.
    const struct {
        const char* name;
        std::string sent;
    } cases[] = {
        {"silent_from_the_start", ""},
        {"silent_after_some_bytes", "first bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FilePeer peer(c.sent, FilePeer::Then::StayOpen);
        const auto record = Offer(peer.Port(), 1000);

        const TransferEnd end = ReceiveInto(*record, c.name);
        EXPECT_EQ(end.reason, kEndNothingArrived);
        EXPECT_EQ(record->state, kFailed);
        // Of the 1000 bytes announced, only those that came are counted: 0 in the first case, 11
        // in the second.
        EXPECT_EQ(record->bytesReceived, static_cast<std::int64_t>(c.sent.size()));
        EXPECT_EQ(m_dir.Read(c.name), c.sent) << "what came stays";
    }
    SetIdleTimeout(kDefaultIdleTimeout);
}

// A file-size limit makes the kernel refuse a write the way a full disk does (the write fails
// part way), which an unprivileged test can arrange: RLIMIT_FSIZE with SIGXFSZ ignored, so the
// write returns EFBIG instead of the signal ending the process. The limit is this process's
// own and is lifted again before anything else writes.
class FileSizeLimit {
public:
    // Saves the old limit and signal handler, then applies the new ones.
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_before);
        // Ignored before the limit drops, so that no write can meet the limit while the signal
        // would still end the process.
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = m_before;
        // Only the soft limit is lowered. An unprivileged process may raise it again up to the
        // hard limit, which stays as it was; lowering the hard one could not be undone.
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    // Undoes the constructor in reverse: the limit goes first, so the signal is still ignored for
    // as long as a write could cause it.
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_before);
        std::signal(SIGXFSZ, m_signal);
    }
    // A copy would restore the limit a second time, possibly in the middle of another object's
    // lifetime.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_before{};
    // The handler found by the constructor, handed back by the destructor.
    void (*m_signal)(int) = SIG_DFL;
};

TEST_F(Transfers, AWriteTheDiskRefusesFailsAndKeepsWhatWasWritten)
{
    // 65536 bytes, well below the 200000 sent, so the limit is met in the middle of the transfer.
    constexpr std::size_t kRoom = 64 * 1024;
    const std::string sent = Bytes(200000);
    FilePeer peer(sent, FilePeer::Then::StayOpen);
    const auto record = Offer(peer.Port(), static_cast<std::int64_t>(sent.size()));
    // Declared outside the block so the result outlives the limit, which is lifted at the closing
    // brace before anything is checked.
    TransferEnd end;
    {
        const FileSizeLimit limit(kRoom);
        end = ReceiveInto(*record, "full");
    }
    EXPECT_EQ(end.reason, kEndWriteFailed);
    EXPECT_EQ(end.error, EFBIG);
    EXPECT_EQ(record->endError, EFBIG);
    EXPECT_EQ(record->state, kFailed);
    // Bytes that were read from the socket but could not be written are not counted, so the count
    // matches the size of the file.
    EXPECT_EQ(record->bytesReceived, static_cast<std::int64_t>(kRoom));
    EXPECT_EQ(m_dir.Read("full"), sent.substr(0, kRoom));
}

// The file is made only after the connection stands, so a failed attempt leaves no empty file that
// would block the same name later.
TEST_F(Transfers, AConnectionThatFailsEndsInStateTwoWithoutAFile)
{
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
        const TransferEnd end = ReceiveInto(*record, c.name);
        EXPECT_EQ(record->state, kFailed);
        EXPECT_EQ(end.reason, kEndNoConnection);
        EXPECT_FALSE(end.fileMade);
        EXPECT_FALSE(std::filesystem::exists(m_dir.File(c.name)));
    }
}

TEST_F(Transfers, ASendToAnUnspecifiedOrRefusingAddressMakesNoFile)
{
    RefusingPort refusing;
    for (const char* address : {"0", "::", "::ffff:0.0.0.0", "2130706433"}) {
        SCOPED_TRACE(address);
        const auto record = SendOffer(refusing.Port(), 10, address);
        // The same name serves every pass. That works because no pass leaves a file; otherwise the
        // next Accept() would answer TargetExists.
        const TransferEnd end = ReceiveInto(*record, "unreachable");
        EXPECT_EQ(end.reason, kEndNoConnection);
        EXPECT_FALSE(std::filesystem::exists(m_dir.File("unreachable")));
    }
}

TEST_F(Transfers, CancelOfASendThatWaitsForItsPeerReturns)
{
    FilePeer peer("", FilePeer::Then::StayOpen);
    const auto record = SendOffer(peer.Port(), 100);
    ASSERT_EQ(Accept(record->Identity(), Target("waiting"), {}), AcceptResult::Started);
    // The peer sends nothing, so from here on the worker is waiting for data, which is the wait
    // that Cancel() has to break.
    WaitUntil([&] { return record->state == kReceiving; });
    EXPECT_TRUE(Cancel(record->Identity()));
    // Can be read at once, without another wait: the worker has ended by the time Cancel()
    // returns.
    EXPECT_EQ(record->endReason, kEndStopped);
    EXPECT_EQ(Count(), 0u);
}

// A file is never overwritten. The check comes before anything else happens to the offer: no
// worker starts, the state stays kOffered and the peer sees no connection.
TEST_F(Transfers, AnExistingTargetStartsNothing)
{
    FilePeer peer("new", FilePeer::Then::Close);
    const auto record = Offer(peer.Port(), 3);
    m_dir.Write("old", "old");
    std::filesystem::create_directory(m_dir.File("folder"));

    EXPECT_EQ(Accept(record->Identity(), Target("old"), {}), AcceptResult::TargetExists);
    EXPECT_EQ(Accept(record->Identity(), Target("folder"), {}), AcceptResult::TargetExists);
    // "old" is a plain file, so nothing can lie below it; such a path is refused like a taken one.
    EXPECT_EQ(Accept(record->Identity(), Target("old/f"), {}), AcceptResult::TargetExists);  // existence unknown
    EXPECT_FALSE(record->WorkerStarted());
    EXPECT_EQ(record->state, kOffered);
    EXPECT_EQ(m_dir.Read("old"), "old");
    EXPECT_FALSE(peer.Connected());
}

TEST_F(Transfers, ASecondAcceptStartsNoSecondWorker)
{
    FilePeer peer("data", FilePeer::Then::Close);
    const auto record = Offer(peer.Port(), 4);
    EXPECT_EQ(ReceiveInto(*record, "first").path, Target("first"));

    // An offer can be accepted once, even if its transfer is long over. The refused call must not
    // touch localPath, which still names the first file.
    EXPECT_EQ(Accept(record->Identity(), Target("second"), {}), AcceptResult::AlreadyStarted);
    EXPECT_EQ(record->localPath, Target("first"));
    EXPECT_FALSE(std::filesystem::exists(m_dir.File("second")));
    // No record here has the identity 0, so there is nothing to accept.
    EXPECT_EQ(Accept(0, Target("third"), {}), AcceptResult::NotFound);
}

TEST_F(Transfers, CancelOfAStalledTransferReturnsAndRemovesTheRecord)
{
    FilePeer peer("", FilePeer::Then::StayOpen);
    const auto record = Offer(peer.Port(), 100);
    ASSERT_EQ(Accept(record->Identity(), Target("stalled"), {}), AcceptResult::Started);
    WaitUntil([&] { return record->state == kReceiving; });

    EXPECT_TRUE(Cancel(record->Identity()));
    // Cancel() both ends the worker and drops the record, unlike StopAllTransfers(), which keeps
    // it. The fields below are read through the pointer this test still holds.
    EXPECT_EQ(Find(record->Identity()), nullptr);
    EXPECT_EQ(Count(), 0u);
    EXPECT_EQ(record->state, kFailed);
    EXPECT_EQ(record->endReason, kEndStopped) << "the user's own cancel is not a fault to report";
    EXPECT_TRUE(std::filesystem::exists(m_dir.File("stalled")));  // the partial file stays
}

// Sets up one transfer in each situation: complete, failed, receiving and merely offered. The
// first two count as ended, whatever their result.
TEST_F(Transfers, ClearEndedRemovesEndedTransfersOnly)
{
    FilePeer done("ok", FilePeer::Then::Close);
    FilePeer early("x", FilePeer::Then::Close);
    FilePeer running("", FilePeer::Then::StayOpen);
    const auto complete = Offer(done.Port(), 2);
    const auto failed = Offer(early.Port(), 5);
    const auto receiving = Offer(running.Port(), 5);
    // Never accepted, so no connection to port 1 is attempted.
    const auto waiting = Offer(1, 5);
    ReceiveInto(*complete, "complete");
    ReceiveInto(*failed, "failed");
    ASSERT_EQ(Accept(receiving->Identity(), Target("receiving"), {}), AcceptResult::Started);
    WaitUntil([&] { return receiving->state == kReceiving; });
    int changes = 0;
    // Set only now, so the offers and transfers above do not add to the count.
    SetListChanged([&] { ++changes; });

    EXPECT_EQ(ClearEnded(), 2u);
    EXPECT_EQ(changes, 1) << "one refresh for the lot";
    // Compares the pointers, so the same two records must remain, in the order in which they were
    // offered.
    EXPECT_EQ(Records(), (std::vector{receiving, waiting}));
    EXPECT_EQ(m_dir.Read("complete"), "ok") << "the files stay";
    EXPECT_EQ(m_dir.Read("failed"), "x");
    EXPECT_EQ(ClearEnded(), 0u);
    // A call that removes nothing must not ask for a refresh either.
    EXPECT_EQ(changes, 1);
}

TEST_F(Transfers, StopAllTransfersJoinsEveryWorkerAndKeepsTheRecords)
{
    FilePeer first("", FilePeer::Then::StayOpen);
    FilePeer second("", FilePeer::Then::StayOpen);
    const auto a = Offer(first.Port(), 100);
    const auto b = Offer(second.Port(), 100);
    ASSERT_EQ(Accept(a->Identity(), Target("a"), {}), AcceptResult::Started);
    ASSERT_EQ(Accept(b->Identity(), Target("b"), {}), AcceptResult::Started);
    WaitUntil([&] { return a->state == kReceiving && b->state == kReceiving; });

    StopAllTransfers();
    // Read without waiting, which holds only because StopAllTransfers() returns after the workers
    // have been joined.
    EXPECT_EQ(a->state, kFailed);
    EXPECT_EQ(b->state, kFailed);
    EXPECT_EQ(Count(), 2u);
    // A stopped transfer counts as started, so it cannot be taken up again from its old record.
    EXPECT_EQ(Accept(a->Identity(), Target("again"), {}), AcceptResult::AlreadyStarted);
}

// The views point at string literals, which last for the whole program, so the table can hold them
// without copies.
struct NameCase {
    const char* name;
    std::u16string_view offered;
    std::u16string_view suggested;
};

// A name no file system takes: cut to 255 UTF-8 bytes, the extension kept, no half character.
TEST(SuggestedSaveName, LongNamesAreCutToWhatAFileSystemTakes)
{
    const std::u16string ascii(4096, u'a');
    EXPECT_EQ(SuggestedSaveName(ascii), std::u16string(255, u'a'));
    // Only the last extension is kept: ".gz" takes 3 of the 255 bytes and leaves 252 for the rest.
    EXPECT_EQ(SuggestedSaveName(ascii + u".tar.gz"), std::u16string(252, u'a') + u".gz");
    std::u16string wide;
    for (int i = 0; i < 2000; ++i) wide += u"\U0001F600";  // four UTF-8 bytes each
    const std::u16string cut = SuggestedSaveName(wide + u".png");
    // ".png" leaves 251 bytes, enough for 62 characters of four bytes each; a 63rd would be cut in
    // half. Each one is two UTF-16 units, hence 2 * 62.
    EXPECT_EQ(cut, wide.substr(0, 2 * 62) + u".png");
    // Each letter takes two bytes in UTF-8, so 127 of them make 254, and the one byte left over
    // stays unused.
    EXPECT_EQ(SuggestedSaveName(std::u16string(300, u'\u00e9')), std::u16string(127, u'\u00e9'));
}

TEST(SuggestedSaveName, KeepsOnlyAPlainFileName)
{
    const NameCase cases[] = {
        {"plain", u"report.pdf", u"report.pdf"},
        {"folders_and_leading_dot", u"../../.bashrc", u"bashrc"},
        {"backslash_folders", u"..\\..\\boot.ini", u"boot.ini"},
        {"absolute", u"/etc/passwd", u"passwd"},
        {"control_characters", u"a\x01\x1b" u"b\u0085\x7f.txt", u"ab.txt"},
        // "photo<RLO>gpj.exe" would read as "photoexe.jpg".
        {"right_to_left_override", u"photo\u202Egpj.exe", u"photogpj.exe"},
        {"every_direction_control", u"\u202A\u202B\u202C\u202Da\u2066\u2067\u2068\u2069b\u200E\u200F\u061C.txt",
         u"ab.txt"},
        {"direction_control_hides_a_leading_dot", u"\u200F.bashrc", u"bashrc"},
        {"other_letters_kept", u"\u05E9\u05DC\u05D5\u05DD.txt", u"\u05E9\u05DC\u05D5\u05DD.txt"},
        {"inner_dots_kept", u"a..b.tar.gz", u"a..b.tar.gz"},
        {"only_dots", u"..", u"download"},
        {"ends_in_slash", u"folder/", u"download"},
        {"empty", u"", u"download"},
        {"leading_dash", u"-rf", u"rf"},
        {"leading_dashes_dots_and_blanks", u" -.-x.txt", u"x.txt"},
        {"folders_then_dash", u"../-n", u"n"},
        {"only_dashes", u"--", u"download"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SuggestedSaveName(c.offered), c.suggested);
    }
}

}  // namespace
}  // namespace parlix::dcc::test
