/*
 * Wraps libcurl's escape and unescape calls for std::string, turning empty, oversized or failed
 * input into an empty string.
 */
#include "platform/engine/services/UrlEscape.h"

#include <curl/curl.h>

#include <climits>

#include "platform/engine/base/Log.h"

namespace engine {

// libcurl takes lengths as int; nothing this client puts in a URL comes near that.
static bool fitsCurl(const std::string& text, const char* what) {
    if (text.size() <= static_cast<size_t>(INT_MAX)) return true;
    HC_LOGE("%s: a text of %zu bytes is too long", what, text.size());
    return false;
}

std::string urlEscape(const std::string& text) {
    // Empty text must stop here, because libcurl takes a length of 0 as a request to measure the
    // text itself.
    if (text.empty() || !fitsCurl(text, "urlEscape")) return std::string();
    // libcurl's escaping does not use the handle.
    char* escaped = curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size()));
    if (!escaped) {
        HC_LOGE("urlEscape: out of memory for %zu bytes", text.size());
        return std::string();
    }
    std::string out(escaped);
    curl_free(escaped);
    return out;
}

std::string urlUnescape(const std::string& text) {
    if (text.empty() || !fitsCurl(text, "urlUnescape")) return std::string();
    int length = 0;
    char* plain = curl_easy_unescape(nullptr, text.data(), static_cast<int>(text.size()), &length);
    if (!plain) {
        HC_LOGE("urlUnescape: out of memory for %zu bytes", text.size());
        return std::string();
    }
    // Built from the reported length, since a decoded "%00" would cut the text short if it were
    // read as a C string.
    std::string out(plain, static_cast<size_t>(length));
    // The buffer belongs to libcurl and has to go back through its own free function.
    curl_free(plain);
    return out;
}

}  // namespace engine
