// The width of the names pane as the splitter between chat area and names pane sets it.
#pragma once

#include <functional>

#include "pages/servers/model/grid_length.h"

namespace parlix::pages {

// Remembers the pane's natural width the first time the splitter has been moved, and from then
// on narrows it by the splitter's value: dragging to the right (positive values) narrows it,
// to the left widens it.
class NamesPaneWidth {
public:
    // The pane's current pixel width; 0 while it has not been laid out.
    using WidthReader = std::function<double()>;

    // Automatic while v1 is 0, or while nothing is remembered and the pane has no width yet;
    // otherwise the remembered width minus v1 pixels, never below 0.
    GridLength VV1(double v1, const WidthReader& actualWidth);
    bool HasRememberedWidth() const { return m_remembered > 0; }
    double RememberedWidth() const { return m_remembered; }

private:
    double m_remembered = 0;
};

}  // namespace parlix::pages
