// The URL, header lines and time-outs of one POST.
#include "restkit/request_options.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <strings.h>

#include "xml/text_conversion.h"

namespace parlix::restkit::detail {
namespace {

// Turns host, port, path, header texts and the kind of body into the values rest_client hands to
// libcurl for one POST. BuildUrl settles the port and escapes the path before libcurl's URL
// functions join the parts, and HeaderLines compares trimmed names to merge headers.
// SentInOnePiece decides both how the body goes out and which limits apply, so the two stay in
// step. No state is kept between calls; failure shows as an empty URL or an empty optional.
struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

// "/v1/a b" becomes "/v1/a%20b"; '?' and '%' stay, so a query or an escape the caller wrote
// keeps its meaning.
std::string EscapePath(std::string_view path)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string escaped = path.starts_with('/') ? "" : "/";
    for (const char c : path) {
        // Plain char may be signed, and a negative value would index kHex out of bounds; "é" in
        // UTF-8, bytes C3 A9, becomes "%C3%A9".
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7F || c == '#') {
            escaped += '%';
            escaped += kHex[byte >> 4];
            escaped += kHex[byte & 0x0F];
        } else {
            escaped += c;
        }
    }
    return escaped;
}

std::string_view Trim(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    // Blank text must leave here, since substr throws when its start is npos.
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string_view HeaderName(std::string_view line)
{
    return Trim(line.substr(0, line.find(':')));
}

bool SameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

std::uint16_t EffectivePort(bool secure, std::uint16_t port)
{
    if (port != 0) {
        return port;
    }
    return secure ? 443 : 80;
}

std::string BuildUrl(bool secure, std::string_view host, std::uint16_t port, std::string_view path)
{
    std::string hostPart(host);
    // A bare "::1" becomes "[::1]"; one already in brackets is left alone.
    if (hostPart.find(':') != std::string::npos && !hostPart.starts_with('[')) {
        hostPart = "[" + hostPart + "]";
    }
    const std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
    const std::string portText = std::to_string(EffectivePort(secure, port));
    const std::string pathText = EscapePath(path);
    char* text = nullptr;
    // The chain stops at the first part libcurl rejects; text is filled only by the last call, so
    // this early return has nothing to free.
    if (!url || curl_url_set(url.get(), CURLUPART_SCHEME, secure ? "https" : "http", 0) != CURLUE_OK
        || curl_url_set(url.get(), CURLUPART_HOST, hostPart.c_str(), 0) != CURLUE_OK
        || curl_url_set(url.get(), CURLUPART_PORT, portText.c_str(), 0) != CURLUE_OK
        || curl_url_set(url.get(), CURLUPART_PATH, pathText.c_str(), 0) != CURLUE_OK
        || curl_url_get(url.get(), CURLUPART_URL, &text, 0) != CURLUE_OK) {
        return {};
    }
    std::string result(text);
    curl_free(text);
    return result;
}

std::optional<std::vector<std::string>> HeaderLines(const std::vector<std::u16string>& headers)
{
    std::vector<std::string> lines;
    for (const std::u16string& header : headers) {
        const std::string utf8 = XMLK::ToUtf8(header);
        std::string_view line = utf8;
        if (line.ends_with("\r\n")) {
            line.remove_suffix(2);
        } else if (line.ends_with('\n')) {
            line.remove_suffix(1);
        }
        // The explicit length 3 keeps the NUL in the set of characters; a plain literal would end
        // at it.
        if (line.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos) {
            return std::nullopt;
        }
        if (line.find(':') == std::string_view::npos || HeaderName(line).empty()) {
            continue;
        }
        // "A: 1", "B: 2", "a: 3" leaves "a: 3", "B: 2".
        const auto same = std::find_if(lines.begin(), lines.end(),
                                       [&](const std::string& l) { return SameName(HeaderName(l), HeaderName(line)); });
        if (same != lines.end()) {
            *same = line;
        } else {
            lines.emplace_back(line);
        }
    }
    // A name with nothing after its colon tells libcurl to leave out the header it would add
    // itself.
    for (const char* suppressed : {"Expect:", "Content-Type:"}) {
        const std::string_view name = HeaderName(suppressed);
        if (std::none_of(lines.begin(), lines.end(), [&](const std::string& l) { return SameName(HeaderName(l), name); })) {
            lines.emplace_back(suppressed);
        }
    }
    return lines;
}

bool SentInOnePiece(const data_provider& provider)
{
    return provider.has_memory() || provider.size() == 0;
}

TransferLimits LimitsFor(const data_provider& provider)
{
    if (!SentInOnePiece(provider)) {
        return {};
    }
    return {.connectTimeout = 600, .lowSpeedLimit = 1, .lowSpeedTime = 600};
}

}  // namespace parlix::restkit::detail
