// Qt message boxes, the save dialog, the desktop's opener and the file manager's "show item".
#include "app/lib/qt_ui_services.h"

#include "settings/ui_messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

#include "settings/ui_messages.h"
#include "settings/ui_strings.h"

namespace parlix::app {

namespace {

constexpr int kCancelText = 5;
constexpr int kSaveText = 9;

QString ToQt(const std::u16string& text)
{
    return QString::fromStdU16String(text);
}

// Asks the desktop's file manager to show the file selected. False when no file manager
// answers on the session bus.
bool ShowItemInFileManager(const QUrl& file)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return false;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{file.toString()} << QString();
    // A short wait: the call only starts the file manager, and the UI must not freeze.
    const QDBusMessage reply = bus.call(call, QDBus::Block, 3000);
    return reply.type() == QDBusMessage::ReplyMessage;
}

}  // namespace

QWidget* QtUiServices::Owner() const
{
    return m_owner ? m_owner.data() : QApplication::activeWindow();
}

bool QtUiServices::AskYesNo(const std::u16string& title, const std::u16string& text)
{
    QMessageBox box(QMessageBox::Warning, ToQt(title), ToQt(text), QMessageBox::Yes | QMessageBox::No, Owner());
    // Texts carry names from the network and from scripts: never read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

bool QtUiServices::AskYesNoWithOptOut(const std::u16string& title, const std::u16string& text,
                                      const std::u16string& optOut, bool& optedOut)
{
    QMessageBox box(QMessageBox::Question, ToQt(title), ToQt(text), QMessageBox::Yes | QMessageBox::No, Owner());
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    auto* tick = new QCheckBox(ToQt(optOut), &box);
    box.setCheckBox(tick);
    const bool yes = box.exec() == QMessageBox::Yes;
    optedOut = tick->isChecked();
    return yes;
}

engine::SaveChoice QtUiServices::AskSaveChanges(const std::u16string& title, const std::u16string& text)
{
    QMessageBox box(QMessageBox::Question, ToQt(title), ToQt(text), QMessageBox::NoButton, Owner());
    box.setTextFormat(Qt::PlainText);
    QPushButton* save = box.addButton(ToQt(settings::txt(kSaveText)), QMessageBox::AcceptRole);
    QPushButton* discard =
        box.addButton(ToQt(settings::FormatUiMessage(settings::UiMessage::DiscardCaption)), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(ToQt(settings::txt(kCancelText)), QMessageBox::RejectRole);
    box.setDefaultButton(save);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == save) return engine::SaveChoice::Save;
    return box.clickedButton() == discard ? engine::SaveChoice::Discard : engine::SaveChoice::Cancel;
}

void QtUiServices::ShowMessage(const std::u16string& title, const std::u16string& text)
{
    QMessageBox box(QMessageBox::NoIcon, ToQt(title), ToQt(text), QMessageBox::Ok, Owner());
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

std::optional<std::u16string> QtUiServices::AskSaveFile(const std::u16string& title,
                                                        const std::u16string& suggestedName,
                                                        const std::u16string& filter)
{
    // The dialog asks before overwriting and only returns paths in existing folders.
    const QString path = QFileDialog::getSaveFileName(Owner(), ToQt(title), ToQt(suggestedName), ToQt(filter));
    if (path.isEmpty()) {
        return std::nullopt;
    }
    return path.toStdU16String();
}

std::optional<std::u16string> QtUiServices::AskSaveNewFile(const std::u16string& title,
                                                           const std::u16string& suggestedName)
{
    QFileDialog dialog(Owner(), ToQt(title));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The caller never writes over a file: a "replace?" question would promise what then does
    // not happen. The title says how it is instead.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // Said beside the name as well: not every desktop shows a dialog's title.
    dialog.setLabelText(QFileDialog::FileName,
                        QString::fromStdU16String(settings::FormatUiMessage(settings::UiMessage::FileSaveNameCaption)));
    dialog.selectFile(ToQt(suggestedName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().constFirst().toStdU16String();
}

QUrl DesktopUrlFor(const QString& item)
{
    const QFileInfo file(item);
    if (!item.isEmpty() && file.exists()) {
        return QUrl::fromLocalFile(file.absoluteFilePath());
    }
    const QUrl url(item, QUrl::StrictMode);
    if (url.isValid() && !url.scheme().isEmpty()) {
        return url;
    }
    return QUrl::fromUserInput(item);
}

bool QtUiServices::OpenWithDesktop(const std::u16string& item)
{
    const QUrl url = DesktopUrlFor(ToQt(item));
    return url.isValid() && QDesktopServices::openUrl(url);
}

void QtUiServices::RevealFile(const std::u16string& path)
{
    const QFileInfo file(ToQt(path));
    if (ShowItemInFileManager(QUrl::fromLocalFile(file.absoluteFilePath()))) {
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(file.absolutePath()));
}

}  // namespace parlix::app
