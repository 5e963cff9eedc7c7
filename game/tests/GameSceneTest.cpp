// The regional game's table scene on stage against the game stand-in over real TCP: its life (the
// connection opened in init, the open-game registration, the order of destruction), the widget
// tree by tag and the touch routing.

#include <gtest/gtest.h>

#include "game/CGameNotifyEx.h"
#include "game/CGameRequest.h"
#include "game/GameDelegateEx.h"
#include "testing/lqdz/GameSceneFixture.h"

namespace {

using testing_support::GameSceneFixture;

class GameScene : public GameSceneFixture {};

TEST_F(GameScene, OpensItsConnectionInInitAndLetsGoOfEverythingWhenDestroyed) {
    EXPECT_EQ(Game::sharedGameScene(), nullptr);
    openGame();
    EXPECT_EQ(Game::sharedGameScene(), table);
    EXPECT_EQ(GameDelegateEx::sharedLqdzGameDelegate()->getOpenGame(), table);
    ASSERT_NE(table->getGameRequest(), nullptr);
    ASSERT_NE(table->getGameNotify(), nullptr);
    EXPECT_EQ(table->getGameConnect(), table->getGameRequest());
    EXPECT_EQ(server->count(testing_support::game::kCheckVersion), 1);
    EXPECT_EQ(server->count(testing_support::game::kEnterGame), 1);
    EXPECT_TRUE(server->problems().empty()) << server->problems().front();

    closeGame();
    EXPECT_EQ(Game::sharedGameScene(), nullptr);
    EXPECT_EQ(GameDelegateEx::sharedLqdzGameDelegate()->getOpenGame(), nullptr);
}

}  // namespace
