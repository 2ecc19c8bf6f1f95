// What the chatbot and each nick said to each other lately, sent with the nick's next message.
#pragma once

#include <cstddef>
#include <list>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace parlix::ai {

// One message of a nick (UTF-8) and the answer that was sent to it.
struct PastExchange {
    std::string asked;
    std::string answered;

    bool operator==(const PastExchange&) const = default;
};

// The tokens a text costs a model, estimated as services count them for English: about four
// bytes each. Only used to keep a conversation under a budget, so an estimate will do.
std::size_t EstimatedTokens(std::string_view text);

// The recent exchanges per nick. Kept in whole exchanges, so the services that want user and
// assistant turns to alternate always get them so: a limit of N messages keeps the last N / 2
// exchanges. Each nick's list is cut at Add, so memory stays bounded by the limits and the
// number of nicks (the least recently heard are forgotten beyond kMaxNicks). The worker adds
// and reads; the UI thread forgets: one lock, held for one call.
class Conversations {
public:
    static constexpr std::size_t kMaxNicks = 500;

    // maxMessages counts both ways; 0 keeps nothing. tokenBudget bounds the estimated tokens of
    // what Recent gives.
    Conversations(int maxMessages, int tokenBudget);

    // nickKey: the nick as the server folds it, so "Bob" and "bob" share one conversation.
    void Add(const std::u16string& nickKey, PastExchange exchange);
    // Oldest first, at most the limits.
    std::vector<PastExchange> Recent(const std::u16string& nickKey) const;
    void Forget(const std::u16string& nickKey);
    void ForgetAll();

private:
    struct Nick {
        std::u16string key;
        std::vector<PastExchange> exchanges;
    };
    void Cut(std::vector<PastExchange>& exchanges) const;

    const std::size_t m_maxExchanges;
    const std::size_t m_tokenBudget;
    mutable std::mutex m_mutex;
    std::list<Nick> m_nicks;  // the most recently heard first
};

}  // namespace parlix::ai
