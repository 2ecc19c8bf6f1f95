// Right-to-left chat: the mirrored view's columns and lines, and copies of isolated lines.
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

// In a right-to-left interface the time stands at the right edge, the nick column left of it,
// and the lines end against the column; the arrows of joins and leaves point the other way.
TEST(ChatTextViewBidi, ARightToLeftViewIsMirrored)
{
    struct Case {
        const char* name;
        Qt::LayoutDirection direction;
        QString joinArrow;
        QString partArrow;
    } cases[] = {
        {"left_to_right", Qt::LeftToRight, u"\u2192"_qs, u"\u2190"_qs},
        {"right_to_left", Qt::RightToLeft, u"\u2190"_qs, u"\u2192"_qs},
    };
    for (const Case& c : cases) {
        ChatTextView view;
        view.setLayoutDirection(c.direction);
        view.resize(500, 200);
        view.SetTimeColumn(true, 1);
        view.SetNickColumn(true);
        view.show();
        view.ReplaceLines(std::vector<std::string_view>{"<\x02" "alice\x02> hi", "\x02\x03" "12 \xE2\x86\x92 carol\x02 has joined #c",
                                                        "\x02\x03" "12 \xE2\x86\x90 dave\x02 has left #c"},
                          {1'700'000'000'000, 1'700'000'000'000, 1'700'000'000'000});
        QApplication::processEvents();
        const bool mirrored = c.direction == Qt::RightToLeft;
        const auto time = view.TimeRect(0);
        const auto text = view.LineRect(0);
        const auto first = view.CharacterRect(0, 0);
        const auto last = view.CharacterRect(0, 1);
        ASSERT_TRUE(time && text && first && last) << c.name;
        const int width = view.viewport()->width();
        if (mirrored) {
            EXPECT_GT(time->right(), width - 10) << c.name;
            EXPECT_GT(time->left(), text->right()) << c.name;
            EXPECT_GT(last->right(), text->right() - 6) << c.name;  // the line ends against the column
        } else {
            EXPECT_LT(time->left(), 10) << c.name;
            EXPECT_LT(time->right(), text->left()) << c.name;
            EXPECT_LT(first->left(), text->left() + 6) << c.name;
        }
        // The nick column lies between the time and the text.
        const int columnX = mirrored ? (text->right() + time->left()) / 2 : (time->right() + text->left()) / 2;
        EXPECT_EQ(view.NickColumnTextAt(QPoint(columnX, text->center().y())), u"alice"_qs) << c.name;
        EXPECT_EQ(view.NickColumnTextOf(1), c.joinArrow) << c.name;
        EXPECT_EQ(view.NickColumnTextOf(2), c.partArrow) << c.name;
        // Copies keep the line as stored, arrows included.
        view.SelectAll();
        EXPECT_TRUE(view.SelectedText().contains(u"\u2192 carol"_qs)) << c.name;
    }
}

}  // namespace
}  // namespace parlix::render_qt
