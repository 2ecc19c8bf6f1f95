// RecordingChatView: a ChatView that keeps what it was asked to show.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/chat_view.h"

namespace parlix::test {

class RecordingChatView : public engine::ChatView {
public:
    void AppendLine(std::string_view utf8Line, int, engine::LineTime time, bool marked) override
    {
        shown.emplace_back(utf8Line);
        times.push_back(time);
        marks.push_back(marked);
    }
    void ReplaceLines(const std::vector<std::string_view>& utf8Lines, const std::vector<engine::LineTime>& lineTimes,
                      const std::vector<bool>& lineMarks) override
    {
        shown.assign(utf8Lines.begin(), utf8Lines.end());
        times = lineTimes;
        marks = lineMarks;
        ++replaced;
    }
    void SetTopic(std::string_view utf8Topic) override { topic = utf8Topic; }
    void ScrollToEnd() override { ++scrolled; }
    void FocusInput() override { ++focused; }

    // The lines the view shows now, without CR LF.
    std::vector<std::string> shown;
    std::vector<engine::LineTime> times;  // one per line of shown
    std::vector<bool> marks;              // one per line of shown: it names the user
    std::string topic;
    int replaced = 0;
    int scrolled = 0;
    int focused = 0;
};

}  // namespace parlix::test
