// The [SSL] section that gives a test ngircd a TLS listener with a certificate of the test CA.
#pragma once

#include <cstdint>
#include <string>

#include "support/temp_dir.h"

namespace parlix::test {

// Writes a server certificate for localhost and 127.0.0.1 (issued by the test CA), its key and
// Diffie-Hellman parameters into folder and returns the configuration section that serves TLS
// on port with them. For NgircdServer::Options::extraConfig.
std::string TlsNgircdSection(const TempDir& folder, std::uint16_t port);

}  // namespace parlix::test
