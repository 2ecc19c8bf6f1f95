// Dialogs and desktop actions the core asks of the user interface, so tests can answer them.
#pragma once

#include <optional>
#include <string>

namespace parlix::engine {

// The answers to "save the changes?".
enum class SaveChoice { Save, Discard, Cancel };

// Implemented by the Qt layer (message boxes, file dialogs, the desktop's "open" and file
// manager); tests script the answers. Every call is made on the UI thread.
class UiServices {
public:
    virtual ~UiServices() = default;

    // A yes/no question; "No" is the default button. True when the user answered yes.
    virtual bool AskYesNo(const std::u16string& title, const std::u16string& text) = 0;
    // The same with a "Do not ask again" tick captioned optOut; optedOut tells whether the user
    // ticked it. Services without such a tick ask the plain question.
    virtual bool AskYesNoWithOptOut(const std::u16string& title, const std::u16string& text,
                                    const std::u16string& optOut, bool& optedOut)
    {
        (void)optOut;
        optedOut = false;
        return AskYesNo(title, text);
    }
    // Save / Discard / Cancel about changes that would be lost; "Save" is the default button and
    // closing the dialog cancels.
    virtual SaveChoice AskSaveChanges(const std::u16string& title, const std::u16string& text) = 0;
    // A plain message with an OK button.
    virtual void ShowMessage(const std::u16string& title, const std::u16string& text) = 0;
    // The save-file dialog. filter is a Qt-style filter such as u"Text (*.txt)".
    // Returns the chosen path, or nothing when the user cancelled.
    virtual std::optional<std::u16string> AskSaveFile(const std::u16string& title,
                                                      const std::u16string& suggestedName,
                                                      const std::u16string& filter) = 0;
    // The save-file dialog for a file that is only ever created, never written over: title says
    // so, and choosing an existing file asks nothing about replacing it (the caller refuses it).
    // Returns the chosen path, or nothing when the user cancelled.
    virtual std::optional<std::u16string> AskSaveNewFile(const std::u16string& title,
                                                         const std::u16string& suggestedName) = 0;
    // Hands one item (a URL, a path or any text) to the desktop to open, never to a shell.
    // False when the desktop could not open it.
    virtual bool OpenWithDesktop(const std::u16string& item) = 0;
    // Shows a file selected in the file manager, or its folder when that is not possible.
    virtual void RevealFile(const std::u16string& path) = 0;
};

}  // namespace parlix::engine
