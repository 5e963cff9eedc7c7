/*
 * Runs the in-app update dialog, from its buttons and progress bar to handing a package to the
 * Java side. A click fetches the checksum list, then tries up to three sources in order: a patch,
 * the channel's package, the official package. The address checks and the download run off the
 * main thread and reach the dialog through a reference-counted Shared block, which per-frame
 * timers read. A source that fails leads to the next one until none is left. Static members hold
 * the current update's choices, so create() has to set them before init() reads them.
 */
#include "hall/services/CUpdateLayer.h"

#include <json/json.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "hall/core/GameData.h"
#include "hall/core/StringUtils.h"
#include "hall/services/CVersionChecker.h"
#include "hall/services/CurlDown.h"
#include "hall/ui/AudioEngine.h"
#include "hall/ui/JniEventInfo.h"
#include "hall/ui/JniUtils.h"
#include "hall/ui/NumberLabel.h"
#include "network/util/HexText.h"
#include "network/util/MD5.h"
#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/base/JsonText.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/controls/ControlButton.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/nodes/LabelTTF.h"
#include "platform/engine/nodes/ProgressTimer.h"
#include "platform/engine/nodes/Scale9Sprite.h"
#include "platform/engine/nodes/Sprite.h"
#include "platform/engine/services/FileDownload.h"
#include "platform/engine/services/HttpClient.h"
#include "platform/engine/services/HttpRequest.h"
#include "platform/engine/services/HttpResponse.h"
#include "platform/engine/services/NotificationCenter.h"
#include "platform/engine/services/UserDefault.h"

// Static, so these outlive a single dialog and belong to the one created last. create() resets the
// addresses, paths and flags for each new dialog; m_errorCode is the one it leaves as it was.
std::string CUpdateLayer::m_strServerURL;
std::string CUpdateLayer::m_strGameServerVersion;
std::string CUpdateLayer::m_strDownDestPath;
std::string CUpdateLayer::m_strDownloadApkPath;
// Together with m_bOfficialApk this picks the source: false/false is the patch, true/false the
// channel's package, true/true the official one. Within one dialog the flags are only ever raised,
// so a source already given up is not chosen again.
bool CUpdateLayer::m_bFullApkDownload = false;
bool CUpdateLayer::m_bOfficialApk = false;
// 0 none, 1 patch, 2 channel package, 3 official package. The same numbers serve as the stored
// "downloadType" setting and as the candidates of chooseAddress().
int CUpdateLayer::m_nDownloadMode = 0;
int CUpdateLayer::m_errorCode = 0;

namespace {

// The buttons take one less than this (-131), so that they are offered a touch before the dialog,
// which swallows whatever reaches it.
const int kTouchPriority = -130;
const size_t kDescriptionLineBytes = 90;

// Guards Shared::progress, which the download thread writes and the main thread reads. One lock
// serves all dialogs, as it is held just long enough to copy a double.
std::mutex s_progressLock;

// The longest prefix of at most max bytes that does not end inside a UTF-8 sequence.
std::string utf8Cut(const std::string& text, size_t max) {
    // Past this test text[max] is a valid index, which the loop below relies on. With max 90 and a
    // three-byte character at bytes 89 to 91, text[90] is a continuation byte, so n steps back to
    // 89, the lead byte, and the whole character is left out.
    if (text.size() <= max) return text;
    size_t n = max;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    return text.substr(0, n);
}

// A negative size stands for a missing file, so an empty file of 0 bytes still counts as existing.
bool exists(const std::string& path) {
    return engine::FileDownload::localSize(path) >= 0;
}

// The result is ignored on purpose of use: callers clear files that may well not be there.
void removeFile(const std::string& path) {
    std::remove(path.c_str());
}

// The kind of download last begun, kept across runs of the application; 0 when none is pending.
// startDownLoad() reads it to go on with the same source.
int downloadType() {
    return engine::UserDefault::getInstance()->getIntegerForKey("downloadType", 0);
}

// Turns a null name into "", since the callers build std::string values from the result.
const char* appName() {
    const char* a = GameData::sharedGameData()->getConfig().getAppName();
    return a ? a : "";
}

}  // namespace

// What the download thread and the address checks share with the dialog; it outlives the dialog
// while they run.
struct CUpdateLayer::Shared {
    // Asks the running download to end. It is noticed at the downloader's next progress report,
    // not at once, and startDownLoad() clears it before each new attempt.
    std::atomic<bool> stop{false};
    // Set on leaving the stage and not cleared again, so a dialog that has been removed cannot be
    // put back and used for another download.
    std::atomic<bool> gone{false};  // the dialog left the stage
    double progress = 0;            // under s_progressLock
    // Guards outcome and errorCode together, so the main thread cannot see an error without its
    // code.
    std::mutex outcomeLock;
    int outcome = 0;  // 1 success, 2 error (then errorCode); taken by the main thread
    int errorCode = 0;
    std::atomic<bool> running{false};
};

namespace {

// The downloader's delegate on the download thread: writes only into the shared state.
class DownloadRelay : public CurlDownDelegate {
public:
    // The raw pointers all point into the Shared block; keep holds a reference to that block, so
    // they stay valid for as long as the relay exists, even after the dialog is deleted.
    explicit DownloadRelay(std::shared_ptr<void> keep, std::atomic<bool>* stop, double* progress,
                           std::mutex* outcomeLock, int* outcome, int* errorCode)
        : keep_(std::move(keep)),
          stop_(stop),
          progress_(progress),
          outcomeLock_(outcomeLock),
          outcome_(outcome),
          errorCode_(errorCode) {}
    void onProgress(double percent, void* downloader, std::string) override {
        // A report that arrives after a stop request is used to halt the downloader and its
        // percentage is dropped. The void pointer must be the CurlDown that makes the report.
        if (stop_->load()) {
            static_cast<CurlDown*>(downloader)->setStopDown();
            return;
        }
        std::lock_guard<std::mutex> lock(s_progressLock);
        *progress_ = percent;
    }
    void onSuccess(std::string path) override {
        HC_LOGI("CUpdateLayer::onSuccess!Download path:%s", path.c_str());
        std::lock_guard<std::mutex> lock(*outcomeLock_);
        *outcome_ = 1;
    }
    // Only stores the result. The fallback to another source touches nodes and timers, so it is
    // left to takeOutcome() on the main thread.
    void onError(CurlDown::ErrorCode code) override {
        HC_LOGI("CUpdateLayer::onError.Error code is %d", static_cast<int>(code));
        std::lock_guard<std::mutex> lock(*outcomeLock_);
        *outcome_ = 2;
        *errorCode_ = code;
    }

private:
    std::shared_ptr<void> keep_;
    std::atomic<bool>* stop_;
    double* progress_;
    std::mutex* outcomeLock_;
    int* outcome_;
    int* errorCode_;
};

}  // namespace

// Binds each platform operation to its Java bridge function. The dialog reaches the device only
// through this table for folders, copying, renaming, patching and installing, so these can be
// exchanged in one place.
UpdatePlatform UpdatePlatform::javaSide() {
    UpdatePlatform p;
    p.destinationFolder = [] {
        const std::string common = JniUtils_getCommonFilePath();
        const std::string package = JniUtils_getPackageName();
        // Without both parts there is no folder of this application to work in.
        if (common.empty() || package.empty() || package.find('/') != std::string::npos) return std::string();
        // Adds the separator only when it is missing: "/data" and "/data/" with package "a.b" both
        // give "/data/a.b/". The trailing slash matters because file names are appended directly.
        return common + (common.back() == '/' ? "" : "/") + package + "/";
    };
    p.copyOldPackage = [](const std::string& path) { return JniUtils_onCopyOldPackage(path.c_str()); };
    p.install = [](const std::string& path) { return JniUtils_initallApk(path.c_str()); };
    p.rename = [](const std::string& from, const std::string& to) {
        return JniUtils_rename(from.c_str(), to.c_str());
    };
    p.patch = [](const std::string& o, const std::string& n, const std::string& d) {
        JniUtils_patch(o.c_str(), n.c_str(), d.c_str());
    };
    p.freeStorageMiB = [] { return JniUtils_getAvailableExternalMemorySize(); };
    p.installedVersion = [](int& a, int& b, int& c) { JniUtils_getVersionInfo(a, b, c); };
    p.recommenderId = [] { return JniUtils_getRecommenderID(); };
    return p;
}

// Built on first use and returned by reference, so a function replaced through it applies to every
// later call in the process.
UpdatePlatform& CUpdateLayer::platform() {
    static UpdatePlatform p = UpdatePlatform::javaSide();
    return p;
}

std::string CUpdateLayer::getDownloadDestPath() {
    return platform().destinationFolder();
}

void CUpdateLayer::cleanupDownloadPath(bool withOldPackage) {
    const std::string folder = getDownloadDestPath();
    // With an empty folder the names below would become relative paths and could hit files in the
    // current directory.
    if (folder.empty()) return;
    removeFile(folder + "download.apk");
    removeFile(folder + "download.patch");
    if (withOldPackage) removeFile(folder + "oldpackage.apk");
}

CUpdateLayer* CUpdateLayer::create(const char* url, const char* version) {
    CVersionChecker* checker = CVersionChecker::GetInstance();
    // Mode 3 demands a full package; any other value lets the patch be tried first.
    return create(url, version, checker->NeedFullUpdate() ? 3 : 0, checker->CanUpdateOverlook(),
                  checker->GetVersionDescription());
}

// Fills the static members and the layer's own fields, then runs init(), which depends on both.
// Null strings are taken as empty.
CUpdateLayer* CUpdateLayer::create(const char* url, const char* version, int mode, bool maySkip,
                                   const char* description) {
    CUpdateLayer* layer = new CUpdateLayer();
    m_strServerURL = url ? url : "";
    m_strGameServerVersion = version ? version : "";
    layer->maySkip_ = maySkip;
    layer->description_ = description ? description : "";
    // A server address is enough to offer the download inside the application; without one the
    // checker decides. init() builds the progress widgets only when this is true.
    layer->insideUpdate_ = CVersionChecker::GetInstance()->IsInsideUpdate() || !m_strServerURL.empty();
    m_bFullApkDownload = mode == 3;
    m_bOfficialApk = false;
    m_strDownDestPath.clear();
    m_strDownloadApkPath.clear();
    m_nDownloadMode = downloadType();
    if (!layer->init()) {
        // Plain delete is right here: the layer has not been given to the autorelease pool yet, so
        // nobody else will release it.
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

CUpdateLayer::~CUpdateLayer() {
    // Repeats what onExit() does for a dialog that never entered the stage. shared_ is still null
    // when init() failed before creating it.
    if (shared_) {
        shared_->gone = true;
        shared_->stop = true;
    }
}

bool CUpdateLayer::init() {
    // Without a usable version no patch address can be formed, so a full package is taken, and
    // packageUrl() leaves the version folder out of its path.
    if (m_strGameServerVersion.empty() || m_strGameServerVersion == "0_0_0") {
        m_bFullApkDownload = true;
        versionless_ = true;
    }
    if (!initWithColor(engine::Color4B(0, 0, 0, 77))) return false;
    shared_ = std::make_shared<Shared>();
    setTouchMode(engine::kTouchesOneByOne);
    // Priority and swallowing have to go together with ccTouchBegan(), which claims every touch:
    // that is what makes the dialog modal.
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    for (const char* sheet : {"h_info_dialog.plist", "base_all.plist", "update.plist", "update_number.plist"})
        frames->addSpriteFramesWithFile(sheet);

    engine::Director* director = engine::Director::getInstance();
    const engine::Size visible = director->getVisibleSize();
    const engine::Point origin = director->getVisibleOrigin();
    engine::Sprite* frame = engine::Sprite::createWithSpriteFrameName("h_titledialog_bg.png");
    if (!frame) return false;
    frameCentre_ = engine::Point(origin.x + visible.width / 2, origin.y + visible.height / 2 - 20);
    frame->setPosition(frameCentre_);
    addChild(frame);
    const engine::Point& F = frameCentre_;
    const float fh = frame->getContentSize().height;
    engine::LabelTTF* title =
        engine::LabelTTF::create(StringUtils::getStringById("HLS_UPDATE_TITLE"), "Arial", 42);
    title->setColor(engine::Color3B(233, 209, 132));
    title->setPosition(engine::Point(F.x, F.y + fh / 2 - title->getContentSize().height / 2 - 25));
    addChild(title);
    if (!addDescription(F.x, F.y + fh / 2 - 120)) return false;

    // No download from inside the application: either a jump to another place to update, or a
    // single button to close or quit. This path returns before the progress widgets are made,
    // which is why later methods test progressBar_ and alertIcon_ for null.
    if (!insideUpdate_) {
        if (CVersionChecker::GetInstance()->CanJumpUpdate()) {
            addButton(1, "update_btn_cancel.png", "update_btn_cancelpress.png",
                      maySkip_ ? "HLS_UPDATE_TITLE_UPDATENEXTTIME" : "HLS_UPDATE_TITLE_UPDATECANCEL",
                      engine::Color3B(251, 241, 201), F.x - 200, F.y - 170,
                      control_selector(CUpdateLayer::onDownloadCancelClicked));
            addButton(2, "update_btn_update.png", "update_btn_updatepress.png", "HLS_UPDATE_TITLE_UPDATE",
                      engine::Color3B(248, 255, 224), F.x + 200, F.y - 170,
                      control_selector(CUpdateLayer::onJumpUpdateClicked));
        } else {
            addButton(1, "update_btn_cancel.png", "update_btn_cancelpress.png",
                      maySkip_ ? "HLS_UPDATE_SHOWINFO_CANCEL" : "HLS_UPDATE_SHOWINFO_QUIT",
                      engine::Color3B(251, 241, 201), F.x, F.y - 170,
                      control_selector(CUpdateLayer::onDownloadCancelClicked));
        }
        return true;
    }
    addButton(1, "update_btn_cancel.png", "update_btn_cancelpress.png",
              maySkip_ ? "HLS_UPDATE_TITLE_UPDATENEXTTIME" : "HLS_UPDATE_TITLE_UPDATECANCEL",
              engine::Color3B(251, 241, 201), F.x - 200, F.y - 170,
              control_selector(CUpdateLayer::onDownloadCancelClicked));
    addButton(2, "update_btn_update.png", "update_btn_updatepress.png", "HLS_UPDATE_TITLE_UPDATE",
              engine::Color3B(248, 255, 224), F.x + 200, F.y - 170,
              control_selector(CUpdateLayer::onDownloadClicked));
    // Tag 3 stays hidden until a download begins; onDownloadClicked() then shows it in place of
    // tags 1 and 2.
    engine::Node* quit = addButton(3, "update_btn_quit.png", "update_btn_quitpress.png", nullptr,
                                   engine::Color3B(251, 241, 201), F.x + 280, F.y - 210,
                                   control_selector(CUpdateLayer::onDownloadQuitClicked));
    if (quit) quit->setVisible(false);
    processBg_ = engine::Sprite::createWithSpriteFrameName("update_processbg.png");
    engine::Sprite* bar = engine::Sprite::createWithSpriteFrameName("update_download_process.png");
    patchBar_ = engine::Sprite::createWithSpriteFrameName("update_patch_process.png");
    percentSign_ = engine::Sprite::createWithSpriteFrameName("update_percent.png");
    alertIcon_ = engine::Sprite::createWithSpriteFrameName("update_alerticon.png");
    const char* captionNames[3] = {"update_predownload.png", "update_downloading.png",
                                   "update_settingup.png"};
    for (int i = 0; i < 3; ++i) {
        captions_[i] = engine::Sprite::createWithSpriteFrameName(captionNames[i]);
        if (!captions_[i]) return false;
    }
    numberLabel_ = NumberLabel::create("update_number.plist", "update_number.png", "update_number_");
    // Any missing picture makes init() fail. Later code can therefore take one non-null widget of
    // this group as proof that the others exist too.
    if (!processBg_ || !bar || !patchBar_ || !percentSign_ || !alertIcon_ || !numberLabel_) return false;
    const engine::Point P(F.x, F.y - 130);
    const float pw = processBg_->getContentSize().width;
    processBg_->setPosition(P);
    processBg_->setVisible(false);
    addChild(processBg_);
    progressBar_ = engine::ProgressTimer::create(bar);
    progressBar_->setType(engine::ProgressTimer::Type::Bar);
    // A midpoint at the left edge and a change rate of (1, 0) make the bar grow from left to right
    // with its height unchanged.
    progressBar_->setMidpoint(engine::Point(0, 0.5f));
    progressBar_->setBarChangeRate(engine::Point(1, 0));
    progressBar_->setPercentage(0);
    progressBar_->setPosition(P);
    progressBar_->setVisible(false);
    addChild(progressBar_, 2);
    patchBar_->setPosition(P);
    patchBar_->setVisible(false);
    addChild(patchBar_, 2);
    for (engine::Sprite* c : captions_) {
        c->setAnchorPoint(engine::Point(0, 0.5f));
        c->setPosition(engine::Point(P.x - pw / 2 + 35, P.y));
        c->setVisible(false);
        addChild(c, 3);
    }
    percentSign_->setAnchorPoint(engine::Point(1, 0.5f));
    percentSign_->setPosition(engine::Point(P.x + pw / 2 - 35, P.y));
    percentSign_->setVisible(false);
    addChild(percentSign_, 2);
    // Anchored at its right edge, 5 units left of the percent sign, so the number grows to the
    // left from "9" to "10" to "100" and the sign stays in place.
    numberLabel_->setAnchorPoint(engine::Point(1, 0.5f));
    numberLabel_->setPosition(
        engine::Point(percentSign_->getPositionX() - percentSign_->getContentSize().width - 5, P.y));
    numberLabel_->setVisible(false);
    addChild(numberLabel_, 2);
    alertIcon_->setAnchorPoint(engine::Point(1, 0.5f));
    alertIcon_->setPosition(engine::Point(F.x - 305, F.y - 210));
    alertIcon_->setVisible(false);
    addChild(alertIcon_, 2, 4);

    m_strDownDestPath = getDownloadDestPath();
    HC_LOGI("path:%s", m_strDownDestPath.c_str());
    const char* name = GetCurrentDownloadFileName(m_nDownloadMode);
    // A stored mode is only worth keeping while its temporary file exists. Mode 0 has an empty
    // name and ends up here as well. Resetting the setting lets startDownLoad() begin with the
    // flags of create() instead of an old choice.
    if (!*name || !exists(file(name))) {
        m_nDownloadMode = 0;
        setDownloadType(0);
    }
    return true;
}

// Adds the text box and, in it, either the waiting picture or up to four lines of the version
// description. The waiting picture is loaded in both cases because its size determines the box's
// size.
bool CUpdateLayer::addDescription(float x, float y) {
    engine::Sprite* waiting = engine::Sprite::createWithSpriteFrameName("update_waitting.png");
    if (!waiting) waiting = engine::Sprite::create("update_waitting.png");
    if (!waiting) return false;
    const engine::Size ws = waiting->getContentSize();
    engine::Scale9Sprite* box = engine::Scale9Sprite::createWithSpriteFrameName("all_box.png");
    if (!box) return false;
    box->setPreferredSize(engine::Size(ws.width, ws.height - 52));
    box->setAnchorPoint(engine::Point(0.5f, 1));
    box->setPosition(engine::Point(x, y));
    addChild(box);
    const engine::Size bs = box->getContentSize();
    if (description_.empty()) {
        waiting->setAnchorPoint(engine::Point(0.5f, 0));
        waiting->setPosition(engine::Point(x + 8, y - bs.height));
        addChild(waiting);
        return true;
    }
    engine::LabelTTF* heading =
        engine::LabelTTF::create(StringUtils::getStringById("HLS_UPDATE_CONTENT_TITLE"), "Arial", 26);
    heading->setColor(engine::Color3B(92, 59, 26));
    heading->setAnchorPoint(engine::Point(0, 1));
    heading->setPosition(engine::Point(x - bs.width / 2 + 60, y - 20));
    addChild(heading);
    size_t pos = 0;
    // Only "\r\n" separates lines, and text after the fourth line is not shown. For "a\r\nb" the
    // first pass ends at 1 and moves pos to 3, the second finds no separator, takes "b" up to the
    // end and leaves the loop.
    for (int i = 0; i < 4 && pos <= description_.size(); ++i) {
        size_t end = description_.find("\r\n", pos);
        if (end == std::string::npos) end = description_.size();
        // Cut on a character boundary: a line is at most 90 bytes of whole characters.
        const std::string line = utf8Cut(description_.substr(pos, end - pos), kDescriptionLineBytes);
        engine::LabelTTF* label = engine::LabelTTF::create(line, "Arial", 25);
        label->setColor(engine::Color3B(167, 113, 23));
        label->setAnchorPoint(engine::Point(0, 1));
        // Lines are 38 units apart below the heading: the first lies 38 under it, the fourth 38 +
        // 38 * 3 = 152.
        label->setPosition(engine::Point(heading->getPositionX(), heading->getPositionY() - 38 - 38 * i));
        label->setTag(200 + i);
        addChild(label);
        if (end == description_.size()) break;
        pos = end + 2;
    }
    return true;
}

// Makes a button, registers it under its tag and returns it; when either picture is missing it
// adds nothing and returns null. A null title gives an empty label, for buttons whose picture
// carries the text.
engine::Node* CUpdateLayer::addButton(int tag, const char* normal, const char* pressed, const char* title,
                                      const engine::Color3B& color, float x, float y,
                                      engine::SEL_ControlHandler handler) {
    engine::Scale9Sprite* bg = engine::Scale9Sprite::createWithSpriteFrameName(normal);
    engine::Scale9Sprite* down = engine::Scale9Sprite::createWithSpriteFrameName(pressed);
    if (!bg || !down) return nullptr;
    engine::LabelTTF* label =
        engine::LabelTTF::create(title ? StringUtils::getStringById(title) : "", "Arial", 32);
    label->setColor(color);
    engine::ControlButton* button = engine::ControlButton::create(label, bg);
    button->setBackgroundSpriteForState(down, engine::kControlStateHighlighted);
    button->setPreferredSize(bg->getContentSize());
    button->setTouchPriority(kTouchPriority - 1);
    button->setPosition(engine::Point(x, y));
    button->addTargetWithActionForControlEvents(this, handler, engine::kControlEventTouchUpInside);
    addChild(button, 0, tag);
    return button;
}

void CUpdateLayer::onEnter() {
    LayerColor::onEnter();
}

// The notification observer and the timers hold this object as their target, so both are removed
// here, before the dialog can be deleted. Of the four sheets that init() loads, the two update
// sheets are dropped and the other two stay cached.
void CUpdateLayer::onExit() {
    // The download and the address checks may still run: they find the dialog gone and stop.
    shared_->gone = true;
    shared_->stop = true;
    unscheduleAllSelectors();
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
    engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile("update.plist");
    engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile("update_number.plist");
    LayerColor::onExit();
}

bool CUpdateLayer::ccTouchBegan(engine::Touch*, engine::Event*) {
    return true;
}

// Flushed at once so that the choice survives if the process ends during the download or the
// install.
void CUpdateLayer::setDownloadType(int type) {
    engine::UserDefault* d = engine::UserDefault::getInstance();
    d->setIntegerForKey("downloadType", type);
    d->flush();
}

// Buttons.

void CUpdateLayer::onDownloadCancelClicked(engine::Ref*, unsigned int) {
    // Asks a running download to stop before the listener closes the dialog or quits the game.
    shared_->stop = true;
    AudioEngine::shareAudioEngine()->playPressEffect();
    if (maySkip_) {
        engine::UserDefault* d = engine::UserDefault::getInstance();
        d->setIntegerForKey("remindupdate", 0);
        d->flush();
        if (listener_) listener_->OnCloseUpdateLayer();
    } else if (listener_) {
        listener_->OnQuitGame();
    }
}

// Swaps the two choice buttons for the quit button and shows the progress background. With tags 1
// and 2 hidden, a second click cannot start a second download.
void CUpdateLayer::onDownloadClicked(engine::Ref*, unsigned int) {
    AudioEngine::shareAudioEngine()->playPressEffect();
    for (int tag : {1, 2})
        if (engine::Node* n = getChildByTag(tag)) n->setVisible(false);
    if (engine::Node* n = getChildByTag(3)) n->setVisible(true);
    if (processBg_) processBg_->setVisible(true);
    showAlertInfo(StringUtils::getStringById("HLS_UPDATE_START_DOWNLOAD"), 3);
    // A zero delay moves the start out of the button's own callback to a later frame.
    scheduleOnce(schedule_selector(CUpdateLayer::downloadStart), 0);
}

void CUpdateLayer::onDownloadQuitClicked(engine::Ref*, unsigned int) {
    AudioEngine::shareAudioEngine()->playPressEffect();
    if (listener_) listener_->OnQuitGame();
}

// Tries three ways in order: a game without a launcher tells the platform and ends its own
// process; otherwise an installed package named by the checker is opened; otherwise its website is
// opened in the browser.
void CUpdateLayer::onJumpUpdateClicked(engine::Ref*, unsigned int) {
    AudioEngine::shareAudioEngine()->playPressEffect();
    CVersionChecker* checker = CVersionChecker::GetInstance();
    if (GameData::sharedGameData()->getConfig().isNoLauncherGame()) {
        JniUtils_notifyPlatformToUpdateGame();
        JniUtils_terminateProcess();
    } else if (*checker->GetJumpPackgeName() && JniUtils_isInstalled(checker->GetJumpPackgeName())) {
        JniUtils_OpenApk(checker->GetJumpPackgeName());
    } else {
        // Only http(s) links reach here (the checker keeps no other), and the bridge checks again.
        JniUtils_openBrowser(checker->GetJumpWebsite());
    }
}

void CUpdateLayer::downloadStart(float) {
    startDownLoad(false);
}

// Checks.

bool CUpdateLayer::checkMD5(const std::string& path, const std::string& md5Hex) {
    // A key that the list lacks arrives here as an empty sum and counts as a mismatch, so an
    // unlisted package is refused.
    if (md5Hex.empty()) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    MD5_CTX ctx;
    EkrMD5Init(&ctx);
    char buf[65536];
    while (in) {
        in.read(buf, sizeof(buf));
        // The last read usually falls short and sets the stream's fail state, yet its bytes count:
        // a 70,000-byte file is hashed as 65,536 and then 4,464 bytes.
        const std::streamsize n = in.gcount();
        if (n > 0) EkrMD5Update(&ctx, reinterpret_cast<const unsigned char*>(buf), static_cast<unsigned>(n));
    }
    EkrMD5Final(&ctx);
    // An exact text comparison, so the list has to write its sums in the same letter case as
    // to_hex().
    return to_hex(ctx.digest, 16) == md5Hex;
}

// The list is a JSON object from package file name to MD5 text. Bad JSON, a missing key or a value
// that is not a string all give "", which checkMD5() rejects.
std::string CUpdateLayer::getMD5String(const std::string& list, const std::string& key) {
    if (list.empty() || key.empty()) return "";
    Json::Value root;
    if (!engine::parseJsonText(list, root) || !root.isObject()) return "";
    const Json::Value& v = root[key];
    return v.isString() ? v.asString() : "";
}

bool CUpdateLayer::checkMD5WithKey(const std::string& path, const std::string& key) const {
    return checkMD5(path, getMD5String(checksumList_, key));
}

// Serves both as the file name on the server and as the key in the checksum list, for example
// "game_7.apk" for application "game" and recommender 7. The official package is plain "game.apk".
// Changing either form breaks address and check alike.
std::string CUpdateLayer::channelKey() const {
    return std::string(appName()) + "_" + std::to_string(platform().recommenderId()) + ".apk";
}

std::string CUpdateLayer::officialKey() const {
    return std::string(appName()) + ".apk";
}

// Either sum will do, because a package left from an earlier run may have come from the channel
// source or the official one.
bool CUpdateLayer::isMatchingPackage(const std::string& path) const {
    return checkMD5WithKey(path, channelKey()) || checkMD5WithKey(path, officialKey());
}

// Every install goes through here: the package must match the list right before the Java side
// takes it, so nothing changed on disk after an earlier check is installed.
bool CUpdateLayer::installChecked(const std::string& path) {
    if (!isMatchingPackage(path)) {
        HC_LOGI("CUpdateLayer: %s does not match the checksum list; not installed", path.c_str());
        return false;
    }
    return platform().install(path);
}

// The folder must exist before the Java side can write into it. A false result from either step
// makes preCheckWithList() give up the patch.
bool CUpdateLayer::copyOldPackage() {
    return CurlDown::createDirectory(m_strDownDestPath.c_str()) &&
           platform().copyOldPackage(m_strDownDestPath + "oldpackage.apk");
}

// One temporary name per source, so the partial data of a patch and of a package cannot be mixed
// in one file. Mode 0 and unknown modes give an empty name.
const char* CUpdateLayer::GetCurrentDownloadFileName(int mode) {
    switch (mode) {
        case 1:
            return ".gamedownload_patch.tem";
        case 2:
            return ".gamedownload_recom.tem";
        case 3:
            return ".gamedownload_offic.tem";
        default:
            return "";
    }
}

// The folder names the target version and then the installed one. For "game", target 3_2_0,
// installed 3.1.0 and recommender 7 the path is "game/3_2_0/3_1_0/diff_game_7.apk". The server
// address is joined without a separator, so it must end in "/".
std::string CUpdateLayer::patchUrl() const {
    int x = 0, y = 0, z = 0;
    platform().installedVersion(x, y, z);
    return m_strServerURL + appName() + "/" + m_strGameServerVersion + "/" + std::to_string(x) + "_" +
           std::to_string(y) + "_" + std::to_string(z) + "/diff_" + appName() + "_" +
           std::to_string(platform().recommenderId()) + ".apk";
}

std::string CUpdateLayer::md5ListUrl() const {
    return m_strServerURL + appName() + "/" + m_strGameServerVersion + "/full/" + appName() + "_" +
           std::to_string(platform().recommenderId()) + ".txt";
}

// Gives "game/3_2_0/full/game_7.apk" for the channel and "game/3_2_0/full/game.apk" for the
// official package; a versionless update drops the "3_2_0/" part.
std::string CUpdateLayer::packageUrl(bool channel) const {
    std::string url = m_strServerURL + appName() + "/";
    if (!versionless_) url += m_strGameServerVersion + "/";
    url += std::string("full/") + (channel ? channelKey() : officialKey());
    return url;
}

double CUpdateLayer::progress() const {
    std::lock_guard<std::mutex> lock(s_progressLock);
    return shared_->progress;
}

bool CUpdateLayer::isDownloading() const {
    return shared_->running.load();
}

// The download steps.

void CUpdateLayer::startDownLoad(bool skipPreCheck) {
    const int type = downloadType();
    // A stored package download overrides the patch choice, so an interrupted run continues with
    // its source. Failure paths store 0 first, which leaves the flags they raise in charge.
    if (type == 2) m_bFullApkDownload = true;
    if (type == 3) m_bFullApkDownload = m_bOfficialApk = true;
    if (!skipPreCheck) {
        // Every install needs the list, so it comes first.
        if (checksumList_.empty()) {
            requestMD5();
            return;
        }
        preCheckWithList();
        return;
    }
    {
        std::lock_guard<std::mutex> lock(s_progressLock);
        shared_->progress = 0;
    }
    startDownloadStatus();
    schedule(schedule_selector(CUpdateLayer::updateUI));
    // The same Shared block serves every attempt. A stop left over from the previous one, such as
    // the one updateUI() sets at 100 percent, would end the new download at its first report.
    shared_->stop = false;
    m_strDownloadApkPath.clear();
    chooseAddress(m_bFullApkDownload ? (m_bOfficialApk ? 3 : 2) : 1);
}

// With the list: a finished package from an earlier run is installed when it matches; otherwise the
// download starts (a patch only with a copy of the installed package).
void CUpdateLayer::preCheckWithList() {
    const std::string apk = file("download.apk");
    if (exists(apk)) {
        if (installChecked(apk)) {
            if (listener_) listener_->OnCloseUpdateLayer();
            return;
        }
        // The leftover does not match or could not be installed, so it is cleared away before a
        // fresh download.
        removeFile(apk);
    }
    // The patch is applied to a copy of the installed package. When that copy cannot be made, the
    // full package is the only usable source, and the flag has to be raised before startDownLoad()
    // picks a candidate.
    if (!m_bFullApkDownload && !m_bOfficialApk && !copyOldPackage()) m_bFullApkDownload = true;
    startDownLoad(true);
}

// Builds the candidate's address, records its type and asks the server for its length. Candidates
// run 1 patch, 2 channel, 3 official; onAddressChecked() calls again with the next number when one
// is unavailable, and 4 falls into the default case, which ends the search.
void CUpdateLayer::chooseAddress(int candidate) {
    std::string url;
    switch (candidate) {
        case 1:
            url = patchUrl();
            setDownloadType(1);
            break;
        case 2:
            url = packageUrl(true);
            // Reached from candidate 1 as well, when the server has no patch. The flag must
            // follow, or downloadSuccess() would treat the package as a patch.
            m_bFullApkDownload = true;
            setDownloadType(2);
            break;
        case 3:
            url = packageUrl(false);
            m_bFullApkDownload = m_bOfficialApk = true;
            setDownloadType(3);
            break;
        default:
            setDownloadType(0);
            scheduleOnce(schedule_selector(CUpdateLayer::neverFoundPackage), 0);
            return;
    }
    // The HEAD request runs off the main thread; its answer comes back on a later frame.
    std::shared_ptr<Shared> shared = shared_;
    // Keeps the dialog alive until the answer arrives, even if it has left the stage meanwhile.
    // The release in the callback pairs with this and may delete the dialog, so nothing may touch
    // it afterwards.
    retain();
    engine::FileDownload::runDetached<double>(
        [url] { return url.empty() ? 0.0 : CurlDown::GetDownloadFileLength(url); },
        [this, shared, candidate, url](double length) {
            if (!shared->gone) onAddressChecked(candidate, url, length);
            release();
        });
}

void CUpdateLayer::onAddressChecked(int candidate, const std::string& url, double length) {
    // Written as a negation so that a NaN length is refused along with zero and negative ones.
    // Half a byte is the limit because the length is a double.
    if (!(length >= 0.5)) {
        chooseAddress(candidate + 1);
        return;
    }
    m_strDownloadApkPath = url;
    // Reads back the type that chooseAddress() has just stored, so the temporary file name fits
    // the accepted source.
    m_nDownloadMode = downloadType();
    // For a patch the argument is false, which keeps the oldpackage.apk copied a moment ago; a
    // full package has no use for it.
    cleanupDownloadPath(m_bFullApkDownload);
    // Compared in MiB: 52,428,800 bytes are 50, which passes with 50 free and fails with 49. The
    // limit covers the download alone.
    if (length / 1048576.0 > static_cast<double>(platform().freeStorageMiB())) {
        updateFailed(kUpdateErrorStorageLimited);
        return;
    }
    threadStart();
}

// Starts the detached download and a timer that waits for its result. The thread works on its own
// copies of address, folder and name, since the static members may be changed by the main thread
// while it runs.
void CUpdateLayer::threadStart() {
    std::shared_ptr<Shared> shared = shared_;
    // Set before the thread exists, so isDownloading() is true as soon as this method returns.
    shared->running = true;
    const std::string url = m_strDownloadApkPath;
    const std::string folder = m_strDownDestPath;
    const std::string name = GetCurrentDownloadFileName(m_nDownloadMode);
    std::thread([shared, url, folder, name] {
        // Lives on the thread's stack and must outlast downloadControler(), which reports to it
        // through the delegate pointer.
        DownloadRelay relay(shared, &shared->stop, &shared->progress, &shared->outcomeLock, &shared->outcome,
                            &shared->errorCode);
        CurlDown* down = new CurlDown(url, folder, name);
        down->setDelegate(&relay);
        down->downloadControler();
        down->release();
        shared->running = false;
    }).detach();
    schedule(schedule_selector(CUpdateLayer::takeOutcome));
}

// Runs each frame until the thread has left a result, then turns it into the next step on the main
// thread.
void CUpdateLayer::takeOutcome(float) {
    int outcome = 0;
    {
        std::lock_guard<std::mutex> lock(shared_->outcomeLock);
        // Taking the value also resets it to 0, so a result is handled once and the next attempt
        // starts with none. Both follow-up methods are called after the lock is given up, as they
        // may start another download.
        std::swap(outcome, shared_->outcome);
        m_errorCode = shared_->errorCode;
    }
    if (outcome == 0) return;
    unschedule(schedule_selector(CUpdateLayer::takeOutcome));
    if (outcome == 1) {
        // Shows the final percentage directly, since the last report may have come in after this
        // frame's refresh.
        updateUI(0);
        downloadSuccess();
    } else {
        unschedule(schedule_selector(CUpdateLayer::updateUI));
        downloadError();
    }
}

// Turns the temporary file into download.apk or download.patch, then installs the package or
// applies the patch. If that fails, the next source is tried, and after the official package the
// update ends.
void CUpdateLayer::downloadSuccess() {
    setDownloadType(0);
    const std::string apk = file("download.apk");
    const std::string patchFile = file("download.patch");
    // Old results go first, so that what lies under these names after the rename is what was just
    // downloaded.
    removeFile(apk);
    removeFile(patchFile);
    const std::string temp = file(GetCurrentDownloadFileName(m_nDownloadMode));
    if (m_bFullApkDownload) {
        if (platform().rename(temp, apk) && installChecked(apk)) {
            HC_LOGI("CUpdateLayer::onSuccess!InitalApk success!");
            if (listener_) listener_->OnCloseUpdateLayer();
            return;
        }
        removeFile(apk);
        removeFile(temp);
        if (m_bOfficialApk) {
            updateFailed(kUpdateErrorOfficialApk);
        } else {
            updateFailed(kUpdateErrorRecommenderApk);
            // Raised before the restart, so startDownLoad() now picks candidate 3 instead of the
            // same channel package again.
            m_bOfficialApk = true;
            startDownLoad(true);
        }
        return;
    }
    if (platform().rename(temp, patchFile)) {
        patch();
    } else {
        updateFailed(kUpdateErrorPatchRename);
        m_bFullApkDownload = true;
        removeFile(patchFile);
        startDownLoad(true);
    }
}

// Moves one source on after a failed transfer: false/false becomes true/false, so the patch is
// followed by the channel's package; true/false becomes true/true for the official one; true/true
// has nothing after it and ends the update.
void CUpdateLayer::downloadError() {
    setDownloadType(0);
    cleanupDownloadPath(true);
    if (m_bFullApkDownload && m_bOfficialApk) {
        updateFailed(kUpdateErrorOfficialApk);
        return;
    }
    updateFailed(kUpdateErrorPatchRename);
    if (m_bFullApkDownload)
        m_bOfficialApk = true;
    else
        m_bFullApkDownload = true;
    startDownLoad(true);
}

void CUpdateLayer::patch() {
    startPatchStatus();
    // Registered before the patch is started, so that a quick answer is not missed.
    engine::NotificationCenter::getInstance()->addObserver(
        this, callfuncO_selector(CUpdateLayer::onFinishPatch), "HallUtils_Patch", nullptr);
    // The order is old package, new package, patch file: the second is the output, which
    // onFinishPatch() then checks.
    platform().patch(file("oldpackage.apk"), file("download.apk"), file("download.patch"));
}

void CUpdateLayer::onFinishPatch(engine::Ref* object) {
    // One answer per patch run; a later patch() registers again.
    engine::NotificationCenter::getInstance()->removeObserver(this, "HallUtils_Patch");
    PatchResultInfo* info = dynamic_cast<PatchResultInfo*>(object);
    if (!info) return;
    HC_LOGI("onFinishPatch:PatchResult=%d, strNewPackagePath=%s", info->result, info->path);
    // The check uses the path that was given to patch(), not the one in the message, which is only
    // logged.
    const std::string apk = file("download.apk");
    // The patched package must be the channel's own, and is checked again right before install.
    const bool installed = info->result == 0 && checkMD5WithKey(apk, channelKey()) && installChecked(apk);
    removeFile(file("download.patch"));
    removeFile(file("oldpackage.apk"));
    if (installed) {
        HC_LOGI("CUpdateLayer::onSuccess!InitalApk success!");
        if (listener_) listener_->OnCloseUpdateLayer();
        return;
    }
    removeFile(apk);
    // The fallback waits for a later frame, so that a new download is not started from inside the
    // notification being delivered.
    scheduleOnce(schedule_selector(CUpdateLayer::patchFailed), 0);
}

void CUpdateLayer::patchFailed(float) {
    updateFailed(kUpdateErrorPatchFailed);
    m_bFullApkDownload = true;
    startDownLoad(true);
}

// End of the candidate chain: no source had a usable length. What was prepared for a patch is
// removed, including the copied package.
void CUpdateLayer::neverFoundPackage(float) {
    HC_LOGI("Never found a right update patch or apk.Update failed!!!");
    cleanupDownloadPath(true);
    updateFailed(kUpdateErrorFileNotFound);
}

void CUpdateLayer::requestMD5() {
    startPreDownloadStatus();
    engine::HttpRequest* request = engine::HttpRequest::create();
    request->setRequestType(engine::HttpRequest::Type::Get);
    request->setUrl(md5ListUrl());
    request->setTag("requestMD5");
    request->setResponseCallback(this, httpresponse_selector(CUpdateLayer::onMD5FileDownloadCompleted));
    engine::HttpClient::getInstance()->send(request);
}

void CUpdateLayer::onMD5FileDownloadCompleted(engine::HttpClient*, engine::HttpResponse* response) {
    // The answer may arrive after the dialog has left the stage; starting a download or telling
    // the listener then would act for a dialog that is no longer shown.
    if (shared_->gone || !isRunning()) return;
    const std::string body = response && response->isSucceed() ? response->getResponseDataString() : "";
    Json::Value root;
    if (body.empty() || !engine::parseJsonText(body, root) || !root.isObject()) {
        if (response && !response->isSucceed())
            HC_LOGI("onMD5FileDownloadCompleted, !response->isSucceed(), responsecode=%d",
                    static_cast<int>(response->getResponseCode()));
        // Without the list no package can be verified, so none is installed: the update fails.
        removeFile(file("download.apk"));
        removeFile(file("oldpackage.apk"));
        setDownloadType(0);
        updateFailed(kUpdateErrorFileNotFound);
    } else {
        // Kept for the life of the dialog, so every later check uses the same list and it is not
        // requested again.
        checksumList_ = body;
        preCheckWithList();
    }
    if (listener_) listener_->LoadUpdateLayerFinished();
}

// Picks the message for a code and decides how it is shown. Codes 1 to 3 go to the listener, which
// is asked to close the dialog; the others appear in the dialog for five seconds, leaving it open
// while a caller goes on to the next source.
void CUpdateLayer::updateFailed(int code) {
    const char* key = "HLS_UPDATE_ERRORCONTENT_UNKNOWN";
    switch (code) {
        case kUpdateErrorStorageLimited:
            key = "HLS_UPDATE_ERRORCONTENT_STORAGELIMITED";
            break;
        case kUpdateErrorFileNotFound:
            key = "HLS_UPDATE_ERRORCONTENT_DOWNLOADFILENOTFOUND";
            break;
        case kUpdateErrorOfficialApk:
            key = "HLS_UPDATE_ERRORCONTENT_OFFICIALAPKERROR";
            break;
        case kUpdateErrorPatchRename:
            key = "HLS_UPDATE_ERRORCONTENT_PATCHRENAMEERROR";
            break;
        case kUpdateErrorPatchFailed:
            key = "HLS_UPDATE_ERRORCONTENT_PATCHFAILED";
            break;
        case kUpdateErrorRecommenderApk:
            key = "HLS_UPDATE_ERRORCONTENT_RECOMMENDERAPKERROR";
            break;
        default:
            break;
    }
    const char* text = StringUtils::getStringById(key);
    if (code >= 1 && code <= 3) {
        // Stops the per-frame refresh before the listener is called, since the listener may remove
        // the dialog.
        unschedule(schedule_selector(CUpdateLayer::updateUI));
        if (listener_) listener_->OnCloseLayerWithError(text);
    } else {
        showAlertInfo(text, 5);
    }
}

void CUpdateLayer::showAlertInfo(const char* text, float seconds) {
    if (!text || !*text) return;
    // Recorded even when there is no icon to show it beside, as in a dialog built without the
    // download widgets.
    alertText_ = text;
    if (!alertIcon_) return;
    alertIcon_->setVisible(true);
    // The previous message has the same tag and is removed first, so two texts do not lie on top
    // of each other.
    removeChildByTag(5);
    engine::LabelTTF* label =
        engine::LabelTTF::create(text, "Arial", 28, engine::Size(500, 50), engine::TextHAlignment::Left,
                                 engine::TextVAlignment::Center);
    label->setColor(engine::Color3B(177, 61, 6));
    label->setAnchorPoint(engine::Point(0, 0.5f));
    label->setPosition(engine::Point(alertIcon_->getPositionX() + 5, alertIcon_->getPositionY()));
    addChild(label, 2, 5);
    scheduleOnce(schedule_selector(CUpdateLayer::hideAlertInfo), seconds);
}

void CUpdateLayer::hideAlertInfo(float) {
    if (alertIcon_) alertIcon_->setVisible(false);
    removeChildByTag(5);
}

// Phase one of three, while the checksum list is fetched: the patch bar stands in for the progress
// bar, as there is no percentage yet. Each phase method sets every widget's visibility, so the
// phases can follow one another in any order.
void CUpdateLayer::startPreDownloadStatus() {
    // The progress bar is made last of this group in init(), so this one test covers the other
    // widgets used here.
    if (!progressBar_) return;
    progressBar_->setVisible(false);
    percentSign_->setVisible(false);
    numberLabel_->setVisible(false);
    patchBar_->setVisible(true);
    captions_[0]->setVisible(true);
    captions_[1]->setVisible(false);
    captions_[2]->setVisible(false);
}

// Phase two. It is entered afresh for each source; startDownLoad() has set the progress back to 0
// just before, so the bar starts empty again.
void CUpdateLayer::startDownloadStatus() {
    if (!progressBar_) return;
    const double p = progress();
    progressBar_->setVisible(true);
    progressBar_->setPercentage(static_cast<float>(p));
    percentSign_->setVisible(true);
    numberLabel_->setVisible(true);
    numberLabel_->setNumber(static_cast<int>(p));
    patchBar_->setVisible(false);
    captions_[0]->setVisible(false);
    captions_[1]->setVisible(true);
    captions_[2]->setVisible(false);
}

// Phase three, while the Java side builds the new package; it reports no percentage, so bar and
// number are hidden.
void CUpdateLayer::startPatchStatus() {
    if (!progressBar_) return;
    progressBar_->setVisible(false);
    percentSign_->setVisible(false);
    numberLabel_->setVisible(false);
    patchBar_->setVisible(true);
    captions_[0]->setVisible(false);
    captions_[1]->setVisible(false);
    captions_[2]->setVisible(true);
}

// Copies the progress once under its lock, so the bar and the number show the same value in a
// frame.
void CUpdateLayer::updateUI(float) {
    const double p = progress();
    if (progressBar_) {
        progressBar_->setPercentage(static_cast<float>(p));
        numberLabel_->setNumber(static_cast<int>(p));
    }
    // The cast drops the fraction, so 99.9 gives 99 and does not count as finished; only from 100
    // on does the refresh end.
    if (static_cast<int>(p) == 100) {
        shared_->stop = true;  // no further reports are taken
        unschedule(schedule_selector(CUpdateLayer::updateUI));
    }
}
