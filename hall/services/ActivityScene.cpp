/*
 * Shows the activity web page under a top bar and adds the session's web signature to the pages
 * that may have it. The web view's hooks are free functions, so they reach the scene through
 * s_live. A page on the activity host is stopped in onStartLoading and kept in pendingUrl_ while
 * the core is asked for a signature. onGetUserWebSignSucceed then loads the address with the
 * signature appended, and a finished load clears the pending address. Going back walks the page
 * history first and returns to the lobby when there is none left.
 */
#include "hall/services/ActivityScene.h"

#include <ctime>
#include <new>

#include "hall/core/GameConfig.h"
#include "hall/core/GameData.h"
#include "hall/core/HallInterface.h"
#include "hall/core/ICore.h"
#include "hall/core/IUserGameInfo.h"
#include "hall/core/StringUtils.h"
#include "hall/scenes/RoomScene.h"
#include "hall/services/ActivityService.h"
#include "hall/ui/AudioEngine.h"
#include "hall/ui/CTopBar.h"
#include "hall/ui/StandardButton.h"
#include "network/util/MD5.h"
#include "pay/PayMain.h"
#include "pay/QmrMobilePay.h"
#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/art/Texture2D.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/director/GLView.h"
#include "platform/engine/input/Menu.h"
#include "platform/engine/input/MenuItemSprite.h"
#include "platform/engine/nodes/LabelTTF.h"
#include "platform/engine/nodes/Scene.h"
#include "platform/engine/nodes/Sprite.h"
#include "platform/engine/services/NotificationCenter.h"
#include "platform/engine/services/UrlEscape.h"
#include "platform/engine/web/WebView.h"

using engine::Point;

namespace {

// Not an owning pointer. init sets it and the destructor clears it, and while it is null the hooks
// let every page load.
ActivityScene* s_live = nullptr;

// "scheme://host[:port]" of an address, lower-cased scheme; empty when it has none.
std::string origin(const std::string& url, std::string* scheme) {
    // With the scheme HTTPS and the authority Host:81 followed by a path, colon is 5, start is 8
    // and end is 15, and both parts come back in lower case. The port stays as written, so an
    // address that spells out the default port differs from one that leaves it out.
    const size_t colon = url.find("://");
    if (colon == std::string::npos) return std::string();
    std::string s = url.substr(0, colon);
    for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    const size_t start = colon + 3;
    size_t end = url.find_first_of("/?#", start);
    std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // Credentials before the host ("user@host") name another host than they seem to.
    if (authority.find('@') != std::string::npos || authority.empty()) return std::string();
    for (char& c : authority) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    // Written only on success, so after an empty result the caller's string is unchanged.
    if (scheme) *scheme = s;
    return s + "://" + authority;
}

// The address without the query values that carry the web signature, for the log.
std::string withoutSign(const std::string& url) {
    // Everything from the first "sign=" on is cut, including parameters that follow the signature.
    const size_t at = url.find("sign=");
    return at == std::string::npos ? url : url.substr(0, at) + "sign=***";
}

}  // namespace

bool onWebViewShouldStartLoading(engine::WebView* view, const std::string& url) {
    return s_live ? s_live->onStartLoading(view, url) : true;
}

void onWebViewDidFinishLoading(engine::WebView* view, const std::string& url) {
    if (s_live) s_live->onLodingFinished(view, url);
}

ActivityScene* ActivityScene::live() {
    return s_live;
}

engine::Scene* ActivityScene::scene() {
    ActivityScene* layer = ActivityScene::create();
    engine::Scene* scene = engine::Scene::create();
    if (scene && layer) scene->addChild(layer);
    return scene;
}

ActivityScene* ActivityScene::create() {
    ActivityScene* scene = new (std::nothrow) ActivityScene();
    return engine::finishCreate(scene, scene != nullptr && scene->init());
}

// The release pairs with the retain in init. s_live is cleared only if it still points here,
// because a newer scene may have been built before this one goes away.
ActivityScene::~ActivityScene() {
    if (webView_) webView_->release();
    if (s_live == this) s_live = nullptr;
}

std::string ActivityScene::getPayActivityUrl() {
    return ActivityService::baseUrl();
}

// Compares the whole origin (scheme, host and port), not just the beginning of the address. Two
// addresses without an origin would both give an empty string and match, hence the check for
// empty. If the activity address itself is not https, no page is signed.
bool ActivityScene::isSignedHost(const std::string& url) {
    std::string scheme, baseScheme;
    const std::string at = origin(url, &scheme);
    const std::string base = origin(getPayActivityUrl(), &baseScheme);
    return !at.empty() && scheme == "https" && baseScheme == "https" && at == base;
}

std::string ActivityScene::genWebUrl() const {
    return genWebUrl(static_cast<long long>(std::time(nullptr)));
}

// The time is a parameter, so the same second and the same account give the same address.
std::string ActivityScene::genWebUrl(long long t) const {
    GameConfig& config = GameData::sharedGameData()->getConfig();
    const std::string devices = ActivityService::deviceList();
    const int userId = core_->getUserId();
    // Seconds turned into milliseconds by appending three zeros: 1700000000 becomes
    // "1700000000000".
    const std::string stamp = std::to_string(t) + "000";
    // The hash covers the raw device list, while the query carries it escaped. The user id and the
    // stamp must be the same in both places, and the order of the fields is part of the key.
    const std::string key =
        md5Hex(ActivityService::signKey() + "|" + devices + "|" + std::to_string(userId) + "|" + stamp);
    // The path is joined without a separator, so the base address has to end in a slash.
    return getPayActivityUrl() + "MobileGameActivity/Activities?UID=" + std::to_string(userId) +
           "&UserName=" + engine::urlEscape(core_->getLastUtf8Name()) +
           "&MobileGameAbbr=" + engine::urlEscape(config.getAppName()) +
           "&MobileDeviceID=" + engine::urlEscape(devices) +
           "&AppClientID=" + engine::urlEscape(config.getAppClientId()) + "&Key=" + key +
           "&CreateTime=" + stamp + "&t=transp&lc=" + engine::urlEscape(HallInterface::getActivityBGColor());
}

bool ActivityScene::init() {
    if (!BaseScene::init()) return false;
    setKeypadEnabled(true);
    engine::Texture2D::PVRImagesHavePremultipliedAlpha(true);
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("base_all.plist");
    engine::Director* director = engine::Director::getInstance();
    const Point o = director->getVisibleOrigin();
    const engine::Size visible = director->getVisibleSize();
    const float top = o.y + visible.height;
    // Background, bar, title and back button are each left out if they cannot be created. Only a
    // missing web view makes init fail.
    if (engine::Sprite* bg = engine::Sprite::create("all_background.jpg")) {
        bg->setPosition(Point(o.x + visible.width / 2, o.y + visible.height / 2));
        addChild(bg, 0);
    }
    if (CTopBar* bar = CTopBar::create()) {
        bar->setPosition(Point(0, 0));
        addChild(bar, 1);
    }
    if (engine::LabelTTF* title =
            engine::LabelTTF::create(StringUtils::getStringById("HLS_ROOM_ACTIVITY"), "Arial", 42)) {
        title->setColor(engine::Color3B(255, 215, 45));
        title->setAnchorPoint(Point(0.5f, 1));
        title->setPosition(Point(o.x + visible.width / 2, top - 25));
        addChild(title, 2);
    }
    if (engine::MenuItemSprite* back = spriteItem("all_back_normal.png", "all_back_select.png", this,
                                                  menu_selector(ActivityScene::onBackClicked))) {
        back->setAnchorPoint(Point(0, 1));
        back->setPosition(Point(o.x + 30, top - 5));
        if (engine::Menu* menu = engine::Menu::createWithItem(back)) {
            menu->setPosition(Point(0, 0));
            addChild(menu, 3);
        }
    }

    webView_ = engine::WebView::create();
    if (!webView_) return false;
    // Keeps the view alive for webView_ independently of the child list.
    webView_->retain();
    engine::GLView* view = director->getOpenGLView();
    // The page's rectangle is given in frame pixels, not in scene units, so the bar's height is
    // scaled. A bar of 90 at scale 1.5 puts the page at y = 135, and in a frame 1080 high it gets
    // the remaining 945.
    const engine::Size frame = view ? view->getFrameSize() : visible;
    const float scaleY = view && view->getScaleY() > 0 ? view->getScaleY() : 1.0f;
    const int y = static_cast<int>(CTopBar::GetTopBarHeight() * scaleY);
    webView_->setWebViewRect(0, y, static_cast<int>(frame.width), static_cast<int>(frame.height) - y);
    addChild(webView_, 4);
    webView_->setShouldStartLoadingHook(&onWebViewShouldStartLoading);
    webView_->setDidFinishLoadingHook(&onWebViewDidFinishLoading);
    // Must be set before loadURL, because the hook lets a page through unsigned while no scene is
    // live.
    s_live = this;
    wentBack_ = false;
    pendingUrl_.clear();
    webView_->loadURL(genWebUrl());
    return true;
}

void ActivityScene::onEnter() {
    BaseScene::onEnter();
    engine::NotificationCenter* centre = engine::NotificationCenter::getInstance();
    centre->addObserver(this, callfuncO_selector(ActivityScene::goBack), "ActivityScene::goBack", nullptr);
    centre->addObserver(this, callfuncO_selector(ActivityScene::goPayLayer), "ActivityScene::goPayLayer",
                        nullptr);
}

void ActivityScene::onExit() {
    // A signature that arrives after the scene has been left finds no pending address and is
    // ignored.
    pendingUrl_.clear();
    BaseScene::onExit();
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
}

void ActivityScene::showWaitingProcess(float, float, int) {
    // The page stays usable: this scene never shows the waiting overlay.
}

void ActivityScene::onLogoutSucceed(engine::Ref*) {}

// Shared by the back button, the back key and the notification, and the argument is not used.
// wentBack_ tells the timer after the load that this page was reached by going back.
void ActivityScene::goBack(engine::Ref*) {
    if (webView_ && webView_->canGoBack()) {
        webView_->goBack();
        wentBack_ = true;
        return;
    }
    if (engine::Scene* lobby = RoomScene::scene(false)) engine::Director::getInstance()->replaceScene(lobby);
}

void ActivityScene::onBackClicked(engine::Ref* sender) {
    AudioEngine::shareAudioEngine()->playPressEffect();
    goBack(sender);
}

void ActivityScene::onKeyBackClicked() {
    goBack(nullptr);
}

bool ActivityScene::onStartLoading(engine::WebView*, const std::string& url) {
    HC_LOGI("onstartLoading:%s", withoutSign(url).c_str());
    // Checked before the host, so an address with this marker loads directly even on the activity
    // host and is not held for a signature again.
    if (url.find("f=sso") != std::string::npos) return true;
    // Only the activity host, over https, is given the session's signature; elsewhere a page goes as it is.
    if (!isSignedHost(url)) return true;
    // Stored before the request, so the address is already there however soon the answer comes.
    // Returning false stops this load, and the signed one takes its place.
    pendingUrl_ = url;
    core_->getUserWebSign();
    return false;
}

void ActivityScene::onGetUserWebSignSucceed(const char* sign) {
    // An answer that nobody waits for, or one without a signature, loads nothing.
    if (pendingUrl_.empty() || !webView_ || !sign) return;
    HC_LOGI("onGetUserWebSignSucceed:%s", pendingUrl_.c_str());
    // The signature is joined with "&" when the address already has a query and with "?"
    // otherwise.
    const std::string signedUrl =
        pendingUrl_ + (pendingUrl_.find('?') != std::string::npos ? "&" : "?") + sign;
    webView_->loadURL(signedUrl);
}

void ActivityScene::onLodingFinished(engine::WebView*, const std::string& url) {
    // From here on a late signature can no longer replace the page that has just loaded.
    pendingUrl_.clear();
    HC_LOGI("onLodingFinished:%s", withoutSign(url).c_str());
    // The check runs from the scheduler, so a reload does not start inside the web view's own
    // callback.
    scheduleOnce(schedule_selector(ActivityScene::onLoadingFinishedTimer), 0);
}

void ActivityScene::onLoadingFinishedTimer(float) {
    if (!wentBack_) return;
    // Cleared before the reload, otherwise the end of that reload would start another one, without
    // end.
    wentBack_ = false;
    // Back at the first page of the history: it is loaded afresh.
    if (webView_ && !webView_->canGoBack()) webView_->reload();
}

void ActivityScene::goPayLayer(engine::Ref*) {
    // The tag allows one shop at a time, so a repeated notification does nothing while one is
    // open.
    if (getChildByTag(kShopTag)) return;
    IUserGameInfo* info = core_->getUserGameInfo();
    GameConfig& config = GameData::sharedGameData()->getConfig();
    // Without a user record the shop is opened with 0 bouts. This scene is passed in to receive
    // the payment callbacks.
    PayMain* shop = QmrMobilePay::sharedQmrMobilePay()->payLayer(
        core_->getUserId(), info ? info->getBout() : 0, config.getAppClientId(), this, 0, -1);
    if (!shop) return;
    shop->setPosition(Point(0, 0));
    shop->setTouchPriority(kShopPriority);
    addChild(shop, kShopZ, kShopTag);
}

// The payment callbacks are required by the interface, but this scene does nothing on any outcome.
void ActivityScene::onSuccess(const char*) {}
void ActivityScene::onError(int, const char*) {}
void ActivityScene::onCancel() {}
void ActivityScene::onLayerRemoved() {}

void ActivityScene::onRequestStart(int request) {
    // Requests 4 and 5 are left out here and in onRequestFinish alike, so showing and hiding stay
    // paired.
    if (request == 4 || request == 5) return;
    showWaitingProcess(1, 30, 0);
}

void ActivityScene::onRequestFinish(int request) {
    if (request == 4 || request == 5) return;
    hideWaitingProcess();
}

void ActivityScene::processConnectError() {
    // The native view would cover the dialog.
    if (webView_ && webView_->isVisible()) webView_->setVisible(false);
    BaseScene::processConnectError();
}
