// Continuing a broken "DCC SEND": the request we send ("DCC RESUME") and the answer we take
// ("DCC ACCEPT").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace parlix::dcc {

// The CTCP text (without the U+0001 markers) that asks the peer to send from position:
// (u"my file.txt", 995, 1000) -> "DCC RESUME \"my file.txt\" 995 1000". Control characters of
// the offered name are left out (a line feed would end the line); a name with a blank is quoted.
std::string ResumeRequest(std::u16string_view offeredName, std::int32_t port, std::int64_t position);

struct ResumeAnswer {
    std::int32_t port = 0;
    std::int64_t position = 0;
};

// True for the CTCP text of an answer: begins with exactly "DCC ACCEPT " (after an optional
// leading U+0001).
bool IsResumeAnswer(std::string_view ctcp);

// "DCC ACCEPT \"my file.txt\" 995 1000\x01" -> {995, 1000}. The name is not compared (clients
// answer with "file.ext" or any name); the port names the offer. The port must be 1 to 65535 and
// the position plain digits that fit 63 bits; a token after the position is allowed. Anything
// else gives nothing.
std::optional<ResumeAnswer> ReadResumeAnswer(std::string_view ctcp);

}  // namespace parlix::dcc
