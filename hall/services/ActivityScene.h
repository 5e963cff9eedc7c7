#pragma once
// The activity scene: the activity service's web pages (events, lotteries, promotions) in the
// embedded web view under the hall's top bar, a title and a back button. It opens the service's page
// list for the signed-in player (an address signed with the activity key), goes back through the
// page history (the first page is loaded afresh on returning to it; back from it returns to the
// lobby), and opens the shop when a page asks for it (the Java entry point posts
// "ActivityScene::goPayLayer").
//
// A page's own navigation to another page of the activity host over https is held until the hall
// server has given the session's web signature, which is then appended to that address. Addresses
// elsewhere, or over plain http, never get the signature: they load at once as they are, and so do
// the service's single-sign-on links ("f=sso"). The signature is never logged.

#include <string>

#include "hall/ui/BaseScene.h"
#include "pay/MobilePayListener.h"

namespace engine {
class Scene;
class WebView;
}  // namespace engine

class ActivityScene : public BaseScene, public MobilePayListener {
public:
    static constexpr int kShopZ = 10;
    static constexpr int kShopPriority = -129;
    static constexpr int kShopTag = 107;

    static engine::Scene* scene();
    static ActivityScene* create();
    ~ActivityScene() override;

    // The activity service's base address, ending in "/".
    static std::string getPayActivityUrl();
    // The page list's address for the signed-in player at time t (seconds).
    std::string genWebUrl(long long t) const;
    std::string genWebUrl() const;
    // Whether an address is one of the activity host's over https (and may carry the web signature).
    static bool isSignedHost(const std::string& url);

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void showWaitingProcess(float delay, float timeout, int flag) override;
    void onKeyBackClicked() override;
    void processConnectError() override;
    void onGetUserWebSignSucceed(const char* sign) override;
    virtual void onLogoutSucceed(engine::Ref* sender);

    void onSuccess(const char* text) override;
    void onError(int code, const char* text) override;
    void onCancel() override;
    void onLayerRemoved() override;
    void onRequestStart(int request) override;
    void onRequestFinish(int request) override;

    void goBack(engine::Ref* sender);
    void onBackClicked(engine::Ref* sender);
    void goPayLayer(engine::Ref* sender);
    bool onStartLoading(engine::WebView* view, const std::string& url);
    void onLodingFinished(engine::WebView* view, const std::string& url);
    void onLoadingFinishedTimer(float dt);

    engine::WebView* getWebView() const { return webView_; }
    const std::string& getPendingUrl() const { return pendingUrl_; }
    // The live activity scene, or null.
    static ActivityScene* live();

protected:
    ActivityScene() = default;

private:
    engine::WebView* webView_ = nullptr;  // retained
    std::string pendingUrl_;
    bool wentBack_ = false;
};

// The web view's hooks: the live scene's operations, or load / nothing without one.
bool onWebViewShouldStartLoading(engine::WebView* view, const std::string& url);
void onWebViewDidFinishLoading(engine::WebView* view, const std::string& url);
