// Recording a received offer and telling the server window about the ones that are dropped.
#include "dcc/offer_intake.h"

#include <string>

#include "dcc/offer.h"
#include "dcc/offered_name.h"
#include "dcc/resume_request.h"
#include "dcc/transfers.h"
#include "engine/session/chat_page_model.h"
#include "settings/ui_messages.h"

namespace parlix::dcc {

namespace {

std::u16string Number(std::size_t value)
{
    const std::string digits = std::to_string(value);
    return {digits.begin(), digits.end()};
}

std::u16string PassiveName(std::string_view ctcp)
{
    return ReadOffer(ctcp).offer.fileName;
}

}  // namespace

OfferOutcome TakeOffer(engine::ChatPageModel& page, const engine::NICK& sender, std::string_view ctcp)
{
    using settings::UiMessage;
    if (IsResumeAnswer(ctcp)) {
        TakeResumeAnswer(sender, page.Session().get(), ctcp);
        return OfferOutcome::Ignored;
    }
    const OfferOutcome outcome = RecordOffer(sender, ctcp, page.Session());
    switch (outcome) {
    case OfferOutcome::Malformed:
        page.AddLine(nullptr, settings::FormatUiMessage(UiMessage::FileOfferMalformed, {sender.nick}));
        break;
    case OfferOutcome::Invalid:
        page.AddLine(nullptr, settings::FormatUiMessage(UiMessage::FileOfferInvalid, {sender.nick}));
        break;
    case OfferOutcome::Passive:
        page.AddLine(nullptr, settings::FormatUiMessage(UiMessage::FileOfferPassive,
                                                        {sender.nick, ShownFileName(PassiveName(ctcp))}));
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
