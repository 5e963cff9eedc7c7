#pragma once
// One file over HTTP into a folder of the device's storage, for large packages on unreliable mobile
// connections: a chain of attempts, each limited to 30 seconds and each resuming from the bytes
// already on disk, reported to a CurlDownDelegate. The loop (downloadControler) blocks its thread
// (the update dialog's download thread) until the file is complete or the download has failed.
//
// A download succeeds only when the file on disk has exactly the remote length that the last length
// query found; an attempt that ends short is retried, a file that grew past it starts again.

#include <atomic>
#include <mutex>
#include <string>

#include "platform/engine/base/Ref.h"

class CurlDownDelegate;

class CurlDown : public engine::Ref {
public:
    enum ErrorCode {
        kErrorStopped = 4,       // the stop flag was set and the file is not complete
        kErrorNoLength = 5,      // the remote length is not positive (unknown or never queried)
        kErrorNoFileName = 6,    // the file name is empty
        kErrorTooManyTries = 7,  // 250 attempts failed
        kErrorNoFolder = 8,      // the folder could not be created
    };
    static constexpr int kMaxAttempts = 250;

    CurlDown();
    CurlDown(std::string url, std::string folder, std::string fileName);
    ~CurlDown() override;

    void setDelegate(CurlDownDelegate* delegate) { delegate_ = delegate; }
    // Any thread. Takes effect when the running attempt ends.
    void setStopDown();
    bool isStopped() const;

    // Blocking HEAD request for url's length within the setting "update_head_timeout_ms": stores it as
    // the class-wide remote length and returns it when the server answers 200 (-1 without a length);
    // otherwise returns 0 and keeps the stored length.
    static double GetDownloadFileLength(const std::string& url);
    static void setDownloadFileLenth(double length) { s_remoteLength.store(length); }
    static double getDownloadFileLength() { return s_remoteLength.load(); }

    // Creates path (and missing parents) private to the application (mode 0700); an existing folder is
    // made private too. True when the folder exists afterwards; false for a null path.
    static bool createDirectory(const char* path);

    // Size of the file at the current path; 0 when there is none.
    int getLocalFileLength() const;
    // One attempt; true when it completed with a 206 or 200 reply.
    bool download();
    // The whole download; reports exactly one of onSuccess or onError before it returns.
    void downloadControler();

    // Tests shorten the attempts and the pause between them (30000 ms and 500 ms otherwise).
    void setAttemptTiming(int timeoutMs, int pauseMs) {
        timeoutMs_ = timeoutMs;
        pauseMs_ = pauseMs;
    }
    const std::string& path() const { return path_; }

private:
    void reportError(ErrorCode code);
    void onBytes(long long fileSize);

    static std::atomic<double> s_remoteLength;
    static std::mutex s_stopMutex;

    std::string fileName_;
    bool stop_ = false;
    std::string folder_;
    std::string url_;
    int timeoutMs_ = 30000;
    int pauseMs_ = 500;
    CurlDownDelegate* delegate_ = nullptr;
    std::string path_;
    long long attemptStart_ = 0;
};

class CurlDownDelegate {
public:
    virtual void onError(CurlDown::ErrorCode code) { (void)code; }
    virtual void onProgress(double percent, void* downloader, std::string path) {
        (void)percent;
        (void)downloader;
        (void)path;
    }
    virtual void onSuccess(std::string path) { (void)path; }

protected:
    ~CurlDownDelegate() = default;
};
