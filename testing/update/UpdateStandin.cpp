/*
 * Serves an in-memory set of files and a version answer over HTTP. handle() builds each reply from
 * the file map, the version text and the switches, while the setters may change these from other
 * threads, so both sides hold mutex_. A reply is settled in order: version question, unknown path
 * or method, range, whole file, and last the cut. count() looks at the server's own request list
 * instead and takes no lock here.
 */
#include "testing/update/UpdateStandin.h"

#include <cstdlib>

namespace testing_support {

namespace {

std::string pathOf(const std::string& target) {
    return target.substr(0, target.find('?'));
}

// "bytes=A-" or "bytes=A-B"; false for any other form (served whole, as servers do).
bool parseRange(const std::string& value, long long& first, long long& last) {
    // "bytes=-5" is refused too: strtoll reads -5 as the first number, which is below zero.
    if (value.compare(0, 6, "bytes=") != 0) return false;
    const char* p = value.c_str() + 6;
    char* end = nullptr;
    first = std::strtoll(p, &end, 10);
    if (end == p || *end != '-' || first < 0) return false;
    p = end + 1;
    if (*p == '\0') {
        // An open end is passed on as -1, and handle() turns it into the last byte of the file.
        last = -1;
        return true;
    }
    last = std::strtoll(p, &end, 10);
    return *end == '\0' && last >= first;
}

}  // namespace

// server_ is declared last in the class, so the mutex, files and options exist before a request
// can arrive and outlive the server.
UpdateStandin::UpdateStandin() : server_([this](const HttpTestRequest& r) { return handle(r); }) {}

void UpdateStandin::setFile(const std::string& path, const std::string& bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    files_[path] = bytes;
}

void UpdateStandin::removeFile(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    files_.erase(path);
}

void UpdateStandin::setOptions(const Options& options) {
    std::lock_guard<std::mutex> lock(mutex_);
    options_ = options;
    // Each new set of options starts its own count of cut requests.
    cutsDone_ = 0;
}

void UpdateStandin::setVersionReply(const std::string& json) {
    std::lock_guard<std::mutex> lock(mutex_);
    versionReply_ = json;
}

int UpdateStandin::count(const std::string& method, const std::string& path) const {
    int n = 0;
    for (const HttpTestRequest& r : server_.requests())
        if (r.method == method && pathOf(r.target) == path) ++n;
    return n;
}

HttpTestReply UpdateStandin::handle(const HttpTestRequest& request) {
    std::lock_guard<std::mutex> lock(mutex_);
    HttpTestReply reply;
    const std::string path = pathOf(request.target);
    if (path == "/api/version/Checkupdate") {
        if (versionReply_.empty()) {
            reply.status = 500;
        } else {
            reply.body = versionReply_;
            reply.headers.emplace_back("Content-Type", "application/json");
        }
        return reply;
    }
    auto it = files_.find(path);
    if (it == files_.end() || (request.method != "GET" && request.method != "HEAD")) {
        reply.status = 404;
        reply.body = "not found";
        return reply;
    }
    const std::string& file = it->second;
    reply.unannounced = options_.omitLength;
    reply.chunkBytes = options_.chunkBytes;
    reply.chunkMs = options_.chunkMs;
    long long first = 0;
    long long last = -1;
    const std::string range = request.header("Range");
    if (!options_.ignoreRange && !range.empty() && parseRange(range, first, last)) {
        const long long size = static_cast<long long>(file.size());
        // An empty file has no byte 0, so even "bytes=0-" ends here with 416.
        if (first >= size) {
            reply.status = 416;
            reply.headers.emplace_back("Content-Range", "bytes */" + std::to_string(size));
            return reply;
        }
        // For a 10-byte file "bytes=4-99" becomes 4 to 9: the header says "bytes 4-9/10" and the
        // body has 6 bytes.
        if (last < 0 || last >= size) last = size - 1;
        reply.status = 206;
        reply.headers.emplace_back("Content-Range", "bytes " + std::to_string(first) + "-" +
                                                        std::to_string(last) + "/" + std::to_string(size));
        reply.body = file.substr(static_cast<size_t>(first), static_cast<size_t>(last - first + 1));
    } else {
        reply.body = file;
    }
    reply.headers.emplace_back("Accept-Ranges", options_.ignoreRange ? "none" : "bytes");
    // The length compared is that of the body after any range was applied. With cutRequests 2 and
    // cutAfterBytes 100, the first two GETs of 101 bytes or more are cut, while a body of exactly
    // 100 passes whole and uses up no cut.
    if (request.method == "GET" &&
        cutsDone_<options_.cutRequests&& static_cast<long long>(reply.body.size())> options_.cutAfterBytes) {
        ++cutsDone_;
        reply.cutAfterBytes = options_.cutAfterBytes;
    }
    return reply;
}

}  // namespace testing_support
