// The chat view's nick column and nick colours as a real widget on the offscreen platform.
#include "render/qt/chat_text_view.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "render/nick_colour.h"

namespace parlix::render_qt {
namespace {

// Drives a real ChatTextView on Qt's event loop and checks what its nick column and its filter for
// joins and leaves make of stored lines. Two fixtures share the pattern: set the view's options,
// feed it lines through Show, then ask the view for column text, geometry, colours, hidden lines
// or copied text. The first hands over bare strings, while the second fills a line store with
// timed lines, since the filter weighs how far apart events are. Show must come before any query
// by line index.
class NickColumnTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_view.resize(500, 300);
        m_view.SetNickColumn(true);
        // Rfc1459 folding treats [ and ] as the capitals of { and }, which the colour test below
        // relies on.
        m_view.SetNickColours(true, u"me", engine::CaseMapping::Rfc1459);
        m_view.show();
    }

    void Show(const std::vector<std::string>& lines)
    {
        // The views only point into the caller's strings, so those have to outlive this call; a
        // temporary list in the caller does.
        std::vector<std::string_view> views(lines.begin(), lines.end());
        m_view.ReplaceLines(views);
        // Lets pending layout and paint events run, so that rectangles asked for next belong to
        // the new lines.
        QApplication::processEvents();
    }

    ChatTextView m_view;
};

TEST_F(NickColumnTest, EachKindOfLinePutsItsHeadInTheColumn)
{
    // The literals are split because a hex escape takes in every hex digit after it: "\x02alice"
    // would start with the escape \x02a. An empty column means that the line has no head and its
    // body is the whole line.
    struct Case {
        const char* name;
        std::string line;
        QString column;
        QString body;
    } cases[] = {
        {"received_message", "<\x02" "alice\x02> hi there", "alice", "hi there"},
        {"own_message", "\x02<me>\x02 hello", "me", "hello"},
        {"action", "* \x02" "bob\x02 waves", "*", "bob waves"},
        {"join", "\x02\x03" "12 \xE2\x86\x92 carol\x02 has joined #c", "\xE2\x86\x92", "carol has joined #c"},
        {"part", "\x02\x03" "12 \xE2\x86\x90 dave\x02 has left #c", "\xE2\x86\x90", "dave has left #c"},
        {"server_text_is_drawn_whole", "*** Looking up your hostname", "", "*** Looking up your hostname"},
        {"unbolded_brackets_are_no_nick", "<x> forged", "", "<x> forged"},
    };
    for (const Case& c : cases) {
        Show({c.line});
        EXPECT_EQ(m_view.NickColumnTextOf(0), c.column) << c.name;
        m_view.SelectAll();
        // A copy still reads as the line does everywhere else.
        const QString whole = m_view.SelectedText();
        // Only the end is compared because the copy still carries the head, as in "<alice> hi
        // there" for the body "hi there".
        EXPECT_TRUE(whole.endsWith(c.body)) << c.name << ": " << whole.toStdString();
    }
}

TEST_F(NickColumnTest, CopyAndExportKeepTheNickInFrontOfTheText)
{
    Show({"<\x02" "alice\x02> hi", "* \x02" "bob\x02 waves"});
    m_view.SelectAll();
    EXPECT_EQ(m_view.SelectedText(), "<alice> hi\n* bob waves");
    // Nick colours are on, yet alice exports with the same colour code 1 as the text around her.
    // The export ends every line with a newline, the copy only separates lines with one.
    EXPECT_EQ(m_view.ExportFormattedText(), "\x03" "1<\x02\x03" "1alice\x03" "1> hi\n\x03" "1* \x02\x03" "1bob\x03" "1 waves\n");
}

TEST_F(NickColumnTest, TextOfEveryLineStartsAtTheSamePlace)
{
    Show({"<\x02" "al\x02> one", "<\x02" "someone_longer\x02> two", "* \x02" "al\x02 three"});
    // Position 0 is the first character after the column, here the "o" of "one"; the head is not
    // counted.
    const auto a = m_view.CharacterRect(0, 0);
    const auto b = m_view.CharacterRect(1, 0);
    const auto c = m_view.CharacterRect(2, 0);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->left(), b->left());
    EXPECT_EQ(b->left(), c->left());
}

TEST_F(NickColumnTest, NickColoursFollowTheServersFoldingAndOwnNickHasItsOwn)
{
    Show({"<\x02" "Bob[x]\x02> a", "<\x02" "bob{x}\x02> b", "<\x02" "ME\x02> c", "* \x02" "bob{x}\x02 d"});
    const auto bob = render::NickColour(u"bob{x}", u"me", engine::CaseMapping::Rfc1459, false);
    EXPECT_EQ(m_view.NickColourOf(0), QColor(bob.r, bob.g, bob.b));
    EXPECT_EQ(m_view.NickColourOf(1), m_view.NickColourOf(0));
    const auto own = render::OwnNickColour(false);
    EXPECT_EQ(m_view.NickColourOf(2), QColor(own.r, own.g, own.b));

    // No new Show follows: the switch has to act on lines already in the view.
    m_view.SetNickColours(false, u"me", engine::CaseMapping::Rfc1459);
    EXPECT_NE(m_view.NickColourOf(0), QColor(bob.r, bob.g, bob.b));
}

TEST_F(NickColumnTest, ALongNickIsCutToTheLimit)
{
    Show({"<\x02" "n\x02> a"});
    const qreal narrow = m_view.NickColumnWidth();
    Show({"<\x02" + std::string(60, 'w') + "\x02> a"});
    const qreal wide = m_view.NickColumnWidth();
    EXPECT_GT(wide, narrow);
    // The view is 500 wide, so the column must stay under 250 even for sixty wide letters.
    EXPECT_LT(wide, m_view.width() / 2);
    // The cut nick is whole in the column's tooltip.
    const auto line = m_view.LineRect(0);
    ASSERT_TRUE(line.has_value());
    // Half a column width left of the text's first character, which is a point inside the column.
    const int x = static_cast<int>(m_view.CharacterRect(0, 0)->left() - wide / 2);
    EXPECT_EQ(m_view.NickColumnTextAt(QPoint(x, line->center().y())), QString(60, u'w'));
    // Two pixels into the text is past the column, so no nick is reported there.
    EXPECT_EQ(m_view.NickColumnTextAt(QPoint(m_view.CharacterRect(0, 0)->left() + 2, line->center().y())), QString());
}

}  // namespace
}  // namespace parlix::render_qt

namespace parlix::render_qt {
namespace {

std::string JoinLine(const std::string& nick)
{
    return "\x02\x03" "12 \xE2\x86\x92 " + nick + "\x02 has joined #c";
}
// Differs from a join in the arrow's direction and the wording; the nick stands in the same place,
// between arrow and closing bold code.
std::string LeaveLine(const std::string& nick)
{
    return "\x02\x03" "12 \xE2\x86\x90 " + nick + "\x02 has quit";
}

class QuietJoinsTest : public ::testing::Test {
protected:
    // Sets no filter mode: each test picks its own before calling Show.
    void SetUp() override
    {
        m_view.resize(500, 300);
        m_view.SetNickColumn(true);
        m_view.show();
    }

    // Lines at the given minutes, as a window's store holds them.
    void Show(const std::vector<std::pair<int, std::string>>& lines)
    {
        auto store = std::make_shared<engine::LineStore>();
        // Minutes become milliseconds, so minute 2 is stored as 120,000.
        for (const auto& [minute, text] : lines) store->AppendUtf8(text, std::int64_t{minute} * 60'000);
        // Keeps a handle on the very store the view shows, so a test can append to it later.
        m_store = store;
        m_view.ShowLines(store, store->Size());
        QApplication::processEvents();
    }

    // One entry per line in store order, so an index here is also the view's line index.
    std::vector<bool> Hidden() const
    {
        std::vector<bool> hidden;
        for (std::size_t i = 0; i < m_view.LineCount(); ++i) hidden.push_back(m_view.IsLineHidden(i));
        return hidden;
    }

    ChatTextView m_view;
    std::shared_ptr<engine::LineStore> m_store;
};

TEST_F(QuietJoinsTest, CondenseDrawsARunAsItsLastLine)
{
    m_view.SetQuietJoins(render::QuietJoins::Condense, 10, {u"%1 joined", u"%1 left", u"%1 is now %2", {}});
    Show({{0, "<\x02" "x\x02> hi"}, {1, JoinLine("alice")}, {1, JoinLine("bob")}, {2, LeaveLine("carol")},
          {3, "<\x02" "y\x02> yo"}, {4, JoinLine("dave")}});
    EXPECT_EQ(Hidden(), (std::vector<bool>{false, true, true, false, false, false}));
    m_view.SelectAll();
    const QString copied = m_view.SelectedText();
    EXPECT_TRUE(copied.contains(QStringLiteral("bob has joined"))) << "copies keep every line";
    // The one drawn line of the run says the run, a lone event stays as it came.
    EXPECT_EQ(m_view.NickColumnTextOf(3), QStringLiteral("\u21C4"));
    EXPECT_EQ(m_view.NickColumnTextOf(5), QStringLiteral("\u2192"));

    // A new event after the run's last line makes that line part of a longer run.
    m_store->AppendUtf8(JoinLine("erin"), 5 * 60'000);
    // The store held six lines, so the appended one has index 6. The view is told of it explicitly
    // after the append.
    m_view.LineAdded(6, 0);
    EXPECT_TRUE(m_view.IsLineHidden(5));
    EXPECT_FALSE(m_view.IsLineHidden(6));
}

TEST_F(QuietJoinsTest, SmartFilterShowsOnlyThoseWhoSpokeInTheWindow)
{
    m_view.SetQuietJoins(render::QuietJoins::Smart, 10, {u"%1 joined", u"%1 left", u"%1 is now %2", {}});
    // Colours stay off; the call supplies the own nick and the folding under which "RECENT" and
    // "recent" are one nick.
    m_view.SetNickColours(false, u"me", engine::CaseMapping::Rfc1459);
    Show({
        {0, "<\x02" "Old[x]\x02> long ago"},
        {5, "<\x02" "recent\x02> just now"},
        {11, LeaveLine("old{x}")},   // spoke 11 minutes before: outside the window
        {12, LeaveLine("RECENT")},   // spoke 7 minutes before, under another spelling
        {12, JoinLine("stranger")},  // never spoke
        {14, "* \x02" "actor\x02 waves"},
        {24, LeaveLine("actor")},    // an action counts; 10 minutes is still inside
    });
    EXPECT_EQ(Hidden(), (std::vector<bool>{false, false, true, false, true, false, false}));
}

}  // namespace
}  // namespace parlix::render_qt
