// Server entries of the settings document: attribute rules, order and secret password.
#include "settings/server_record.h"

#include "settings/int_format.h"
#include "settings/keyring_secrets.h"
#include "settings/settings_store.h"
#include "settings/stored_secret.h"
#include "xml/xml_error.h"

namespace parlix::settings {

namespace {

// Translates between the attributes of one XML entry and a ServerRecord, and applies that to the
// list under "Servers". ReadServerRecord and WriteServerRecord handle a single entry through the
// small text and flag helpers; the list functions find or create entries and call them inside
// WithSettings, which hands them the document. Reading can change the document too, because
// missing attributes are added and unusable ports rewritten. Passwords go through RevealSecret and
// StoreSecret instead of the text helpers.
std::u16string Text(XMLK::XMLElement& entry, std::string_view key) { return entry.FindOrAddVariable(key)->ValueWide(); }

void SetText(XMLK::XMLElement& entry, std::string_view key, const std::u16string& value)
{
    entry.FindOrAddVariable(key)->SetValueWide(value);
}

// Any number but 0 is on; empty or not a number is off.
bool Flag(XMLK::XMLElement& entry, std::string_view key)
{
    return ParseScanfInt(entry.FindOrAddVariable(key)->Value()).value_or(0) != 0;
}

// Normalizes what Flag accepts: an attribute holding "7" reads as on and is written back as "1".
void SetFlag(XMLK::XMLElement& entry, std::string_view key, bool on)
{
    entry.FindOrAddVariable(key)->SetValue(on ? "1" : "0");
}

// Adds the element when the document has none, so callers need no null check. The reference is for
// use inside the WithSettings callback only.
XMLK::XMLElement& ServersElement(XMLK::XML& doc) { return *doc.root.FindOrAddChild(keys::kServersElement); }

}  // namespace

int PortOrDefault(std::optional<int> port)
{
    // The empty optional is tested first, so text that is not a number takes the default as well:
    // no value, 0 and 70000 all give 6667, while 6697 stays.
    return port && *port >= keys::kLowestPort && *port <= keys::kHighestPort ? *port : keys::kDefaultPort;
}

ServerRecord ReadServerRecord(XMLK::XMLElement& entry, std::vector<SettingsNotice>* repairs)
{
    ServerRecord record;
    record.group = Text(entry, keys::kGroup);
    record.name = Text(entry, keys::kServerName);
    record.address = Text(entry, keys::kAddress);
    XMLK::XMLVariable& port = *entry.FindOrAddVariable(keys::kPort);
    // Kept as an optional for the comparison below: an empty one never equals a port, so text that
    // is not a number is repaired just like a number out of range. "70000" becomes "6667"; "6697"
    // is left as it is.
    const std::optional<int> storedPort = ParseScanfInt(port.Value());
    record.port = PortOrDefault(storedPort);
    // An empty port is the usual way to mean the default; anything else unusable is replaced,
    // so the file no longer holds a port that silently means another.
    if (!port.Value().empty() && record.port != storedPort) {
        // Without a repairs list the port is still rewritten, only nobody is told. The notice is
        // built before SetValue because it quotes the old text, and it names the server by address
        // when the name is empty.
        if (repairs) {
            SettingsNotice notice{SettingsNotice::Kind::PortReset, {}, {}, port.Value(), {}};
            notice.server = record.name.empty() ? record.address : record.name;
            repairs->push_back(std::move(notice));
        }
        port.SetValue(FormatInt(record.port));
    }
    record.ssl = Flag(entry, keys::kSsl);
    record.password = RevealSecret(*entry.FindOrAddVariable(keys::kPassword));
    record.autoCommands = Text(entry, keys::kAuto);
    record.favoriteChannels = Text(entry, keys::kFavoriteChannels);
    record.saslAccount = Text(entry, keys::kSaslAccount);
    record.saslPassword = RevealSecret(*entry.FindOrAddVariable(keys::kSaslPassword));
    record.saslExternal = Flag(entry, keys::kSaslExternal);
    record.saslPlainInClear = Flag(entry, keys::kSaslPlainInClear);
    record.certificate = Text(entry, keys::kCertificate);
    record.reconnect = Flag(entry, keys::kReconnect);
    record.nick = Text(entry, keys::kServerNick);
    record.joinFavorites = Flag(entry, keys::kJoinFavorites);
    record.connectAtStart = Flag(entry, keys::kConnectAtStart);
    const std::u16string proxy = Text(entry, keys::kProxy);
    record.proxy = ParseProxyAddress(proxy);
    // Text that yields no proxy type, "none" included, means no proxy for this server; only an
    // empty attribute follows the global setting.
    record.proxyChoice = proxy.empty()                          ? ProxyChoice::Global
                         : record.proxy.type != ProxyType::None ? ProxyChoice::Own
                                                                : ProxyChoice::None;
    // Set after the parse, because assigning its result replaces the whole proxy setting, user and
    // password included.
    record.proxy.user = Text(entry, keys::kProxyUser);
    record.proxy.password = RevealSecret(*entry.FindOrAddVariable(keys::kProxyPassword));
    record.certificatePin = Text(entry, keys::kCertificatePin);
    return record;
}

void WriteServerRecord(XMLK::XMLElement& entry, const ServerRecord& record)
{
    SetText(entry, keys::kGroup, record.group);
    SetText(entry, keys::kServerName, record.name);
    SetText(entry, keys::kAddress, record.address);
    // Written without a range check; a port out of range is reset by the next ReadServerRecord.
    entry.FindOrAddVariable(keys::kPort)->SetValue(FormatInt(record.port));
    SetFlag(entry, keys::kSsl, record.ssl);
    StoreSecret(*entry.FindOrAddVariable(keys::kPassword), record.password);
    SetText(entry, keys::kAuto, record.autoCommands);
    SetText(entry, keys::kFavoriteChannels, record.favoriteChannels);
    SetText(entry, keys::kSaslAccount, record.saslAccount);
    StoreSecret(*entry.FindOrAddVariable(keys::kSaslPassword), record.saslPassword);
    SetFlag(entry, keys::kSaslExternal, record.saslExternal);
    SetFlag(entry, keys::kSaslPlainInClear, record.saslPlainInClear);
    SetText(entry, keys::kCertificate, record.certificate);
    SetFlag(entry, keys::kReconnect, record.reconnect);
    SetText(entry, keys::kServerNick, record.nick);
    SetFlag(entry, keys::kJoinFavorites, record.joinFavorites);
    SetFlag(entry, keys::kConnectAtStart, record.connectAtStart);
    // An own proxy whose address comes out empty is stored as "none". Stored as "" it would read
    // back as Global and the server would start using the global proxy.
    const std::u16string own = ProxyAddress(record.proxy);
    SetText(entry, keys::kProxy,
            record.proxyChoice == ProxyChoice::Global ? u""
            : record.proxyChoice == ProxyChoice::Own && !own.empty() ? own
                                                                      : u"none");
    // The proxy login is written whatever proxyChoice is, so it stays in the entry under Global
    // and None too.
    SetText(entry, keys::kProxyUser, record.proxy.user);
    StoreSecret(*entry.FindOrAddVariable(keys::kProxyPassword), record.proxy.password);
    SetText(entry, keys::kCertificatePin, record.certificatePin);
}

std::vector<ServerRecord> ReadServers()
{
    std::vector<SettingsNotice> repairs;
    // Repairs are gathered in a local list while the callback runs, since they may be announced
    // only after it returns.
    std::vector<ServerRecord> records = WithSettings([&](XMLK::XML& doc) {
        std::vector<ServerRecord> read;
        for (const auto& entry : ServersElement(doc).Children()) {
            if (entry) read.push_back(ReadServerRecord(*entry, &repairs));
        }
        return read;
    });
    // Told outside the settings lock: the notice handler posts to the UI.
    for (SettingsNotice& notice : TakeKeyringNotices()) repairs.push_back(std::move(notice));
    // The list now holds the port repairs in entry order, followed by the notices the keyring
    // left, which are fetched after the passwords were revealed.
    for (SettingsNotice& notice : repairs) AddSettingsNotice(std::move(notice));
    return records;
}

bool WriteServer(std::size_t index, const ServerRecord& record)
{
    return WithSettings([&](XMLK::XML& doc) {
        // Caught inside the callback, so a bad index becomes a plain false and no exception passes
        // through WithSettings.
        try {
            WriteServerRecord(*ServersElement(doc).Child(index), record);
            return true;
        } catch (const XMLK::XMLException&) {
            return false;  // no such entry: nothing is written
        }
    });
}

std::size_t AddServer(const ServerRecord& record)
{
    return WithSettings([&](XMLK::XML& doc) {
        XMLK::XMLElement& servers = ServersElement(doc);
        WriteServerRecord(*servers.AddChild(keys::kServerEntry), record);
        // The new entry is the last one: with three entries before, the size is now 4 and the
        // index 3. Taken in the same callback as the append, so no other change under the lock can
        // shift it.
        return servers.Children().size() - 1;
    });
}

bool DeleteServer(std::size_t index)
{
    return WithSettings([&](XMLK::XML& doc) {
        auto& children = ServersElement(doc).Children();
        // Erasing at or past the end is undefined, so this also covers an empty list. After a
        // removal the later entries move down by one, and indexes held for them are out of date.
        if (index >= children.size()) return false;
        children.erase(children.begin() + static_cast<std::ptrdiff_t>(index));
        return true;
    });
}

void WriteServers(const std::vector<ServerRecord>& records)
{
    WithSettings([&](XMLK::XML& doc) {
        XMLK::XMLElement& servers = ServersElement(doc);
        auto& children = servers.Children();
        // Entries are matched to records by position, not by name. With five entries and three
        // records the last two go; with no records the list ends up empty.
        if (children.size() > records.size()) children.resize(records.size());
        for (std::size_t i = 0; i < records.size(); ++i) {
            // Each round adds at most one entry, at index i itself, so children[i] exists from
            // here on.
            if (i >= children.size()) servers.AddChild(keys::kServerEntry);
            // A slot can hold a null pointer; it gets a new element in place, so the positions of
            // the others do not change.
            if (!children[i]) children[i] = std::make_shared<XMLK::XMLElement>(keys::kServerEntry);
            WriteServerRecord(*children[i], records[i]);
        }
    });
}

}  // namespace parlix::settings
