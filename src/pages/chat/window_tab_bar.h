// The chat page's window tabs: one tab per window, changed tab by tab, close crosses painted.
#pragma once

#include <QColor>
#include <QHash>
#include <QSize>
#include <QString>
#include <QTabBar>

#include <cstddef>
#include <vector>

namespace parlix::pages {

// A tab as the window list describes it.
struct WindowTab {
    qulonglong ptr = 0;  // the window's identity, kept as the tab's data
    QString caption;
    QString toolTip;
    QColor textColor;  // invalid: the palette's text colour
};

// QTabBar lays out every tab again for each tab inserted, removed or renamed, and a layout asks
// the style for the size of every tab: a thousand channels joined in one go cost minutes that
// way. So this bar:
//  - changes only the tabs whose window came, went or changed (ShowWindows);
//  - measures a caption once and keeps its size (until the font or style changes), so a layout
//    is a quick pass of sums over known sizes;
//  - paints each tab's close cross itself, in the place and look of the style's close button,
//    and reports a click on it as tabCloseRequested (a close button widget per tab would be
//    laid out on every change as well).
class WindowTabBar : public QTabBar {
    Q_OBJECT

public:
    explicit WindowTabBar(QWidget* parent = nullptr);

    // Makes the tabs those of windows, in that order, with tab current selected. Tabs whose
    // window stays keep their place; currentChanged is emitted when the current tab changes.
    void ShowWindows(const std::vector<WindowTab>& windows, int current);
    // Where tab index's close cross is; empty for no such tab.
    QRect CloseRect(int index) const;
    // How often the tabs were laid out, and how often a caption was measured, so far.
    std::size_t Layouts() const { return m_layouts; }
    std::size_t Measures() const { return m_measures; }

protected:
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override;
    void changeEvent(QEvent* event) override;
    void initStyleOption(QStyleOptionTab* option, int tabIndex) const override;
    void tabLayoutChange() override;
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QSize CloseSize() const;
    int CloseAt(QPoint position) const;
    void SetHoveredClose(int index);
    void UpdateTab(int index, const WindowTab& window);
    // Makes room in a table of sizes before a new one is added.
    void MakeRoom(QHash<QString, QSize>& sizes) const;

    std::size_t m_layouts = 0;
    mutable std::size_t m_measures = 0;
    // Sizes by caption: tabSizeHint's by the whole caption, minimumTabSizeHint's by the caption
    // as cut to its shortest.
    mutable QHash<QString, QSize> m_sizes;
    mutable QHash<QString, QSize> m_minimumSizes;
    int m_hoveredClose = -1;
    int m_pressedClose = -1;
};

}  // namespace parlix::pages
