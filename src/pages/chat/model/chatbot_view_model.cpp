// The chat page's chatbot: its toggle, the settings its dialog edits, and starting it.
#include "pages/chat/model/chatbot_view_model.h"

#include <algorithm>

#include "ai/service_address.h"
#include "ai/services.h"
#include "engine/protocol/utf_text.h"
#include "engine/session/chat_page_model.h"
#include "render/plain_line.h"
#include "settings/ui_messages.h"

namespace parlix::pages {

namespace {

// Only spaces and tabs count as blank, and empty text is blank too, since all_of is true for an
// empty range.
bool IsBlank(std::u16string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char16_t unit) { return unit == u' ' || unit == u'\t'; });
}

std::u16string Number(int value)
{
    return engine::ToUtf16(std::to_string(value));
}

// The service's host as the failure lines name it.
std::u16string HostOf(std::u16string_view address)
{
    // An address that cannot be split is shown whole, so the status line still names something.
    const auto split = ai::SplitServiceAddress(address);
    return split ? split->host : std::u16string(address);
}

// The strip has room for a few lines: the newest part of the answer, where it grows.
constexpr std::size_t kPreviewChars = 300;

// Formatting codes come out before the length is measured, so they neither use up the limit nor
// get cut in half. With 1000 units of plain text, cut is 700 and units 700 to 999 follow the
// ellipsis; text of exactly 300 units comes back unchanged.
std::u16string PreviewTail(std::u16string_view answer)
{
    std::string plain;
    render::AppendPlainLine(engine::ToUtf8(answer), plain);
    std::u16string text = engine::ToUtf16(plain);
    if (text.size() <= kPreviewChars) return text;
    std::size_t cut = text.size() - kPreviewChars;
    // A low surrogate here means its high half sits just before the cut and is dropped; moving on
    // by one leaves 299 units instead of starting with half a character.
    if (text[cut] >= 0xDC00 && text[cut] <= 0xDFFF) ++cut;  // keep a surrogate pair whole
    return u"…" + text.substr(cut);
}

}  // namespace

ChatbotViewModel::ChatbotViewModel(engine::ChatPageModel& page, PropertyChanged changed)
    : m_page(page), m_changed(std::move(changed)), m_chatbot(page)
{
    m_chatbot.SetRunningChanged([this] { Raise("IsChatbotRunning"); });
    m_chatbot.SetRequestsChanged([this] { Raise("XAI_RequestsThisHour"); });
    m_chatbot.SetActivityShown([this](const ai::ChatbotActivity& activity) { ShowActivity(activity); });
}

ChatbotViewModel::~ChatbotViewModel()
{
    // The chatbot's destructor joins its worker; a change it reports meanwhile has no listener.
    m_chatbot.SetRunningChanged({});
    // m_chatbot is the last member declared, so it is destroyed right after this body, while the
    // fields these callbacks use still exist.
    m_chatbot.SetRequestsChanged({});
    m_chatbot.SetActivityShown({});
    m_changed = nullptr;
}

// Dropping the nick's earlier entry first keeps at most one per nick: a request that asks, writes
// and finishes leaves one entry, one entry, then none.
void ChatbotViewModel::ShowActivity(const ai::ChatbotActivity& activity)
{
    std::erase_if(m_activities, [&](const ai::ChatbotActivity& shown) { return shown.nick == activity.nick; });
    if (activity.stage != ai::ChatbotActivity::Stage::Finished) m_activities.push_back(activity);
    // Raised after the list has changed, so a listener that calls ActivityLine at once reads the
    // new state.
    Raise("XAI_Activity");
}

std::u16string ChatbotViewModel::ActivityLine(std::u16string_view windowName) const
{
    const auto& session = m_page.Session();
    if (!session) return {};
    const auto shown = std::ranges::find_if(m_activities, [&](const ai::ChatbotActivity& activity) {
        // The session decides whether two names are the same, not a plain comparison of the
        // strings.
        return session->SameName(activity.nick, windowName);
    });
    if (shown == m_activities.end()) return {};
    if (shown->stage == ai::ChatbotActivity::Stage::Asking) {
        return settings::FormatUiMessage(settings::UiMessage::AiStatusAsking, {HostOf(m_settings.server)});
    }
    // Finished activities are never stored, so whatever is not Asking here has answer text to
    // show.
    return settings::FormatUiMessage(settings::UiMessage::AiStatusWriting, {PreviewTail(shown->text)});
}

// The count outlasts a stop: the plain caption returns only when the chatbot is stopped and the
// last hour's requests are down to zero. With 3 sent and 20 allowed, the message gets the caption,
// 3 and 20.
std::u16string ChatbotViewModel::ToggleCaption(std::u16string_view caption) const
{
    const int sent = m_chatbot.RequestsThisHour();
    if (sent == 0 && !m_chatbot.Running()) return std::u16string(caption);
    return settings::FormatUiMessage(settings::UiMessage::AiToggleCount,
                                     {caption, Number(sent), Number(m_settings.maxRequestsPerHour)});
}

std::u16string ChatbotViewModel::ToggleTip() const
{
    return settings::FormatUiMessage(settings::UiMessage::AiToggleTip,
                                     {Number(m_chatbot.RequestsThisHour()), Number(m_settings.maxRequestsPerHour)});
}

void ChatbotViewModel::Raise(std::string_view name) const
{
    if (m_changed) m_changed(name);
}

// Like the setters below, this stores before it raises, so a listener reads the new value, and it
// raises even when the value is unchanged.
void ChatbotViewModel::SetXAI_Server(std::u16string value)
{
    m_settings.server = std::move(value);
    Raise("XAI_Server");
}

void ChatbotViewModel::SetXAI_APIKey(std::u16string value)
{
    m_settings.key = std::move(value);
    Raise("XAI_APIKey");
}

void ChatbotViewModel::SetXAI_Model(std::u16string value)
{
    m_settings.model = std::move(value);
    Raise("XAI_Model");
}

// Kept as the user typed it; Start and Test split it into nicks, so m_settings.answerOnly does not
// follow each edit.
void ChatbotViewModel::SetXAI_AnswerOnly(std::u16string value)
{
    m_answerOnly = std::move(value);
    Raise("XAI_AnswerOnly");
}

// The number is taken as given; no range is checked here.
void ChatbotViewModel::SetXAI_MaxPerHour(int value)
{
    m_settings.maxRequestsPerHour = value;
    Raise("XAI_MaxPerHour");
}

void ChatbotViewModel::SetXAI_RequestTimeout(int value)
{
    m_settings.requestTimeoutSeconds = value;
    Raise("XAI_RequestTimeout");
}

void ChatbotViewModel::SetXAI_Conversation(int value)
{
    m_settings.conversationMessages = value;
    Raise("XAI_Conversation");
}

void ChatbotViewModel::SetXAI_PerNickPerMinute(int value)
{
    m_settings.answersPerNickPerMinute = value;
    Raise("XAI_PerNickPerMinute");
}

void ChatbotViewModel::SetXAI_AnswerPrefix(std::u16string value)
{
    m_settings.answerPrefix = std::move(value);
    Raise("XAI_AnswerPrefix");
}

void ChatbotViewModel::SetXAI_AnswerLines(int value)
{
    m_settings.answerLines = value;
    Raise("XAI_AnswerLines");
}

void ChatbotViewModel::SetXAI_Stream(bool value)
{
    m_settings.stream = value;
    Raise("XAI_Stream");
}

void ChatbotViewModel::SetXAI_Local(bool value)
{
    m_settings.local = value;
    Raise("XAI_Local");
}

bool ChatbotViewModel::IsChatbotRunning() const
{
    return m_chatbot.Running();
}

void ChatbotViewModel::Toggle()
{
    if (m_chatbot.Running()) {
        m_chatbot.Stop();
        // The caption depends on Running() as well as on the count, so stopping can change it
        // although no request was sent.
        Raise("XAI_RequestsThisHour");
        return;
    }
    // Loading goes through the setters, so each property is raised and edits that were never
    // started are replaced by the stored values.
    ai::ChatbotSettings stored = ai::ReadChatbotSettings();
    SetXAI_Server(std::move(stored.server));
    SetXAI_APIKey(std::move(stored.key));
    SetXAI_Model(std::move(stored.model));
    SetXAI_Local(stored.local);
    SetXAI_AnswerOnly(ai::JoinNicks(stored.answerOnly));
    SetXAI_MaxPerHour(stored.maxRequestsPerHour);
    SetXAI_RequestTimeout(stored.requestTimeoutSeconds);
    // Read, not shown: the budget of tokens is kept as stored.
    m_settings.conversationTokens = stored.conversationTokens;
    SetXAI_Conversation(stored.conversationMessages);
    SetXAI_PerNickPerMinute(stored.answersPerNickPerMinute);
    SetXAI_AnswerPrefix(std::move(stored.answerPrefix));
    SetXAI_AnswerLines(stored.answerLines);
    SetXAI_Stream(stored.stream);
    if (m_showDialog) m_showDialog();
}

void ChatbotViewModel::SelectService(int index)
{
    auto address = ai::SelectorAddress(index);
    // This tests whether the index has an address at all; an empty address still passes and clears
    // the field.
    if (!address) return;
    SetXAI_Local(index == ai::kLocalServiceIndex);
    // Streaming is only ever switched on here; choosing another service afterwards resets
    // XAI_Local but leaves streaming as it is.
    if (index == ai::kLocalServiceIndex) SetXAI_Stream(true);
    SetXAI_Server(std::move(*address));
}

bool ChatbotViewModel::CanStart() const
{
    return !IsBlank(m_settings.server);
}

void ChatbotViewModel::Test()
{
    if (!CanStart()) return;
    // Set before the request goes out, so this progress text cannot overwrite the result.
    m_testResult = settings::FormatUiMessage(settings::UiMessage::AiAskingService);
    Raise("XAI_TestResult");
    // The test runs on a copy, so trying out settings neither saves them nor changes m_settings.
    ai::ChatbotSettings tested = m_settings;
    tested.answerOnly = ai::SplitNicks(m_answerOnly);
    m_chatbot.TestService(std::move(tested), [this](std::u16string shown) {
        m_testResult = std::move(shown);
        Raise("XAI_TestResult");
    });
}

void ChatbotViewModel::Start()
{
    if (m_chatbot.Running() || !CanStart()) return;
    // Must come before the next two calls, which both read the nick list from m_settings.
    m_settings.answerOnly = ai::SplitNicks(m_answerOnly);
    // Writes the whole struct, including conversationTokens, which has no property; Toggle copies
    // the stored value in so that this does not replace it with a default.
    ai::WriteChatbotSettings(m_settings);
    m_chatbot.Start(m_settings);
}

}  // namespace parlix::pages
