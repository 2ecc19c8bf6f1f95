// What the window-output model needs from the chat area that shows a session's selected window.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "engine/store/line_store.h"

namespace parlix::engine {

// The drawing side of a chat page. The Qt chat page implements it with the chat view widget;
// tests record the calls. Every call happens on the UI thread.
// The lines are the window's own LineStore: UTF-8 display lines with formatting codes, each with
// the time it happened and its mark.
class ChatView {
public:
    virtual ~ChatView() = default;

    // Shows lines [0, count) of lines, the store of the selected window (a window switch,
    // unpause, "/clear"); count is below lines->Size() while the window is paused. The view reads
    // the store when it lays out or searches a line and keeps no text of its own; holding the
    // pointer keeps the store alive while it is shown. Every line starts upright.
    virtual void ShowLines(std::shared_ptr<const LineStore> lines, std::size_t count) = 0;
    // Line line of the shown store is drawn too, at the end. style is the renderer's
    // start-italic flag; a marked line (it names the user) is drawn highlighted.
    virtual void LineAdded(std::size_t line, int style) = 0;
    // Line line of the shown store changed its state (LineStore::State): it is drawn again.
    // Views that draw no states ignore it.
    virtual void LineStateChanged(std::size_t /*line*/) {}
    // The shown store dropped its oldest count lines (the window's scrollback limit): line i of
    // the store is now line i - count. Whatever the view keeps by line index moves with them,
    // and what referred to a dropped line goes.
    virtual void LinesDropped(std::size_t count) = 0;
    // Draws the topic bar's single paragraph.
    virtual void SetTopic(std::string_view utf8Topic) = 0;
    // Shows the newest line.
    virtual void ScrollToEnd() = 0;
    // Gives the input box the keyboard focus.
    virtual void FocusInput() = 0;
};

}  // namespace parlix::engine
