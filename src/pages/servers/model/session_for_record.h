// A new session made from a stored server entry: what Connect and the start of the program open.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "settings/server_record.h"

namespace parlix::engine {
class SERVER;
}

namespace parlix::pages {

// A session for record that connects to host (one of the record's addresses).
std::shared_ptr<engine::SERVER> SessionForRecord(const settings::ServerRecord& record, std::u16string host);

// Sessions for the stored entries that ask to be connected at start, in list order, each on one
// of its hosts chosen at random; entries without a usable address are left out.
std::vector<std::shared_ptr<engine::SERVER>> SessionsToStart();

}  // namespace parlix::pages
