#pragma once
// Server-list fixtures made by the project's own tool (tools/make_server_list.py, run with Debian's
// Python and its AES), so the client's reader is checked against files it did not write.

#include <string>
#include <vector>

namespace testing_support {

struct ListServer {
    std::string host;
    int port;
    int group;
};

class ServerListTool {
public:
    // python: the interpreter (tests pass HC_PYTHON); sourceDir: the repository (HC_SOURCE_DIR).
    ServerListTool(const std::string& python, const std::string& sourceDir);

    // Writes a list file at path with the key (hex) and the servers; false when the tool fails.
    bool write(const std::string& path, const std::string& keyHex,
               const std::vector<ListServer>& servers) const;

private:
    std::string python_;
    std::string script_;
};

}  // namespace testing_support
