// The chat page's window tabs under joins nobody asked for: a burst of them opens tabs beside the
// shown window, each tab is measured once, later changes touch only their own tab, and the
// painted close cross closes its tab.
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chat_page_fixture.h"
#include "pages/chat/window_tab_bar.h"

namespace parlix::pages {
namespace {

class WindowTabsTest : public ChatPageTest {
protected:
    // The tab captions, in order.
    std::vector<std::string> Captions()
    {
        std::vector<std::string> captions;
        for (int i = 0; i < m_page->Tabs()->count(); ++i) captions.push_back(m_page->Tabs()->tabText(i).toStdString());
        return captions;
    }

    // The captions the window list asks for.
    std::vector<std::string> Windows()
    {
        std::vector<std::string> names{"127.0.0.1"};
        for (const auto& window : Session().windows) names.push_back(engine::ToUtf8(window->name));
        return names;
    }
};

TEST_F(WindowTabsTest, ABurstOfForcedJoinsOpensTabsBesideTheShownWindow)
{
    Join("#asked", "bob");
    WindowTabBar* tabs = m_page->Tabs();
    ASSERT_EQ(tabs->currentIndex(), 1);
    constexpr std::size_t kJoins = 200;
    std::string burst;
    for (std::size_t i = 0; i < kJoins; ++i) burst += ":me!u@127.0.0.1 JOIN #c" + std::to_string(i) + "\r\n";
    const std::size_t measuredBefore = tabs->Measures();
    Receive(burst, [&] { return Session().windows.size() == kJoins + 1; });

    EXPECT_EQ(Model().SelectedTabIndex(), 1);
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_EQ(Captions(), Windows());
    // Each new caption once, whole and cut short; nothing for the tabs that were there.
    EXPECT_LE(tabs->Measures() - measuredBefore, 2 * kJoins);

    struct Step {
        const char* name;
        std::string lines;
        std::function<bool()> handled;
    };
    const auto window = [&](const char* name) { return Session().FindWindow(engine::ToUtf16(name)); };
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
        EXPECT_LE(tabs->Measures() - measured, 4u);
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
    const QRect cross = tabs->CloseRect(1);
    ASSERT_FALSE(cross.isEmpty());
    EXPECT_TRUE(tabs->tabRect(1).contains(cross));
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, cross.center());
    EXPECT_EQ(m_server.WaitForLine("PART"), "PART #a");
    // A click beside the cross shows the tab's window.
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(0).topLeft() + QPoint(4, 4));
    EXPECT_EQ(Model().SelectedTabIndex(), 0);
}

}  // namespace
}  // namespace parlix::pages
