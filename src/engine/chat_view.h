// What the window-output model needs from the chat area that shows a session's selected window.
#pragma once

#include <string_view>
#include <vector>

#include "engine/line_time.h"

namespace parlix::engine {

// The drawing side of a chat page. The Qt chat page implements it with the chat view widget;
// tests record the calls. Every call happens on the UI thread.
// Lines are UTF-8 display lines with formatting codes and without their CR LF, each with the
// time it happened.
class ChatView {
public:
    virtual ~ChatView() = default;

    // Draws one more paragraph at the end. style is the renderer's start-italic flag; a marked
    // line (it names the user) is drawn highlighted.
    virtual void AppendLine(std::string_view utf8Line, int style, LineTime time, bool marked) = 0;
    // Replaces everything shown with these lines (a window switch, unpause, "/clear"); times[i]
    // and marks[i] belong to utf8Lines[i].
    virtual void ReplaceLines(const std::vector<std::string_view>& utf8Lines, const std::vector<LineTime>& times,
                              const std::vector<bool>& marks) = 0;
    // Draws the topic bar's single paragraph.
    virtual void SetTopic(std::string_view utf8Topic) = 0;
    // Shows the newest line.
    virtual void ScrollToEnd() = 0;
    // Gives the input box the keyboard focus.
    virtual void FocusInput() = 0;
};

}  // namespace parlix::engine
