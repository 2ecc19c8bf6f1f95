// Which tab the tab-switching keys go to.
#include "pages/chat/model/tab_steps.h"

#include <gtest/gtest.h>

#include <vector>

namespace parlix::pages {
namespace {

// Checks the index arithmetic behind switching tabs, with no widgets. NextActiveTab looks for the
// highest unread level outside the selected tab, takes the first such tab after the selected one,
// going round the end, and gives -1 if nothing is unread. WrappedTab moves a position by a step
// and stays within the count.
struct ActiveCase {
    const char* name;
    std::vector<int> unread;
    int selected;
    int expected;
};

class NextActiveTabTest : public testing::TestWithParam<ActiveCase> {};

TEST_P(NextActiveTabTest, PicksTheMostActive)
{
    EXPECT_EQ(NextActiveTab(GetParam().unread, GetParam().selected), GetParam().expected);
}

// The case names become test names, so they must be unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(
    Tabs, NextActiveTabTest,
    testing::Values(ActiveCase{"MentionBeforeNewLines", {0, 1, 2, 1}, 3, 2},
                    ActiveCase{"AmongEqualsTheNextAfterTheSelected", {0, 1, 0, 1}, 1, 3},
                    ActiveCase{"WrapsAroundToTheServerWindow", {1, 0, 0}, 2, 0},
                    ActiveCase{"TheSelectedTabItselfIsNotAnAnswer", {1, 0}, 0, -1},
                    ActiveCase{"NothingUnread", {0, 0, 0}, 1, -1},
                    ActiveCase{"NoTabs", {}, 0, -1}),
    [](const testing::TestParamInfo<ActiveCase>& info) { return std::string(info.param.name); });

TEST(WrappedTab, WrapsAtBothEnds)
{
    // One step back from 0 of 3 tabs gives 2.
    EXPECT_EQ(WrappedTab(0, 3, -1), 2);
    EXPECT_EQ(WrappedTab(2, 3, 1), 0);
    EXPECT_EQ(WrappedTab(1, 3, 1), 2);
    EXPECT_EQ(WrappedTab(0, 1, 1), 0);
}

}  // namespace
}  // namespace parlix::pages
