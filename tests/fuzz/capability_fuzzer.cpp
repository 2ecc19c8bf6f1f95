// A server's side of the capability exchange and SASL login, and its history batches: random
// received lines through the negotiation (set up for a SCRAM, challenge or PLAIN login, as the
// server's list decides), the session thread's history
// filter and the page's history batches. Whatever the server sends, every line the client sends
// is one protocol line that fits, and the password never appears in a shown line. A batch keeps
// its newest messages: with a bound of a few, it holds the last ones of the same batch read
// without a bound, in time order, and counts the others as left out.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ircv3/cap_negotiation.h"
#include "engine/ircv3/chat_history.h"
#include "engine/protocol/line_cutter.h"
#include "engine/protocol/parse_line.h"
#include "engine/protocol/utf_text.h"

namespace {

using namespace parlix::engine;

constexpr std::string_view kPassword = "pa55-w0rd-xyzzy";

void Check(bool condition, const char* what)
{
    if (condition) return;
    std::fprintf(stderr, "capability exchange breaks a rule: %s\n", what);
    std::abort();
}

// passwordSent: the server's own bytes hold the password, so a shown line may quote it.
void CheckStep(const CapStep& step, bool passwordSent)
{
    for (const std::string& line : step.send) {
        Check(line.size() <= 510, "a sent line is longer than the protocol allows");
        Check(line.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos, "a sent line holds CR, LF or NUL");
    }
    for (const std::u16string& shown : step.show) {
        Check(passwordSent || ToUtf8(shown).find(kPassword) == std::string::npos, "the password is shown");
    }
}

// Bound of the small batches: fuzz inputs easily hold more messages than that.
constexpr std::size_t kSmallBound = 4;

void CheckKeepsTheNewest(const HistoryBatch& small, const HistoryBatch& whole)
{
    Check(whole.leftOut == 0, "a batch read without a bound left messages out");
    Check(small.entries.size() == std::min(kSmallBound, whole.entries.size()), "a batch kept too few or too many");
    Check(small.leftOut == whole.entries.size() - small.entries.size(), "left-out messages were miscounted");
    const std::size_t first = whole.entries.size() - small.entries.size();
    for (std::size_t i = 0; i < small.entries.size(); ++i) {
        const HistoryBatch::Entry& kept = small.entries[i];
        const HistoryBatch::Entry& newest = whole.entries[first + i];
        Check(kept.time == newest.time && kept.message.params == newest.message.params &&
                  kept.message.prefix == newest.message.prefix,
              "a batch kept other messages than its newest");
        Check(i == 0 || small.entries[i - 1].time <= kept.time, "a batch is not in time order");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    SaslChoice sasl;
    sasl.candidates = {SaslMechanism::ScramSha256, SaslMechanism::EcdsaChallenge, SaslMechanism::Plain};
    sasl.account = "amy";
    sasl.password = std::string(kPassword);
    sasl.scramNonce = "fuzzNonce";  // lets the fuzzer find server messages that extend it
    sasl.signChallenge = [](std::string_view challenge) { return std::string(challenge.substr(0, 64)); };
    CapNegotiation negotiation(sasl);
    HistoryLineFilter filter;
    HistoryBatches batches;
    HistoryBatches smallBatches(kSmallBound);
    HistoryBatches wholeBatches(static_cast<std::size_t>(-1) / 4);
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const bool passwordSent = input.find(kPassword) != std::string_view::npos;
    CapStep start;
    negotiation.Start(start);
    CheckStep(start, false);

    LineCutter cutter;
    Message message;
    cutter.Feed(input, [&](std::string_view line) {
        const TaggedLine tagged = SplitTags(line);
        filter.IsHistory(tagged.tags, tagged.rest);
        ParseLine(line, message);
        CapStep step;
        negotiation.Take(message, step);
        CheckStep(step, passwordSent);
        batches.Take(message, 0);
        for (const HistoryBatch& batch : batches.TakeFinished()) {
            Check(batch.entries.size() <= HistoryBatches::kMaxEntries, "a history batch grew past its bound");
        }
        smallBatches.Take(message, 0);
        wholeBatches.Take(message, 0);
        const std::vector<HistoryBatch> small = smallBatches.TakeFinished();
        const std::vector<HistoryBatch> whole = wholeBatches.TakeFinished();
        Check(small.size() == whole.size(), "batches finished apart");
        for (std::size_t i = 0; i < small.size(); ++i) CheckKeepsTheNewest(small[i], whole[i]);
    });
    return 0;
}
