// The capability exchange and SASL login as received lines in and lines out, without a socket.
#include "engine/ircv3/cap_negotiation.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/protocol/parse_line.h"
#include "engine/session/protocol_line.h"
#include "settings/ui_messages.h"

namespace parlix::engine {
namespace {

using settings::FormatUiMessage;
using settings::UiMessage;

// An empty sent list is a check as well: the client has to stay silent on that line.
struct Exchange {
    std::string received;           // one line from the server
    std::vector<std::string> sent;  // what the client answers
};

struct NegotiationCase {
    const char* name;
    SaslMechanism mechanism;
    std::vector<Exchange> exchanges;
    // Compared with order, and in the order asked for: where the server lists sasl before
    // multi-prefix, multi-prefix is still expected first.
    std::vector<std::string> enabled;  // at the end
};

// Sets the single mechanism and leaves candidates alone; NewerLoginTest does the reverse. The
// negotiation has to work from either.
SaslChoice Choice(SaslMechanism mechanism)
{
    SaslChoice choice;
    choice.mechanism = mechanism;
    choice.account = "amy";
    choice.password = "pw";
    return choice;
}

class CapNegotiationTest : public testing::TestWithParam<NegotiationCase> {};

// Plays one conversation against a single CapNegotiation, so every row depends on the state that
// the lines before it left behind. A wrong answer early in a case can therefore make later steps
// fail too.
TEST_P(CapNegotiationTest, AnswersEachLineOfTheServer)
{
    const NegotiationCase& c = GetParam();
    CapNegotiation negotiation(Choice(c.mechanism));
    CapStep start;
    negotiation.Start(start);
    EXPECT_EQ(start.send, std::vector<std::string>{"CAP LS 302"});
    for (const Exchange& exchange : c.exchanges) {
        SCOPED_TRACE(exchange.received);
        // A fresh step for each line, because Take adds to the step it is given and does not clear
        // it. With a shared one, earlier answers would be compared again.
        CapStep step;
        negotiation.Take(ParseLine(exchange.received), step);
        EXPECT_EQ(step.send, exchange.sent);
        for (const std::u16string& shown : step.show) {
            // The lines to show include those the client sends, so the AUTHENTICATE line with the
            // login has to be masked there. The text searched for is kPlainLogin's payload without
            // its padding, so a copy that lost the "==" is found too.
            EXPECT_EQ(shown.find(u"YW15AGFteQBwdw"), std::u16string::npos) << "the login is never shown";
        }
    }
    EXPECT_EQ(negotiation.Enabled(), c.enabled);
}

// The account fills both identity fields of the PLAIN message, in front of the password that
// Choice sets.
const std::string kPlainLogin = "AUTHENTICATE YW15AGFteQBwdw==";  // "amy\0amy\0pw"

// A star after LS means more lines follow, so nothing is asked for until the last one. Unknown
// names are passed over, and sasl is asked for only with a mechanism set. If a NAK repeats the
// whole request, its names are tried one by one; if it names some of them, the rest are asked for
// together. CAP END waits until no request is open: with multi-prefix refused alone, it still
// waits for the answer to chghost. After the exchange has ended, NEW leads to a request without
// sasl, and its ACK gets no second CAP END.
INSTANTIATE_TEST_SUITE_P(
    Exchanges, CapNegotiationTest,
    testing::Values(
        NegotiationCase{"ListInTwoLinesAskedForOnceComplete",
                        SaslMechanism::None,
                        {{":s CAP * LS * :multi-prefix example.org/unused sasl=PLAIN", {}},
                         {":s CAP * LS :server-time unknown-thing", {"CAP REQ :multi-prefix server-time"}},
                         {":s CAP amy ACK :multi-prefix server-time", {"CAP END"}}},
                        {"multi-prefix", "server-time"}},
        NegotiationCase{"RefusedLineIsAskedForAgainNameByName",
                        SaslMechanism::None,
                        {{":s CAP * LS :multi-prefix chghost", {"CAP REQ :multi-prefix chghost"}},
                         {":s CAP * NAK :multi-prefix chghost", {"CAP REQ :multi-prefix", "CAP REQ :chghost"}},
                         {":s CAP * NAK :multi-prefix", {}},
                         {":s CAP * ACK :chghost", {"CAP END"}}},
                        {"chghost"}},
        NegotiationCase{"ARefusalOfNamesNeverAskedForAsksForNothing",
                        SaslMechanism::None,
                        {{":s CAP * LS :multi-prefix chghost", {"CAP REQ :multi-prefix chghost"}},
                         {":s CAP * NAK :other\rQUIT thing", {"CAP END"}}},
                        {}},
        NegotiationCase{"NamesTheServerRefusedAreLeftOut",
                        SaslMechanism::None,
                        {{":s CAP * LS :multi-prefix chghost batch", {"CAP REQ :multi-prefix chghost batch"}},
                         {":s CAP * NAK :chghost", {"CAP REQ :multi-prefix batch"}},
                         {":s CAP * ACK :multi-prefix batch", {"CAP END"}}},
                        {"multi-prefix", "batch"}},
        NegotiationCase{"NothingInCommonEndsAtOnce",
                        SaslMechanism::None,
                        {{":s CAP * LS :example.org/unused", {"CAP END"}}},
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
        NegotiationCase{"MechanismMissingFromTheCapValueIsAskedForButNotUsed",
                        SaslMechanism::Plain,
                        {{":s CAP * LS :sasl=EXTERNAL multi-prefix", {"CAP REQ :multi-prefix sasl"}},
                         {":s CAP amy ACK :multi-prefix sasl", {"CAP END"}}},
                        {"multi-prefix", "sasl"}},
        NegotiationCase{"MechanismListReplyWithoutOursEnds",
                        SaslMechanism::Plain,
                        {{":s CAP * LS :sasl", {"CAP REQ :sasl"}},
                         {":s CAP amy ACK :sasl", {"AUTHENTICATE PLAIN"}},
                         {":s 908 amy EXTERNAL :are available SASL mechanisms", {"CAP END"}},
                         {":s 904 amy :SASL authentication failed", {}}},
                        {"sasl"}}),
    [](const auto& info) { return info.param.name; });

// The newer logins step by step: each server message gets its answer, and a server that cannot
// prove that it knows the password is not trusted.
struct LoginStep {
    std::string received;
    std::vector<std::string> sent;
};

// One login from the capability list onwards, with the account "user" and the password "pencil"
// that the test sets for all cases.
struct LoginCase {
    const char* name;
    // In order of preference: the first one the server allows is used. With SCRAM and PLAIN here
    // and a bare "sasl" from the server, PLAIN is taken.
    std::vector<SaslMechanism> candidates;
    std::vector<LoginStep> steps;
    std::u16string told;  // shown in red at some step; empty: nothing
};

class NewerLoginTest : public testing::TestWithParam<LoginCase> {};

// Follows a login through its steps and gathers the red lines on the way. What the user is told is
// compared once at the end, so it does not matter at which step a message came, but a second
// message fails the case.
TEST_P(NewerLoginTest, AnswersEveryStepOrEndsTheLogin)
{
    const LoginCase& c = GetParam();
    SaslChoice choice;
    choice.candidates = c.candidates;
    choice.account = "user";
    choice.password = "pencil";
    // The client's nonce is fixed, since the expected SCRAM messages below hold for this value
    // alone.
    choice.scramNonce = "rOprNGfwEbeRWgbNEkqO";
    // Stands in for signing with a real key and makes the answer predictable: "challenge" becomes
    // "signed:challenge", which is the text the ECDSA case expects in base64.
    choice.signChallenge = [](std::string_view challenge) { return "signed:" + std::string(challenge); };
    CapNegotiation negotiation(choice);
    CapStep start;
    negotiation.Start(start);
    std::u16string told;
    for (const LoginStep& step : c.steps) {
        SCOPED_TRACE(step.received);
        CapStep out;
        negotiation.Take(ParseLine(step.received), out);
        EXPECT_EQ(out.send, step.sent);
        for (const std::u16string& shown : out.show) {
            // Errors start with the colour code \x03 and 04, which is red. The three characters
            // are cut off so that what is left can be compared with the plain UI message; lines in
            // other colours, or in none, are not gathered.
            if (shown.starts_with(u"\x03" u"04")) told += shown.substr(3);
            EXPECT_EQ(shown.find(u"pencil"), std::u16string::npos);
        }
    }
    // An exact comparison, so a case with an empty told also proves that no red line was shown.
    EXPECT_EQ(told, c.told);
}

// RFC 7677's exchange in base64, as it travels in AUTHENTICATE lines.
const std::string kClientFirst = "AUTHENTICATE biwsbj11c2VyLHI9ck9wck5HZndFYmVSV2diTkVrcU8=";
// The server's answer to kClientFirst. The nonce in it has to begin with scramNonce, or the login
// is ended, as the case with a foreign nonce shows.
const std::string kServerFirst =
    "AUTHENTICATE cj1yT3ByTkdmd0ViZVJXZ2JORWtxTyVodllEcFdVYTJSYVRDQWZ1eEZJbGopaE5sRiRrMCxzPVcyMlphSjBTTlk3c29Fc1VFamI2Z1E9PSxpPTQwOTY=";
// The proof in this message is computed from the password, both nonces and the salt and iteration
// count in kServerFirst. None of these can be changed alone without working out this line and
// kServerFinal again.
const std::string kClientFinal =
    "AUTHENTICATE Yz1iaXdzLHI9ck9wck5HZndFYmVSV2diTkVrcU8laHZZRHBXVWEyUmFUQ0FmdXhGSWxqKWhObEYkazAscD1kSHpiWmFwV0lrNGpVaE4rVXRlOXl0YWc5empmTUhnc3FtbWl6N0FuZFZRPQ==";
const std::string kServerFinal = "AUTHENTICATE dj02cnJpVFJCaTIzV3BSUi93dHVwK21NaFVaVW4vZEI1bkxUSlJzamw5NUc0PQ==";
// Differs from kServerFinal in a single character and is still valid base64, so it is the
// signature check that must refuse it and not the decoding.
const std::string kWrongFinal = "AUTHENTICATE dj03cnJpVFJCaTIzV3BSUi93dHVwK21NaFVaVW4vZEI1bkxUSlJzamw5NUc0PQ==";

// When the client itself ends a login it sends "AUTHENTICATE *" and then CAP END, so registration
// goes on without the login; the server's 906 after that gets no answer. A good server signature
// is answered with "+", and CAP END waits for 903. If 903 comes before the signature, the exchange
// is ended as usual but the user is warned. SCRAM and the challenge need to be named in the sasl
// value: a bare "sasl" is enough for PLAIN but not for them, and the message then names the first
// candidate.
INSTANTIATE_TEST_SUITE_P(
    Logins, NewerLoginTest,
    testing::Values(
        LoginCase{"ScramWhenListed",
                  {SaslMechanism::ScramSha256, SaslMechanism::Plain},
                  {{":s CAP * LS :sasl=PLAIN,SCRAM-SHA-256", {"CAP REQ :sasl"}},
                   {":s CAP * ACK :sasl", {"AUTHENTICATE SCRAM-SHA-256"}},
                   {"AUTHENTICATE +", {kClientFirst}},
                   {kServerFirst, {kClientFinal}},
                   {kServerFinal, {"AUTHENTICATE +"}},
                   {":s 903 user :SASL authentication successful", {"CAP END"}}},
                  u""},
        LoginCase{"PlainWhenScramIsNotListed",
                  {SaslMechanism::ScramSha256, SaslMechanism::Plain},
                  {{":s CAP * LS :sasl", {"CAP REQ :sasl"}}, {":s CAP * ACK :sasl", {"AUTHENTICATE PLAIN"}}},
                  u""},
        LoginCase{"WrongServerSignatureEndsTheLogin",
                  {SaslMechanism::ScramSha256},
                  {{":s CAP * LS :sasl=SCRAM-SHA-256", {"CAP REQ :sasl"}},
                   {":s CAP * ACK :sasl", {"AUTHENTICATE SCRAM-SHA-256"}},
                   {"AUTHENTICATE +", {kClientFirst}},
                   {kServerFirst, {kClientFinal}},
                   {kWrongFinal, {"AUTHENTICATE *", "CAP END"}},
                   {":s 906 user :SASL authentication aborted", {}}},
                  FormatUiMessage(UiMessage::SaslServerNotVerified)},
        LoginCase{"SuccessWithoutServerSignatureIsNotTrusted",
                  {SaslMechanism::ScramSha256},
                  {{":s CAP * LS :sasl=SCRAM-SHA-256", {"CAP REQ :sasl"}},
                   {":s CAP * ACK :sasl", {"AUTHENTICATE SCRAM-SHA-256"}},
                   {"AUTHENTICATE +", {kClientFirst}},
                   {kServerFirst, {kClientFinal}},
                   {":s 903 user :SASL authentication successful", {"CAP END"}}},
                  FormatUiMessage(UiMessage::SaslServerNotVerified)},
        LoginCase{"ServerNonceNotExtendingOursEndsTheLogin",
                  {SaslMechanism::ScramSha256},
                  {{":s CAP * LS :sasl=SCRAM-SHA-256", {"CAP REQ :sasl"}},
                   {":s CAP * ACK :sasl", {"AUTHENTICATE SCRAM-SHA-256"}},
                   {"AUTHENTICATE +", {kClientFirst}},
                   // "r=other,s=W22ZaJ0SNY7soEsUEjb6gQ==,i=4096"
                   {"AUTHENTICATE cj1vdGhlcixzPVcyMlphSjBTTlk3c29Fc1VFamI2Z1E9PSxpPTQwOTY=", {"AUTHENTICATE *", "CAP END"}}},
                  FormatUiMessage(UiMessage::SaslServerNotVerified)},
        LoginCase{"ChallengeSignedWithTheKey",
                  {SaslMechanism::EcdsaChallenge},
                  {{":s CAP * LS :sasl=PLAIN,ECDSA-NIST256P-CHALLENGE", {"CAP REQ :sasl"}},
                   {":s CAP * ACK :sasl", {"AUTHENTICATE ECDSA-NIST256P-CHALLENGE"}},
                   {"AUTHENTICATE +", {"AUTHENTICATE dXNlcg=="}},              // "user"
                   {"AUTHENTICATE Y2hhbGxlbmdl", {"AUTHENTICATE c2lnbmVkOmNoYWxsZW5nZQ=="}},  // "challenge" signed
                   {":s 903 user :SASL authentication successful", {"CAP END"}}},
                  u""},
        LoginCase{"NewerMechanismsOnlyWhenListed",
                  {SaslMechanism::EcdsaChallenge, SaslMechanism::ScramSha256},
                  {{":s CAP * LS :sasl", {"CAP REQ :sasl"}}, {":s CAP * ACK :sasl", {"CAP END"}}},
                  FormatUiMessage(UiMessage::SaslMechanismMissing, {u"ECDSA-NIST256P-CHALLENGE"})},
        LoginCase{"MessageThatIsNotBase64EndsTheLogin",
                  {SaslMechanism::EcdsaChallenge},
                  {{":s CAP * LS :sasl=ECDSA-NIST256P-CHALLENGE", {"CAP REQ :sasl"}},
                   {":s CAP * ACK :sasl", {"AUTHENTICATE ECDSA-NIST256P-CHALLENGE"}},
                   {"AUTHENTICATE +", {"AUTHENTICATE dXNlcg=="}},
                   {"AUTHENTICATE !!!", {"AUTHENTICATE *", "CAP END"}}},
                  FormatUiMessage(UiMessage::SaslFailed)}),
    [](const auto& info) { return info.param.name; });

// A server that stops answering during registration does not hold it up for ever: after the
// answer time the login is abandoned and the exchange ended.
TEST(CapNegotiationTimeout, EndsTheExchangeWhenTheServerStopsAnswering)
{
    // The clock is read through the reference, so time moves only where the test adds to it and
    // the test never has to wait.
    auto now = std::chrono::steady_clock::time_point{};
    CapNegotiation negotiation(Choice(SaslMechanism::Plain), [&now] { return now; });
    CapStep step;
    negotiation.Start(step);
    EXPECT_EQ(negotiation.Deadline(), now + CapNegotiation::kAnswerTime);
    // Ten seconds is less than the answer time, which the message below gives as 15, so the
    // exchange is still running when the next line arrives.
    now += std::chrono::seconds(10);
    negotiation.Take(ParseLine(":s CAP * LS :sasl"), step);
    EXPECT_EQ(negotiation.Deadline(), now + CapNegotiation::kAnswerTime) << "each answer gives the time again";
    // The ACK starts the login, so there is one to abandon when the time is up. That is why
    // AUTHENTICATE * is expected ahead of CAP END.
    negotiation.Take(ParseLine(":s CAP * ACK :sasl"), step);
    CapStep expired;
    // The clock still stands before the deadline, yet Expire ends the exchange at once: comparing
    // Deadline with the time is left to its caller.
    negotiation.Expire(expired);
    EXPECT_EQ(expired.send, (std::vector<std::string>{"AUTHENTICATE *", "CAP END"}));
    // Joined because the lines to show hold more than the message, such as the commands sent, and
    // their order is not what is tested here.
    std::u16string shown;
    for (const std::u16string& line : expired.show) shown += line;
    EXPECT_NE(shown.find(FormatUiMessage(UiMessage::CapExchangeTimedOut, {u"15"})), std::u16string::npos);
    // With the exchange over there is nothing left to wait for, so a caller that watches the
    // deadline gets none.
    EXPECT_FALSE(negotiation.Deadline());
    CapStep late;
    // The server's answer to the abandoned login may still arrive. It must not bring a second CAP
    // END.
    negotiation.Take(ParseLine(":s 904 amy :SASL authentication failed"), late);
    EXPECT_TRUE(late.send.empty());
}

// A server that lacks the mechanism says so (908) and then fails the login (904): the user reads
// the reason once, not a second line blaming the password.
TEST(CapNegotiationLogin, OnlyTheFirstFailureIsShown)
{
    CapNegotiation negotiation(Choice(SaslMechanism::Plain));
    CapStep step;
    negotiation.Start(step);
    for (const char* line : {":s CAP * LS :sasl", ":s CAP amy ACK :sasl"}) negotiation.Take(ParseLine(line), step);
    // One step takes the results of both lines. As Take adds to it, anything the 904 showed or
    // sent would turn up behind the output of the 908.
    CapStep failure;
    negotiation.Take(ParseLine(":s 908 amy EXTERNAL :are available SASL mechanisms"), failure);
    negotiation.Take(ParseLine(":s 904 amy :SASL authentication failed"), failure);
    ASSERT_EQ(failure.show.size(), 2U);  // the reason and the sent CAP END
    EXPECT_EQ(failure.show[0], u"\x03" u"04" + settings::FormatUiMessage(settings::UiMessage::SaslMechanismMissing, {u"PLAIN"}));
    // Both replies report a failed login, but the exchange may be ended only once.
    EXPECT_EQ(failure.send, std::vector<std::string>{"CAP END"});
}

TEST(CapRequestLines, SplitsSoThatEveryLineFitsTheProtocolLimit)
{
    std::vector<std::string> names;
    // The names come to 1,670 bytes without the spaces between them, far more than one request can
    // carry, so the list has to be split.
    for (int i = 0; i < 60; ++i) names.push_back("vendor.example/capability-" + std::to_string(i));
    const std::vector<std::string> lines = CapRequestLines(names);
    ASSERT_GT(lines.size(), 1U);
    std::string joined;
    for (const std::string& line : lines) {
        // The 2 is for the CR and LF, which count towards the limit but are not part of the
        // returned line.
        EXPECT_LE(line.size() + 2, kMaxProtocolLineBytes) << line;
        ASSERT_TRUE(line.starts_with("CAP REQ :")) << line;
        // "CAP REQ :" is 9 characters long; what follows are the names of this line, separated by
        // spaces.
        joined += (joined.empty() ? "" : " ") + line.substr(9);
    }
    std::string expected;
    for (const std::string& name : names) expected += (expected.empty() ? "" : " ") + name;
    // Equal text means that no name was lost, repeated, moved or cut in two at the end of a line,
    // as a cut would leave a space inside the name.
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
    // Four characters of base64 stand for three bytes, here three x. The 12 characters in front
    // and 97 times 4 make 400; in bytes that is 9 and 291, together 300.
    for (int i = 0; i < 97; ++i) repeated += "eHh4";
    return repeated;
}();

// The message is the account twice and the password, with a null character after each account. For
// "amy" that is 8 bytes before the password, so 292 bytes of password fill one piece exactly.
TEST_P(PlainLinesTest, CutsTheLoginIntoPiecesOf400)
{
    const PlainCase& c = GetParam();
    EXPECT_EQ(PlainAuthenticateLines("amy", c.password), c.lines);
}

// A piece shorter than 400 characters tells the server that the message is complete. After a full
// piece it would wait for more, so a login of exactly 400 is closed with "+". One byte more gives
// a second piece, "eA==", which is short and needs no "+".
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
    // Filled by position: account, password, whether the certificate login is wanted, and whether
    // PLAIN may be used without TLS.
    SaslSettings settings;
    bool tls;
    bool certificate;
    // The order is checked too, since the negotiation takes the first candidate that the server
    // allows.
    std::vector<SaslMechanism> candidates;
    bool notice;        // said at once: nothing can be tried
    bool unusedNotice;  // said when the server offers none of the candidates
};

class SaslChoiceTest : public testing::TestWithParam<ChoiceCase> {};

// The two notices are checked just for being there or not; their wording is free to change.
TEST_P(SaslChoiceTest, ListsTheMechanismsTheConnectionAllows)
{
    const ChoiceCase& c = GetParam();
    const SaslChoice choice = ChooseSasl(c.settings, c.tls, c.certificate);
    EXPECT_EQ(choice.candidates, c.candidates);
    EXPECT_EQ(!choice.notice.empty(), c.notice);
    EXPECT_EQ(!choice.unusedNotice.empty(), c.unusedNotice);
}

using enum SaslMechanism;
// EXTERNAL needs TLS and a certificate. The challenge needs the certificate and an account, but no
// TLS. SCRAM needs an account and a password and may run in clear, while PLAIN also needs TLS or
// the setting that allows it without. The unused notice is expected where a mechanism was held
// back but others remain: a password without TLS leaves SCRAM alone and sets it, and allowing
// PLAIN in clear removes it. An account without a password gives no candidates and no notice.
INSTANTIATE_TEST_SUITE_P(
    Settings, SaslChoiceTest,
    testing::Values(ChoiceCase{"NothingSetUp", {}, true, true, {}, false, false},
                    ChoiceCase{"ExternalOverTlsWithCertificate", {u"amy", u"pw", true, false}, true, true,
                               {External, EcdsaChallenge, ScramSha256, Plain}, false, false},
                    ChoiceCase{"ExternalWithoutCertificateFallsBackToPassword", {u"amy", u"pw", true, false}, true,
                               false, {ScramSha256, Plain}, false, true},
                    ChoiceCase{"ExternalWithoutTlsSaysWhy", {u"", u"", true, false}, false, true, {}, true, false},
                    ChoiceCase{"ChallengeWithoutTlsNeedsAnAccount", {u"amy", u"", true, false}, false, true,
                               {EcdsaChallenge}, false, true},
                    ChoiceCase{"PasswordInClearOnlyThroughScram", {u"amy", u"pw", false, false}, false, false,
                               {ScramSha256}, false, true},
                    ChoiceCase{"PlainInClearAllowed", {u"amy", u"pw", false, true}, false, false,
                               {ScramSha256, Plain}, false, false},
                    ChoiceCase{"AccountWithoutPassword", {u"amy", u"", false, false}, true, false, {}, false, false}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace parlix::engine
