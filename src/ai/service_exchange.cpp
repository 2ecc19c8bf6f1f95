// Posting a request body to a service and collecting its reply.
#include "ai/service_exchange.h"

#include "ai/service_answer.h"
#include "restkit/rest_client.h"

namespace parlix::ai {

namespace {

// Takes the reply up to kMaxReplyBytes and refuses the block that would pass it, which ends the
// read: a service cannot make the client hold an unbounded reply.
class BoundedWriter : public restkit::data_writer {
public:
    std::uint32_t write(const char* data, std::uint32_t count) override
    {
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

}  // namespace

ServiceReply Exchange(const ServiceAddress& address, const std::u16string& path,
                      const std::vector<std::u16string>& headers, const std::string& body,
                      const std::atomic<bool>& abort)
{
    const restkit::Progress progress = [&abort](std::uint64_t, std::int64_t) { return abort ? -1 : 0; };
    ServiceReply reply;
    restkit::rest_client client(u"REST");
    if (client.connect(address.host, address.secure, address.port) != restkit::Status::Ok) return reply;
    restkit::memory_data_provider provider(body.data(), body.size());
    const auto request = client.post(path, provider, headers, progress);
    if (!request) {
        if (abort) reply.outcome = ServiceReply::Outcome::Aborted;
        return reply;
    }
    BoundedWriter writer;
    switch (client.read_response(request, writer, progress)) {
    case restkit::Status::Ok:
        reply.outcome = ServiceReply::Outcome::Read;
        reply.body = std::move(writer.bytes);
        break;
    case restkit::Status::Abort:
        reply.outcome = ServiceReply::Outcome::Aborted;
        break;
    case restkit::Status::Fail:
    case restkit::Status::Unexpected:
        if (writer.overflowed) reply.outcome = ServiceReply::Outcome::TooLarge;
        break;
    }
    return reply;
}

}  // namespace parlix::ai
