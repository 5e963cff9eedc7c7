#include <gtest/gtest.h>

#include <memory>

#include "hall/core/AppDelegate.h"
#include "hall/core/CoreImpl.h"
#include "hall/core/GameData.h"
#include "hall/core/HallCore.h"
#include "hall/core/HallInterface.h"
#include "hall/core/StringUtils.h"
#include "hall/scenes/LoadingScene.h"
#include "hall/scenes/RoomScene.h"
#include "hall/services/CVersionChecker.h"
#include "hall/ui/InfoDialog.h"
#include "platform/audio/RecordingAudioBackend.h"
#include "platform/audio/SoundEngine.h"
#include "platform/engine/base/Settings.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/nodes/LabelTTF.h"
#include "platform/engine/nodes/Scene.h"
#include "platform/engine/services/FileUtils.h"
#include "platform/plugin/PluginManager.h"
#include "platform/plugin/StandInPlugins.h"
#include "platform/share/ShareKit.h"
#include "testing/art/ArtFixtures.h"
#include "testing/hallctl/HallCoreFixture.h"
#include "testing/hallctl/HallRecorders.h"

namespace {

// Fixture that gives each test fresh analytics and an empty configuration, and afterwards detaches
// the shared objects from whatever the test hooked into them.
class StartUp : public testing_support::HallPackageFixture {
protected:
    void SetUp() override {
        HallPackageFixture::SetUp();
        engine::plugin::PluginManager::end();
        HallInterface::resetAnalytics();
        // The configuration lives in a shared object, so a game id or feature switch from an
        // earlier test would otherwise still be set.
        GameData::sharedGameData()->getConfig() = GameConfig();
    }
    void TearDown() override {
        engine::Director::getInstance()->reset();
        // HallCore may still point at game, a member of this fixture. The pointer is dropped here,
        // before the member is destroyed.
        HallCore::sharedHallCore()->init(nullptr, GameData::sharedGameData());
        // A test may have set a scene that was local to its body, so the pointer must not reach
        // the next test.
        HallCore::sharedHallCore()->setCurrentScene(nullptr);
        engine::plugin::PluginManager::end();
        // The sound engine owns the backend a test gave it. Raw pointers to that backend must not
        // be used after this.
        engine::SoundEngine::end();
        HallInterface::resetAnalytics();
        HallPackageFixture::TearDown();
    }

    // A failed ASSERT in a helper leaves only the helper, so the test itself would carry on
    // without its configuration.
    void package(const std::string& mconfig) { ASSERT_TRUE(dir.write("mconfig.json", mconfig)); }

    // Tests read state through repeated calls, so they rely on loadPlugin returning the same
    // plugin for this name each time. The cast gives null if another kind of plugin is loaded.
    static engine::plugin::RecordingAnalyticsPlugin* analytics() {
        return dynamic_cast<engine::plugin::RecordingAnalyticsPlugin*>(
            engine::plugin::PluginManager::getInstance()->loadPlugin("AnalyticsUmeng"));
    }

    testing_support::RecordingGameDelegate game;
};

}  // namespace

// Without the flag, a height of 320 takes the small folder and 321 already takes the 1196x720 one.
// With the flag the height makes no difference here: 320 and 1080 both give 800x480.
TEST(StartUpFolders, ScreenClassFolders) {
    EXPECT_EQ(HallInterface::screenFolder("checkin", false, 320.0f), "checkin/532x320");
    EXPECT_EQ(HallInterface::screenFolder("pay", false, 321.0f), "pay/1196x720");
    EXPECT_EQ(HallInterface::screenFolder("pay", true, 320.0f), "pay/800x480");
    EXPECT_EQ(HallInterface::screenFolder("checkin", true, 1080.0f), "checkin/800x480");
}

TEST_F(StartUp, HallStartsInOrderAndTheGameIsCreatedLast) {
    package(R"({"mconfig": {"appversioninfo": {"gameid": 364},
               "utils": {"checkin": {"support": 1}, "pay": {"support": 1, "vipmember": {"support": 1}},
                         "sharesdk": {"support": 1, "appkey": "a1b2c3d4e5f6"}}}})");
    // The frame size has to be set before launch, since the height of 320 is what selects the
    // 532x320 folders expected below.
    engine::Director::getInstance()->getOpenGLView()->setFrameSize(480, 320);
    HallInterface::applicationDidFinishLaunching(&game, false);

    EXPECT_EQ(game.joined(), "onCreate()");
    // Noted by the game while onCreate() ran, so it shows that the core already had its delegate
    // at that moment, not just at the end of launch.
    EXPECT_EQ(game.seenAtCreate, "delegate set");
    EXPECT_EQ(GameData::sharedGameData()->getConfig().getGameId(), 364);
    EXPECT_EQ(CoreImpl::sharedCoreImpl()->getDelegate(),
              static_cast<ICoreDelegate*>(HallCore::sharedHallCore()));
    EXPECT_EQ(HallCore::sharedHallCore()->getGameData(), GameData::sharedGameData());
    // The whole list is compared: each supported feature adds its plain folder and then its sized
    // one, while vipmember and sharesdk add none.
    EXPECT_EQ(engine::FileUtils::getInstance()->getSearchPaths(),
              (std::vector<std::string>{"checkin", "checkin/532x320", "pay", "pay/532x320"}));
    EXPECT_EQ(engine::share::ShareKit::getInstance()->appKey(), "a1b2c3d4e5f6");
    ASSERT_TRUE(HallInterface::hasAnalytics());
    EXPECT_TRUE(analytics()->inSession());
    EXPECT_EQ(analytics()->sessionKey(), "");
    EXPECT_TRUE(analytics()->capturesExceptions());
}

TEST_F(StartUp, MissingConfigurationAddsNothingAndStillCreatesTheGame) {
    // A known list is set first, so any folder added by launch would show up as a difference.
    engine::FileUtils::getInstance()->setSearchPaths({"mhall"});
    HallInterface::applicationDidFinishLaunching(&game, false);
    EXPECT_EQ(game.joined(), "onCreate()");
    EXPECT_EQ(engine::FileUtils::getInstance()->getSearchPaths(), (std::vector<std::string>{"mhall"}));
}

TEST_F(StartUp, TemporariesOfKilledWritesAreRemoved) {
    // Each name is one of the client's own files followed by ".tmp" and six characters.
    const std::vector<std::string> left = {"UserDefault.json.tmpK1ll3d", "GameHall.hsl.tmpa8Zq0P",
                                           "Download.hsl.tmp000000", "vrkt_an.usl.tmpXyZ123"};
    for (const std::string& n : left) ASSERT_TRUE(dir.write(n, "half written"));
    // Same ending but a foreign base name. Clean-up must look at the whole name, not just the
    // suffix, so this file has to survive.
    ASSERT_TRUE(dir.write("notes.txt.tmpK1ll3d", "someone else's"));
    HallInterface::applicationDidFinishLaunching(&game, false);
    for (const std::string& n : left)
        EXPECT_FALSE(engine::FileUtils::getInstance()->isFileExist(dir.file(n))) << n;
    EXPECT_EQ(dir.read("notes.txt.tmpK1ll3d"), "someone else's");
}

TEST_F(StartUp, ApplicationRunsTheLoadingSceneOnTheDesignSize) {
    package(R"({"mconfig": {}})");
    engine::Settings::instance().set("share_app_key", "");
    // The checker is a singleton that other tests may have used, so only the increase in its count
    // is compared.
    const int checksBefore = CVersionChecker::GetInstance()->checkCount();
    {
        // The inner block ends the delegate's life before the clients are destroyed below.
        AppDelegate app;
        ASSERT_TRUE(app.applicationDidFinishLaunching());
        engine::Director* director = engine::Director::getInstance();
        step(0.0f);
        EXPECT_EQ(director->getWinSize().width, 1280);
        EXPECT_EQ(director->getWinSize().height, 720);
        // The picture folders are 480 high and the design is 720 high, so the scale is 480 / 720,
        // about 0.667.
        EXPECT_FLOAT_EQ(director->getContentScaleFactor(), 480.0f / 720.0f);
        const auto& paths = engine::FileUtils::getInstance()->getSearchPaths();
        ASSERT_GE(paths.size(), 4u);
        // Only the first four entries are fixed, the plain folders before the sized ones; others
        // may follow.
        EXPECT_EQ(std::vector<std::string>(paths.begin(), paths.begin() + 4),
                  (std::vector<std::string>{"mhall", "game", "mhall/854x480", "game/854x480"}));
        EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60.0);
        EXPECT_EQ(CVersionChecker::GetInstance()->checkCount(), checksBefore + 1);
        // Start-up hands the controller the version checker: a game version too old asks it again.
        HallCore::sharedHallCore()->onOldGameVersion();
        EXPECT_EQ(CVersionChecker::GetInstance()->checkCount(), checksBefore + 2);
        engine::Scene* running = director->getRunningScene();
        ASSERT_NE(running, nullptr);
        ASSERT_EQ(running->getChildrenCount(), 1u);
        EXPECT_NE(dynamic_cast<LoadingScene*>(running->getChildren()[0]), nullptr);
    }
    // Launch leaves clients in the shared CoreImpl, so they are removed here to keep them out of
    // the next test.
    CoreImpl::sharedCoreImpl()->destroyClients();
}

// Without a hall server list the connection fails inside start-up, before any hall scene is on
// stage; the lobby, once there, shows the connection error, and only once.
TEST_F(StartUp, ConnectionErrorDuringStartUpIsShownByTheLobby) {
    package(R"({"mconfig": {}})");
    // "lost" is a marker text: finding it in the dialog proves that the message came from this
    // table entry.
    ASSERT_TRUE(dir.write("mhall/hall_strings.xml",
                          "<resources><string name=\"HLS_DISCONNECTION\">lost</string></resources>"));
    // The lobby's one indispensable picture: the texture of its bottom art.
    ASSERT_TRUE(dir.write("mhall/room_new.pvr.ccz", testing_support::makePng(8, 8)));
    engine::Settings::instance().set("share_app_key", "");
    {
        AppDelegate app;
        ASSERT_TRUE(app.applicationDidFinishLaunching());
        // The flag is already set before any frame has run, so the failure was noted during launch
        // and has to be kept until a lobby can show it.
        EXPECT_TRUE(HallCore::sharedHallCore()->getFlags() & HallCore::kFlagHallLost);
        // The first frame puts the loading scene on stage, the two-second one lets its time pass,
        // and the last one brings in the lobby.
        step(0.0f);
        step(2.0f);
        step(0.0f);
        engine::Scene* running = engine::Director::getInstance()->getRunningScene();
        ASSERT_NE(running, nullptr);
        ASSERT_EQ(running->getChildrenCount(), 1u);
        RoomScene* lobby = dynamic_cast<RoomScene*>(running->getChildren()[0]);
        ASSERT_NE(lobby, nullptr);
        auto* dialog = dynamic_cast<InfoDialog*>(lobby->getChildByTag(BaseScene::kDialogTag));
        ASSERT_NE(dialog, nullptr);
        ASSERT_NE(dialog->getTextLabel(), nullptr);
        EXPECT_EQ(dialog->getTextLabel()->getString(), "lost");

        // The hall core reports it once; a second lobby tries the hall again and, with still no
        // usable server, shows the error of its own attempt, so the player is never left waiting.
        lobby->removeChildByTag(BaseScene::kDialogTag);
        HallInterface::startRoomScene();
        step(0.0f);
        step(0.0f);
        running = engine::Director::getInstance()->getRunningScene();
        ASSERT_NE(running, nullptr);
        RoomScene* again = dynamic_cast<RoomScene*>(running->getChildren()[0]);
        ASSERT_NE(again, nullptr);
        // The first lobby may be gone by now, so its pointer is compared but not followed.
        ASSERT_NE(again, lobby);
        auto* retried = dynamic_cast<InfoDialog*>(again->getChildByTag(BaseScene::kDialogTag));
        ASSERT_NE(retried, nullptr);
        EXPECT_EQ(retried->getTextLabel()->getString(), "lost");
    }
    CoreImpl::sharedCoreImpl()->destroyClients();
    // The lost-connection flag sits in the shared HallCore and would make a later test's lobby
    // report an error.
    HallCore::sharedHallCore()->setFlags(0);
}

TEST_F(StartUp, BackgroundPausesEverythingForegroundResumesEffectsButNotMusic) {
    auto backend = std::make_unique<engine::RecordingAudioBackend>();
    // Taken before the move, because ownership passes to the sound engine in the next line. It
    // stays usable until TearDown() ends the engine.
    engine::RecordingAudioBackend* audio = backend.get();
    engine::SoundEngine::instance().setBackend(std::move(backend));
    engine::SoundEngine::instance().playBackgroundMusic("bg.mp3", true);
    // The returned number is the key under which the backend lists this effect.
    const unsigned effect = engine::SoundEngine::instance().playEffect("tick.mp3", true);
    HallCore::sharedHallCore()->init(&game, GameData::sharedGameData());
    testing_support::RecordingHallScene scene;
    HallCore::sharedHallCore()->setCurrentScene(&scene);
    // This test does not go through the full launch, so the plugin is loaded by hand; otherwise
    // there would be no session to stop and restart.
    HallInterface::loadAnalyticsPlugin();

    AppDelegate app;
    engine::Director* director = engine::Director::getInstance();
    app.applicationDidEnterBackground();
    EXPECT_FALSE(director->isAnimating());
    EXPECT_TRUE(director->isPaused());
    EXPECT_TRUE(audio->musicPaused());
    EXPECT_TRUE(audio->effects().at(effect).paused);
    EXPECT_FALSE(analytics()->inSession());
    EXPECT_EQ(game.joined(), "onPause()");

    app.applicationWillEnterForeground();
    EXPECT_TRUE(director->isAnimating());
    EXPECT_FALSE(director->isPaused());
    EXPECT_FALSE(audio->effects().at(effect).paused);
    // Effects are running again at this point, but the music stays paused: returning to the
    // foreground does not restart it.
    EXPECT_TRUE(audio->musicPaused());
    EXPECT_EQ(game.joined(), "onPause() onResume()");
    // The scene recorded nothing on the way to the background; unlike the game, it is told only
    // about the return.
    EXPECT_EQ(scene.joined(), "onResume()");
    EXPECT_TRUE(analytics()->inSession());
}

TEST_F(StartUp, HallInterfaceWithoutAGameSkipsTheGame) {
    // With a null game the four calls below must simply return, and the colour query must answer
    // with an empty string.
    HallCore::sharedHallCore()->init(nullptr, GameData::sharedGameData());
    HallInterface::onPause();
    HallInterface::onResume();
    HallInterface::recordHallEvent(3);
    HallInterface::onGetAssistSvrOK(0, nullptr);
    EXPECT_EQ(HallInterface::getActivityBGColor(), "");
    testing_support::DefaultGameDelegate defaults;
    HallCore::sharedHallCore()->init(&defaults, GameData::sharedGameData());
    // This value comes from the delegate's default, so the interface passes the question on once a
    // game is set.
    EXPECT_EQ(HallInterface::getActivityBGColor(), "aa8177");
}

TEST_F(StartUp, DefaultHallEventLogsTheStringTablesNameForIt) {
    ASSERT_TRUE(dir.write(
        "names.xml", "<resources><string name=\"HALL_RECORD_EVENT_73\">deposit_low</string></resources>"));
    StringUtils::loadString(dir.file("names.xml").c_str());
    HallInterface::loadAnalyticsPlugin();
    testing_support::DefaultGameDelegate defaults;
    // The table key is built from the number: 73 is looked up as HALL_RECORD_EVENT_73 and gives
    // "deposit_low".
    defaults.recordHallEvent(73);
    // The table has no entry for 79, yet the event is still logged, with an empty id, which is why
    // two events are expected.
    defaults.recordHallEvent(79);
    ASSERT_EQ(analytics()->events().size(), 2u);
    EXPECT_EQ(analytics()->events()[0].id, "deposit_low");
    EXPECT_FALSE(analytics()->events()[0].hasParams);
    EXPECT_EQ(analytics()->events()[1].id, "");
}
