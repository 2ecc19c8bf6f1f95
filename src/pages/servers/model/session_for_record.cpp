// A new session made from a stored server entry.
#include "pages/servers/model/session_for_record.h"

#include "engine/protocol/utf_text.h"
#include "engine/session/server.h"
#include "pages/servers/model/host_choice.h"

namespace parlix::pages {

// Turns stored server entries into session objects, copying an entry's fields onto a fresh SERVER
// and resolving its proxy choice. SessionsToStart reads the stored entries, picks a host for each
// usable one marked for connecting at start and hands entry and host to SessionForRecord. Neither
// function calls connect; the caller receives the finished sessions.
std::shared_ptr<engine::SERVER> SessionForRecord(const settings::ServerRecord& record, std::u16string host)
{
    auto session = std::make_shared<engine::SERVER>();
    session->group = record.group;
    session->displayName = record.name;
    session->addresses = record.address;
    session->password = record.password;
    session->port = record.port;
    session->useTls = record.ssl;
    session->startupCommands = record.autoCommands;
    session->favoriteChannels = record.favoriteChannels;
    session->joinFavorites = record.joinFavorites;
    session->nickOnServer = record.nick;
    session->saslAccount = record.saslAccount;
    session->saslPassword = record.saslPassword;
    session->saslExternal = record.saslExternal;
    session->saslPlainInClear = record.saslPlainInClear;
    session->certificateFile = record.certificate;
    session->reconnectOnDrop = record.reconnect;
    session->certificatePin = engine::ToUtf8(record.certificatePin);
    // The global proxy is looked up while the session is being made. None assigns nothing, so
    // session->proxy keeps the value that SERVER was constructed with.
    switch (record.proxyChoice) {
    case settings::ProxyChoice::Global: session->proxy = engine::ProxyFromSetting(settings::ReadGlobalProxy()); break;
    case settings::ProxyChoice::Own: session->proxy = engine::ProxyFromSetting(record.proxy); break;
    case settings::ProxyChoice::None: break;
    }
    session->host = std::move(host);
    return session;
}

std::vector<std::shared_ptr<engine::SERVER>> SessionsToStart()
{
    std::vector<std::shared_ptr<engine::SERVER>> sessions;
    for (const settings::ServerRecord& record : settings::ReadServers()) {
        if (!record.connectAtStart) continue;
        const std::vector<std::u16string> hosts = SplitAddresses(record.address);
        // An address that splits into no hosts drops the entry here, so PickHost is only given a
        // non-empty list.
        if (hosts.empty()) continue;
        sessions.push_back(SessionForRecord(record, PickHost(hosts, HostGenerator())));
    }
    return sessions;
}

}  // namespace parlix::pages
