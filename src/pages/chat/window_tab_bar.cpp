// The chat page's window tabs: changed tab by tab, captions measured once, close crosses painted.
#include "pages/chat/window_tab_bar.h"

#include <QHoverEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QStyleOptionTab>
#include <QStylePainter>

#include <algorithm>
#include <unordered_set>
#include <utility>

namespace parlix::pages {

namespace {

// Qt's own tabs leave this much room beside a button in the tab.
constexpr int kButtonPadding = 4;

qulonglong PtrAt(const QTabBar& bar, int index)
{
    return bar.tabData(index).toULongLong();
}

}  // namespace

WindowTabBar::WindowTabBar(QWidget* parent) : QTabBar(parent)
{
    // The crosses light up under the pointer.
    setAttribute(Qt::WA_Hover, true);
}

void WindowTabBar::ShowWindows(const std::vector<WindowTab>& windows, int current)
{
    // Windows only come at the end and go from anywhere, and the list keeps their order; so one
    // walk that drops the tabs of windows gone and inserts the tabs of new windows where they
    // belong leaves the rest untouched. Any other change (never made) still ends right, with
    // more inserts. (QTabBar itself still adds up the known sizes of all tabs per insert.)
    std::unordered_set<qulonglong> wanted;
    wanted.reserve(windows.size());
    for (const WindowTab& window : windows) wanted.insert(window.ptr);
    for (std::size_t i = 0; i < windows.size(); ++i) {
        const int index = static_cast<int>(i);
        while (index < count() && !wanted.contains(PtrAt(*this, index))) removeTab(index);
        if (index >= count() || PtrAt(*this, index) != windows[i].ptr) {
            insertTab(index, windows[i].caption);
            setTabData(index, windows[i].ptr);
        } else if (tabText(index) != windows[i].caption) {
            setTabText(index, windows[i].caption);
        }
        UpdateTab(index, windows[i]);
    }
    while (count() > static_cast<int>(windows.size())) removeTab(count() - 1);
    setCurrentIndex(current);
}

void WindowTabBar::UpdateTab(int index, const WindowTab& window)
{
    if (tabToolTip(index) != window.toolTip) setTabToolTip(index, window.toolTip);
    if (tabTextColor(index) != window.textColor) setTabTextColor(index, window.textColor);
}

QSize WindowTabBar::CloseSize() const
{
    return {style()->pixelMetric(QStyle::PM_TabCloseIndicatorWidth, nullptr, this),
            style()->pixelMetric(QStyle::PM_TabCloseIndicatorHeight, nullptr, this)};
}

QSize WindowTabBar::tabSizeHint(int index) const
{
    // QTabBar asks with the caption cut short too (for the least size): that caption is the key.
    const QString caption = tabText(index);
    if (const auto known = m_sizes.constFind(caption); known != m_sizes.constEnd()) return *known;
    ++m_measures;
    MakeRoom(m_sizes);
    // Room for the cross as Qt makes it for a button in the tab.
    const QSize text = QTabBar::tabSizeHint(index);
    const QSize cross = CloseSize();
    const QSize size{text.width() + cross.width() + kButtonPadding, std::max(text.height(), cross.height())};
    m_sizes.insert(caption, size);
    return size;
}

QSize WindowTabBar::minimumTabSizeHint(int index) const
{
    const QString caption = tabText(index);
    if (const auto known = m_minimumSizes.constFind(caption); known != m_minimumSizes.constEnd()) return *known;
    const QSize size = QTabBar::minimumTabSizeHint(index);
    MakeRoom(m_minimumSizes);
    m_minimumSizes.insert(caption, size);
    return size;
}

void WindowTabBar::MakeRoom(QHash<QString, QSize>& sizes) const
{
    // Names come and go (queries of ever new nicks): sizes of captions long gone are dropped
    // now and then, all at once, so the table stays near the size of the bar.
    if (sizes.size() > 2 * count() + 256) sizes.clear();
}

void WindowTabBar::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        m_sizes.clear();
        m_minimumSizes.clear();
    }
    QTabBar::changeEvent(event);
}

void WindowTabBar::initStyleOption(QStyleOptionTab* option, int tabIndex) const
{
    QTabBar::initStyleOption(option, tabIndex);
    if (tabIndex < 0 || tabIndex >= count()) return;
    // The style keeps the text clear of the cross as of a close button, and the text is cut to
    // what is left.
    option->rightButtonSize = CloseSize();
    const QRect textRect = style()->subElementRect(QStyle::SE_TabBarTabText, option, this);
    option->text = fontMetrics().elidedText(tabText(tabIndex), elideMode(), textRect.width(), Qt::TextShowMnemonic);
}

QRect WindowTabBar::CloseRect(int index) const
{
    if (index < 0 || index >= count()) return {};
    QStyleOptionTab option;
    initStyleOption(&option, index);
    return style()->subElementRect(QStyle::SE_TabBarTabRightButton, &option, this);
}

int WindowTabBar::CloseAt(QPoint position) const
{
    const int index = tabAt(position);
    return index >= 0 && CloseRect(index).contains(position) ? index : -1;
}

void WindowTabBar::tabLayoutChange()
{
    ++m_layouts;
    QTabBar::tabLayoutChange();
}

void WindowTabBar::SetHoveredClose(int index)
{
    if (index == m_hoveredClose) return;
    update(CloseRect(m_hoveredClose));
    m_hoveredClose = index;
    update(CloseRect(m_hoveredClose));
}

bool WindowTabBar::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::HoverMove:
    case QEvent::HoverEnter:
        SetHoveredClose(CloseAt(static_cast<QHoverEvent*>(event)->position().toPoint()));
        break;
    case QEvent::HoverLeave:
    case QEvent::Hide:
        SetHoveredClose(-1);
        m_pressedClose = -1;
        break;
    default:
        break;
    }
    return QTabBar::event(event);
}

void WindowTabBar::paintEvent(QPaintEvent* event)
{
    QTabBar::paintEvent(event);
    QStylePainter painter(this);
    for (int index = 0; index < count(); ++index) {
        if (!tabRect(index).intersects(event->rect())) continue;
        const QRect cross = CloseRect(index);
        // As Qt's close button paints itself.
        QStyleOption option;
        option.initFrom(this);
        option.rect = cross;
        option.state |= QStyle::State_AutoRaise;
        if (index == m_hoveredClose && m_pressedClose < 0) option.state |= QStyle::State_Raised;
        if (index == m_pressedClose && index == m_hoveredClose) option.state |= QStyle::State_Sunken;
        if (index == currentIndex()) option.state |= QStyle::State_Selected;
        painter.drawPrimitive(QStyle::PE_IndicatorTabClose, option);
    }
}

void WindowTabBar::mousePressEvent(QMouseEvent* event)
{
    // A press on a cross closes that tab on release, without showing its window first.
    const int index = event->button() == Qt::LeftButton ? CloseAt(event->position().toPoint()) : -1;
    if (index < 0) {
        QTabBar::mousePressEvent(event);
        return;
    }
    m_pressedClose = index;
    update(CloseRect(index));
    event->accept();
}

void WindowTabBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_pressedClose < 0 || event->button() != Qt::LeftButton) {
        QTabBar::mouseReleaseEvent(event);
        return;
    }
    const int pressed = std::exchange(m_pressedClose, -1);
    update(CloseRect(pressed));
    event->accept();
    if (CloseAt(event->position().toPoint()) == pressed) emit tabCloseRequested(pressed);
}

}  // namespace parlix::pages
