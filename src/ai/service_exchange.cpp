// Posting a request body to a service and collecting its reply.
#include "ai/service_exchange.h"

#include "ai/service_answer.h"
#include "restkit/rest_client.h"
#include "settings/proxy_setting.h"
#include "xml/text_conversion.h"

namespace parlix::ai {

namespace {

// Takes the reply up to kMaxReplyBytes and refuses the block that would pass it, which ends the
// read: a service cannot make the client hold an unbounded reply.
class BoundedWriter : public restkit::data_writer {
public:
    std::uint32_t write(const char* data, std::uint32_t count) override
    {
        // The check comes before the append, so bytes never grows past the bound: a reply of
        // exactly kMaxReplyBytes still fits, and one byte more refuses its whole block, not just
        // the excess.
        if (bytes.size() + count > kMaxReplyBytes) {
            overflowed = true;
            return 0;
        }
        bytes.append(data, count);
        return count;
    }
    std::uint64_t size() const override { return bytes.size(); }

    std::string bytes;
    bool overflowed = false;
};

// Hands the body to a stream, counting it against the same bound; a block the stream needs no
// more of ends the read.
class StreamWriter : public restkit::data_writer {
public:
    explicit StreamWriter(ReplyStream& stream) : m_stream(stream) {}
    std::uint32_t write(const char* data, std::uint32_t count) override
    {
        // Nothing is kept here, so the bound runs over a count; the 64-bit m_bytes cannot wrap
        // when a 32-bit count is added.
        if (m_bytes + count > kMaxReplyBytes) {
            overflowed = true;
            return 0;
        }
        m_bytes += count;
        // A block that Take refuses also ends the read by returning 0, so satisfied is what lets
        // Exchange report Read for a transfer the stream itself stopped.
        if (!m_stream.Take(std::string_view(data, count))) {
            satisfied = true;
            return 0;
        }
        return count;
    }
    std::uint64_t size() const override { return m_bytes; }

    bool overflowed = false;
    bool satisfied = false;

private:
    ReplyStream& m_stream;
    std::uint64_t m_bytes = 0;
};

// Matches the media type without regard to ASCII case and lets parameters follow:
// "Text/Event-Stream; charset=utf-8" passes, "text/event-streams" does not.
bool IsEventStream(std::string_view contentType)
{
    constexpr std::string_view kType = "text/event-stream";
    if (contentType.size() < kType.size()) return false;
    for (std::size_t i = 0; i < kType.size(); ++i) {
        const char c = contentType[i];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != kType[i]) return false;
    }
    return contentType.size() == kType.size() || contentType[kType.size()] == ';' || contentType[kType.size()] == ' ';
}

// Fail gets here only from the post, since Exchange turns a Fail during the read into CutOff
// first.
ServiceReply::Outcome FailureOf(restkit::Status status)
{
    switch (status) {
    case restkit::Status::Abort:
        return ServiceReply::Outcome::Aborted;
    case restkit::Status::Timeout:
        return ServiceReply::Outcome::TimedOut;
    case restkit::Status::Ok:
    case restkit::Status::Unexpected:
    case restkit::Status::Fail:
        break;
    }
    return ServiceReply::Outcome::Unreachable;
}

}  // namespace

ServiceReply Exchange(const ServiceAddress& address, const std::u16string& path,
                      const std::vector<std::u16string>& headers, const std::string& body,
                      std::chrono::milliseconds timeLimit, const std::atomic<bool>& abort, ReplyStream* stream)
{
    ServiceReply reply;
    restkit::rest_client client(u"REST");
    if (client.connect(address.host, address.secure, address.port) != restkit::Status::Ok) return reply;
    // Both go in before post, so sending and reading run under the same limit and flag. The client
    // gets the flag's address; the flag is the caller's and has to outlive the call.
    client.set_time_limit(timeLimit);
    client.set_abort_flag(&abort);
    // The chatbot goes through the proxy every connection uses by default.
    const settings::ProxySetting proxy = settings::ReadGlobalProxy();
    if (proxy.type != settings::ProxyType::None) {
        const std::u16string address = settings::ProxyAddress(proxy);
        // socks5h: the proxy looks the service's name up, as it does for the chat servers.
        const std::string scheme = proxy.type == settings::ProxyType::Socks5 ? "socks5h://" : "http://";
        client.set_proxy(scheme + XMLK::ToUtf8(address.substr(address.find(u"://") + 3)), XMLK::ToUtf8(proxy.user),
                         XMLK::ToUtf8(proxy.password));
    }
    restkit::memory_data_provider provider(body.data(), body.size());
    const auto request = client.post(path, provider, headers);
    if (!request) {
        reply.outcome = FailureOf(client.last_status());
        return reply;
    }
    // Taken ahead of the body, so the status survives a read that fails. An error status is no
    // failure here: a 401 whose body arrives whole gives Read, and the caller judges it.
    reply.status = client.status(request);
    if (stream && IsEventStream(client.content_type(request))) {
        reply.streamed = true;
        StreamWriter writer(*stream);
        const restkit::Status read = client.read_response(request, writer);
        // The writer's flags are asked before Fail: a read the writer ended itself must not be
        // taken for a broken connection.
        if (read == restkit::Status::Ok || writer.satisfied) {
            reply.outcome = ServiceReply::Outcome::Read;
        } else if (writer.overflowed) {
            reply.outcome = ServiceReply::Outcome::TooLarge;
        } else if (read == restkit::Status::Fail) {
            reply.outcome = ServiceReply::Outcome::CutOff;
        } else {
            reply.outcome = FailureOf(read);
        }
        return reply;
    }
    BoundedWriter writer;
    const restkit::Status read = client.read_response(request, writer);
    if (read == restkit::Status::Ok) {
        reply.outcome = ServiceReply::Outcome::Read;
        // Moved out only after a complete read; with the other outcomes body stays empty, so part
        // of a reply never passes for the whole.
        reply.body = std::move(writer.bytes);
    } else if (writer.overflowed) {
        reply.outcome = ServiceReply::Outcome::TooLarge;
    } else if (read == restkit::Status::Fail) {
        reply.outcome = ServiceReply::Outcome::CutOff;
    } else {
        reply.outcome = FailureOf(read);
    }
    return reply;
}

}  // namespace parlix::ai
