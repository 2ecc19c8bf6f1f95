// Secrets in the desktop keyring: references, the values read this run and the keyring's state.
#include "settings/keyring_secrets.h"

#include <openssl/rand.h>

#include <map>
#include <mutex>
#include <set>

#include "settings/secret_box.h"
#include "settings/secret_keeper.h"
#include "settings/settings_keys.h"
#include "settings/settings_store.h"
#include "settings/ui_messages.h"
#include "xml/text_conversion.h"

namespace parlix::settings {

namespace {

constexpr std::size_t kIdDigits = 32;

// Taken after the settings lock when both are held, and never while the keyring is asked.
struct Keyring {
    std::mutex mutex;
    std::shared_ptr<SecretVault> vault;
    std::optional<KeyringState> state;  // unknown until the keyring was asked
    // The values read this run; nullopt: the reference could not be read, which is not asked
    // again this run (a locked keyring would prompt at every read).
    std::map<std::string, std::optional<std::string>, std::less<>> read;
    // References the file held at load or that a save put there: the entries a save may drop.
    std::set<std::string, std::less<>> known;
    bool refusalTold = false;
    std::vector<SettingsNotice> notices;
};

Keyring& TheKeyring()
{
    static Keyring keyring;
    return keyring;
}

std::shared_ptr<SecretVault> Vault()
{
    std::lock_guard lock(TheKeyring().mutex);
    return TheKeyring().vault;
}

std::optional<VaultEntry> ParseReference(std::string_view reference)
{
    if (!IsKeyringReference(reference)) return std::nullopt;
    const std::string_view rest = reference.substr(kKeyringPrefix.size());
    const std::size_t colon = rest.find(':');
    if (colon == 0 || colon == std::string_view::npos) return std::nullopt;
    return VaultEntry{std::string(rest.substr(0, colon)), std::string(rest.substr(colon + 1))};
}

std::string MakeReference(const VaultEntry& entry)
{
    return std::string(kKeyringPrefix) + entry.id + ":" + entry.label;
}

std::optional<std::string> NewId()
{
    unsigned char bytes[kIdDigits / 2];
    if (RAND_bytes(bytes, sizeof bytes) != 1) return std::nullopt;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id;
    for (const unsigned char byte : bytes) {
        id += kHex[byte >> 4];
        id += kHex[byte & 15];
    }
    return id;
}

// Records what the keyring answered. A refusal (or a keyring that does not answer) is told
// once per vault and ends moving secrets there for this run; true when the keyring took part.
bool Record(const VaultRead& answer)
{
    Keyring& keyring = TheKeyring();
    std::lock_guard lock(keyring.mutex);
    switch (answer.status) {
    case VaultStatus::Stored:
    case VaultStatus::NotFound:
        if (keyring.state != KeyringState::Unusable) keyring.state = KeyringState::InUse;
        return true;
    case VaultStatus::NoService:
        if (keyring.state != KeyringState::Unusable) keyring.state = KeyringState::Missing;
        return false;
    case VaultStatus::Refused:
    case VaultStatus::Failed:
        keyring.state = KeyringState::Unusable;
        if (!keyring.refusalTold) {
            keyring.refusalTold = true;
            keyring.notices.push_back({SettingsNotice::Kind::KeyringRefused, {}, {}, answer.reason});
        }
        return false;
    }
    return false;
}

bool MayMove()
{
    std::lock_guard lock(TheKeyring().mutex);
    return TheKeyring().vault && TheKeyring().state != KeyringState::Unusable;
}

std::shared_ptr<XMLK::XMLVariable> Named(const XMLK::XMLElement& element, std::string_view name)
{
    for (const auto& variable : element.Variables()) {
        if (variable && variable->name == name) return variable;
    }
    return nullptr;
}

std::u16string TextOf(const XMLK::XMLElement& element, std::string_view name)
{
    const auto variable = Named(element, name);
    return variable ? variable->ValueWide() : std::u16string();
}

struct SecretSlot {
    std::shared_ptr<XMLK::XMLVariable> variable;
    UiMessage label;
    std::u16string owner;  // the network's name (its address when unnamed), the AI service or the proxy
};

// Every secret attribute the document holds, with what its keyring entry is labelled after.
std::vector<SecretSlot> SecretSlots(XMLK::XML& doc)
{
    std::vector<SecretSlot> slots;
    if (auto key = Named(doc.root, keys::kAiApiKey)) {
        slots.push_back({key, UiMessage::KeyringAiLabel, TextOf(doc.root, keys::kAiServer)});
    }
    if (auto proxy = Named(doc.root, keys::kProxyPassword)) {
        slots.push_back({proxy, UiMessage::KeyringProxyLabel, TextOf(doc.root, keys::kProxy)});
    }
    for (const auto& servers : doc.root.Children()) {
        if (!servers || servers->name != keys::kServersElement) continue;
        for (const auto& entry : servers->Children()) {
            if (!entry) continue;
            std::u16string owner = TextOf(*entry, keys::kServerName);
            if (owner.empty()) owner = TextOf(*entry, keys::kAddress);
            if (auto password = Named(*entry, keys::kPassword)) {
                slots.push_back({password, UiMessage::KeyringServerLabel, owner});
            }
            if (auto sasl = Named(*entry, keys::kSaslPassword)) {
                slots.push_back({sasl, UiMessage::KeyringSaslLabel, owner});
            }
            if (auto proxy = Named(*entry, keys::kProxyPassword)) {
                slots.push_back({proxy, UiMessage::KeyringProxyLabel, owner});
            }
        }
    }
    return slots;
}

std::set<std::string, std::less<>> ReferencesIn(XMLK::XML& doc)
{
    std::set<std::string, std::less<>> references;
    for (const SecretSlot& slot : SecretSlots(doc)) {
        if (IsKeyringReference(slot.variable->Value())) references.insert(slot.variable->Value());
    }
    return references;
}

// The secret a slot holds in the file itself (plain or sealed); nullopt when there is none to
// move: empty, a reference already, or a sealed value that does not open (kept as it is).
std::optional<std::string> FileSecret(const XMLK::XMLVariable& variable)
{
    const std::string& value = variable.Value();
    if (value.empty() || IsKeyringReference(value)) return std::nullopt;
    std::string plain = RevealWithUserKey(value, variable.name);
    if (plain.empty()) return std::nullopt;
    return plain;
}

// Writes one secret to the keyring; the reference when the keyring took it.
std::optional<std::string> MoveOne(SecretVault& vault, const SecretSlot& slot, const std::string& plain)
{
    const std::optional<std::string> id = NewId();
    if (!id) return std::nullopt;
    const VaultEntry entry{*id, XMLK::ToUtf8(FormatUiMessage(slot.label, {slot.owner}))};
    if (!Record(vault.Write(entry, plain))) return std::nullopt;
    std::string reference = MakeReference(entry);
    // Known (droppable) only once the document holds it, see MoveSecretsToKeyring.
    std::lock_guard lock(TheKeyring().mutex);
    TheKeyring().read[reference] = plain;
    return reference;
}

}  // namespace

bool IsKeyringReference(std::string_view stored) { return stored.starts_with(kKeyringPrefix); }

void SetSecretVault(std::shared_ptr<SecretVault> vault)
{
    Keyring& keyring = TheKeyring();
    std::lock_guard lock(keyring.mutex);
    keyring.vault = std::move(vault);
    keyring.state.reset();
    keyring.refusalTold = false;
    // A new keyring is read afresh: what the earlier one could not read, this one may.
    keyring.read.clear();
}

std::shared_ptr<SecretVault> CurrentSecretVault() { return Vault(); }

KeyringState CurrentKeyringState()
{
    const std::shared_ptr<SecretVault> vault = Vault();
    if (!vault) return KeyringState::Missing;
    {
        std::lock_guard lock(TheKeyring().mutex);
        if (TheKeyring().state) return *TheKeyring().state;
    }
    // An entry nobody wrote: the keyring's answer says whether it is there.
    Record(vault->Read(VaultEntry{"0", "Parlix"}));
    std::lock_guard lock(TheKeyring().mutex);
    return TheKeyring().state.value_or(KeyringState::Missing);
}

std::optional<std::string> RevealReference(std::string_view reference)
{
    const std::optional<VaultEntry> entry = ParseReference(reference);
    if (!entry) return std::nullopt;
    std::shared_ptr<SecretVault> vault;
    {
        Keyring& keyring = TheKeyring();
        std::lock_guard lock(keyring.mutex);
        if (const auto found = keyring.read.find(reference); found != keyring.read.end()) return found->second;
        if (!keyring.vault) return std::nullopt;
        // A keyring that refused or did not answer is not asked again this run: each question
        // could prompt again or wait its whole time again.
        if (keyring.state == KeyringState::Unusable) {
            keyring.read.emplace(std::string(reference), std::nullopt);
            return std::nullopt;
        }
        vault = keyring.vault;
    }
    const VaultRead answer = vault->Read(*entry);
    Record(answer);
    std::optional<std::string> secret;
    if (answer.status == VaultStatus::Stored) secret = answer.secret;
    std::lock_guard lock(TheKeyring().mutex);
    TheKeyring().read.emplace(std::string(reference), secret);
    return secret;
}

void FetchKeyringSecrets()
{
    const auto references = WithSettings([](XMLK::XML& doc) { return ReferencesIn(doc); });
    for (const std::string& reference : references) RevealReference(reference);
    CurrentKeyringState();
    for (SettingsNotice& notice : TakeKeyringNotices()) AddSettingsNotice(std::move(notice));
}

void MoveSecretsToKeyring(std::vector<SettingsNotice>& notices)
{
    // One move at a time, so two saves never file the same secret twice. A save that finds
    // another one moving leaves the move to it; try_lock also keeps a save made inside
    // WithSettings from waiting for a mover that waits for the settings lock.
    static std::mutex moving;
    std::unique_lock turn(moving, std::try_to_lock);
    const std::shared_ptr<SecretVault> vault = Vault();
    if (turn.owns_lock() && vault) {
        struct Move {
            SecretSlot slot;
            std::string stored;  // the value as collected
            std::string plain;
        };
        std::vector<Move> moves = WithSettings([](XMLK::XML& doc) {
            std::vector<Move> found;
            for (SecretSlot& slot : SecretSlots(doc)) {
                if (auto plain = FileSecret(*slot.variable)) found.push_back({slot, slot.variable->Value(), *plain});
            }
            return found;
        });
        // The keyring is asked without the settings lock: a prompt may keep it busy.
        std::vector<std::pair<Move*, std::string>> taken;
        for (Move& move : moves) {
            if (!MayMove()) break;
            const std::optional<std::string> reference = MoveOne(*vault, move.slot, move.plain);
            // Nothing is lost: a value the keyring did not take stays as the file had it.
            if (!reference) break;
            taken.emplace_back(&move, *reference);
        }
        std::vector<std::string> overtaken;
        WithSettings([&](XMLK::XML&) {
            for (const auto& [move, reference] : taken) {
                // A value changed meanwhile is newer than what was filed.
                if (move->slot.variable->Value() == move->stored) {
                    move->slot.variable->SetValue(reference);
                } else {
                    overtaken.push_back(reference);
                }
                // Under the settings lock, as a save's DroppedReferences is: a save never sees
                // a reference known that the document does not hold yet.
                std::lock_guard lock(TheKeyring().mutex);
                TheKeyring().known.insert(reference);
            }
        });
        RemoveEntries(overtaken, notices);
    }
    for (SettingsNotice& notice : TakeKeyringNotices()) notices.push_back(std::move(notice));
}

std::vector<std::string> DroppedReferences(XMLK::XML& doc)
{
    const auto present = ReferencesIn(doc);
    std::vector<std::string> dropped;
    std::lock_guard lock(TheKeyring().mutex);
    for (const std::string& reference : TheKeyring().known) {
        if (!present.contains(reference)) dropped.push_back(reference);
    }
    return dropped;
}

void RemoveEntries(const std::vector<std::string>& references, std::vector<SettingsNotice>& notices)
{
    const std::shared_ptr<SecretVault> vault = Vault();
    for (const std::string& reference : references) {
        const std::optional<VaultEntry> entry = ParseReference(reference);
        // An entry that cannot be removed now stays known and is tried after the next save.
        if (!vault || !MayMove() || !entry) break;
        if (!Record(vault->Remove(*entry))) break;
        std::lock_guard lock(TheKeyring().mutex);
        TheKeyring().known.erase(reference);
        TheKeyring().read.erase(reference);
    }
    for (SettingsNotice& notice : TakeKeyringNotices()) notices.push_back(std::move(notice));
}

void NoteLoadedReferences(XMLK::XML& doc)
{
    auto references = ReferencesIn(doc);
    std::lock_guard lock(TheKeyring().mutex);
    TheKeyring().known = std::move(references);
}

std::vector<SettingsNotice> TakeKeyringNotices()
{
    std::lock_guard lock(TheKeyring().mutex);
    return std::exchange(TheKeyring().notices, {});
}

}  // namespace parlix::settings
