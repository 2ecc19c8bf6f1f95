// Cutting a child's output into lines, and the bounds of one run, on a clock the cases set.
#include "scripting/child_output.h"

#include <gtest/gtest.h>

namespace parlix::scripting {
namespace {

using namespace std::chrono_literals;
using Clock = ChildOutput::Clock;

std::vector<std::string> Texts(const std::vector<OutputLine>& lines)
{
    std::vector<std::string> texts;
    for (const auto& line : lines) texts.push_back(line.text);
    return texts;
}

struct LineCase {
    const char* name;
    std::vector<std::string> chunks;  // fed one after the other on standard output
    std::vector<std::string> lines;   // what Take and Finish give together
};

TEST(ChildOutputTest, ChunksBecomeLinesWithoutLineEndsAndEscapes) {
    const std::string longLine(kMaxOutputLineBytes, 'a');
    const std::string cutInsideE = std::string(kMaxOutputLineBytes - 1, 'a') + "\xC3\xA9" "rest";
    const LineCase cases[] = {
        {"one line", {"hello\n"}, {"hello"}},
        {"CR LF", {"one\r\ntwo\r\n"}, {"one", "two"}},
        {"split across chunks", {"hel", "lo\nwor", "ld\n"}, {"hello", "world"}},
        {"unfinished last line", {"done\npartial"}, {"done", "partial"}},
        {"empty lines stay", {"\n\n"}, {"", ""}},
        {"colours removed", {"\x1b[31;1mError\x1b[0m: x\n"}, {"Error: x"}},
        {"a title sequence removed", {"\x1b]0;title\x07text\n"}, {"text"}},
        {"an escape cut by the chunk", {"a\x1b[3", "1mb\n"}, {"ab"}},
        {"exactly the bound", {longLine + "\n"}, {longLine}},
        {"past the bound, cut", {longLine + "bc\nnext\n"}, {longLine + " \xE2\x80\xA6", "next"}},
        {"a cut keeps a character whole", {cutInsideE + "\n"}, {std::string(kMaxOutputLineBytes - 1, 'a') + " \xE2\x80\xA6"}},
        {"a long line over many chunks", {longLine, longLine, longLine, "\nafter\n"}, {longLine + " \xE2\x80\xA6", "after"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto now = Clock::now();
        ChildOutput output(now);
        std::vector<std::string> got;
        for (const auto& chunk : c.chunks) {
            for (auto& text : Texts(output.Take(OutputStream::Out, chunk, now))) got.push_back(text);
        }
        for (auto& text : Texts(output.Finish(now))) got.push_back(text);
        EXPECT_EQ(got, c.lines);
        EXPECT_EQ(output.LeftOut(), 0u);
    }
}

// The two streams are cut apart: a line begun on one is not ended by the other.
TEST(ChildOutputTest, EachStreamHasItsOwnLines) {
    const auto now = Clock::now();
    ChildOutput output(now);
    EXPECT_TRUE(output.Take(OutputStream::Out, "out ", now).empty());
    const auto errors = output.Take(OutputStream::Err, "err\n", now);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].stream, OutputStream::Err);
    EXPECT_EQ(errors[0].text, "err");
    const auto out = output.Take(OutputStream::Out, "end\n", now);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].stream, OutputStream::Out);
    EXPECT_EQ(out[0].text, "out end");
}

std::string Lines(std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += "line\n";
    return text;
}

// A burst at once, then the rate, and never more than a run's bound; the rest is counted.
TEST(ChildOutputTest, TheBurstTheRateAndTheRunsBoundLeaveOutTheRest) {
    const auto start = Clock::now();
    ChildOutput output(start);
    EXPECT_EQ(output.Take(OutputStream::Out, Lines(kOutputBurstLines + 5), start).size(), kOutputBurstLines);
    EXPECT_EQ(output.LeftOut(), 5u);
    // One second refills the rate's worth, not more.
    EXPECT_EQ(output.Take(OutputStream::Out, Lines(100), start + 1s).size(), static_cast<std::size_t>(kOutputLinesPerSecond));
    // A long pause refills the burst only.
    EXPECT_EQ(output.Take(OutputStream::Out, Lines(200), start + 1h).size(), kOutputBurstLines);

    std::size_t shown = 2 * kOutputBurstLines + static_cast<std::size_t>(kOutputLinesPerSecond);
    for (int hour = 2; hour < 100; ++hour) shown += output.Take(OutputStream::Out, Lines(100), start + hour * 1h).size();
    EXPECT_EQ(shown, kMaxOutputLines);
    const std::size_t fed = kOutputBurstLines + 5 + 100 + 200 + 98 * 100;
    EXPECT_EQ(output.LeftOut(), fed - shown);
}

}  // namespace
}  // namespace parlix::scripting
