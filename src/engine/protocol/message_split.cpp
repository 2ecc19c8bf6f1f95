// Message text budgets and the cut at character boundaries and blanks.
#include "engine/protocol/message_split.h"

#include "engine/protocol/wire_line.h"

namespace parlix::engine {

namespace {

bool IsContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Where the next piece of text (longer than budget) ends.
std::size_t CutPoint(std::string_view text, std::size_t budget)
{
    // text[budget] itself may be the blank: the piece before it fits whole.
    const std::size_t from = budget > kBlankSearchBytes ? budget - kBlankSearchBytes : 1;
    const std::size_t blank = text.substr(0, budget + 1).rfind(' ');
    if (blank != std::string_view::npos && blank >= from) return blank;
    // A character starts with a byte that is not a continuation byte; at most three follow it.
    std::size_t cut = budget;
    while (cut > budget - 3 && IsContinuationByte(text[cut])) --cut;
    // Not UTF-8 there: no boundary to respect, the bytes are cut where they must be.
    return IsContinuationByte(text[cut]) ? budget : cut;
}

}  // namespace

std::size_t MessageTextBudget(std::string_view command, std::string_view target, const SenderMask& sender)
{
    const bool known = !sender.host.empty();
    const std::size_t prefix = 1 + sender.nick.size() + 1 + sender.user.size() + (known ? 0 : 1) + 1 +
                               (known ? sender.host.size() : kAssumedHostBytes) + 1;
    const std::size_t fixed = prefix + command.size() + 1 + target.size() + 2 + 2;  // " :" and CR LF
    return fixed < kMaxProtocolLineBytes ? kMaxProtocolLineBytes - fixed : 0;
}

std::vector<std::string_view> SplitMessageText(std::string_view text, std::size_t budget)
{
    if (text.size() <= budget) return {text};
    if (budget < kMinTextBudget) return {};
    std::vector<std::string_view> pieces;
    while (text.size() > budget) {
        const std::size_t cut = CutPoint(text, budget);
        pieces.push_back(text.substr(0, cut));
        text.remove_prefix(cut);
        // Only a cut at a blank leaves one in front (the blank search covers every place a
        // character cut can fall): it separates the pieces and belongs to neither.
        if (text.front() == ' ') text.remove_prefix(1);
    }
    if (!text.empty()) pieces.push_back(text);
    return pieces;
}

}  // namespace parlix::engine
