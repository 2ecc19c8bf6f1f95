// The registered received-message handlers.
#include "engine/session/inbound_handling.h"

namespace parlix::engine {

namespace {

class IgnoreInbound final : public InboundHandling {
public:
    void Deliver(ChatPageModel&, const Message&, std::string_view, bool&) override {}
    void QueryOpened(SERVER&, IRCWINDOW&) override {}
};

// A function-local static, so registration from another library's static initialiser never
// runs before this is constructed.
InboundHandling*& Registered()
{
    static InboundHandling* registered = nullptr;
    return registered;
}

}  // namespace

InboundHandling& Inbound()
{
    static IgnoreInbound ignore;
    InboundHandling* registered = Registered();
    return registered ? *registered : ignore;
}

void RegisterInbound(InboundHandling& handling) { Registered() = &handling; }

}  // namespace parlix::engine
