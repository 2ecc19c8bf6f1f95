// The checks the chatbot's settings pass before it starts.
#include "ai/start_refusal.h"

#include <algorithm>

#include "ai/service_address.h"
#include "settings/ui_messages.h"

namespace parlix::ai {

namespace {

using settings::FormatUiMessage;
using settings::UiMessage;

// Turns the first fault found in the chatbot's settings into one message for the user, or gives
// nothing when they pass. The address is examined for a secret, then for its form, and the key and
// model are scanned last. The address enters a message only in masked form, and a bad key or model
// is named by its caption.
bool HoldsControl(std::u16string_view text)
{
    return std::ranges::any_of(text, [](char16_t c) { return c < u' ' || c == u'\x7f'; });
}

}  // namespace

std::optional<std::u16string> StartRefusal(const ChatbotSettings& chosen)
{
    const std::u16string shown = MaskedServiceAddress(chosen.server);
    const AddressSecret secret = SecretOf(chosen.server);
    switch (secret.kind) {
    case AddressSecret::Kind::UserInfo:
        return FormatUiMessage(UiMessage::AiAddressHasUserInfo, {shown});
    case AddressSecret::Kind::Parameter:
        return FormatUiMessage(UiMessage::AiAddressHasSecret, {shown, secret.parameter});
    case AddressSecret::Kind::None:
        break;
    }
    if (!SplitServiceAddress(chosen.server)) return FormatUiMessage(UiMessage::AiAddressNotValid, {shown});
    // Pointers avoid copying the strings; with faults in both, the key is the one named.
    for (const auto& [text, caption] : {std::pair{&chosen.key, UiMessage::AiKeyCaption},
                                        std::pair{&chosen.model, UiMessage::AiModelCaption}}) {
        if (HoldsControl(*text)) return FormatUiMessage(UiMessage::AiFieldHasControl, {FormatUiMessage(caption)});
    }
    return std::nullopt;
}

}  // namespace parlix::ai
