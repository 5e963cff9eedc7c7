/*
 * Builds one shell command line for the Python script and runs it synchronously, so the list file
 * is complete or the failure known when write returns.
 */
#include "testing/hall/ServerListTool.h"

#include <cstdlib>

namespace testing_support {

namespace {

// Single-quoted for the shell; the arguments are the test's own paths and values.
std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) {
        if (c == '\'') {
            // A single quote cannot appear inside single quotes, so the string is closed, an
            // escaped quote added and the string reopened: it's becomes 'it'\''s'.
            q += "'\\''";
        } else {
            q += c;
        }
    }
    return q + "'";
}

}  // namespace

ServerListTool::ServerListTool(const std::string& python, const std::string& sourceDir)
    : python_(python), script_(sourceDir + "/tools/make_server_list.py") {}

bool ServerListTool::write(const std::string& path, const std::string& keyHex,
                           const std::vector<ListServer>& servers) const {
    std::string cmd =
        quoted(python_) + " " + quoted(script_) + " --key " + quoted(keyHex) + " --output " + quoted(path);
    for (const ListServer& s : servers) {
        // Each server is one positional argument, host:port:group, in the order of the vector.
        cmd += " " + quoted(s.host + ":" + std::to_string(s.port) + ":" + std::to_string(s.group));
    }
    return std::system(cmd.c_str()) == 0;
}

}  // namespace testing_support
