// One configured server as the servers page edits it, and its place under "Servers".
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "settings/proxy_setting.h"
#include "settings/settings_keys.h"
#include "settings/settings_notice.h"
#include "xml/xml_element.h"

namespace parlix::settings {

struct ServerRecord {
    std::u16string group;             // "Group": kept and written back, never shown
    std::u16string name;              // "Name"
    std::u16string address;           // "Address": host names separated by ","
    int port = keys::kDefaultPort;    // "Port": 6667 when empty, not a number or not 1 to 65535
    bool ssl = false;                 // "SSL": any number but 0 means TLS; written "0" or "1"
    std::u16string password;          // "Password": revealed here, sealed in the document
    std::u16string autoCommands;      // "Auto": startup commands, one per CR-separated line
    std::u16string favoriteChannels;  // "FavoriteChannels": channels separated by ","
    std::u16string saslAccount;       // "SaslAccount": account name for SASL PLAIN; empty: no PLAIN
    std::u16string saslPassword;      // "SaslPassword": revealed here, sealed in the document
    bool saslExternal = false;        // "SaslExternal": log in with the record's own certificate
    bool saslPlainInClear = false;    // "SaslPlainInClear": PLAIN also on a connection without TLS
    std::u16string certificate;       // "Certificate": the record's own certificate file in the
                                      // data folder; empty until it is first made
    bool reconnect = false;           // "Reconnect": reconnect when the connection drops
    std::u16string nick;              // "Nick": the nick on this server; empty: the identity's
    bool joinFavorites = false;       // "JoinFavorites": join favoriteChannels once registered
    bool connectAtStart = false;      // "ConnectAtStart": connect when the program starts
    ProxyChoice proxyChoice = ProxyChoice::Global;  // "Proxy": "" global, "none", or the address
    ProxySetting proxy;               // the entry's own (Own): "Proxy", "ProxyUser", "ProxyPassword"
    std::u16string certificatePin;    // "CertificatePin": the one server certificate trusted (SHA-256)

    bool operator==(const ServerRecord&) const = default;
};

// port when it is one a connection can use (1 to 65535), else the default 6667.
int PortOrDefault(std::optional<int> port);

// Reading and writing one entry element; the caller holds the settings lock (WithSettings).
// Both touch the attributes in the order Group, Name, Address, Port, SSL, Password, Auto,
// FavoriteChannels, SaslAccount, SaslPassword, SaslExternal, SaslPlainInClear, Certificate,
// Reconnect, Nick, JoinFavorites, ConnectAtStart, Proxy, ProxyUser, ProxyPassword,
// CertificatePin, adding the missing ones in that order; present
// ones keep their places. A missing flag reads as off, so an older file behaves as it did.
// A stored port that no connection can use reads as the default, which is also written back
// (saved with the next save); repairs, when given, gets a notice saying so.
ServerRecord ReadServerRecord(XMLK::XMLElement& entry, std::vector<SettingsNotice>* repairs = nullptr);
void WriteServerRecord(XMLK::XMLElement& entry, const ServerRecord& record);

// The children of "Servers", in order. None of these save: the caller saves afterwards. Ports
// that ReadServers writes back are told as settings notices.
std::vector<ServerRecord> ReadServers();
// Writes record into entry index; false (nothing written) when there is no such entry.
bool WriteServer(std::size_t index, const ServerRecord& record);
// Appends an entry named "s" holding record and returns its index.
std::size_t AddServer(const ServerRecord& record);
// Removes entry index; false when there is no such entry.
bool DeleteServer(std::size_t index);
// Makes "Servers" hold exactly records: existing entries are rewritten in place (keeping their
// attribute order), missing ones appended, surplus ones removed.
void WriteServers(const std::vector<ServerRecord>& records);

}  // namespace parlix::settings
