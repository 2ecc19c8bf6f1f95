// Builds the CTCP VERSION and TIME replies.
#include "engine/protocol/ctcp_reply.h"

#include <cstdio>

#include "engine/protocol/utf_text.h"
#include "settings/settings_store.h"

namespace parlix::engine {

std::u16string ProductAddress()
{
    std::u16string address = settings::ReadRootText(kProductAddressKey);
    if (address.empty()) address = kDefaultProductAddress;
    return address;
}

std::string CtcpVersionReply(std::u16string_view target, std::u16string_view productAddress)
{
    std::string line = "NOTICE ";
    AppendUtf8(line, target);
    line += " :\x01VERSION Parlix 8 WinUI3 - ";
    AppendUtf8(line, productAddress);
    line += '\x01';
    return line;
}

std::string CtcpTimeReply(std::u16string_view target, const std::tm& localTime)
{
    // Room for six fields of any unsigned value, so the stamp is never cut.
    char stamp[72];
    std::snprintf(stamp, sizeof stamp, "%02u.%02u.%04u,%02u:%02u:%02u",
                  static_cast<unsigned>(localTime.tm_mday), static_cast<unsigned>(localTime.tm_mon + 1),
                  static_cast<unsigned>(localTime.tm_year + 1900), static_cast<unsigned>(localTime.tm_hour),
                  static_cast<unsigned>(localTime.tm_min), static_cast<unsigned>(localTime.tm_sec));
    std::string line = "NOTICE ";
    AppendUtf8(line, target);
    line += " :\x01TIME ";
    line += stamp;
    line += '\x01';
    return line;
}

bool IsSafeReplyTarget(std::u16string_view nick)
{
    if (nick.empty() || nick.front() == u':') return false;
    for (char16_t c : nick) {
        if (c <= u' ' || c == u',' || c == 0x7F) return false;
    }
    return true;
}

}  // namespace parlix::engine
