// Decides whether the UI is light or dark from the `Theme` setting and the desktop's theme.
#pragma once

#include <memory>
#include <optional>

namespace parlix::settings {

// The `Theme` setting as the program understands it.
enum class ThemeChoice {
    FollowSystem = 0,
    Light = 1,
    Dark = 2,
};

// Tells whether the desktop uses a light theme. The Qt layer implements it; without one, the
// desktop counts as light. It is asked on every decision that follows the system, so an
// implementation should answer from a value it keeps current rather than query each time.
class SystemThemeSource {
public:
    virtual ~SystemThemeSource() = default;
    // true light, false dark, nullopt when the desktop's choice cannot be read.
    virtual std::optional<bool> UsesLightTheme() = 0;
};

// Installs the source of the desktop theme (nullptr: light). Callable from any thread.
void SetSystemThemeSource(std::shared_ptr<SystemThemeSource> source);

// Maps a stored `Theme` value. Only 1 and 2 pick a theme; 0, an empty value and any other
// number (only reachable by editing the file) follow the system, the program's default.
ThemeChoice ToThemeChoice(int stored);

// Reads `Theme` from the settings document (adding it when missing, as every lookup does).
ThemeChoice ReadThemeChoice();

// The desktop's theme; a desktop whose choice cannot be read counts as light.
bool SystemUsesLightTheme();

// The decision itself: dark when chosen, or when following a dark desktop.
bool ThemeIsDark(ThemeChoice choice, bool systemUsesLight);

// The decision for the current settings and desktop. The desktop is only asked when the
// setting follows it.
bool EffectiveThemeIsDark();

}  // namespace parlix::settings
