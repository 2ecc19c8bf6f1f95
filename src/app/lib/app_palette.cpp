// Colour tables of the light and dark themes; every widget takes its colours from them.
#include "app/lib/app_palette.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

namespace parlix::app {

namespace {

// Turns two fixed lists of sixteen colour strings into palettes and installs one of them, with the
// Fusion style, on the whole application. LightPalette and DarkPalette fill a Colours by position,
// Build spreads the strings over the palette roles, and ApplyApplicationPalette picks a list by
// its flag. The lists name no members, so the member order here must match the string order in
// both; swapping two members still compiles but mixes up the colours.
struct Colours {
    const char* window;
    const char* windowText;
    const char* base;
    const char* alternateBase;
    const char* button;
    const char* light;
    const char* midlight;
    const char* mid;
    const char* dark;
    const char* shadow;
    const char* highlight;
    const char* highlightedText;
    const char* link;
    const char* placeholder;
    const char* disabledText;
    const char* toolTipBase;
};

QPalette Build(const Colours& c)
{
    QPalette palette;
    const QColor text(c.windowText);
    palette.setColor(QPalette::Window, QColor(c.window));
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, QColor(c.base));
    palette.setColor(QPalette::AlternateBase, QColor(c.alternateBase));
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, QColor(c.button));
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, QColor("#ff5a5a"));
    palette.setColor(QPalette::Light, QColor(c.light));
    palette.setColor(QPalette::Midlight, QColor(c.midlight));
    palette.setColor(QPalette::Mid, QColor(c.mid));
    palette.setColor(QPalette::Dark, QColor(c.dark));
    palette.setColor(QPalette::Shadow, QColor(c.shadow));
    palette.setColor(QPalette::Highlight, QColor(c.highlight));
    palette.setColor(QPalette::HighlightedText, QColor(c.highlightedText));
    palette.setColor(QPalette::Link, QColor(c.link));
    palette.setColor(QPalette::LinkVisited, QColor(c.link));
    palette.setColor(QPalette::PlaceholderText, QColor(c.placeholder));
    palette.setColor(QPalette::ToolTipBase, QColor(c.toolTipBase));
    palette.setColor(QPalette::ToolTipText, text);
    // setColor without a group writes the active, inactive and disabled groups alike, so the
    // disabled overrides must follow the calls above or they would be overwritten.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Disabled, role, QColor(c.disabledText));
    }
    // A selection in a disabled widget loses its blue: in the light theme it turns from #2563c9 to
    // the mid grey #c4c4c4.
    palette.setColor(QPalette::Disabled, QPalette::Highlight, QColor(c.mid));
    return palette;
}

}  // namespace

QPalette LightPalette()
{
    return Build({"#f3f3f3", "#1b1b1b", "#ffffff", "#f6f8fa", "#fbfbfb", "#ffffff", "#e6e6e6", "#c4c4c4",
                  "#9a9a9a", "#6b6b6b", "#2563c9", "#ffffff", "#1f5fbf", "#7a7a7a", "#a0a0a0", "#ffffe6"});
}

QPalette DarkPalette()
{
    return Build({"#202124", "#e8e8e8", "#2a2b2e", "#303134", "#35363a", "#4a4b4f", "#3d3e42", "#5c5d61",
                  "#151517", "#0b0b0c", "#3b82d9", "#ffffff", "#7cb7ff", "#8d8d8d", "#7a7a7a", "#303134"});
}

void ApplyApplicationPalette(bool dark)
{
    // Once Fusion is in place, a later theme change skips this and only swaps the palette.
    if (QApplication::style()->name().compare(QStringLiteral("fusion"), Qt::CaseInsensitive) != 0) {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    }
    QApplication::setPalette(dark ? DarkPalette() : LightPalette());
}

}  // namespace parlix::app
