// Sharing from the table against the real Java side (the game activity's stand-in answers whether
// the chat app is installed and where screenshots go) and the share kit's scripted backend: the
// package's picture copied once into the screenshots folder, the screenshot when asked for or when
// the picture cannot be had, the outcome on the picker and the confirmation, and a late outcome
// after the table has closed.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/CSharePlane.h"
#include "game/Game.h"
#include "platform/engine/art/Image.h"
#include "platform/engine/director/GLView.h"
#include "platform/engine/services/FileUtils.h"
#include "platform/jni/JniHelper.h"
#include "platform/share/ScriptedShareBackend.h"
#include "platform/share/ShareKit.h"
#include "testing/TouchDriver.h"
#include "testing/java/JavaVmHost.h"
#include "testing/lqdz/GameSceneFixture.h"

namespace {

namespace share = engine::share;
using engine::JniHelper;

constexpr const char* kCommonActivity = "com/wp364/mobile/common/CommonActivity";
constexpr const char* kGameActivity = "com/wp364/mobile/lqdz/MainActivity";

std::string fileBytes(const std::string& path) {
    std::string data;
    engine::FileUtils::getInstance()->getFileData(path, data);
    return data;
}

class GameShare : public testing_support::GameSceneFixture {
protected:
    static void SetUpTestSuite() {
        JavaVM* vm = testing_support::JavaVmHost::startWithLibrary(HC_JAVA_CLASSES, HC_HALLCLIENT_LIB,
                                                                   kCommonActivity);
        ASSERT_NE(vm, nullptr);
        ASSERT_EQ(JniHelper::getJavaVM(), vm);
    }
    void SetUp() override {
        GameSceneFixture::SetUp();
        ASSERT_TRUE(JniHelper::callStaticVoidMethod(kCommonActivity, "setMode", "(I)V", 0));
        shots = writable.path() + "/shots/";
        ASSERT_TRUE(engine::FileUtils::getInstance()->createDirectory(shots));
        pointScreenShotsAt(shots);
        share::ShareKit::end();
        auto backend = std::make_unique<share::ScriptedShareBackend>();
        kit = backend.get();
        share::ShareKit::getInstance()->setBackend(std::move(backend));
        ASSERT_TRUE(share::ShareKit::getInstance()->open("0123456789ab", false));
        kit->holdAnswers();
        openGame();
    }
    void TearDown() override {
        GameSceneFixture::TearDown();
        share::ShareKit::end();
        EXPECT_FALSE(JniHelper::getEnv()->ExceptionCheck());
    }

    // The stand-in answers this folder from now on (each test sets its own).
    static void pointScreenShotsAt(const std::string& dir) {
        ASSERT_TRUE(JniHelper::callStaticVoidMethod(kGameActivity, "setScreenShotsDir",
                                                    "(Ljava/lang/String;)V", dir));
    }
    CSharePlane* picker() { return dynamic_cast<CSharePlane*>(table->getChildByTag(Game::kSharePlaneTag)); }
    // The picker's icon pressed through the touch dispatcher.
    void press(int icon) {
        table->menuShareCallback(nullptr);
        ASSERT_NE(picker(), nullptr);
        engine::Node* node = picker()->getChildByTag(icon);
        const engine::Size s = node->getContentSize();
        testing_support::TouchDriver::tap(
            node->convertToWorldSpace(engine::Point(s.width / 2, s.height / 2)));
        step(0);
    }
    // Answers the oldest open share and lets the answer reach the scene.
    void answer(share::ShareState state) {
        ASSERT_TRUE(kit->answerNext(state));
        step(0);
        step(0);
    }

    std::string shots;
    share::ScriptedShareBackend* kit = nullptr;
};

TEST_F(GameShare, TheTimelineGetsThePackagesPictureCopiedOnceAndTheLink) {
    press(CSharePlane::kTimelineTag);
    ASSERT_EQ(kit->shared().size(), 1u);
    const auto& first = kit->shared()[0];
    EXPECT_EQ(first.platform, share::kPlatformWeChatTimeline);
    const share::ShareContent expected = {
        {"title", text("G_SHARE_TITLE")},
        {"text", text("G_SHARE_TEXT")},
        {"comment", text("G_SHARE_COMMENT")},
        {"siteUrl", text("G_SHARE_SITEURL")},
        {"site", text("G_SHARE_SITE")},
        {"url", text("G_SHARE_URL")},
        {"type", "2"},
        {"imagePath", shots + "sharepicCopy.jpg"},
    };
    EXPECT_EQ(first.content, expected);
    EXPECT_EQ(fileBytes(shots + "sharepicCopy.jpg"), fileBytes(res() + "/game/sharepic.jpg"));
    EXPECT_FALSE(fileBytes(shots + "sharepicCopy.jpg").empty());
    EXPECT_NE(picker(), nullptr) << "the picker stays while the share runs";

    // A copy that is there already is used as it is.
    ASSERT_TRUE(engine::FileUtils::getInstance()->writeFile(shots + "sharepicCopy.jpg", "kept"));
    answer(share::ShareState::Fail);
    EXPECT_EQ(picker(), nullptr);
    EXPECT_EQ(table->getChildByTag(Game::kShareOkTag), nullptr) << "no confirmation for a failure";
    press(CSharePlane::kChatTag);
    ASSERT_EQ(kit->shared().size(), 2u);
    EXPECT_EQ(kit->shared()[1].platform, share::kPlatformWeChatSession);
    EXPECT_EQ(kit->shared()[1].content.at("imagePath"), shots + "sharepicCopy.jpg");
    EXPECT_EQ(fileBytes(shots + "sharepicCopy.jpg"), "kept");
}

TEST_F(GameShare, ASuccessShowsTheConfirmationForTwoSecondsAndAHalf) {
    press(CSharePlane::kChatTag);
    answer(share::ShareState::Success);
    EXPECT_EQ(picker(), nullptr);
    engine::Node* done = table->getChildByTag(Game::kShareOkTag);
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->getZOrder(), 4);
    EXPECT_FLOAT_EQ(done->getScaleX(), 0.0f);
    step(0.25f);
    EXPECT_FLOAT_EQ(done->getScaleX(), 1.0f);
    step(2.0f);
    EXPECT_FLOAT_EQ(done->getScaleX(), 1.0f);
    step(0.25f);
    step(0);
    EXPECT_EQ(table->getChildByTag(Game::kShareOkTag), nullptr);
}

TEST_F(GameShare, WithoutThePackagesPictureAScreenshotIsShared) {
    // The picture is found nowhere: the share takes a screenshot of the table instead, scaled up on
    // screens wider than 1196 or higher than 720 pixels.
    engine::FileUtils::getInstance()->setSearchPaths({"mhall"});
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    ASSERT_EQ(win.width, 1280.0f);
    ASSERT_EQ(win.height, 720.0f);
    const struct {
        float frameWidth, frameHeight;
        int width, height;
    } cases[] = {
        {1196, 720, 1280, 720},    // at most 1196 x 720: the scene's size
        {1280, 720, 1369, 720},    // 1280 / 1196 wider
        {2392, 1440, 2560, 1440},  // twice as wide and high
        {800, 480, 1280, 720},
    };
    engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    for (const auto& c : cases) {
        view->setFrameSize(c.frameWidth, c.frameHeight);
        engine::FileUtils::getInstance()->removeFile(shots + "ScreenShot_Lqdz.jpg");
        const size_t before = kit->shared().size();
        table->shareToPlatform(share::kPlatformWeChatSession, false, false, Game::shareResultHandler);
        ASSERT_EQ(kit->shared().size(), before + 1);
        const auto& content = kit->shared().back().content;
        EXPECT_EQ(content.at("type"), "1");
        EXPECT_EQ(content.count("url"), 0u);
        EXPECT_EQ(content.at("imagePath"), shots + "ScreenShot_Lqdz.jpg");
        const std::string shot = fileBytes(shots + "ScreenShot_Lqdz.jpg");
        ASSERT_FALSE(shot.empty()) << c.frameWidth;
        engine::Image image;
        ASSERT_TRUE(image.initWithImageData(reinterpret_cast<const uint8_t*>(shot.data()), shot.size()));
        EXPECT_EQ(image.format(), engine::Image::Format::Jpeg);
        EXPECT_EQ(image.width(), c.width) << c.frameWidth << " x " << c.frameHeight;
        EXPECT_EQ(image.height(), c.height) << c.frameWidth << " x " << c.frameHeight;
    }
    EXPECT_FALSE(engine::FileUtils::getInstance()->isFileExist(shots + "sharepicCopy.jpg"));
}

TEST_F(GameShare, AScreenshotWhenAskedForEvenWithThePicture) {
    table->shareToPlatform(share::kPlatformWeChatTimeline, true, true, Game::shareResultHandler);
    ASSERT_EQ(kit->shared().size(), 1u);
    EXPECT_EQ(kit->shared()[0].content.at("imagePath"), shots + "ScreenShot_Lqdz.jpg");
    EXPECT_EQ(kit->shared()[0].content.at("type"), "2");
    EXPECT_FALSE(engine::FileUtils::getInstance()->isFileExist(shots + "sharepicCopy.jpg"));
}

TEST_F(GameShare, AFolderThatCannotBeWrittenStillSharesTheTexts) {
    // Neither the copy nor the screenshot can be written: the share goes without a picture.
    pointScreenShotsAt(writable.path() + "/absent/folder/");
    table->shareToPlatform(share::kPlatformWeChatTimeline, false, true, Game::shareResultHandler);
    ASSERT_EQ(kit->shared().size(), 1u);
    EXPECT_EQ(kit->shared()[0].content.count("imagePath"), 0u);
    EXPECT_EQ(kit->shared()[0].content.at("title"), text("G_SHARE_TITLE"));
    EXPECT_FALSE(engine::FileUtils::getInstance()->isDirectoryExist(writable.path() + "/absent"));
}

TEST_F(GameShare, AResultAfterTheTableClosedReachesNothing) {
    press(CSharePlane::kTimelineTag);
    ASSERT_EQ(kit->openShares(), 1u);
    EXPECT_EQ(share::ShareKit::getInstance()->pendingShares(), 1u);
    closeGame();
    EXPECT_EQ(share::ShareKit::getInstance()->pendingShares(), 0u) << "the closed table's handler is dropped";
    ASSERT_TRUE(kit->answerNext(share::ShareState::Success));
    step(0);
    step(0);
    EXPECT_EQ(Game::sharedGameScene(), nullptr);
    // Straight from the kit's callback as well: no scene, nothing touched.
    Game::shareResultHandler(share::ShareState::Success, share::kPlatformWeChatTimeline, {}, "");
}

}  // namespace
