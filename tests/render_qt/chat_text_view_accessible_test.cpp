// What screen readers get of the chat view and the topic bar: the lines on screen as text, the
// selection, new lines announced at a bounded rate, and the topic as the bar's name.
#include "render/qt/chat_text_view_accessible.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <chrono>
#include <string>
#include <vector>

#include "render/qt/line_announcer.h"
#include "render/qt/time_text.h"
#include "render/qt/topic_bar.h"

namespace parlix::render_qt {
namespace {

// Expected texts are formatted from this value through Time, so the tests do not depend on which
// hour it shows.
constexpr std::int64_t kNoon = 1'700'000'000'000;

// Null if the widget has no accessible interface or that interface offers no text. Qt keeps
// ownership of what the query returns, so callers must not delete it.
QAccessibleTextInterface* TextOf(QWidget* widget)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->textInterface() : nullptr;
}

// The view has to be on screen before a test reads it, because the accessible text covers the
// visible lines only. The fixed size bounds how many lines that can be. If the window is never
// exposed, the fatal assertion in SetUp makes gtest skip the test body.
class ChatAccessibleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        view.resize(500, 300);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }
    // The prefix a timed line is read with, made by the project's own formatter so that expected
    // and actual text cannot differ in time format.
    QString Time(std::int64_t time) const { return QStringLiteral("[%1] ").arg(FormatLineTime(time, 0)); }

    ChatTextView view;
};

TEST_F(ChatAccessibleTest, TextIsTheShownLinesWithTimeAndSender)
{
    view.SetNickColumn(true);  // the column changes the drawing, not what is read
    // The time column is off as well, yet the times are still expected in the text read out.
    view.SetTimeColumn(false, 0);
    view.AppendLine("\x02<alice>\x02 hi \x03" "04there", 0, kNoon);
    view.AppendLine("* bob waves", 0, kNoon + 60'000);
    view.AppendLine("a line without a time", 0);
    // Lets the view handle its posted events before its text is asked for.
    QCoreApplication::processEvents();

    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&view);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::EditableText);
    EXPECT_TRUE(face->state().readOnly);
    EXPECT_TRUE(face->state().multiLine);
    QAccessibleTextInterface* text = face->textInterface();
    ASSERT_NE(text, nullptr);

    const QString first = Time(kNoon) + QStringLiteral("<alice> hi there");
    const QString second = Time(kNoon + 60'000) + QStringLiteral("* bob waves");
    const QString whole = first + u'\n' + second + u'\n' + QStringLiteral("a line without a time");
    EXPECT_EQ(text->text(0, -1), whole);
    // Offsets and counts are in QString units, with one LF between lines and none after the last.
    EXPECT_EQ(text->characterCount(), whole.size());

    // An LF belongs to the line it ends: offset first.size() is the LF itself and still gives the
    // first line, one further gives the second. The offset just past the whole text gives the last
    // line, which has no LF; its start adds 2 for the two LFs before it.
    struct Case {
        int offset;
        QString line;  // with its LF, as a line boundary reads
        int start;
    };
    const std::vector<Case> cases = {
        {0, first + u'\n', 0},
        {static_cast<int>(first.size()), first + u'\n', 0},
        {static_cast<int>(first.size()) + 1, second + u'\n', static_cast<int>(first.size()) + 1},
        {static_cast<int>(whole.size()), QStringLiteral("a line without a time"),
         static_cast<int>(first.size() + second.size()) + 2},
    };
    for (const Case& c : cases) {
        int start = -1;
        int end = -1;
        EXPECT_EQ(text->textAtOffset(c.offset, QAccessible::LineBoundary, &start, &end), c.line) << c.offset;
        EXPECT_EQ(start, c.start) << c.offset;
        EXPECT_EQ(end, c.start + c.line.size()) << c.offset;
    }
    int start = -1;
    int end = -1;
    // This call leaves the second line's beginning in start, and the next call searches back from
    // there. Passing start by value and by address at once works because the value is copied
    // before the call writes to it.
    EXPECT_EQ(text->textAfterOffset(0, QAccessible::LineBoundary, &start, &end), second + u'\n');
    EXPECT_EQ(text->textBeforeOffset(start, QAccessible::LineBoundary, &start, &end), first + u'\n');
}

TEST_F(ChatAccessibleTest, OnlyTheLinesOnScreenAreOffered)
{
    for (int i = 0; i < 500; ++i) view.AppendLine("<bob> line " + std::to_string(i), 0);
    QCoreApplication::processEvents();
    const QString text = TextOf(&view)->text(0, -1);
    EXPECT_TRUE(text.endsWith(QStringLiteral("<bob> line 499"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("line 0\n")));
    EXPECT_LT(text.count(u'\n'), 100);

    view.ScrollToTop();
    QCoreApplication::processEvents();
    EXPECT_TRUE(TextOf(&view)->text(0, -1).startsWith(QStringLiteral("<bob> line 0\n")));
}

// Our messages that the server has not confirmed, or did not take, say so in words: the faded
// and red-banded looks are not seen by everyone.
TEST_F(ChatAccessibleTest, OwnMessagesSayWhetherTheyWereSent)
{
    auto store = std::make_shared<engine::LineStore>();
    for (const char* line : {"\x02<me>\x02 sent", "\x02<me>\x02 waiting", "\x02<me>\x02 refused"}) store->AppendUtf8(line, 0);
    store->SetState(1, engine::LineState::Pending);
    store->SetState(2, engine::LineState::Refused);
    view.ShowLines(store, store->Size());
    QCoreApplication::processEvents();
    const QString read = TextOf(&view)->text(0, -1);
    EXPECT_TRUE(read.contains(QStringLiteral("<me> sent\n"))) << read.toStdString();
    EXPECT_TRUE(read.contains(QStringLiteral("<me> waiting (not yet confirmed by the server)\n"))) << read.toStdString();
    EXPECT_TRUE(read.contains(QStringLiteral("<me> refused (not sent)"))) << read.toStdString();

    // Confirmed later: read as any line.
    store->SetState(1, engine::LineState::Normal);
    // The state was changed in the store directly, so the view is told which line to read anew.
    view.LineStateChanged(1);
    EXPECT_TRUE(TextOf(&view)->text(0, -1).contains(QStringLiteral("<me> waiting\n")));
}

TEST_F(ChatAccessibleTest, SelectionIsTheViewsSelection)
{
    view.AppendLine("<alice> first words here", 0);
    view.AppendLine("<bob> second words there", 0);
    QCoreApplication::processEvents();
    QAccessibleTextInterface* text = TextOf(&view);
    EXPECT_EQ(text->selectionCount(), 0);

    view.SelectAll();
    int start = -1;
    int end = -1;
    // The end is exclusive, so a full selection ends at characterCount.
    text->selection(0, &start, &end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, text->characterCount());

    // A drag from the middle of the first line into the second: what is read as selected is
    // what a copy takes.
    const QRect firstBox = *view.CharacterRect(0, 3);
    const QRect secondBox = *view.CharacterRect(1, 4);
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, firstBox.center());
    QTest::mouseMove(view.viewport(), secondBox.center());
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, secondBox.center());
    ASSERT_TRUE(view.HasSelection());
    ASSERT_EQ(text->selectionCount(), 1);
    text->selection(0, &start, &end);
    // Compared through the text rather than fixed offsets: the view counts characters per line,
    // the accessible side counts through the whole text with its LFs, and where a drag begins
    // depends on the font.
    EXPECT_EQ(text->text(start, end), view.SelectedText());

    text->removeSelection(0);
    EXPECT_FALSE(view.HasSelection());
    EXPECT_EQ(text->selectionCount(), 0);
}

// Follows what the view gives screen readers. Offscreen, no screen reader makes Qt's
// accessibility active, so the announcer's own signal is what is counted.
class AnnouncementTest : public ChatAccessibleTest {
protected:
    void SetUp() override
    {
        ChatAccessibleTest::SetUp();
        // The view has its announcer as a child object, so it can be found without an accessor.
        // Each announcement is stored as one entry, however many lines it holds.
        auto* announcer = view.findChild<LineAnnouncer*>();
        ASSERT_NE(announcer, nullptr);
        QObject::connect(announcer, &LineAnnouncer::Announced, &view,
                         [this](const QString& text) { inserted.push_back(text); });
    }

    std::vector<QString> inserted;
};

TEST_F(AnnouncementTest, ALineAfterAQuietSpellIsReadAtOnce)
{
    view.AppendLine("<alice> hello", 0, kNoon);
    // No events are processed in between, so the announcement must come from within AppendLine and
    // not from a timer.
    ASSERT_EQ(inserted.size(), 1u);
    EXPECT_EQ(inserted[0], Time(kNoon) + QStringLiteral("<alice> hello"));
}

TEST_F(AnnouncementTest, AFloodIsReadAFewTimesASecondEndingWithItsNewestLines)
{
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < 2000; ++i) view.AppendLine("<bot> spam " + std::to_string(i), 0);
    // Whole gaps that passed while the lines were added. If adding took two and a half gaps, this
    // is 2 and up to 3 announcements are allowed: one at the start and one per full gap. The bound
    // therefore holds on slow machines too.
    const auto gaps = clock.elapsed() / AnnounceGate::kGap.count();
    EXPECT_LE(static_cast<long long>(inserted.size()), gaps + 1) << "one at the start, then one per gap at most";

    // What was held back goes out in one announcement: the newest lines only.
    const std::size_t before = inserted.size();
    // qWaitFor runs the event loop, which gives the held-back announcement its chance to go out.
    ASSERT_TRUE(QTest::qWaitFor([&] { return inserted.size() > before; }));
    EXPECT_EQ(inserted.back(), QStringLiteral("<bot> spam 1997\n<bot> spam 1998\n<bot> spam 1999"));
    // Two more gaps leave time for a repeated announcement to show itself.
    QTest::qWait(2 * static_cast<int>(AnnounceGate::kGap.count()));
    EXPECT_EQ(inserted.size(), before + 1) << "nothing is read twice";
}

// Times are passed in, so the gate is tested without waiting. Arrived returns true when the line
// may be read now, and that alone starts the gap; otherwise it sets DueAt, which stays put for
// later lines until Announced clears it and starts a new gap from the time given.
TEST(AnnounceGate, SpacesAnnouncementsByTheGap)
{
    using namespace std::chrono_literals;
    const AnnounceGate::Clock::time_point zero{};
    AnnounceGate gate;
    EXPECT_TRUE(gate.Arrived(zero));
    EXPECT_FALSE(gate.Arrived(zero + 10ms));
    EXPECT_EQ(gate.DueAt(), zero + AnnounceGate::kGap);
    EXPECT_FALSE(gate.Arrived(zero + 500ms)) << "a line while one is due waits for it";
    gate.Announced(zero + 500ms);
    EXPECT_FALSE(gate.DueAt());
    EXPECT_FALSE(gate.Arrived(zero + 600ms));
    // Counted from the announcement at 500 ms, not from the line at 600 ms.
    EXPECT_EQ(gate.DueAt(), zero + 500ms + AnnounceGate::kGap);
    gate.Announced(zero + 900ms);
    // Exactly one gap after the last announcement is already enough.
    EXPECT_TRUE(gate.Arrived(zero + 900ms + AnnounceGate::kGap)) << "after a quiet gap: at once";
}

TEST(TopicBarAccessible, NameIsTheTopicWithoutCodes)
{
    TopicBar bar;
    bar.SetTopic("\x02Welcome\x02 to \x03" "04#parlix");
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&bar);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::StaticText);
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Welcome to #parlix"));
    bar.SetTopic("new topic");
    // The same interface is asked again, so the name must follow the topic and not be kept from
    // the first query.
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("new topic"));
    EXPECT_EQ(TextOf(&bar.View())->text(0, -1), QStringLiteral("new topic"));
}

}  // namespace
}  // namespace parlix::render_qt
