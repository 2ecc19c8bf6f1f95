// The dialogs and desktop actions of the core, done with Qt message boxes, file dialogs and D-Bus.
#pragma once

#include "engine/session/ui_services.h"

#include <QPointer>
#include <QWidget>

namespace parlix::app {

// UiServices on Qt. Dialogs are owned by the given window, else by the active window.
// Everything runs on the UI thread, as the interface promises.
class QtUiServices : public engine::UiServices {
public:
    explicit QtUiServices(QWidget* owner = nullptr) : m_owner(owner) {}

    void SetOwner(QWidget* owner) { m_owner = owner; }

    bool AskYesNo(const std::u16string& title, const std::u16string& text) override;
    bool AskYesNoWithOptOut(const std::u16string& title, const std::u16string& text, const std::u16string& optOut,
                            bool& optedOut) override;
    engine::SaveChoice AskSaveChanges(const std::u16string& title, const std::u16string& text) override;
    void ShowMessage(const std::u16string& title, const std::u16string& text) override;
    std::optional<std::u16string> AskSaveFile(const std::u16string& title,
                                              const std::u16string& suggestedName,
                                              const std::u16string& filter) override;
    std::optional<std::u16string> AskSaveNewFile(const std::u16string& title,
                                                 const std::u16string& suggestedName) override;
    bool OpenWithDesktop(const std::u16string& item) override;
    void RevealFile(const std::u16string& path) override;

private:
    QWidget* Owner() const;

    QPointer<QWidget> m_owner;
};

// How an item handed to the desktop becomes a URL: an existing file or folder becomes a file
// URL, text with a scheme stays as it is, anything else is read the way a browser reads typed
// text. The item is always one value, never split or passed through a shell.
QUrl DesktopUrlFor(const QString& item);

}  // namespace parlix::app
