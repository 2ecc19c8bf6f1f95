// One row of the chat page's buttons; the page has one for each kind of window.
#pragma once

#include <QWidget>

#include <functional>

class QHBoxLayout;
class QToolButton;

namespace parlix::pages {

// Flat buttons in a row, each with a caption and the action it runs. The page shows the row
// that fits the selected window (server, channel or query).
class ChatToolbar : public QWidget {
    Q_OBJECT

public:
    explicit ChatToolbar(const QString& name, QWidget* parent = nullptr);

    QToolButton* AddButton(const QString& caption, const QString& name, std::function<void()> action);
    void AddSeparator();
    void AddStretch();
    // The button of that object name, or null.
    QToolButton* Button(const QString& name) const;

private:
    QHBoxLayout* m_layout;
};

}  // namespace parlix::pages
