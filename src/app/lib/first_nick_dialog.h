// The small dialog of the very first start that asks for the nick.
#pragma once

class QWidget;
class QInputDialog;

namespace parlix::app {

// Opens the dialog over parent without waiting for it and without blocking the window (a
// termination signal still ends the program the orderly way while it is open). A nick typed and confirmed is stored and saved;
// Enter on the empty field keeps the default nick the sessions make up.
QInputDialog* AskFirstNick(QWidget* parent);

}  // namespace parlix::app
