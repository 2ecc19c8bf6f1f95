// The settings loader: a settings file of any bytes in a temporary data folder, loaded and read
// through every reader the program uses at start (servers with their sealed passwords, identity,
// root values, theme), then saved and loaded again. The servers read after the round trip must be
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const test::TempDir folder;
    static const bool placed = [] {
        settings::SetDataFolder(folder.File("data"));
        settings::SetKeyFolder(folder.File("key"));
        std::filesystem::create_directories(folder.File("data"));
        return true;
    }();
    (void)placed;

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
    if (settings::ReadServers() != before) {
        std::fprintf(stderr, "the servers changed across a save and a load\n");
        std::abort();
    }
    return 0;
}
