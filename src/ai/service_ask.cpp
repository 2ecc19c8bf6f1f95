// Asking a service once: the request, the reply's answer, and what to say when there is none.
#include "ai/service_ask.h"

#include <algorithm>
#include <chrono>

#include "ai/answer_text.h"
#include "ai/service_answer.h"
#include "ai/service_exchange.h"
#include "ai/service_request.h"
#include "ai/services.h"
#include "ai/streamed_answer.h"
#include "engine/protocol/utf_text.h"
#include "settings/ui_messages.h"

namespace parlix::ai {

namespace {

// The service's own words in a failure line stay short.
constexpr std::size_t kMaxErrorChars = 200;

std::u16string Number(long long value)
{
    return engine::ToUtf16(std::to_string(value));
}

// The service's error message made fit for the server window: the key, should a service echo
// it, never shows; line breaks and other control characters become blanks; and it is cut.
std::u16string ShownError(std::string_view utf8, std::u16string_view key)
{
    std::u16string text = engine::ToUtf16(utf8);
    for (auto at = key.empty() ? std::u16string::npos : text.find(key); at != std::u16string::npos;
         at = text.find(key, at + 3)) {
        text.replace(at, key.size(), u"***");
    }
    std::replace_if(text.begin(), text.end(), [](char16_t c) { return c < u' ' || c == u'\x7f'; }, u' ');
    if (text.size() > kMaxErrorChars) {
        std::size_t cut = kMaxErrorChars;
        if (text[cut] >= 0xDC00 && text[cut] <= 0xDFFF) --cut;  // keep a surrogate pair whole
        text.resize(cut);
        text += u"…";
    }
    return text;
}

bool IsBlank(std::string_view text)
{
    return std::ranges::all_of(text, [](char c) { return c == ' ' || c == '\n'; });
}

settings::UiMessage FaultLine(ReplyFault fault)
{
    switch (fault) {
    case ReplyFault::NotUtf8:
        return settings::UiMessage::AiReplyNotUtf8;
    case ReplyFault::CutOff:
        return settings::UiMessage::AiReplyCutOff;
    case ReplyFault::NotJson:
        return settings::UiMessage::AiReplyNotJson;
    case ReplyFault::None:
    case ReplyFault::NoAnswer:
        break;
    }
    return settings::UiMessage::AiReplyWithoutAnswer;
}

std::u16string Line(settings::UiMessage message, std::initializer_list<std::u16string_view> arguments)
{
    return settings::FormatUiMessage(message, arguments);
}

// The line for a reply that was read but holds no answer.
std::u16string NoAnswerLine(Service service, const ServiceReply& reply, const ChatbotSettings& chosen,
                            const std::u16string& host)
{
    // "HTTP 401 – Incorrect API key provided", so a wrong key does not look like a quiet channel.
    std::u16string why = reply.status >= 400 ? u"HTTP " + Number(reply.status) : u"";
    if (const auto error = ErrorMessageOf(reply.body)) {
        why += (why.empty() ? u"" : u" – ") + ShownError(*error, chosen.key);
    }
    if (!why.empty()) return Line(settings::UiMessage::AiServiceError, {host, why});
    return Line(FaultLine(FaultOf(service, reply.body)), {host});
}

// The answer as it is sent, or the line that says it has none.
Asked Sendable(const std::string& answer, const ChatbotSettings& chosen, const std::u16string& host)
{
    std::string sendable = BudgetedAnswer(SendableAnswer(answer), chosen.answerLines);
    if (IsBlank(sendable)) return {std::nullopt, Line(settings::UiMessage::AiReplyWithoutAnswer, {host})};
    return {std::move(sendable), {}};
}

// A stream that was read to its end, or as far as it was needed.
Asked StreamOutcome(StreamedAnswer& stream, const ServiceReply& reply, const ChatbotSettings& chosen,
                    const std::u16string& host)
{
    stream.Ended();
    switch (stream.Result()) {
    case StreamedAnswer::State::Complete:
    case StreamedAnswer::State::OverBudget:
        return Sendable(stream.Text(), chosen, host);
    case StreamedAnswer::State::TooLong:
        return {std::nullopt, Line(settings::UiMessage::AiStreamEventTooLarge,
                                   {host, Number(EventStreamReader::kMaxEventBytes / 1024)})};
    case StreamedAnswer::State::Malformed:
        return {std::nullopt, Line(settings::UiMessage::AiStreamEventNotJson, {host})};
    case StreamedAnswer::State::Failed: {
        std::u16string why = reply.status >= 400 ? u"HTTP " + Number(reply.status) : u"";
        if (!stream.Error().empty()) why += (why.empty() ? u"" : u" – ") + ShownError(stream.Error(), chosen.key);
        if (why.empty()) return {std::nullopt, Line(settings::UiMessage::AiReplyWithoutAnswer, {host})};
        return {std::nullopt, Line(settings::UiMessage::AiServiceError, {host, why})};
    }
    case StreamedAnswer::State::Reading:
    case StreamedAnswer::State::Incomplete:
        break;
    }
    return {std::nullopt, Line(settings::UiMessage::AiReplyCutOff, {host})};
}

}  // namespace

Asked Ask(const ChatbotSettings& chosen, const ServiceAddress& address, const std::vector<PastExchange>& earlier,
          std::string_view message, const std::atomic<bool>& stopped,
          const std::function<void(const std::string&)>& grown)
{
    const Service service = ServiceOf(chosen.server, chosen.local);
    const std::string body = RequestBody(service, earlier, message, chosen.model, chosen.stream);
    StreamedAnswer stream(service, chosen.answerLines, grown);
    const ServiceReply reply =
        Exchange(address, RequestPath(service, address.path, chosen.model, chosen.stream),
                 RequestHeaders(service, body.size(), chosen.key, chosen.stream), body,
                 std::chrono::seconds(std::max(chosen.requestTimeoutSeconds, 1)), stopped,
                 chosen.stream ? &stream : nullptr);
    const std::u16string& host = address.host;
    switch (reply.outcome) {
    case ServiceReply::Outcome::Read:
        break;
    case ServiceReply::Outcome::Unreachable:
        return {std::nullopt, Line(settings::UiMessage::AiServiceUnreachable, {host})};
    case ServiceReply::Outcome::TooLarge:
        return {std::nullopt, Line(settings::UiMessage::AiReplyTooLarge, {host, Number(kMaxReplyBytes / (1024 * 1024))})};
    case ServiceReply::Outcome::CutOff:
        return {std::nullopt, Line(settings::UiMessage::AiReplyCutOff, {host})};
    case ServiceReply::Outcome::TimedOut:
        return {std::nullopt, Line(settings::UiMessage::AiRequestTimedOut, {host, Number(chosen.requestTimeoutSeconds)})};
    case ServiceReply::Outcome::Aborted:
        return {};
    }
    if (reply.streamed) return StreamOutcome(stream, reply, chosen, host);
    if (const auto answer = AnswerOf(service, reply.body)) return Sendable(*answer, chosen, host);
    return {std::nullopt, NoAnswerLine(service, reply, chosen, host)};
}

}  // namespace parlix::ai
