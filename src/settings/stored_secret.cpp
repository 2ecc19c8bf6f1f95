// Secret attributes in the settings document: sealed at rest, revealed only on request.
#include "settings/stored_secret.h"

#include "settings/keyring_secrets.h"
#include "settings/secret_box.h"
#include "settings/secret_keeper.h"
#include "settings/settings_keys.h"
#include "xml/text_conversion.h"

namespace parlix::settings {

namespace {

void SealInPlace(const std::shared_ptr<XMLK::XMLVariable>& variable, BlankedSecrets& blanked)
{
    if (!variable || variable->Value().empty() || IsSealed(variable->Value())) return;
    if (IsKeyringReference(variable->Value())) return;
    if (auto sealed = SealWithUserKey(variable->Value(), variable->name)) {
        variable->SetValue(*sealed);
        return;
    }
    blanked.emplace_back(variable, variable->Value());
    variable->SetValue("");
}

void SealNamed(XMLK::XMLElement& element, std::string_view name, BlankedSecrets& blanked)
{
    // The loop goes on after a match, so a duplicate attribute of that name is sealed too.
    for (const auto& variable : element.Variables()) {
        if (variable && variable->name == name) SealInPlace(variable, blanked);
    }
}

}  // namespace

std::u16string RevealSecret(const XMLK::XMLVariable& variable)
{
    if (IsKeyringReference(variable.Value())) return XMLK::ToUtf16(RevealReference(variable.Value()).value_or(""));
    return XMLK::ToUtf16(RevealWithUserKey(variable.Value(), variable.name));
}

void StoreSecret(XMLK::XMLVariable& variable, std::u16string_view plain)
{
    const std::string utf8 = XMLK::ToUtf8(plain);
    if (IsKeyringReference(variable.Value())) {
        // Writers hand every field back, changed or not. The same secret keeps its entry, and
        // an empty one over a secret that could not be read (a locked keyring) is no change
        // either: it must not wipe what the keyring still holds. A new value is sealed here and
        // moves to the keyring at the next save, which then drops the old entry.
        const std::optional<std::string> kept = RevealReference(variable.Value());
        if (kept ? *kept == utf8 : utf8.empty()) return;
    }
    if (utf8.empty()) {
        variable.SetValue("");
        return;
    }
    if (auto sealed = SealWithUserKey(utf8, variable.name)) {
        variable.SetValue(*sealed);
        return;
    }
    // A plain value that looks sealed would be written as it is: keep nothing rather than that.
    variable.SetValue(IsSealed(utf8) ? std::string() : utf8);
}

BlankedSecrets SealPlainSecrets(XMLK::XML& doc)
{
    BlankedSecrets blanked;
    SealNamed(doc.root, keys::kAiApiKey, blanked);
    SealNamed(doc.root, keys::kProxyPassword, blanked);
    for (const auto& servers : doc.root.Children()) {
        if (!servers || servers->name != keys::kServersElement) continue;
        for (const auto& entry : servers->Children()) {
            if (!entry) continue;
            SealNamed(*entry, keys::kPassword, blanked);
            SealNamed(*entry, keys::kSaslPassword, blanked);
            SealNamed(*entry, keys::kProxyPassword, blanked);
        }
    }
    return blanked;
}

void RestoreBlankedSecrets(const BlankedSecrets& blanked)
{
    for (const auto& [variable, value] : blanked) variable->SetValue(value);
}

}  // namespace parlix::settings
