// Offers as a session receives them: recorded, and what the user must learn of a dropped one
// written into that session's server window.
#pragma once

#include <string_view>

#include "dcc/files_list.h"
#include "engine/protocol/nick.h"

namespace parlix::engine {
class ChatPageModel;
}

namespace parlix::dcc {

// UI thread (where received messages are applied). A "DCC ACCEPT" goes to the resume that waits
// for it (TakeResumeAnswer), a "DCC RESUME" to the file we offered (TakeResumeRequest, with a
// line when it is not answered), the answer to a passive offer of ours to its send worker
// (TakePassiveAnswer); these give Ignored. Otherwise records the offer with page's session as
// its origin. A malformed offer gives one line each; a sender at its bound, and the list at its
// bound, one line each until there is room again, so a flood costs one line, not one per offer.
OfferOutcome TakeOffer(engine::ChatPageModel& page, const engine::NICK& sender, std::string_view ctcp);

}  // namespace parlix::dcc
