// Reads the `Theme` setting and the desktop theme and turns them into light or dark.
#include "settings/theme.h"

#include <mutex>
#include <utility>

#include "settings/settings_keys.h"
#include "settings/settings_store.h"

namespace parlix::settings {
namespace {

std::mutex g_sourceMutex;
std::shared_ptr<SystemThemeSource> g_source;

std::shared_ptr<SystemThemeSource> InstalledSource() {
    std::lock_guard lock(g_sourceMutex);
    return g_source;
}

}  // namespace

void SetSystemThemeSource(std::shared_ptr<SystemThemeSource> source) {
    std::lock_guard lock(g_sourceMutex);
    g_source = std::move(source);
}

ThemeChoice ToThemeChoice(int stored) {
    switch (stored) {
    case 1:
        return ThemeChoice::Light;
    case 2:
        return ThemeChoice::Dark;
    default:
        return ThemeChoice::FollowSystem;
    }
}

ThemeChoice ReadThemeChoice() {
    return ToThemeChoice(ReadRootInt(keys::kTheme, keys::kDefaultTheme));
}

bool SystemUsesLightTheme() {
    // The source is called outside the lock: it may be slow, and it must not block installers.
    const auto source = InstalledSource();
    return source ? source->UsesLightTheme().value_or(true) : true;
}

bool ThemeIsDark(ThemeChoice choice, bool systemUsesLight) {
    switch (choice) {
    case ThemeChoice::Light:
        return false;
    case ThemeChoice::Dark:
        return true;
    case ThemeChoice::FollowSystem:
        break;
    }
    return !systemUsesLight;
}

bool EffectiveThemeIsDark() {
    const ThemeChoice choice = ReadThemeChoice();
    // A fixed choice does not need the desktop, which may be slow to answer.
    const bool systemUsesLight = choice == ThemeChoice::FollowSystem ? SystemUsesLightTheme() : true;
    return ThemeIsDark(choice, systemUsesLight);
}

}  // namespace parlix::settings
