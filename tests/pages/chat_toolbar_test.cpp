// The chat page's toolbar on the offscreen platform: the buttons that do not fit are reached
// through "»" at the row's end, in either direction of the interface.
#include "pages/chat/chat_toolbar.h"

#include <QApplication>
#include <QToolButton>
#include <gtest/gtest.h>

namespace parlix::pages {
namespace {

TEST(ChatToolbarTest, TheMoreButtonStandsAtTheRowsEndClearOfTheButtons)
{
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::LeftToRight ? "left to right" : "right to left");
        ChatToolbar bar(QStringLiteral("Bar"));
        bar.setLayoutDirection(direction);
        for (int i = 0; i < 6; ++i) {
            bar.AddButton(QStringLiteral("A rather long caption %1").arg(i), QStringLiteral("B%1").arg(i), [] {});
        }
        bar.AddStretch();
        // After the stretch, at the row's end where "»" goes: the query's last two buttons.
        bar.AddButton(QStringLiteral("Forget"), QStringLiteral("B6"), [] {});
        bar.AddButton(QStringLiteral("AI Chatbot"), QStringLiteral("ChatbotButton"), [] {});
        bar.resize(1000, 30);
        bar.show();
        QApplication::processEvents();

        QToolButton* more = bar.MoreButton();
        ASSERT_TRUE(more->isVisible());
        EXPECT_FALSE(bar.Button(QStringLiteral("ChatbotButton"))->isVisible());
        if (direction == Qt::LeftToRight) {
            EXPECT_EQ(more->geometry().right(), bar.width() - 1);
        } else {
            EXPECT_EQ(more->geometry().left(), 0);
        }
        // Nothing shown lies over it: a click there opens the menu of the hidden buttons.
        EXPECT_EQ(bar.childAt(more->geometry().center()), more);
        for (int i = 0; i < 7; ++i) {
            const QToolButton* button = bar.Button(QStringLiteral("B%1").arg(i));
            EXPECT_FALSE(button->isVisible() && button->geometry().intersects(more->geometry())) << i;
        }
    }
}

}  // namespace
}  // namespace parlix::pages
