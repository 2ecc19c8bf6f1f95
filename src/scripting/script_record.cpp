// The kind a script runs as, decided from its stored kind and, for automatic ones, its text.
#include "scripting/script_record.h"

#include <string_view>
#include <utility>

namespace parlix::scripting {

namespace {

using Text = std::u16string_view;

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }
bool IsAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
// Characters of a JavaScript or PowerShell name; any non-ASCII character counts, as names may
// be written in any alphabet.
bool IsNameStart(char16_t c) { return IsAsciiLetter(c) || c == u'_' || c == u'$' || c >= 0x80; }
bool IsNamePart(char16_t c) { return IsNameStart(c) || IsDigit(c); }

char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? c - u'A' + u'a' : c; }

bool StartsWithNoCase(Text text, Text prefix)
{
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (Lower(text[i]) != Lower(prefix[i])) return false;
    }
    return true;
}

Text SkipBlanks(Text text)
{
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    return text;
}

Text SkipName(Text text)
{
    while (!text.empty() && IsNamePart(text.front())) text.remove_prefix(1);
    return text;
}

// Calls f(rest) at every place where word begins as a whole word (no name character before it
// or right after it); true as soon as f is.
template <typename F>
bool AnyWord(Text text, Text word, F&& f)
{
    for (std::size_t at = text.find(word); at != text.npos; at = text.find(word, at + 1)) {
        if (at > 0 && IsNamePart(text[at - 1])) continue;
        const Text rest = text.substr(at + word.size());
        if (!rest.empty() && IsNamePart(rest.front())) continue;
        if (f(rest)) return true;
    }
    return false;
}

// "let x = 1", "const {a} = o", "for (var i of list)": a declaration, not "let's go" or
// "let me know", which command lists send as chat.
bool DeclaresAName(Text rest)
{
    if (rest.empty() || !IsBlank(rest.front())) return false;
    rest = SkipBlanks(rest);
    if (!rest.empty() && (rest.front() == u'{' || rest.front() == u'[')) return true;
    if (rest.empty() || !IsNameStart(rest.front())) return false;
    rest = SkipBlanks(SkipName(rest));
    if (rest.empty()) return true;
    if (rest.front() == u'=' || rest.front() == u';' || rest.front() == u',') return true;
    return (rest.starts_with(u"of") || rest.starts_with(u"in")) && (rest.size() == 2 || !IsNamePart(rest[2]));
}

// "function f(", "function (" or "function*": not "the function of the bot".
bool DefinesAFunction(Text rest)
{
    rest = SkipBlanks(rest);
    if (!rest.empty() && rest.front() == u'*') return true;
    return SkipBlanks(SkipName(rest)).starts_with(u"(");
}

bool LooksLikeJavaScript(Text content)
{
    if (AnyWord(content, u"function", DefinesAFunction)) return true;
    for (const Text keyword : {u"var", u"let", u"const"}) {
        if (AnyWord(content, keyword, DeclaresAName)) return true;
    }
    if (content.find(u"=>") != content.npos) return true;
    // The automation object, as scripts name it.
    for (std::size_t at = content.find(u"Parlix."); at != content.npos; at = content.find(u"Parlix.", at + 1)) {
        if (at == 0 || !IsNamePart(content[at - 1])) return true;
    }
    return false;
}

// A line as PowerShell writes it and no command list or JavaScript does: "$token = …" (a
// variable, so "$5 for the pot" stays chat), "param(" and "Write-Host".
bool IsPowerShellLine(Text line)
{
    line = SkipBlanks(line);
    if (line.size() > 1 && line[0] == u'$' && (IsAsciiLetter(line[1]) || line[1] == u'_' || line[1] == u'{')) {
        return true;
    }
    if (StartsWithNoCase(line, u"param")) {
        if (SkipBlanks(line.substr(5)).starts_with(u"(")) return true;
    }
    return StartsWithNoCase(line, u"Write-Host") && (line.size() == 10 || !IsNamePart(line[10]));
}

bool LooksLikePowerShell(Text content, Text marker)
{
    if (content.find(marker) != content.npos) return true;
    // On Linux a PowerShell script reaches the client through the bus tools.
    const auto isCall = [](Text rest) { return rest.empty() || IsBlank(rest.front()); };
    if (AnyWord(content, u"gdbus", isCall) || AnyWord(content, u"dbus-send", isCall)) return true;
    while (!content.empty()) {
        const std::size_t end = content.find_first_of(u"\r\n");
        if (IsPowerShellLine(content.substr(0, end))) return true;
        if (end == content.npos) break;
        content.remove_prefix(end + 1);
    }
    return false;
}

}  // namespace

std::shared_ptr<A_SCRIPT> MakeScript(std::u16string name, int kind, std::u16string content,
                                     std::vector<std::u16string> triggers)
{
    auto script = std::make_shared<A_SCRIPT>();
    script->name = std::move(name);
    script->kind = kind;
    script->content = std::move(content);
    script->triggers = std::move(triggers);
    return script;
}

int EffectiveKind(const std::u16string& content, int kind)
{
    if (kind != kAutomatic) return kind;
    if (content.empty()) return kAutomatic;
    // PowerShell first: its scripts may name "Parlix." or hold "function f($x)", while no
    // JavaScript line starts with a PowerShell variable or calls the bus tools.
    // The marker is ASCII, so widening each byte gives its UTF-16 form.
    static const std::u16string marker(kPowerShellMarker.begin(), kPowerShellMarker.end());
    if (LooksLikePowerShell(content, marker)) return kPowerShell;
    if (LooksLikeJavaScript(content)) return kJavaScript;
    return kCommandList;
}

}  // namespace parlix::scripting
