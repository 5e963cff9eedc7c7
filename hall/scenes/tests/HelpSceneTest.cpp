// The help scene on the package's art and texts: its tabs, the feedback page and the web pages, which
// come from a local HTTP server whose addresses the link texts name; the resume and back
// notifications (also through the Java entry points) and the reset scene's support button.

#include <gtest/gtest.h>

#include <string>

#include "hall/core/StringUtils.h"
#include "hall/scenes/HelpScene.h"
#include "hall/scenes/ResetPwdScene.h"
#include "hall/scenes/RoomScene.h"
#include "hall/services/FeedbackUI.h"
#include "hall/ui/BackgroundFrames.h"
#include "hall/ui/UnmovableTableView.h"
#include "platform/engine/art/Image.h"
#include "platform/engine/controls/TableViewCell.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/nodes/LabelTTF.h"
#include "platform/engine/nodes/Scene.h"
#include "platform/engine/render/FontRasterizer.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/services/HttpClient.h"
#include "platform/engine/services/NotificationCenter.h"
#include "platform/engine/web/HeadlessWebView.h"
#include "platform/engine/web/WebView.h"
#include "testing/http/HttpSettle.h"
#include "testing/http/HttpTestServer.h"
#include "testing/lobby/LobbyPackage.h"
#include "testing/render/RenderFixtures.h"

// The native entry points are declared by hand so that the tests can call them as the Java side
// would. The two parameters are the usual JNI environment and class or object, passed as null
// here.
extern "C" void Java_com_wp364_mobile_common_CommonActivity_nativeFeedBackNotify(void*, void*);
extern "C" void Java_com_wp364_mobile_common_CommonActivity_nativeGoBack(void*, void*);

namespace {

// Runs the real help scene against a local page server. Tests open a page, step frames by hand and
// settle the HTTP traffic, then read the result from the scene, the headless web view and the
// server's request log.
class Help : public testing_support::LobbyPackageTest {
protected:
    void SetUp() override {
        LobbyPackageTest::SetUp();
        // The link texts name the local pages.
        StringUtils::setString("HLS_HELP_GAMERULES_LINK", pages.url("/help/gamerules.html").c_str());
        StringUtils::setString("HLS_HELP_FAQ_LINK", pages.url("/help/faq.html").c_str());
        StringUtils::setString("HLS_HELP_ABOUT_LINK", pages.url("/help/about.html").c_str());
    }
    void TearDown() override {
        // Outstanding requests finish before the client is destroyed. The server is a member of
        // the fixture, so it outlives this method and can still answer them.
        settle();
        engine::HttpClient::destroyInstance();
        LobbyPackageTest::TearDown();
    }
    HelpScene* open(int page) {
        engine::Director::getInstance()->replaceScene(HelpScene::scene(page));
        // A replaced scene comes on stage with the next frame; without this step onStage would
        // search the scene that was running before.
        step(0);
        return onStage<HelpScene>();
    }
    template <class T>
    static T* onStage() {
        // Looks only at the direct children of the running scene and returns null when there is
        // none of that type, so tests can also use it to show that a scene has gone.
        engine::Scene* running = engine::Director::getInstance()->getRunningScene();
        for (engine::Node* child : running ? running->getChildren() : std::vector<engine::Node*>())
            if (auto* t = dynamic_cast<T*>(child)) return t;
        return nullptr;
    }
    static bool settle() { return testing_support::settleHttp(); }
    // The server puts the file name in each page's title, so the title proves which page was
    // loaded. The fallback text keeps a missing view readable in a failed comparison.
    static std::string shown(HelpScene* help) {
        auto* view = help->getWebView()
                         ? dynamic_cast<engine::HeadlessWebView*>(help->getWebView()->getImpl())
                         : nullptr;
        return view ? view->currentTitle() : std::string("(no view)");
    }
    // The tab's text colour says which one is current.
    static bool tabIsCurrent(HelpScene* help, unsigned int idx) {
        engine::TableViewCell* cell = help->getTabs()->cellAtIndex(idx);
        auto* label =
            cell ? dynamic_cast<engine::LabelTTF*>(cell->getChildByTag(HelpScene::kCellTextTag)) : nullptr;
        // A tab counts as current only when its text has the highlight colour and its marker
        // sprite is visible, so a half-updated cell fails.
        engine::Node* sprite = cell ? cell->getChildByTag(HelpScene::kCellSpriteTag) : nullptr;
        const bool coloured = label && label->getColor() == engine::Color3B(255, 187, 0);
        return coloured && sprite && sprite->isVisible();
    }
    void touchTab(HelpScene* help, unsigned int idx) {
        // Calls the table's callback directly with the cell instead of sending a touch, then waits
        // until the page it asked for has arrived.
        help->tableCellTouched(help->getTabs(), help->getTabs()->cellAtIndex(idx));
        settle();
    }

    testing_support::HttpTestServer pages{[](const testing_support::HttpTestRequest& r) {
        testing_support::HttpTestReply reply;
        const std::string path = r.target;
        // Everything after the last slash is the name: "/help/faq.html" gives "faq.html" and the
        // title "page faq.html".
        const std::string name = path.substr(path.rfind('/') + 1);
        reply.headers = {{"Content-Type", "text/html; charset=utf-8"}};
        reply.body = "<html><head><title>page " + name + "</title></head><body>help</body></html>";
        return reply;
    }};
};

TEST_F(Help, ANegativePageOpensTheFeedbackTabAndTabsWaitForTheWebView) {
    HelpScene* help = open(-1);
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->getPage(), HelpScene::kFeedback);
    ASSERT_EQ(help->getTabs()->getUsedCellCount(), 3u);
    EXPECT_TRUE(tabIsCurrent(help, 0));
    EXPECT_FALSE(tabIsCurrent(help, 1));
    EXPECT_EQ(help->getTabs()->cellAtIndex(2)->getChildByTag(HelpScene::kCellTextTag) != nullptr, true);
    // Before the web view exists, a tab does nothing.
    if (!help->isWebViewCreated()) {
        // This runs only if the first frame has not made the web view yet, so the test does not
        // depend on which frame creates it.
        help->tableCellTouched(help->getTabs(), help->getTabs()->cellAtIndex(1));
        EXPECT_EQ(help->getPage(), HelpScene::kFeedback);
    }
    step(0.02f);
    step(0.02f);
    ASSERT_TRUE(help->isWebViewCreated());
    EXPECT_FALSE(help->getWebView()->isVisible());
    ASSERT_NE(help->getFeedbackUI(), nullptr);
    EXPECT_EQ(help->getFeedbackUI()->getParent(), help);
    EXPECT_EQ(help->getFeedbackClient()->getParas()["curLayer"], "helpScene");
    // The content panel makes room for the input line.
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    // The panel is 0.8 of the visible height, and the feedback page keeps 0.85 of that. For a
    // height of 720 that is 576 and then 489.6.
    EXPECT_FLOAT_EQ(help->getPanel()->getContentSize().height, visible.height * 0.8f * 0.85f);
}

TEST_F(Help, EachTabOpensItsPageAndTheFeedbackTabTakesThePanelBack) {
    HelpScene* help = open(0);
    ASSERT_NE(help, nullptr);
    step(0.02f);
    step(0.02f);
    ASSERT_NE(help->getFeedbackUI(), nullptr);
    touchTab(help, 1);
    EXPECT_EQ(help->getPage(), HelpScene::kGameRules);
    EXPECT_EQ(shown(help), "page gamerules.html");
    EXPECT_TRUE(help->getWebView()->isVisible());
    // Leaving the feedback tab drops its page and gives the panel its full height back, which is
    // checked below.
    EXPECT_EQ(help->getFeedbackUI(), nullptr);
    EXPECT_TRUE(tabIsCurrent(help, 1));
    EXPECT_FALSE(tabIsCurrent(help, 0));
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    EXPECT_FLOAT_EQ(help->getPanel()->getContentSize().height, visible.height * 0.8f);

    touchTab(help, 2);
    EXPECT_EQ(shown(help), "page faq.html");
    help->actionCallback(HelpScene::kAbout);
    settle();
    EXPECT_EQ(shown(help), "page about.html");
    // Exactly three requests show that the feedback tab fetched nothing and that each page was
    // loaded once, in the order opened.
    ASSERT_EQ(pages.requests().size(), 3u);
    EXPECT_EQ(pages.requests()[0].target, "/help/gamerules.html");
    EXPECT_EQ(pages.requests()[1].target, "/help/faq.html");
    EXPECT_EQ(pages.requests()[2].target, "/help/about.html");

    touchTab(help, 0);
    step(0.02f);
    EXPECT_FALSE(help->getWebView()->isVisible());
    EXPECT_NE(help->getFeedbackUI(), nullptr);
    EXPECT_TRUE(tabIsCurrent(help, 0));
}

TEST_F(Help, TheFeedbackPageAndTheRulesPageMatchTheirGoldenPictures) {
    // Turned on before the scene opens, because the labels are measured while it is being built.
    ASSERT_TRUE(engine::FontRasterizer::instance().useForMeasurement(true));
    HelpScene* help = open(0);
    ASSERT_NE(help, nullptr);
    step(0.02f);
    step(0.02f);
    ASSERT_NE(help->getFeedbackUI(), nullptr);
    // The conversation of a new device: the default reply, at a fixed time.
    for (engine::Node* n : help->getFeedbackUI()->getList().getItems())
        if (auto* item = dynamic_cast<FeedbackMsgCom*>(n))
            if (engine::LabelTTF* t = item->getComponent()->getTimeLabel())
                t->setString("2026-12-26 22:00:00");
    // The screen as the desktop shows it: the scene and, over it, the web view's rectangle.
    engine::Renderer::instance().setScreenEnabled(true);
    // The assertion inside the lambda leaves only the lambda, so a failed first picture does not
    // keep the second one from being compared.
    const auto render = [](const char* golden) {
        step(0);
        engine::Image picture;
        ASSERT_TRUE(engine::Renderer::instance().screen().toImage(picture));
        EXPECT_EQ(testing_support::compareWithGolden(picture, HC_SOURCE_DIR, golden, 2), "") << golden;
    };
    render("help_feedback");
    touchTab(help, 1);
    render("help_rules");
    // Both switches belong to shared singletons and are put back so that later tests run without
    // them.
    engine::Renderer::instance().setScreenEnabled(false);
    engine::FontRasterizer::instance().useForMeasurement(false);
}

TEST_F(Help, ReturningFromTheFeedbackActivityRunsTheCurrentPageAgainAndKeepsItsTab) {
    HelpScene* help = open(0);
    ASSERT_NE(help, nullptr);
    step(0.02f);
    touchTab(help, 2);
    ASSERT_EQ(pages.requests().size(), 1u);
    // The hook may come from another thread, so it only queues the notice. The count stays at one
    // until a frame runs, and then the same page is requested a second time.
    Java_com_wp364_mobile_common_CommonActivity_nativeFeedBackNotify(nullptr, nullptr);
    EXPECT_EQ(pages.requests().size(), 1u);  // not before the main thread's next frame
    step(0);
    settle();
    ASSERT_EQ(pages.requests().size(), 2u);
    EXPECT_EQ(pages.requests()[1].target, "/help/faq.html");
    EXPECT_EQ(help->getPage(), HelpScene::kQuestions);
    EXPECT_TRUE(tabIsCurrent(help, 2));
}

TEST_F(Help, ALostConnectionHidesThePageBeforeTheDialog) {
    HelpScene* help = open(1);
    ASSERT_NE(help, nullptr);
    step(0);
    settle();
    ASSERT_TRUE(help->getWebView()->isVisible());
    // The web view is drawn over the scene and would cover the dialog, so the test asks for both:
    // the page hidden and the dialog present.
    help->processConnectError();
    EXPECT_FALSE(help->getWebView()->isVisible());
    EXPECT_NE(help->getChildByTag(BaseScene::kDialogTag), nullptr);
}

TEST_F(Help, TheBackKeyAndTheJavaBackHookReturnToTheLobby) {
    HelpScene* help = open(1);
    ASSERT_NE(help, nullptr);
    help->onKeyBackClicked();
    step(0);
    EXPECT_NE(onStage<RoomScene>(), nullptr);

    ASSERT_NE(open(1), nullptr);
    Java_com_wp364_mobile_common_CommonActivity_nativeGoBack(nullptr, nullptr);
    EXPECT_NE(onStage<HelpScene>(), nullptr);
    // Two frames are allowed: one for the queued notice to reach the scene, and one for the scene
    // change it asks for.
    step(0);
    step(0);
    EXPECT_EQ(onStage<HelpScene>(), nullptr);
    EXPECT_NE(onStage<RoomScene>(), nullptr);

    // With another scene on stage the notice finds no observer.
    engine::NotificationCenter::getInstance()->postNotification("HelpScene::goBack");
    step(0);
    EXPECT_NE(onStage<RoomScene>(), nullptr);
}

TEST_F(Help, TheResetScenesSupportButtonPutsTheHelpSceneInPlaceOfTheSceneBelow) {
    // The reset scene opens help through this function pointer. It is static, so the end of the
    // test sets it back to null for the tests that follow.
    ResetPwdScene::setHelpMaker(&HelpScene::scene);
    engine::Director* director = engine::Director::getInstance();
    director->replaceScene(RoomScene::scene(false));
    step(0);
    director->pushScene(ResetPwdScene::scene("tester"));
    step(0);
    ResetPwdScene* reset = onStage<ResetPwdScene>();
    ASSERT_NE(reset, nullptr);
    reset->menuSupportCallback(nullptr);
    // The button's effect takes more than one frame, as the reset scene leaves and the scene below
    // it is replaced.
    step(0);
    step(0);
    HelpScene* help = onStage<HelpScene>();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->getPage(), HelpScene::kFeedback);
    // Nothing lies under the help scene: the reset scene and the lobby under it are gone.
    help->goBack(nullptr);
    step(0);
    EXPECT_NE(onStage<RoomScene>(), nullptr);
    // Pops the lobby to see what lies below it: a reset scene still on the stack would come back
    // on stage here.
    director->popScene();
    step(0);
    EXPECT_EQ(onStage<ResetPwdScene>(), nullptr);
    ResetPwdScene::setHelpMaker(nullptr);
}

}  // namespace
