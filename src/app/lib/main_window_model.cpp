// Navigation entries, tag resolution and the theme button's rule.
#include "app/lib/main_window_model.h"

#include "engine/session/server.h"
#include "engine/session/session_list.h"
#include "settings/settings_keys.h"
#include "settings/settings_store.h"
#include "settings/ui_strings.h"

#include <charconv>

namespace parlix::app {

namespace {

// Glyph codes of the entries, as icon names for the view.
constexpr std::u16string_view kServersGlyph = u"\uE71D";
constexpr std::u16string_view kSessionGlyph = u"\uE71A";

}  // namespace

std::u16string SessionTag(std::uint64_t handle)
{
    // The digits are plain ASCII, so copying them one by one into the wider string gives the same
    // characters in UTF-16.
    const std::string digits = std::to_string(handle);
    return std::u16string(kSessionTagPrefix) + std::u16string(digits.begin(), digits.end());
}

void MainWindowModel::RaisePropertyChanged(std::string_view name) const
{
    // Calling an empty std::function throws, so changes raised before SetPropertyChanged are
    // dropped here.
    if (m_changed) {
        m_changed(name);
    }
}

std::vector<engine::ListItem> MainWindowModel::NavigationItems() const
{
    std::vector<engine::ListItem> items;
    engine::ListItem servers;
    servers.Name1 = settings::txt(17);
    servers.Name2 = kServersTag;
    servers.Name3 = kServersGlyph;
    items.push_back(std::move(servers));
    for (const std::shared_ptr<engine::SERVER>& session : engine::Sessions()) {
        engine::ListItem entry;
        entry.Name1 = session->displayName;
        entry.Name2 = SessionTag(session->Handle());
        entry.Name3 = kSessionGlyph;
        entry.Ptr = session->Handle();
        items.push_back(std::move(entry));
    }
    return items;
}

NavigationTarget MainWindowModel::Resolve(std::u16string_view tag) const
{
    if (tag == kServersTag) {
        return {NavigationTarget::Kind::Servers, nullptr};
    }
    if (!tag.starts_with(kSessionTagPrefix)) {
        return {};
    }
    // std::from_chars reads only char, so the digits are narrowed first; the range check makes the
    // cast lossless and also turns away signs and spaces, as in "S_-1".
    std::string digits;
    for (char16_t unit : tag.substr(kSessionTagPrefix.size())) {
        if (unit < u'0' || unit > u'9') {
            return {};
        }
        digits += static_cast<char>(unit);
    }
    std::uint64_t handle = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), handle);
    // "S_" alone leaves no digits, and a number too large for 64 bits sets error; both resolve to
    // Nothing.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
        return {};
    }
    // A tag can outlive its session, for example when an entry is used after the session closed;
    // it then resolves to Nothing.
    std::shared_ptr<engine::SERVER> session = engine::FindSession(handle);
    if (!session) {
        return {};
    }
    return {NavigationTarget::Kind::Session, std::move(session)};
}

int MainWindowModel::ToggleTheme()
{
    const int current = settings::ReadRootInt(settings::keys::kTheme, settings::keys::kDefaultTheme);
    // 0 and 1 both give 2, while 2 or any other stored value gives 1. From 0, repeated presses
    // store 2, 1, 2 and so on, so the button never brings 0 back.
    const int next = current == 0 || current == 1 ? 2 : 1;
    settings::WriteRootInt(settings::keys::kTheme, next);
    settings::SaveSettings();
    return next;
}

}  // namespace parlix::app
