// Names in a right-to-left names list read as they are written: "@ada", not "ada@".
#include "pages/common/left_to_right_delegate.h"

#include <QLocale>
#include <gtest/gtest.h>

#include "pages/chat/names_pane.h"

namespace parlix::pages {
namespace {

// Asks the names pane's own delegate for the text it would draw and checks that names are wrapped
// in the left-to-right isolate marks U+2066 and U+2069 only in a right-to-left list.
TEST(LeftToRightDelegate, TheNamesListIsolatesNamesOnlyWhenRightToLeft)
{
    // The Arabic nick stays unwrapped even there, since its letters run right to left themselves.
    const struct {
        const char* name;
        Qt::LayoutDirection direction;
        QString text;
        QString shown;
    } cases[] = {
        {"operator", Qt::RightToLeft, u"@ada"_qs, u"\u2066@ada\u2069"_qs},
        {"voiced", Qt::RightToLeft, u"+bob"_qs, u"\u2066+bob\u2069"_qs},
        {"operator_and_voiced", Qt::RightToLeft, u"@+bob"_qs, u"\u2066@+bob\u2069"_qs},
        {"arabic_nick", Qt::RightToLeft, u"@علي"_qs, u"@علي"_qs},
        {"left_to_right_list", Qt::LeftToRight, u"@ada"_qs, u"@ada"_qs},
    };
    for (const auto& c : cases) {
        NamesPane pane;
        pane.setLayoutDirection(c.direction);
        // The cast gives null for another kind of delegate, and the assertion then stops before
        // the call.
        const auto* delegate = qobject_cast<QStyledItemDelegate*>(pane.itemDelegate());
        ASSERT_NE(delegate, nullptr) << c.name;
        EXPECT_EQ(delegate->displayText(c.text, QLocale()), c.shown) << c.name;
    }
}

}  // namespace
}  // namespace parlix::pages
