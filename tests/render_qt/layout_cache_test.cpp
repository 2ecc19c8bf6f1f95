// The cache of laid-out paragraphs: least recently used out, bounded in count and in characters.
#include "render/qt/layout_cache.h"

#include <gtest/gtest.h>

#include <QFont>

#include <memory>
#include <string>

#include "render/display_line_parser.h"

namespace parlix::render_qt {
namespace {

// Each layout is one unbroken run of the given number of letters, so a test states exactly how
// much of the character budget it uses.
std::unique_ptr<ParagraphLayout> LayoutOf(std::size_t characters)
{
    return std::make_unique<ParagraphLayout>(
        render::ParseDisplayLine(std::string(characters, 'c'), 0, false), QFont(), 400);
}

TEST(LayoutCache, EvictsTheLeastRecentlyUsedPastCountOrCharacters)
{
    LayoutCache byCount(2, 1000);
    byCount.Insert(0, LayoutOf(10));
    byCount.Insert(1, LayoutOf(10));
    ASSERT_NE(byCount.Find(0), nullptr);  // 1 is now the least recently used
    // A third entry passes the limit of 2. The Find(0) above made key 0 the more recently used
    // one, so key 1 has to go.
    byCount.Insert(2, LayoutOf(10));
    EXPECT_EQ(byCount.Find(1), nullptr);
    EXPECT_NE(byCount.Find(0), nullptr);

    LayoutCache byCharacters(100, 250);
    byCharacters.Insert(0, LayoutOf(100));
    byCharacters.Insert(1, LayoutOf(100));
    // The budget is 250: two layouts make 200, the third makes 300, so key 0 leaves and 200
    // remain.
    byCharacters.Insert(2, LayoutOf(100));
    EXPECT_EQ(byCharacters.Size(), 2u);
    EXPECT_EQ(byCharacters.Find(0), nullptr);
    byCharacters.Insert(3, LayoutOf(1000));
    EXPECT_EQ(byCharacters.Size(), 1u) << "the newest layout stays even when it alone is over the budget";
    EXPECT_NE(byCharacters.Find(3), nullptr);
    byCharacters.Insert(3, LayoutOf(10));
    // If the replaced 1000 characters were still counted, this insert would be over 250 and push
    // key 3 out, leaving one.
    byCharacters.Insert(4, LayoutOf(10));
    EXPECT_EQ(byCharacters.Size(), 2u) << "a replaced layout no longer counts";
}

}  // namespace
}  // namespace parlix::render_qt
