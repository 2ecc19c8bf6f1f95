// The chat page's chatbot: the toggle with the requests of the last hour, and the strip under a
// query's chat that says what the chatbot is doing for that nick.
#include "pages/chat/chat_page.h"

#include <QLabel>
#include <QTimer>
#include <QToolButton>

#include "engine/session/server.h"
#include "pages/chat/chat_toolbar.h"
#include "settings/ui_strings.h"

namespace parlix::pages {

namespace {

constexpr int kChatbotText = 60;
// Requests leave the count an hour after they were sent; a minute late is close enough.
constexpr int kCountRefreshMs = 60'000;

}  // namespace

QLabel* ChatPage::BuildChatbotStrip()
{
    m_chatbotStrip = new QLabel(this);
    m_chatbotStrip->setObjectName(QStringLiteral("ChatbotStrip"));
    // The model's words: plain text, never markup.
    m_chatbotStrip->setTextFormat(Qt::PlainText);
    m_chatbotStrip->setWordWrap(true);
    m_chatbotStrip->setForegroundRole(QPalette::PlaceholderText);
    m_chatbotStrip->hide();
    m_chatbotClock = new QTimer(this);
    m_chatbotClock->setInterval(kCountRefreshMs);
    connect(m_chatbotClock, &QTimer::timeout, this, [this] { ShowChatbotCount(); });
    return m_chatbotStrip;
}

void ChatPage::ShowChatbotRunning()
{
    CheckOnEveryToolbar(QStringLiteral("ChatbotButton"), m_viewModel->Chatbot().IsChatbotRunning());
    ShowChatbotCount();
}

void ChatPage::ShowChatbotCount()
{
    const ChatbotViewModel& chatbot = m_viewModel->Chatbot();
    const std::u16string caption = settings::txt(kChatbotText);
    const QString shown = QString::fromStdU16String(chatbot.ToggleCaption(caption));
    const bool counting = chatbot.XAI_RequestsThisHour() > 0;
    const QString tip = counting ? QString::fromStdU16String(chatbot.ToggleTip()) : QString::fromStdU16String(caption);
    for (ChatToolbar* bar : {m_serverBar, m_channelBar, m_queryBar}) {
        bar->SetButtonCaption(QStringLiteral("ChatbotButton"), shown, tip);
    }
    if (counting && !m_chatbotClock->isActive()) m_chatbotClock->start();
    if (!counting) m_chatbotClock->stop();
}

void ChatPage::ShowChatbotActivity()
{
    const auto& session = Session();
    const auto window = session ? engine::AsQuery(engine::ActiveWindow(*session)) : nullptr;
    const std::u16string line = window ? m_viewModel->Chatbot().ActivityLine(window->name) : std::u16string();
    m_chatbotStrip->setText(QString::fromStdU16String(line));
    m_chatbotStrip->setVisible(!line.empty());
}

}  // namespace parlix::pages
