// Bus names and object paths of the automation objects.
#include "scripting/automation_address.h"

#include <unistd.h>

#include <charconv>

namespace parlix::scripting {

namespace {

constexpr std::string_view kRunPrefix = "/Parlix/run/";

}  // namespace

std::string InstanceBusName()
{
    return std::string(kSharedBusName) + ".i" + std::to_string(getpid());
}

std::string RunObjectPath(std::uint64_t id)
{
    return std::string(kRunPrefix) + std::to_string(id);
}

std::optional<std::uint64_t> RunIdOfPath(std::string_view path)
{
    if (!path.starts_with(kRunPrefix)) return std::nullopt;
    const std::string_view digits = path.substr(kRunPrefix.size());
    // Only the form RunObjectPath writes: no sign, no leading zero, nothing after the number.
    if (digits.empty() || digits.front() < '1' || digits.front() > '9') return std::nullopt;
    std::uint64_t id = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return id;
}

}  // namespace parlix::scripting
