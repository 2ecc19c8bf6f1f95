// "Send a file…" of the nick menu and of a query (its toolbar button and files dropped on it):
// the open dialog, the offer, and its end told in the server window.
#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/protocol/nick.h"

class QMenu;
class QWidget;

namespace parlix::engine {
class SERVER;
}

namespace parlix::pages {

// Asks for the file to send; an empty text when the user cancelled. The program shows an open
// dialog (also after an empty function is set); tests give a path.
using ChooseFileToSend = std::function<QString(QWidget* parent)>;
void SetChooseFileToSend(ChooseFileToSend choose);

// Appends the entry (object name "SendFile") to menu: it offers one chosen file to each nick
// through session, and says in the server window when an offer could not be made. Disabled
// without a session.
void AddSendFileEntry(QMenu* menu, std::weak_ptr<engine::SERVER> session, std::vector<engine::NICK> nicks);

// Offers the file at path to nick through session; the server window says so when the offer
// could not be made.
void OfferFile(const std::shared_ptr<engine::SERVER>& session, const engine::NICK& nick, const QString& path);

// The nick of the query the session shows, or nothing when another kind of window is shown.
std::optional<engine::NICK> ShownQueryPeer(const engine::SERVER& session);

// The query toolbar's button: asks for a file and offers it to the query's nick.
void SendFileToShownQuery(QWidget* parent, const std::shared_ptr<engine::SERVER>& session);

}  // namespace parlix::pages
