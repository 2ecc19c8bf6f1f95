// UiServices with scripted answers and a record of every request, for tests of pages and commands.
#pragma once

#include "engine/session/ui_services.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace parlix::test {

// Answers questions and save dialogs from queues the test fills (an empty queue answers "no"
// and "cancelled") and records what was asked, shown, opened and revealed.
class UiServicesFake : public engine::UiServices {
public:
    struct Question {
        std::u16string title;
        std::u16string text;
    };

    // Queued answers, used first in first out.
    std::deque<bool> yesNoAnswers;
    // Answers to "save the changes?"; an empty queue cancels.
    std::deque<engine::SaveChoice> saveChangesAnswers;
    std::deque<std::optional<std::u16string>> saveAnswers;
    // What OpenWithDesktop returns.
    bool openSucceeds = true;

    // Records, in call order.
    std::vector<Question> questions;
    std::vector<Question> messages;
    std::vector<Question> saveChangesQuestions;
    std::vector<Question> saveDialogs;  // title and suggested name, of both kinds of dialog
    std::vector<bool> saveDialogsNeverReplace;  // per dialog: the one for new files only
    std::vector<std::u16string> opened;
    std::vector<std::u16string> revealed;

    // What the "Do not ask again" tick of the next questions says.
    bool optOutTicked = false;

    bool AskYesNo(const std::u16string& title, const std::u16string& text) override;
    bool AskYesNoWithOptOut(const std::u16string& title, const std::u16string& text, const std::u16string& optOut,
                            bool& optedOut) override;
    engine::SaveChoice AskSaveChanges(const std::u16string& title, const std::u16string& text) override;
    void ShowMessage(const std::u16string& title, const std::u16string& text) override;
    std::optional<std::u16string> AskSaveFile(const std::u16string& title, const std::u16string& suggestedName,
                                              const std::u16string& filter) override;
    std::optional<std::u16string> AskSaveNewFile(const std::u16string& title,
                                                 const std::u16string& suggestedName) override;
    bool OpenWithDesktop(const std::u16string& item) override;
    void RevealFile(const std::u16string& path) override;

private:
    std::optional<std::u16string> NextSaveAnswer();
};

}  // namespace parlix::test
