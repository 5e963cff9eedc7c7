/*
 * Serves stored bodies out of a map from path to content type and body. offerSplash and setPage
 * fill the map and handle looks each request up in it, all under mutex_, with 404 for a path that
 * was never stored. The list of requests comes from the server's own record.
 */
#include "testing/services/StaticContentStandin.h"

#include "testing/http/FormText.h"

namespace testing_support {

StaticContentStandin::StaticContentStandin()
    : server_([this](const HttpTestRequest& r) { return handle(r); }) {}

StaticContentStandin::~StaticContentStandin() = default;

std::string StaticContentStandin::baseUrl() const {
    return server_.url("/");
}

void StaticContentStandin::offerSplash(const SplashOffer& o) {
    const std::string folder = "/static/splash/" + o.appName + "/";
    // The signature is taken from the same bytes that are served under the link, so a client can
    // verify its download. App "abc" with picture "a.png" links to "/static/splash/abc/a.png".
    const std::string description =
        "{\"id\": " + std::to_string(o.id) + ", \"delay\": " + std::to_string(o.delay) + ", \"name\": \"" +
        o.name + "\", \"startTime\": " + std::to_string(o.startTime) +
        ", \"endTime\": " + std::to_string(o.endTime) + ", \"link\": \"" + server_.url(folder + o.name) +
        "\", \"sign\": \"" + md5Hex(o.picture) + "\"}";
    // Both entries go in under one lock, so no request can find the new description without its
    // picture.
    std::lock_guard<std::mutex> lock(mutex_);
    files_[folder + "splash.json"] = {"application/json", description};
    files_[folder + o.name] = {"application/octet-stream", o.picture};
}

void StaticContentStandin::setPage(const std::string& path, const std::string& title) {
    std::lock_guard<std::mutex> lock(mutex_);
    files_[path] = {"text/html; charset=utf-8", "<html><head><title>" + title + "</title></head><body><h1>" +
                                                    title + "</h1></body></html>"};
}

std::vector<std::string> StaticContentStandin::requestedPaths() const {
    std::vector<std::string> out;
    // Targets are listed as received, with any query still attached.
    for (const HttpTestRequest& r : server_.requests()) out.push_back(r.target);
    return out;
}

HttpTestReply StaticContentStandin::handle(const HttpTestRequest& request) {
    HttpTestReply reply;
    // Without a '?' find returns npos and substr keeps the whole target.
    const std::string path = request.target.substr(0, request.target.find('?'));
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = files_.find(path);
    if (it == files_.end()) {
        reply.status = 404;
        return reply;
    }
    reply.headers = {{"Content-Type", it->second.first}};
    reply.body = it->second.second;
    return reply;
}

}  // namespace testing_support
