// Keeping the list of the bouncer's networks as the bouncer reports it.
#include "engine/inbound/bouncer_reply.h"

#include "engine/ircv3/bouncer_networks.h"
#include "engine/protocol/utf_text.h"
#include "engine/session/chat_page_model.h"
#include "engine/session/protocol_line.h"
#include "engine/session/server.h"
#include "settings/ui_messages.h"

namespace parlix::engine {

namespace {

// The network's name for a line about it: the label when it is listed, else its id.
std::u16string NameOf(const SERVER& session, const std::string& id)
{
    for (const BouncerNetwork& network : session.bouncerNetworks) {
        // The first match wins, and its label is built from the list as it stands at this moment.
        if (network.id == id) return BouncerNetworkLabel(network);
    }
    return ToUtf16(id);
}

}  // namespace

bool AskBouncerNetworks(SERVER& session)
{
    // Read before the clear, since the early return below reports whether a list was dropped: with
    // three networks held it gives true, with none false.
    const bool hadList = !session.bouncerNetworks.empty();
    session.bouncerNetworks.clear();
    // A fresh list may report being full again.
    session.bouncerListFull = false;
    // A connection bound to one network, or without the capability, ends with an empty list and
    // sends nothing.
    if (!session.bouncerNetwork.empty() || !session.HasCapability("soju.im/bouncer-networks")) return hadList;
    SendProtocolLine(session, std::string_view("BOUNCER LISTNETWORKS"));
    return true;
}

namespace inbound {

void OnBouncer(const Context& c)
{
    const std::optional<BouncerReply> reply = ParseBouncerReply(c.message);
    if (!reply) return;
    using Kind = BouncerReply::Kind;
    using settings::UiMessage;
    switch (reply->kind) {
    case Kind::Network:
    case Kind::Gone:
        // The list is edited in place, and the page is told only when the call reports a change. A
        // false result for Gone, or for Network below the bound, passes silently.
        if (ApplyBouncerReply(c.session.bouncerNetworks, *reply)) {
            c.page.RaisePropertyChanged("BouncerNetworks");
        } else if (reply->kind == Kind::Network && c.session.bouncerNetworks.size() >= kMaxBouncerNetworks &&
                   !c.session.bouncerListFull) {
            // Said once per list, not once per network past the bound.
            c.session.bouncerListFull = true;
            // The colour code is a separate literal because \x0304 would be read as a single
            // character.
            c.page.AddLine(nullptr, u"\x03" u"04" + settings::FormatUiMessage(UiMessage::BouncerNetworksFull,
                                                                            {ToUtf16(std::to_string(kMaxBouncerNetworks))}));
        }
        break;
    case Kind::Added:
        // This answer does not touch the list; entries come through Kind::Network. If that has not
        // arrived yet, NameOf falls back to the id.
        c.page.AddLine(nullptr, u"\x03" u"12" + settings::FormatUiMessage(UiMessage::BouncerNetworkAdded,
                                                                        {NameOf(c.session, reply->id)}));
        break;
    case Kind::Removed:
        // Likewise only a message: if Kind::Gone has already taken the entry out, the line shows
        // the id instead of the label.
        c.page.AddLine(nullptr, u"\x03" u"12" + settings::FormatUiMessage(UiMessage::BouncerNetworkRemoved,
                                                                        {NameOf(c.session, reply->id)}));
        break;
    case Kind::Changed:
        break;
    }
}

}  // namespace inbound
}  // namespace parlix::engine
