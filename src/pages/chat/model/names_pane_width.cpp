// The width of the names pane as the splitter between chat area and names pane sets it.
#include "pages/chat/model/names_pane_width.h"

#include <algorithm>

namespace parlix::pages {

GridLength NamesPaneWidth::VV1(double v1, const WidthReader& actualWidth)
{
    if (v1 == 0) return GridLength::Automatic();
    if (m_remembered <= 0) {
        const double width = actualWidth ? actualWidth() : 0;
        if (width <= 0) return GridLength::Automatic();
        m_remembered = width;
    }
    return GridLength::Pixels(std::max(0.0, m_remembered - v1));
}

}  // namespace parlix::pages
