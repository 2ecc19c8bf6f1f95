// The five server entries a settings file starts with.
#pragma once

#include <string_view>

namespace parlix::settings {

// An element "x" holding the five default "s" entries, each with its attributes in the order
// the first version of the file wrote them.
std::string_view DefaultServersFragment();

// First step of seeding at start: when "Servers" has no entries, appends a copy of each default
// entry and saves. True when it seeded. The demo scripts are seeded next by the scripts module,
// which owns the scripts list (it reads "Scripts", adds the missing demos and sorts the list);
// start-up calls that right after this.
bool SeedDefaultServers();

}  // namespace parlix::settings
