// The program's command line: options, the start-up link and what is refused.
#include "app/lib/command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace parlix::app {
namespace {

// Argument lists, each with the program name first as in a real start, are parsed by
// ParseCommandLine and compared with the options, link host and messages expected. A row tells
// only whether an error or a warning must be present, not its wording. The two differ in effect:
// an unknown option is an error, while a refused link gives a warning and leaves the rest of the
// result usable.
struct Case {
    const char* name;
    QStringList arguments;
    std::optional<QString> dataDir;
    std::optional<std::string> host;
    bool help;
    bool version;
    bool error;
    bool warning;
};

TEST(CommandLine, ReadsOptionsAndLink)
{
    const std::vector<Case> cases = {
        {"nothing", {"parlix"}, std::nullopt, std::nullopt, false, false, false, false},
        {"data folder", {"parlix", "--data-dir", "/tmp/p x"}, "/tmp/p x", std::nullopt, false, false, false, false},
        {"data folder with equals", {"parlix", "--data-dir=/tmp/q"}, "/tmp/q", std::nullopt, false, false, false, false},
        {"help", {"parlix", "--help"}, std::nullopt, std::nullopt, true, false, false, false},
        {"version", {"parlix", "--version"}, std::nullopt, std::nullopt, false, true, false, false},
        {"link", {"parlix", "ircs://irc.example.net/#a"}, std::nullopt, "irc.example.net", false, false, false, false},
        {"link and folder", {"parlix", "irc://h", "--data-dir", "d"}, "d", "h", false, false, false, false},
        {"refused link still starts", {"parlix", "http://h"}, std::nullopt, std::nullopt, false, false, false, true},
        {"unknown option", {"parlix", "--frobnicate"}, std::nullopt, std::nullopt, false, false, true, false},
        {"folder without value", {"parlix", "--data-dir"}, std::nullopt, std::nullopt, false, false, true, false},
        {"two links", {"parlix", "irc://a", "irc://b"}, std::nullopt, std::nullopt, false, false, true, false},
    };
    for (const Case& c : cases) {
        const CommandLine got = ParseCommandLine(c.arguments);
        EXPECT_EQ(!got.error.isEmpty(), c.error) << c.name << ": " << got.error.toStdString();
        EXPECT_EQ(!got.warning.isEmpty(), c.warning) << c.name;
        // After an error the remaining fields are not compared, so these rows make no promise
        // about what they hold.
        if (c.error) {
            continue;
        }
        EXPECT_EQ(got.dataDir, c.dataDir) << c.name;
        EXPECT_EQ(got.showHelp, c.help) << c.name;
        EXPECT_EQ(got.showVersion, c.version) << c.name;
        // Only the host of the link is compared; a missing link is turned into a missing host so
        // that both cases fit one check.
        EXPECT_EQ(got.url ? std::optional<std::string>(got.url->host) : std::nullopt, c.host) << c.name;
    }
}

}  // namespace
}  // namespace parlix::app
