// ReceivedBatch: one read's parsed lines, with their messages reused from read to read.
#include "engine/session/received_batch.h"

#include <algorithm>

#include "engine/protocol/message_tags.h"

namespace parlix::engine {

namespace {

// The heap bytes a message's strings hold (their capacities), whatever they hold now.
std::size_t HeldBytes(const Message& message)
{
    std::size_t units = message.prefix.capacity() + message.command.capacity() + message.source.nick.capacity() +
                        message.source.user.capacity() + message.source.host.capacity();
    for (const std::u16string& param : message.params) units += param.capacity();
    return units * sizeof(char16_t) + message.tags.capacity();
}

}  // namespace

Message& ReceivedBatch::Next(std::size_t lineBytes)
{
    if (lineBytes > kLongLineBytes) m_hadLongLine = true;
    if (m_count == m_lines.size()) m_lines.emplace_back();
    return m_lines[m_count].message;
}

void ReceivedBatch::Add(std::string_view strippedLine)
{
    Line& line = m_lines[m_count++];
    line.begin = static_cast<std::uint32_t>(m_text.size());
    line.length = static_cast<std::uint32_t>(strippedLine.size());
    m_text.append(strippedLine);
}

LineTime ReceivedBatch::Time(const Line& line) const
{
    // Most servers send no tags; those lines cost no lookup.
    if (line.message.tags.empty()) return m_arrival;
    const std::optional<std::string> serverTime = TagValue(line.message.tags, "time");
    const std::optional<LineTime> parsed = serverTime ? ParseServerTime(*serverTime) : std::nullopt;
    return parsed.value_or(m_arrival);
}

void ReceivedBatch::Reset(std::size_t bytes)
{
    m_arrival = NowLineTime();
    if (m_lines.size() > kKeptLines) {
        m_lines.resize(kKeptLines);
        m_lines.shrink_to_fit();
    }
    // Only after a long line can a message hold much; then every kept one is looked at, since a
    // message not handed over (a long PING) passes its buffers on to the next line.
    if (m_hadLongLine) {
        for (Line& line : m_lines) {
            if (HeldBytes(line.message) > kKeptMessageBytes) line.message = Message();
        }
        m_hadLongLine = false;
    }
    m_count = 0;
    if (m_text.capacity() > kKeptTextBytes) m_text = std::string();
    m_text.clear();
    m_text.reserve(bytes);
    // Room for a read of short channel lines, so a new batch does not regrow while it fills.
    m_lines.reserve(std::min(bytes / 48 + 1, kKeptLines));
}

}  // namespace parlix::engine
