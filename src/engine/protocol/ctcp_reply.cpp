// Builds the CTCP VERSION, TIME, PING and CLIENTINFO replies.
#include "engine/protocol/ctcp_reply.h"

#include <algorithm>
#include <cstdio>

#include "engine/protocol/utf_text.h"
#include "settings/settings_store.h"

// The Qt the program is built with; the UI-free core cannot ask Qt itself.
#ifndef PARLIX_QT_VERSION
#define PARLIX_QT_VERSION "6"
#endif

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
    line += " :\x01VERSION Parlix 8 (Qt " PARLIX_QT_VERSION ", Linux) - ";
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

std::string CtcpPingReply(std::u16string_view target, std::string_view argument)
{
    // The argument is echoed as received, but never past a byte that would end or split the line,
    // and never longer than a reply that fits a server's line with room for the prefix it adds.
    const std::size_t stop = std::min(argument.find_first_of(std::string_view("\r\n\0\x01", 4)), argument.size());
    std::size_t length = std::min(stop, kMaxPingArgumentBytes);
    // Cut between characters, so a long argument is not sent back with half a character.
    if (length < stop) {
        while (length > 0 && (static_cast<unsigned char>(argument[length]) & 0xC0) == 0x80) --length;
    }
    std::string line = "NOTICE ";
    AppendUtf8(line, target);
    line += " :\x01PING";
    if (length > 0) {
        line += ' ';
        line.append(argument.substr(0, length));
    }
    line += '\x01';
    return line;
}

std::string CtcpClientInfoReply(std::u16string_view target)
{
    std::string line = "NOTICE ";
    AppendUtf8(line, target);
    line += " :\x01" "CLIENTINFO ";
    line += kCtcpAnswered;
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
