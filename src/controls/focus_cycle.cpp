// F6 and Shift+F6: moving the focus between the large parts of a window.
#include "controls/focus_cycle.h"

#include <QApplication>
#include <QWidget>

namespace parlix::controls {

namespace {

// Finds the region that holds the focus, then walks the list in a ring from there to the next one
// that can take it. The order of the vector is the order of the cycle.
bool Takes(const QWidget* region)
{
    return region && region->isVisible() && region->isEnabled() && region->focusPolicy() != Qt::NoFocus;
}

int Holding(const std::vector<QWidget*>& regions)
{
    const QWidget* focus = QApplication::focusWidget();
    for (std::size_t i = 0; focus && i < regions.size(); ++i) {
        if (regions[i] && (regions[i] == focus || regions[i]->isAncestorOf(focus))) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

QWidget* CycleFocus(const std::vector<QWidget*>& regions, bool forward)
{
    const int count = static_cast<int>(regions.size());
    if (count == 0) return nullptr;
    const int current = Holding(regions);
    const int step = forward ? 1 : -1;
    // With the focus outside every region, the start lies just past one end: of 3 regions, forward
    // goes from -1 to 0 and backward from 3 to 2.
    int index = current >= 0 ? current : (forward ? -1 : count);
    for (int tried = 0; tried < count; ++tried) {
        index = (index + step + count) % count;
        // Back at the start, no other region can take the focus, so it stays put.
        if (index == current) break;
        if (!Takes(regions[static_cast<std::size_t>(index)])) continue;
        QWidget* region = regions[static_cast<std::size_t>(index)];
        region->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return region;
    }
    return nullptr;
}

}  // namespace parlix::controls
