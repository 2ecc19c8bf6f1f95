// The drawn form of display lines: line breaks, hidden control characters, cut long lines, fillers.
#include "render/qt/drawn_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "render/display_line_parser.h"

namespace parlix::render_qt {
namespace {

std::vector<render::LineElement> Parse(const std::string& utf8)
{
    return render::ParseDisplayLine(utf8, 0, false);
}

// The drawn text without break fillers, with "|" for each line mark and "~" for each cut mark.
QString Readable(const DrawnText& drawn)
{
    QString text = drawn.text;
    for (auto filler = drawn.fillers.rbegin(); filler != drawn.fillers.rend(); ++filler) {
        text.remove(*filler, 1);
    }
    text.replace(kLineMark, u'|');
    text.replace(kCutMark.toString(), QStringLiteral("~"));
    return text;
}

QString CopyAll(const std::vector<render::LineElement>& elements)
{
    const DrawnText drawn = BuildDrawnText(elements);
    return CopiedText(elements, drawn, 0, drawn.text.size());
}

struct DrawnCase {
    const char* name;
    std::string line;
    QString drawn;   // as Readable() shows it
    QString copied;  // the whole drawn text copied
};

TEST(BuildDrawnText, BreaksLinesAndHidesControlCharacters)
{
    const DrawnCase cases[] = {
        {"crlf_breaks_the_line", "one\r\ntwo", "one|two", "one\ntwo"},
        {"lf_alone_breaks_the_line", "one\ntwo", "one|two", "one\ntwo"},
        {"empty_line_between_breaks", "a\r\n\r\nb", "a||b", "a\n\nb"},
        {"lone_cr_is_hidden", "a\rb", "ab", "ab"},
        {"rule_ends_its_line", "a\x15\x02" "b", "a|b", "a\nb"},
        {"break_right_after_rule_adds_no_line", "\x15\x02\r\nmotd\r\n", "|motd|", "\nmotd\n"},
        {"motd_block", "\x15\x02\r\n\x15\x01one\r\ntwo\r\n\x15\x01\r\n\x15\x02\r\n", "|one|two|||", "\none\ntwo\n\n\n"},
        {"channel_list", "\x15\x01" "005 \x02 #a \x02 topic a\r\n012 \x02 #b \x02 topic b\r\n\x15\x01",
         "005  #a  topic a|012  #b  topic b|", "005  #a  topic a\n012  #b  topic b\n"},
        {"hex_colour_code_hidden", "a\x04" "ff0000b", "aff0000b", "aff0000b"},
        {"reset_reverse_and_other_c0_hidden", std::string("a\x0F\x1D\x01\x00\x7" "b", 7), "ab", "ab"},
        {"tab_stays", "a\tb", "a\tb", "a\tb"},
        {"codes_inside_a_link_hidden", "#a\x02" "b c", "#ab c", "#ab c"},
    };
    for (const DrawnCase& c : cases) {
        const auto elements = Parse(c.line);
        EXPECT_EQ(Readable(BuildDrawnText(elements)), c.drawn) << c.name;
        EXPECT_EQ(CopyAll(elements), c.copied) << c.name;
    }
}

TEST(BuildDrawnText, RulesAndLinksKeepTheirPlaces)
{
    const auto elements = Parse("\x15\x02\r\nsee #motd\r\nend\x15\x02");
    const DrawnText drawn = BuildDrawnText(elements);
    ASSERT_EQ(drawn.text, QStringLiteral(u"\u2028see #motd\u2028end\u2028"));
    EXPECT_EQ(drawn.rules, (std::vector<qsizetype>{0, 14}));
    const auto link = std::find_if(drawn.pieces.begin(), drawn.pieces.end(), [](const auto& p) { return p.link; });
    ASSERT_NE(link, drawn.pieces.end());
    EXPECT_EQ(drawn.text.mid(link->start, link->length), "#motd") << "the link ends at the line break";
}

// Each line of a display line shows at most lineLength characters and then the cut mark; the copy
// still holds every character.
TEST(BuildDrawnText, LongLinesAreCutEachWithAMark)
{
    const std::string first(20000, 'x');
    const std::string third(9000, 'y');
    const auto elements = Parse(first + "\r\nshort\r\n" + third);
    const DrawnText drawn = BuildDrawnText(elements);
    const QString expected = QString(8000, u'x') + "~|short|" + QString(8000, u'y') + "~";
    EXPECT_EQ(Readable(drawn), expected);
    EXPECT_EQ(drawn.cuts.size(), 2u);
    EXPECT_EQ(CopyAll(elements), QString::fromStdString(first + "\nshort\n" + third));

    // A selection from the first mark into the third line copies what the mark hides.
    const qsizetype thirdStart = drawn.text.lastIndexOf(kLineMark) + 1;
    EXPECT_EQ(CopiedText(elements, drawn, drawn.cuts.front().start, thirdStart + 2),
              QString(20000 - 8000, u'x') + "\nshort\nyy");
    // A selection that ends before the mark copies only what it covers.
    EXPECT_EQ(CopiedText(elements, drawn, 0, 5), "xxxxx");
}

// One megabyte of "e" each with a combining acute accent: the cut keeps every accent with its
// letter, and no filler comes between them.
TEST(BuildDrawnText, CutNeverSplitsACharacter)
{
    const QString accented = QStringLiteral(u"e\u0301").repeated(512 * 1024);
    const auto elements = Parse(accented.toStdString());
    const DrawnText drawn = BuildDrawnText(elements);
    ASSERT_EQ(drawn.cuts.size(), 1u);
    const qsizetype mark = drawn.cuts.front().start;
    EXPECT_LE(mark, 8000 + static_cast<qsizetype>(drawn.fillers.size()) + 1);
    EXPECT_EQ(drawn.text[mark - 1], QChar(0x301)) << "the last drawn letter keeps its accent";
    EXPECT_TRUE(drawn.text.endsWith(kCutMark));
    for (qsizetype filler : drawn.fillers) {
        EXPECT_NE(drawn.text[filler + 1], QChar(0x301)) << "filler at " << filler;
    }
    EXPECT_EQ(CopyAll(elements), accented);
}

TEST(BuildDrawnText, ParagraphStopsAtItsTotalLimit)
{
    std::string line;
    for (int i = 0; i < 100; ++i) {
        line += std::string(500, static_cast<char>('a' + i % 26)) + "\r\n";
    }
    const auto elements = Parse(line);
    const DrawnText drawn = BuildDrawnText(elements, DrawLimits{8000, 10000, true});
    EXPECT_LE(drawn.text.size(), 10000 + kCutMark.size());
    EXPECT_TRUE(drawn.text.endsWith(kCutMark));
    const QString copied = CopiedText(elements, drawn, 0, drawn.text.size());
    EXPECT_EQ(copied, QString::fromStdString(line).remove(u'\r'));
}

// Wrapping a run without blanks costs QTextLayout a look-ahead to the run's end on every line;
// fillers bound that look-ahead, and ordinary words get none.
TEST(BuildDrawnText, LongRunsWithoutBlanksGetBreakFillers)
{
    const auto word = Parse(std::string(200, 'w') + " " + std::string(200, 'v'));
    EXPECT_TRUE(BuildDrawnText(word).fillers.empty());

    const auto run = Parse(std::string(5000, 'r'));
    const DrawnText drawn = BuildDrawnText(run);
    ASSERT_FALSE(drawn.fillers.empty());
    qsizetype last = 0;
    for (qsizetype filler : drawn.fillers) {
        EXPECT_EQ(drawn.text[filler], kBreakFiller);
        EXPECT_LE(filler - last, 257);
        last = filler;
    }
    EXPECT_EQ(CopyAll(run), QString(5000, u'r')) << "fillers are not copied";
    EXPECT_TRUE(BuildDrawnText(run, DrawLimits{8000, 10000, false}).fillers.empty());
}

}  // namespace
}  // namespace parlix::render_qt
