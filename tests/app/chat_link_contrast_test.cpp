// Channel links in the chat area stay readable on the background of each theme's palette.
#include "app/lib/app_palette.h"
#include "render/display_line_parser.h"
#include "render/qt/chat_text_view.h"

#include <QColor>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace parlix::app {
namespace {

// Relative luminance and contrast ratio as the web accessibility guidelines define them.
double Luminance(const QColor& colour)
{
    const auto channel = [](double value) {
        return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

double ContrastRatio(const QColor& a, const QColor& b)
{
    const double lighter = std::max(Luminance(a), Luminance(b));
    const double darker = std::min(Luminance(a), Luminance(b));
    return (lighter + 0.05) / (darker + 0.05);
}

QColor LinkColourDrawn(bool dark)
{
    const auto elements = render::ParseDisplayLine("join #parlix", 0, dark);
    const render::Colour colour = elements.back().run.style.colour;
    return QColor(colour.r, colour.g, colour.b);
}

// The background the chat area paints under the theme's application palette.
QColor ChatBackground(const QPalette& palette)
{
    render_qt::ChatTextView view;
    view.setPalette(palette);
    return view.viewport()->palette().color(view.viewport()->backgroundRole());
}

TEST(ChatLinkContrast, LinksReachBodyTextContrastInBothThemes)
{
    EXPECT_EQ(LinkColourDrawn(false), QColor(0x00, 0x00, 0xFF)) << "the light theme keeps pure blue";
    EXPECT_GE(ContrastRatio(LinkColourDrawn(false), ChatBackground(LightPalette())), 4.5);
    EXPECT_GE(ContrastRatio(LinkColourDrawn(true), ChatBackground(DarkPalette())), 4.5);
}

}  // namespace
}  // namespace parlix::app
