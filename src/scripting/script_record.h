// A_SCRIPT: one user script (name, text, kind, trigger patterns) and the rule that decides its kind.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace parlix::scripting {

// Kinds as stored in the settings file ("Type").
enum ScriptKind : int { kAutomatic = 0, kCommandList = 1, kJavaScript = 2, kPowerShell = 3 };

// Text whose presence marks automatic-kind content as PowerShell (ASCII).
inline constexpr std::string_view kPowerShellMarker = "GetActiveObject(\"";

struct A_SCRIPT {
    std::u16string name;     // "Command" in the settings file; runs the script as "/name"
    std::u16string content;  // the script text
    int kind = kAutomatic;
    std::vector<std::u16string> triggers;  // patterns matched against whole received lines; never empty ones
    std::string powerShellMarker = std::string(kPowerShellMarker);
    // Off: the script neither triggers nor runs by name ("Enabled"="0" in the settings file,
    // written only then, so files of scripts that are on stay as they were).
    bool enabled = true;
    bool selected = false;  // the record the Scripts page edits
};

// A new record with those fields (not selected).
std::shared_ptr<A_SCRIPT> MakeScript(std::u16string name, int kind, std::u16string content,
                                     std::vector<std::u16string> triggers = {});

// The kind a record runs as: its own kind when not automatic, else decided from the content.
// Empty content runs nothing. PowerShell: the marker, a call of gdbus or dbus-send, or a line
// starting with a variable ("$name"), "param(" or "Write-Host". Else JavaScript: a function
// ("function f(", "function ("), a declaration ("let", "const", "var" followed by a name and
// "=", ";", ",", "of", "in" or the line end), "=>" or "Parlix.". Keywords count as whole words
// only, so a command list saying "let's go" or "/join #variety" stays a command list.
// Otherwise a command list.
int EffectiveKind(const std::u16string& content, int kind);
inline int EffectiveKind(const A_SCRIPT& script)
{
    return EffectiveKind(script.content, script.kind);
}

}  // namespace parlix::scripting
