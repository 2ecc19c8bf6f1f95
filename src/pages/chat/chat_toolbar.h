// One row of the chat page's buttons; the page has one for each kind of window.
#pragma once

#include <QWidget>

#include <functional>
#include <vector>

class QHBoxLayout;
class QToolButton;

namespace parlix::pages {

// Flat buttons in a row, each with a caption and the action it runs. The page shows the row
// that fits the selected window (server, channel or query). A row narrower than its buttons
// (long captions, a small screen, a large scale) shows those that fit and a "»" button at its end
// whose menu holds the others, so the row never makes the window wider.
class ChatToolbar : public QWidget {
    Q_OBJECT

public:
    explicit ChatToolbar(const QString& name, QWidget* parent = nullptr);

    QToolButton* AddButton(const QString& caption, const QString& name, std::function<void()> action);
    void AddSeparator();
    void AddStretch();
    // The button of that object name, or null.
    QToolButton* Button(const QString& name) const;
    // Gives that button a new caption and tooltip, and fits the row again to its new width.
    void SetButtonCaption(const QString& name, const QString& caption, const QString& toolTip);
    // The "»" button, shown while some buttons do not fit.
    QToolButton* MoreButton() const { return m_more; }

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Shows the leading items that fit the width and puts the buttons of the rest in the menu.
    void Fit();

    QHBoxLayout* m_layout;
    QToolButton* m_more;
    std::vector<QWidget*> m_items;  // buttons and separators in their order
};

}  // namespace parlix::pages
