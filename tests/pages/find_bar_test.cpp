// The find bar over a real chat view on the offscreen platform: stepping through a long window,
// lines that arrive, window switches and closing.
#include "pages/chat/find_bar.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/store/line_store.h"

#include "render/qt/chat_text_view.h"
#include "support/ui_language.h"

namespace parlix::pages {
namespace {

// Drives a find bar over a real, shown chat view and checks what the user would see: the position
// label, the view's current match line and whether that line is on screen. Show fills the view,
// Find opens the bar and searches at once, and Press sends keys to the search field. Later lines
// reach the bar through the view, so a test changes the view and then reads the label without
// touching the bar. The view keeps the query and the current line, the bar the matches.
class FindBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_view.resize(600, 300);
        m_view.show();
        m_bar->SetClosedHandler([this] { ++m_closed; });
    }

    void Show(const std::vector<std::string>& lines)
    {
        const std::vector<std::string_view> views(lines.begin(), lines.end());
        m_view.ReplaceLines(views);
        QApplication::processEvents();
    }

    void Find(const QString& text)
    {
        // Setting the text alone leaves the search to the pause after typing; SearchNow runs it at
        // once, so no test has to wait for a timer.
        m_bar->Open();
        m_bar->Field()->setText(text);
        m_bar->SearchNow();
    }

    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(m_bar->Field(), key, modifiers);
    }

    QString Label() const { return m_bar->PositionLabel()->text(); }

    // The line is drawn whole inside the view.
    bool InView(std::size_t line) const
    {
        // A line without a rectangle counts as out of view, and one cut off at the edge fails too,
        // because contains wants the whole rectangle.
        const auto rect = m_view.LineRect(line);
        return rect && m_view.viewport()->rect().contains(*rect);
    }

    // Members are built in this order: the language first, so that labels such as "3 of 3" come
    // out in English, then the view, whose address the bar needs.
    test::ScopedUiLanguage m_english{u"9"};
    render_qt::ChatTextView m_view;
    FindBar* m_bar = new FindBar(&m_view);
    int m_closed = 0;
};

TEST_F(FindBarTest, StepsThroughALongWindowOlderWithEnterNewerWithShiftEnterWrapping)
{
    std::vector<std::string> lines;
    lines.reserve(200'000);
    for (int i = 0; i < 200'000; ++i) lines.push_back("<bob> line " + std::to_string(i) + " of the chat");
    lines[1'000] = "<amy> a NEEDLE here";
    // The literal is split because "e" and "d" are hex digits and would join the \x02 escape. The
    // control characters sit inside the word, so the search has to look past them to find
    // "needle".
    lines[90'000] = "<bob> ne\x02" "ed\x02le";
    lines[150'000] = "<eve> needles";
    Show(lines);

    // The three matches differ in case and one is part of "needles". Counting runs from the
    // oldest, so a fresh search that starts on the newest match reads "3 of 3".
    Find(QStringLiteral("Needle"));
    EXPECT_EQ(Label(), u"3 of 3");
    EXPECT_EQ(m_view.FindQuery(), u"Needle");

    struct Case {
        const char* name;
        Qt::KeyboardModifiers modifiers;
        std::size_t line;
        const char16_t* label;
    };
    const Case cases[] = {
        {"enter_goes_older", Qt::NoModifier, 90'000, u"2 of 3"},
        {"enter_again", Qt::NoModifier, 1'000, u"1 of 3"},
        {"enter_wraps_to_the_newest", Qt::NoModifier, 150'000, u"3 of 3"},
        {"shift_enter_wraps_to_the_oldest", Qt::ShiftModifier, 1'000, u"1 of 3"},
        {"shift_enter_goes_newer", Qt::ShiftModifier, 90'000, u"2 of 3"},
    };
    for (const Case& c : cases) {
        Press(Qt::Key_Return, c.modifiers);
        EXPECT_EQ(m_view.FindCurrentLine(), c.line) << c.name;
        EXPECT_TRUE(InView(c.line)) << c.name;
        EXPECT_EQ(Label(), QString::fromUtf16(c.label)) << c.name;
    }

    // Typing picks the newest match at or above the bottom of what is shown.
    m_view.ShowLine(100'000);
    Find(QStringLiteral("needl"));
    EXPECT_EQ(m_view.FindCurrentLine(), 90'000u);
    EXPECT_EQ(Label(), u"2 of 3");
}

TEST_F(FindBarTest, CountsArrivingLinesAndSearchesAnotherWindowAgain)
{
    Show({"a cat", "a dog"});
    Find(QStringLiteral("zebra"));
    EXPECT_EQ(Label(), u"No matches");

    Find(QStringLiteral("cat"));
    EXPECT_EQ(Label(), u"1 of 1");
    m_view.AppendLine("\x02" "CAT\x02 again", 0);
    m_view.AppendLine("nothing", 0);
    EXPECT_EQ(Label(), u"1 of 2");
    EXPECT_EQ(m_view.FindCurrentLine(), 0u);

    Show({"cat", "bird", "cats", "bird"});
    EXPECT_EQ(Label(), u"2 of 2");
    EXPECT_EQ(m_view.FindCurrentLine(), 2u);
}

// A window with a scrollback limit drops its oldest blocks while the bar is open: the matches,
// the current mark, the view's place and its selection follow their lines to the new indices.
TEST_F(FindBarTest, MatchesAndMarksFollowTheirLinesWhenTheShownStoreDropsItsOldest)
{
    auto store = std::make_shared<engine::LineStore>();
    for (int i = 0; i < 20'000; ++i) {
        store->AppendUtf8(i == 10 || i == 15'000 || i == 19'000 ? "<amy> needle " + std::to_string(i)
                                                                : "<bob> line " + std::to_string(i));
    }
    m_view.ShowLines(store, store->Size());
    QApplication::processEvents();
    Find(QStringLiteral("needle"));
    EXPECT_EQ(Label(), u"3 of 3");
    Press(Qt::Key_Return);  // the older one, at 15,000
    ASSERT_EQ(m_view.FindCurrentLine(), 15'000u);
    m_view.SelectAll();

    // The tests below use the returned count instead of assuming one. Above 10 means the first
    // needle is gone; below 15,000 means the current match survives.
    const std::size_t dropped = store->DropOldestBlocks(8'000);
    ASSERT_GT(dropped, 10u);
    ASSERT_LT(dropped, 15'000u);
    // The view is told after the store has dropped its lines. A drop of 5,000, for instance, would
    // move the current match from 15,000 to 10,000.
    m_view.LinesDropped(dropped);
    EXPECT_EQ(Label(), u"1 of 2") << "the match in the dropped lines is gone";
    ASSERT_EQ(m_view.FindCurrentLine(), 15'000u - dropped);
    EXPECT_EQ(m_view.StoredText(*m_view.FindCurrentLine()), "<amy> needle 15000");
    EXPECT_EQ(m_view.LineCount(), store->Size());
    EXPECT_TRUE(InView(15'000u - dropped)) << "the view stays on the line it showed";
    // Each plain line carries its first index in its text, so a selection that starts with the
    // number dropped starts at the oldest line left.
    EXPECT_TRUE(m_view.SelectedText().startsWith(QStringLiteral("<bob> line ") + QString::number(dropped)));

    // Lines go on arriving; the current match stays, and Enter steps over the moved matches.
    store->AppendUtf8("<eve> needle last");
    // The line is in the store before the view hears of it, so its index is the new size less one.
    m_view.LineAdded(store->Size() - 1, 0);
    EXPECT_EQ(Label(), u"1 of 3");
    Press(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(m_view.StoredText(*m_view.FindCurrentLine()), "<amy> needle 19000");
}

TEST_F(FindBarTest, LinesThatComeWhileTheUserTypesAreFoundByTheNextSearch)
{
    Show({"a cat", "a dog"});
    Find(QStringLiteral("ca"));
    m_bar->Field()->setText(QStringLiteral("cat"));  // the pause before searching runs
    m_view.AppendLine("one more cat", 0);
    m_bar->SearchNow();
    EXPECT_EQ(Label(), u"2 of 2");

    m_bar->Field()->setText(QStringLiteral("cats"));
    Show({"cats", "bird", "cats"});  // another window, before the pause ended
    EXPECT_EQ(Label(), u"2 of 2");
}

TEST_F(FindBarTest, EscapeClosesTheBarAndTakesTheMarksAway)
{
    Show({"a cat", "a dog"});
    Find(QStringLiteral("cat"));
    ASSERT_TRUE(m_bar->isVisible());
    Press(Qt::Key_Escape);
    EXPECT_FALSE(m_bar->IsOpen());
    EXPECT_FALSE(m_bar->isVisible());
    EXPECT_TRUE(m_view.FindQuery().isEmpty());
    EXPECT_EQ(m_view.FindCurrentLine(), std::nullopt);
    EXPECT_EQ(m_closed, 1);
    // This line would match "cat", but a closed bar must not go on collecting matches.
    m_view.AppendLine("another cat", 0);
    EXPECT_EQ(m_bar->Matches().Count(), 0u);
}

}  // namespace
}  // namespace parlix::pages
