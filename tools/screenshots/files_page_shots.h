// The files page's picture: an offer waiting, a transfer running, one complete and one failed.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace parlix::dcc::test {
class FilePeer;
}

namespace parlix::tools {

// Records four offers in the files list and starts three of them against loopback peers that
// serve part of a file and wait, a whole file, and part of a file before closing.
// The received files go to folder. The peers stay until this object goes.
class FilesDemo {
public:
    explicit FilesDemo(const std::string& folder);
    ~FilesDemo();
    FilesDemo(const FilesDemo&) = delete;
    FilesDemo& operator=(const FilesDemo&) = delete;

    // True once every started transfer has reached the state it is shown in.
    bool Settled() const;

private:
    std::vector<std::unique_ptr<dcc::test::FilePeer>> m_peers;
};

}  // namespace parlix::tools
