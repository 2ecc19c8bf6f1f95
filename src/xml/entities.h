// Entity decoding on read and escaping on write, the two halves that make text survive a save.
#pragma once

#include <string>
#include <string_view>

namespace XMLK {

// Replaces "&amp;", "&quot;", "&gt;" and "&lt;" in one left-to-right pass, so "&amp;lt;" gives
// "&lt;" and not "<". Every other "&" sequence (numeric references, "&apos;") stays as it is.
std::string DecodeEntities(std::string_view text);

// Makes text what a save writes and a load reads back: ill-formed UTF-8, zero bytes and
// U+FFFE/U+FFFF become U+FFFD, and so does a numeric character reference to a character XML
// cannot hold ("&#0;", "&#xD800;"). Text without any of these is left as it is.
void RepairForWriting(std::string& text);

// DecodeEntities, then RepairForWriting: the parser reads values and text as the next save
// writes them, so what a reader sees does not change across a save and a load.
std::string DecodeText(std::string_view raw);

// Writes ">", "<" and the double quote as entities, and "&" as "&amp;" unless it starts a
// numeric character reference, which passes through ("&#38;" stays); a reference to a character
// XML cannot hold ("&#0;", "&#xD800;") is written as U+FFFD. Ill-formed UTF-8 and zero bytes
// are written as U+FFFD. The apostrophe is left alone: values are always double-quoted.
std::string EscapeText(std::string_view text);

}  // namespace XMLK
