// The chat view as a real widget on the offscreen platform: links, selection, scrolling, export.
#include "render/qt/chat_text_view.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QImage>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <memory>
#include <string>
#include <vector>

#include "render/qt/time_text.h"
#include "render/stored_text_lines.h"

namespace parlix::render_qt {
namespace {

class ChatTextViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_view.resize(400, 240);
        m_view.show();
        m_view.SetLinkHandler([this](const QString& text) { m_links.push_back(text); });
        m_view.SetUrlHandler([this](const QString& url) { m_urls.push_back(url); });
    }

    void Show(const std::vector<std::string>& lines)
    {
        std::vector<std::string_view> views(lines.begin(), lines.end());
        m_view.ReplaceLines(views);
        Settle();
    }

    static void Settle() { QApplication::processEvents(); }

    QPoint CharCentre(std::size_t line, int position) const
    {
        const auto box = m_view.CharacterRect(line, position);
        EXPECT_TRUE(box.has_value()) << "character " << position << " of line " << line << " is not visible";
        return box ? box->center() : QPoint();
    }

    // Just inside the left edge of a character: the text position before it.
    QPoint CharStart(std::size_t line, int position) const
    {
        const auto box = m_view.CharacterRect(line, position);
        EXPECT_TRUE(box.has_value()) << "character " << position << " of line " << line << " is not visible";
        return box ? QPoint(box->left() + 1, box->center().y()) : QPoint();
    }

    void Drag(QPoint from, QPoint to)
    {
        QWidget* viewport = m_view.viewport();
        QTest::mousePress(viewport, Qt::LeftButton, {}, from);
        QTest::mouseMove(viewport, (from + to) / 2);
        QTest::mouseMove(viewport, to);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
    }

    void Wheel(int angle)
    {
        const QPointF centre = QRectF(m_view.viewport()->rect()).center();
        QWheelEvent event(centre, m_view.viewport()->mapToGlobal(centre), QPoint(), QPoint(0, angle), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(m_view.viewport(), &event);
        Settle();
    }

    // The first line whose top is inside the view, with its rectangle.
    std::pair<std::size_t, QRect> FirstWholeLine() const
    {
        for (std::size_t i = 0; i < m_view.LineCount(); ++i) {
            if (const auto rect = m_view.LineRect(i); rect && rect->top() >= 0) {
                return {i, *rect};
            }
        }
        return {0, QRect()};
    }

    ChatTextView m_view;
    std::vector<QString> m_links;
    std::vector<QString> m_urls;
};

std::vector<std::string> Numbered(int count, const std::string& prefix = "line ")
{
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i) {
        lines.push_back(prefix + std::to_string(i));
    }
    return lines;
}

struct LinkCase {
    const char* name;
    std::string line;
    int linkStart;  // character offset of the "#" in the drawn text
    QString expected;
};

TEST_F(ChatTextViewTest, DoubleClickOnAChannelLinkPassesItsWholeText)
{
    const LinkCase cases[] = {
        {"link_in_sentence", "join #chan now", 5, "#chan"},
        {"link_at_line_end", "\x02<op>\x02 see #end", 9, "#end"},
        {"link_inside_word", "ab#cd ef", 2, "#cd"},
        {"link_ends_at_a_control_byte", "x #a\x02" "b,#c y", 2, QString("#a")},
        {"lone_hash", "# alone", 0, "#"},
        {"line_break_never_reaches_the_handler", "x #a\rQUIT y", 2, "#a"},
    };
    for (const LinkCase& c : cases) {
        Show({"first line", c.line});
        m_links.clear();
        QTest::mouseClick(m_view.viewport(), Qt::LeftButton, {}, CharCentre(1, c.linkStart));
        EXPECT_TRUE(m_links.empty()) << c.name << ": a single click joins nothing";
        QTest::mouseDClick(m_view.viewport(), Qt::LeftButton, {}, CharCentre(1, c.linkStart));
        EXPECT_EQ(m_links, std::vector<QString>{c.expected}) << c.name;
        EXPECT_FALSE(m_view.HasSelection()) << c.name;
        EXPECT_TRUE(m_urls.empty()) << c.name;

        m_links.clear();
        QTest::mouseClick(m_view.viewport(), Qt::LeftButton, {}, CharCentre(0, 2));
        EXPECT_TRUE(m_links.empty()) << c.name << ": plain text is no link";
    }
}

struct UrlClickCase {
    const char* name;
    std::string line;
    int at;  // a character of the address in the drawn text
    QString opened;
};

// An address opens on one click with what it reaches; a '#' inside it is no channel.
TEST_F(ChatTextViewTest, ClickOnAnAddressOpensItAndNeverJoins)
{
    const UrlClickCase cases[] = {
        {"fragment_is_no_channel", "see https://a.example/page#notes now", 30, "https://a.example/page#notes"},
        {"www_gets_a_scheme", "at www.example.org.", 5, "http://www.example.org"},
        {"coloured_address", "\x03" "04http://c.example/x\x03 y", 3, "http://c.example/x"},
    };
    for (const UrlClickCase& c : cases) {
        Show({c.line});
        m_urls.clear();
        m_links.clear();
        QTest::mouseClick(m_view.viewport(), Qt::LeftButton, {}, CharCentre(0, c.at));
        EXPECT_EQ(m_urls, std::vector<QString>{c.opened}) << c.name;
        QTest::mouseDClick(m_view.viewport(), Qt::LeftButton, {}, CharCentre(0, c.at));
        EXPECT_TRUE(m_links.empty()) << c.name;
    }
}

TEST_F(ChatTextViewTest, TheLinkUnderThePointerIsUnderlined)
{
    Show({"go https://a.example/x now #chan"});
    QTest::mouseMove(m_view.viewport(), CharCentre(0, 6));
    ASSERT_TRUE(m_view.HoveredLink().has_value());
    EXPECT_EQ(m_view.HoveredLink()->second, std::pair(3, 22));
    QTest::mouseMove(m_view.viewport(), CharCentre(0, 28));
    ASSERT_TRUE(m_view.HoveredLink().has_value());
    EXPECT_EQ(m_view.HoveredLink()->second, std::pair(27, 32));
    QTest::mouseMove(m_view.viewport(), CharCentre(0, 0));
    EXPECT_FALSE(m_view.HoveredLink().has_value());
}

struct LinkMenuCase {
    const char* name;
    int at;
    std::vector<QString> entries;  // object names of the entries before Copy
    QString copied;                // what the second entry puts on the clipboard
};

TEST_F(ChatTextViewTest, ALinksMenuOpensOrJoinsAndCopies)
{
    const LinkMenuCase cases[] = {
        {"address", 4, {"openLink", "copyLink"}, "http://www.example.org/a"},
        {"channel", 27, {"joinChannel", "copyChannel"}, "#chan"},
        {"plain_text", 0, {}, ""},
    };
    Show({"at www.example.org/a, join #chan"});
    for (const LinkMenuCase& c : cases) {
        std::unique_ptr<QMenu> menu(m_view.CreateContextMenu(nullptr, CharCentre(0, c.at)));
        std::vector<QString> names;
        for (QAction* action : menu->actions()) {
            if (action->objectName() == u"copy") break;
            if (!action->isSeparator()) names.push_back(action->objectName());
        }
        EXPECT_EQ(names, c.entries) << c.name;
        if (names.size() != 2) continue;
        m_urls.clear();
        m_links.clear();
        menu->actions()[0]->trigger();
        EXPECT_EQ(m_urls.size() + m_links.size(), 1u) << c.name;
        menu->actions()[1]->trigger();
        EXPECT_EQ(QApplication::clipboard()->text(), c.copied) << c.name;
    }
}

TEST_F(ChatTextViewTest, PointerBecomesAHandOverLinksOnly)
{
    Show({"go #here now"});
    QTest::mouseMove(m_view.viewport(), CharCentre(0, 4));
    EXPECT_EQ(m_view.viewport()->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseMove(m_view.viewport(), CharCentre(0, 0));
    EXPECT_NE(m_view.viewport()->cursor().shape(), Qt::PointingHandCursor);
}

struct SelectionCase {
    const char* name;
    std::vector<std::string> lines;
    std::size_t fromLine;
    int fromChar;
    std::size_t toLine;
    int toChar;
    QString expected;
};

TEST_F(ChatTextViewTest, DraggedSelectionCopiesPlainText)
{
    const SelectionCase cases[] = {
        {"across_lines_without_codes", {"\x02<me>\x02 hello", "second \x03" "4line", "third"}, 0, 1, 2, 3,
         "me> hello\nsecond line\nthi"},
        {"backwards_drag", {"\x02<me>\x02 hello", "second line", "third"}, 2, 3, 0, 1, "me> hello\nsecond line\nthi"},
        {"rule_copies_as_line_break", {"top\x15\x02" "bottom"}, 0, 1, 0, 6, "op\nbo"},
        {"drag_starting_on_link_selects", {"join #chan now"}, 0, 6, 0, 12, "chan n"},
    };
    for (const SelectionCase& c : cases) {
        Show(c.lines);
        m_links.clear();
        Drag(CharStart(c.fromLine, c.fromChar), CharStart(c.toLine, c.toChar));
        EXPECT_EQ(m_view.SelectedText(), c.expected) << c.name;
        EXPECT_TRUE(m_links.empty()) << c.name;

        QApplication::clipboard()->clear();
        QTest::keyClick(&m_view, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QApplication::clipboard()->text(), c.expected) << c.name << " (Ctrl+C)";
    }
}

TEST_F(ChatTextViewTest, ContextMenuCopiesAndSelectsAll)
{
    Show({"<b>one</b> &amp;", "two \x1f" "three"});
    std::unique_ptr<QMenu> menu(m_view.CreateContextMenu(nullptr));
    QAction* copy = menu->findChild<QAction*>("copy");
    QAction* selectAll = menu->findChild<QAction*>("selectAll");
    ASSERT_TRUE(copy && selectAll);
    EXPECT_FALSE(copy->isEnabled()) << "nothing selected yet";

    selectAll->trigger();
    menu.reset(m_view.CreateContextMenu(nullptr));
    copy = menu->findChild<QAction*>("copy");
    ASSERT_TRUE(copy->isEnabled());
    QApplication::clipboard()->clear();
    copy->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "<b>one</b> &amp;\ntwo three") << "markup is only text";
}

TEST_F(ChatTextViewTest, DoubleClickSelectsAWord)
{
    Show({"say hello there"});
    QTest::mouseDClick(m_view.viewport(), Qt::LeftButton, {}, CharCentre(0, 6));
    EXPECT_EQ(m_view.SelectedText(), "hello");

    // A run long enough to get break fillers is still one word.
    const std::string run(600, 'r');
    Show({"say " + run + " there"});
    QTest::mouseDClick(m_view.viewport(), Qt::LeftButton, {}, CharCentre(0, 6));
    EXPECT_EQ(m_view.SelectedText(), QString::fromStdString(run));
}

TEST_F(ChatTextViewTest, RebuildShowsTheLastLineAtTheBottom)
{
    std::string stored;
    for (const std::string& line : Numbered(1000)) {
        stored += line + "\r\n";
    }
    m_view.RebuildChatArea(stored);
    Settle();
    ASSERT_EQ(m_view.LineCount(), 1000u);
    const auto last = m_view.LineRect(999);
    ASSERT_TRUE(last.has_value());
    EXPECT_LE(last->bottom(), m_view.viewport()->height());
    EXPECT_GE(last->bottom(), m_view.viewport()->height() - 4);
    EXPECT_FALSE(m_view.LineRect(0).has_value());
    EXPECT_TRUE(m_view.IsFollowingEnd());
    EXPECT_EQ(m_view.verticalScrollBar()->value(), m_view.verticalScrollBar()->maximum());
    EXPECT_GT(m_view.verticalScrollBar()->maximum(), 900);

    m_view.AppendLine("newest", 0);
    Settle();
    const auto newest = m_view.LineRect(1000);
    ASSERT_TRUE(newest.has_value()) << "a following view shows an appended line";
    EXPECT_GE(newest->bottom(), m_view.viewport()->height() - 4);
}

TEST_F(ChatTextViewTest, FewLinesStartAtTheTop)
{
    Show({"only", "two"});
    const auto first = m_view.LineRect(0);
    ASSERT_TRUE(first.has_value());
    EXPECT_LE(first->top(), 4);
}

TEST_F(ChatTextViewTest, ScrolledUpViewStaysPutWhileLinesArrive)
{
    Show(Numbered(500));
    Wheel(120 * 5);
    ASSERT_FALSE(m_view.IsFollowingEnd());
    const auto [line, rect] = FirstWholeLine();
    const int barValue = m_view.verticalScrollBar()->value();

    for (const std::string& text : Numbered(200, "new ")) {
        m_view.AppendLine(text, 0);
    }
    Settle();
    EXPECT_EQ(m_view.LineRect(line), rect);
    EXPECT_EQ(m_view.verticalScrollBar()->value(), barValue);
    EXPECT_FALSE(m_view.LineRect(699).has_value());

    // Back at the end the view follows again.
    QTest::keyClick(&m_view, Qt::Key_End);
    m_view.AppendLine("latest", 0);
    Settle();
    EXPECT_TRUE(m_view.IsFollowingEnd());
    EXPECT_TRUE(m_view.LineRect(700).has_value());
}

TEST_F(ChatTextViewTest, WheelKeysAndScrollBarMoveTheView)
{
    Show(Numbered(300));
    Wheel(120);
    const std::size_t afterWheel = FirstWholeLine().first;
    EXPECT_LT(afterWheel, 300u - 5);

    QTest::keyClick(&m_view, Qt::Key_PageUp);
    const std::size_t afterPageUp = FirstWholeLine().first;
    EXPECT_LT(afterPageUp, afterWheel);

    m_view.verticalScrollBar()->setValue(0);
    Settle();
    EXPECT_EQ(FirstWholeLine().first, 0u);

    Wheel(-120 * 1000);  // far past the end: back to following
    EXPECT_TRUE(m_view.IsFollowingEnd());
    EXPECT_TRUE(m_view.LineRect(299).has_value());
}

TEST_F(ChatTextViewTest, LongLineWrapsAtTheViewWidth)
{
    Show({"short", std::string(60, 'w') + " " + std::string(60, 'x') + " end"});
    const auto shortLine = m_view.LineRect(0);
    const auto longLine = m_view.LineRect(1);
    ASSERT_TRUE(shortLine && longLine);
    EXPECT_GE(longLine->height(), 2 * shortLine->height());
    const auto lastChar = m_view.CharacterRect(1, 60 + 1 + 60 + 3);
    ASSERT_TRUE(lastChar.has_value());
    EXPECT_LE(lastChar->right(), m_view.viewport()->width());
}

TEST_F(ChatTextViewTest, LinesKeepTheThemeTheyWereDrawnIn)
{
    bool dark = false;
    m_view.SetThemeSource([&dark] { return dark; });
    m_view.AppendLine("x", 0);
    dark = true;
    m_view.AppendLine("y", 0);
    dark = false;
    // Drawn light: black text is light entry 1. Drawn dark: white is light entry 0.
    EXPECT_EQ(m_view.ExportFormattedText(), "\x03" "1x\n\x03" "0y\n");

    dark = true;
    m_view.RebuildChatArea("x\r\ny\r\n");
    dark = false;
    EXPECT_EQ(m_view.ExportFormattedText(), "\x03" "0x\n\x03" "0y\n");
}

// A window's store is read in place: the view shows as many lines as it was told (fewer while the
// window is paused), lines added keep the theme and start flag they were drawn with until the next
// fill, and a store cleared while shown shows nothing rather than lines that are gone.
TEST_F(ChatTextViewTest, ShowsTheWindowsStoreUpToTheLinesDrawn)
{
    bool dark = false;
    m_view.SetThemeSource([&dark] { return dark; });
    auto store = std::make_shared<engine::LineStore>();
    store->AppendUtf8("one", 1'000);
    store->AppendUtf8("two", 2'000, true);
    store->AppendUtf8("three", 3'000);
    m_view.ShowLines(store, 2);
    Settle();
    ASSERT_EQ(m_view.LineCount(), 2u);
    EXPECT_EQ(m_view.StoredText(1), "two");
    EXPECT_TRUE(m_view.IsLineMarked(1));
    EXPECT_EQ(m_view.ExportFormattedText(), "\x03" "1one\n\x03" "1two\n");

    dark = true;
    m_view.LineAdded(2, 1);
    dark = false;
    EXPECT_EQ(m_view.ExportFormattedText(), "\x03" "1one\n\x03" "1two\n\x1d\x03" "0three\n");
    m_view.ShowLines(store, store->Size());
    EXPECT_EQ(m_view.ExportFormattedText(), "\x03" "1one\n\x03" "1two\n\x03" "1three\n") << "a fill starts afresh";

    store->Clear();
    EXPECT_EQ(m_view.LineCount(), 0u);
    EXPECT_EQ(m_view.ExportFormattedText(), "");
    m_view.viewport()->grab();
}

// A long window's older lines are kept packed: the view unpacks them as they are scrolled to,
// and an export (what Save log writes) reads every one of them.
TEST_F(ChatTextViewTest, ScrollsToAndExportsLinesOfPackedBlocks)
{
    auto store = std::make_shared<engine::LineStore>();
    const std::vector<std::string> lines = Numbered(20000, "line with a little text to fill blocks ");
    std::string expected;
    std::size_t textBytes = 0;
    for (const std::string& line : lines) {
        store->AppendUtf8(line, 0);
        expected += "\x03" "1" + line + "\n";
        textBytes += line.size();
    }
    store->FinishPacking();
    ASSERT_LT(store->MemoryBytes(), textBytes) << "the store packs its older blocks";
    m_view.ShowLines(store, store->Size());
    Settle();

    m_view.verticalScrollBar()->setValue(0);
    Settle();
    ASSERT_EQ(FirstWholeLine().first, 0u);
    EXPECT_EQ(m_view.StoredText(0), lines[0]);
    m_view.viewport()->grab();
    QTest::keyClick(&m_view, Qt::Key_PageDown);
    EXPECT_GT(FirstWholeLine().first, 0u);
    m_view.verticalScrollBar()->setValue(m_view.verticalScrollBar()->maximum() / 2);
    Settle();
    const std::size_t middle = FirstWholeLine().first;
    EXPECT_GT(middle, 1000u);
    EXPECT_LT(middle, 19000u);
    EXPECT_EQ(m_view.StoredText(middle), lines[middle]);

    EXPECT_EQ(m_view.ExportFormattedText(), expected);
}

// Lines of the view's own (a script's AppendLine or RebuildChatArea) go with the shown store's
// lines in order, and never into the store.
TEST_F(ChatTextViewTest, OwnLinesFollowTheShownStoresLines)
{
    auto store = std::make_shared<engine::LineStore>();
    store->AppendUtf8("a");
    store->AppendUtf8("b");
    m_view.ShowLines(store, 2);
    m_view.AppendLine("own", 0);
    const auto lines = [this] {
        std::vector<std::string> all;
        for (std::size_t i = 0; i < m_view.LineCount(); ++i) all.emplace_back(m_view.StoredText(i));
        return all;
    };
    EXPECT_EQ(lines(), (std::vector<std::string>{"a", "b", "own"}));
    EXPECT_EQ(store->Size(), 2u);

    m_view.RebuildChatArea("x\r\n");
    store->AppendUtf8("c");
    m_view.LineAdded(2, 0);
    EXPECT_EQ(lines(), (std::vector<std::string>{"x", "c"}));
}

// 13:05:09 on a winter day in the local time zone, as milliseconds since 1970.
std::int64_t LocalAfternoon()
{
    return QDateTime(QDate(2024, 1, 2), QTime(13, 5, 9)).toMSecsSinceEpoch();
}

TEST_F(ChatTextViewTest, TimeColumnShowsEachLinesTimeInTheChosenFormat)
{
    struct Case {
        const char* name;
        int format;
        QString expected;
    };
    const Case cases[] = {
        {"hours_and_minutes", 0, "13:05"},
        {"with_seconds", 1, "13:05:09"},
        {"twelve_hour_clock", 2, "1:05 PM"},
        {"unknown_format_reads_as_the_first", 7, "13:05"},
    };
    m_view.ReplaceLines({"with a time", "without"}, {LocalAfternoon()});
    Settle();
    for (const Case& c : cases) {
        m_view.SetTimeColumn(true, c.format);
        Settle();
        EXPECT_EQ(m_view.TimeTextOf(0), c.expected) << c.name;
        EXPECT_EQ(m_view.TimeTextOf(1), QString()) << c.name << ": a line without a time shows none";
        const auto time = m_view.TimeRect(0);
        const auto text = m_view.LineRect(0);
        ASSERT_TRUE(time && text) << c.name;
        EXPECT_LT(time->right(), text->left()) << c.name << ": the time stands left of the text";
        EXPECT_EQ(time->top(), text->top()) << c.name;
        EXPECT_EQ(m_view.LineRect(1)->left(), text->left()) << c.name << ": every line starts at the same column";
    }
    m_view.SetTimeColumn(false, 1);
    Settle();
    EXPECT_EQ(m_view.TimeTextOf(0), QString());
    EXPECT_FALSE(m_view.TimeRect(0));
}

TEST_F(ChatTextViewTest, TimeColumnMovesTextButNotWhatIsCopiedOrExported)
{
    const std::string line = "<amy> " + std::string(60, 'w') + " end";
    m_view.ReplaceLines({line}, {LocalAfternoon()});
    Settle();
    const QRect plain = *m_view.LineRect(0);
    const std::string exported = m_view.ExportFormattedText();

    m_view.SetTimeColumn(true, 1);
    Settle();
    const QRect timed = *m_view.LineRect(0);
    EXPECT_GT(timed.left(), plain.left() + m_view.TimeRect(0)->width());
    EXPECT_EQ(timed.right(), plain.right()) << "the column narrows the text";
    // The wrapped rows keep the indent: the last character sits on a later row, right of the column.
    const QRect lastBox = *m_view.CharacterRect(0, 69);  // the "d" of "end"
    EXPECT_GT(lastBox.top(), timed.top());
    EXPECT_GE(lastBox.left(), timed.left());
    const QRect firstBox = *m_view.CharacterRect(0, 0);
    EXPECT_GE(firstBox.left(), timed.left());

    // A click on the first character's left half lands before it, a drag over the line copies
    // its text without the time.
    Drag(QPoint(firstBox.left() + 1, firstBox.center().y()), CharCentre(0, 5));
    EXPECT_EQ(m_view.SelectedText(), "<amy>");
    m_view.SelectAll();
    EXPECT_FALSE(m_view.SelectedText().contains("13:05"));
    EXPECT_EQ(m_view.ExportFormattedText(), exported);
}

TEST_F(ChatTextViewTest, RebuildDrawsLinesUpright)
{
    m_view.SetThemeSource([] { return true; });
    m_view.AppendLine("said", 1);
    m_view.RenderLine(u"\u00E9t\u00E9", 1);
    EXPECT_EQ(m_view.ExportFormattedText(), "\x1dsaid\n\x1d\xC3\xA9t\xC3\xA9\n");
    m_view.RebuildChatArea("said\r\n");
    EXPECT_EQ(m_view.ExportFormattedText(), "said\n");
    m_view.RebuildChatArea("");
    EXPECT_EQ(m_view.LineCount(), 0u);
    EXPECT_EQ(m_view.ExportFormattedText(), "");
}

TEST_F(ChatTextViewTest, RuleIsABlackLineAcrossTheText)
{
    QPalette palette = m_view.palette();
    palette.setColor(QPalette::Base, Qt::white);
    m_view.setPalette(palette);
    Show({"above\x15\x02" "below"});
    const auto line = m_view.LineRect(0);
    const auto above = m_view.CharacterRect(0, 0);
    ASSERT_TRUE(line && above);
    const QImage image = m_view.viewport()->grab().toImage();
    const int ruleY = above->bottom() + 1 + 2;  // below the first text line, after the margin
    const double scale = image.devicePixelRatio();
    for (int x : {line->left() + 4, line->center().x(), line->right() - 4}) {
        EXPECT_EQ(image.pixelColor(int(x * scale), int(ruleY * scale)), QColor(Qt::black)) << "x=" << x;
    }
}

// A marked line stands on a tinted band with a stronger accent at the left edge; other lines keep
// the base colour. Checked on a light and a dark base.
TEST_F(ChatTextViewTest, MarkedLineIsDrawnOnATintedBand)
{
    for (const QColor base : {QColor(Qt::white), QColor(0x1e, 0x1e, 0x1e)}) {
        QPalette palette = m_view.palette();
        palette.setColor(QPalette::Base, base);
        m_view.setPalette(palette);
        m_view.ReplaceLines({"plain", "named"}, {}, {false, true});
        m_view.AppendLine("named too", 0, std::nullopt, true);
        Settle();
        const QImage image = m_view.viewport()->grab().toImage();
        const double scale = image.devicePixelRatio();
        const auto pixel = [&](int x, int line) {
            return image.pixelColor(int(x * scale), int(m_view.LineRect(std::size_t(line))->center().y() * scale));
        };
        const int blank = m_view.viewport()->width() - 10;  // right of every text
        EXPECT_EQ(pixel(blank, 0), base) << base.name().toStdString();
        for (int line : {1, 2}) {
            const QColor band = pixel(blank, line);
            const QColor accent = pixel(1, line);
            EXPECT_NE(band, base) << base.name().toStdString() << " line " << line;
            EXPECT_NE(accent, band) << base.name().toStdString() << " line " << line;
            // Faint: the band stays on the side of the base's lightness, so text keeps its contrast.
            EXPECT_LT(std::abs(band.lightness() - base.lightness()), 40) << base.name().toStdString();
        }
        EXPECT_TRUE(m_view.IsLineMarked(2));
    }
}

TEST_F(ChatTextViewTest, LetterSizeSetsTheTextHeight)
{
    Show({"sized"});
    const int normal = m_view.LineRect(0)->height();
    m_view.SetLetterSize(28);
    Settle();
    EXPECT_GT(m_view.LineRect(0)->height(), normal * 3 / 2);
    m_view.SetLetterSize(0);
    EXPECT_EQ(m_view.LetterSize(), 4);
}

// The message of the day and the channel list arrive as one display line with CR LF between
// their entries; each entry is drawn on a line of its own.
TEST_F(ChatTextViewTest, LineBreaksInsideADisplayLineStartNewLines)
{
    const std::string motd = "\x15\x02\r\n\x15\x01" "first line\r\nsecond #motd\r\n\x15\x01\r\n\x15\x02\r\n";
    Show({"before", motd});
    // Drawn text: rule mark, "first line", break, "second #motd", break, break, rule mark.
    const auto first = m_view.CharacterRect(1, 1);
    const auto second = m_view.CharacterRect(1, 12);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(second->left(), first->left()) << "each entry starts at the left edge";
    EXPECT_GE(second->top(), first->bottom());

    QTest::mouseDClick(m_view.viewport(), Qt::LeftButton, {}, CharCentre(1, 20));
    EXPECT_EQ(m_links, std::vector<QString>{"#motd"});

    Drag(CharStart(1, 2), CharStart(1, 14));
    EXPECT_EQ(m_view.SelectedText(), "irst line\nse");
    m_view.SelectAll();
    EXPECT_EQ(m_view.SelectedText(), "before\n\nfirst line\nsecond #motd\n\n\n");
    EXPECT_NE(m_view.ExportFormattedText().find("first line\r\nsecond "), std::string::npos)
        << "the export keeps the line breaks as received";
}

// Control characters that are no formatting codes are not drawn; the export keeps them.
TEST_F(ChatTextViewTest, ControlCharactersAreNotDrawn)
{
    Show({"a\x04" "ff0000b\x0F" "c\x1D" "d\x01" "e"});
    m_view.SelectAll();
    EXPECT_EQ(m_view.SelectedText(), "aff0000bcde");
    const auto b = m_view.CharacterRect(0, 7);
    const auto c = m_view.CharacterRect(0, 8);
    ASSERT_TRUE(b && c);
    EXPECT_LE(c->left(), b->right() + 1) << "nothing is drawn between b and c";
    EXPECT_EQ(m_view.ExportFormattedText(), "\x03" "1a\x04" "ff0000b\x0F" "c\x1D\x03" "1d\x01" "e\n");
}

std::string Repeat(const std::string& piece, std::size_t times)
{
    std::string text;
    text.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

// Lines of a megabyte are drawn cut (each of their lines shows its first 8,000 characters and a
// mark), so they are as tall as lines of that length and lay out at once; copying and the export
// still give every character.
TEST_F(ChatTextViewTest, VeryLongLinesAreDrawnCutAndCopiedWhole)
{
    struct LongCase {
        const char* name;
        std::string line;
        std::string sameHeightAs;  // the line as far as it is drawn
        int drawnLines;
    };
    const std::string mebibyte(1 << 20, 'x');
    const std::string drawn(8000, 'x');
    const LongCase cases[] = {
        {"line_without_blanks", mebibyte, drawn, 1},
        {"accented_letters", Repeat("e\xCC\x81", 1 << 19), Repeat("e\xCC\x81", 4000), 1},
        {"motd_of_four_long_lines", Repeat(mebibyte + "\r\n", 4), Repeat(drawn + "\r\n", 4), 4},
    };
    Show({"x"});
    const int row = m_view.ContentHeight(400);
    for (const LongCase& c : cases) {
        Show({c.sameHeightAs});
        const int reference = m_view.ContentHeight(400);
        Show({c.line});
        EXPECT_LE(m_view.ContentHeight(400), reference + c.drawnLines * row) << c.name;

        m_view.SelectAll();
        QString expected = QString::fromStdString(std::string(render::TrimLineEnd(c.line)));
        expected.remove(u'\r');
        EXPECT_EQ(m_view.SelectedText(), expected) << c.name;
        EXPECT_EQ(m_view.ExportFormattedText().size(), 2 + render::TrimLineEnd(c.line).size() + 1) << c.name;
    }
}

// The tint lies behind the matched characters of the drawn text, whatever codes the stored line
// holds, and the current line's is the stronger one, in either theme. Spaces are sampled, so no
// letter covers the tint.
TEST_F(ChatTextViewTest, FindMarksTintTheMatchesAndTheCurrentLineMore)
{
    QPalette palette = m_view.palette();
    palette.setColor(QPalette::Base, Qt::white);
    m_view.setPalette(palette);
    for (const bool dark : {false, true}) {
        m_view.SetThemeSource([dark] { return dark; });
        Show({"say hi there", "\x02" "Hi\x02 There, HI THERE", "hi  nothing"});
        m_view.SetFindMarks(QStringLiteral("hi there"), 1);
        const QImage image = m_view.viewport()->grab().toImage();
        const double scale = image.devicePixelRatio();
        const auto colourAt = [&](std::size_t line, int position) {
            const QPoint centre = CharCentre(line, position);
            return image.pixelColor(int(centre.x() * scale), int(centre.y() * scale));
        };
        const QColor other = ChatTextView::FindMarkColour(dark, false);
        const QColor current = ChatTextView::FindMarkColour(dark, true);
        EXPECT_NE(other, current);
        EXPECT_EQ(colourAt(0, 6), other) << dark;
        EXPECT_EQ(colourAt(1, 2), current) << dark;
        EXPECT_EQ(colourAt(1, 12), current) << dark;
        EXPECT_EQ(colourAt(1, 9), QColor(Qt::white)) << dark;  // the space between the matches
        EXPECT_EQ(colourAt(2, 2), QColor(Qt::white)) << dark;

        m_view.SetFindMarks(QString(), std::nullopt);
        const QImage cleared = m_view.viewport()->grab().toImage();
        const QPoint centre = CharCentre(0, 6);
        EXPECT_EQ(cleared.pixelColor(int(centre.x() * scale), int(centre.y() * scale)), QColor(Qt::white)) << dark;
    }
}

// Marks name lines of what is shown: other lines (a window switch, /clear) take them away.
TEST_F(ChatTextViewTest, NewLinesTakeTheFindMarksAway)
{
    Show({"hi", "hi there"});
    m_view.SetFindMarks(QStringLiteral("hi"), 1);
    Show({"another window", "hi"});
    EXPECT_TRUE(m_view.FindQuery().isEmpty());
    EXPECT_EQ(m_view.FindCurrentLine(), std::nullopt);
}

}  // namespace
}  // namespace parlix::render_qt
