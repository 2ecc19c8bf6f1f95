// The topic bar: one paragraph that grows with its wrapped text and has working links.
#include "render/qt/topic_bar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>

#include <string>
#include <vector>

#include "render/qt/chat_text_view.h"

namespace parlix::render_qt {
namespace {

TEST(TopicBar, HeightFollowsTheWrappedTopic)
{
    TopicBar bar;
    bar.SetTopic("Welcome to #parlix");
    const int oneLine = bar.heightForWidth(400);
    EXPECT_GT(oneLine, 0);

    std::string longTopic;
    for (int i = 0; i < 40; ++i) {
        // Ten words of six characters and thirty of seven make 270 characters, with a blank after
        // each word where the text can wrap.
        longTopic += "word" + std::to_string(i) + " ";
    }
    bar.SetTopic(longTopic);
    // The 8 pixels of slack allow for height that one line already counts and further lines need
    // not repeat, so this asks for about three lines.
    EXPECT_GE(bar.heightForWidth(400), 3 * oneLine - 8);
    EXPECT_LT(bar.heightForWidth(4000), bar.heightForWidth(400));
    EXPECT_EQ(bar.View().LineCount(), 1u) << "a new topic replaces the old one";
}

TEST(TopicBar, LinkInTheTopicCallsTheHandler)
{
    QWidget page;
    auto* layout = new QVBoxLayout(&page);
    auto* bar = new TopicBar(&page);
    layout->addWidget(bar);
    layout->addStretch();
    page.resize(400, 200);
    std::vector<QString> joined;
    bar->SetLinkHandler([&joined](const QString& text) { joined.push_back(text); });
    bar->SetTopic("\x02Rules\x02: see #rules");
    page.show();
    // The events show the page and run its layout; the bar's size and the character positions
    // below depend on that.
    QApplication::processEvents();

    EXPECT_GE(bar->height(), bar->heightForWidth(bar->width()));
    // Without its two control characters the topic reads "Rules: see #rules", where the link fills
    // positions 11 to 16, so 12 lies inside it.
    const auto hash = bar->View().CharacterRect(0, 12);
    ASSERT_TRUE(hash.has_value());
    QTest::mouseDClick(bar->View().viewport(), Qt::LeftButton, {}, hash->center());
    EXPECT_EQ(joined, std::vector<QString>{"#rules"});
}

// Layouts ask for the height many times; the answer is kept, but never past a change.
TEST(TopicBar, HeightIsMeasuredAgainAfterEveryChange)
{
    TopicBar bar;
    bar.SetTopic("short topic");
    const int small = bar.heightForWidth(300);
    EXPECT_EQ(bar.heightForWidth(300), small);
    bar.SetLetterSize(40);
    const int large = bar.heightForWidth(300);
    EXPECT_GT(large, small);
    // Width and letter size stay the same here, so a height kept from the old topic would equal
    // large and fail the check.
    bar.SetTopic("short\r\ntopic");
    EXPECT_GT(bar.heightForWidth(300), large) << "two lines";
    // About a million letters without a blank must still wrap inside the word.
    bar.SetTopic(std::string(1 << 20, 't'));
    const int huge = bar.heightForWidth(300);
    EXPECT_GT(huge, 2 * large);
    EXPECT_EQ(bar.sizeHint().height(), bar.heightForWidth(bar.width() > 0 ? bar.width() : 200));
}

}  // namespace
}  // namespace parlix::render_qt
