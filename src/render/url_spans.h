// Finds the web, mail and IRC addresses in a display line, so they are drawn and opened as links.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace parlix::render {

// Byte range [start, end) of an address in a display line.
struct UrlSpan {
    std::size_t start = 0;
    std::size_t end = 0;
    friend bool operator==(const UrlSpan&, const UrlSpan&) = default;
};

// The addresses in the UTF-8 bytes of one display line, in order and never overlapping:
// http://, https://, ftp://, irc://, ircs:// (letter case aside), mailto: and bare "www." hosts.
// An address starts at the line's start or after a byte that is no letter or digit (the digits of
// a colour code count as a boundary), runs to the next blank, control byte, '<', '>' or '"', and
// gives up the punctuation that ends a sentence, and a closing bracket that it did not open:
//   "see https://a.example/x#top."      ->  "https://a.example/x#top"
//   "(https://w.example/wiki/A_(b))"     ->  "https://w.example/wiki/A_(b)"
//   "at www.example.org, ok"             ->  "www.example.org"
//   "xhttp://a" and "http://"            ->  nothing
// Bytes from 0x80 up belong to an address, so a host with letters of any script stays whole.
std::vector<UrlSpan> FindUrls(std::string_view bytes);

// What opening the drawn address reaches: "www." hosts get "http://" in front.
std::u16string UrlTarget(std::u16string_view drawn);

}  // namespace parlix::render
