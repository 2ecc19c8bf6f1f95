// Sending from several threads while the receiving thread handles the server's renegotiations
// (TLS 1.2) or key updates (TLS 1.3): every line arrives whole and in order.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/xsocket.h"
#include "support/tls_test_connection.h"
#include "support/tls_test_pki.h"
#include "support/tls_test_server.h"

namespace parlix::engine {
namespace {

using test::TlsTestServer;

constexpr int kSenders = 2;
constexpr int kRekeys = 3;
constexpr int kLinesBetweenRekeys = 150;

struct RekeyCase {
    const char* name;
    int version;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failure
// messages instead of its raw bytes.
void PrintTo(const RekeyCase& c, std::ostream* out)
{
    *out << c.name;
}

// Splits complete lines off buffer.
std::vector<std::string> TakeLines(std::string& buffer)
{
    std::vector<std::string> lines;
    // An unfinished line stays in buffer for the next call: "a\r\nb" yields "a\r" and leaves "b".
    // The '\r' is kept, and the word-wise parsing in the test drops it as white space.
    for (std::size_t end = buffer.find('\n'); end != std::string::npos; end = buffer.find('\n')) {
        lines.push_back(buffer.substr(0, end));
        buffer.erase(0, end + 1);
    }
    return lines;
}

class TlsConcurrencyTest : public testing::TestWithParam<RekeyCase> {};

TEST_P(TlsConcurrencyTest, SendsFromOtherThreadsSurviveRekeyingByTheServer)
{
    // Static, so both TLS versions run with the one certificate issued on first use.
    static const test::TlsKeyPair identity = test::TlsTestPki::Instance().Issue();
    TlsTestServer::Options options;
    options.identity = &identity;
    options.maxVersion = GetParam().version;
    options.requestClientCertificate = true;
    TlsTestServer server(options);
    XSOCKET client;
    ASSERT_TRUE(test::ConnectAndHandshake(server, client, "localhost").server);

    // Written by the receiver thread alone and read here only after its join, so it needs no lock.
    std::string fromServer;
    std::thread receiver([&] {
        char buffer[10000];
        // Handling the server's rekeying is part of Receive, so this loop has to run for as long
        // as the senders write. It ends on 0 or an error.
        for (int got = client.Receive(buffer, sizeof buffer); got > 0; got = client.Receive(buffer, sizeof buffer)) {
            fromServer.append(buffer, static_cast<std::size_t>(got));
        }
    });
    std::atomic<bool> stop{false};
    std::vector<std::thread> senders;
    for (int s = 0; s < kSenders; ++s) {
        senders.emplace_back([&, s] {
            for (int i = 0; !stop; ++i) {
                client.Send("PRIVMSG #s" + std::to_string(s) + " :" + std::to_string(i) + "\r\n");
            }
            // Sent after the loop, this is the sender's last line; once the server has read it,
            // nothing from that sender is outstanding.
            client.Send("PRIVMSG #s" + std::to_string(s) + " :done\r\n");
        });
    }

    // The server reads all the time (that is what moves a renegotiation on) and rekeys after
    // every batch of lines, while the senders keep writing.
    std::map<std::string, std::vector<std::string>> received;
    std::string pending;
    int lines = 0;
    int rekeys = 0;
    int done = 0;
    // Counting the ":done" lines, not the stop flag, ends the loop, so whatever the senders wrote
    // before they noticed stop is still read.
    while (done < kSenders) {
        const std::string plain = server.ReadPlain(1);
        ASSERT_FALSE(plain.empty()) << "connection ended after " << lines << " lines";
        pending += plain;
        for (const std::string& line : TakeLines(pending)) {
            std::istringstream words(line);
            std::string command, target, text;
            words >> command >> target >> text;
            received[target].push_back(text);
            done += text == ":done";
            // The counter goes up for every line, but after the third rekey the second condition
            // keeps further multiples of 150 from starting another.
            if (++lines % kLinesBetweenRekeys == 0 && rekeys < kRekeys) {
                ++rekeys;
                ASSERT_TRUE(GetParam().version == TLS1_2_VERSION ? server.StartRenegotiation() : server.RequestKeyUpdate());
                // One numbered line follows each rekey, which lets the final comparison show that
                // the client also received across all of them in order.
                ASSERT_TRUE(server.SendRaw(server.Seal("PING :" + std::to_string(rekeys) + "\r\n")));
                // Not a time limit: a pause before reading on lets the senders run into the
                // client's half-done renegotiation, which is the case under test.
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            // Stopping waits for the last renegotiation to finish, because the server needs to
            // keep reading to complete it. The check runs once per line, and the senders, still
            // writing, supply those lines.
            if (rekeys == kRekeys && !server.RenegotiationPending()) {
                stop = true;
            }
        }
    }
    for (std::thread& sender : senders) {
        sender.join();
    }
    std::string ending = server.Seal("ERROR :bye\r\n");
    // The close notification makes Receive return 0 after the last data, which ends the receiver's
    // loop and lets the join below return.
    ending += server.CloseNotify();
    ASSERT_TRUE(server.SendRaw(ending));
    receiver.join();

    EXPECT_EQ(rekeys, kRekeys);
    if (GetParam().version == TLS1_2_VERSION) {
        EXPECT_GE(server.Renegotiations(), kRekeys);
    }
    for (int s = 0; s < kSenders; ++s) {
        const std::vector<std::string>& texts = received["#s" + std::to_string(s)];
        ASSERT_FALSE(texts.empty());
        // Leaves out the last entry, which is ":done". With {":0", ":1", ":done"} it checks
        // indexes 0 and 1; a lost, repeated or reordered line shifts the numbers and fails.
        for (std::size_t i = 0; i + 1 < texts.size(); ++i) {
            ASSERT_EQ(texts[i], ":" + std::to_string(i)) << "sender " << s;
        }
        EXPECT_EQ(texts.back(), ":done");
    }
    // Spells out one PING for each rekey, so a change to kRekeys needs a matching change here.
    EXPECT_EQ(fromServer, "PING :1\r\nPING :2\r\nPING :3\r\nERROR :bye\r\n");
}

const RekeyCase kRekeyCases[] = {
    {"Tls12Renegotiation", TLS1_2_VERSION},
    {"Tls13KeyUpdate", TLS1_3_VERSION},
};

INSTANTIATE_TEST_SUITE_P(Rekeying, TlsConcurrencyTest, testing::ValuesIn(kRekeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace parlix::engine
