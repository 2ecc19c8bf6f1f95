// Recording a received offer and telling the server window about the ones that are dropped.
#include "dcc/offer_intake.h"

#include <string>

#include "engine/session/chat_page_model.h"
#include "settings/ui_messages.h"

namespace parlix::dcc {

namespace {

std::u16string Number(std::size_t value)
{
    const std::string digits = std::to_string(value);
    return {digits.begin(), digits.end()};
}

}  // namespace

OfferOutcome TakeOffer(engine::ChatPageModel& page, const engine::NICK& sender, std::string_view ctcp)
{
    using settings::UiMessage;
    const OfferOutcome outcome = RecordOffer(sender, ctcp, page.Session());
    switch (outcome) {
    case OfferOutcome::Malformed:
        page.AddLine(nullptr, settings::FormatUiMessage(UiMessage::FileOfferMalformed, {sender.nick}));
        break;
    case OfferOutcome::SenderFull:
        page.AddLine(nullptr, settings::FormatUiMessage(UiMessage::FileOffersFromSenderDropped,
                                                        {sender.nick, Number(kMaxOffersPerSender)}));
        break;
    case OfferOutcome::ListFull:
        page.AddLine(nullptr, settings::FormatUiMessage(UiMessage::FileOffersDropped, {Number(kMaxOffers)}));
        break;
    case OfferOutcome::Recorded:
    case OfferOutcome::Ignored:
    case OfferOutcome::DroppedQuietly:
        break;
    }
    return outcome;
}

}  // namespace parlix::dcc
