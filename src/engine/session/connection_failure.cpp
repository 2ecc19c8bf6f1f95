// The words of a failed connection.
#include "engine/session/connection_failure.h"

#include <cerrno>
#include <cstring>

#include "engine/net/xsocket.h"
#include "engine/protocol/utf_text.h"
#include "settings/ui_messages.h"

namespace parlix::engine {

using settings::FormatUiMessage;
using settings::UiMessage;

// Turns error codes and certificate verdicts into sentences for the user, with the host and port
// filled in. A connect error with its own wording is matched first, and any other falls back to
// the system's text. A certificate refusal is built in two steps: the reason alone, then one
// common sentence around it. An empty result means there is nothing to report, and no state is
// kept between calls.
std::u16string ConnectFailureText(std::u16string_view hostPort, int error)
{
    switch (error) {
    case 0:
        return {};
    case XSOCKET::kHostNotFound:
        return FormatUiMessage(UiMessage::ConnectNoSuchHost, {hostPort});
    case ECONNREFUSED:
        return FormatUiMessage(UiMessage::ConnectRefused, {hostPort});
    case ETIMEDOUT:
        return FormatUiMessage(UiMessage::ConnectTimedOut, {hostPort});
    case ENETUNREACH:
    case EHOSTUNREACH:
        return FormatUiMessage(UiMessage::ConnectUnreachable, {hostPort});
    default: {
        char buffer[256];
        // The GNU form returns the text, which need not be the buffer.
        const char* reason = strerror_r(error, buffer, sizeof buffer);
        // reason may point into the local buffer, so it is converted to a string of its own while
        // the buffer is still in scope.
        return FormatUiMessage(UiMessage::ConnectFailed, {hostPort, ToUtf16(reason)});
    }
    }
}

std::u16string TlsRefusalText(std::u16string_view hostPort, const TlsRefusal& refusal)
{
    std::u16string why;
    switch (refusal.reason) {
    case TlsRefusalReason::None:
        return {};
    case TlsRefusalReason::Expired:
        why = FormatUiMessage(UiMessage::TlsExpired);
        break;
    case TlsRefusalReason::NotYetValid:
        why = FormatUiMessage(UiMessage::TlsNotYetValid);
        break;
    case TlsRefusalReason::WrongHost:
        why = FormatUiMessage(UiMessage::TlsWrongHost);
        break;
    case TlsRefusalReason::UnknownIssuer:
        why = FormatUiMessage(UiMessage::TlsUnknownIssuer);
        break;
    case TlsRefusalReason::SelfSigned:
        why = FormatUiMessage(UiMessage::TlsSelfSigned);
        break;
    case TlsRefusalReason::Revoked:
        why = FormatUiMessage(UiMessage::TlsRevokedReason);
        break;
    case TlsRefusalReason::PinMismatch:
        // The one fixed reason that carries a value: the pinned entry from the refusal.
        why = FormatUiMessage(UiMessage::TlsPinMismatch, {ToUtf16(refusal.pinned)});
        break;
    case TlsRefusalReason::Other:
        // The detail goes in as it stands, without a UiMessage of its own.
        why = ToUtf16(refusal.detail);
        break;
    }
    return FormatUiMessage(UiMessage::TlsRefused, {hostPort, why});
}

std::u16string TlsCertificateText(const TlsRefusal& refusal)
{
    // The fingerprint alone decides whether there is a certificate to describe; an empty subject
    // or issuer still gives a text.
    if (refusal.fingerprint.empty()) return {};
    return FormatUiMessage(UiMessage::TlsCertificateDetails,
                           {ToUtf16(refusal.subject), ToUtf16(refusal.issuer), ToUtf16(refusal.fingerprint)});
}

}  // namespace parlix::engine
