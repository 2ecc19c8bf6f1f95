// The capability exchange and SASL login as received lines in and lines out, without a socket.
#include "engine/ircv3/cap_negotiation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/protocol/parse_line.h"
#include "engine/session/protocol_line.h"
#include "settings/ui_messages.h"

namespace parlix::engine {
namespace {

struct Exchange {
    std::string received;           // one line from the server
    std::vector<std::string> sent;  // what the client answers
};

struct NegotiationCase {
    const char* name;
    SaslMechanism mechanism;
    std::vector<Exchange> exchanges;
    std::vector<std::string> enabled;  // at the end
};

SaslChoice Choice(SaslMechanism mechanism)
{
    SaslChoice choice;
    choice.mechanism = mechanism;
    choice.account = "amy";
    choice.password = "pw";
    return choice;
}

class CapNegotiationTest : public testing::TestWithParam<NegotiationCase> {};

TEST_P(CapNegotiationTest, AnswersEachLineOfTheServer)
{
    const NegotiationCase& c = GetParam();
    CapNegotiation negotiation(Choice(c.mechanism));
    CapStep start;
    negotiation.Start(start);
    EXPECT_EQ(start.send, std::vector<std::string>{"CAP LS 302"});
    for (const Exchange& exchange : c.exchanges) {
        SCOPED_TRACE(exchange.received);
        CapStep step;
        negotiation.Take(ParseLine(exchange.received), step);
        EXPECT_EQ(step.send, exchange.sent);
        for (const std::u16string& shown : step.show) {
            EXPECT_EQ(shown.find(u"YW15AGFteQBwdw"), std::u16string::npos) << "the login is never shown";
        }
    }
    EXPECT_EQ(negotiation.Enabled(), c.enabled);
}

const std::string kPlainLogin = "AUTHENTICATE YW15AGFteQBwdw==";  // "amy\0amy\0pw"

INSTANTIATE_TEST_SUITE_P(
    Exchanges, CapNegotiationTest,
    testing::Values(
        NegotiationCase{"ListInTwoLinesAskedForOnceComplete",
                        SaslMechanism::None,
                        {{":s CAP * LS * :multi-prefix echo-message sasl=PLAIN", {}},
                         {":s CAP * LS :server-time unknown-thing", {"CAP REQ :multi-prefix server-time"}},
                         {":s CAP amy ACK :multi-prefix server-time", {"CAP END"}}},
                        {"multi-prefix", "server-time"}},
        NegotiationCase{"RefusedRequestGoesOnWithout",
                        SaslMechanism::None,
                        {{":s CAP * LS :multi-prefix chghost", {"CAP REQ :multi-prefix chghost"}},
                         {":s CAP * NAK :multi-prefix chghost", {"CAP END"}}},
                        {}},
        NegotiationCase{"NothingInCommonEndsAtOnce",
                        SaslMechanism::None,
                        {{":s CAP * LS :echo-message", {"CAP END"}}},
                        {}},
        NegotiationCase{"NewIsAskedForWithoutSaslAndDelForgets",
                        SaslMechanism::Plain,
                        {{":s CAP * LS :multi-prefix away-notify", {"CAP REQ :multi-prefix away-notify"}},
                         {":s CAP amy ACK :multi-prefix away-notify", {"CAP END"}},
                         {":s CAP amy NEW :sasl=PLAIN batch", {"CAP REQ :batch"}},
                         {":s CAP amy ACK :batch", {}},
                         {":s CAP amy DEL :multi-prefix", {}}},
                        {"away-notify", "batch"}},
        NegotiationCase{"ServerWithoutCapIsLeftAlone",
                        SaslMechanism::Plain,
                        {{":s 421 amy CAP :Unknown command", {}}, {":s 001 amy :Welcome", {}}},
                        {}},
        NegotiationCase{"PlainLoginBeforeTheEnd",
                        SaslMechanism::Plain,
                        {{":s CAP * LS :sasl=PLAIN,EXTERNAL", {"CAP REQ :sasl"}},
                         {":s CAP amy ACK :sasl", {"AUTHENTICATE PLAIN"}},
                         {"AUTHENTICATE +", {kPlainLogin}},
                         {":s 900 amy amy!a@h amy :You are now logged in as amy", {}},
                         {":s 903 amy :SASL authentication successful", {"CAP END"}}},
                        {"sasl"}},
        NegotiationCase{"ExternalAnswersEmpty",
                        SaslMechanism::External,
                        {{":s CAP * LS :sasl", {"CAP REQ :sasl"}},
                         {":s CAP amy ACK :sasl", {"AUTHENTICATE EXTERNAL"}},
                         {"AUTHENTICATE +", {"AUTHENTICATE +"}},
                         {":s 903 amy :SASL authentication successful", {"CAP END"}}},
                        {"sasl"}},
        NegotiationCase{"MechanismMissingFromTheCapValueIsNotAskedFor",
                        SaslMechanism::Plain,
                        {{":s CAP * LS :sasl=EXTERNAL multi-prefix", {"CAP REQ :multi-prefix"}},
                         {":s CAP amy ACK :multi-prefix", {"CAP END"}}},
                        {"multi-prefix"}},
        NegotiationCase{"MechanismListReplyWithoutOursEnds",
                        SaslMechanism::Plain,
                        {{":s CAP * LS :sasl", {"CAP REQ :sasl"}},
                         {":s CAP amy ACK :sasl", {"AUTHENTICATE PLAIN"}},
                         {":s 908 amy EXTERNAL :are available SASL mechanisms", {"CAP END"}},
                         {":s 904 amy :SASL authentication failed", {}}},
                        {"sasl"}}),
    [](const auto& info) { return info.param.name; });

// A server that lacks the mechanism says so (908) and then fails the login (904): the user reads
// the reason once, not a second line blaming the password.
TEST(CapNegotiationLogin, OnlyTheFirstFailureIsShown)
{
    CapNegotiation negotiation(Choice(SaslMechanism::Plain));
    CapStep step;
    negotiation.Start(step);
    for (const char* line : {":s CAP * LS :sasl", ":s CAP amy ACK :sasl"}) negotiation.Take(ParseLine(line), step);
    CapStep failure;
    negotiation.Take(ParseLine(":s 908 amy EXTERNAL :are available SASL mechanisms"), failure);
    negotiation.Take(ParseLine(":s 904 amy :SASL authentication failed"), failure);
    ASSERT_EQ(failure.show.size(), 2U);  // the reason and the sent CAP END
    EXPECT_EQ(failure.show[0], u"\x03" u"04" + settings::FormatUiMessage(settings::UiMessage::SaslMechanismMissing, {u"PLAIN"}));
    EXPECT_EQ(failure.send, std::vector<std::string>{"CAP END"});
}

TEST(CapRequestLines, SplitsSoThatEveryLineFitsTheProtocolLimit)
{
    std::vector<std::string> names;
    for (int i = 0; i < 60; ++i) names.push_back("vendor.example/capability-" + std::to_string(i));
    const std::vector<std::string> lines = CapRequestLines(names);
    ASSERT_GT(lines.size(), 1U);
    std::string joined;
    for (const std::string& line : lines) {
        EXPECT_LE(line.size() + 2, kMaxProtocolLineBytes) << line;
        ASSERT_TRUE(line.starts_with("CAP REQ :")) << line;
        joined += (joined.empty() ? "" : " ") + line.substr(9);
    }
    std::string expected;
    for (const std::string& name : names) expected += (expected.empty() ? "" : " ") + name;
    EXPECT_EQ(joined, expected);
}

struct PlainCase {
    const char* name;
    std::string password;
    std::vector<std::string> lines;
};

class PlainLinesTest : public testing::TestWithParam<PlainCase> {};

// "amy\0amy\0" and 292 more bytes are exactly 300 bytes, 400 characters of base64.
const std::string kFull = "YW15AGFteQB4" + [] {
    std::string repeated;
    for (int i = 0; i < 97; ++i) repeated += "eHh4";
    return repeated;
}();

TEST_P(PlainLinesTest, CutsTheLoginIntoPiecesOf400)
{
    const PlainCase& c = GetParam();
    EXPECT_EQ(PlainAuthenticateLines("amy", c.password), c.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Payloads, PlainLinesTest,
    testing::Values(PlainCase{"Short", "s3cret pw", {"AUTHENTICATE YW15AGFteQBzM2NyZXQgcHc="}},
                    PlainCase{"ExactlyOnePieceIsFollowedByPlus",
                              std::string(292, 'x'),
                              {"AUTHENTICATE " + kFull, "AUTHENTICATE +"}},
                    PlainCase{"OneByteMoreMakesASecondPiece",
                              std::string(293, 'x'),
                              {"AUTHENTICATE " + kFull, "AUTHENTICATE eA=="}}),
    [](const auto& info) { return info.param.name; });

struct ChoiceCase {
    const char* name;
    SaslSettings settings;
    bool tls;
    bool certificate;
    SaslMechanism mechanism;
    bool notice;
};

class SaslChoiceTest : public testing::TestWithParam<ChoiceCase> {};

TEST_P(SaslChoiceTest, PicksTheMechanismTheConnectionAllows)
{
    const ChoiceCase& c = GetParam();
    const SaslChoice choice = ChooseSasl(c.settings, c.tls, c.certificate);
    EXPECT_EQ(choice.mechanism, c.mechanism);
    EXPECT_EQ(!choice.notice.empty(), c.notice);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, SaslChoiceTest,
    testing::Values(ChoiceCase{"NothingSetUp", {}, true, true, SaslMechanism::None, false},
                    ChoiceCase{"ExternalOverTlsWithCertificate", {u"amy", u"pw", true, false}, true, true,
                               SaslMechanism::External, false},
                    ChoiceCase{"ExternalWithoutCertificateFallsBackToPlain", {u"amy", u"pw", true, false}, true,
                               false, SaslMechanism::Plain, false},
                    ChoiceCase{"ExternalWithoutTlsSaysWhy", {u"", u"", true, false}, false, true,
                               SaslMechanism::None, true},
                    ChoiceCase{"PlainInClearRefused", {u"amy", u"pw", false, false}, false, false,
                               SaslMechanism::None, true},
                    ChoiceCase{"PlainInClearAllowed", {u"amy", u"pw", false, true}, false, false,
                               SaslMechanism::Plain, false},
                    ChoiceCase{"AccountWithoutPassword", {u"amy", u"", false, false}, true, false,
                               SaslMechanism::None, false}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace parlix::engine
