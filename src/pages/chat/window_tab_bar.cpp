// The chat page's window tabs: kept tab by tab, measured once per caption, placed once per paint.
#include "pages/chat/window_tab_bar.h"

#include "pages/chat/window_tab_bar_accessible.h"
#include "render/bidi_isolation.h"

#include <QAccessible>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QTabBar>
#include <QToolButton>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace parlix::pages {

namespace {

// Qt's own tabs leave this much room beside a button in the tab.
constexpr int kButtonPadding = 4;
// A caption wider than this many average characters is cut with "…".
constexpr int kMaxCaptionCharacters = 30;
// One notch of the mouse wheel scrolls this many pixels.
constexpr int kWheelStep = 60;

}  // namespace

WindowTabBar::WindowTabBar(QWidget* parent) : QWidget(parent)
{
    InstallWindowTabBarAccessible();
    // Without tracking, move events arrive only while a button is held, and hovering would go
    // unnoticed.
    setMouseTracking(true);
    // The strip is reached with the Tab key; a click on it leaves the keyboard focus where it was.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    for (auto* button : {&m_leftButton, &m_rightButton}) {
        *button = new QToolButton(this);
        (*button)->setAutoRepeat(true);
        (*button)->setFocusPolicy(Qt::NoFocus);
        (*button)->hide();
    }
    m_leftButton->setArrowType(Qt::LeftArrow);
    m_rightButton->setArrowType(Qt::RightArrow);
    connect(m_leftButton, &QToolButton::clicked, this, [this] { ScrollBy(-kWheelStep); });
    connect(m_rightButton, &QToolButton::clicked, this, [this] { ScrollBy(kWheelStep); });
}

// Takes over the new list of windows while reusing the tabs already measured. The flag moved
// records whether any place or width changed; if not, new colours and tool tips cost just a
// repaint.
void WindowTabBar::ShowWindows(const std::vector<WindowTab>& windows, int current)
{
    // Tabs are found by their window, so a window that stays keeps its tab and its measure,
    // wherever the windows before it came or went.
    std::unordered_map<qulonglong, std::size_t> shown;
    shown.reserve(m_tabs.size());
    for (std::size_t i = 0; i < m_tabs.size(); ++i) shown.emplace(m_tabs[i].ptr, i);
    // A window gone from the end shows up here alone: going from A, B, C to A, B finds both others
    // at their old places.
    bool moved = windows.size() != m_tabs.size();
    std::vector<Tab> tabs;
    tabs.reserve(windows.size());
    for (const WindowTab& window : windows) {
        Tab tab;
        if (const auto found = shown.find(window.ptr); found != shown.end()) {
            // tabs.size() is the place this tab is about to take. Going from A, B, C to A, C, the
            // tab of C is found at 2 but goes to 1.
            moved |= found->second != tabs.size();
            tab = std::move(m_tabs[found->second]);
            // The old tab has been moved from, so a second entry with the same window must not
            // find it; it gets a fresh tab.
            shown.erase(found);
        } else {
            moved = true;
            tab.ptr = window.ptr;
        }
        // A width of 0 counts as not measured, so an empty caption, which equals that of a new
        // tab, is still measured.
        if (tab.caption != window.caption || tab.width == 0) {
            tab.caption = window.caption;
            Measure(tab);
            moved = true;
        }
        tab.toolTip = window.toolTip;
        tab.textColor = window.textColor;
        tabs.push_back(std::move(tab));
    }
    m_tabs = std::move(tabs);
    if (moved) {
        // These are indexes into the old order and could now mean other tabs. Dropping the pressed
        // cross also keeps a release after this change from closing the wrong window.
        m_hovered = m_hoveredClose = m_pressedClose = -1;
        Relayout();
    }
    // Done before the selection changes, so the focus index is back in range when later steps use
    // it.
    if (m_focusTab >= count()) SetFocusTab(count() - 1, false);
    const int selected = current >= 0 && current < count() ? current : -1;
    if (selected != m_current) {
        // The comparison is by index, not by window. If a window before the selected one closes,
        // the index goes from 3 to 2 and currentChanged is emitted although the same window stays
        // selected.
        setCurrentIndex(selected);
    } else if (moved) {
        // The selection kept its index, but changed widths or neighbours may have pushed its tab
        // out of view.
        ScrollToShow(m_current);
    }
    update();
}

void WindowTabBar::Relayout()
{
    // Set before the buttons are updated, since UpdateScrollButtons rebuilds the places through
    // EnsureLayout and would otherwise use the old ones.
    m_layoutStale = true;
    updateGeometry();
    UpdateScrollButtons();
}

// An index of -1 clears the selection. Selecting the current tab again returns early, so a
// listener that passes the same index back causes no second signal.
void WindowTabBar::setCurrentIndex(int index)
{
    if (index < -1 || index >= count() || index == m_current) return;
    m_current = index;
    ScrollToShow(index);
    update();
    // The keyboard follows a tab selected by any means, so arrows go on from there.
    SetFocusTab(index, false);
    if (QAccessible::isActive() && index >= 0) {
        QAccessibleEvent selected(this, QAccessible::Selection);
        selected.setChild(index);
        QAccessible::updateAccessibility(&selected);
    }
    // Emitted last, so a listener that calls back into the strip finds selection, scroll and focus
    // already updated.
    emit currentChanged(index);
}

QString WindowTabBar::tabText(int index) const
{
    return index >= 0 && index < count() ? m_tabs[static_cast<std::size_t>(index)].caption : QString();
}

QString WindowTabBar::tabToolTip(int index) const
{
    return index >= 0 && index < count() ? m_tabs[static_cast<std::size_t>(index)].toolTip : QString();
}

qulonglong WindowTabBar::TabWindow(int index) const
{
    return index >= 0 && index < count() ? m_tabs[static_cast<std::size_t>(index)].ptr : 0;
}

QColor WindowTabBar::tabTextColor(int index) const
{
    if (index < 0 || index >= count()) return {};
    const QColor& colour = m_tabs[static_cast<std::size_t>(index)].textColor;
    // An invalid colour means the window asks for none, and the tab takes the strip's normal text
    // colour.
    return colour.isValid() ? colour : palette().color(foregroundRole());
}

// In a right-to-left bar a caption such as "#test" would take the bar's direction and read
// "test#", so its left-to-right part is isolated (after cutting, so the cut keeps the isolates).
QString WindowTabBar::DrawnCaption(const QString& caption, const QFontMetrics& metrics) const
{
    // Measure and InitTabOption both take their text from here, so the painted caption is the one
    // measured. The mnemonic flag must match the one used for measuring, or an "&" would be
    // counted differently.
    const QString shown = metrics.elidedText(caption, Qt::ElideRight, MaxCaptionWidth(), Qt::TextShowMnemonic);
    if (layoutDirection() != Qt::RightToLeft) return shown;
    return QString::fromStdU16String(render::IsolateForRightToLeft(shown.toStdU16String()));
}

void WindowTabBar::Measure(Tab& tab) const
{
    ++m_measures;
    // As QTabBar sizes a tab with a button beside its text.
    const QFontMetrics metrics = fontMetrics();
    const QString shown = DrawnCaption(tab.caption, metrics);
    QStyleOptionTab option;
    option.initFrom(this);
    option.shape = QTabBar::RoundedNorth;
    option.documentMode = true;
    option.text = shown;
    option.rightButtonSize = CloseSize();
    const int hframe = style()->pixelMetric(QStyle::PM_TabBarTabHSpace, &option, this);
    const int vframe = style()->pixelMetric(QStyle::PM_TabBarTabVSpace, &option, this);
    const QSize text = metrics.size(Qt::TextShowMnemonic, shown);
    // With a text 50 wide, a frame of 24 and a cross of 16, the contents are 50 + 24 + 16 + 4 = 94
    // wide; the style may then adjust that.
    const QSize contents(text.width() + hframe + option.rightButtonSize.width() + kButtonPadding,
                         std::max(option.rightButtonSize.height(), metrics.height()) + vframe);
    // The height is dropped here because it does not depend on the caption; TabHeight works it out
    // once for the whole strip.
    tab.width = style()->sizeFromContents(QStyle::CT_TabBarTab, &option, contents, this).width();
}

int WindowTabBar::TabHeight() const
{
    // A negative value means not worked out yet. changeEvent sets it back when the font or style
    // changes.
    if (m_tabHeight < 0) {
        QStyleOptionTab option;
        option.initFrom(this);
        option.shape = QTabBar::RoundedNorth;
        option.documentMode = true;
        option.rightButtonSize = CloseSize();
        const int vframe = style()->pixelMetric(QStyle::PM_TabBarTabVSpace, &option, this);
        const QSize contents(0, std::max(option.rightButtonSize.height(), fontMetrics().height()) + vframe);
        m_tabHeight = style()->sizeFromContents(QStyle::CT_TabBarTab, &option, contents, this).height();
    }
    return m_tabHeight;
}

QSize WindowTabBar::CloseSize() const
{
    return {style()->pixelMetric(QStyle::PM_TabCloseIndicatorWidth, nullptr, this),
            style()->pixelMetric(QStyle::PM_TabCloseIndicatorHeight, nullptr, this)};
}

int WindowTabBar::MaxCaptionWidth() const
{
    // With an average character 7 pixels wide, captions are cut at 210 pixels.
    return fontMetrics().averageCharWidth() * kMaxCaptionCharacters;
}

void WindowTabBar::EnsureLayout() const
{
    if (!m_layoutStale) return;
    // One entry more than there are tabs: widths 50, 80 and 60 give 0, 50, 130, 190. The last
    // entry is the total width, and it exists even without tabs, so m_left.back() is valid after
    // this call.
    m_left.resize(m_tabs.size() + 1);
    int x = 0;
    for (std::size_t i = 0; i < m_tabs.size(); ++i) {
        m_left[i] = x;
        x += m_tabs[i].width;
    }
    m_left.back() = x;
    m_layoutStale = false;
    ++m_layouts;
}

QRect WindowTabBar::tabRect(int index) const
{
    if (index < 0 || index >= count()) return {};
    EnsureLayout();
    const auto i = static_cast<std::size_t>(index);
    // m_left holds places in the unscrolled strip, so the offset is taken off here. A tab scrolled
    // out of view gets a rectangle outside the widget.
    return {m_left[i] - m_offset, 0, m_tabs[i].width, height()};
}

void WindowTabBar::InitTabOption(QStyleOptionTab& option, int index) const
{
    // The index is not checked here; callers must pass one that is in range.
    const Tab& tab = m_tabs[static_cast<std::size_t>(index)];
    option.initFrom(this);
    // initFrom copies the state of the whole widget. Left in place, focus or hover would show on
    // every tab, so both are cleared and set again for the tab concerned.
    option.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
    option.rect = tabRect(index);
    option.shape = QTabBar::RoundedNorth;
    option.documentMode = true;
    option.rightButtonSize = CloseSize();
    option.text = DrawnCaption(tab.caption, fontMetrics());
    if (tab.textColor.isValid()) option.palette.setColor(foregroundRole(), tab.textColor);
    if (index == m_current) option.state |= QStyle::State_Selected;
    // The style draws the focus frame of a tab that has the state.
    if (index == m_focusTab && !m_focusOnClose && hasFocus()) option.state |= QStyle::State_HasFocus;
    if (index == m_hovered) option.state |= QStyle::State_MouseOver;
    if (isActiveWindow()) option.state |= QStyle::State_Active;
    const int last = count() - 1;
    option.position = last == 0       ? QStyleOptionTab::OnlyOneTab
                      : index == 0    ? QStyleOptionTab::Beginning
                      : index == last ? QStyleOptionTab::End
                                      : QStyleOptionTab::Middle;
    // The first test needs m_current >= 0: for tab 0 with nothing selected, index - 1 and
    // m_current are both -1. The second needs no such guard, as index + 1 is at least 1.
    option.selectedPosition = index - 1 == m_current && m_current >= 0 ? QStyleOptionTab::PreviousIsSelected
                              : index + 1 == m_current                 ? QStyleOptionTab::NextIsSelected
                                                                       : QStyleOptionTab::NotAdjacent;
}

QRect WindowTabBar::CloseRect(int index) const
{
    if (index < 0 || index >= count()) return {};
    QStyleOptionTab option;
    InitTabOption(option, index);
    // Uses the same option and style element as paintEvent, so the area that reacts to the mouse
    // is where the cross is drawn.
    return style()->subElementRect(QStyle::SE_TabBarTabRightButton, &option, this);
}

int WindowTabBar::tabAt(QPoint position) const
{
    // Positions from ShownWidth onwards belong to the scroll buttons or lie outside the strip.
    if (count() == 0 || position.y() < 0 || position.y() >= height() || position.x() >= ShownWidth()) return -1;
    EnsureLayout();
    const int x = position.x() + m_offset;
    // The first tab whose right edge lies past x.
    const auto after = std::upper_bound(m_left.begin() + 1, m_left.end(), x);
    // A negative x would otherwise be taken for tab 0, and the end of the list means x lies past
    // the last tab.
    if (x < 0 || after == m_left.end()) return -1;
    // With edges 0, 50, 130, 190 and x = 50, the search stops at 130, entry 2, which gives tab 1.
    // The left edge belongs to a tab, the right edge to the next.
    return static_cast<int>(after - m_left.begin()) - 1;
}

int WindowTabBar::ShownWidth() const
{
    EnsureLayout();
    // When the tabs fit there are no scroll buttons and the full width is usable; otherwise both
    // buttons take their share, down to 0 in a very narrow strip.
    if (m_left.back() <= width()) return width();
    return std::max(0, width() - 2 * style()->pixelMetric(QStyle::PM_TabBarScrollButtonWidth, nullptr, this));
}

void WindowTabBar::ScrollBy(int pixels)
{
    EnsureLayout();
    const int most = std::max(0, m_left.back() - ShownWidth());
    // With 500 pixels of tabs and 300 shown, the offset ends at 200, so 180 + 60 becomes 200. A
    // call with 0 pixels just brings an offset that has become too large back into range.
    const int offset = std::clamp(m_offset + pixels, 0, most);
    if (offset == m_offset) return;
    m_offset = offset;
    UpdateScrollButtons();
    update();
}

// Scrolls by the least amount that brings the tab into view, and corrects the offset even when
// there is no tab to show or it is visible already.
void WindowTabBar::ScrollToShow(int index)
{
    if (index < 0 || index >= count()) {
        ScrollBy(0);
        return;
    }
    EnsureLayout();
    const auto i = static_cast<std::size_t>(index);
    const int shown = ShownWidth();
    if (m_left[i] < m_offset) {
        ScrollBy(m_left[i] - m_offset);
    } else if (m_left[i + 1] > m_offset + shown) {
        // A right edge at 420 with offset 50 and 300 pixels shown scrolls by 70, so the tab ends
        // flush with the visible area.
        ScrollBy(m_left[i + 1] - m_offset - shown);
    } else {
        ScrollBy(0);
    }
}

void WindowTabBar::UpdateScrollButtons()
{
    EnsureLayout();
    // The same test as in ShownWidth. The two must agree, or tabs would be drawn under the buttons
    // or room left for hidden ones.
    const bool needed = m_left.back() > width();
    const int buttonWidth = style()->pixelMetric(QStyle::PM_TabBarScrollButtonWidth, nullptr, this);
    m_leftButton->setGeometry(width() - 2 * buttonWidth, 0, buttonWidth, height());
    m_rightButton->setGeometry(width() - buttonWidth, 0, buttonWidth, height());
    m_leftButton->setVisible(needed);
    m_rightButton->setVisible(needed);
    // Each arrow is disabled at its own end of the strip, so this must run after every change of
    // offset, width or layout.
    m_leftButton->setEnabled(m_offset > 0);
    m_rightButton->setEnabled(m_offset < m_left.back() - ShownWidth());
}

QSize WindowTabBar::sizeHint() const
{
    EnsureLayout();
    return {m_left.back(), TabHeight()};
}

QSize WindowTabBar::minimumSizeHint() const
{
    EnsureLayout();
    const int buttons = 2 * style()->pixelMetric(QStyle::PM_TabBarScrollButtonWidth, nullptr, this);
    // Six button widths at most: with buttons 16 wide that is 96 pixels, of which 64 remain for
    // tabs. Shorter strips ask for just their own width.
    return {std::min(m_left.back(), 3 * buttons), TabHeight()};
}

void WindowTabBar::SetHover(QPoint position)
{
    const int hovered = tabAt(position);
    const int hoveredClose = hovered >= 0 && CloseRect(hovered).contains(position) ? hovered : -1;
    if (hovered == m_hovered && hoveredClose == m_hoveredClose) return;
    // Repaints the tab left and the tab entered rather than the whole strip. For -1 the rectangle
    // is empty and nothing is painted. The members may change afterwards, as update merely
    // schedules the painting.
    for (const int index : {m_hovered, hovered}) update(tabRect(index));
    m_hovered = hovered;
    m_hoveredClose = hoveredClose;
}

bool WindowTabBar::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ToolTip: {
        const auto* help = static_cast<QHelpEvent*>(event);
        const int index = tabAt(help->pos());
        if (index >= 0 && !tabToolTip(index).isEmpty()) {
            // Passing the tab's rectangle makes the tip disappear when the mouse leaves that tab,
            // though the widget stays the same.
            QToolTip::showText(help->globalPos(), tabToolTip(index), this, tabRect(index));
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    case QEvent::Leave:
    case QEvent::Hide:
        // A point above the strip hits no tab, so this clears the hover and repaints the tab that
        // had it.
        SetHover({-1, -1});
        m_pressedClose = -1;
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void WindowTabBar::paintEvent(QPaintEvent* event)
{
    EnsureLayout();
    QStylePainter painter(this);
    // The line under the tabs, as QTabBar draws it in document mode.
    QStyleOptionTabBarBase base;
    base.initFrom(this);
    base.shape = QTabBar::RoundedNorth;
    base.documentMode = true;
    const int overlap = style()->pixelMetric(QStyle::PM_TabBarBaseOverlap, nullptr, this);
    base.rect = QRect(0, height() - overlap, width(), overlap);
    base.tabBarRect = QRect(0, 0, std::min(m_left.back(), ShownWidth()), height());
    // Empty when no tab is selected, so the style sees no gap to leave in the line.
    base.selectedTabRect = tabRect(m_current);
    painter.drawPrimitive(QStyle::PE_FrameTabBarBase, base);

    const QRect shown = QRect(0, 0, ShownWidth(), height()) & event->rect();
    if (shown.isEmpty() || count() == 0) return;
    // A tab cut off at the edge of the visible part must not paint into the room of the scroll
    // buttons.
    painter.setClipRect(shown);
    // Only the tabs in the rectangle to paint, found by their places: the rest may be thousands.
    const auto after = std::upper_bound(m_left.begin() + 1, m_left.end(), shown.left() + m_offset);
    // The same search as in tabAt. If the rectangle starts past the last tab, the search yields
    // count(), and the limit keeps the index valid.
    const int first = std::min(static_cast<int>(after - m_left.begin()) - 1, count() - 1);
    const auto paintTab = [&](int index) {
        QStyleOptionTab option;
        InitTabOption(option, index);
        painter.drawControl(QStyle::CE_TabBarTab, option);
        // The cross as QTabBar's close button paints itself.
        QStyleOption cross;
        cross.initFrom(this);
        cross.rect = style()->subElementRect(QStyle::SE_TabBarTabRightButton, &option, this);
        cross.state |= QStyle::State_AutoRaise;
        // While a cross is held down, no cross is raised on hover.
        if (index == m_hoveredClose && m_pressedClose < 0) cross.state |= QStyle::State_Raised;
        // The pressed cross looks sunken just while the mouse is on it, which shows whether a
        // release there would close the tab.
        if (index == m_pressedClose && index == m_hoveredClose) cross.state |= QStyle::State_Sunken;
        if (index == m_current) cross.state |= QStyle::State_Selected;
        const bool crossFocused = index == m_focusTab && m_focusOnClose && hasFocus();
        if (crossFocused) cross.state |= QStyle::State_Raised | QStyle::State_HasFocus;
        painter.drawPrimitive(QStyle::PE_IndicatorTabClose, cross);
        if (crossFocused) {
            QStyleOptionFocusRect frame;
            frame.initFrom(this);
            frame.rect = cross.rect.adjusted(-2, -2, 2, 2);
            painter.drawPrimitive(QStyle::PE_FrameFocusRect, frame);
        }
    };
    // The selected tab last, over its neighbours' edges.
    for (int index = first; index < count() && tabRect(index).left() <= shown.right(); ++index) {
        if (index != m_current) paintTab(index);
    }
    // Tested on its own, since the loop skips the selected tab.
    if (m_current >= 0 && tabRect(m_current).intersects(shown)) paintTab(m_current);
}

void WindowTabBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The buttons follow the right edge first; then the selected tab is brought back into view,
    // which also corrects an offset that is too large for a wider strip.
    UpdateScrollButtons();
    ScrollToShow(m_current);
}

void WindowTabBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPoint position = event->position().toPoint();
    const int index = tabAt(position);
    event->accept();
    if (index < 0) return;
    // A press on a cross closes that tab on release, without showing its window first.
    if (CloseRect(index).contains(position)) {
        m_pressedClose = index;
        update(tabRect(index));
        return;
    }
    setCurrentIndex(index);
}

void WindowTabBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_pressedClose < 0 || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // Cleared before the signal, because a listener may close the window at once and rebuild the
    // tabs through ShowWindows.
    const int pressed = std::exchange(m_pressedClose, -1);
    update(tabRect(pressed));
    event->accept();
    const QPoint position = event->position().toPoint();
    // The release must be on the same cross as the press, so dragging off it cancels the closing.
    if (tabAt(position) == pressed && CloseRect(pressed).contains(position)) emit tabCloseRequested(pressed);
}

void WindowTabBar::mouseMoveEvent(QMouseEvent* event)
{
    SetHover(event->position().toPoint());
    QWidget::mouseMoveEvent(event);
}

void WindowTabBar::wheelEvent(QWheelEvent* event)
{
    const QPoint delta = event->angleDelta();
    // Qt reports 120 for a common wheel notch, positive when turned away from the user, which
    // scrolls left here. A delta of -240 gives 2 steps, or 120 pixels to the right. The horizontal
    // delta counts when there is no vertical one.
    const int steps = (delta.y() != 0 ? -delta.y() : -delta.x()) / 120;
    ScrollBy(steps * kWheelStep);
    event->accept();
}

void WindowTabBar::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::FontChange && event->type() != QEvent::StyleChange) return;
    // Every caption is measured again in the new font or style.
    m_tabHeight = -1;
    for (Tab& tab : m_tabs) Measure(tab);
    Relayout();
    update();
}

// Asks for the closing without removing anything: the tab stays until ShowWindows is called
// without its window.
void WindowTabBar::RequestClose(int index)
{
    if (index >= 0 && index < count()) emit tabCloseRequested(index);
}

void WindowTabBar::SetFocusTab(int index, bool onClose)
{
    // With no tabs both limits are -1, which stands for no focused tab; the cross cannot have the
    // focus then.
    index = std::clamp(index, -1, count() - 1);
    onClose &= index >= 0;
    if (index == m_focusTab && onClose == m_focusOnClose) return;
    update(tabRect(m_focusTab));
    m_focusTab = index;
    m_focusOnClose = onClose;
    update(tabRect(index));
    // The place is remembered even while the strip lacks the keyboard focus, but scrolling and the
    // accessibility event are left out, so a selection made elsewhere announces no focus change.
    if (!hasFocus() || index < 0) return;
    ScrollToShow(index);
    if (QAccessible::isActive()) {
        // The child is the tab, or its cross (the tab's only child) when that has the focus.
        QAccessibleInterface* strip = QAccessible::queryAccessibleInterface(this);
        QAccessibleInterface* focused = strip ? strip->child(index) : nullptr;
        if (focused && onClose) focused = focused->child(0);
        if (focused) {
            QAccessibleEvent event(focused, QAccessible::Focus);
            QAccessible::updateAccessibility(&event);
        }
    }
}

void WindowTabBar::keyPressEvent(QKeyEvent* event)
{
    // Combinations with Ctrl or Alt go to the base class, which leaves them for the parent
    // widgets.
    if (count() == 0 || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        QWidget::keyPressEvent(event);
        return;
    }
    const int from = std::max(m_focusTab, 0);
    const int forward = layoutDirection() == Qt::RightToLeft ? -1 : 1;
    switch (event->key()) {
    case Qt::Key_Left:
        // Stops at 0, as -1 would take the focus off the tabs. In a right-to-left bar forward is
        // -1, so Left goes from 2 to 3, and SetFocusTab limits the upper end.
        SetFocusTab(std::max(from - forward, 0), false);
        break;
    case Qt::Key_Right:
        SetFocusTab(std::clamp(from + forward, 0, count() - 1), false);
        break;
    case Qt::Key_Home:
        SetFocusTab(0, false);
        break;
    case Qt::Key_End:
        SetFocusTab(count() - 1, false);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // The arrows move the focus without switching windows; these keys then act on what has it,
        // closing from the cross and selecting from the tab.
        if (m_focusOnClose) {
            RequestClose(from);
        } else {
            setCurrentIndex(from);
        }
        break;
    case Qt::Key_Delete:
        // Works from the tab as well as from its cross.
        RequestClose(from);
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

bool WindowTabBar::focusNextPrevChild(bool next)
{
    // Within the strip the cross of the focused tab is one more stop.
    if (hasFocus() && m_focusTab >= 0 && next != m_focusOnClose) {
        // Going forward from the tab reaches its cross, and going back from the cross reaches the
        // tab. In the other two cases the focus leaves the strip.
        SetFocusTab(m_focusTab, next);
        return true;
    }
    return QWidget::focusNextPrevChild(next);
}

void WindowTabBar::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // Coming back with Shift+Tab lands on the cross, as the stops were left going forward.
    const int tab = m_current >= 0 ? m_current : (count() > 0 ? 0 : -1);
    // Reset so that SetFocusTab does not return early when the same tab had the focus before; it
    // must scroll to the tab and announce it again.
    m_focusTab = -1;
    SetFocusTab(tab, event->reason() == Qt::BacktabFocusReason);
    update();
}

void WindowTabBar::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    // m_focusTab keeps its value; the frame vanishes because painting also asks hasFocus().
    update();
}

}  // namespace parlix::pages
