// Spell checking in the input box: underlines after the pause, the context menu's suggestions
// and "Add to dictionary", on a real box over a small dictionary written for the test.
#include "pages/chat/chat_input_box.h"

#include "support/temp_dir.h"

#include <QAbstractTextDocumentLayout>
#include <QMenu>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <gtest/gtest.h>

namespace parlix::pages {
namespace {

using Ranges = std::vector<std::pair<int, int>>;

// Runs a real ChatInputBox over a checker that knows four words: hello, world, there and say. A
// test puts text in the box, has the new words judged, either by waiting for the pause or at once
// through JudgePending(), and reads the underlines back from the text layout. The box also gets a
// callback that accepts "bob", so that name stays unmarked without being in the dictionary.
class SpellInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir.Write("en_XX.aff", "SET UTF-8\nTRY eolrwhd\n");
        // The first line of a .dic file gives the number of words that follow.
        m_dir.Write("en_XX.dic", "4\nhello\nworld\nthere\nsay\n");
        m_checker = std::make_shared<spell::SpellChecker>(m_dir.Path(), std::vector<std::string>{"en_XX"},
                                                          m_dir.File(spell::kUserWordsFile));
        // The callback reads m_checker anew on each call, so a test can take the checker away
        // after the box has been set up.
        m_box.EnableSpellChecking([this] { return m_checker; },
                                  [](std::u16string_view word) { return word == u"bob"; });
        m_box.resize(500, 60);
        m_box.show();
    }

    // The underlined ranges of the first block, as (start, length).
    Ranges Underlined() const
    {
        Ranges ranges;
        // The marks are looked up in the layout's formats, not in the text's own character
        // formats; other kinds of format there are skipped.
        for (const QTextLayout::FormatRange& range : m_box.document()->firstBlock().layout()->formats()) {
            if (range.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline) {
                ranges.emplace_back(range.start, range.length);
            }
        }
        return ranges;
    }

    // Turns a text position into a point on the box, so a test can ask for the menu over a certain
    // word.
    QPoint PointOf(int position)
    {
        QTextCursor cursor(m_box.document());
        cursor.setPosition(position);
        return m_box.cursorRect(cursor).center();
    }

    test::TempDir m_dir;
    std::shared_ptr<spell::SpellChecker> m_checker;
    // Declared last and so destroyed first, while the m_checker its callback reads still exists.
    ChatInputBox m_box;
};

TEST_F(SpellInputTest, NewWordsAreJudgedAfterThePauseNotOnTheKey)
{
    QTest::keyClicks(&m_box, "helo bob wrold #chan there");
    // The keys only noted the new words.
    EXPECT_TRUE(m_box.Spelling()->HasPending());
    EXPECT_EQ(m_checker->CachedWords(), 0u);
    EXPECT_TRUE(Underlined().empty());

    // Keeps the event loop running, which the pause needs in order to end.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_box.Spelling()->HasPending(); }));
    // "helo" starts at 0 and "wrold" at 9. "bob" at 5 and "#chan" at 15 stay unmarked although
    // neither is in the dictionary.
    EXPECT_EQ(Underlined(), (Ranges{{0, 4}, {9, 5}}));

    // A known word typed later is underlined at once, from the cache.
    QTest::keyClicks(&m_box, " helo");
    // The text was 26 characters long, so after the added blank the new word starts at 27.
    EXPECT_EQ(Underlined(), (Ranges{{0, 4}, {9, 5}, {27, 4}}));
    EXPECT_FALSE(m_box.Spelling()->HasPending());
}

TEST_F(SpellInputTest, FormattingDoesNotCountAsAnEdit)
{
    int changes = 0;
    QObject::connect(&m_box, &ChatInputBox::TextChanged, [&] { ++changes; });
    m_box.setText(QStringLiteral("helo wrold"));
    // Setting the text may count as a change, so the count is taken here; judging the words
    // afterwards must not add to it.
    const int afterSet = changes;
    m_box.Spelling()->JudgePending();
    EXPECT_EQ(Underlined(), (Ranges{{0, 4}, {5, 5}}));
    EXPECT_EQ(changes, afterSet);
}

TEST_F(SpellInputTest, ContextMenuSuggestsAndReplacesTheWord)
{
    m_box.setText(QStringLiteral("say helo there"));
    m_box.Spelling()->JudgePending();
    // Position 6 lies inside "helo", which covers 4 to 7. The test owns the menu it gets.
    std::unique_ptr<QMenu> menu(m_box.MakeContextMenu(PointOf(6)));
    const QList<QAction*> actions = menu->actions();
    ASSERT_GE(actions.size(), 3);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("hello"));
    QAction* add = menu->findChild<QAction*>(QStringLiteral("AddToDictionary"));
    ASSERT_NE(add, nullptr);

    actions[0]->trigger();
    EXPECT_EQ(m_box.text(), QStringLiteral("say hello there"));
    EXPECT_TRUE(Underlined().empty());
    // A single undo must take back the whole replacement.
    m_box.undo();
    EXPECT_EQ(m_box.text(), QStringLiteral("say helo there"));

    // A correct word and a blank get only the usual entries.
    std::unique_ptr<QMenu> plain(m_box.MakeContextMenu(PointOf(1)));
    EXPECT_EQ(plain->findChild<QAction*>(QStringLiteral("AddToDictionary")), nullptr);
}

TEST_F(SpellInputTest, AddToDictionaryKeepsTheWord)
{
    m_box.setText(QStringLiteral("Parlix rocks"));
    m_box.Spelling()->JudgePending();
    EXPECT_EQ(Underlined(), (Ranges{{0, 6}, {7, 5}}));
    std::unique_ptr<QMenu> menu(m_box.MakeContextMenu(PointOf(2)));
    QAction* add = menu->findChild<QAction*>(QStringLiteral("AddToDictionary"));
    ASSERT_NE(add, nullptr);
    add->trigger();
    // The mark goes as soon as the word is added, without judging again; "rocks" keeps its own.
    EXPECT_EQ(Underlined(), (Ranges{{7, 5}}));
    EXPECT_EQ(m_dir.Read(spell::kUserWordsFile), "Parlix\n");
}

TEST_F(SpellInputTest, NoCheckerUnderlinesNothing)
{
    // From here on the callback returns null, as if no dictionary could be used.
    m_checker.reset();
    m_box.setText(QStringLiteral("helo wrold"));
    m_box.Spelling()->JudgePending();
    EXPECT_TRUE(Underlined().empty());
    std::unique_ptr<QMenu> menu(m_box.MakeContextMenu(PointOf(2)));
    EXPECT_EQ(menu->findChild<QAction*>(QStringLiteral("AddToDictionary")), nullptr);
}

}  // namespace
}  // namespace parlix::pages
