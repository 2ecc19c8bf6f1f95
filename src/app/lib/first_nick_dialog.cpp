// The first start's nick dialog.
#include "app/lib/first_nick_dialog.h"

#include <QInputDialog>
#include <QLineEdit>

#include "engine/session/default_identity.h"
#include "settings/settings_keys.h"
#include "settings/settings_store.h"
#include "settings/ui_messages.h"

namespace parlix::app {

namespace {

QString Message(settings::UiMessage message, std::initializer_list<std::u16string_view> arguments = {})
{
    return QString::fromStdU16String(settings::FormatUiMessage(message, arguments));
}

}  // namespace

QInputDialog* AskFirstNick(QWidget* parent)
{
    auto* dialog = new QInputDialog(parent);
    dialog->setObjectName(QStringLiteral("FirstNickDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(Message(settings::UiMessage::FirstNickTitle));
    // The nick a session registers with while none is stored.
    const std::u16string fallback = engine::DefaultIdentity(settings::IdentityValues{}).nick;
    dialog->setLabelText(Message(settings::UiMessage::FirstNickPrompt, {fallback}));
    dialog->setTextEchoMode(QLineEdit::Normal);
    if (auto* field = dialog->findChild<QLineEdit*>()) field->setPlaceholderText(QString::fromStdU16String(fallback));
    QObject::connect(dialog, &QInputDialog::textValueSelected, dialog, [](const QString& text) {
        // A nick is one word: blanks around it are dropped, and an empty field stores nothing.
        const QString nick = text.trimmed();
        if (nick.isEmpty()) return;
        settings::WriteNickText(settings::keys::kNick, nick.toStdU16String());
        settings::SaveSettings();
    });
    // Not modal: the window behind it goes on working (a link given on the command line connects
    // at once, and what the user types there still reaches it).
    dialog->setWindowModality(Qt::NonModal);
    dialog->show();
    return dialog;
}

}  // namespace parlix::app
