// "Send a file…" of the nick menu: the open dialog, the offer, and its end told in the server
// window.
#pragma once

#include <QString>

#include <functional>
#include <memory>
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

}  // namespace parlix::pages
