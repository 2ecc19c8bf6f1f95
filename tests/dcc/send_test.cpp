// Offering our own files with "DCC SEND": the offer text, the acknowledgement count, and whole
// transfers to this program's own receive worker and to loopback peers that never come, stall
// or are cancelled.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <future>
#include <random>
#include <string>
#include <thread>

#include "dcc/acknowledgement.h"
#include "dcc/files_list_fixture.h"
#include "dcc/send_offer.h"
#include "dcc/send_worker.h"
#include "support/temp_dir.h"

namespace parlix::dcc::test {
namespace {

// Follows an offered file from the text of the CTCP message to the end of its transfer. The first
// tests check that text and the acknowledgement count on their own. The Sending tests start a
// worker through Offer(), which catches the line meant for the IRC server, and then play the
// receiving side with a raw socket or with this program's own Accept(). The worker reports its end
// through the promise m_sent, and tests that start one wait on it. The timeouts are shared state,
// so a test sets them before Offer() and TearDown() restores them.
TEST(SendOffer, NamesAndAddresses)
{
    struct Case {
        const char* path;
        const char* address;
        std::uint16_t port;
        std::int64_t size;
        const char* expected;
    };
    const Case cases[] = {
        {"/home/a/my file.txt", "127.0.0.1", 5000, 12, "DCC SEND \"my file.txt\" 2130706433 5000 12"},
        {"/tmp/plain.bin", "192.0.2.7", 1, 0, "DCC SEND plain.bin 3221225991 1 0"},
        {"rel/x", "::1", 65535, 5000000000, "DCC SEND x ::1 65535 5000000000"},
        // A line feed or U+0001 would end the line or the CTCP, a quote the quoted name.
        {"/t/a\nb\x01\"c d", "10.0.0.1", 7, 3, "DCC SEND \"a_b__c d\" 167772161 7 3"},
        {"/t/dir/", "10.0.0.1", 7, 3, "DCC SEND file 167772161 7 3"},
        {"/t/x", "not an address", 7, 3, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SendOfferText(OfferedFileName(c.path), c.address, c.port, c.size), c.expected) << c.path;
    }
}

// Builds a count with the receiver's own encoder, so the decoder is tested against the bytes the
// receive side produces.
std::array<unsigned char, 4> Count(std::uint32_t count)
{
    return Acknowledgement(count);
}

TEST(AcknowledgedCount, WrapsPastFourGibAndIgnoresNonsense)
{
    constexpr std::int64_t kFourGib = std::int64_t{1} << 32;
    struct Case {
        std::int64_t sent;
        std::vector<std::uint32_t> counts;
        std::int64_t expected;
    };
    // A count has only 32 bits, so the total is rebuilt from how it moves. In the second case
    // 0xFFFFFFF0 is followed by 5: the smaller value is read as one wrap, giving 4 GiB + 5, which
    // fits the 4 GiB + 10 sent. In the fourth case 40 after 50 would mean 4 GiB + 40, more than
    // the 100 sent, so it is dropped.
    const Case cases[] = {
        {100, {10, 50, 100}, 100},
        {kFourGib + 10, {0xFFFFFFF0u, 5}, kFourGib + 5},  // the count wrapped
        {100, {50, 200}, 50},                             // more than was sent: ignored
        {100, {50, 40}, 50},                              // a count that went back: ignored
        {kFourGib + 10, {10}, 10},                        // the first 4 GiB are not skipped
    };
    for (const Case& c : cases) {
        AcknowledgedCount acks;
        for (const std::uint32_t count : c.counts) {
            const auto bytes = Count(count);
            // Split in two reads, as TCP may deliver them.
            acks.Take(bytes.data(), 1, c.sent);
            // The first call leaves one byte of an unfinished count, which has to be kept until
            // these three complete it.
            acks.Take(bytes.data() + 1, 3, c.sent);
        }
        EXPECT_EQ(acks.Acknowledged(), c.expected) << c.sent;
    }
}

class Sending : public FilesListTest {
protected:
    void TearDown() override
    {
        // The base class cleans up first, while the shortened timeouts still apply; the defaults
        // are back before the next test.
        FilesListTest::TearDown();
        SetListenTimeout(kDefaultListenTimeout);
        SetIdleTimeout(kDefaultIdleTimeout);
    }

    // Offers name (written with bytes) and returns the CTCP text of the queued line.
    std::string Offer(const std::string& name, const std::string& bytes)
    {
        // The file must exist before SendFileFrom() is called, because a missing one is refused
        // with NoFile.
        m_dir.Write(name, bytes);
        std::string queued;
        // Returning true tells the sender that the line was accepted; false would make it drop the
        // offer.
        const auto queue = [&queued](const std::string& line) {
            queued = line;
            return true;
        };
        EXPECT_EQ(SendFileFrom("127.0.0.1", Nick(u"bob"), m_dir.File(name).u16string(), queue,
                               [this](const TransferEnd& end) { m_sent.set_value(end); }),
                  SendResult::Offered);
        const std::string prefix = "PRIVMSG bob :\x01";
        EXPECT_TRUE(queued.starts_with(prefix)) << queued;
        // The bound on the start keeps substr() from throwing when the queued line is shorter than
        // the prefix, so a wrong line shows up as a failed expectation.
        return queued.substr(std::min(prefix.size(), queued.size()));
    }

    // Returns the first outgoing record, or null when there is none. A test that also records an
    // incoming offer needs this, since the newest record is then the incoming one.
    std::shared_ptr<PENDING_FILE> Outgoing() const
    {
        for (const auto& record : Records()) {
            if (record->outgoing) return record;
        }
        return nullptr;
    }

    // A peer that connects to the offer's port and reads without acknowledging.
    static int ConnectSilently(std::int32_t port)
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        return fd;
    }

    parlix::test::TempDir m_dir;
    // A promise can be fulfilled only once, so a test that offers a second time has to replace it
    // first.
    std::promise<TransferEnd> m_sent;
};

TEST_F(Sending, ToOurOwnReceiverByteForByte)
{
    std::string bytes(700001, '\0');
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(7);
    for (char& c : bytes) c = static_cast<char>(random());
    const std::string ctcp = Offer("my file.bin", bytes);
    EXPECT_TRUE(ctcp.starts_with("DCC SEND \"my file.bin\" 2130706433 ")) << ctcp;
    // The offer must not tell the other side where the file lies on this machine.
    EXPECT_EQ(ctcp.find(m_dir.Path().string()), std::string::npos);

    // The text caught from the sender is fed back as if alice had sent it, so both ends of the
    // transfer run in this process.
    ASSERT_EQ(RecordOffer(Nick(u"alice"), ctcp), OfferOutcome::Recorded);
    const auto incoming = Records().back();
    ASSERT_FALSE(incoming->outgoing);
    std::promise<TransferEnd> received;
    ASSERT_EQ(Accept(incoming->Identity(), m_dir.File("copy.bin").u16string(),
                     [&](const TransferEnd& end) { received.set_value(end); }),
              AcceptResult::Started);

    EXPECT_EQ(received.get_future().get().reason, kEndComplete);
    EXPECT_EQ(m_sent.get_future().get().reason, kEndComplete);
    EXPECT_EQ(m_dir.Read("copy.bin"), bytes);
    const auto outgoing = Outgoing();
    ASSERT_NE(outgoing, nullptr);
    EXPECT_EQ(outgoing->state, kComplete);
    // On an outgoing record bytesReceived counts what the peer acknowledged, here the whole file.
    EXPECT_EQ(outgoing->bytesReceived, static_cast<std::int64_t>(bytes.size()));
    // An outgoing record is never received into.
    EXPECT_EQ(Accept(outgoing->Identity(), m_dir.File("other").u16string(), {}), AcceptResult::AlreadyStarted);
}

TEST_F(Sending, EmptyFileIsCompleteOnceTheReceiverConnected)
{
    const std::string ctcp = Offer("empty", "");
    ASSERT_EQ(RecordOffer(Nick(u"alice"), ctcp), OfferOutcome::Recorded);
    std::promise<TransferEnd> received;
    ASSERT_EQ(Accept(Records().back()->Identity(), m_dir.File("copy").u16string(),
                     [&](const TransferEnd& end) { received.set_value(end); }),
              AcceptResult::Started);
    // With no bytes to acknowledge, the connection alone has to complete the transfer; waiting for
    // a count would run into the idle timeout.
    EXPECT_EQ(m_sent.get_future().get().reason, kEndComplete);
    EXPECT_EQ(received.get_future().get().reason, kEndComplete);
}

TEST_F(Sending, NobodyConnectsAndThePortCloses)
{
    SetListenTimeout(std::chrono::milliseconds(50));
    Offer("f", "abc");
    const auto outgoing = Outgoing();
    ASSERT_NE(outgoing, nullptr);
    // For an outgoing record remotePort holds the port we listen on ourselves.
    const std::int32_t port = outgoing->remotePort;
    EXPECT_EQ(m_sent.get_future().get().reason, kEndNobodyCame);
    EXPECT_EQ(outgoing->state, kFailed);
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The connection must fail: once the wait is over, nothing may still listen on the offered
    // port.
    EXPECT_NE(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
}

TEST_F(Sending, PeerThatNeverAcknowledgesFails)
{
    SetIdleTimeout(std::chrono::milliseconds(100));
    Offer("f", "abc");
    const int peer = ConnectSilently(Outgoing()->remotePort);
    EXPECT_EQ(m_sent.get_future().get().reason, kEndNothingArrived);
    // The three bytes fit in the socket buffers, but sent bytes do not count as received until
    // they are acknowledged.
    EXPECT_EQ(Outgoing()->bytesReceived, 0);
    ::close(peer);
}

TEST_F(Sending, PeerThatClosesBeforeTheLastAcknowledgementFails)
{
    Offer("f", std::string(1000, 'x'));
    const int peer = ConnectSilently(Outgoing()->remotePort);
    const auto half = Acknowledgement(500);
    char buffer[1000];
    // All 1000 bytes are read before the close. Closing with unread data would reset the
    // connection, and the sender could then see an error in place of an orderly end.
    ASSERT_GT(::recv(peer, buffer, sizeof buffer, MSG_WAITALL), 0);
    ASSERT_EQ(::send(peer, half.data(), half.size(), MSG_NOSIGNAL), 4);
    ::close(peer);
    EXPECT_EQ(m_sent.get_future().get().reason, kEndClosedEarly);
}

TEST_F(Sending, CancelWhileListeningAndWhileSending)
{
    for (const bool connected : {false, true}) {
        // The second pass needs a fresh promise, because the first one is already fulfilled.
        m_sent = {};
        Offer("f", std::string(100, 'x'));
        const auto outgoing = Outgoing();
        ASSERT_NE(outgoing, nullptr);
        const int peer = connected ? ConnectSilently(outgoing->remotePort) : -1;
        if (connected) {
            while (outgoing->state != kReceiving) std::this_thread::yield();
        }
        // Without the wait above, the second pass could cancel while the worker is still listening
        // and so repeat the first.
        EXPECT_TRUE(Cancel(outgoing->Identity()));
        EXPECT_EQ(m_sent.get_future().get().reason, kEndStopped) << connected;
        // Cancel() also takes the record off the list, so the next pass finds its own record and
        // not this one.
        EXPECT_EQ(Outgoing(), nullptr);
        if (peer >= 0) ::close(peer);
    }
}

TEST_F(Sending, RefusesWhatIsNotAReadableFile)
{
    const auto queue = [](const std::string&) { return true; };
    EXPECT_EQ(SendFileFrom("127.0.0.1", Nick(u"bob"), m_dir.File("missing").u16string(), queue, {}), SendResult::NoFile);
    // A directory exists but is no file to send, so it is refused like a missing path.
    EXPECT_EQ(SendFileFrom("127.0.0.1", Nick(u"bob"), m_dir.Path().u16string(), queue, {}), SendResult::NoFile);
    EXPECT_TRUE(Records().empty());
}

TEST_F(Sending, AnOfferThatCannotBeQueuedLeavesNothing)
{
    m_dir.Write("f", "abc");
    const auto refuse = [](const std::string&) { return false; };
    EXPECT_EQ(SendFileFrom("127.0.0.1", Nick(u"bob"), m_dir.File("f").u16string(), refuse, {}), SendResult::NotSent);
    // The peer never heard of the offer, so no record may stay behind for it.
    EXPECT_TRUE(Records().empty());
}

}  // namespace
}  // namespace parlix::dcc::test
