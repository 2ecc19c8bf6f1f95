// The engine's chat view drawn by the render module's widgets: chat area, topic bar, input box.
#include "pages/chat/chat_view_adapter.h"

#include "render/qt/chat_text_view.h"
#include "render/qt/topic_bar.h"

namespace parlix::pages {

ChatViewAdapter::ChatViewAdapter(render_qt::ChatTextView* chat, render_qt::TopicBar* topic, QWidget* input)
    : m_chat(chat), m_topic(topic), m_input(input)
{
}

void ChatViewAdapter::ShowLines(std::shared_ptr<const engine::LineStore> lines, std::size_t count)
{
    const engine::LineStore* from = m_store;
    m_store = lines.get();
    if (m_leaving) m_leaving(from, m_store);
    if (m_chat) m_chat->ShowLines(std::move(lines), count);
    if (m_shown) m_shown(from, m_store);
}

void ChatViewAdapter::LineAdded(std::size_t line, int style)
{
    if (!m_chat) return;
    m_chat->LineAdded(line, style);
    if (m_lineDrawn) m_lineDrawn();
}

void ChatViewAdapter::LineStateChanged(std::size_t line)
{
    if (m_chat) m_chat->LineStateChanged(line);
}

void ChatViewAdapter::LinesDropped(std::size_t count)
{
    if (m_chat) m_chat->LinesDropped(count);
}

void ChatViewAdapter::SetTopic(std::string_view utf8Topic)
{
    if (m_topic) m_topic->SetTopic(utf8Topic);
}

void ChatViewAdapter::ScrollToEnd()
{
    if (!m_chat || (m_holdReadingPosition && !m_chat->IsFollowingEnd())) return;
    m_chat->ScrollToEnd();
}

void ChatViewAdapter::FocusInput()
{
    // The programmatic focus reason: the input takes the focus without selecting its text.
    if (m_input) m_input->setFocus(Qt::OtherFocusReason);
}

}  // namespace parlix::pages
