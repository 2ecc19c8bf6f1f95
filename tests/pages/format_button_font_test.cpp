// The formatting buttons' captions are drawn in every language, italic where a font allows it.
#include "pages/chat/format_button_font.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "settings/ui_strings.h"
#include "support/ui_language.h"

namespace parlix::pages {
namespace {

// Checks the fonts chosen for the formatting buttons: one test draws the Italics caption in nine
// languages and looks for ink, the other checks the style that each of three codes brings.
constexpr int kItalicsText = 49;  // the Italics button's caption in the string table

// Whether any pixel of the caption drawn in font differs from the background.
bool DrawsInk(const QString& caption, const QFont& font)
{
    const QFontMetrics metrics(font);
    // The extra 20 and 10 pixels leave a margin of 10 at the sides and 5 above and below, so
    // strokes that lean out of their box still land on the image.
    QImage image(metrics.horizontalAdvance(caption) + 20, metrics.height() + 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPointF(10, 5 + metrics.ascent()), caption);
    // Painting has to end before the pixels are read.
    painter.end();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != qRgb(255, 255, 255)) return true;
        }
    }
    return false;
}

TEST(FormatButtonFont, TheItalicsCaptionIsDrawnInEveryLanguage)
{
    // Language "1" is the one case that expects an upright font; its caption must leave ink all
    // the same.
    const struct {
        const char* lang;
        bool italic;
    } cases[] = {{"9", true}, {"7", true}, {"12", true}, {"10", true}, {"25", true},
                 {"8", true}, {"57", true}, {"4", true}, {"1", false}};
    for (const auto& c : cases) {
        // The language is set before txt reads the caption and holds until the end of this pass.
        const test::ScopedUiLanguage language(QString::fromLatin1(c.lang).toStdU16String());
        const QString caption = QString::fromStdU16String(settings::txt(kItalicsText));
        const QFont font = FormatButtonFont(QApplication::font(), FormatCode::Italics, caption);
        EXPECT_EQ(font.italic(), c.italic) << c.lang;
        EXPECT_TRUE(DrawsInk(caption, font)) << c.lang << ": " << caption.toStdString();
    }
}

TEST(FormatButtonFont, EachButtonLooksLikeWhatItsCodeDoes)
{
    const QFont base = QApplication::font();
    EXPECT_TRUE(FormatButtonFont(base, FormatCode::Bold, u"Bold"_qs).bold());
    EXPECT_TRUE(FormatButtonFont(base, FormatCode::Underline, u"Underline"_qs).underline());
    const QFont colour = FormatButtonFont(base, FormatCode::Color, u"Colour"_qs);
    EXPECT_FALSE(colour.bold() || colour.italic() || colour.underline());
}

}  // namespace
}  // namespace parlix::pages
