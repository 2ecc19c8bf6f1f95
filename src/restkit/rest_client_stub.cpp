// Temporary stand-in for the HTTP client until its implementation is merged: never connects.
#include <algorithm>
#include <cstring>

#include "restkit/rest_client.h"

namespace parlix::restkit {

// Answers the client's calls with fixed results that report failure or nothing (a null request,
// port 0), while memory_data_provider does real work and hands out its block piece by piece.
struct rest_client::State {};

rest_client::rest_client(std::u16string) {}
rest_client::~rest_client() = default;

Status rest_client::connect(std::u16string_view, bool, std::uint16_t) { return Status::Unexpected; }

std::shared_ptr<request> rest_client::post(std::u16string_view, data_provider&, const std::vector<std::u16string>&,
                                           const Progress&)
{
    return nullptr;
}

Status rest_client::read_response(const std::shared_ptr<request>&, data_writer&, const Progress&) { return Status::Fail; }

std::uint16_t rest_client::port() const { return 0; }

std::size_t memory_data_provider::read(char* buffer, std::size_t maximum)
{
    // With 10 bytes in the block, 8 already read and a maximum of 4, this copies 2; the next call
    // returns 0.
    const std::size_t count = std::min<std::uint64_t>(maximum, m_size - m_position);
    std::memcpy(buffer, m_block + m_position, count);
    m_position += count;
    return count;
}

}  // namespace parlix::restkit
