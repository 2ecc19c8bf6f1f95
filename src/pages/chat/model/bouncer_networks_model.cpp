// The bouncer's networks in words, and the commands the list sends.
#include "pages/chat/model/bouncer_networks_model.h"

#include "engine/ircv3/bouncer_networks.h"
#include "engine/session/bouncer_session.h"
#include "engine/session/protocol_line.h"
#include "engine/session/server.h"
#include "settings/ui_messages.h"

namespace parlix::pages {

namespace {

using settings::UiMessage;

// The comparison is exact, letter case included. A missing or unknown state gives an empty string,
// which BouncerNetworkRows treats as no state.
std::u16string StateWords(const std::u16string& state)
{
    if (state == u"connected") return settings::FormatUiMessage(UiMessage::BouncerStateConnected);
    if (state == u"connecting") return settings::FormatUiMessage(UiMessage::BouncerStateConnecting);
    if (state == u"disconnected") return settings::FormatUiMessage(UiMessage::BouncerStateDisconnected);
    return {};
}

// Leading and trailing blanks are no part of a name or an address.
std::u16string Trimmed(std::u16string text)
{
    const std::size_t first = text.find_first_not_of(u" \t");
    // Text made of blanks alone must end here: npos as a start position would make substr throw.
    if (first == std::u16string::npos) return {};
    // For " ab " the first kept index is 1 and the last is 2, so the length is 2 - 1 + 1 = 2.
    return text.substr(first, text.find_last_not_of(u" \t") - first + 1);
}

}  // namespace

std::vector<std::u16string> BouncerNetworkRows(const engine::SERVER& session)
{
    std::vector<std::u16string> rows;
    rows.reserve(session.bouncerNetworks.size());
    for (const engine::BouncerNetwork& network : session.bouncerNetworks) {
        std::u16string row = engine::BouncerNetworkLabel(network);
        // The host is the bouncer's text too.
        const std::u16string host = engine::BouncerShownText(network.Attribute("host"));
        const std::u16string state = StateWords(network.Attribute("state"));
        if (!host.empty()) {
            // This message has a place for the state, so an unknown one shows as "?". Without a
            // host the state, if known, is put straight after the label.
            row = settings::FormatUiMessage(UiMessage::BouncerNetworkRow, {row, host, state.empty() ? u"?" : state});
        } else if (!state.empty()) {
            row += u" (" + state + u")";
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

bool OffersBouncerNetworks(const engine::SERVER& session)
{
    return session.bouncerNetwork.empty() && session.HasCapability("soju.im/bouncer-networks");
}

std::shared_ptr<engine::SERVER> OpenBouncerNetwork(const engine::SERVER& session, std::size_t index)
{
    // The index counts in bouncerNetworks, whose order BouncerNetworkRows keeps one to one, so a
    // row number can be passed as it is.
    if (index >= session.bouncerNetworks.size()) return nullptr;
    return engine::BouncerNetworkSession(session, session.bouncerNetworks[index]);
}

bool RemoveBouncerNetwork(const engine::SERVER& session, std::size_t index)
{
    if (index >= session.bouncerNetworks.size()) return false;
    const std::string line = engine::BouncerDeleteLine(session.bouncerNetworks[index].id);
    // True means that the line was queued, not that the bouncer has removed the network. An empty
    // line from the builder is not sent.
    return !line.empty() && engine::SendProtocolLine(session, line) == engine::SendResult::Queued;
}

bool AddBouncerNetwork(const engine::SERVER& session, std::u16string name, std::u16string host)
{
    host = Trimmed(std::move(host));
    // Checked after trimming, so a host of blanks is refused as well. A blank name goes on as an
    // empty value.
    if (host.empty()) return false;
    const std::string line = engine::BouncerAddLine({{"name", Trimmed(std::move(name))}, {"host", host}});
    return !line.empty() && engine::SendProtocolLine(session, line) == engine::SendResult::Queued;
}

}  // namespace parlix::pages
