// SASL mechanism choice, the PLAIN payload and the lines that report a login's outcome.
#include "engine/ircv3/sasl_login.h"

#include <algorithm>

#include "engine/protocol/utf_text.h"
#include "settings/base64.h"
#include "settings/ui_messages.h"

namespace parlix::engine {

namespace {

// Longest AUTHENTICATE argument a client may send in one line.
constexpr std::size_t kChunk = 400;

}  // namespace

// Picks the SASL mechanisms a connection may try, matches them against the server's list, cuts
// payloads into AUTHENTICATE lines and words the reply numerics for the user. ChooseSasl only
// ranks candidates and leaves mechanism at None; MechanismUsable and MechanismOffered then judge
// one candidate by the name MechanismName gives it. PLAIN's payload goes through the same
// AuthenticateLines that serves any other payload.
SaslChoice ChooseSasl(const SaslSettings& settings, bool tls, bool hasCertificate)
{
    using settings::UiMessage;
    SaslChoice choice;
    const bool password = !settings.account.empty() && !settings.password.empty();
    if (settings.external && hasCertificate && tls) choice.candidates.push_back(SaslMechanism::External);
    if (settings.external && hasCertificate && !settings.account.empty()) {
        choice.candidates.push_back(SaslMechanism::EcdsaChallenge);
    }
    if (password) {
        choice.candidates.push_back(SaslMechanism::ScramSha256);
        if (tls || settings.plainInClear) {
            choice.candidates.push_back(SaslMechanism::Plain);
        } else {
            // SCRAM is already a candidate here, so a login can still be tried and the reason is
            // kept for later instead of going to notice.
            choice.unusedNotice = settings::FormatUiMessage(UiMessage::SaslPlainNeedsTls);
        }
    }
    if (!settings.account.empty()) choice.account = ToUtf8(settings.account);
    if (password) choice.password = ToUtf8(settings.password);
    if (settings.external && !(hasCertificate && tls)) {
        const std::u16string why = settings::FormatUiMessage(UiMessage::SaslExternalNeedsCertificate);
        // Only an empty candidate list makes this the immediate notice, as with external set, no
        // certificate and no password. With a password the reason goes to unusedNotice, unless the
        // PLAIN one already stands there.
        if (choice.candidates.empty()) choice.notice = why;
        else if (choice.unusedNotice.empty()) choice.unusedNotice = why;
    }
    return choice;
}

std::string_view MechanismName(SaslMechanism mechanism)
{
    switch (mechanism) {
    case SaslMechanism::Plain:
        return "PLAIN";
    case SaslMechanism::External:
        return "EXTERNAL";
    case SaslMechanism::ScramSha256:
        return "SCRAM-SHA-256";
    case SaslMechanism::EcdsaChallenge:
        return "ECDSA-NIST256P-CHALLENGE";
    case SaslMechanism::None:
        break;
    }
    return {};
}

bool MechanismOffered(std::string_view list, SaslMechanism mechanism)
{
    if (list.empty()) return true;
    const std::string_view name = MechanismName(mechanism);
    while (!list.empty()) {
        // Without a comma, find gives npos, which min turns into the rest of the list.
        // "PLAIN,EXTERNAL" is cut at 5 and loses 6 characters, then "EXTERNAL" is cut at 8 and
        // loses 8, which ends the loop.
        const std::size_t comma = std::min(list.find(','), list.size());
        if (list.substr(0, comma) == name) return true;
        list.remove_prefix(std::min(comma + 1, list.size()));
    }
    return false;
}

bool MechanismUsable(std::string_view list, SaslMechanism mechanism)
{
    const bool older = mechanism == SaslMechanism::Plain || mechanism == SaslMechanism::External;
    // The list must be tested for emptiness here, since MechanismOffered answers true for an empty
    // one.
    return (older || !list.empty()) && MechanismOffered(list, mechanism);
}

std::vector<std::string> PlainAuthenticateLines(std::string_view account, std::string_view password)
{
    std::string payload;
    // The zero bytes are appended by count, because the literal "\0" would be taken as an empty
    // string.
    payload.append(account).append(1, '\0').append(account).append(1, '\0').append(password);
    return AuthenticateLines(payload);
}

std::vector<std::string> AuthenticateLines(std::string_view payload)
{
    const std::string encoded = settings::EncodeBase64(payload);
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < encoded.size(); at += kChunk) {
        lines.push_back("AUTHENTICATE " + encoded.substr(at, kChunk));
    }
    // Zero length also passes this test, which gives an empty payload its single "+". 300 bytes
    // encode to 400 characters, one full line and the "+"; 301 encode to 404, lines of 400 and 4
    // and no "+".
    if (encoded.size() % kChunk == 0) lines.emplace_back("AUTHENTICATE +");
    return lines;
}

std::u16string SaslReplyNotice(int numeric, std::u16string_view argument, SaslMechanism mechanism)
{
    using settings::UiMessage;
    switch (numeric) {
    case 900:
        return settings::FormatUiMessage(UiMessage::SaslLoggedIn, {argument});
    case 902:
        return settings::FormatUiMessage(UiMessage::SaslAccountUnavailable);
    case 904:
        return settings::FormatUiMessage(UiMessage::SaslFailed);
    case 905:
        return settings::FormatUiMessage(UiMessage::SaslTooLong);
    case 906:
        return settings::FormatUiMessage(UiMessage::SaslAborted);
    case 907:
        return settings::FormatUiMessage(UiMessage::SaslAlreadyLoggedIn);
    case 908:
        // A 908 that does name the mechanism, or names none at all, gives no line.
        if (MechanismOffered(ToUtf8(argument), mechanism)) return {};
        return settings::FormatUiMessage(UiMessage::SaslMechanismMissing, {ToUtf16(MechanismName(mechanism))});
    default:
        return {};
    }
}

}  // namespace parlix::engine
