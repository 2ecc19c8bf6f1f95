// The "Nick" element's three values, read under the settings lock for a registering session.
#include "settings/identity.h"

#include "settings/settings_store.h"

namespace parlix::settings {

IdentityValues ReadIdentity()
{
    return WithSettings([](XMLK::XML& doc) {
        const auto nick = doc.root.FindOrAddChild(keys::kNickElement);
        IdentityValues values;
        values.nick = nick->FindOrAddVariable(keys::kNick)->ValueWide();
        values.user = nick->FindOrAddVariable(keys::kUser)->ValueWide();
        values.name = nick->FindOrAddVariable(keys::kName)->ValueWide();
        return values;
    });
}

}  // namespace parlix::settings
