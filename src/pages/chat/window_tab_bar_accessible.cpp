// What screen readers see of the window tabs: the strip, its tabs and their close buttons.
#include "pages/chat/window_tab_bar_accessible.h"

#include <QPointer>

#include "pages/chat/window_tab_bar.h"
#include "settings/ui_messages.h"

namespace parlix::pages {

namespace {

// Gives assistive technology a tree over the strip: the factory hands Qt a WindowTabBarAccessible
// for the strip, its children are TabPart objects made when first asked for, and a tab's close
// cross is the one child of its tab. A part carries an index, not the window's ptr, so it
// describes whichever tab now stands at that index, and it reads text, state and places from the
// live strip at each call. child, childAt, focusChild and the parts' own parent and child all
// reach a part through Part, which keeps one object per index and kind in m_parts.
QString Message(settings::UiMessage message, std::initializer_list<std::u16string_view> arguments = {})
{
    return QString::fromStdU16String(settings::FormatUiMessage(message, arguments));
}

// A caption as shown: "&&" stands for one "&".
QString ShownCaption(const WindowTabBar& bar, int index)
{
    // tabText returns its string by value, so the replacement leaves the strip's own caption
    // alone. The scan does not revisit what it wrote: "a&&&&b" becomes "a&&b", not "a&b".
    return bar.tabText(index).replace(QStringLiteral("&&"), QStringLiteral("&"));
}

// Qt offers objects of other classes here too; null tells it to go on to its other factories.
QAccessibleInterface* FactoryFor(const QString& /*className*/, QObject* object)
{
    auto* bar = qobject_cast<WindowTabBar*>(object);
    return bar ? new WindowTabBarAccessible(bar) : nullptr;
}

// One tab (role PageTab: select and close) or its close cross (role Button: close). It holds
// its strip by a guarded pointer: it may outlive the strip until Qt deletes it.
class TabPart : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    TabPart(WindowTabBar* bar, int index, bool cross) : m_bar(bar), m_index(index), m_cross(cross) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    // The lower bound needs no check because Part refuses negative indexes. A part for index 3
    // turns invalid when the strip shrinks to 3 tabs and valid again when a fourth comes.
    bool isValid() const override { return m_bar && m_index < m_bar->count(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_bar ? m_bar->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override
    {
        if (!m_bar) return nullptr;
        QAccessibleInterface* strip = QAccessible::queryAccessibleInterface(m_bar);
        if (!m_cross || !strip) return strip;
        // The downcast relies on FactoryFor being what builds the strip's interface. For a cross
        // whose tab has gone, Part's range check gives null.
        return static_cast<WindowTabBarAccessible*>(strip)->Part(m_index, false);
    }
    QAccessibleInterface* child(int index) const override
    {
        if (m_cross || index != 0 || !isValid()) return nullptr;
        auto* strip = static_cast<WindowTabBarAccessible*>(QAccessible::queryAccessibleInterface(m_bar));
        return strip ? strip->Part(m_index, true) : nullptr;
    }
    int childCount() const override { return m_cross ? 0 : 1; }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // Comparing pointers works because Part returns the same registered object each time. The
        // test of child keeps a null argument from matching the null that child(0) gives for a
        // cross or an invalid tab.
        return child && child == this->child(0) ? 0 : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        QAccessibleInterface* cross = child(0);
        return cross && cross->rect().contains(x, y) ? cross : nullptr;
    }
    QAccessible::Role role() const override { return m_cross ? QAccessible::Button : QAccessible::PageTab; }
    QString text(QAccessible::Text kind) const override
    {
        if (!isValid()) return {};
        if (kind == QAccessible::Name) {
            const QString caption = ShownCaption(*m_bar, m_index);
            return m_cross ? Message(settings::UiMessage::TabCloseNamed, {caption.toStdU16String()}) : caption;
        }
        if (kind == QAccessible::Description && !m_cross) return m_bar->tabToolTip(m_index);
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        if (!isValid()) return {};
        const QRect local = m_cross ? m_bar->CloseRect(m_index) : m_bar->tabRect(m_index);
        // CloseRect and tabRect are in the strip's coordinates, while accessibility rects are in
        // screen coordinates.
        return QRect(m_bar->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        state.focusable = true;
        // The cross flag must match as well as the index, so a tab and its cross never both report
        // the focus.
        const bool mine = m_bar->hasFocus() && m_bar->FocusTab() == m_index && m_bar->CloseFocused() == m_cross;
        state.focused = mine;
        if (!m_cross) {
            state.selectable = true;
            state.selected = m_bar->currentIndex() == m_index;
        }
        const QRect shown = m_bar->rect();
        state.invisible = !m_bar->isVisible();
        // tabRect already includes the scrolling, so a tab scrolled out of the strip is offscreen
        // while the strip itself stays visible.
        state.offscreen = !shown.intersects(m_cross ? m_bar->CloseRect(m_index) : m_bar->tabRect(m_index));
        return state;
    }

    QStringList actionNames() const override
    {
        if (m_cross) return {pressAction()};
        return {pressAction(), CloseName()};
    }
    QString localizedActionName(const QString& name) const override
    {
        // "close" is this class's own action name, so its translation comes from here; the
        // standard names go to Qt.
        return name == CloseName() ? Message(settings::UiMessage::TabCloseAction)
                                   : QAccessibleActionInterface::localizedActionName(name);
    }
    void doAction(const QString& name) override
    {
        // A screen reader may still hold a part whose tab or strip has gone, so the action is
        // dropped here.
        if (!isValid()) return;
        if (name == CloseName() || (m_cross && name == pressAction())) {
            m_bar->RequestClose(m_index);
        } else if (name == pressAction()) {
            m_bar->setCurrentIndex(m_index);
        }
    }
    QStringList keyBindingsForAction(const QString& name) const override
    {
        if (!m_cross && name == CloseName()) return {QStringLiteral("Delete")};
        return {};
    }

private:
    static QString CloseName() { return QStringLiteral("close"); }

    QPointer<WindowTabBar> m_bar;
    int m_index;
    bool m_cross;
};

}  // namespace

void InstallWindowTabBarAccessible()
{
    static const bool installed = [] {
        // The initialiser of a function-local static runs once, so later calls never reach
        // installFactory.
        QAccessible::installFactory(FactoryFor);
        return true;
    }();
    (void)installed;
}

WindowTabBarAccessible::WindowTabBarAccessible(WindowTabBar* bar) : QAccessibleWidget(bar, QAccessible::PageTabList)
{
}

WindowTabBarAccessible::~WindowTabBarAccessible()
{
    // The parts were registered by hand, so they must be deleted through their ids, which also
    // clears Qt's record of them.
    for (const auto& [key, id] : m_parts) QAccessible::deleteAccessibleInterface(id);
}

WindowTabBar* WindowTabBarAccessible::Bar() const
{
    return static_cast<WindowTabBar*>(widget());
}

int WindowTabBarAccessible::childCount() const
{
    return Bar()->count();
}

QAccessibleInterface* WindowTabBarAccessible::Part(int index, bool cross) const
{
    if (index < 0 || index >= Bar()->count()) return nullptr;
    const auto key = std::make_pair(index, cross);
    // Parts stay in the map when tabs go, so a returning index finds its old object again.
    if (const auto found = m_parts.find(key); found != m_parts.end()) return QAccessible::accessibleInterface(found->second);
    auto* part = new TabPart(Bar(), index, cross);
    m_parts.emplace(key, QAccessible::registerAccessibleInterface(part));
    return part;
}

QAccessibleInterface* WindowTabBarAccessible::child(int index) const
{
    return Part(index, false);
}

int WindowTabBarAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    for (const auto& [key, id] : m_parts) {
        // Crosses are skipped because they are children of their tabs, not of the strip. A kept
        // part whose index is now past the last tab counts as no child.
        if (!key.second && QAccessible::accessibleInterface(id) == child) return key.first < childCount() ? key.first : -1;
    }
    return -1;
}

QAccessibleInterface* WindowTabBarAccessible::childAt(int x, int y) const
{
    const int index = Bar()->tabAt(Bar()->mapFromGlobal(QPoint(x, y)));
    return index >= 0 ? child(index) : nullptr;
}

QAccessibleInterface* WindowTabBarAccessible::focusChild() const
{
    if (!Bar()->hasFocus() || Bar()->FocusTab() < 0) return nullptr;
    return Part(Bar()->FocusTab(), Bar()->CloseFocused());
}

QString WindowTabBarAccessible::text(QAccessible::Text kind) const
{
    // A name set on the widget takes precedence over the built-in one.
    if (kind == QAccessible::Name && widget()->accessibleName().isEmpty()) {
        return Message(settings::UiMessage::WindowTabsName);
    }
    return QAccessibleWidget::text(kind);
}

}  // namespace parlix::pages
