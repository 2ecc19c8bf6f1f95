// Accepting dropped files on a query's chat area.
#include "pages/chat/query_file_drop.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include "engine/session/server.h"
#include "pages/chat/send_file_entry.h"

namespace parlix::pages {

namespace {

// The local files a drag carries; empty when it carries anything else as well (text, a link),
// which is no file to send.
QStringList LocalFiles(const QMimeData* data)
{
    QStringList files;
    if (data == nullptr || !data->hasUrls()) return files;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile()) return {};
        files << url.toLocalFile();
    }
    return files;
}

}  // namespace

QueryFileDrop::QueryFileDrop(QWidget* target, SessionSource session) : QObject(target), m_session(std::move(session))
{
    target->setAcceptDrops(true);
    target->installEventFilter(this);
}

bool QueryFileDrop::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) {
        return QObject::eventFilter(watched, event);
    }
    auto* drop = static_cast<QDropEvent*>(event);
    const std::shared_ptr<engine::SERVER> session = m_session ? m_session() : nullptr;
    const auto peer = session ? ShownQueryPeer(*session) : std::nullopt;
    const QStringList files = LocalFiles(drop->mimeData());
    if (!peer || files.isEmpty()) {
        drop->ignore();
        return true;
    }
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    if (type == QEvent::Drop) {
        for (const QString& file : files) OfferFile(session, *peer, file);
    }
    return true;
}

}  // namespace parlix::pages
