// The default server list and the seeding of an empty "Servers" element.
#include "settings/default_servers.h"

#include "settings/settings_store.h"

namespace parlix::settings {

namespace {

// Three entries carry every attribute (Auto before SSL), one only its address, and the last one
// every attribute with SSL before Auto.
constexpr std::string_view kFragment =
    "<x>"
    "<s Group=\"Efnet Servers\" Name=\"Efnet\""
    " Address=\"irc.efnet.org,irc.servercentral.net,irc.underworld.no,efnet.deic.eu\""
    " Port=\"6667\" Auto=\"\" SSL=\"0\" Password=\"\" FavoriteChannels=\"\"/>"
    "<s Group=\"Dalnet Servers\" Name=\"Dalnet\""
    " Address=\"irc.dal.net,us.dal.net,eu.dal.net,lion.dal.net,punch.dal.net\""
    " Port=\"6667\" Auto=\"\" SSL=\"0\" Password=\"\" FavoriteChannels=\"\"/>"
    "<s Group=\"Undernet Servers\" Name=\"Undernet\""
    " Address=\"irc.undernet.org,us.undernet.org,eu.undernet.org\""
    " Port=\"6667\" Auto=\"\" SSL=\"0\" Password=\"\" FavoriteChannels=\"\"/>"
    "<s Group=\"Freenode Network\" Name=\"Freenode\" Address=\"chat.freenode.net\"/>"
    "<s Group=\"Freenode Network\" Name=\"Efnet SSL\" Address=\"irc.efnet.org\""
    " Port=\"9999\" SSL=\"1\" Auto=\"\" Password=\"\" FavoriteChannels=\"\"/>"
    "</x>";

}  // namespace

std::string_view DefaultServersFragment() { return kFragment; }

bool SeedDefaultServers()
{
    return WithSettings([](XMLK::XML& doc) {
        const auto servers = doc.root.FindOrAddChild(keys::kServersElement);
        if (!servers->Children().empty()) return false;
        XMLK::XML defaults;
        defaults.Parse(kFragment);
        for (const auto& entry : defaults.root.Children()) servers->AddChildCopy(*entry);
        SaveSettings();
        return true;
    });
}

}  // namespace parlix::settings
