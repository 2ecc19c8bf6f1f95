// The chat page's window tabs: one tab per window, each change costing only its own tab.
#pragma once

#include <QColor>
#include <QFontMetrics>
#include <QString>
#include <QWidget>

#include <cstddef>
#include <vector>

class QStyleOptionTab;
class QToolButton;

namespace parlix::pages {

// A tab as the window list describes it.
struct WindowTab {
    qulonglong ptr = 0;  // the window's identity
    QString caption;     // shown as a button caption: "&&" is one "&"
    QString toolTip;
    QColor textColor;  // invalid: the palette's text colour
};

// A strip of tabs drawn by the style as QTabBar draws them (document mode, a close cross on each
// tab, scroll arrows when they do not fit), made for a window list that a server may grow by a
// thousand channels in one read. QTabBar measures and lays out every tab again for each tab
// inserted, removed or renamed, which made such a burst cost minutes. Here:
//  - a caption is measured once, when its tab comes or is renamed;
//  - ShowWindows brings the tabs up to date in one walk, keeping every tab whose window stays;
//  - the places of the tabs are added up once when next needed (a paint or a click), so any
//    number of changes between two paints costs one such pass.
class WindowTabBar : public QWidget {
    Q_OBJECT

public:
    explicit WindowTabBar(QWidget* parent = nullptr);

    // Makes the tabs those of windows, in that order, with tab current selected.
    void ShowWindows(const std::vector<WindowTab>& windows, int current);

    int count() const { return static_cast<int>(m_tabs.size()); }
    int currentIndex() const { return m_current; }
    // Selects tab index, brings it into view and emits currentChanged when it changed.
    void setCurrentIndex(int index);
    QString tabText(int index) const;
    QString tabToolTip(int index) const;
    // The ptr of tab index's window, 0 for no such tab.
    qulonglong TabWindow(int index) const;
    // The caption's colour: the given one, or the palette's text colour.
    QColor tabTextColor(int index) const;
    // Where tab index is in the strip now (scrolled), and its close cross; empty for no such tab.
    QRect tabRect(int index) const;
    QRect CloseRect(int index) const;
    int tabAt(QPoint position) const;

    // The keyboard: the tab that has the keyboard's attention while the strip has the focus, and
    // whether its close cross has it. Left and Right (mirrored right to left), Home and End move
    // it; Enter or Space selects the tab (or closes it on its cross); Delete closes it; Tab goes
    // from a tab to its cross, then on out of the strip.
    int FocusTab() const { return m_focusTab; }
    bool CloseFocused() const { return m_focusOnClose; }
    // Asks for tab index to be closed, as its cross does (for screen readers' close action).
    void RequestClose(int index);

    // How often the places of the tabs were added up, and how often a caption was measured.
    std::size_t Layouts() const { return m_layouts; }
    std::size_t Measures() const { return m_measures; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void currentChanged(int index);
    void tabCloseRequested(int index);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    struct Tab {
        qulonglong ptr = 0;
        QString caption;
        QString toolTip;
        QColor textColor;
        int width = 0;
    };

    void Measure(Tab& tab) const;
    int TabHeight() const;
    QSize CloseSize() const;
    // The widest a tab's caption is drawn; longer captions end in "…".
    int MaxCaptionWidth() const;
    // A caption as drawn: cut to MaxCaptionWidth, its left-to-right part isolated in a
    // right-to-left bar.
    QString DrawnCaption(const QString& caption, const QFontMetrics& metrics) const;
    void InitTabOption(QStyleOptionTab& option, int index) const;
    // Adds up the places of the tabs when a change made them stale.
    void EnsureLayout() const;
    // The room the tabs are shown in (less the scroll arrows when those are needed).
    int ShownWidth() const;
    void ScrollBy(int pixels);
    void ScrollToShow(int index);
    void UpdateScrollButtons();
    void SetHover(QPoint position);
    void Relayout();
    void SetFocusTab(int index, bool onClose);

    std::vector<Tab> m_tabs;
    int m_current = -1;
    int m_offset = 0;  // how far the strip is scrolled, in pixels
    int m_hovered = -1;
    int m_hoveredClose = -1;
    int m_pressedClose = -1;
    int m_focusTab = -1;
    bool m_focusOnClose = false;
    QToolButton* m_leftButton = nullptr;
    QToolButton* m_rightButton = nullptr;
    mutable std::vector<int> m_left;  // each tab's left edge before scrolling, then the total width
    mutable bool m_layoutStale = true;
    mutable int m_tabHeight = -1;
    mutable std::size_t m_layouts = 0;
    mutable std::size_t m_measures = 0;
};

}  // namespace parlix::pages
