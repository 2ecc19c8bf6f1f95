// The chatbot's recent exchanges per nick, cut to the message count and the token budget.
#include "ai/conversation.h"

#include <algorithm>

namespace parlix::ai {

std::size_t EstimatedTokens(std::string_view text)
{
    return (text.size() + 3) / 4;
}

Conversations::Conversations(int maxMessages, int tokenBudget)
    : m_maxExchanges(static_cast<std::size_t>(std::max(maxMessages, 0)) / 2),
      m_tokenBudget(static_cast<std::size_t>(std::max(tokenBudget, 0)))
{
}

void Conversations::Cut(std::vector<PastExchange>& exchanges) const
{
    // From the newest back: as many as fit both limits.
    std::size_t kept = 0;
    std::size_t tokens = 0;
    for (auto it = exchanges.rbegin(); it != exchanges.rend() && kept < m_maxExchanges; ++it) {
        tokens += EstimatedTokens(it->asked) + EstimatedTokens(it->answered);
        if (tokens > m_tokenBudget) break;
        ++kept;
    }
    exchanges.erase(exchanges.begin(), exchanges.end() - static_cast<std::ptrdiff_t>(kept));
}

void Conversations::Add(const std::u16string& nickKey, PastExchange exchange)
{
    if (m_maxExchanges == 0) return;
    std::lock_guard lock(m_mutex);
    auto found = std::ranges::find(m_nicks, nickKey, &Nick::key);
    if (found == m_nicks.end()) {
        m_nicks.push_front(Nick{nickKey, {}});
        if (m_nicks.size() > kMaxNicks) m_nicks.pop_back();
    } else {
        m_nicks.splice(m_nicks.begin(), m_nicks, found);
    }
    auto& exchanges = m_nicks.front().exchanges;
    exchanges.push_back(std::move(exchange));
    Cut(exchanges);
}

std::vector<PastExchange> Conversations::Recent(const std::u16string& nickKey) const
{
    std::lock_guard lock(m_mutex);
    const auto found = std::ranges::find(m_nicks, nickKey, &Nick::key);
    if (found == m_nicks.end()) return {};
    return found->exchanges;
}

void Conversations::Forget(const std::u16string& nickKey)
{
    std::lock_guard lock(m_mutex);
    std::erase_if(m_nicks, [&](const Nick& nick) { return nick.key == nickKey; });
}

void Conversations::ForgetAll()
{
    std::lock_guard lock(m_mutex);
    m_nicks.clear();
}

}  // namespace parlix::ai
