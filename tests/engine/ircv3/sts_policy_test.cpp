// Strict transport security values and the per-host policies kept in the data folder.
#include "engine/ircv3/sts_policy.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace parlix::engine {
namespace {

// Port and duration are judged apart: a bad one is left empty while the other still counts, as
// with "port=0,duration=5", which keeps the 5.
TEST(StsValue, TakesOnlyValuesThatCanBeFollowed)
{
    struct Row {
        const char* name;
        const char* value;
        std::optional<int> port;
        std::optional<std::int64_t> duration;
    };
    // A duration of 0 is a value of its own and must not come back as missing, because it asks for
    // removal. Ten years are about 315 million seconds, so 400000000 is beyond them.
    const Row rows[] = {
        {"PortAndDuration", "port=6697,duration=300", 6697, 300},
        {"DurationAndPreload", "duration=2592000,preload", std::nullopt, 2592000},
        {"ZeroDurationRemoves", "duration=0", std::nullopt, 0},
        {"PortZero", "port=0,duration=5", std::nullopt, 5},
        {"PortTooHigh", "port=70000", std::nullopt, std::nullopt},
        {"NegativeDuration", "duration=-1,port=6697", 6697, std::nullopt},
        {"TwentyDigitDuration", "duration=99999999999999999999", std::nullopt, std::nullopt},
        {"DurationBeyondTenYears", "duration=400000000", std::nullopt, std::nullopt},
        {"NotANumber", "port=66x7,duration=", std::nullopt, std::nullopt},
        {"Empty", "", std::nullopt, std::nullopt},
    };
    for (const Row& row : rows) {
        const StsValue value = ParseStsValue(row.value);
        EXPECT_EQ(value.port, row.port) << row.name;
        EXPECT_EQ(value.duration, row.duration) << row.name;
    }
}

TEST(StsPolicies, HoldUntilTheyRunOutAndSurviveARestart)
{
    test::TempDir folder;
    const auto file = folder.File("sts_policies");
    {
        // The inner block ends this object before the next one opens the same file, as a restart
        // would.
        StsPolicies policies(file);
        // The last two numbers are the duration and the present time: renewed at 1000 for 100
        // seconds, the policy holds at 1099 and has run out at 1100.
        policies.Renew("IRC.Example.org", 6697, 100, 1000);
        EXPECT_EQ(policies.TlsPortFor("irc.example.org", 1099), 6697) << "host names compare in any case";
        EXPECT_EQ(policies.TlsPortFor("irc.example.org", 1100), std::nullopt) << "ran out";
        policies.Upgrade("plain.example.org", 6697);
        EXPECT_EQ(policies.TlsPortFor("plain.example.org", 5000), 6697);
    }
    StsPolicies restarted(file);
    EXPECT_EQ(restarted.TlsPortFor("irc.example.org", 1050), 6697);
    EXPECT_EQ(restarted.TlsPortFor("plain.example.org", 1050), std::nullopt) << "an upgrade lasts one run only";
    restarted.Renew("irc.example.org", 6697, 0, 1050);
    EXPECT_EQ(restarted.TlsPortFor("irc.example.org", 1050), std::nullopt) << "duration 0 removes the policy";
    // A new object reads the file again, which shows that the removal was written and not just
    // made in memory.
    EXPECT_EQ(StsPolicies(file).TlsPortFor("irc.example.org", 1050), std::nullopt);
}

TEST(StsPolicies, ADamagedFileKeepsWhatItCanRead)
{
    test::TempDir folder;
    // Both complete lines carry the same last number, so port.example is refused for its port,
    // which is above 65535, and not for its time. The broken lines must not stop the reading or
    // lose good.example.
    folder.Write("sts_policies", "good.example 6697 99999999999\nbad line\nport.example 70000 99999999999\n\xff\n");
    StsPolicies policies(folder.File("sts_policies"));
    EXPECT_EQ(policies.TlsPortFor("good.example", 1), 6697);
    EXPECT_EQ(policies.TlsPortFor("port.example", 1), std::nullopt);
}

}  // namespace
}  // namespace parlix::engine
