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
        values.nick2 = nick->FindOrAddVariable(keys::kNick2)->ValueWide();
        values.nick3 = nick->FindOrAddVariable(keys::kNick3)->ValueWide();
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
