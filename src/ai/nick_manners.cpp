// Counting a nick's answers of the minute and spotting a program that echoes ours.
#include "ai/nick_manners.h"

namespace parlix::ai {

NickManners::Verdict NickManners::OnMessage(const std::u16string& nickKey, int perMinute, Clock::time_point now)
{
    Nick& nick = m_nicks[nickKey];
    if (!nick.looping && nick.lastAnswerSent) {
        const bool quick = now - *nick.lastAnswerSent <= kQuickReply;
        nick.quickReplies = quick ? nick.quickReplies + 1 : 0;
        // Only the first message after an answer says how fast the nick replied.
        nick.lastAnswerSent.reset();
        if (nick.quickReplies >= kQuickRepliesToStop) nick.looping = true;
    }
    if (nick.looping) return Verdict::Looping;
    while (!nick.answers.empty() && now - nick.answers.front() >= kRateWindow) nick.answers.pop_front();
    if (static_cast<long long>(nick.answers.size()) >= perMinute) return Verdict::OverRate;
    nick.answers.push_back(now);
    return Verdict::Answer;
}

void NickManners::Accepted(const std::u16string& nickKey)
{
    m_nicks[nickKey].told = false;
}

void NickManners::GiveBack(const std::u16string& nickKey)
{
    const auto found = m_nicks.find(nickKey);
    if (found != m_nicks.end() && !found->second.answers.empty()) found->second.answers.pop_back();
}

void NickManners::OnAnswerSent(const std::u16string& nickKey, Clock::time_point now)
{
    m_nicks[nickKey].lastAnswerSent = now;
}

bool NickManners::TellOnce(const std::u16string& nickKey)
{
    Nick& nick = m_nicks[nickKey];
    if (nick.told) return false;
    nick.told = true;
    return true;
}

void NickManners::Forget(const std::u16string& nickKey)
{
    m_nicks.erase(nickKey);
}

void NickManners::ForgetAll()
{
    m_nicks.clear();
}

}  // namespace parlix::ai
