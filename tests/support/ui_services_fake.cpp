// The scripted UiServices fake: answers from queues, records every call.
#include "support/ui_services_fake.h"

namespace parlix::test {

// Stands in for the user in tests: each question, dialog and message is recorded first, then
// answered from what the test set up beforehand. Answers come from deques, oldest first, and a
// question that finds its deque empty gets the refusing answer instead of an error. Fill the
// queues before the code under test asks, and read the records afterwards.
bool UiServicesFake::AskYesNo(const std::u16string& title, const std::u16string& text)
{
    questions.push_back({title, text});
    if (yesNoAnswers.empty()) {
        return false;
    }
    const bool answer = yesNoAnswers.front();
    yesNoAnswers.pop_front();
    return answer;
}

bool UiServicesFake::AskYesNoWithOptOut(const std::u16string& title, const std::u16string& text,
                                        const std::u16string& optOut, bool& optedOut)
{
    (void)optOut;
    // A plain flag, not a queue: it holds for later questions too until the test changes it, and
    // it is reported even when the answer is no.
    optedOut = optOutTicked;
    // Takes its answer from yesNoAnswers, so mixed calls of both kinds use up that one queue in
    // call order.
    return AskYesNo(title, text);
}

engine::SaveChoice UiServicesFake::AskSaveChanges(const std::u16string& title, const std::u16string& text)
{
    saveChangesQuestions.push_back({title, text});
    if (saveChangesAnswers.empty()) return engine::SaveChoice::Cancel;
    const engine::SaveChoice answer = saveChangesAnswers.front();
    saveChangesAnswers.pop_front();
    return answer;
}

void UiServicesFake::ShowMessage(const std::u16string& title, const std::u16string& text)
{
    messages.push_back({title, text});
}

std::optional<std::u16string> UiServicesFake::AskSaveFile(const std::u16string& title,
                                                          const std::u16string& suggestedName,
                                                          const std::u16string&)
{
    saveDialogs.push_back({title, suggestedName});
    // Pushed together with saveDialogs, so the same index in both vectors describes the same
    // dialog.
    saveDialogsNeverReplace.push_back(false);
    return NextSaveAnswer();
}

std::optional<std::u16string> UiServicesFake::AskSaveNewFile(const std::u16string& title,
                                                             const std::u16string& suggestedName)
{
    saveDialogs.push_back({title, suggestedName});
    saveDialogsNeverReplace.push_back(true);
    return NextSaveAnswer();
}

// Both save dialogs draw from this queue. A queued nullopt is a scripted cancel and is used up; an
// empty queue cancels every time.
std::optional<std::u16string> UiServicesFake::NextSaveAnswer()
{
    if (saveAnswers.empty()) {
        return std::nullopt;
    }
    std::optional<std::u16string> answer = saveAnswers.front();
    saveAnswers.pop_front();
    return answer;
}

bool UiServicesFake::OpenWithDesktop(const std::u16string& item)
{
    opened.push_back(item);
    return openSucceeds;
}

void UiServicesFake::RevealFile(const std::u16string& path)
{
    revealed.push_back(path);
}

}  // namespace parlix::test
