// Sources of a request body: the abstract provider and one over a memory block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

namespace parlix::restkit {

class data_provider {
public:
    virtual ~data_provider() = default;
    // The total number of bytes.
    virtual std::uint64_t size() const = 0;
    // Copies up to maximum bytes from the current position into buffer and advances; 0 at the end.
    virtual std::size_t read(char* buffer, std::size_t maximum) = 0;
    // The whole body lies in one memory block (then memory() gives it).
    virtual bool has_memory() const = 0;
    virtual std::pair<std::uint64_t, const char*> memory() const = 0;
};

// A provider over a block the caller owns and keeps alive while the provider is used.
class memory_data_provider : public data_provider {
public:
    memory_data_provider(const char* block, std::uint64_t size) : m_block(block), m_size(size) {}
    std::uint64_t size() const override { return m_size; }
    std::size_t read(char* buffer, std::size_t maximum) override;
    bool has_memory() const override { return true; }
    std::pair<std::uint64_t, const char*> memory() const override { return {m_size, m_block}; }

private:
    const char* m_block;
    std::uint64_t m_size;
    std::uint64_t m_position = 0;
};

}  // namespace parlix::restkit
