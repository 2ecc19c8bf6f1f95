// The kind a script runs as, decided from its stored kind and, for automatic ones, its text.
#include "scripting/script_record.h"

#include <string_view>

namespace parlix::scripting {

namespace {

bool Contains(std::u16string_view text, std::u16string_view word) { return text.find(word) != text.npos; }

}  // namespace

int EffectiveKind(const std::u16string& content, int kind)
{
    if (kind != kAutomatic) return kind;
    if (content.empty()) return kAutomatic;
    // Plain substring tests, no word boundaries: "/join #variety" holds "var" and is JavaScript.
    if (Contains(content, u"function") || Contains(content, u"var") || Contains(content, u"let")) {
        return kJavaScript;
    }
    // The marker is ASCII, so widening each byte gives its UTF-16 form.
    static const std::u16string marker(kPowerShellMarker.begin(), kPowerShellMarker.end());
    if (Contains(content, marker)) return kPowerShell;
    return kCommandList;
}

}  // namespace parlix::scripting
