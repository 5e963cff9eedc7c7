/*
 * Fetches one file by repeating a resumable attempt until its size on disk equals the expected
 * length. That length is held in a static shared by all instances, so GetDownloadFileLength or
 * setDownloadFileLenth has to store it before downloadControler runs. During an attempt, byte
 * counts flow from FileDownload::resume through onBytes to the delegate. Stopping only raises a
 * flag, which is read between attempts and before each progress report.
 */
#include "hall/services/CurlDown.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/engine/base/Log.h"
#include "platform/engine/base/Settings.h"
#include "platform/engine/services/FileDownload.h"

std::atomic<double> CurlDown::s_remoteLength{0.0};
// One mutex serves every instance although stop_ belongs to each object; it is held just for a
// single read or write of the flag.
std::mutex CurlDown::s_stopMutex;

CurlDown::CurlDown() = default;

CurlDown::CurlDown(std::string url, std::string folder, std::string fileName)
    : fileName_(std::move(fileName)), folder_(std::move(folder)), url_(std::move(url)) {}

CurlDown::~CurlDown() = default;

void CurlDown::setStopDown() {
    std::lock_guard<std::mutex> lock(s_stopMutex);
    stop_ = true;
}

bool CurlDown::isStopped() const {
    std::lock_guard<std::mutex> lock(s_stopMutex);
    return stop_;
}

double CurlDown::GetDownloadFileLength(const std::string& url) {
    if (url.empty()) return -1.0;
    const int timeoutMs =
        static_cast<int>(engine::Settings::instance().getInt("update_head_timeout_ms", 10000));
    bool answered = false;
    const double length = engine::FileDownload::queryLength(url, timeoutMs, nullptr, &answered);
    if (!answered) return 0.0;
    // An answer without a length stores -1 here, which downloadControler later turns into
    // kErrorNoLength.
    s_remoteLength.store(length);
    return length;
}

bool CurlDown::createDirectory(const char* path) {
    if (!path || !*path) return false;
    std::string p(path);
    // Parents first; each one made here is private as well.
    for (size_t i = 1; i <= p.size(); ++i) {
        // Starting at 1 keeps a leading slash from yielding an empty part: "/a/b/" creates "/a",
        // then "/a/b", and finally the whole string, where EEXIST is accepted.
        if (i != p.size() && p[i] != '/') continue;
        const std::string part = p.substr(0, i);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    struct stat st;
    // EEXIST also occurs when a plain file has this name, so the directory bit decides.
    if (::stat(p.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    return (st.st_mode & 0777) == 0700 || ::chmod(p.c_str(), 0700) == 0;
}

int CurlDown::getLocalFileLength() const {
    const long long size = engine::FileDownload::localSize(path_);
    return size > 0 ? static_cast<int>(size) : 0;
}

void CurlDown::onBytes(long long fileSize) {
    const double length = s_remoteLength.load();
    // A zero length would divide by zero, and sizes not beyond the attempt's start bring no new
    // bytes.
    if (length == 0.0 || fileSize <= attemptStart_ || isStopped()) return;
    // The percentage covers the whole file, not this attempt: 150 bytes of 200 report 75, even if
    // 100 were there before.
    if (delegate_) delegate_->onProgress(static_cast<double>(fileSize) / length * 100.0, this, path_);
}

bool CurlDown::download() {
    HC_LOGI("filePath:%s leng:%ld", path_.c_str(), static_cast<long>(getLocalFileLength()));
    // Must be set before resume, because onBytes compares each size with it.
    attemptStart_ = engine::FileDownload::localSize(path_);
    engine::FileDownload::Attempt a =
        engine::FileDownload::resume(url_, path_, timeoutMs_, [this](long long size) { onBytes(size); });
    if (!a.completed) HC_LOGI("CurlDown::download attempt ended: %s", a.error.c_str());
    return a.completed;
}

void CurlDown::reportError(ErrorCode code) {
    if (delegate_) delegate_->onError(code);
}

void CurlDown::downloadControler() {
    const double length = s_remoteLength.load();
    if (length <= 0) {
        HC_LOGI("download file fail...");
        reportError(kErrorNoLength);
        return;
    }
    if (fileName_.empty()) {
        HC_LOGI("download name is empty...");
        reportError(kErrorNoFileName);
        return;
    }
    HC_LOGI("mFileLenth:%f", length);
    HC_LOGI("mFileName:%s;", fileName_.c_str());
    if (!createDirectory(folder_.c_str())) {
        reportError(kErrorNoFolder);
        return;
    }
    // The parts are joined without a separator, so folder_ must end in a slash.
    path_ = folder_ + fileName_;
    HC_LOGI("mFilePath:%s", path_.c_str());
    const long long expected = static_cast<long long>(length);
    // Whole exactly when the file has the remote length; bytes past it mean the file on the server
    // changed, and the file starts again.
    auto whole = [&] {
        const long long size = engine::FileDownload::localSize(path_);
        if (size > expected) std::remove(path_.c_str());
        return size == expected;
    };
    for (int attempt = 1; attempt <= kMaxAttempts; ++attempt) {
        // The first check spares a request when the file is already complete; the second is needed
        // because a completed attempt may still leave the wrong size.
        const bool ok = whole() || (download() && whole());
        if (isStopped()) {
            HC_LOGI("stop download");
            // A stop that comes when the file is already complete still ends in success.
            if (!ok && !whole()) {
                HC_LOGI("download fail");
                reportError(kErrorStopped);
                return;
            }
            break;
        }
        if (ok) break;
        // The last failure reports at once, so 250 attempts have 249 pauses between them.
        if (attempt == kMaxAttempts) {
            reportError(kErrorTooManyTries);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs_));
    }
    HC_LOGI("download ok");
    if (delegate_) delegate_->onSuccess(path_);
}
