// Reading a streamed answer.
#include "ai/streamed_answer.h"

#include <algorithm>

#include "ai/answer_text.h"

namespace parlix::ai {

StreamedAnswer::StreamedAnswer(Service service, int answerLines, std::function<void(const std::string&)> grown)
    : m_service(service), m_answerLines(answerLines), m_grown(std::move(grown)), m_events(service)
{
}

bool StreamedAnswer::Take(std::string_view bytes)
{
    if (m_state != State::Reading) return false;
    const auto read = m_reader.Feed(bytes, [this](const ServerEvent& event) { return OnEvent(event); });
    if (read == EventStreamReader::Result::TooLong) m_state = State::TooLong;
    return m_state == State::Reading;
}

bool StreamedAnswer::OnEvent(const ServerEvent& event)
{
    StreamStep step = m_events.Read(event);
    if (step.malformed) {
        m_state = State::Malformed;
        return false;
    }
    if (step.failed) {
        m_state = State::Failed;
        m_error = std::move(step.error);
        return false;
    }
    m_finishing = m_finishing || step.finishing;
    if (!step.text.empty()) {
        m_text += step.text;
        const std::string sendable = SendableAnswer(m_text);
        if (m_grown) m_grown(BudgetedAnswer(sendable, m_answerLines));
        if (AnswerMessages(sendable) > static_cast<std::size_t>(std::max(m_answerLines, 0))) {
            m_state = State::OverBudget;
            return false;
        }
    }
    if (step.end) {
        m_state = State::Complete;
        return false;
    }
    return true;
}

void StreamedAnswer::Ended()
{
    if (m_state != State::Reading) return;
    // Gemini has no end event: its body ends with the answer. The others' end event may be
    // left out by a server once it said why the answer stops; without either, it broke off.
    m_state = m_service == Service::Gemini || m_finishing ? State::Complete : State::Incomplete;
}

}  // namespace parlix::ai
