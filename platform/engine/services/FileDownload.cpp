/*
 * Fetches a file over libcurl in attempts that continue from what is already on disk, and asks for
 * a remote length. resume puts the path and starting size in a Sink, then libcurl passes the
 * reply's headers to onHeader and its body to onBody. The first body block makes decide choose
 * between appending, rewriting and refusing; an empty body never gets that far, so resume settles
 * it after the transfer. The Sink lives on resume's stack, which is long enough because
 * curl_easy_perform blocks until the last callback has returned.
 */
#include "platform/engine/services/FileDownload.h"

#include <curl/curl.h>
#include <strings.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace engine {

namespace {

// Concurrent first downloads wait here for a single initialisation, because curl_global_init is
// not thread-safe in every libcurl build.
void globalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// errorBuffer must outlive the handle's use: libcurl writes into it during the transfer. Both
// callers keep it in their own frame.
void commonOptions(CURL* curl, const std::string& url, int timeoutMs, char* errorBuffer) {
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // The list above covers only the first URL; redirects have a list of their own.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 8L);
    // Without this libcurl may use SIGALRM to time out name lookups, which does not work reliably
    // with several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    // The limit covers the whole transfer, connection and redirects included. Zero or less keeps
    // libcurl's default of no limit.
    if (timeoutMs > 0) curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutMs));
}

// A non-zero return makes libcurl abort the transfer. It is called only while CURLOPT_NOPROGRESS
// is 0, and on an idle connection about once a second, so a cancel can take that long to be
// noticed.
int abortOnCancel(void* userdata, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* cancel = static_cast<const std::atomic<bool>*>(userdata);
    return cancel && cancel->load() ? 1 : 0;
}

// State of one attempt, shared by the header and body callbacks and read by resume afterwards.
struct Sink {
    CURL* curl = nullptr;
    std::string path;
    long long offset = 0;  // size of the file when the attempt started
    std::string headers;   // of the last response (redirects reset it)
    FILE* file = nullptr;
    // Set as soon as decide is entered, so the choice is made once even when it fails.
    bool decided = false;
    bool refused = false;
    long status = 0;
    // Bytes in the file so far: starts at offset when appending, at 0 when rewriting.
    long long size = 0;
    std::string error;
    const FileDownload::Progress* progress = nullptr;
};

// Start of the range in "Content-Range: bytes START-END/TOTAL"; -1 when absent or unreadable.
long long rangeStart(const std::string& headers) {
    size_t pos = 0;
    while (pos < headers.size()) {
        size_t end = headers.find('\n', pos);
        if (end == std::string::npos) end = headers.size();
        const std::string line = headers.substr(pos, end - pos);
        pos = end + 1;
        // 14 is the length of "content-range:". Header names are case-insensitive, hence
        // strncasecmp.
        if (line.size() < 14 || strncasecmp(line.c_str(), "content-range:", 14) != 0) continue;
        const char* p = line.c_str() + 14;
        while (*p == ' ') ++p;
        if (strncasecmp(p, "bytes ", 6) != 0) return -1;
        p += 6;
        char* stop = nullptr;
        const long long start = std::strtoll(p, &stop, 10);
        if (stop == p || *stop != '-' || start < 0) return -1;
        return start;
    }
    return -1;
}

size_t onHeader(char* ptr, size_t size, size_t count, void* userdata) {
    auto* sink = static_cast<Sink*>(userdata);
    // libcurl's header data is not null-terminated, so the length must come from size * count.
    const std::string line(ptr, size * count);
    // Each response begins with its status line, so the headers of a redirect are dropped here and
    // a Content-Range found later belongs to the final reply.
    if (line.compare(0, 5, "HTTP/") == 0) sink->headers.clear();
    sink->headers += line;
    return size * count;
}

// Decides at the first body byte what the reply does to the file: only then are the status and the
// headers of the final response known.
bool decide(Sink* sink) {
    sink->decided = true;
    curl_easy_getinfo(sink->curl, CURLINFO_RESPONSE_CODE, &sink->status);
    const char* mode = nullptr;
    if (sink->status == 206) {
        // With 1000 bytes on disk only a range starting at 1000 may be appended; any other start
        // would leave a gap or repeated bytes in the file.
        if (rangeStart(sink->headers) != sink->offset) {
            sink->error = "partial reply does not start at byte " + std::to_string(sink->offset);
            return false;
        }
        mode = "ab";
    } else if (sink->status == 200) {
        mode = "wb";  // the whole file from its first byte
    } else {
        sink->error = "HTTP status " + std::to_string(sink->status);
        return false;
    }
    sink->file = std::fopen(sink->path.c_str(), mode);
    if (!sink->file) {
        sink->error = "cannot open " + sink->path;
        return false;
    }
    sink->size = mode[0] == 'a' ? sink->offset : 0;
    return true;
}

size_t onBody(char* ptr, size_t size, size_t count, void* userdata) {
    auto* sink = static_cast<Sink*>(userdata);
    const size_t n = size * count;
    if (!sink->decided && !decide(sink)) {
        sink->refused = true;
        // Returning less than was offered makes libcurl stop with a write error; the real reason
        // is kept in sink->error.
        return 0;
    }
    if (!sink->file) return 0;
    const size_t written = std::fwrite(ptr, 1, n, sink->file);
    sink->size += static_cast<long long>(written);
    // Progress is reported for complete blocks only. A short write, as on a full disk, returns the
    // smaller count and so ends the transfer.
    if (written == n && sink->progress && *sink->progress) (*sink->progress)(sink->size);
    return written;
}

}  // namespace

long long FileDownload::localSize(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return static_cast<long long>(st.st_size);
}

double FileDownload::queryLength(const std::string& url, int timeoutMs, const std::atomic<bool>* cancel,
                                 bool* answered) {
    // Cleared first, so that every early return reads as a failure.
    if (answered) *answered = false;
    if (url.empty()) return 0.0;
    globalInit();
    CURL* curl = curl_easy_init();
    if (!curl) return 0.0;
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    commonOptions(curl, url, timeoutMs, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, abortOnCancel);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(cancel));
    double length = 0.0;
    long status = 0;
    if (curl_easy_perform(curl) == CURLE_OK &&
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK && status == 200) {
        curl_off_t value = -1;
        if (curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &value) != CURLE_OK) value = -1;
        length = value < 0 ? -1.0 : static_cast<double>(value);
        // A 200 reply with a length of 0 also returns 0.0; only this flag tells an empty remote
        // file from a failed request.
        if (answered) *answered = true;
    }
    curl_easy_cleanup(curl);
    return length;
}

FileDownload::Attempt FileDownload::resume(const std::string& url, const std::string& path, int timeoutMs,
                                           const Progress& progress, const std::atomic<bool>* cancel) {
    Attempt attempt;
    globalInit();
    CURL* curl = curl_easy_init();
    if (!curl) {
        attempt.error = "cannot create a transfer";
        attempt.fileSize = localSize(path);
        return attempt;
    }
    Sink sink;
    sink.curl = curl;
    sink.path = path;
    // A missing file (-1) and an empty one both start at 0, and then no range is sent.
    sink.offset = localSize(path) > 0 ? localSize(path) : 0;
    sink.progress = &progress;
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    commonOptions(curl, url, timeoutMs, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, abortOnCancel);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(cancel));
    // A plain range rather than libcurl's resume, which fails a 200 reply itself: here a server that
    // ignores the range still delivers the file, from its start.
    const std::string range = std::to_string(sink.offset) + "-";
    // 4096 bytes on disk ask for "4096-", everything from the first missing byte to the end.
    if (sink.offset > 0) curl_easy_setopt(curl, CURLOPT_RANGE, range.c_str());

    const CURLcode code = curl_easy_perform(curl);
    if (!sink.decided && code == CURLE_OK) {
        // An empty body: the status alone decides (an empty file answered 200 is complete).
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &sink.status);
        if (sink.status == 200 || (sink.status == 206 && rangeStart(sink.headers) == sink.offset)) {
            sink.decided = true;
            if (sink.status == 200) {
                // Opening with "wb" cuts an older partial file to zero length, matching the empty
                // remote file.
                FILE* f = std::fopen(path.c_str(), "wb");
                if (f) std::fclose(f);
            }
        } else {
            sink.refused = true;
            sink.error = "HTTP status " + std::to_string(sink.status);
        }
    }
    // Must come before localSize below: buffered bytes do not count in the file's size until they
    // are flushed.
    if (sink.file) std::fclose(sink.file);
    if (sink.status == 0) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &sink.status);
    attempt.status = sink.status;
    attempt.completed = code == CURLE_OK && !sink.refused;
    if (!attempt.completed) {
        // The Sink's own message goes first, because libcurl sees a refusal only as a write error.
        if (!sink.error.empty())
            attempt.error = sink.error;
        else if (cancel && cancel->load())
            attempt.error = "cancelled";
        else
            attempt.error = errorBuffer[0] ? errorBuffer : curl_easy_strerror(code);
    }
    curl_easy_cleanup(curl);
    // Measured after failures too, since the next attempt continues from this size.
    attempt.fileSize = localSize(path);
    return attempt;
}

}  // namespace engine
