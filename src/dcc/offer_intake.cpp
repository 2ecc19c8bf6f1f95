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

// Widens the decimal digits one by one, which is enough because std::to_string gives only ASCII
// here: 5000 becomes u"5000", -1 becomes u"-1".
std::u16string Number(std::int64_t value)
{
    const std::string digits = std::to_string(value);
    return {digits.begin(), digits.end()};
}

// A peer's "DCC RESUME" for a file we offered; only what the user must act on is told.
void TakeResume(engine::ChatPageModel& page, const engine::NICK& sender, std::string_view ctcp)
{
    using settings::UiMessage;
    const ResumeRequestTaken taken = TakeResumeRequest(sender, page.Session(), ctcp);
    // Must stay ahead of the lines below, which dereference the record for its name and size.
    if (!taken.record) return;
    // The name is escaped before it enters the message, so a line feed in it appears as <U+000A>
    // and cannot break the line.
    const std::u16string name = ShownFileName(taken.record->remoteFileName);
    if (taken.reply == ResumeReply::PastEnd) {
        page.AddLine(nullptr, settings::FormatUiMessage(UiMessage::FileResumePastEnd,
                                                        {sender.nick, name, Number(taken.position),
                                                         Number(taken.record->announcedSize)}));
    } else if (taken.reply == ResumeReply::NotSent) {
        page.AddLine(nullptr, settings::FormatUiMessage(UiMessage::FileResumeAnswerNotSent, {name, sender.nick}));
    }
}

}  // namespace

OfferOutcome TakeOffer(engine::ChatPageModel& page, const engine::NICK& sender, std::string_view ctcp)
{
    using settings::UiMessage;
    // ACCEPT and RESUME end here with Ignored whatever became of them, so neither reaches
    // RecordOffer.
    if (IsResumeAnswer(ctcp)) {
        TakeResumeAnswer(sender, page.Session().get(), ctcp);
        return OfferOutcome::Ignored;
    }
    if (IsResumeRequest(ctcp)) {
        TakeResume(page, sender, ctcp);
        return OfferOutcome::Ignored;
    }
    // The answer to a file we offered passively is no offer to us.
    if (TakePassiveAnswer(sender, page.Session().get(), ctcp)) return OfferOutcome::Ignored;
    // Has to follow the passive check: the peer's answer repeats our offer with its own address
    // and port, so it reads as a SEND and could be recorded as a new incoming file.
    const OfferOutcome outcome = RecordOffer(sender, ctcp, page.Session());
    switch (outcome) {
    case OfferOutcome::Malformed:
        page.AddLine(nullptr, settings::FormatUiMessage(UiMessage::FileOfferMalformed, {sender.nick}));
        break;
    case OfferOutcome::Invalid:
        page.AddLine(nullptr, settings::FormatUiMessage(UiMessage::FileOfferInvalid, {sender.nick}));
        break;
    // No count of earlier lines is kept here: every SenderFull or ListFull writes one, so repeats
    // stay silent only when RecordOffer returns DroppedQuietly for them.
    case OfferOutcome::SenderFull:
        page.AddLine(nullptr, settings::FormatUiMessage(UiMessage::FileOffersFromSenderDropped,
                                                        {sender.nick, Number(static_cast<std::int64_t>(kMaxOffersPerSender))}));
        break;
    case OfferOutcome::ListFull:
        page.AddLine(nullptr, settings::FormatUiMessage(UiMessage::FileOffersDropped, {Number(static_cast<std::int64_t>(kMaxOffers))}));
        break;
    case OfferOutcome::Recorded:
    case OfferOutcome::Ignored:
    case OfferOutcome::DroppedQuietly:
        break;
    }
    return outcome;
}

}  // namespace parlix::dcc
