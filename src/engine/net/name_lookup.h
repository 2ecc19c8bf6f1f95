// Resolving a host name on a helper thread, so the thread that waits for it can give up.
#pragma once

#include <sys/socket.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace parlix::engine {

// getaddrinfo cannot be interrupted, so it runs on a detached helper thread that shares this
// object: the waiter may stop waiting (Close, a deadline) and the helper finishes on its own.
// The waiter polls DoneFd() (an eventfd) for POLLIN, then takes the addresses.
class NameLookup {
public:
    // Starts resolving host and port (a number as text) for stream sockets. Null when no
    // eventfd can be made.
    static std::shared_ptr<NameLookup> Start(std::string host, std::string port);

    NameLookup();
    ~NameLookup();
    NameLookup(const NameLookup&) = delete;
    NameLookup& operator=(const NameLookup&) = delete;

    // Readable once the addresses are there.
    int DoneFd() const { return m_doneFd; }
    // Every address the name has, in the resolver's order; empty when it has none. Call once
    // DoneFd() is readable.
    std::vector<sockaddr_storage> TakeAddresses();

    // The lookup itself, on the calling thread.
    static std::vector<sockaddr_storage> ResolveNow(const std::string& host, const std::string& port);

private:
    const int m_doneFd;
    std::mutex m_mutex;  // the eventfd wakes the waiter; the mutex orders the hand-over of the list
    std::vector<sockaddr_storage> m_addresses;
};

}  // namespace parlix::engine
