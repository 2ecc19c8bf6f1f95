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
        // Read without being added: a file that never named them stays as it was.
        for (const auto& variable : nick->Variables()) {
            if (variable->name == keys::kNick2 && values.nick2.empty()) values.nick2 = variable->ValueWide();
            if (variable->name == keys::kNick3 && values.nick3.empty()) values.nick3 = variable->ValueWide();
        }
        return values;
    });
}

AlternativeNicks AlternativesFor(const std::u16string& nick, const IdentityValues& values)
{
    return {values.nick2.empty() ? nick + u"_" : values.nick2, values.nick3.empty() ? nick + u"__" : values.nick3};
}

bool ReadShowRawLines()
{
    return ParseRootInt(keys::kShowRawLines).value_or(0) != 0;
}

void WriteShowRawLines(bool shown)
{
    WriteRootInt(keys::kShowRawLines, shown ? 1 : 0);
}

}  // namespace parlix::settings
