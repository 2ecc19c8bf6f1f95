// What screen readers see of the window tabs: a page tab list with a tab per window and a close
// button in each tab, as QTabBar offers for its own tabs.
#pragma once

#include <QAccessibleWidget>

#include <map>
#include <utility>

namespace parlix::pages {

class WindowTabBar;

// Makes Qt build a WindowTabBarAccessible for every WindowTabBar; safe to call more than once.
void InstallWindowTabBarAccessible();

// The strip: role PageTabList, one child per tab. A child is made when first asked for and kept
// (registered with QAccessible, as Qt requires) until the strip goes; a child whose tab has gone
// reads as invalid.
class WindowTabBarAccessible : public QAccessibleWidget {
public:
    explicit WindowTabBarAccessible(WindowTabBar* bar);
    ~WindowTabBarAccessible() override;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;
    QString text(QAccessible::Text kind) const override;

    // The interface of tab index (cross: its close button), made on first use.
    QAccessibleInterface* Part(int index, bool cross) const;
    WindowTabBar* Bar() const;

private:
    mutable std::map<std::pair<int, bool>, QAccessible::Id> m_parts;
};

}  // namespace parlix::pages
