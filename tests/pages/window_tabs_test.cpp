// The chat page's window tabs: each change costs its own tab (a caption measured when it comes or
// changes, the places added up once however many changed); under joins nobody asked for, a burst
// opens tabs beside the shown window; the painted close cross closes its tab.
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "chat_page_fixture.h"
#include "pages/chat/window_tab_bar.h"

namespace parlix::pages {
namespace {

// Checks the tab strip at two levels. The plain tests hand a standalone WindowTabBar whole lists
// of WindowTab and read its tabs, geometry and running counters back. The fixture tests send IRC
// lines into a session and compare the page's tabs with that session's window list, so they also
// cover the path from a received line to a tab. Measures and Layouts keep counting over a bar's
// life, so tests on cost take a reading first and judge the difference.
class WindowTabsTest : public ChatPageTest {
protected:
    // The tab captions, in order.
    std::vector<std::string> Captions()
    {
        std::vector<std::string> captions;
        for (int i = 0; i < m_page->Tabs()->count(); ++i) captions.push_back(m_page->Tabs()->tabText(i).toStdString());
        return captions;
    }

    // The captions the window list asks for; the server's tab goes by the session's name.
    std::vector<std::string> Windows()
    {
        // The session's name goes in first because the server's tab sits at index 0; the session's
        // own windows therefore start at tab 1.
        std::vector<std::string> names{engine::ToUtf8(engine::SessionTabName(Session()))};
        for (const auto& window : Session().windows) names.push_back(engine::ToUtf8(window->name));
        return names;
    }
};

std::vector<WindowTab> Numbered(std::size_t count)
{
    std::vector<WindowTab> windows(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Identifiers start at 1, so none is zero, and each is distinct, which lets a test tell
        // tabs apart by more than their captions.
        windows[i].ptr = i + 1;
        windows[i].caption = QStringLiteral("#c%1").arg(i);
    }
    return windows;
}

TEST(WindowTabBarTest, EachChangeCostsItsOwnTab)
{
    WindowTabBar bar;
    bar.resize(800, 30);
    bar.show();
    std::vector<WindowTab> windows = Numbered(1000);
    struct Step {
        const char* name;
        std::function<void()> change;
        std::size_t measures;
    };
    // The steps share one vector and one bar, so each starts from what the last one left and their
    // order matters: the tab count goes 1000, 1001, 901, 901, 901. The first step changes nothing
    // because the bar is still empty and all thousand tabs are new to it.
    const std::vector<Step> steps = {
        {"a thousand tabs at once", [] {}, 1000},
        {"one more", [&] { windows.push_back({5000, QStringLiteral("#late"), {}, {}}); }, 1},
        {"a hundred go from the middle", [&] { windows.erase(windows.begin() + 300, windows.begin() + 400); }, 0},
        {"one renamed", [&] { windows[10].caption = QStringLiteral("#renamed"); }, 1},
        {"colours and tooltips only", [&] {
             for (auto& window : windows) {
                 window.textColor = Qt::magenta;
                 window.toolTip = window.caption;
             }
         }, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        // Both counters are read before ShowWindows, so the differences cover this step alone.
        const std::size_t measures = bar.Measures();
        const std::size_t layouts = bar.Layouts();
        bar.ShowWindows(windows, 0);
        // Painting at once, rather than waiting for the event loop, brings any work put off until
        // the paint into this step's count.
        bar.repaint();
        EXPECT_EQ(bar.Measures() - measures, step.measures);
        EXPECT_LE(bar.Layouts() - layouts, 1u);
        // Stops the test on a wrong count, since the loop below uses the same index for the bar
        // and the list.
        ASSERT_EQ(bar.count(), static_cast<int>(windows.size()));
        for (std::size_t i = 0; i < windows.size(); ++i) {
            ASSERT_EQ(bar.tabText(static_cast<int>(i)), windows[i].caption);
            // The identifier is checked beside the caption: after tabs 300 to 399 go, tab 300 must
            // stand for window 401, not just show its text.
            ASSERT_EQ(bar.TabWindow(static_cast<int>(i)), windows[i].ptr);
        }
    }
    EXPECT_EQ(bar.tabTextColor(3), QColor(Qt::magenta));
    // Selecting a far tab scrolls it into view.
    bar.setCurrentIndex(bar.count() - 1);
    EXPECT_TRUE(bar.rect().contains(bar.tabRect(bar.count() - 1).center()));
    // tabAt must undo tabRect while the strip is scrolled, or clicks would land on another tab.
    EXPECT_EQ(bar.tabAt(bar.tabRect(bar.count() - 1).center()), bar.count() - 1);
}

// Sixteen channels in a narrow window keep whole captions: the strip scrolls rather than
// squeezing each tab to "#…".
TEST(WindowTabBarTest, ManyChannelsKeepReadableCaptionsInANarrowStrip)
{
    std::vector<WindowTab> windows(16);
    for (std::size_t i = 0; i < windows.size(); ++i) {
        windows[i].ptr = i + 1;
        windows[i].caption = QStringLiteral("#project-%1").arg(i);
    }
    WindowTabBar bar;
    bar.ShowWindows(windows, 0);
    // The tabs go in before this resize, so the height hint is asked of a filled bar.
    bar.resize(400, bar.sizeHint().height());
    bar.show();
    // A minimum width that grew with the tabs would stop a layout from making the window narrow.
    EXPECT_LE(bar.minimumSizeHint().width(), 400);
    std::vector<int> narrow;
    for (int i = 0; i < bar.count(); ++i) {
        // The bare text width is a lower bound; padding and the close cross may add to it.
        EXPECT_GE(bar.tabRect(i).width(), bar.fontMetrics().horizontalAdvance(windows[i].caption)) << i;
        narrow.push_back(bar.tabRect(i).width());
    }
    bar.resize(4000, bar.height());
    // At ten times the width each tab must measure the same, so spare room does not stretch tabs
    // either.
    for (int i = 0; i < bar.count(); ++i) EXPECT_EQ(bar.tabRect(i).width(), narrow[static_cast<std::size_t>(i)]) << i;
}

TEST_F(WindowTabsTest, ABurstOfForcedJoinsOpensTabsBesideTheShownWindow)
{
    Join("#asked", "bob");
    WindowTabBar* tabs = m_page->Tabs();
    // Tab 0 is the server's and #asked is tab 1, the one that has to stay current through the
    // burst.
    ASSERT_EQ(tabs->currentIndex(), 1);
    constexpr std::size_t kJoins = 200;
    std::string burst;
    for (std::size_t i = 0; i < kJoins; ++i) burst += ":me!u@127.0.0.1 JOIN #c" + std::to_string(i) + "\r\n";
    const std::size_t measuredBefore = tabs->Measures();
    // The condition expects kJoins + 1 windows because #asked is already in the list.
    Receive(burst, [&] { return Session().windows.size() == kJoins + 1; });

    EXPECT_EQ(Model().SelectedTabIndex(), 1);
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_EQ(Captions(), Windows());
    // Each new caption once; nothing for the tabs that were there.
    EXPECT_EQ(tabs->Measures() - measuredBefore, kJoins);

    struct Step {
        const char* name;
        std::string lines;
        std::function<bool()> handled;
    };
    const auto window = [&](const char* name) { return Session().FindWindow(engine::ToUtf16(name)); };
    // These run in order on the session the burst left behind. The last step opens a query and
    // renames it within one Receive, yet may cost one measurement at most, so the strip must not
    // measure "ada" and then "ada_".
    const std::vector<Step> steps = {
        {"a line marks its tab", ":bob!b@h PRIVMSG #c7 :hi\r\n", [&] { return window("#c7")->unread == 1; }},
        {"a part takes out its tab only", ":me!u@127.0.0.1 PART #c50\r\n", [&] { return !window("#c50"); }},
        {"a query's tab follows its nick", ":ada!a@h PRIVMSG me :hello\r\n:ada!a@h NICK ada_\r\n",
         [&] { return window("ada_") != nullptr; }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const std::size_t measured = tabs->Measures();
        Receive(step.lines, step.handled);
        EXPECT_EQ(Captions(), Windows());
        EXPECT_LE(tabs->Measures() - measured, 1u);
        EXPECT_EQ(tabs->currentIndex(), Model().SelectedTabIndex());
    }
    EXPECT_EQ(tabs->tabTextColor(8), QColor(255, 0, 255));
}

TEST_F(WindowTabsTest, TheCloseCrossClosesItsTabWithoutShowingIt)
{
    Join("#a", "bob");
    Join("#b", "bob");
    WindowTabBar* tabs = m_page->Tabs();
    ASSERT_EQ(tabs->currentIndex(), 2);
    // Joining #b made it current, so tab 1 is #a, a tab that is not being shown.
    const QRect cross = tabs->CloseRect(1);
    // An empty rectangle has no useful centre to click, so the test ends here if no cross is laid
    // out.
    ASSERT_FALSE(cross.isEmpty());
    EXPECT_TRUE(tabs->tabRect(1).contains(cross));
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, cross.center());
    EXPECT_EQ(m_server.WaitForLine("PART"), "PART #a");
    // A click beside the cross shows the tab's window.
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(0).topLeft() + QPoint(4, 4));
    // Index 0 is the server's tab, which lies before #a, so the expected number is the same
    // whether or not #a's tab has gone by now.
    EXPECT_EQ(Model().SelectedTabIndex(), 0);
}

}  // namespace
}  // namespace parlix::pages
