// Secrets kept in the desktop keyring: the reference the settings file holds in their place, the
// values read this run, and the move of sealed values into the keyring when the file is saved.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/secret_vault.h"
#include "settings/settings_notice.h"
#include "xml/xml_document.h"

namespace parlix::settings {

// A reference reads "keyring:" followed by the entry's id (32 hex digits), ":" and its label,
// for example "keyring:9f0c...e1:Parlix: server password for Libera". The label is part of how
// the keyring finds the entry, so it is kept as written.
inline constexpr std::string_view kKeyringPrefix = "keyring:";
bool IsKeyringReference(std::string_view stored);

// Where secrets are kept this run, as the settings page tells it.
enum class KeyringState {
    InUse,     // the keyring answered
    Missing,   // no keyring service (or none installed): secrets stay sealed in the file
    Unusable,  // the keyring refused or is locked: new secrets stay sealed in the file
};
// Asks the keyring once whether it is there when nothing has been asked yet.
KeyringState CurrentKeyringState();

// The secret a reference names, read from the keyring once per run; nullopt when it cannot be
// had (no keyring, locked, refused, gone), and then the reference stays where it is. Once the
// keyring refused or did not answer, it is not asked again until a new vault is set.
std::optional<std::string> RevealReference(std::string_view reference);

// Reads every secret the document refers to, outside the settings lock, so later reads find
// them at once; also learns whether a keyring is there. The app calls it once the vault is set.
void FetchKeyringSecrets();

// Save steps. Before the file is written, without the settings lock held: sealed and plain
// secrets move to the keyring, which is asked outside the lock (a value the keyring did not take
// stays as it was, one changed meanwhile keeps its change). With the lock held, as a save
// succeeded: the references the saved file no longer holds; then, without the lock, their
// entries are removed from the keyring (one that cannot be removed is tried after a later save).
void MoveSecretsToKeyring(std::vector<SettingsNotice>& notices);
std::vector<std::string> DroppedReferences(XMLK::XML& doc);
void RemoveEntries(const std::vector<std::string>& references, std::vector<SettingsNotice>& notices);
// After a load: the references of the file are the ones a later save may drop.
void NoteLoadedReferences(XMLK::XML& doc);

// Notices of a refusing keyring met while reading; to be told outside the settings lock.
std::vector<SettingsNotice> TakeKeyringNotices();

}  // namespace parlix::settings
