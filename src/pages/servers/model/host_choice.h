// Choosing the host to connect to from a server's comma-separated address list.
#pragma once

#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace parlix::pages {

// "a.net,b.net" -> "a.net", "b.net". Blanks around a name are dropped and empty pieces are
// skipped, so "a.net, b.net," and "a.net,,b.net" both give two hosts: a host name never holds
// a blank, and connecting to an empty name could only fail.
std::vector<std::u16string> SplitAddresses(std::u16string_view addresses);

// One of hosts, each with the same chance; empty when there is none.
std::u16string PickHost(const std::vector<std::u16string>& hosts, std::mt19937& generator);

// The process's generator for host choices: one Mersenne Twister seeded once from the
// system's random device. UI thread only.
std::mt19937& HostGenerator();

}  // namespace parlix::pages
