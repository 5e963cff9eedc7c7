#pragma once
// The update download server and the version service on loopback, for tests and the desktop host.
// Files are served by path with HEAD, GET and single "bytes=N-" or "bytes=N-M" ranges (206 with
// Content-Range, 416 past the end); anything else is 404. Switches make it a harder peer: ignore
// Range (always the whole file with 200), leave Content-Length out, throttle the body, and cut the
// first GETs off after some bytes. "/api/version/Checkupdate" answers the configured JSON text.

#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "testing/http/HttpTestServer.h"

namespace testing_support {

class UpdateStandin {
public:
    struct Options {
        bool ignoreRange = false;
        bool omitLength = false;
        size_t chunkBytes = 0;  // throttling: pieces of this size ...
        int chunkMs = 0;        // ... this many ms apart
        int cutRequests = 0;  // this many GETs of a body longer than cutAfterBytes end after that many bytes
        long long cutAfterBytes = -1;
    };

    UpdateStandin();
    UpdateStandin(const UpdateStandin&) = delete;
    UpdateStandin& operator=(const UpdateStandin&) = delete;

    int port() const { return server_.port(); }
    // "http://127.0.0.1:<port>/".
    std::string baseUrl() const { return server_.url("/"); }
    std::string url(const std::string& path) const { return server_.url(path); }

    void setFile(const std::string& path, const std::string& bytes);
    void removeFile(const std::string& path);
    void setOptions(const Options& options);
    // The body of every version question; empty: 500.
    void setVersionReply(const std::string& json);

    std::vector<HttpTestRequest> requests() const { return server_.requests(); }
    // Requests of that method whose path (without query) is path.
    int count(const std::string& method, const std::string& path) const;

private:
    HttpTestReply handle(const HttpTestRequest& request);

    mutable std::mutex mutex_;
    std::unordered_map<std::string, std::string> files_;
    Options options_;
    int cutsDone_ = 0;
    std::string versionReply_;
    HttpTestServer server_;
};

}  // namespace testing_support
