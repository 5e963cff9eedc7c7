/*
 * Presses the buttons of the share dialog, with a scripted backend in place of a real share
 * service, and checks what is sent, when it is sent and which hall events are recorded. The
 * backend holds its answers until a test lets one out with answerNext(), so the stages of press,
 * send and answer can be looked at one by one. Time moves on through step(), which brings on the
 * delayed share and ends the buttons' pause.
 */
#include "hall/services/ErweimaDialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine/input/Menu.h"
#include "platform/engine/input/MenuItem.h"
#include "platform/engine/nodes/Scene.h"
#include "platform/engine/services/FileUtils.h"
#include "platform/share/ScriptedShareBackend.h"
#include "platform/share/ShareKit.h"
#include "testing/TouchDriver.h"
#include "testing/lobby/LobbyPackage.h"

namespace {

using engine::share::ScriptedShareBackend;
using engine::share::ShareKit;
using engine::share::ShareState;

class ShareDialog : public testing_support::LobbyPackageTest {
protected:
    void SetUp() override {
        LobbyPackageTest::SetUp();
        auto backend = std::make_unique<ScriptedShareBackend>();
        // Taken before the move, after which the kit owns the backend. The pointer must not be
        // used once TearDown() has ended the kit.
        share = backend.get();
        ShareKit::getInstance()->setBackend(std::move(backend));
        ASSERT_TRUE(ShareKit::getInstance()->open("0123456789ab", false));
        share->holdAnswers();
        scene = engine::Scene::create();
        engine::Director::getInstance()->replaceScene(scene);
        step(0);
        dialog = ErweimaDialog::create();
        ASSERT_NE(dialog, nullptr);
        scene->addChild(dialog);
        step(0);
        // Drops the calls recorded while the dialog was set up, so the tests count from zero.
        game.clear();
    }
    void TearDown() override {
        ShareKit::end();
        LobbyPackageTest::TearDown();
    }
    // Taps a button of the dialog's menu (1 close, 2 chat, 3 timeline) as a finger would.
    void tapButton(int tag) {
        engine::Node* item = dialog->menu()->getChildByTag(tag);
        ASSERT_NE(item, nullptr) << tag;
        // The middle of the button is turned from its own coordinates into world ones, so the tap
        // hits it wherever the menu stands.
        const engine::Size s = item->getContentSize();
        testing_support::TouchDriver::tap(
            item->convertToWorldSpace(engine::Point(s.width / 2, s.height / 2)));
    }

    ScriptedShareBackend* share = nullptr;
    engine::Scene* scene = nullptr;
    ErweimaDialog* dialog = nullptr;
};

TEST_F(ShareDialog, TwoQuickPressesShareOnceAndTheButtonsReturnAfterTheirPause) {
    // No frame runs between the three taps. The first one closes the gate that shareReady()
    // reports, so the second tap and the one on the other button are ignored.
    tapButton(2);
    tapButton(2);
    tapButton(3);
    EXPECT_FALSE(dialog->shareReady());
    EXPECT_TRUE(share->shared().empty()) << "the share goes out 0.1 s after the press";
    step(0.1f);
    // A frame of zero length gives work queued by the last one a turn without moving the time on.
    step(0.0f);
    ASSERT_EQ(share->shared().size(), 1u);
    const auto& chat = share->shared()[0];
    EXPECT_EQ(chat.platform, 22);
    EXPECT_EQ(chat.content.at("type"), "2");
    EXPECT_EQ(chat.content.at("url"), text("HLS_SHARE_DOWNLOAD_WEBSITE"));
    EXPECT_EQ(chat.content.at("titleUrl"), text("HLS_SHARE_OFFICIAL_WEBSITE"));
    EXPECT_EQ(chat.content.at("siteUrl"), text("HLS_SHARE_OFFICIAL_WEBSITE"));
    EXPECT_EQ(chat.content.at("title").find("HLS_"), std::string::npos) << "a text of the table";
    EXPECT_EQ(game.count("recordHallEvent(23)"), 1);

    ASSERT_TRUE(share->answerNext(ShareState::Success));
    step(0.0f);
    EXPECT_EQ(game.count("recordHallEvent(24)"), 1);

    step(0.5f, 3);  // 1.6 s after the press
    EXPECT_TRUE(dialog->shareReady());
    tapButton(3);
    step(0.1f);
    step(0.0f);
    ASSERT_EQ(share->shared().size(), 2u);
    const auto& timeline = share->shared()[1];
    EXPECT_EQ(timeline.platform, 23);
    EXPECT_EQ(timeline.content.count("titleUrl"), 0u);
    const std::string picture = writable.path() + text("HLS_GAME_NICKNAME") + "_shareLogoCopy.png";
    EXPECT_EQ(timeline.content.at("imagePath"), picture);
    EXPECT_EQ(timeline.content.at("image"), picture);
    EXPECT_TRUE(engine::FileUtils::getInstance()->isFileExist(picture)) << "made from the package's logo";
    ASSERT_TRUE(share->answerNext(ShareState::Fail));
    step(0.0f);
    // The chat share recorded 23 when sent and 24 on success. The timeline share has numbers of
    // its own: 26 and 28 are there after its failure.
    EXPECT_EQ(game.count("recordHallEvent(26)"), 1);
    EXPECT_EQ(game.count("recordHallEvent(28)"), 1);
}

TEST_F(ShareDialog, LeavingCancelsTheShareNotYetSentAndALateAnswerFindsNoDialog) {
    tapButton(2);
    // Half of the 0.1 s delay. The two steps of 0.2 s after the close go well past it, so an empty
    // list means cancelled, not merely early.
    step(0.05f);
    dialog->keyBackClicked();  // the back key closes it within 0.1 s of the press
    step(0.2f, 2);
    EXPECT_TRUE(share->shared().empty());
    EXPECT_EQ(game.count("recordHallEvent(23)"), 0);

    // A share under way when the dialog closes: its answer is dropped (ASan would see a dead dialog).
    ErweimaDialog* second = ErweimaDialog::create();
    scene->addChild(second);
    step(0);
    second->onSharebyWeixinTimeline(nullptr);
    step(0.1f);
    step(0.0f);
    ASSERT_EQ(share->shared().size(), 1u);
    game.clear();
    second->menuCloseCallback(nullptr);
    step(0.0f);  // the dialog is gone
    // True means that an answer was still waiting and went out, so the missing event 27 is due to
    // the closed dialog.
    EXPECT_TRUE(share->answerNext(ShareState::Success));
    step(0.0f);
    EXPECT_EQ(game.count("recordHallEvent(27)"), 0);
}

}  // namespace
