// Where the save dialog starts: the desktop's download folder, ~/Downloads, home, and the last
// folder used.
#include "dcc/save_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "scripting/scoped_env.h"
#include "support/temp_dir.h"

namespace parlix::dcc {
namespace {

// Checks which folder SaveFolder() proposes as its surroundings change step by step. HOME and
// XDG_CONFIG_HOME point into a temporary directory before the first call, so the real desktop
// settings play no part. The steps build on each other and their order matters: Downloads must
// exist before the table runs, because two of its cases fall back to it, and the remembered folder
// comes last because it wins over the settings file.
TEST(SaveFolder, TheDesktopsDownloadFolderThenDownloadsThenHomeThenTheLastUsed)
{
    parlix::test::TempDir home;
    const std::filesystem::path config = home.Path() / "config";
    std::filesystem::create_directories(config);
    const parlix::test::ScopedEnv homeVariable("HOME", home.Path().string());
    const parlix::test::ScopedEnv configVariable("XDG_CONFIG_HOME", config.string());
    const auto folder = [&](const char* name) { return (home.Path() / name).u16string(); };

    EXPECT_EQ(SaveFolder(), home.Path().u16string()) << "no download folder at all";
    std::filesystem::create_directory(home.Path() / "Downloads");
    EXPECT_EQ(SaveFolder(), folder("Downloads"));

    // A null line is built in the loop, since the temporary directory's absolute path is only
    // known at run time.
    const struct {
        const char* name;
        const char* line;
        const char* expected;
    } cases[] = {
        {"home_relative", "XDG_DOWNLOAD_DIR=\"$HOME/Telechargements\"", "Telechargements"},
        {"absolute", nullptr, "Absolute"},
        {"relative_ignored", "XDG_DOWNLOAD_DIR=\"elsewhere\"", "Downloads"},
        {"missing_folder_ignored", "XDG_DOWNLOAD_DIR=\"$HOME/gone\"", "Downloads"},
    };
    std::filesystem::create_directory(home.Path() / "Telechargements");
    std::filesystem::create_directory(home.Path() / "Absolute");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string line = c.line != nullptr ? std::string(c.line)
                                                   : "XDG_DOWNLOAD_DIR=\"" + (home.Path() / "Absolute").string() + "\"";
        home.Write("config/user-dirs.dirs", "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n" +
                                                line + "\n");
        EXPECT_EQ(SaveFolder(), folder(c.expected));
    }

    RememberSaveFolder(folder("Absolute") + u"/file.bin");
    EXPECT_EQ(SaveFolder(), folder("Absolute"));
    // A path without a folder part leaves the remembered folder as it was, rather than clearing
    // it.
    RememberSaveFolder(u"no-folder-part");
    EXPECT_EQ(SaveFolder(), folder("Absolute"));
}

}  // namespace
}  // namespace parlix::dcc
