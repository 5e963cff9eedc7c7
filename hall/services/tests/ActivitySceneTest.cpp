// The activity scene against the activity pages over loopback https (a certificate only the test
// trusts) and the hall stand-in for the web signature: the signed page list, navigation held until the
// signature arrives and signed only on the activity host over https, the history with the first page
// loaded afresh, the Java entry points, the shop and a lost hall connection.

#include <gtest/gtest.h>

#include <string>

#include "hall/core/GameConfig.h"
#include "hall/core/HallInterface.h"
#include "hall/core/ICore.h"
#include "hall/scenes/HelpScene.h"
#include "hall/scenes/PlayerInfoScene.h"
#include "hall/scenes/RoomScene.h"
#include "hall/services/ActivityScene.h"
#include "hall/ui/CTopBar.h"
#include "platform/engine/art/Image.h"
#include "platform/engine/base/Settings.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/director/GLView.h"
#include "platform/engine/nodes/Scene.h"
#include "platform/engine/render/FontRasterizer.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/services/HttpClient.h"
#include "platform/engine/web/HeadlessWebView.h"
#include "platform/engine/web/WebView.h"
#include "testing/TempDir.h"
#include "testing/http/HttpSettle.h"
#include "testing/http/HttpTestServer.h"
#include "testing/http/TlsIdentity.h"
#include "testing/lobby/HallSceneBed.h"
#include "testing/render/RenderFixtures.h"
#include "testing/services/ActivityPagesStandin.h"

extern "C" void Java_com_wp364_mobile_common_CommonActivity_nativeGoBack(void*, void*);
extern "C" void Java_com_wp364_mobile_common_CommonActivity_nativeGoPayLayer(void*, void*);

namespace {

const char kActivityKey[] = "a1b2c3d4e5f6g7h8";

class Activity : public testing_support::HallSceneBed {
protected:
    Activity()
        : identity(tempCert()),
          pages(kActivityKey, &identity),
          outside([](const testing_support::HttpTestRequest&) {
              testing_support::HttpTestReply r;
              r.body = "<html><head><title>Outside</title></head></html>";
              return r;
          }) {}
    static std::string tempCert() {
        static testing_support::TempDir dir;
        return dir.file("activity.pem");
    }
    void SetUp() override {
        HallSceneBed::SetUp();
        engine::Settings& s = engine::Settings::instance();
        s.set("http_ca_file", identity.certFile());
        s.set("pay_activity_base_url", pages.baseUrl());
        s.set("activity_sign_key", kActivityKey);
        pages.setOutsideLink(outside.url("/elsewhere?x=1"));
    }
    void TearDown() override {
        settle();
        engine::HttpClient::destroyInstance();
        engine::Settings& s = engine::Settings::instance();
        for (const char* k : {"http_ca_file", "pay_activity_base_url", "activity_sign_key"}) s.remove(k);
        HallSceneBed::TearDown();
    }
    ActivityScene* open() {
        addAccount("player9", "secret99", 4242);
        if (!signInThroughLobby()) {
            ADD_FAILURE() << "no sign-in";
            return nullptr;
        }
        testing_support::ActivityPagesStandin::Expected e;
        e.userId = 4242;
        e.userName = "player9";
        e.appName = config().getAppName();
        e.appClientId = config().getAppClientId();
        e.webSign = hallServer.webSign;
        pages.expect(e);
        engine::Director::getInstance()->replaceScene(ActivityScene::scene());
        step(0);
        ActivityScene* scene = onStage<ActivityScene>();
        if (scene) settle();
        return scene;
    }
    static bool settle() { return testing_support::settleHttp(); }
    static engine::HeadlessWebView* view(ActivityScene* a) {
        return dynamic_cast<engine::HeadlessWebView*>(a->getWebView()->getImpl());
    }
    // Follows a link of the shown page and waits for the hall and the pages.
    void follow(ActivityScene* a, const std::string& href) {
        ASSERT_TRUE(view(a)->followLink(href)) << href;
        pump([&] { return !view(a)->isLoading() && a->getPendingUrl().empty(); }, 3000);
        settle();
    }

    testing_support::TlsIdentity identity;
    testing_support::ActivityPagesStandin pages;
    testing_support::HttpTestServer outside;
};

TEST_F(Activity, OpensTheSignedPageListUnderTheTopBar) {
    ActivityScene* a = open();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(view(a)->currentTitle(), "Activities");
    const auto lists = pages.verdictsFor("/MobileGameActivity/Activities");
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0].problem, "");
    EXPECT_EQ(lists[0].params.at("lc"), HallInterface::getActivityBGColor());
    engine::GLView* gl = engine::Director::getInstance()->getOpenGLView();
    const engine::WebViewRect& r = a->getWebView()->getWebViewRect();
    const int y = static_cast<int>(CTopBar::GetTopBarHeight() * gl->getScaleY());
    EXPECT_EQ(r.x, 0);
    EXPECT_EQ(r.y, y);
    EXPECT_EQ(r.width, static_cast<int>(gl->getFrameSize().width));
    EXPECT_EQ(r.height, static_cast<int>(gl->getFrameSize().height) - y);
    EXPECT_EQ(ActivityScene::live(), a);
    expectNoProblems();
}

TEST_F(Activity, TheScreenShowsTheTopBarAndTheWebViewsRectangleWithThePage) {
    ASSERT_TRUE(engine::FontRasterizer::instance().useForMeasurement(true));
    ActivityScene* a = open();
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(view(a)->currentTitle(), "Activities");
    engine::Renderer::instance().setScreenEnabled(true);
    step(0);
    engine::Image picture;
    ASSERT_TRUE(engine::Renderer::instance().screen().toImage(picture));
    engine::Renderer::instance().setScreenEnabled(false);
    engine::FontRasterizer::instance().useForMeasurement(false);
    EXPECT_EQ(testing_support::compareWithGolden(picture, HC_SOURCE_DIR, "activity_scene", 2), "");
}

TEST_F(Activity, ALinkOfTheHostWaitsForTheHallsSignatureOthersLoadAsTheyAre) {
    ActivityScene* a = open();
    ASSERT_NE(a, nullptr);
    const struct {
        const char* href;
        const char* title;
        int signRequests;  // web-signature requests after the link
        const char* path;
        const char* joinedBy;  // what came before "uid=" in the address loaded; null: unsigned
    } cases[] = {
        {"detail?id=1", "Page detail", 1, "/MobileGameActivity/detail", "&"},
        {"lottery", "Page lottery", 1, "/MobileGameActivity/lottery", "?"},
        {"/sso/login?f=sso", "Page login", 0, "/sso/login", nullptr},
        {nullptr, "Outside", 0, nullptr, nullptr},  // the outside link: http, another host
    };
    int signs = 0;
    for (const auto& c : cases) {
        if (a->getWebView()->canGoBack()) a->goBack(nullptr);  // back to the list, which then reloads
        settle();
        settle();
        ASSERT_EQ(view(a)->currentTitle(), "Activities");
        const std::string href = c.href ? c.href : outside.url("/elsewhere?x=1");
        ASSERT_TRUE(view(a)->followLink(href)) << href;
        if (c.signRequests) {
            // Held: nothing loads before the signature.
            EXPECT_FALSE(view(a)->isLoading()) << href;
            EXPECT_FALSE(a->getPendingUrl().empty());
        }
        pump(
            [&] {
                return hallServer.count(30122) == signs + c.signRequests && a->getPendingUrl().empty() &&
                       !view(a)->isLoading();
            },
            3000);
        settle();
        signs += c.signRequests;
        EXPECT_EQ(hallServer.count(30122), signs) << href;
        EXPECT_EQ(view(a)->currentTitle(), c.title) << href;
        if (c.path) {
            const auto v = pages.verdictsFor(c.path);
            ASSERT_FALSE(v.empty()) << href;
            EXPECT_EQ(v.back().signedByHall, c.joinedBy != nullptr) << href;
            EXPECT_EQ(v.back().problem, "") << href;
        }
        if (c.joinedBy) {
            const std::string url = view(a)->currentURL();
            EXPECT_NE(url.find(std::string(c.joinedBy) + "uid=4242&sign=" + hallServer.webSign),
                      std::string::npos)
                << url;
        }
    }
    ASSERT_EQ(outside.requests().size(), 1u);
    EXPECT_EQ(outside.requests()[0].target, "/elsewhere?x=1");
    expectNoProblems();
}

TEST_F(Activity, BackGoesThroughTheHistoryReloadsTheFirstPageAndThenLeaves) {
    ActivityScene* a = open();
    ASSERT_NE(a, nullptr);
    follow(a, "detail?id=1");
    follow(a, "/MobileGameActivity/more");
    ASSERT_EQ(view(a)->currentTitle(), "Page more");
    const size_t lists = pages.verdictsFor("/MobileGameActivity/Activities").size();
    a->onKeyBackClicked();
    settle();
    EXPECT_EQ(view(a)->currentTitle(), "Page detail");
    EXPECT_EQ(pages.verdictsFor("/MobileGameActivity/Activities").size(), lists);
    // The Java side's back hook goes back like the button, on the main thread's next frame.
    Java_com_wp364_mobile_common_CommonActivity_nativeGoBack(nullptr, nullptr);
    step(0);
    settle();
    step(0);
    settle();
    EXPECT_EQ(view(a)->currentTitle(), "Activities");
    // Back at the first page it was loaded afresh: once going back, once reloading.
    EXPECT_EQ(pages.verdictsFor("/MobileGameActivity/Activities").size(), lists + 2);
    a->onKeyBackClicked();
    step(0);
    EXPECT_EQ(onStage<ActivityScene>(), nullptr);
    EXPECT_NE(onStage<RoomScene>(), nullptr);
    EXPECT_EQ(ActivityScene::live(), nullptr);
}

TEST_F(Activity, TheShopEntryPointOpensTheShopOnlyWhileTheSceneIsOnStage) {
    ActivityScene* a = open();
    ASSERT_NE(a, nullptr);
    Java_com_wp364_mobile_common_CommonActivity_nativeGoPayLayer(nullptr, nullptr);
    step(0);
    engine::Node* shop = a->getChildByTag(ActivityScene::kShopTag);
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->getZOrder(), ActivityScene::kShopZ);
    a->goBack(nullptr);  // no history: the lobby
    step(0);
    ASSERT_NE(onStage<RoomScene>(), nullptr);
    Java_com_wp364_mobile_common_CommonActivity_nativeGoPayLayer(nullptr, nullptr);
    step(0);
    EXPECT_EQ(onStage<RoomScene>()->getChildByTag(ActivityScene::kShopTag), nullptr);
}

TEST_F(Activity, ALostHallConnectionHidesTheWebViewBeforeTheDialog) {
    ActivityScene* a = open();
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(a->getWebView()->isVisible());
    hallServer.stop();
    ASSERT_TRUE(pump([&] { return dialogText(a) != "(none)"; }, 8000));
    EXPECT_FALSE(a->getWebView()->isVisible());
}

// The lobby's head, help and activity buttons put their scenes in its place.
TEST_F(Activity, TheLobbysButtonsOpenThePlayerHelpAndActivityScenes) {
    addAccount("player9", "secret99", 4242);
    ASSERT_TRUE(signInThroughLobby());
    const struct {
        void (RoomScene::*press)(engine::Ref*, unsigned int);
        bool (*shown)();
    } buttons[] = {
        {&RoomScene::onHeaderClicked, [] { return onStage<PlayerInfoScene>() != nullptr; }},
        {&RoomScene::onHelpClicked, [] { return onStage<HelpScene>() != nullptr; }},
        {&RoomScene::onActivityClicked, [] { return onStage<ActivityScene>() != nullptr; }},
    };
    for (const auto& b : buttons) {
        if (!onStage<RoomScene>()) {
            engine::Director::getInstance()->replaceScene(RoomScene::scene(false));
            step(0);
        }
        RoomScene* lobby = onStage<RoomScene>();
        ASSERT_NE(lobby, nullptr);
        (lobby->*b.press)(nullptr, 0);
        step(0);
        EXPECT_TRUE(b.shown());
        settle();
    }
}

TEST(ActivityHost, OnlyTheActivityHostOverHttpsIsSigned) {
    engine::Settings& s = engine::Settings::instance();
    s.set("pay_activity_base_url", "https://act.example.com:8443/");
    const struct {
        const char* url;
        bool signedHost;
    } cases[] = {
        {"https://act.example.com:8443/MobileGameActivity/x", true},
        {"HTTPS://ACT.example.com:8443/y?z=1", true},
        {"http://act.example.com:8443/MobileGameActivity/x", false},
        {"https://act.example.com/MobileGameActivity/x", false},
        {"https://act.example.com:8443@evil.example/x", false},
        {"https://evil.example/?https://act.example.com:8443/", false},
        {"javascript:alert(1)", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(ActivityScene::isSignedHost(c.url), c.signedHost) << c.url;
    // An activity host over plain http signs nothing.
    s.set("pay_activity_base_url", "http://act.example.com:8443/");
    EXPECT_FALSE(ActivityScene::isSignedHost("http://act.example.com:8443/MobileGameActivity/x"));
    s.remove("pay_activity_base_url");
}

}  // namespace
