/*
 * Passes the application's life-cycle calls, the game's requests and the shop calls on to the
 * hall's singletons. applicationDidFinishLaunching has to come first: it loads the configuration
 * and gives HallCore the delegate that gameDelegate() looks up later. start then begins the
 * version check, opens the hall connection and hands back the loading scene with the kept splash
 * over it. After that, onPause and onResume bracket the time in the background, and the scene
 * methods replace the scene on stage. Shared state is the analytics plug-in, its session key and
 * the splash.
 */
#include "hall/core/HallInterface.h"

#include <ctime>
#include <memory>
#include <vector>

#include "hall/core/GameData.h"
#include "hall/core/GameDelegate.h"
#include "hall/core/HallCore.h"
#include "hall/core/ICore.h"
#include "hall/core/IUserGameInfo.h"
#include "hall/core/ServerLists.h"
#include "hall/core/UserData.h"
#include "hall/scenes/HelpScene.h"
#include "hall/scenes/LoadingScene.h"
#include "hall/scenes/MoneyBoxPlane.h"
#include "hall/scenes/ResetPwdScene.h"
#include "hall/scenes/RoomScene.h"
#include "hall/services/CUpdateLayer.h"
#include "hall/services/CVersionChecker.h"
#include "hall/services/CheckIn.h"
#include "hall/services/Splash.h"
#include "hall/ui/AudioEngine.h"
#include "hall/ui/JniUtils.h"
#include "hall/ui/PushUtils.h"
#include "pay/MobilePayListener.h"
#include "pay/PayMain.h"
#include "pay/QmrMobilePay.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/nodes/Scene.h"
#include "platform/engine/services/FileUtils.h"
#include "platform/engine/services/NotificationCenter.h"
#include "platform/engine/services/UserDefault.h"
#include "platform/plugin/AnalyticsPlugin.h"
#include "platform/plugin/PluginManager.h"
#include "platform/share/ShareKit.h"

namespace {

// Set by loadAnalyticsPlugin and cleared by resetAnalytics. Null means analytics is off, so a use
// of it tests it first.
engine::plugin::AnalyticsPlugin* g_pAnalytics = nullptr;
Splash* g_splash = nullptr;  // the process's splash, kept for its downloads
std::string s_strAppKey;

// Looks the delegate up at each call instead of keeping a copy, so callers get the one HallCore
// holds at that moment. It may be null, and callers test for that.
GameDelegate* gameDelegate() {
    return HallCore::sharedHallCore()->getGameDelegate();
}

// Reads the whole list, appends the folder and sets the list back, so existing paths stay and keep
// their place in front of the new one.
void addSearchPath(const std::string& folder) {
    engine::FileUtils* fu = engine::FileUtils::getInstance();
    std::vector<std::string> paths = fu->getSearchPaths();
    paths.push_back(folder);
    fu->setSearchPaths(paths);
}

}  // namespace

// The optimised switch wins over the height. With "pay", a height of 320 gives "pay/532x320", 321
// gives "pay/1196x720", and with resOptimize on it is "pay/800x480" at any height. The module must
// not be null, because a std::string is built from it.
std::string HallInterface::screenFolder(const char* module, bool resOptimize, float frameHeight) {
    std::string base(module);
    if (resOptimize) return base + "/800x480";
    return base + (frameHeight <= 320.0f ? "/532x320" : "/1196x720");
}

void HallInterface::removeInterruptedWrites() {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->removeTemporariesOf(engine::UserDefault::getFilePath());
    // These two constants are names inside the writable folder, so its path goes in front; the
    // user defaults already report a full path.
    for (const char* list : {ServerLists::kHallFile, ServerLists::kDownloadFile})
        files->removeTemporariesOf(files->getWritablePath() + list);
    UserData::removeInterruptedWrites();
}

namespace {

// The controller reaches the self-update service only through these.
HallUpdateHooks updateHooks() {
    // The lambdas fetch the version checker when they are called, not when they are stored, so
    // setting the hooks during start-up does not touch it.
    HallUpdateHooks h;
    h.needInsideUpdate = [] { return CVersionChecker::GetInstance()->NeedInsideUpdate(); };
    h.versionNumber = [] { return CVersionChecker::GetInstance()->GetVersionNumber(); };
    h.checkVersion = [] { CVersionChecker::GetInstance()->CheckVersion(); };
    h.cleanupDownloadPath = [](bool withOldPackage) { CUpdateLayer::cleanupDownloadPath(withOldPackage); };
    return h;
}

}  // namespace

void HallInterface::applicationDidFinishLaunching(GameDelegate* delegate, bool) {
    GameData* data = GameData::sharedGameData();
    GameConfig& config = data->getConfig();
    // Comes first because the support switches tested below are read from what this loads.
    config.loadConfigure();
    if (config.isShareSdkSupport()) {
        const char* key = config.getShareSdkAppKey();
        // A null key and an empty one are treated alike: the share kit stays closed although the
        // switch is on.
        if (key && *key) engine::share::ShareKit::getInstance()->open(key, false);
    }
    ICore::sharedCore()->init(HallCore::sharedHallCore(), &config);
    HallCore::sharedHallCore()->init(delegate, data);
    HallCore::sharedHallCore()->setUpdateHooks(updateHooks());
    HallCore::sharedHallCore()->setCheckIn(std::make_unique<CheckIn>());
    // The common files' paths come from the delegate set just above.
    removeInterruptedWrites();
    // The director must already have its view here, since the frame size is read from it at once.
    const float frameHeight = engine::Director::getInstance()->getOpenGLView()->getFrameSize().height;
    if (config.isCheckinSupport()) {
        // Two entries go in, the module's own folder and then the one for the screen: a frame 720
        // high adds "checkin" and "checkin/1196x720" unless the optimised switch is on.
        addSearchPath("checkin");
        addSearchPath(screenFolder("checkin", config.isResOptimize(), frameHeight));
    }
    if (config.isPaySupport()) {
        addSearchPath("pay");
        addSearchPath(screenFolder("pay", config.isResOptimize(), frameHeight));
    }
    if (config.isXingeSupport() && !config.isNoLauncherGame()) xg_registerPush();
    // The delegate is told only now, when the core, the update hooks and the search paths are in
    // place, so its onCreate can use them.
    if (delegate) delegate->onCreate();
    loadAnalyticsPlugin();
    if (g_pAnalytics) {
        g_pAnalytics->setDebugMode(true);
        g_pAnalytics->startSession(s_strAppKey);
        g_pAnalytics->setCaptureUncaughtException(true);
    }
}

// Needs applicationDidFinishLaunching to have run, because the core that opens the connection gets
// its configuration there.
engine::Scene* HallInterface::start() {
    CVersionChecker::GetInstance()->CheckVersion();
    AudioEngine::shareAudioEngine()->initCurrentEnv();
    ICore::sharedCore()->createHallClient();
    // Both makers are installed before the first scene is returned, so they are present by the
    // time a scene asks for them.
    MoneyBoxPlane::installTableMaker();
    ResetPwdScene::setHelpMaker(&HelpScene::scene);
    engine::Scene* loading = LoadingScene::scene();
    // The splash the last run kept, over the loading scene; this run's description and picture are
    // fetched for the next start.
    if (!g_splash) {
        g_splash = Splash::create();
        // The extra reference keeps the splash alive after this call. It is not given back here,
        // and a second start() reuses the same object.
        if (g_splash) g_splash->retain();
    }
    // Without a loading scene the splash is skipped and the null is returned to the caller.
    if (g_splash && loading && g_splash->showSplash(loading, static_cast<long long>(std::time(nullptr))))
        HC_LOGI("Splash: shown over the loading scene for %d s", g_splash->record().delay);
    return loading;
}

void HallInterface::onPause() {
    if (GameDelegate* g = gameDelegate()) g->onPause();
    if (g_pAnalytics) g_pAnalytics->stopSession();
}

void HallInterface::onResume() {
    if (GameDelegate* g = gameDelegate()) g->onResume();
    engine::NotificationCenter::getInstance()->postNotification("HelpScene::resume", nullptr);
    HallCore::sharedHallCore()->onResume();
    AudioEngine::shareAudioEngine();
    const int saved = AudioEngine::setData.screenBrightness;
    // The system setting is written only when it differs from the saved one, so resuming with an
    // unchanged brightness changes nothing.
    if (JniUtils_getScreenBrightness() != saved) JniUtils_setScreenBrightness(saved);
    // onPause ended the session, so each return to the foreground opens a new one.
    if (g_pAnalytics) g_pAnalytics->startSession(s_strAppKey);
}

// When no scene can be made, the one on stage stays.
void HallInterface::startLoginScene() {
    if (engine::Scene* scene = RoomScene::scene(true)) engine::Director::getInstance()->replaceScene(scene);
}

// Login and rooms share one scene, so both entries lead to the same place.
void HallInterface::startRoomScene() {
    startLoginScene();
}

// The version is handed on even when the scene could not be replaced.
void HallInterface::startLoginSceneWithVersion(_tagINTERNAL_VERSION* version) {
    startLoginScene();
    HallCore::sharedHallCore()->updateAppVersion(version);
}

// Differs from onGameCheckVersionNew in starting another version check after the scene change.
void HallInterface::onGameCheckVersionOld() {
    startLoginScene();
    CVersionChecker::GetInstance()->CheckVersion();
}

void HallInterface::onGameCheckVersionNew() {
    startLoginScene();
}

void HallInterface::loadAnalyticsPlugin() {
    engine::plugin::Plugin* plugin =
        engine::plugin::PluginManager::getInstance()->loadPlugin("AnalyticsUmeng");
    s_strAppKey.clear();
    // The cast gives null both when nothing was loaded and when the plug-in is of another type, so
    // either case just leaves analytics off.
    g_pAnalytics = dynamic_cast<engine::plugin::AnalyticsPlugin*>(plugin);
}

void HallInterface::resetAnalytics() {
    g_pAnalytics = nullptr;
    s_strAppKey.clear();
}

bool HallInterface::hasAnalytics() {
    return g_pAnalytics != nullptr;
}

void HallInterface::payInit(int userId) {
    QmrMobilePay::sharedQmrMobilePay()->payInit(userId);
}

void HallInterface::pugePurchase() {
    QmrMobilePay::sharedQmrMobilePay()->payRelease();
}

// A null name is sent as an empty string, while null parameters are passed on as they are. Without
// a plug-in the event is dropped.
void HallInterface::logEvent(const char* name, const std::map<std::string, std::string>* params) {
    if (g_pAnalytics) g_pAnalytics->logEvent(name ? name : "", params);
}

void HallInterface::recordHallEvent(int event) {
    if (GameDelegate* g = gameDelegate()) g->recordHallEvent(event);
}

// A missing delegate and a null colour both give an empty string. The text is copied, so the
// caller does not depend on the delegate's buffer.
std::string HallInterface::getActivityBGColor() {
    GameDelegate* g = gameDelegate();
    const char* color = g ? g->getActivityBGColor() : nullptr;
    return color ? color : "";
}

void HallInterface::onGetAssistSvrOK(int count, _tagASSIST_SERVER* records) {
    if (GameDelegate* g = gameDelegate()) g->onGetAssistSvrOK(count, records);
}

void HallInterface::getFinished() {
    HallCore::sharedHallCore()->getFinished();
}

void HallInterface::cleanupDownloadPath() {
    HallCore::sharedHallCore()->cleanupDownloadPath();
}

bool HallInterface::needCheckBuildNO() {
    return HallCore::sharedHallCore()->needCheckBuildNO();
}

void HallInterface::getAssistSvr() {
    HallCore::sharedHallCore()->getAssistSvr();
}

namespace {
// The shop's listener for a scene that has no results of its own to show: the money itself arrives
// as the hall's pay-result notice, which the lobby handles.
class QuietShopListener : public MobilePayListener {
public:
    void onSuccess(const char*) override {}
    void onError(int, const char*) override {}
    void onCancel() override {}
    void onLayerRemoved() override {}
    void onRequestStart(int) override {}
    void onRequestFinish(int) override {}
    virtual ~QuietShopListener() = default;
};
}  // namespace

engine::Layer* HallInterface::openShop(engine::Layer* host, int tag, MobilePayListener* listener) {
    // Static, because the shop calls its listener long after this function has returned.
    static QuietShopListener quiet;
    if (host == nullptr) return nullptr;
    // The tag marks an open shop: a second call returns the layer already there and ignores the
    // new listener. A child of another type under this tag gives null.
    if (engine::Node* open = host->getChildByTag(tag)) return dynamic_cast<engine::Layer*>(open);
    GameConfig& config = GameData::sharedGameData()->getConfig();
    const int deposits = config.isDepositSupport() ? 1 : 0;
    // Bit 1 is the deposit page and bit 2 the member page: both give 2 + 1 = 3, members alone 2,
    // deposits alone 1, neither 0.
    const int mask = config.isMemberSupport() ? 2 + deposits : deposits;
    IUserGameInfo* info = getUserGameInfo();
    PayMain* shop = QmrMobilePay::sharedQmrMobilePay()->payLayer(
        GameData::sharedGameData()->getUserId(), info ? info->getBout() : 0, config.getAppClientId(),
        listener ? listener : &quiet, mask, 0);
    if (shop == nullptr) return nullptr;
    shop->setPosition(engine::Point(0, 0));
    shop->setTouchPriority(-138);
    host->addChild(shop, 10, tag);
    // Done only once the shop is on the host, so a failed opening leaves the back key working.
    host->setKeypadEnabled(false);
    return shop;
}

// Unlike openShop, it passes the listener on unchanged, null included, and does not look for a
// shop that is already open.
engine::Layer* HallInterface::createShop(int userId, int gameBouts, MobilePayListener* listener, int tabMask,
                                         int initialTab) {
    GameConfig& config = GameData::sharedGameData()->getConfig();
    return QmrMobilePay::sharedQmrMobilePay()->payLayer(userId, gameBouts, config.getAppClientId(), listener,
                                                        tabMask, initialTab);
}

IUserGameInfo* HallInterface::getUserGameInfo() {
    return HallCore::sharedHallCore()->getUserGameInfo();
}

void HallInterface::updateUserGameInfo(IUserGameInfo* info, unsigned bits) {
    HallCore::sharedHallCore()->updateUserGameInfo(info, bits);
}
