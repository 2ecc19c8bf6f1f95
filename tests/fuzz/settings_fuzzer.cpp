// The settings loader: a settings file of any bytes in a temporary data folder, loaded and read
// through every reader the program uses at start (servers with their sealed passwords, identity,
// root values, theme, the notices about a broken file), then saved and loaded again. The servers read after the round trip must be
// the ones read before it: a save must never lose or change what the user configured.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "settings/identity.h"
#include "settings/server_record.h"
#include "settings/settings_keys.h"
#include "settings/settings_notice.h"
#include "settings/settings_store.h"
#include "settings/theme.h"
#include "support/temp_dir.h"

namespace {

using namespace parlix;

void ReadEverything()
{
    (void)settings::ReadIdentity();
    (void)settings::ReadRootInt(settings::keys::kLetterSize, settings::keys::kDefaultLetterSize);
    (void)settings::ParseRootInt(settings::keys::kLanguage);
    (void)settings::ReadRootText(settings::keys::kAiServer);
    (void)settings::ReadRootText(settings::keys::kAiApiKey);
    (void)settings::ReadKickReason();
    (void)settings::ReadThemeChoice();
}

// The records as UTF-16 code units in hex where they are not printable ASCII.
std::string Describe(const std::vector<settings::ServerRecord>& records)
{
    std::string out;
    const auto add = [&out](const char* name, const std::u16string& text) {
        out += std::string(" ") + name + "=\"";
        for (const char16_t c : text) {
            if (c >= 0x20 && c < 0x7F) {
                out += static_cast<char>(c);
                continue;
            }
            char escaped[12];
            std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned>(c));
            out += escaped;
        }
        out += '"';
    };
    for (const settings::ServerRecord& r : records) {
        add("group", r.group);
        add("name", r.name);
        add("address", r.address);
        out += " port=" + std::to_string(r.port) + " ssl=" + std::to_string(r.ssl);
        add("password", r.password);
        add("auto", r.autoCommands);
        add("favorites", r.favoriteChannels);
        out += "\n";
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const test::TempDir folder;
    static const bool placed = [] {
        settings::SetDataFolder(folder.File("data"));
        settings::SetKeyFolder(folder.File("key"));
        return true;
    }();
    (void)placed;

    // Each input starts from a data folder of its own: the copies the loader keeps of broken
    // files would otherwise pile up across inputs (the secret key stays, as it does for a user).
    std::filesystem::remove_all(folder.File("data"));
    std::filesystem::create_directories(folder.File("data"));
    folder.Write("data/settings.xml", std::string(reinterpret_cast<const char*>(data), size));
    settings::LoadSettings();
    ReadEverything();
    const std::vector<settings::ServerRecord> before = settings::ReadServers();

    if (settings::SaveSettings() != 0) {
        std::fprintf(stderr, "saving the loaded settings failed\n");
        std::abort();
    }
    settings::LoadSettings();
    ReadEverything();
    const std::vector<settings::ServerRecord> after = settings::ReadServers();
    if (after != before) {
        std::fprintf(stderr, "the servers changed across a save and a load\n--- before\n%s--- after\n%s",
                     Describe(before).c_str(), Describe(after).c_str());
        std::abort();
    }
    // What the program would tell the user about the file (a broken file kept aside).
    for (const settings::SettingsNotice& notice : settings::TakeSettingsNotices()) (void)settings::NoticeText(notice);
    return 0;
}
