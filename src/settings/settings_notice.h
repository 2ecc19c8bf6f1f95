// What the user must be told about the settings file, kept until the UI can show it.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace parlix::settings {

struct SettingsNotice {
    enum class Kind {
        // The file did not read whole; its original was kept as `copy` before anything saves
        // over it.
        BrokenFileKept,
        // A save failed (a folder in the file's place, a read-only disk, ...); told once until a
        // save succeeds again.
        CannotSave,
    };
    Kind kind;
    std::filesystem::path file;
    std::filesystem::path copy;  // BrokenFileKept only
    std::string reason;          // CannotSave only: the system's words, UTF-8
};

// The notice in words, in the current UI language.
std::u16string NoticeText(const SettingsNotice& notice);

// Notices wait here until the UI takes them; the start-up ones come before any window exists.
void AddSettingsNotice(SettingsNotice notice);
std::vector<SettingsNotice> TakeSettingsNotices();
// Called after each added notice, on the thread that added it and outside the settings lock,
// so the UI can post itself a task that takes and shows them. Empty: notices just wait.
void SetSettingsNoticeHandler(std::function<void()> handler);

}  // namespace parlix::settings
