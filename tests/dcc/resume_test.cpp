// Continuing broken SEND transfers: the request and answer texts, which file is a partial one,
// and resumes against loopback peers (from the middle, an answer that never comes or is wrong).
#include "dcc/resume_request.h"
#include "dcc/transfers.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <future>
#include <thread>

#include "dcc/file_peer.h"
#include "dcc/files_list_fixture.h"
#include "dcc/receive_worker.h"
#include "dcc/send_worker.h"
#include "engine/net/xsocket.h"
#include "engine/session/outgoing_queue.h"
#include "engine/session/server.h"
#include "support/temp_dir.h"

namespace parlix::dcc::test {
namespace {

// Follows the continuation of a broken SEND transfer from its request texts to the finished file.
// The first tests check the texts alone. The others use a session whose lines are queued instead
// of written, so the test plays the other side: it takes the queued line with Sent, hands an
// answer to TakeResumeAnswer or TakeResumeRequest, and waits on a promise that the end callback
// fulfils. The bytes come over loopback, from a FilePeer or from our own sender. PassiveResumes
// adds a real connection, because a passive side needs a local address to listen at.
TEST(ResumeRequest, NamesThePortAndThePosition)
{
    // A line break in the name would end the IRC line, \x01 would end the CTCP text and a quote
    // would end the quoted name, so these are left out. When nothing remains, the word "file"
    // stands in, since an empty name would move the port into the name's place.
    const struct {
        const char* name;
        std::u16string_view offered;
        std::string_view expected;
    } cases[] = {
        {"plain", u"a.txt", "DCC RESUME a.txt 995 1000"},
        {"blank_quoted", u"my file.txt", "DCC RESUME \"my file.txt\" 995 1000"},
        {"controls_and_quotes_left_out", u"a\r\n\x01\"b", "DCC RESUME ab 995 1000"},
        {"nothing_left", u"\x01", "DCC RESUME file 995 1000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ResumeRequest(c.offered, 995, 1000), c.expected);
    }
}

// Both words read the same fields; each reader takes only its own word.
TEST(ReadResumeFields, Table)
{
    // Port 0 is valid only together with a token, as in a passive SEND. Position 0 is valid, and
    // positions go past 32 bits. Unlike a SEND offer, where fields after the token are ignored, a
    // fifth field after the request words makes this text unreadable.
    const struct {
        const char* name;
        std::string_view rest;  // what follows "DCC ACCEPT " or "DCC RESUME "
        std::optional<ResumeFields> expected;
    } cases[] = {
        {"plain", "a.txt 995 1000\x01", ResumeFields{995, 1000, {}}},
        {"position_0", "file.ext 995 0\x01", ResumeFields{995, 0, {}}},
        {"quoted_name", "\"my file.txt\" 995 1000", ResumeFields{995, 1000, {}}},
        {"with_token", "a 995 1000 7", ResumeFields{995, 1000, "7"}},
        {"passive_port_0_with_token", "a 0 1000 abc\x01", ResumeFields{0, 1000, "abc"}},
        {"past_4_gib", "a 995 5000000000", ResumeFields{995, 5000000000, {}}},
        {"no_position", "a 995", std::nullopt},
        {"nothing_after_the_words", "", std::nullopt},
        {"only_blanks_and_marker", "  \x01", std::nullopt},
        {"port_0_without_token", "a 0 1000", std::nullopt},
        {"port_70000", "a 70000 1000", std::nullopt},
        {"negative_position", "a 995 -1", std::nullopt},
        {"position_20_digits", "a 995 99999999999999999999", std::nullopt},
        {"too_many_fields", "a 995 1 2 3", std::nullopt},
        {"token_with_a_control", "a 0 1 \x02x", std::nullopt},
        {"unclosed_quote", "\"a 995 1000", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string accept = "DCC ACCEPT " + std::string(c.rest);
        // One text has the leading \x01 and the other has not, as the readers take both forms.
        const std::string resume = "\x01" "DCC RESUME " + std::string(c.rest);
        for (const auto& fields : {ReadResumeAnswer(accept), ReadResumeRequest(resume)}) {
            ASSERT_EQ(fields.has_value(), c.expected.has_value());
            if (!fields) continue;
            EXPECT_EQ(fields->port, c.expected->port);
            EXPECT_EQ(fields->position, c.expected->position);
            EXPECT_EQ(fields->token, c.expected->token);
        }
        // An answer read as a request, or the reverse, would let one side act on a text meant for
        // the other.
        EXPECT_FALSE(ReadResumeAnswer(resume));
        EXPECT_FALSE(ReadResumeRequest(accept));
    }
    EXPECT_FALSE(ReadResumeAnswer("dcc accept a 995 1000"));
    // The passive form: port 0 and the token are passed on, and the name is quoted for its blank.
    EXPECT_EQ(ResumeAccept(u"my file", 0, 5, "7"), "DCC ACCEPT \"my file\" 0 5 7");
}

std::string Bytes(std::size_t n)
{
    std::string bytes(n, '\0');
    // The pattern repeats after 256 bytes, so bytes sent from a wrong place show up. At 20000 the
    // value is 161 (20000 is 78*256 + 32, and 32*13 + 1 = 417 = 256 + 161), while a file sent
    // again from its start would put a 1 there.
    for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>(i * 13 + 1);
    return bytes;
}

// A session whose lines are queued, never written: the test reads what a resume asks.
class Resumes : public FilesListTest {
protected:
    // The base class empties the list first. The queue is what Resume writes its request to;
    // without one it returns NotSent.
    void SetUp() override
    {
        FilesListTest::SetUp();
        m_session->SetOutgoing(m_queue);
    }
    void TearDown() override
    {
        // The timeout is process-wide, so a short one set by a test would otherwise stay in force
        // for the tests after it.
        SetResumeTimeout(kDefaultResumeTimeout);
        FilesListTest::TearDown();
    }

    std::shared_ptr<PENDING_FILE> SendOffer(std::int32_t port, std::int64_t size)
    {
        EXPECT_EQ(RecordOffer(Nick(u"bob"), "DCC SEND f 2130706433 " + std::to_string(port) + " " +
                                                std::to_string(size) + "\x01", m_session),
                  OfferOutcome::Recorded);
        return Records().back();
    }
    std::u16string Target(const std::string& name) const { return m_dir.File(name).u16string(); }
    // Takes one line out of the queue, or returns an empty string when none is to be had. A taken
    // line is gone, so a test has to call this in the order in which the lines were queued.
    std::string Sent()
    {
        std::string line;
        return m_queue->TryTake(line, std::chrono::steady_clock::now()) ? line : std::string();
    }
    // The answer bob would give to a request for the offer from SendOffer.
    std::string Accepted(std::int32_t port, std::int64_t position) const
    {
        return "DCC ACCEPT f " + std::to_string(port) + " " + std::to_string(position) + "\x01";
    }

    parlix::test::TempDir m_dir;
    std::shared_ptr<engine::SERVER> m_session = std::make_shared<engine::SERVER>();
    std::shared_ptr<engine::OutgoingQueue> m_queue = std::make_shared<engine::OutgoingQueue>();
};

// The rest of the file comes after the peer accepted the position; acknowledgements count the
// whole file; the result is the file, byte for byte, under its own name.
TEST_F(Resumes, FromTheMiddleTheFileIsWholeAndEqual)
{
    const std::string whole = Bytes(50000);
    const struct {
        const char* name;
        const char* partial;  // where the broken transfer left its bytes
    } cases[] = {
        {"part_file", "whole.part"},
        {"the_target_itself", "whole"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the finished file of the round before, so the 20000 bytes written next are the
        // only ones there.
        std::filesystem::remove(m_dir.File("whole"));
        m_dir.Write(c.partial, whole.substr(0, 20000));
        // The peer holds just the last 30000 bytes but expects acknowledgements that count from
        // 20000 on. With a base of 0 it would misjudge which of its blocks had arrived.
        FilePeer peer(whole.substr(20000), FilePeer::Then::AwaitAcks, false, 20000);
        const auto record = SendOffer(peer.Port(), 50000);
        std::promise<TransferEnd> ended;
        ASSERT_EQ(Resume(record->Identity(), Target("whole"), [&](const TransferEnd& end) { ended.set_value(end); }),
                  ResumeResult::Requested);
        // The position asked for is the size of the partial file. The string is split after \x01
        // because the D that follows would count as part of the hex escape.
        EXPECT_EQ(Sent(), "PRIVMSG bob :\x01" "DCC RESUME f " + std::to_string(peer.Port()) + " 20000\x01\r\n");
        EXPECT_FALSE(peer.Connected()) << "not before the peer accepts";

        // The answer is matched by nick, session and port, and its position must be the one asked
        // for. Only then does the worker connect.
        EXPECT_TRUE(TakeResumeAnswer(Nick(u"bob"), m_session.get(), Accepted(peer.Port(), 20000)));
        // Blocks until the end callback has run, so the file and the acknowledgements checked
        // below are final.
        const TransferEnd end = ended.get_future().get();
        EXPECT_EQ(end.reason, kEndComplete);
        EXPECT_EQ(end.path, Target("whole"));
        EXPECT_EQ(m_dir.Read("whole"), whole);
        // The bytes end up under the target's name in both rows, with no part file left beside it.
        EXPECT_FALSE(std::filesystem::exists(m_dir.File("whole.part")));
        const auto acks = peer.TakeAcks();
        ASSERT_FALSE(acks.empty());
        // Counts include the 20000 bytes from before: the first one is already larger than that,
        // and the last is the full size, not 30000.
        EXPECT_GT(acks.front(), 20000u);
        EXPECT_EQ(acks.back(), 50000u);
        Cancel(record->Identity());
    }
}

// Answers that must not start the transfer: none at all, another position (past the partial
// file or before it), and answers from someone else or for another offer, which change nothing.
TEST_F(Resumes, AWrongOrMissingAnswerFailsAndLeavesThePartialFile)
{
    // Three of the rows end by this timeout, so it sets how long the test takes. TearDown puts the
    // default back.
    SetResumeTimeout(std::chrono::milliseconds(200));
    // The partial file has 20000 bytes, and that is the one position that would be accepted. A row
    // without a nick delivers no answer at all.
    const struct {
        const char* name;
        const char* nick;
        std::int64_t position;
        bool portMatches;
        EndReason expected;
    } cases[] = {
        {"never_answered", nullptr, 0, true, kEndResumeNotAccepted},
        {"position_past_the_file", "bob", 30000, true, kEndResumeRefused},
        {"position_before_the_file", "bob", 10, true, kEndResumeRefused},
        {"answer_from_another_nick", "eve", 20000, true, kEndResumeNotAccepted},
        {"answer_for_another_port", "bob", 20000, false, kEndResumeNotAccepted},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string partial = Bytes(20000);
        m_dir.Write("f.part", partial);
        // Listens so that a connection made in spite of the bad answer would be noticed; none of
        // its bytes should be asked for.
        FilePeer peer(Bytes(30000), FilePeer::Then::Close);
        const auto record = SendOffer(peer.Port(), 50000);
        std::promise<TransferEnd> ended;
        ASSERT_EQ(Resume(record->Identity(), Target("f"), [&](const TransferEnd& end) { ended.set_value(end); }),
                  ResumeResult::Requested);
        if (c.nick != nullptr) {
            const bool taken = TakeResumeAnswer(Nick(std::u16string(c.nick, c.nick + std::strlen(c.nick))),
                                                m_session.get(), Accepted(peer.Port() + (c.portMatches ? 0 : 1), c.position));
            // A wrong position from the right sender is still an answer to this request: it is
            // taken and ends the wait as refused. A wrong nick or port matches no request, so the
            // text is not taken and the wait runs on to its timeout.
            EXPECT_EQ(taken, c.expected == kEndResumeRefused);
        }
        const TransferEnd end = ended.get_future().get();
        EXPECT_EQ(end.reason, c.expected);
        EXPECT_EQ(record->state, kFailed);
        EXPECT_FALSE(peer.Connected());
        // The partial file has to survive a failed resume unchanged, because it is what a later
        // attempt continues from.
        EXPECT_EQ(m_dir.Read("f.part"), partial) << "nothing written";
        EXPECT_FALSE(std::filesystem::exists(m_dir.File("f")));
        Cancel(record->Identity());
        // Takes out the RESUME line of this round, which no check above has read.
        Sent();
    }
}

// The CTCP text of a queued "PRIVMSG nick :\x01...\x01\r\n", or empty.
std::string CtcpOf(const std::string& line)
{
    // In "PRIVMSG bob :\x01AB\x01\r\n" open is 12, the text starts at 14 and close is 16, so 16 -
    // 12 - 2 = 2 characters are cut out.
    const auto open = line.find(":\x01");
    const auto close = line.rfind('\x01');
    // With a single \x01 in the line, rfind finds the opening one again and close is open + 1.
    // Without this check the length below would wrap around to a huge value.
    if (open == std::string::npos || close <= open + 1) return {};
    return line.substr(open + 2, close - open - 2);
}

// Our own receiver resumes a half file that our own sender offers: its RESUME is answered with
// ACCEPT, the rest comes from the middle, and the file is the one sent, byte for byte.
TEST_F(Resumes, OurSenderAnswersOurReceiversResume)
{
    const std::string whole = Bytes(300001);
    m_dir.Write("orig.bin", whole);
    m_dir.Write("copy.bin.part", whole.substr(0, 120000));
    // Filled by the line callback below, which keeps the offer instead of queueing it. The first
    // line that Sent returns is therefore the RESUME request.
    std::string offer;
    std::promise<TransferEnd> sent;
    ASSERT_EQ(SendFileFrom("127.0.0.1", Nick(u"bob"), Target("orig.bin"),
                           [&offer](const std::string& line) { return !(offer = CtcpOf(line)).empty(); },
                           [&sent](const TransferEnd& end) { sent.set_value(end); }, m_session),
              SendResult::Offered);
    // Read before the next offer is recorded, as back() is the incoming record from then on.
    const auto outgoing = Records().back();
    // Both ends live in the same list with the same port, so the nick keeps them apart: the
    // sending record belongs to bob, the receiving one to alice.
    ASSERT_EQ(RecordOffer(Nick(u"alice"), offer, m_session), OfferOutcome::Recorded);
    const auto incoming = Records().back();
    std::promise<TransferEnd> received;
    ASSERT_EQ(Resume(incoming->Identity(), Target("copy.bin"), [&](const TransferEnd& end) { received.set_value(end); }),
              ResumeResult::Requested);
    const std::string request = CtcpOf(Sent());
    // For a file we send, remotePort is the port our own sender listens at.
    EXPECT_EQ(request, "DCC RESUME orig.bin " + std::to_string(outgoing->remotePort) + " 120000");

    // The request is handed back in as if bob had sent it. Accepting it queues the ACCEPT line
    // that the next Sent returns.
    const ResumeRequestTaken taken = TakeResumeRequest(Nick(u"bob"), m_session, request);
    EXPECT_EQ(taken.reply, ResumeReply::Accepted);
    EXPECT_EQ(taken.record, outgoing);
    const std::string accept = CtcpOf(Sent());
    EXPECT_EQ(accept, "DCC ACCEPT orig.bin " + std::to_string(outgoing->remotePort) + " 120000");
    // This answer comes from alice, the nick that the incoming offer was recorded under.
    EXPECT_TRUE(TakeResumeAnswer(Nick(u"alice"), m_session.get(), accept));

    EXPECT_EQ(received.get_future().get().reason, kEndComplete);
    EXPECT_EQ(sent.get_future().get().reason, kEndComplete);
    EXPECT_EQ(m_dir.Read("copy.bin"), whole);
    // Counts the position in the whole file, including the 120000 bytes that were skipped, and not
    // the 180001 that were sent.
    EXPECT_EQ(outgoing->bytesReceived, 300001);
    // The peer came: a later request for the same offer is not taken.
    EXPECT_EQ(TakeResumeRequest(Nick(u"bob"), m_session, request).reply, ResumeReply::NotOurs);
}

// Requests our sender must not take: past the file, for another offer, from another nick, from
// another session. Only a position past the end is told (the record is named); nothing is queued.
TEST_F(Resumes, RequestsForOurFilesThatAreNotTaken)
{
    m_dir.Write("orig", std::string(1000, 'x'));
    std::string offer;
    ASSERT_EQ(SendFileFrom("127.0.0.1", Nick(u"bob"), Target("orig"),
                           [&offer](const std::string& line) { return !(offer = CtcpOf(line)).empty(); }, {},
                           m_session),
              SendResult::Offered);
    const auto outgoing = Records().back();
    const std::string port = std::to_string(outgoing->remotePort);
    const auto other = std::make_shared<engine::SERVER>();
    // Each row departs in one respect from a request that would be accepted: bob, the right
    // session, the right port and a position within the 1000 bytes. 1001 is the first position
    // past the end.
    const struct {
        const char* name;
        const char* nick;
        std::string ctcp;
        bool otherSession;
        ResumeReply expected;
    } cases[] = {
        {"past_the_end", "bob", "DCC RESUME orig " + port + " 1001", false, ResumeReply::PastEnd},
        {"another_port", "bob", "DCC RESUME orig 1 10", false, ResumeReply::NotOurs},
        {"another_nick", "eve", "DCC RESUME orig " + port + " 10", false, ResumeReply::NotOurs},
        {"another_session", "bob", "DCC RESUME orig " + port + " 10", true, ResumeReply::NotOurs},
        {"passive_token_nobody_gave", "bob", "DCC RESUME orig 0 10 77", false, ResumeReply::NotOurs},
        {"not_a_request", "bob", "DCC RESUME orig " + port, false, ResumeReply::NotOurs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto taken = TakeResumeRequest(Nick(std::u16string(c.nick, c.nick + std::strlen(c.nick))),
                                             c.otherSession ? other : m_session, c.ctcp);
        EXPECT_EQ(taken.reply, c.expected);
        // The record is returned for PastEnd so that the caller can say which file was meant; for
        // NotOurs there is nothing to name.
        EXPECT_EQ(taken.record != nullptr, c.expected == ResumeReply::PastEnd);
        EXPECT_EQ(Sent(), "");
    }
}

// The session's connection ends at a loopback listener, so its local address is 127.0.0.1: the
// place a passive answer listens at.
class PassiveResumes : public Resumes {
protected:
    // Sets up a listener on a port chosen by the system and connects the session to it. The
    // connection is never accepted by the test: the kernel completes it from the listen backlog,
    // and that is enough to give the session's socket a local address.
    void SetUp() override
    {
        Resumes::SetUp();
        m_server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::bind(m_server, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(::listen(m_server, 1), 0);
        // Port 0 was bound, so the address has to be read back to learn the real port. It is in
        // network order, hence the ntohs below.
        socklen_t length = sizeof address;
        ::getsockname(m_server, reinterpret_cast<sockaddr*>(&address), &length);
        auto connection = std::make_shared<engine::XSOCKET>();
        ASSERT_TRUE(connection->Create(AF_INET));
        ASSERT_TRUE(connection->ConnectByName("127.0.0.1", ntohs(address.sin_port)));
        m_session->SetConnection(connection);
    }
    // Records are cancelled by the base class while the connection is still there, and the sockets
    // are closed after that. The connection is tested first because TearDown also runs when SetUp
    // failed halfway.
    void TearDown() override
    {
        SetListenTimeout(kDefaultListenTimeout);
        Resumes::TearDown();
        if (auto connection = m_session->Connection()) connection->Close();
        ::close(m_server);
    }

    // Offers orig passively to bob; the CTCP text of the offer.
    std::string OfferPassively(std::promise<TransferEnd>& sent)
    {
        ListenPlace place("127.0.0.1");
        // A passive offer names port 0 and a token; the receiver opens the port and the sender
        // connects to it. The end callback keeps a reference to the caller's promise, which
        // therefore has to outlive the transfer.
        place.passive = true;
        std::string offer;
        EXPECT_EQ(SendFileFrom(place, Nick(u"bob"), Target("orig"),
                               [&offer](const std::string& line) { return !(offer = CtcpOf(line)).empty(); },
                               [&sent](const TransferEnd& end) { sent.set_value(end); }, m_session),
                  SendResult::Offered);
        return offer;
    }

    int m_server = -1;
};

// Both sides passive, and resumed: alice's partial copy asks with port 0 and the token, bob's
// sender accepts with the same, alice then answers with her port, bob connects and sends the rest.
TEST_F(PassiveResumes, APassiveTransferResumesFromTheMiddle)
{
    const std::string whole = Bytes(250000);
    m_dir.Write("orig", whole);
    m_dir.Write("copy.part", whole.substr(0, 90000));
    std::promise<TransferEnd> sent;
    const std::string offer = OfferPassively(sent);
    const auto outgoing = Records().back();
    ASSERT_FALSE(outgoing->token.empty());
    // The address is there, but port 0 says that nobody listens yet; the token is what later texts
    // are matched by.
    EXPECT_EQ(offer, "DCC SEND orig 2130706433 0 250000 " + outgoing->token);
    ASSERT_EQ(RecordOffer(Nick(u"alice"), offer, m_session), OfferOutcome::Recorded);
    const auto incoming = Records().back();
    std::promise<TransferEnd> received;
    ASSERT_EQ(Resume(incoming->Identity(), Target("copy"), [&](const TransferEnd& end) { received.set_value(end); }),
              ResumeResult::Requested);
    const std::string request = CtcpOf(Sent());
    // With port 0 in the offer, the token is what ties this request to it, so it has to be
    // repeated here and in the ACCEPT.
    EXPECT_EQ(request, "DCC RESUME orig 0 90000 " + outgoing->token);
    ASSERT_EQ(TakeResumeRequest(Nick(u"bob"), m_session, request).reply, ResumeReply::Accepted);
    const std::string accept = CtcpOf(Sent());
    EXPECT_EQ(accept, "DCC ACCEPT orig 0 90000 " + outgoing->token);
    // Taking the ACCEPT makes alice's side open a port and queue the SEND answer that names it. An
    // active resume would connect at this point instead.
    EXPECT_TRUE(TakeResumeAnswer(Nick(u"alice"), m_session.get(), accept));
    const std::string answer = CtcpOf(Sent());
    // Gives the size of the whole file, not the 160000 bytes that are still to come, and repeats
    // bob's token.
    EXPECT_EQ(answer, "DCC SEND orig 2130706433 " + std::to_string(incoming->worker->ListenPort()) + " 250000 " +
                          outgoing->token);
    // Only bob's answer is taken, and only once.
    EXPECT_FALSE(TakePassiveAnswer(Nick(u"eve"), m_session.get(), answer));
    EXPECT_TRUE(TakePassiveAnswer(Nick(u"bob"), m_session.get(), answer));

    EXPECT_EQ(received.get_future().get().reason, kEndComplete);
    EXPECT_EQ(sent.get_future().get().reason, kEndComplete);
    EXPECT_EQ(m_dir.Read("copy"), whole);
    // The offer went out with port 0; taking alice's answer stored the port she listens at.
    EXPECT_EQ(outgoing->remotePort, incoming->worker ? incoming->worker->ListenPort() : 0);
}

// Nobody comes: an answered passive offer whose sender never connects, and a passive offer of
// ours that nobody answers, both end after the listen time; an answer that names an address no
// connection may go to is taken (it is no offer) but never connected to.
TEST_F(PassiveResumes, PassiveWaitsEndWhenNobodyComes)
{
    // Applies to both waits below, that of the receiver which listens and that of the sender
    // without a usable answer. TearDown restores the default.
    SetListenTimeout(std::chrono::milliseconds(100));
    m_dir.Write("orig", "abc");
    std::promise<TransferEnd> sent;
    const std::string offer = OfferPassively(sent);
    const std::string token = Records().back()->token;
    ASSERT_EQ(RecordOffer(Nick(u"alice"), offer, m_session), OfferOutcome::Recorded);
    const auto incoming = Records().back();
    std::promise<TransferEnd> received;
    ASSERT_EQ(Accept(incoming->Identity(), Target("copy"), [&](const TransferEnd& end) { received.set_value(end); }),
              AcceptResult::Started);
    // Just the start is compared, since the port after the address is chosen at run time.
    EXPECT_TRUE(CtcpOf(Sent()).starts_with("DCC SEND orig 2130706433 "));
    // Address 0 is 0.0.0.0. The token matches, so the text is taken as an answer, yet the sender's
    // transfer still ends as if nobody had come.
    EXPECT_TRUE(TakePassiveAnswer(Nick(u"bob"), m_session.get(), "DCC SEND orig 0 5000 3 " + token));
    EXPECT_EQ(received.get_future().get().reason, kEndNobodyCame);
    EXPECT_EQ(sent.get_future().get().reason, kEndNobodyCame);
    EXPECT_FALSE(std::filesystem::exists(m_dir.File("copy")));

    // Without a connection there is no place to listen at: nothing starts.
    m_session->Connection()->Close();
    // The earlier incoming record has already ended, so a new one is needed to try Accept again.
    ASSERT_EQ(RecordOffer(Nick(u"alice"), offer, m_session), OfferOutcome::Recorded);
    EXPECT_EQ(Accept(Records().back()->Identity(), Target("other"), {}), AcceptResult::NotSent);
    EXPECT_FALSE(Records().back()->WorkerStarted());
}

TEST_F(Resumes, CancelWhileWaitingForTheAnswerReturnsAtOnce)
{
    m_dir.Write("f.part", "abc");
    FilePeer peer("rest", FilePeer::Then::Close);
    const auto record = SendOffer(peer.Port(), 10);
    ASSERT_EQ(Resume(record->Identity(), Target("f"), {}), ResumeResult::Requested);
    EXPECT_TRUE(Cancel(record->Identity()));
    // The test holds its own shared pointer, so the record can still be read after Cancel took it
    // off the list.
    EXPECT_EQ(record->endReason, kEndStopped);
    EXPECT_EQ(m_dir.Read("f.part"), "abc");
    // The port and the position 3 are right, so the answer is turned down because the cancelled
    // record no longer waits for it.
    EXPECT_FALSE(TakeResumeAnswer(Nick(u"bob"), m_session.get(), Accepted(peer.Port(), 3)));
}

TEST_F(Resumes, WhatCountsAsAPartialFile)
{
    // The offered size of 100 is the limit that the files below are compared with. Nothing
    // connects to port 1, as FindPartial just looks at the disk.
    const auto record = SendOffer(1, 100);
    const struct {
        const char* name;
        const char* part;    // content of f.part, or null
        const char* target;  // content of f, or null
        const char* expectedFile;
        std::int64_t expectedSize;
    } cases[] = {
        {"nothing", nullptr, nullptr, nullptr, 0},
        {"part_file", "abc", nullptr, "f.part", 3},
        {"target_shorter", nullptr, "abcd", "f", 4},
        {"part_file_first", "ab", "abcd", "f.part", 2},
        {"empty_part_file", "", nullptr, "f.part", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both files may be left from the row before and would change which one is found.
        std::filesystem::remove(m_dir.File("f"));
        std::filesystem::remove(m_dir.File("f.part"));
        // Null means no file, while "" writes an empty one. An empty part file still counts, with
        // size 0.
        if (c.part != nullptr) m_dir.Write("f.part", c.part);
        if (c.target != nullptr) m_dir.Write("f", c.target);
        // The part file wins over the target even when it is shorter: with 2 bytes in f.part and 4
        // in f, the result is f.part.
        const auto partial = FindPartial(*record, Target("f"));
        ASSERT_EQ(partial.has_value(), c.expectedFile != nullptr);
        // Also keeps the null expectedFile of the first row from being made into a string below.
        if (!partial) continue;
        EXPECT_EQ(partial->path, Target(c.expectedFile));
        EXPECT_EQ(partial->size, c.expectedSize);
    }
    // As long as the offer, or longer: nothing to resume. A link is never followed.
    std::filesystem::remove(m_dir.File("f.part"));
    // Exactly the 100 bytes offered. The part file had to go first, as it would have been looked
    // at before the target.
    m_dir.Write("f", std::string(100, 'x'));
    EXPECT_FALSE(FindPartial(*record, Target("f")));
    m_dir.Write("elsewhere", "abc");
    // The link leads to 3 bytes, which as a plain file would count as a partial one.
    std::filesystem::create_symlink(m_dir.File("elsewhere"), m_dir.File("g.part"));
    EXPECT_FALSE(FindPartial(*record, Target("g")));
    // A TSEND has no resume.
    RecordOffer(Nick(u"bob"), "DCC TSEND f 2130706433 1 100\x01");
    // The same 3 bytes would be resumable for a SEND; here back() is the TSEND record.
    m_dir.Write("h", "abc");
    EXPECT_FALSE(FindPartial(*Records().back(), Target("h")));
}

TEST_F(Resumes, ResumeNeedsAPartialFileAndAConnectedSession)
{
    const auto record = SendOffer(1, 100);
    EXPECT_EQ(Resume(record->Identity(), Target("none"), {}), ResumeResult::NotResumable);
    m_dir.Write("f.part", "abc");
    // Without a queue the request cannot leave, although the partial file is now there.
    m_session->SetOutgoing(nullptr);
    EXPECT_EQ(Resume(record->Identity(), Target("f"), {}), ResumeResult::NotSent);
    // No worker may stay behind waiting for the answer to a request that was not sent.
    EXPECT_FALSE(record->WorkerStarted());
    // Identity 0 belongs to no record in the list.
    EXPECT_EQ(Resume(0, Target("f"), {}), ResumeResult::NotFound);
}

TEST_F(Resumes, OverwriteStartsAfreshAndRenameFindsAFreeName)
{
    FilePeer peer("new bytes", FilePeer::Then::Close);
    const auto record = SendOffer(peer.Port(), 9);
    // Would make a resume possible. Overwrite has to ignore its 3 bytes, so the result is the 9
    // new ones and not "old" with something added.
    m_dir.Write("f.part", "old");
    std::promise<TransferEnd> ended;
    ASSERT_EQ(Overwrite(record->Identity(), Target("f"), [&](const TransferEnd& end) { ended.set_value(end); }),
              AcceptResult::Started);
    EXPECT_EQ(ended.get_future().get().reason, kEndComplete);
    EXPECT_EQ(m_dir.Read("f"), "new bytes");

    m_dir.Write("a.txt", "x");
    // A part file also reserves its name: "a (1).txt" does not exist itself, but is passed over
    // for "a (2).txt".
    m_dir.Write("a (1).txt.part", "x");
    EXPECT_EQ(FreeName(Target("a.txt")), Target("a (2).txt"));
    EXPECT_EQ(FreeName(Target("free.txt")), Target("free.txt"));
    m_dir.Write("noext", "x");
    // Without an extension the number goes at the very end.
    EXPECT_EQ(FreeName(Target("noext")), Target("noext (1)"));
}

}  // namespace
}  // namespace parlix::dcc::test
