// Right-to-left chat lines: what the drawing isolates stays out of copies.
#include "render/qt/chat_text_view.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <string>
#include <string_view>
#include <vector>

namespace parlix::render_qt {
namespace {

// The view draws these lines with isolates around their left-to-right words; a copy gives the
// line as stored, so that pasting it sends no invisible controls.
TEST(ChatTextViewBidi, CopiesOfIsolatedLinesHoldNoIsolates)
{
    const std::string lines[] = {
        "انضم alice إلى #test",
        "منح @nick صلاحية المشرف",
        "اكتب /join للانضمام",
        "غادر #test.",
    };
    for (const std::string& line : lines) {
        ChatTextView view;
        view.resize(600, 200);
        view.show();
        view.ReplaceLines(std::vector<std::string_view>{line});
        QApplication::processEvents();
        view.SelectAll();
        EXPECT_EQ(view.SelectedText(), QString::fromStdString(line));
    }
}

}  // namespace
}  // namespace parlix::render_qt
