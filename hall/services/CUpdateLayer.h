#pragma once
// The modal update dialog. In its download form it fetches the update the cheapest way that works:
// a binary patch against the installed package, then the channel's full package, then the official
// one; every package is checked against the MD5 list published beside them right before the Java
// side installs it (no list, no install). The stage reached is kept in the user default
// "downloadType", so an interrupted download resumes after a restart. In its information form it only
// informs and may send the player to another package or a web page.
//
// The download runs on a detached thread through CurlDown; the address checks (HEAD requests) run
// off the main thread too. Neither touches the dialog: they share a small state object with it, and
// the main thread takes their outcome on a later frame. A dialog that leaves the stage stops its
// download, and no report of that download reaches it afterwards.

#include <functional>
#include <memory>
#include <string>

#include "platform/engine/controls/Control.h"
#include "platform/engine/nodes/LayerColor.h"

namespace engine {
class HttpClient;
class HttpResponse;
class LabelTTF;
class ProgressTimer;
class Sprite;
}  // namespace engine
class NumberLabel;

class UpdateLayerListener {
public:
    virtual void LoadUpdateLayerFinished() = 0;
    virtual void OnCloseUpdateLayer() = 0;
    virtual void OnCloseLayerWithError(const char* text) = 0;
    virtual void OnQuitGame() = 0;

protected:
    ~UpdateLayerListener() = default;
};

enum tagUpdateErrorInfoENUM {
    kUpdateErrorStorageLimited = 1,
    kUpdateErrorFileNotFound = 2,
    kUpdateErrorOfficialApk = 3,
    kUpdateErrorPatchRename = 4,
    kUpdateErrorPatchFailed = 5,
    kUpdateErrorRecommenderApk = 6,
};

// The Java side's services the dialog uses; tests and hosts may replace them.
struct UpdatePlatform {
    std::function<std::string()> destinationFolder;  // common file path + package name + "/"
    std::function<bool(const std::string&)> copyOldPackage;
    std::function<bool(const std::string&)> install;
    std::function<bool(const std::string&, const std::string&)> rename;
    std::function<void(const std::string&, const std::string&, const std::string&)> patch;
    std::function<float()> freeStorageMiB;
    std::function<void(int&, int&, int&)> installedVersion;
    std::function<int()> recommenderId;
    // The Java side's defaults.
    static UpdatePlatform javaSide();
};

class CUpdateLayer : public engine::LayerColor {
public:
    static CUpdateLayer* create(const char* url, const char* version);
    static CUpdateLayer* create(const char* url, const char* version, int mode, bool maySkip,
                                const char* description);
    ~CUpdateLayer() override;

    bool init() override;
    void onEnter() override;
    void onExit() override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;

    void SetUpdateLayerListener(UpdateLayerListener* listener) { listener_ = listener; }

    // Deletes "download.apk" and "download.patch" in the destination folder, and "oldpackage.apk" too
    // when withOldPackage.
    static void cleanupDownloadPath(bool withOldPackage);

    static UpdatePlatform& platform();

    // Buttons.
    void onDownloadClicked(engine::Ref* sender = nullptr, unsigned int event = 0);
    void onDownloadCancelClicked(engine::Ref* sender = nullptr, unsigned int event = 0);
    void onDownloadQuitClicked(engine::Ref* sender = nullptr, unsigned int event = 0);
    void onJumpUpdateClicked(engine::Ref* sender = nullptr, unsigned int event = 0);

    // The download steps.
    void startDownLoad(bool skipPreCheck);
    void requestMD5();
    void onMD5FileDownloadCompleted(engine::HttpClient* client, engine::HttpResponse* response);
    void updateFailed(int code);

    // Checks.
    static bool checkMD5(const std::string& path, const std::string& md5Hex);
    static std::string getMD5String(const std::string& list, const std::string& key);
    bool checkMD5WithKey(const std::string& path, const std::string& key) const;
    bool isMatchingPackage(const std::string& path) const;
    static const char* GetCurrentDownloadFileName(int mode);
    static std::string getDownloadDestPath();

    // What the dialog shows and holds, for its hosts and tests.
    double progress() const;
    const std::string& alertText() const { return alertText_; }
    const std::string& downloadUrl() const { return m_strDownloadApkPath; }
    bool isDownloading() const;
    std::string channelKey() const;
    std::string officialKey() const;

    static std::string m_strServerURL;
    static std::string m_strGameServerVersion;
    static std::string m_strDownDestPath;
    static std::string m_strDownloadApkPath;
    static bool m_bFullApkDownload;
    static bool m_bOfficialApk;
    static int m_nDownloadMode;
    static int m_errorCode;

private:
    struct Shared;
    CUpdateLayer() = default;

    void downloadStart(float);
    void preCheckWithList();
    bool installChecked(const std::string& path);
    bool copyOldPackage();
    void chooseAddress(int candidate);
    void onAddressChecked(int candidate, const std::string& url, double length);
    void threadStart();
    void takeOutcome(float);
    void downloadSuccess();
    void downloadError();
    void patch();
    void onFinishPatch(engine::Ref* info);
    void patchFailed(float);
    void neverFoundPackage(float);
    void showAlertInfo(const char* text, float seconds);
    void hideAlertInfo(float);
    void startPreDownloadStatus();
    void startDownloadStatus();
    void startPatchStatus();
    void updateUI(float);
    void setDownloadType(int type);
    std::string file(const char* name) const { return m_strDownDestPath + name; }
    std::string packageUrl(bool channel) const;
    std::string patchUrl() const;
    std::string md5ListUrl() const;
    bool addDescription(float x, float y);
    engine::Node* addButton(int tag, const char* normal, const char* pressed, const char* title,
                            const engine::Color3B& color, float x, float y,
                            engine::SEL_ControlHandler handler);

    UpdateLayerListener* listener_ = nullptr;
    bool maySkip_ = false;
    std::string description_;
    std::string checksumList_;
    bool versionless_ = false;
    bool insideUpdate_ = true;
    std::shared_ptr<Shared> shared_;
    std::string alertText_;
    engine::ProgressTimer* progressBar_ = nullptr;
    engine::Sprite* percentSign_ = nullptr;
    NumberLabel* numberLabel_ = nullptr;
    engine::Sprite* patchBar_ = nullptr;
    engine::Sprite* processBg_ = nullptr;
    engine::Sprite* captions_[3] = {nullptr, nullptr, nullptr};
    engine::Sprite* alertIcon_ = nullptr;
    engine::Point frameCentre_;
};
