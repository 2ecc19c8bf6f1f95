// Which messages of a nick the chatbot answers, so it never floods one person or plays ping-pong.
#pragma once

#include <chrono>
#include <deque>
#include <map>
#include <optional>
#include <string>

namespace parlix::ai {

// Per nick (as the server folds it): the answers of the last minute, and how the nick replies to
// ours. A nick whose message comes within kQuickReply of our answer twice in a row is a program
// answering a program (two bots echoing each other would go on until the hourly cap): it gets no
// more answers until forgotten. Not thread-safe: the chatbot's UI-thread side alone uses it.
class NickManners {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::seconds kQuickReply{1};
    static constexpr std::chrono::minutes kRateWindow{1};
    static constexpr int kQuickRepliesToStop = 2;

    enum class Verdict {
        Answer,    // taken: counted against the nick's answers of the minute
        OverRate,  // the nick had its answers of the minute
        Looping,   // the nick answers as fast as a program, again
    };

    // A message of the nick at now; Answer takes one of its perMinute answers.
    Verdict OnMessage(const std::u16string& nickKey, int perMinute, Clock::time_point now = Clock::now());
    // The message was queued for an answer: the next refusal is told again.
    void Accepted(const std::u16string& nickKey);
    // The message did not become a request after all (no room): its answer is given back.
    void GiveBack(const std::u16string& nickKey);
    // Our answer to the nick went out at now.
    void OnAnswerSent(const std::u16string& nickKey, Clock::time_point now = Clock::now());
    // True the first time a message of the nick is refused (a verdict, or "busy") since one
    // was last accepted: one line or notice per episode, never one per message.
    bool TellOnce(const std::u16string& nickKey);
    void Forget(const std::u16string& nickKey);
    void ForgetAll();

private:
    struct Nick {
        std::deque<Clock::time_point> answers;
        std::optional<Clock::time_point> lastAnswerSent;
        int quickReplies = 0;
        bool looping = false;
        bool told = false;
    };
    std::map<std::u16string, Nick> m_nicks;
};

}  // namespace parlix::ai
