// Where other processes reach the automation objects: the bus names and the object paths.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace parlix::scripting {

// The shared name, owned by whichever instance took it first; callers written for one instance
// use it.
inline constexpr std::string_view kSharedBusName = "org.parlix.Parlix";
// The path that serves the most recent run's object, for callers that know no other.
inline constexpr std::string_view kSharedObjectPath = "/Parlix";
// What a child is told in its environment beside its arguments -ObjectPath and -BusName.
inline constexpr const char* kObjectPathVariable = "PARLIX_OBJECT_PATH";
inline constexpr const char* kBusNameVariable = "PARLIX_BUS_NAME";

// This instance's own name, "org.parlix.Parlix.i<pid>": a second instance on the same desktop
// session cannot take the shared name, but its children must still reach it and not the first.
std::string InstanceBusName();

// "/Parlix/run/<id>": the object of one run, so a child of one run never drives another's.
std::string RunObjectPath(std::uint64_t id);
// The run id of such a path; none for any other path (also "/Parlix" itself).
std::optional<std::uint64_t> RunIdOfPath(std::string_view path);

}  // namespace parlix::scripting
