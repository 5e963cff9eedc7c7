// The lobby's back key on the package's art and texts: the order in which it closes the lobby's
// panels, the exit dialog, the error dialog's second press, and the Java side's sound switch.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hall/scenes/LoginInfoDialog.h"
#include "hall/scenes/RoomScene.h"
#include "hall/services/CUpdateLayer.h"
#include "hall/ui/AudioEngine.h"
#include "hall/ui/CUnTouchedLayer.h"
#include "platform/audio/SoundEngine.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/nodes/LabelTTF.h"
#include "platform/engine/nodes/Layer.h"
#include "platform/engine/nodes/Scene.h"
#include "platform/engine/services/UserDefault.h"
#include "testing/lobby/LobbyPackage.h"

// Declared by hand so a test can call the JNI entry as the Java side would; extern "C" keeps the
// unmangled name that JNI looks up. The tests pass null for both pointers, and the int is the
// switch itself.
extern "C" void Java_com_wp364_mobile_common_CommonActivity_setVolumeEnable(void*, void*, int);

namespace {

// The tests call RoomScene's handlers directly and then look up its children by tag. Panels added
// with open are bare layers, so the tag alone identifies them to the back key, and the closing
// order can be checked without building the real panels.
class LobbyBack : public testing_support::LobbyPackageTest {
protected:
    // A stand-in panel under a lobby tag.
    static void open(RoomScene* lobby, int tag) { lobby->addChild(engine::Layer::create(), 5, tag); }
    static bool has(RoomScene* lobby, int tag) { return lobby->getChildByTag(tag) != nullptr; }
    // Gives an empty string when the tag has no child, the child is another type or it has no
    // label. Comparing the result with a non-empty text therefore also proves that the dialog is
    // there.
    static std::string dialogText(RoomScene* lobby, int tag) {
        auto* dialog = dynamic_cast<LoginInfoDialog*>(lobby->getChildByTag(tag));
        return dialog && dialog->getMessageLabel() ? dialog->getMessageLabel()->getString() : "";
    }
};

}  // namespace

// Presses the key once for each open panel and checks after each press that one panel went and the
// later ones stayed. The more panel is hidden and shown rather than added and removed, so it has
// no tag here and -1 stands in for it.
TEST_F(LobbyBack, EachPressClosesTheFirstOpenPanelOnly) {
    using R = RoomScene;
    // Every panel the chain knows, in the order a press closes them ("more" is the more panel).
    const std::vector<int> order = {R::kShopTag,
                                    R::kQuickSignUpResultTag,
                                    -1,
                                    R::kPromotionAwardTag,
                                    R::kSalaryTag,
                                    R::kSafeBoxTag,
                                    R::kSettingsTag,
                                    R::kLoginLayerTag,
                                    R::kShareDialogTag,
                                    R::kCheckInTag};
    // The first case opens the panels in closing order, so a chain that closed the newest first
    // would fail it. The four pairs are opened in reverse, so one that closed the oldest first
    // would fail those. Settings opened before the safebox, for example, must still outlast it.
    const struct {
        const char* name;
        std::vector<int> opened;
    } cases[] = {
        {"all of them", order},
        {"safebox and settings", {R::kSettingsTag, R::kSafeBoxTag}},
        {"check-in under the shop", {R::kCheckInTag, R::kShopTag}},
        {"more panel and login layer", {R::kLoginLayerTag, -1}},
        {"share and award", {R::kShareDialogTag, R::kPromotionAwardTag}},
    };
    for (const auto& c : cases) {
        RoomScene* lobby = enter();
        ASSERT_NE(lobby, nullptr);
        ASSERT_NE(lobby->getMorePanel(), nullptr);
        for (int tag : c.opened) {
            if (tag == -1)
                lobby->getMorePanel()->setVisible(true);
            else
                open(lobby, tag);
        }
        auto isOpen = [&](int tag) {
            return tag == -1 ? lobby->getMorePanel()->isVisible() : has(lobby, tag);
        };
        for (int expected : order) {
            // Panels this case did not open take no press. A later panel closed too early would be
            // skipped here as well, but the inner loop has already reported it by then.
            if (!isOpen(expected)) continue;
            lobby->keyBackClicked();
            EXPECT_FALSE(isOpen(expected)) << c.name << " " << expected;
            // Everything after it in the order is still open.
            bool after = false;
            // Only panels that come after the expected one and belong to this case are checked.
            // With the more panel and the login layer open, the first press hides the more panel
            // and the scan then requires just the login layer.
            for (int tag : order) {
                if (tag == expected) {
                    after = true;
                    continue;
                }
                if (!after) continue;
                bool wasOpened = false;
                for (int o : c.opened) wasOpened = wasOpened || o == tag;
                if (wasOpened) {
                    EXPECT_TRUE(isOpen(tag)) << c.name << ": " << expected << " also closed " << tag;
                }
            }
            // A press that closed a panel is used up: the exit dialog may come only from a press
            // that finds nothing open.
            EXPECT_FALSE(has(lobby, R::kExitDialogTag)) << c.name;
        }
        // With nothing open: the exit dialog, then the next press closes it.
        lobby->keyBackClicked();
        EXPECT_EQ(dialogText(lobby, R::kExitDialogTag), text("HLS_EXIT_CONTENT")) << c.name;
        lobby->keyBackClicked();
        EXPECT_FALSE(has(lobby, R::kExitDialogTag)) << c.name;
    }
}

TEST_F(LobbyBack, TheSafeboxClosedByTheKeyDropsTheEntryAfterTheMove) {
    RoomScene* lobby = enter();
    ASSERT_NE(lobby, nullptr);
    lobby->popupSaveBox(100, 200, 0, 0);
    ASSERT_NE(lobby->getSafeBox(), nullptr);
    lobby->keyBackClicked();
    EXPECT_EQ(lobby->getSafeBox(), nullptr);
    // With this flag down, a deposit move that succeeds later does not start a room entry. The
    // sign-in tests follow that case through to the end.
    EXPECT_FALSE(lobby->isEnterAfterMove());
}

// The message dialog is not part of the chain's order, so it is tested against a chain panel: one
// press removes the dialog and must leave the settings for the next press.
TEST_F(LobbyBack, AMessageDialogIsClosedBeforeTheChain) {
    RoomScene* lobby = enter();
    ASSERT_NE(lobby, nullptr);
    open(lobby, RoomScene::kSettingsTag);
    lobby->showDialog("x", nullptr, nullptr);
    ASSERT_TRUE(has(lobby, RoomScene::kMessageDialogTag));
    lobby->keyBackClicked();
    EXPECT_FALSE(has(lobby, RoomScene::kMessageDialogTag));
    EXPECT_TRUE(has(lobby, RoomScene::kSettingsTag));
}

TEST_F(LobbyBack, TheExitDialogsButtonsAndTexts) {
    RoomScene* lobby = enter();
    ASSERT_NE(lobby, nullptr);
    lobby->OnExitDialogShow();
    auto* dialog = dynamic_cast<LoginInfoDialog*>(lobby->getChildByTag(RoomScene::kExitDialogTag));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getZOrder(), 5);
    EXPECT_NE(dialog->getPositiveListener(), nullptr);
    // Both listeners are set because this dialog offers two ways on, unlike the error dialog,
    // whose negative listener is null.
    EXPECT_NE(dialog->getNegativeListener(), nullptr);
    EXPECT_TRUE(lobby->IsExitDialogShow());
    // Continue only closes it.
    dialog->onNegativeClick(nullptr, 0);
    step(0);
    EXPECT_FALSE(lobby->IsExitDialogShow());
    // Continuing must not count as a first press towards quitting; that state belongs to the back
    // key on the error dialog.
    EXPECT_FALSE(lobby->isQuitArmed());
    // Exit asks the Java side to end the process.
    recordLogs();
    lobby->OnExitDialogShow();
    // Looked up again because the first dialog was closed above and its pointer must not be used
    // any more.
    dialog = dynamic_cast<LoginInfoDialog*>(lobby->getChildByTag(RoomScene::kExitDialogTag));
    ASSERT_NE(dialog, nullptr);
    dialog->onPositiveClick(nullptr, 0);
    // The test process lives on, so the log line is what shows that leaving was requested.
    EXPECT_TRUE(logged("RoomScene: leaving the application"));
}

// The first press arms the quit, the stepped clock runs for the gap, and the second press leaves
// only if the quit is still armed. At 2.9 seconds it is; at 3.1 it has lapsed.
TEST_F(LobbyBack, TheErrorDialogEndsTheApplicationOnASecondPressWithinThreeSeconds) {
    const struct {
        float gap;
        bool leaves;
    } cases[] = {{0.5f, true}, {2.9f, true}, {3.1f, false}, {10.0f, false}};
    for (const auto& c : cases) {
        RoomScene* lobby = enter();
        ASSERT_NE(lobby, nullptr);
        recordLogs();
        // The cases share one log, so the leaving line of the 2.9 second case must not be found in
        // the 3.1 second case.
        logs_.clear();
        lobby->OnErrorDialogShow("broken");
        lobby->OnErrorDialogShow("again");  // at most once
        auto* dialog = dynamic_cast<LoginInfoDialog*>(lobby->getChildByTag(RoomScene::kErrorDialogTag));
        ASSERT_NE(dialog, nullptr);
        // The first text stays: the second call neither replaces the dialog's message nor adds to
        // it.
        EXPECT_EQ(dialogText(lobby, RoomScene::kErrorDialogTag), "broken");
        EXPECT_EQ(dialog->getNegativeListener(), nullptr);
        lobby->keyBackClicked();
        EXPECT_TRUE(lobby->isQuitArmed()) << c.gap;
        EXPECT_FALSE(lobby->IsExitDialogShow()) << c.gap;
        step(c.gap);
        // Checked before the second press, which shows that time alone disarms the quit.
        EXPECT_EQ(lobby->isQuitArmed(), c.leaves) << c.gap;
        lobby->keyBackClicked();
        EXPECT_EQ(logged("second back press on the error dialog, leaving"), c.leaves) << c.gap;
        // A press that did not leave arms again.
        if (!c.leaves) {
            // After 3.1 seconds the second press finds nothing armed and so counts as a new first
            // press.
            EXPECT_TRUE(lobby->isQuitArmed()) << c.gap;
        }
        EXPECT_TRUE(lobby->IsErrorDialogShow());
        EXPECT_FALSE(lobby->IsExitDialogShow());
    }
}

// Unlike the back key, a single call clears several panels at once. Six tagged panels are removed
// and the more panel is hidden, while the two named in the test stay.
TEST_F(LobbyBack, CloseOtherPlaneLeavesTheShopAndCheckIn) {
    RoomScene* lobby = enter();
    ASSERT_NE(lobby, nullptr);
    using R = RoomScene;
    lobby->getMorePanel()->setVisible(true);
    for (int tag : {R::kPromotionAwardTag, R::kSalaryTag, R::kSafeBoxTag, R::kSettingsTag, R::kLoginLayerTag,
                    R::kShareDialogTag, R::kShopTag, R::kCheckInTag})
        open(lobby, tag);
    lobby->CloseOtherPlane();
    EXPECT_FALSE(lobby->getMorePanel()->isVisible());
    for (int tag : {R::kPromotionAwardTag, R::kSalaryTag, R::kSafeBoxTag, R::kSettingsTag, R::kLoginLayerTag,
                    R::kShareDialogTag})
        EXPECT_FALSE(has(lobby, tag)) << tag;
    EXPECT_TRUE(has(lobby, R::kShopTag));
    EXPECT_TRUE(has(lobby, R::kCheckInTag));
}

TEST_F(LobbyBack, TheJavaSidesSoundSwitchStoresSilenceAndRestoresTheSavedVolumes) {
    AudioEngine::shareAudioEngine();
    // The two volumes differ so that swapping background and game volume anywhere on the way would
    // show.
    AudioEngine::setData.backgroundVolume = 0.75;
    AudioEngine::setData.gameVolume = 0.25;
    AudioEngine::setData.silenceMode = 0;
    engine::SoundEngine& sound = engine::SoundEngine::instance();
    Java_com_wp364_mobile_common_CommonActivity_setVolumeEnable(nullptr, nullptr, 0);
    EXPECT_EQ(AudioEngine::setData.silenceMode, 0);  // not before the main thread's next frame
    step(0.1f);
    EXPECT_EQ(sound.getBackgroundMusicVolume(), 0.0f);
    EXPECT_EQ(sound.getEffectsVolume(), 0.0f);
    engine::UserDefault* store = engine::UserDefault::getInstance();
    EXPECT_EQ(store->getIntegerForKey("silence_mode", -1), 1);
    // Silence goes to the sound engine only: the store keeps the real volumes beside the mode,
    // which is what lets the switch restore them. The default of -1 makes a missing key fail the
    // check.
    EXPECT_FLOAT_EQ(store->getFloatForKey("background_vol", -1), 0.75f);
    EXPECT_FLOAT_EQ(store->getFloatForKey("game_vol", -1), 0.25f);
    // Any value other than 0 should read as on, hence 7 instead of 1.
    Java_com_wp364_mobile_common_CommonActivity_setVolumeEnable(nullptr, nullptr, 7);
    step(0.1f);
    EXPECT_FLOAT_EQ(sound.getBackgroundMusicVolume(), 0.75f);
    EXPECT_FLOAT_EQ(sound.getEffectsVolume(), 0.25f);
    EXPECT_EQ(store->getIntegerForKey("silence_mode", -1), 0);
    EXPECT_EQ(AudioEngine::setData.silenceMode, 0);
}

TEST_F(LobbyBack, AFailedUpdateLeavesTheErrorDialogInItsPlace) {
    RoomScene* lobby = enter();
    ASSERT_NE(lobby, nullptr);
    lobby->OnExitDialogShow();
    lobby->gotoShowUpdateInfo();
    engine::Node* dialog = lobby->getChildByTag(RoomScene::kUpdateDialogTag);
    ASSERT_NE(dialog, nullptr);
    // The update dialog carries its listener as its user object, so the test can report a result
    // the way the update would, without running one.
    auto* listener = dynamic_cast<UpdateLayerListener*>(dialog->getUserObject());
    ASSERT_NE(listener, nullptr);
    listener->OnCloseLayerWithError("no package");
    EXPECT_FALSE(lobby->IsUpdateLayerShow());
    // The exit dialog opened before the update must be gone too, so that the error dialog is the
    // one the back key meets.
    EXPECT_FALSE(lobby->IsExitDialogShow());
    EXPECT_EQ(dialogText(lobby, RoomScene::kErrorDialogTag), "no package");
    // The back key now arms the quit instead of opening the exit dialog.
    lobby->keyBackClicked();
    EXPECT_TRUE(lobby->isQuitArmed());
    EXPECT_FALSE(lobby->IsExitDialogShow());
}

TEST_F(LobbyBack, LeavingFromTheUpdateDialogShowsTheExitDialogAboveIt) {
    RoomScene* lobby = enter();
    ASSERT_NE(lobby, nullptr);
    lobby->gotoShowUpdateInfo();
    engine::Node* update = lobby->getChildByTag(RoomScene::kUpdateDialogTag);
    ASSERT_NE(update, nullptr);
    auto* listener = dynamic_cast<UpdateLayerListener*>(update->getUserObject());
    ASSERT_NE(listener, nullptr);
    listener->OnQuitGame();
    engine::Node* exit = lobby->getChildByTag(RoomScene::kExitDialogTag);
    ASSERT_NE(exit, nullptr);
    // Both are children of the lobby, so the higher z-order is drawn on top. The update dialog has
    // to stay in place under it, as its z-order is still read here.
    EXPECT_GT(exit->getZOrder(), update->getZOrder());
}
