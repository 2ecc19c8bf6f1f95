// Continuing a broken "DCC SEND": the request a receiver sends ("DCC RESUME") and the answer a
// sender gives ("DCC ACCEPT"), in both directions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace parlix::dcc {

// What a RESUME or an ACCEPT names: the offer (its port, or port 0 and the token of a passive
// offer) and the position to go on from.
struct ResumeFields {
    std::int32_t port = 0;
    std::int64_t position = 0;
    std::string token;  // empty unless the offer was passive
};

// The CTCP text (without the U+0001 markers) that asks the peer to send from position:
// (u"my file.txt", 995, 1000) -> "DCC RESUME \"my file.txt\" 995 1000"; a passive offer's token
// follows the position: (u"a", 0, 1000, "7") -> "DCC RESUME a 0 1000 7". Control characters of
// the offered name are left out (a line feed would end the line); a name with a blank is quoted.
std::string ResumeRequest(std::u16string_view offeredName, std::int32_t port, std::int64_t position,
                          std::string_view token = {});
// The same words for the sender's answer: "DCC ACCEPT \"my file.txt\" 995 1000".
std::string ResumeAccept(std::u16string_view offeredName, std::int32_t port, std::int64_t position,
                         std::string_view token = {});

// True for the CTCP text of an answer: begins with exactly "DCC ACCEPT " (after an optional
// leading U+0001).
bool IsResumeAnswer(std::string_view ctcp);
// True for the CTCP text of a request: begins with exactly "DCC RESUME ".
bool IsResumeRequest(std::string_view ctcp);

// "DCC ACCEPT \"my file.txt\" 995 1000\x01" -> {995, 1000}. The name is not compared (clients
// answer with "file.ext" or any name); the port names the offer. The port must be 1 to 65535, or
// 0 followed by a token (a passive offer), the position plain digits that fit 63 bits; a token
// after the position is kept. Anything else gives nothing.
std::optional<ResumeFields> ReadResumeAnswer(std::string_view ctcp);
// "DCC RESUME a.txt 995 1000\x01" -> {995, 1000}, read the same way.
std::optional<ResumeFields> ReadResumeRequest(std::string_view ctcp);

}  // namespace parlix::dcc
