// RecordingChatView: a ChatView that keeps what it was asked to show.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/model/chat_view.h"

namespace parlix::test {

class RecordingChatView : public engine::ChatView {
public:
    // Copies what is shown, so tests can compare it after the store has changed.
    void ShowLines(std::shared_ptr<const engine::LineStore> lines, std::size_t count) override
    {
        store = std::move(lines);
        shown.clear();
        times.clear();
        marks.clear();
        for (std::size_t i = 0; i < count; ++i) Record(i);
        ++replaced;
    }
    void LineAdded(std::size_t line, int) override { Record(line); }
    void LinesDropped(std::size_t count) override
    {
        const auto gone = static_cast<std::ptrdiff_t>(std::min(count, shown.size()));
        shown.erase(shown.begin(), shown.begin() + gone);
        times.erase(times.begin(), times.begin() + gone);
        marks.erase(marks.begin(), marks.begin() + gone);
        dropped += count;
    }
    void SetTopic(std::string_view utf8Topic) override { topic = utf8Topic; }
    void ScrollToEnd() override { ++scrolled; }
    void FocusInput() override { ++focused; }

    // The lines the view shows now, without CR LF.
    std::vector<std::string> shown;
    std::vector<engine::LineTime> times;  // one per line of shown
    std::vector<bool> marks;              // one per line of shown: it names the user
    std::string topic;
    std::shared_ptr<const engine::LineStore> store;  // the store shown
    int replaced = 0;
    std::size_t dropped = 0;  // lines the shown store dropped, in all
    int scrolled = 0;
    int focused = 0;

private:
    void Record(std::size_t line)
    {
        shown.emplace_back(store->TextUtf8(line));
        times.push_back(store->Time(line));
        marks.push_back(store->Marked(line));
    }
};

}  // namespace parlix::test
