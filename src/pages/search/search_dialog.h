// The search over every window: a non-modal dialog with the query field, the hits and a status line.
#pragma once

#include "pages/search/model/window_search.h"

#include <QDialog>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QTreeWidget;

namespace parlix::engine {
class SERVER;
}

namespace parlix::pages {

class ChatPage;

// Enter in the field searches every open session; choosing a hit (double click or Enter on it)
// brings its session's chat page forward through the page opener, selects the hit's window,
// scrolls the chat view to the line and marks it. A hit that cannot be shown any more says why in
// the status line.
class SearchDialog : public QDialog {
    Q_OBJECT

public:
    // Shows the chat page of an open session in its main window and returns it; null when the
    // session has no page.
    using PageOpener = std::function<ChatPage*(const engine::SERVER& session)>;

    explicit SearchDialog(PageOpener openPage, QWidget* parent = nullptr);
    ~SearchDialog() override;

    // Searches the open sessions for the field's text and lists the hits.
    void Search();
    // Shows the hit of that row; false (and the reason in the status line) when it cannot.
    bool ChooseHit(int row);

    QLineEdit* Field() const { return m_field; }
    QTreeWidget* Results() const { return m_results; }
    QLabel* Status() const { return m_status; }

private:
    PageOpener m_openPage;
    SearchResults m_found;
    QString m_query;  // the text the listed hits were found for
    QLineEdit* m_field = nullptr;
    QTreeWidget* m_results = nullptr;
    QLabel* m_status = nullptr;
};

}  // namespace parlix::pages
