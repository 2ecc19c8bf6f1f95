// NameLookup: getaddrinfo on a helper thread that signals an eventfd when it is done.
#include "engine/net/name_lookup.h"

#include <netdb.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <thread>

namespace parlix::engine {

NameLookup::NameLookup() : m_doneFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

NameLookup::~NameLookup()
{
    if (m_doneFd >= 0) ::close(m_doneFd);
}

std::shared_ptr<NameLookup> NameLookup::Start(std::string host, std::string port)
{
    auto lookup = std::make_shared<NameLookup>();
    if (lookup->m_doneFd < 0) return nullptr;
    std::thread([lookup, host = std::move(host), port = std::move(port)] {
        auto found = ResolveNow(host, port);
        {
            std::lock_guard lock(lookup->m_mutex);
            lookup->m_addresses = std::move(found);
        }
        const std::uint64_t one = 1;
        [[maybe_unused]] auto written = ::write(lookup->m_doneFd, &one, sizeof one);
    }).detach();
    return lookup;
}

std::vector<sockaddr_storage> NameLookup::TakeAddresses()
{
    std::lock_guard lock(m_mutex);
    return std::move(m_addresses);
}

std::vector<sockaddr_storage> NameLookup::ResolveNow(const std::string& host, const std::string& port)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // No AI_ADDRCONFIG: on a machine with only the loopback interface it would hide the
    // addresses of "localhost"; an address the machine cannot reach just fails and the next is tried.
    addrinfo* list = nullptr;
    std::vector<sockaddr_storage> found;
    if (::getaddrinfo(host.c_str(), port.c_str(), &hints, &list) != 0) return found;
    for (addrinfo* entry = list; entry; entry = entry->ai_next) {
        if (entry->ai_addrlen > sizeof(sockaddr_storage)) continue;
        sockaddr_storage address{};
        std::memcpy(&address, entry->ai_addr, entry->ai_addrlen);
        found.push_back(address);
    }
    ::freeaddrinfo(list);
    return found;
}

}  // namespace parlix::engine
