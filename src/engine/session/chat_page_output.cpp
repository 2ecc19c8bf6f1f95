// ChatPageModel: lines stored and drawn in the windows, pause, scrolling and focus.
#include "engine/session/chat_page_model.h"

#include "engine/model/chat_view.h"
#include "engine/protocol/utf_text.h"
#include "engine/session/session_hooks.h"
#include "engine/session/ui_dispatcher.h"
#include "settings/settings_store.h"

namespace parlix::engine {

bool ChatPageModel::AddLine(const std::shared_ptr<IRCWINDOW>& window, std::u16string_view text, int style,
                            bool marked)
{
    if (text.empty()) return false;
    if (!m_dispatcher.IsUiThread()) {
        // Timed now, not when the UI thread gets to it.
        PostToUi([this, window, utf8 = ToUtf8(text), style, time = NowLineTime(), marked] {
            StoreLine(window, utf8, style, time, marked);
        });
        return true;
    }
    // One conversion buffer for the UI thread: storing a line allocates nothing once it has grown.
    thread_local std::string utf8;
    utf8.clear();
    AppendUtf8(utf8, text);
    return StoreLine(window, utf8, style, CurrentLineTime(), marked);
}

bool ChatPageModel::AddLineAt(const std::shared_ptr<IRCWINDOW>& window, std::u16string_view text, LineTime time,
                              bool marked)
{
    if (text.empty()) return false;
    return StoreLine(window, ToUtf8(text), 0, time, marked);
}

bool ChatPageModel::AddLineUtf8(const std::shared_ptr<IRCWINDOW>& window, std::string_view utf8, int style, bool marked)
{
    if (utf8.empty()) return false;
    if (!IsValidUtf8(utf8)) return AddLine(window, ToUtf16(utf8), style, marked);
    if (!m_dispatcher.IsUiThread()) {
        PostToUi([this, window, copy = std::string(utf8), style, time = NowLineTime(), marked] {
            StoreLine(window, copy, style, time, marked);
        });
        return true;
    }
    return StoreLine(window, utf8, style, CurrentLineTime(), marked);
}

bool ChatPageModel::StoreLine(const std::shared_ptr<IRCWINDOW>& window, std::string_view utf8, int style,
                              LineTime time, bool marked)
{
    if (!m_session) return false;
    IRCWINDOWBASE* target = m_session.get();
    int index = 0;
    if (window) {
        index = m_session->IndexOf(window.get());
        if (index <= 0) return false;  // the window was removed meanwhile
        target = window.get();
    }
    target->lines.AppendUtf8(utf8, time, marked);
    if (m_hooks) m_hooks->LineStored(*this, window.get(), utf8, time);
    ApplyScrollback(*target);
    const bool shown = window ? index == m_session->selected : m_session->selected <= 0;
    if (shown) {
        Draw(window, *target, target->lines.Size() - 1, style);
        return true;
    }
    // The server window is only ever marked 1; a child window 2 for a line that names the user.
    MarkUnread(*target, window && marked ? 2 : 1);
    return true;
}

void ChatPageModel::SetLineState(IRCWINDOWBASE& window, std::uint64_t line, LineState state)
{
    const std::uint64_t first = window.lines.FirstLineNumber();
    if (line < first || line - first >= window.lines.Size()) return;
    const auto index = static_cast<std::size_t>(line - first);
    window.lines.SetState(index, state);
    if (m_view && m_viewStore == &window.lines) m_view->LineStateChanged(index);
}

void ChatPageModel::AwaitEcho(const std::shared_ptr<IRCWINDOW>& window)
{
    if (!m_session) return;
    const std::shared_ptr<IRCWINDOWBASE> shown =
        window ? std::shared_ptr<IRCWINDOWBASE>(window) : std::shared_ptr<IRCWINDOWBASE>(m_session);
    if (shown->lines.Empty()) return;
    const std::uint64_t line = shown->lines.FirstLineNumber() + shown->lines.Size() - 1;
    m_session->pendingEchoes.Shown(shown, line);
    SetLineState(*shown, line, LineState::Pending);
}

void ChatPageModel::ApplyScrollback(IRCWINDOWBASE& window)
{
    const int keep = settings::CachedScrollbackLines();
    if (keep <= 0 || window.lines.Size() <= static_cast<std::size_t>(keep)) return;
    const std::size_t dropped = window.lines.DropOldestBlocks(static_cast<std::size_t>(keep));
    // The view reads the shown store by index: it must move its lines before the next is drawn.
    if (dropped > 0 && m_view && m_viewStore == &window.lines) m_view->LinesDropped(dropped);
}

void ChatPageModel::MarkUnread(IRCWINDOWBASE& window, int level)
{
    if (level <= window.unread) return;
    window.unread = level;
    RaisePropertyChanged("WindowList");
}

void ChatPageModel::Draw(const std::shared_ptr<IRCWINDOW>& window, IRCWINDOWBASE& target, std::size_t line, int style)
{
    if (!m_view || target.paused) return;
    m_newContent = true;
    // Lines may arrive before the window was ever selected (the server window of a new session).
    // Only then is a pointer to the window made: a copy of one per line would cost an atomic
    // count change per line of a flood.
    if (m_viewStore != &target.lines) {
        ShowStore(window ? std::shared_ptr<IRCWINDOWBASE>(window) : std::shared_ptr<IRCWINDOWBASE>(m_session), line);
    }
    m_view->LineAdded(line, style);
}

void ChatPageModel::ShowStore(const std::shared_ptr<IRCWINDOWBASE>& window, std::size_t count)
{
    m_viewStore = &window->lines;
    // The view shares the window's own store; the pointer keeps the window alive while shown.
    m_view->ShowLines(std::shared_ptr<const LineStore>(window, &window->lines), count);
}

void ChatPageModel::TopicChanged(const CHANNEL& channel)
{
    if (!m_session || m_session->IndexOf(&channel) != m_session->selected) return;
    if (m_view) m_view->SetTopic(ToUtf8(channel.topic));
    NotifyWindowState();
}

void ChatPageModel::TogglePause()
{
    if (!m_session) return;
    IRCWINDOWBASE* window = ActiveWindowOrServer(*m_session);
    if (!window) return;
    window->paused = !window->paused;
    RaisePropertyChanged("IsPaused");
    if (!window->paused) SelectWindow(m_session->selected, true);
}

void ChatPageModel::ScrollStep()
{
    // The view lays out new lines itself; one request per burst of drawn lines is enough.
    if (!m_newContent) return;
    m_newContent = false;
    if (m_view) m_view->ScrollToEnd();
}

void ChatPageModel::NotifyWindowState()
{
    for (const char* name : {"SelectedTabIndex", "WindowList", "IsServerVisible", "IsChannelVisible",
                             "IsTopicVisible", "IsQueryVisible", "Names", "IsPaused", "Topic"}) {
        RaisePropertyChanged(name);
    }
}

void ChatPageModel::NotifyConnectionState()
{
    RaisePropertyChanged("Sev");
    RaisePropertyChanged("ShowReconnectButton");
    RaisePropertyChanged("ShowDisconnectButton");
}

void ChatPageModel::FocusInput()
{
    if (!m_dispatcher.IsUiThread()) {
        PostToUi([this] { FocusInput(); });
        return;
    }
    if (m_view) m_view->FocusInput();
}

}  // namespace parlix::engine
