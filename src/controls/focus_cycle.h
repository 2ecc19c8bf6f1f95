// F6 and Shift+F6: moving the focus between the large parts of a window.
#pragma once

#include <vector>

class QWidget;

namespace parlix::controls {

// Gives the focus to the region after (or before) the one that holds it now, wrapping around;
// hidden, disabled or unfocusable regions are passed over. A region holds the focus when the
// focus widget is the region or inside it. Without a current region the first (or last) one
// gets it. Returns the region that got the focus, or null when none could take it.
QWidget* CycleFocus(const std::vector<QWidget*>& regions, bool forward);

}  // namespace parlix::controls
