// The TLS operations of XSOCKET. Placeholder until the TLS layer lands: every TLS operation fails,
// so a session that asks for TLS ends without sending anything in clear.
#include "engine/xsocket.h"

namespace parlix::engine {

bool XSOCKET::StartTls(std::string_view)
{
    tlsOn = true;
    return false;
}

int XSOCKET::TlsSend(const char*, int)
{
    return -1;
}

int XSOCKET::TlsReceive(char*, int)
{
    return -1;
}

void XSOCKET::TlsShutdown()
{
    tls.reset();
}

std::shared_ptr<const TlsClientCertificate> XSOCKET::MakeClientCertificate()
{
    return nullptr;
}

}  // namespace parlix::engine
