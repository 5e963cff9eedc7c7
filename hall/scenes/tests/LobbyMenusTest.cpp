// The lobby's menu actions on the package's art: the hall events, the game's screens, the silence
// toggle and the share button's glitter by day stamp.

#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "hall/scenes/RoomScene.h"
#include "hall/services/ErweimaDialog.h"
#include "hall/ui/AudioEngine.h"
#include "hall/ui/CUnTouchedLayer.h"
#include "platform/audio/SoundEngine.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/input/MenuItemToggle.h"
#include "platform/engine/nodes/Layer.h"
#include "platform/engine/nodes/Scene.h"
#include "platform/engine/services/UserDefault.h"
#include "testing/lobby/LobbyPackage.h"

namespace {

class LobbyMenus : public testing_support::LobbyPackageTest {
protected:
    // Compares the whole recorded string, argument included, so event 2 would not pass for event
    // 22. The list keeps growing until a test clears it, which is why the tests empty it before
    // the press they check.
    bool recorded(const std::string& call) const {
        for (const std::string& c : game.calls)
            if (c == call) return true;
        return false;
    }
    // Switches on the QR code support in the configuration. The share test calls it before
    // entering the lobby, where it then requires the share button.
    static void withShare() { configure("{\"utils\": {\"qrcode\": {\"support\": 1}}}"); }
};

}  // namespace

// The stamp joins tm_year in four digits with tm_mon and tm_mday in two each, without adding 1900
// or 1. So 126, 11 and 21 give 0126, 11 and 21, and January appears as 00. Code comparing stamps
// must build both sides with this function.
TEST(LobbyDayStamp, TheBrokenDownFieldsAsTheyAre) {
    const struct {
        int year, mon, mday;
        const char* stamp;
    } cases[] = {
        {126, 11, 21, "01261121"},  // 21 December 2026
        {126, 0, 1, "01260001"},
        {99, 11, 31, "00991131"},
        {127, 0, 1, "01270001"},
    };
    for (const auto& c : cases) {
        std::tm t{};
        t.tm_year = c.year;
        t.tm_mon = c.mon;
        t.tm_mday = c.mday;
        EXPECT_EQ(RoomScene::dayStamp(t), c.stamp);
    }
}

// The glitter shows if the stored stamp is not today's or if firstopen is still 1. Each row sets
// up the store, enters the lobby, presses the button and enters once more, so every row also
// checks that the press ends the glitter.
TEST_F(LobbyMenus, TheShareButtonGlittersOnTheFirstLobbyOfADayUntilPressed) {
    withShare();
    engine::UserDefault* store = engine::UserDefault::getInstance();
    const struct {
        const char* name;
        const char* lastOpen;  // null: never pressed
        // The row with -1 has to stay first: each press stores firstopen as 0 and the loop never
        // removes the key, so further down it would no longer be missing.
        int firstOpen;         // -1: not stored
        bool glitters;
    } cases[] = {
        {"never pressed", nullptr, -1, true},
        {"pressed on an earlier day", "01000001", 0, true},
        {"pressed today", "today", 0, false},
        {"today but still marked", "today", 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // "today" is replaced by the current stamp at run time, and a null becomes eight zeros,
        // which match no real day.
        store->setStringForKey("lastopendate", c.lastOpen == nullptr                ? "00000000"
                                               : std::string(c.lastOpen) == "today" ? RoomScene::todayStamp()
                                                                                    : c.lastOpen);
        if (c.firstOpen >= 0) store->setIntegerForKey("firstopen", c.firstOpen);
        RoomScene* lobby = enter();
        ASSERT_NE(lobby, nullptr);
        ASSERT_NE(lobby->getChildByTag(RoomScene::kShareButtonTag), nullptr);
        engine::Node* glitter = lobby->getChildByTag(RoomScene::kShareGlitterTag);
        EXPECT_EQ(glitter != nullptr, c.glitters);
        // (The package's room_qrcode_ani.plist holds no animation yet, so the glitter stands still.)
        if (glitter) {
            EXPECT_EQ(glitter->getZOrder(), 10);
        }
        // The previous row's press recorded the same event, so it must be cleared before this one
        // is checked.
        game.calls.clear();
        lobby->onShareClicked(nullptr, 0);
        EXPECT_TRUE(recorded("recordHallEvent(22)"));
        engine::Node* dialog = lobby->getChildByTag(RoomScene::kShareDialogTag);
        // The cast also gives null when there is no child, so this checks presence and type
        // together.
        ASSERT_NE(dynamic_cast<ErweimaDialog*>(dialog), nullptr);
        EXPECT_EQ(dialog->getZOrder(), 90);
        EXPECT_EQ(lobby->getChildByTag(RoomScene::kShareGlitterTag), nullptr);
        EXPECT_EQ(store->getStringForKey("lastopendate", ""), RoomScene::todayStamp());
        EXPECT_EQ(store->getIntegerForKey("firstopen", -1), 0);
        // The rest of the day, no glitter.
        RoomScene* again = enter();
        // The press has left today's stamp and firstopen 0 in the store, the same state as the
        // "pressed today" row, so a newly entered lobby shows no glitter.
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->getChildByTag(RoomScene::kShareGlitterTag), nullptr);
    }
}

TEST_F(LobbyMenus, TheSilenceToggleMutesAndRestoresTheSavedVolumes) {
    AudioEngine::shareAudioEngine();
    AudioEngine::setData.backgroundVolume = 0.5;
    AudioEngine::setData.gameVolume = 0.25;
    AudioEngine::setData.silenceMode = 0;
    RoomScene* lobby = enter();
    ASSERT_NE(lobby, nullptr);
    auto* toggle = dynamic_cast<engine::MenuItemToggle*>(
        lobby->getChildByTag(RoomScene::kSilenceMenuTag)->getChildByTag(RoomScene::kSilenceToggleTag));
    ASSERT_NE(toggle, nullptr);
    engine::SoundEngine& sound = engine::SoundEngine::instance();
    engine::UserDefault* store = engine::UserDefault::getInstance();
    // The handler is called directly, without a tap that would flip the toggle, so the index is
    // set by hand first: 1 is silent, 0 is sound on.
    toggle->setSelectedIndex(1);
    lobby->onQuite(toggle);
    EXPECT_EQ(sound.getBackgroundMusicVolume(), 0.0f);
    EXPECT_EQ(sound.getEffectsVolume(), 0.0f);
    EXPECT_EQ(store->getIntegerForKey("silence_mode", -1), 1);
    // The saved volume is still 0.5 while the engine plays at 0; the second half of the test
    // depends on that.
    EXPECT_FLOAT_EQ(store->getFloatForKey("background_vol", -1), 0.5f);
    toggle->setSelectedIndex(0);
    lobby->onQuite(toggle);
    EXPECT_FLOAT_EQ(sound.getBackgroundMusicVolume(), 0.5f);
    EXPECT_FLOAT_EQ(sound.getEffectsVolume(), 0.25f);
    EXPECT_EQ(store->getIntegerForKey("silence_mode", -1), 0);
    // The settings dialog's switch posts its change; the toggle follows the saved mode.
    AudioEngine::setData.silenceMode = 1;
    // This runs the other way round from onQuite: the mode is already set and the toggle's index
    // has to be brought into line with it.
    lobby->onQuiteClick(nullptr);
    EXPECT_EQ(toggle->getSelectedIndex(), 1u);
    AudioEngine::setData.silenceMode = 0;  // the settings record outlives the test
}

TEST_F(LobbyMenus, TheGamesScreensAndTheirHallEvents) {
    RoomScene* lobby = enter();
    ASSERT_NE(lobby, nullptr);
    // No settings layer from the game: nothing changes.
    game.calls.clear();
    lobby->onSettingClicked(nullptr, 0);
    // The event is recorded for the press itself, even when the game supplies no layer.
    EXPECT_TRUE(recorded("recordHallEvent(19)"));
    EXPECT_EQ(lobby->getChildByTag(RoomScene::kSettingsTag), nullptr);
    game.settingLayer = engine::Layer::create();
    lobby->onSettingClicked(nullptr, 0);
    // The lobby adds the game's own layer under its settings tag instead of wrapping it, so the
    // pointers are equal.
    EXPECT_EQ(lobby->getChildByTag(RoomScene::kSettingsTag), game.settingLayer);
    EXPECT_EQ(game.settingLayer->getZOrder(), 90);
    // The layer now has the lobby as its parent, so the game must not hand it out again.
    game.settingLayer = nullptr;

    // The more button shows and hides its panel; the game centre hides it and records its event.
    ASSERT_NE(lobby->getMorePanel(), nullptr);
    lobby->onMoreButtonClicked(nullptr, 0);
    EXPECT_TRUE(lobby->getMorePanel()->isVisible());
    lobby->onMoreButtonClicked(nullptr, 0);
    EXPECT_FALSE(lobby->getMorePanel()->isVisible());
    // The third press leaves the panel open, so that the game centre has something to hide.
    lobby->onMoreButtonClicked(nullptr, 0);
    game.calls.clear();
    lobby->onGameCenterClicked(nullptr, 0);
    EXPECT_TRUE(recorded("recordHallEvent(40)"));
    EXPECT_FALSE(lobby->getMorePanel()->isVisible());
    step(0.2f);

    // Task before sign-in: the event, the panel hidden and the press held back for its replay.
    lobby->onMoreButtonClicked(nullptr, 0);
    game.calls.clear();
    lobby->onTaskClicked(nullptr, 0);
    EXPECT_TRUE(recorded("recordHallEvent(41)"));
    EXPECT_FALSE(lobby->getMorePanel()->isVisible());
    EXPECT_EQ(lobby->getWaitingButton(), RoomScene::kWaitTask);
    lobby->onRanklistClicked(nullptr, 0);
    // Only one press is held back at a time: the ranking list replaces the waiting task, so the
    // last button pressed is the one kept for the replay.
    EXPECT_EQ(lobby->getWaitingButton(), RoomScene::kWaitRankList);
}
