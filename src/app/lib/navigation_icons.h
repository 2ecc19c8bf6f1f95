// Small line icons of the navigation entries, drawn in the palette's text colour.
#pragma once

#include <QColor>
#include <QIcon>

namespace parlix::app {

enum class NavigationIcon { Servers, Session, Settings };

// Drawn at run time rather than shipped, so they take the theme's colours and stay crisp at any
// scale: colour normally, selectedColour on a selected entry.
QIcon DrawNavigationIcon(NavigationIcon kind, const QColor& colour, const QColor& selectedColour);

}  // namespace parlix::app
