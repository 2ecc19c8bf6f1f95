// The SOCKS5 (RFC 1928, login RFC 1929) and HTTP CONNECT handshakes on a connected socket.
#include "engine/net/proxy_connect.h"

#include <algorithm>
#include <array>

#include "engine/net/xsocket.h"
#include "settings/base64.h"

namespace parlix::engine {

namespace {

using Clock = std::chrono::steady_clock;

// The longest header an HTTP proxy may answer with before the tunnel starts.
constexpr std::size_t kMaxHttpHeader = 8192;

// Carries the socket and one deadline through a whole handshake. The deadline is fixed at
// construction, so a proxy that answers in many small pieces cannot extend the wait: each Read
// gets only what earlier steps left over.
class Handshake {
public:
    Handshake(XSOCKET& socket, std::chrono::milliseconds timeout) : m_socket(socket), m_deadline(Clock::now() + timeout)
    {
    }

    bool Send(std::string_view bytes)
    {
        // A partial send counts as failure, since the rest of the request is not sent again.
        return m_socket.SendPlain(bytes.data(), static_cast<int>(bytes.size())) == static_cast<int>(bytes.size());
    }

    // Exactly count bytes, or an outcome that says why not.
    ProxyOutcome Read(std::string& into, std::size_t count)
    {
        // Earlier content is dropped, so a caller that reuses one string must take what it needs
        // from it before the next Read.
        into.clear();
        while (into.size() < count) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_deadline - Clock::now());
            // The cast drops fractions, so less than one millisecond left already counts as timed
            // out.
            if (left.count() <= 0) return ProxyOutcome::TimedOut;
            const int ready = m_socket.WaitReadable(static_cast<int>(left.count()));
            if (ready == 0) return ProxyOutcome::TimedOut;
            if (ready < 0) return ProxyOutcome::BadAnswer;
            std::array<char, 512> buffer;
            // Never asks for more than is still missing. Bytes beyond count stay in the socket,
            // where the next Read or, after the handshake, the server connection finds them.
            const int got = m_socket.ReceivePlain(buffer.data(), static_cast<int>(std::min(buffer.size(), count - into.size())));
            if (got <= 0) return ProxyOutcome::BadAnswer;  // closed in the middle of its answer
            into.append(buffer.data(), static_cast<std::size_t>(got));
        }
        // Here Connected means only that all count bytes arrived; the callers still judge what
        // they say.
        return ProxyOutcome::Connected;
    }

private:
    XSOCKET& m_socket;
    Clock::time_point m_deadline;
};

ProxyResult Closed()
{
    return {ProxyOutcome::BadAnswer, "the proxy closed the connection"};
}

bool HasLineBreak(std::string_view text)
{
    // NUL is looked for as well, hence the explicit length 3.
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

const char* Socks5Reason(unsigned char code)
{
    switch (code) {
    case 1: return "general failure";
    case 2: return "not allowed by the proxy's rules";
    case 3: return "network unreachable";
    case 4: return "host unreachable";
    case 5: return "connection refused";
    case 6: return "time-out";
    case 7: return "command not supported";
    case 8: return "address type not supported";
    default: return "unknown error";
    }
}

// Runs the exchange in its fixed order: offer methods, log in if the proxy chose that, ask for the
// target, read the reply to its end. Each step waits for the previous answer.
ProxyResult Socks5(Handshake& shake, const Proxy& proxy, std::string_view host, std::uint16_t port)
{
    // Each of these lengths is sent as a single byte, so 255 is the most that fits; a longer one
    // would be cut and shift the fields after it.
    if (host.empty() || host.size() > 255 || proxy.user.size() > 255 || proxy.password.size() > 255) {
        return {ProxyOutcome::NotUsable, {}};
    }
    const bool login = !proxy.user.empty();
    // With a user name two methods are offered, none (0) and password (2); without one only the
    // first. The lengths are explicit because the messages contain NUL bytes.
    if (!shake.Send(login ? std::string("\x05\x02\x00\x02", 4) : std::string("\x05\x01\x00", 3))) return Closed();
    std::string answer;
    if (const auto read = shake.Read(answer, 2); read != ProxyOutcome::Connected) return {read, {}};
    if (answer[0] != '\x05') return {ProxyOutcome::BadAnswer, {}};
    const auto method = static_cast<unsigned char>(answer[1]);
    if (method == 0x02 && login) {
        std::string request("\x01", 1);
        request += static_cast<char>(proxy.user.size());
        request += proxy.user;
        request += static_cast<char>(proxy.password.size());
        request += proxy.password;
        if (!shake.Send(request)) return Closed();
        if (const auto read = shake.Read(answer, 2); read != ProxyOutcome::Connected) return {read, {}};
        if (answer[1] != '\x00') return {ProxyOutcome::LoginRefused, {}};
    } else if (method != 0x00) {
        return {ProxyOutcome::LoginRefused, {}};
    }
    // The name, not an address: the proxy looks it up.
    std::string request("\x05\x01\x00\x03", 4);
    request += static_cast<char>(host.size());
    request += host;
    // The port goes high byte first: 6697 is sent as 0x1A, 0x29.
    request += static_cast<char>(port >> 8);
    request += static_cast<char>(port & 0xFF);
    if (!shake.Send(request)) return Closed();
    if (const auto read = shake.Read(answer, 4); read != ProxyOutcome::Connected) return {read, {}};
    if (answer[0] != '\x05') return {ProxyOutcome::BadAnswer, {}};
    if (answer[1] != '\x00') return {ProxyOutcome::TargetRefused, Socks5Reason(static_cast<unsigned char>(answer[1]))};
    // The address the proxy bound follows; it is read so the server's bytes start clean.
    std::size_t rest = 0;
    switch (answer[3]) {
    case '\x01': rest = 4 + 2; break;
    case '\x04': rest = 16 + 2; break;
    case '\x03':
        if (const auto read = shake.Read(answer, 1); read != ProxyOutcome::Connected) return {read, {}};
        // One length byte, then the name and two port bytes: a length of 9 leaves 11 bytes to
        // read. The value is taken before the next Read overwrites answer.
        rest = static_cast<unsigned char>(answer[0]) + 2U;
        break;
    default: return {ProxyOutcome::BadAnswer, {}};
    }
    if (const auto read = shake.Read(answer, rest); read != ProxyOutcome::Connected) return {read, {}};
    return {ProxyOutcome::Connected, {}};
}

ProxyResult HttpConnect(Handshake& shake, const Proxy& proxy, std::string_view host, std::uint16_t port)
{
    // Host, user and password are checked before the request is built: a line break in the host
    // would start a header line of its own, and a space would split the request line.
    if (host.empty() || HasLineBreak(host) || HasLineBreak(proxy.user) || HasLineBreak(proxy.password) ||
        host.find_first_of(" /") != std::string_view::npos) {
        return {ProxyOutcome::NotUsable, {}};
    }
    const bool literal = host.find(':') != std::string_view::npos;  // an IPv6 address
    // The brackets keep the colons of an address apart from the one before the port: "::1" with
    // port 6697 becomes "[::1]:6697".
    const std::string target = (literal ? "[" + std::string(host) + "]" : std::string(host)) + ":" + std::to_string(port);
    std::string request = "CONNECT " + target + " HTTP/1.1\r\nHost: " + target + "\r\n";
    if (!proxy.user.empty()) request += "Proxy-Authorization: Basic " + settings::EncodeBase64(proxy.user + ":" + proxy.password) + "\r\n";
    request += "\r\n";
    if (!shake.Send(request)) return Closed();
    // Byte by byte up to the blank line: what follows it is the server's, not the proxy's.
    std::string header;
    std::string byte;
    while (!header.ends_with("\r\n\r\n")) {
        // Tested before each read, so the header holds at most 8192 bytes, and a proxy that never
        // sends the blank line is given up on.
        if (header.size() >= kMaxHttpHeader) return {ProxyOutcome::BadAnswer, {}};
        if (const auto read = shake.Read(byte, 1); read != ProxyOutcome::Connected) return {read, {}};
        header += byte;
    }
    const std::string status = header.substr(0, header.find("\r\n"));
    // The shortest accepted line is "HTTP/1.1 200", 12 characters: the space is at index 8 and the
    // code at 9 to 11. The length test comes before index 8 is read.
    if (!status.starts_with("HTTP/1.") || status.size() < 12 || status[8] != ' ') return {ProxyOutcome::BadAnswer, {}};
    const std::string code = status.substr(9, 3);
    if (code == "200") return {ProxyOutcome::Connected, {}};
    // The text from the code onward, such as "407 Proxy Authentication Required", is passed on as
    // the detail.
    if (code == "407") return {ProxyOutcome::LoginRefused, status.substr(9)};
    return {ProxyOutcome::TargetRefused, status.substr(9)};
}

}  // namespace

ProxyResult ProxyHandshake(XSOCKET& socket, const Proxy& proxy, std::string_view host, std::uint16_t port,
                           std::chrono::milliseconds timeout)
{
    Handshake shake(socket, timeout);
    switch (proxy.kind) {
    case ProxyKind::Socks5:
        return Socks5(shake, proxy, host, port);
    case ProxyKind::HttpConnect:
        return HttpConnect(shake, proxy, host, port);
    case ProxyKind::None:
        break;
    }
    return {ProxyOutcome::NotUsable, {}};
}

}  // namespace parlix::engine
