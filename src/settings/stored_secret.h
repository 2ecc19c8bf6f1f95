// Secret attributes of the settings document: revealing, storing, and sealing before a save.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "xml/xml_document.h"

namespace parlix::settings {

// The secret held by variable (named after its attribute), revealed; empty when it cannot be.
// A keyring reference is read from the keyring (once per run, see keyring_secrets.h).
std::u16string RevealSecret(const XMLK::XMLVariable& variable);

// Stores plain into variable in sealed form. When no key can be had, the plain value is kept in
// memory for this run only: the next save writes it as empty. An empty value stays empty.
// Over a keyring reference, the secret it names (or an empty value when it cannot be read)
// leaves the reference as it is.
void StoreSecret(XMLK::XMLVariable& variable, std::u16string_view plain);

// Values a save wrote as empty because they could not be sealed, to put back afterwards.
using BlankedSecrets = std::vector<std::pair<std::shared_ptr<XMLK::XMLVariable>, std::string>>;

// Before a save: seals in place every plain secret of the document (AI_APIKey and ProxyPassword
// on the root; Password, SaslPassword and ProxyPassword on each entry of every "Servers" element);
// one that cannot be sealed is blanked and returned. Keyring references stay as they are. Adds
// no attribute or element.
BlankedSecrets SealPlainSecrets(XMLK::XML& doc);
void RestoreBlankedSecrets(const BlankedSecrets& blanked);

}  // namespace parlix::settings
