// Files dropped on the chat area of a query are offered to its nick.
#pragma once

#include <QObject>

#include <functional>
#include <memory>

class QWidget;

namespace parlix::engine {
class SERVER;
}

namespace parlix::pages {

// An event filter on target (the chat area's viewport): while the page shows a query, a drag of
// local files is accepted and their drop offers each file to the query's nick; in any other
// window, and for anything but local files, the drag is refused.
class QueryFileDrop : public QObject {
    Q_OBJECT

public:
    using SessionSource = std::function<std::shared_ptr<engine::SERVER>()>;
    QueryFileDrop(QWidget* target, SessionSource session);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SessionSource m_session;
};

}  // namespace parlix::pages
