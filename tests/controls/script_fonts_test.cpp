// Text in the scripts of the program's languages draws with real glyphs: the fonts the package
// recommends are installed and the font fallback finds them.
#include <QApplication>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <gtest/gtest.h>

namespace parlix::controls {
namespace {

struct Sample {
    const char* name;
    QFontDatabase::WritingSystem system;
    const char* text;  // UTF-8
    const char* package;
};

// The runs the text is drawn with: the UI font and whatever fallback fonts the layout takes.
QList<QGlyphRun> DrawnRuns(const QString& text)
{
    QTextLayout layout(text, QApplication::font());
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    return layout.glyphRuns();
}

TEST(ScriptFontsTest, HindiChineseAndArabicDrawWithoutMissingGlyphBoxes)
{
    const Sample samples[] = {
        {"Hindi (Devanagari)", QFontDatabase::Devanagari, "सर्वर से जुड़ें", "fonts-noto-ui-core"},
        {"Chinese (CJK)", QFontDatabase::SimplifiedChinese, "连接到服务器", "fonts-noto-cjk"},
        {"Arabic", QFontDatabase::Arabic, "الاتصال بالخادم", "fonts-noto-ui-core"},
    };
    std::vector<std::string> missing;
    for (const Sample& sample : samples) {
        SCOPED_TRACE(sample.name);
        if (QFontDatabase::families(sample.system).isEmpty()) {
            missing.push_back(std::string(sample.name) + ": install " + sample.package);
            continue;
        }
        const QString text = QString::fromUtf8(sample.text);
        const QList<QGlyphRun> runs = DrawnRuns(text);
        ASSERT_FALSE(runs.isEmpty());
        // Glyph index 0 is every font's missing-glyph box.
        for (const QGlyphRun& run : runs) {
            for (const quint32 index : run.glyphIndexes()) {
                EXPECT_NE(index, 0u) << "a missing-glyph box in " << run.rawFont().familyName().toStdString();
            }
        }
        // And every letter is in one of the fonts the layout chose.
        for (const QChar character : text) {
            if (character.isSpace() || character.category() == QChar::Mark_NonSpacing) continue;
            bool covered = false;
            for (const QGlyphRun& run : runs) covered |= run.rawFont().supportsCharacter(character);
            EXPECT_TRUE(covered) << "U+" << std::hex << static_cast<int>(character.unicode());
        }
    }
    if (!missing.empty()) {
        std::string message = "fonts not installed (scripts/setup installs them):";
        for (const std::string& line : missing) message += " " + line + ";";
        GTEST_SKIP() << message;
    }
}

}  // namespace
}  // namespace parlix::controls
