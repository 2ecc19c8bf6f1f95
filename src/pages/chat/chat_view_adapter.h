// The engine's chat view drawn by the render module's widgets: chat area, topic bar, input box.
#pragma once

#include <QPointer>
#include <QWidget>

#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>

#include "engine/model/chat_view.h"

namespace parlix::render_qt {
class ChatTextView;
class TopicBar;
}  // namespace parlix::render_qt

namespace parlix::pages {

// Forwards each call of the window-output model to the widget that shows it. The widgets belong
// to the page; a widget that is already gone (the page being torn down) is skipped.
class ChatViewAdapter : public engine::ChatView {
public:
    ChatViewAdapter(render_qt::ChatTextView* chat, render_qt::TopicBar* topic, QWidget* input);

    void ShowLines(std::shared_ptr<const engine::LineStore> lines, std::size_t count) override;
    void LineAdded(std::size_t line, int style) override;
    void LinesDropped(std::size_t count) override;
    void LineStateChanged(std::size_t line) override;
    void SetTopic(std::string_view utf8Topic) override;
    void ScrollToEnd() override;
    void FocusInput() override;

    // Called after each drawn line, so the page can run its scroll step when the layout settles.
    void SetLineDrawnHandler(std::function<void()> handler) { m_lineDrawn = std::move(handler); }
    // While set, ScrollToEnd leaves a chat area that the user scrolled back in where it is, so
    // new lines do not pull the reader away from older ones. Window switches still show the end.
    void SetHoldReadingPosition(bool hold) { m_holdReadingPosition = hold; }
    // Told when the chat area turns from one store's lines to another's (from is null at first,
    // and equals to when the same window is drawn again), before and after the switch.
    using StoreSwitch = std::function<void(const engine::LineStore* from, const engine::LineStore* to)>;
    void SetStoreSwitchHandlers(StoreSwitch leaving, StoreSwitch shown)
    {
        m_leaving = std::move(leaving);
        m_shown = std::move(shown);
    }
    // The store whose lines the chat area shows, null before the first.
    const engine::LineStore* ShownStore() const { return m_store; }

private:
    QPointer<render_qt::ChatTextView> m_chat;
    QPointer<render_qt::TopicBar> m_topic;
    QPointer<QWidget> m_input;
    std::function<void()> m_lineDrawn;
    bool m_holdReadingPosition = false;
    StoreSwitch m_leaving;
    StoreSwitch m_shown;
    const engine::LineStore* m_store = nullptr;  // compared only, never read
};

}  // namespace parlix::pages
