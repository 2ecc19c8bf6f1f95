// The conversations the chatbot keeps per nick: limits in messages and tokens, forgetting.
#include "ai/conversation.h"

#include <gtest/gtest.h>

namespace parlix::ai {
namespace {

using Exchanges = std::vector<PastExchange>;

// Each user text starts with its index, so exchanges differ and a test can tell which ones were
// kept and in what order. The size must be at least 1, because bytes - 1 is unsigned and would
// wrap at 0.
Exchanges Numbered(int count, std::size_t bytes = 1)
{
    Exchanges exchanges;
    for (int i = 0; i < count; ++i) {
        exchanges.push_back({std::to_string(i) + std::string(bytes - 1, 'q'), std::string(bytes, 'a')});
    }
    return exchanges;
}

TEST(Conversations, KeepTheNewestWholeExchangesWithinBothLimits)
{
    const struct {
        const char* name;
        // An exchange counts as two messages, so a limit of 10 holds five exchanges and a limit of
        // 3 holds one.
        int maxMessages;
        // At 200 tokens an exchange, 450 holds two (400) but not three (600), and 150 not even
        // one.
        int tokenBudget;
        int added;
        std::size_t bytes;
        int kept;  // the newest ones
    } cases[] = {
        {"DefaultTenMessagesAreFiveExchanges", 10, 4000, 8, 1, 5},
        {"FewerThanTheLimitAllKept", 10, 4000, 3, 1, 3},
        {"OddLimitKeepsWholeExchanges", 3, 4000, 4, 1, 1},
        {"OneMessageIsNoWholeExchange", 1, 4000, 4, 1, 0},
        {"ZeroKeepsNothing", 0, 4000, 4, 1, 0},
        // 400 bytes each way are 200 estimated tokens an exchange.
        {"TokenBudgetCutsOlderOnes", 10, 450, 4, 400, 2},
        {"ExchangeOverTheBudgetIsNotKept", 10, 150, 2, 400, 0},
    };
    for (const auto& c : cases) {
        Conversations conversations(c.maxMessages, c.tokenBudget);
        const Exchanges all = Numbered(c.added, c.bytes);
        for (const auto& exchange : all) conversations.Add(u"bob", exchange);
        // The newest exchanges are expected oldest first: of 8 added with 5 kept, those numbered 3
        // to 7.
        EXPECT_EQ(conversations.Recent(u"bob"), Exchanges(all.end() - c.kept, all.end())) << c.name;
    }
}

TEST(Conversations, AreKeptPerNickAndForgottenOneByOneOrAll)
{
    Conversations conversations(10, 4000);
    conversations.Add(u"bob", {"hi", "Hello bob"});
    conversations.Add(u"carol", {"yo", "Hello carol"});
    EXPECT_EQ(conversations.Recent(u"bob"), (Exchanges{{"hi", "Hello bob"}}));
    // A nick never heard from gives an empty list.
    EXPECT_EQ(conversations.Recent(u"dave"), Exchanges{});
    conversations.Forget(u"bob");
    EXPECT_EQ(conversations.Recent(u"bob"), Exchanges{});
    EXPECT_EQ(conversations.Recent(u"carol"), (Exchanges{{"yo", "Hello carol"}}));
    conversations.ForgetAll();
    EXPECT_EQ(conversations.Recent(u"carol"), Exchanges{});
}

TEST(Conversations, ForgetTheLeastRecentlyHeardBeyondTheMostNicks)
{
    Conversations conversations(10, 4000);
    conversations.Add(u"first", {"a", "b"});
    conversations.Add(u"second", {"a", "b"});
    conversations.Add(u"first", {"c", "d"});  // heard again: now the newest
    // Together with "first" these nicks fill the limit exactly, so "second" is the one too many.
    for (std::size_t i = 0; i < Conversations::kMaxNicks - 1; ++i) {
        // The names must not repeat, or fewer nicks would be added. The letter cycles and each
        // round adds an x: 0 gives nAx, 25 gives nZx, 26 gives nAxx.
        conversations.Add(u"n" + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) +
                              std::u16string(i / 26 + 1, u'x'),
                          {"a", "b"});
    }
    EXPECT_EQ(conversations.Recent(u"second"), Exchanges{});
    // Eviction by order of first arrival would have dropped this nick before "second".
    EXPECT_EQ(conversations.Recent(u"first").size(), 2u);
}

}  // namespace
}  // namespace parlix::ai
