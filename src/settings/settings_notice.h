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
        // A server entry's port was no port a connection can use; the default was written in
        // its place.
        PortReset,
        // The desktop keyring refused or is locked (or did not answer); told once per run.
        // Secrets stay sealed in the file and references stay as they are.
        KeyringRefused,
    };
    Kind kind;
    std::filesystem::path file;
    std::filesystem::path copy;  // BrokenFileKept only
    std::string reason;          // CannotSave, KeyringRefused: the system's words; PortReset: the value read (UTF-8)
    std::u16string server = {};  // PortReset only: the entry's name, else its address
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
