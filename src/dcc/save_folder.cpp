// Reading the desktop's download folder, and remembering where the user saved last.
#include "dcc/save_folder.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string_view>

#include "engine/protocol/utf_text.h"

namespace parlix::dcc {

namespace {

std::u16string& LastFolder()
{
    // Built on the first call and kept until the program ends. An empty string means that nothing
    // has been remembered yet; SaveFolder tests for exactly that.
    static std::u16string folder;
    return folder;
}

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

bool IsFolder(const std::string& path)
{
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// XDG_DOWNLOAD_DIR="$HOME/Downloads" -> home + "/Downloads"; an absolute path stays; anything
// else (no quotes, a relative path) is not used.
std::string DesktopDownloadFolder(const std::string& home)
{
    std::string config = Environment("XDG_CONFIG_HOME");
    // An unset, empty or relative value counts as no setting.
    if (config.empty() || config.front() != '/') config = home + "/.config";
    std::ifstream file(config + "/user-dirs.dirs");
    constexpr std::string_view kKey = "XDG_DOWNLOAD_DIR=\"";
    for (std::string line; std::getline(file, line);) {
        if (!line.starts_with(kKey) || !line.ends_with('"')) continue;
        // Cuts out what stands between the quotes: XDG_DOWNLOAD_DIR="/data" has 24 characters, 18
        // of them the key with its opening quote, which leaves 24 - 18 - 1 = 5 for /data. A value
        // that is still relative after the next step is passed over and the search goes on with
        // later lines.
        std::string value = line.substr(kKey.size(), line.size() - kKey.size() - 1);
        if (value.starts_with("$HOME")) value = home + value.substr(5);
        if (value.starts_with('/')) return value;
    }
    return {};
}

}  // namespace

std::u16string SaveFolder()
{
    if (!LastFolder().empty()) return LastFolder();
    const std::string home = Environment("HOME");
    if (home.empty()) return {};
    // Tried in order; an empty result from the desktop's file fails IsFolder and falls through to
    // the next.
    for (const std::string& candidate : {DesktopDownloadFolder(home), home + "/Downloads"}) {
        if (IsFolder(candidate)) return engine::ToUtf16(candidate);
    }
    return engine::ToUtf16(home);
}

void RememberSaveFolder(const std::u16string& chosenPath)
{
    const auto slash = chosenPath.find_last_of(u'/');
    if (slash == std::u16string::npos) return;
    // For "/f.txt" the part before the slash is empty, which would read as nothing remembered, so
    // the root is stored as "/".
    LastFolder() = slash == 0 ? u"/" : chosenPath.substr(0, slash);
}

}  // namespace parlix::dcc
