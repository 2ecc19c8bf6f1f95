// Offering a file from the nick menu.
#include "pages/chat/send_file_entry.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>

#include <utility>

#include "dcc/files_list.h"
#include "dcc/transfers.h"
#include "engine/session/chat_page_model.h"
#include "engine/session/server.h"
#include "pages/files/model/transfer_note.h"
#include "settings/ui_messages.h"

namespace parlix::pages {

namespace {

// The static is built on first use and stays empty until SetChooseFileToSend fills it. The
// reference lets that setter assign in place, and ChooseFile falls back to the system dialog while
// it is empty.
ChooseFileToSend& Chooser()
{
    static ChooseFileToSend choose;
    return choose;
}

QString ChooseFile(QWidget* parent)
{
    if (Chooser()) return Chooser()(parent);
    return QFileDialog::getOpenFileName(parent,
                                        QString::fromStdU16String(settings::FormatUiMessage(settings::UiMessage::SendFileMenu)));
}

// The worker ends on its own thread; the server window hears of it on the UI thread, unless the
// user cancelled (the files page shows that) or cleared the entry meanwhile.
dcc::TransferEnded TellOnUiThread(std::shared_ptr<std::uint64_t> identity)
{
    // The number is read in the queued call, not here. A worker may end while OfferFile is still
    // inside SendFile, before the number is settled.
    return [identity](const dcc::TransferEnd& end) {
        if (end.reason == dcc::kEndStopped) return;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [identity] {
                if (const auto record = dcc::Find(*identity)) TellTransferEnd(*record);
            },
            Qt::QueuedConnection);
    };
}

}  // namespace

void OfferFile(const std::shared_ptr<engine::SERVER>& session, const engine::NICK& nick, const QString& path)
{
    // Shared with the callback, which outlives this call. SendFile gets the raw pointer to fill it
    // in.
    auto identity = std::make_shared<std::uint64_t>(0);
    if (dcc::SendFile(session, nick, path.toStdU16String(), TellOnUiThread(identity), identity.get()) ==
        dcc::SendResult::Offered) {
        return;
    }
    if (session->chatPage == nullptr) return;
    // The message names the file without its folders.
    const std::u16string name = QFileInfo(path).fileName().toStdU16String();
    session->chatPage->AddLine(nullptr,
                               settings::FormatUiMessage(settings::UiMessage::SendFileNotOffered, {name, nick.nick}));
}

std::optional<engine::NICK> ShownQueryPeer(const engine::SERVER& session)
{
    const auto query = engine::AsQuery(engine::ActiveWindow(session));
    if (!query) return std::nullopt;
    engine::NICK peer;
    peer.nick = query->name;
    return peer;
}

void SendFileToShownQuery(QWidget* parent, const std::shared_ptr<engine::SERVER>& session)
{
    if (!session) return;
    // Copied before the dialog opens, so the nick shown afterwards can be compared with the one
    // the user meant.
    const auto peer = ShownQueryPeer(*session);
    if (!peer) return;
    const QString path = ChooseFile(parent);
    // The dialog ran the event loop: the query may have gone meanwhile.
    if (path.isEmpty() || ShownQueryPeer(*session).value_or(engine::NICK{}).nick != peer->nick) return;
    OfferFile(session, *peer, path);
}

void SetChooseFileToSend(ChooseFileToSend choose)
{
    Chooser() = std::move(choose);
}

void AddSendFileEntry(QMenu* menu, std::weak_ptr<engine::SERVER> session, std::vector<engine::NICK> nicks)
{
    QAction* entry = menu->addAction(QString::fromStdU16String(settings::FormatUiMessage(settings::UiMessage::SendFileMenu)));
    entry->setObjectName(QStringLiteral("SendFile"));
    // Checked once, when the menu is built. The session can still end later, so the handler locks
    // it again.
    entry->setEnabled(!session.expired() && !nicks.empty());
    QPointer<QMenu> owner(menu);
    QObject::connect(entry, &QAction::triggered, menu, [owner, session, nicks] {
        const QString path = ChooseFile(owner ? owner->parentWidget() : nullptr);
        // Locked after the dialog closes, so an open dialog does not keep the session alive and a
        // session that ended meanwhile gets no offer.
        const auto live = session.lock();
        if (path.isEmpty() || !live) return;
        // Each nick gets its own offer and identity, so one that cannot be made is reported
        // without stopping the others.
        for (const engine::NICK& nick : nicks) OfferFile(live, nick, path);
    });
}

}  // namespace parlix::pages
