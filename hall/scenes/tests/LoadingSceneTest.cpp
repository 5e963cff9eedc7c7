/*
 * Drives the loading scene by stepping the director's clock and checks where it leads: to the
 * lobby after two seconds, or to a question about offline play when the configuration supports it.
 * The fixture connects the shared HallCore to a recording game delegate, and a test that needs
 * offline play switches the configuration with offline() before start(). A requested scene change
 * is picked up by a later step, so the tests step by zero before asking running() for the new
 * layer.
 */
#include <gtest/gtest.h>

#include "hall/core/GameData.h"
#include "hall/core/HallCore.h"
#include "hall/core/HallInterface.h"
#include "hall/scenes/LoadingScene.h"
#include "hall/scenes/RoomScene.h"
#include "hall/ui/InfoDialog.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/nodes/Scene.h"
#include "testing/art/ArtFixtures.h"
#include "testing/hallctl/HallCoreFixture.h"
#include "testing/hallctl/HallRecorders.h"

namespace {

class LoadingSceneFlow : public testing_support::HallPackageFixture {
protected:
    void SetUp() override {
        HallPackageFixture::SetUp();
        loadEchoStrings();
        // The one picture without which the lobby cannot be built: the texture of its bottom art.
        ASSERT_TRUE(dir.write("room_new.pvr.ccz", testing_support::makePng(8, 8)));
        // The hall is a shared object that outlives a test, so the offline choice and the
        // configuration are put back to their off state here.
        hall = HallCore::sharedHallCore();
        hall->init(&game, GameData::sharedGameData());
        hall->setOfflineChosen(false);
        offline(false);
    }
    // The director is reset while the hall still has its delegate. Only then is the hall detached
    // from game, a member that dies with the fixture.
    void TearDown() override {
        engine::Director::getInstance()->reset();
        hall->init(nullptr, GameData::sharedGameData());
        hall->setCurrentScene(nullptr);
        HallPackageFixture::TearDown();
    }

    static void offline(bool supported) {
        GameData::sharedGameData()->getConfig().loadConfigureText(
            supported ? R"({"mconfig": {"offline": {"support": 1}}})" : R"({"mconfig": {}})");
    }

    // The layer of the running scene of the given class, or null.
    template <class T>
    static T* running() {
        // Looks at direct children only; a layer nested deeper gives null, just as a missing scene
        // does.
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        if (!scene) return nullptr;
        for (engine::Node* child : scene->getChildren())
            if (T* t = dynamic_cast<T*>(child)) return t;
        return nullptr;
    }

    // Anything the loading scene should find in the configuration must be set before this call.
    void start() {
        engine::Director::getInstance()->runWithScene(LoadingScene::scene());
        step(0.0f);
        ASSERT_NE(running<LoadingScene>(), nullptr);
    }

    HallCore* hall = nullptr;
    testing_support::RecordingGameDelegate game;
};

}  // namespace

TEST(LoadingSceneNetType, KnownTypesAreTheirEventOthersFour) {
    const int cases[][2] = {{1, 1}, {2, 2}, {3, 3}, {0, 4}, {5, 4}, {-1, 4}};
    for (const auto& c : cases) EXPECT_EQ(LoadingScene::netTypeEvent(c[0]), c[1]) << c[0];
}

TEST_F(LoadingSceneFlow, LobbyReplacesTheLoadingPictureAfterTwoSeconds) {
    start();
    EXPECT_EQ(game.joined(), "recordHallEvent(4)");  // no device answer: type 0
    step(1.0f);
    engine::Director::getInstance()->handleKeyBackClicked();  // swallowed
    // The clock now stands at 1.9 seconds, so the picture must still be up even though the back
    // key was pressed; the next 0.1 completes the two seconds.
    step(0.9f);
    EXPECT_NE(running<LoadingScene>(), nullptr);
    step(0.1f);
    step(0.0f);
    RoomScene* lobby = running<RoomScene>();
    ASSERT_NE(lobby, nullptr);
    // The cast turns the lobby into the base pointer the hall stores, so both sides compare as the
    // same type.
    EXPECT_EQ(hall->getCurrentScene(), static_cast<HallSceneHooks*>(lobby));
}

TEST_F(LoadingSceneFlow, OfflineQuestionWithoutNetworkOpensTheGamesOfflineScene) {
    offline(true);
    start();
    step(2.0f);
    step(0.0f);
    LoadingScene* loading = running<LoadingScene>();
    ASSERT_NE(loading, nullptr);
    InfoDialog* question = dynamic_cast<InfoDialog*>(loading->getChildByTag(LoadingScene::kDialogTag));
    ASSERT_NE(question, nullptr);
    EXPECT_NE(question->getNegativeListener(), nullptr);
    ASSERT_NE(question->getPositiveListener(), nullptr);

    engine::Scene* offlineScene = engine::Scene::create();
    game.offlineScene = offlineScene;
    question->getPositiveListener()->onPositiveClick();
    EXPECT_TRUE(hall->isOfflineChosen());
    step(0.0f);
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), offlineScene);
    EXPECT_EQ(game.count("getOfflineScene()"), 1);
}

TEST_F(LoadingSceneFlow, OfflineQuestionShownOnceEvenWhenAskedAgain) {
    offline(true);
    start();
    step(2.0f);
    LoadingScene* loading = running<LoadingScene>();
    ASSERT_NE(loading, nullptr);
    // The two seconds have already raised the question; this direct call is the second request and
    // must not add another dialog with the same tag.
    loading->gotoLoginScene(0.0f);
    int dialogs = 0;
    for (engine::Node* child : loading->getChildren())
        if (child->getTag() == LoadingScene::kDialogTag) ++dialogs;
    EXPECT_EQ(dialogs, 1);
}

TEST_F(LoadingSceneFlow, LoginAndRoomScenesEachShowAFreshLobby) {
    start();
    HallInterface::startLoginScene();
    step(0.0f);
    RoomScene* first = running<RoomScene>();
    ASSERT_NE(first, nullptr);
    HallInterface::startRoomScene();
    step(0.0f);
    RoomScene* second = running<RoomScene>();
    ASSERT_NE(second, nullptr);
    // Both calls lead to a RoomScene, so only differing pointers prove that the second one built a
    // new lobby.
    EXPECT_NE(first, second);
    EXPECT_EQ(hall->getCurrentScene(), static_cast<HallSceneHooks*>(second));
}
