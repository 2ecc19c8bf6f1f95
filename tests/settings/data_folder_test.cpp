// Default folders after the XDG base-directory rules, and the explicit data folder override.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "settings/data_folder.h"
#include "settings/settings_store.h"
#include "support/temp_dir.h"

namespace {

using namespace parlix::settings;

// Sets or unsets an environment variable for one scope.
class ScopedEnv {
public:
    // The old value is copied into a string before the change, because the pointer from getenv may
    // no longer hold once the environment is modified. A variable that was not set leaves m_old
    // empty, which is different from one set to "".
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        if (const char* old = std::getenv(name)) m_old = old;
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    // Runs on every way out of the scope, so a test that holds several of these gets its variables
    // back in reverse order of construction.
    ~ScopedEnv()
    {
        if (m_old) {
            ::setenv(m_name, m_old->c_str(), 1);
        } else {
            ::unsetenv(m_name);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; the callers pass string
    // literals.
    const char* m_name;
    std::optional<std::string> m_old;
};

struct FolderCase {
    const char* name;
    // nullptr unsets the variable, while "" sets it to an empty value.
    const char* configHome;
    const char* dataHome;
    const char* expectedData;
    const char* expectedKeys;
};

void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.name; }

class DefaultFolderTest : public ::testing::TestWithParam<FolderCase> {};

TEST_P(DefaultFolderTest, FollowsXdgRules)
{
    // A fixed HOME makes the fallback rows come out the same on all machines.
    ScopedEnv home("HOME", "/home/u");
    ScopedEnv config("XDG_CONFIG_HOME", GetParam().configHome);
    ScopedEnv data("XDG_DATA_HOME", GetParam().dataHome);
    const std::string id = "/3fa58971-b89d-4ba3-be2f-0a2790dfc6b3";
    // The data folder goes with XDG_CONFIG_HOME and the key folder with XDG_DATA_HOME: the Set row
    // expects /cfg for data and /dat for keys.
    EXPECT_EQ(DefaultDataFolder(), GetParam().expectedData + id);
    EXPECT_EQ(DefaultKeyFolder(), GetParam().expectedKeys + id);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, DefaultFolderTest,
    ::testing::Values(FolderCase{"Unset", nullptr, nullptr, "/home/u/.config", "/home/u/.local/share"},
                      FolderCase{"Set", "/cfg", "/dat", "/cfg", "/dat"},
                      FolderCase{"EmptyCountsAsUnset", "", "", "/home/u/.config", "/home/u/.local/share"},
                      FolderCase{"RelativeCountsAsUnset", "cfg", "dat", "/home/u/.config", "/home/u/.local/share"}),
    [](const auto& info) { return std::string(info.param.name); });

// Without HOME the password database names the home folder; an account without one has no
// default folders at all (never a shared temporary folder where others could plant files).
TEST(HomeFolderTest, WithoutHomeVariableThePasswordDatabaseDecides)
{
    ScopedEnv home("HOME", nullptr);
    ScopedEnv config("XDG_CONFIG_HOME", nullptr);
    ScopedEnv data("XDG_DATA_HOME", nullptr);
    // What the account database says depends on the machine, so the test accepts both outcomes and
    // checks that the folders agree with it.
    const std::optional<std::filesystem::path> own = PasswordHomeFolder(::getuid());
    EXPECT_EQ(HomeFolder(), own);
    if (own) {
        EXPECT_EQ(DefaultDataFolder(), *own / ".config" / kDataFolderName);
        EXPECT_EQ(DefaultKeyFolder(), *own / ".local" / "share" / kDataFolderName);
    } else {
        EXPECT_FALSE(DefaultDataFolder());
        EXPECT_FALSE(DefaultKeyFolder());
    }
    EXPECT_FALSE(PasswordHomeFolder(3999999999u)) << "no account has this id";
}

TEST(DataFolderOverride, SettingsFileLivesInChosenFolder)
{
    parlix::test::TempDir dir;
    // Neither level exists yet, so the load below has to create both a and b.
    SetDataFolder(dir.Path() / "a" / "b");
    EXPECT_EQ(SettingsFilePath(), dir.Path() / "a" / "b" / "settings.xml");
    LoadSettings();
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / "a" / "b"));
}

}  // namespace
