// Sinks of a response body: the abstract writer and one that keeps everything in memory.
#pragma once

#include <cstdint>
#include <string>

namespace parlix::restkit {

class data_writer {
public:
    virtual ~data_writer() = default;
    // Takes count bytes; returns how many it accepted (fewer ends the read with a failure).
    virtual std::uint32_t write(const char* data, std::uint32_t count) = 0;
    // The bytes held so far.
    virtual std::uint64_t size() const = 0;
};

// Appends every block and always accepts all bytes.
class memory_data_writer : public data_writer {
public:
    std::uint32_t write(const char* data, std::uint32_t count) override
    {
        bytes.append(data, count);
        return count;
    }
    std::uint64_t size() const override { return bytes.size(); }

    std::string bytes;
};

}  // namespace parlix::restkit
