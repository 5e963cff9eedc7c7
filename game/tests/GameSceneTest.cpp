// The regional game's table scene on stage against the game stand-in over real TCP: its life (the
// connection opened in init, the open-game registration, the order of destruction), the widget
// tree by tag and the touch routing.

#include <gtest/gtest.h>

#include "game/CGameNotifyEx.h"
#include "game/CGamePlayerPlane.h"
#include "game/CGameRequest.h"
#include "game/CGameTimeInfoPlane.h"
#include "game/CMyWindRain.h"
#include "game/GameDelegateEx.h"
#include "game/InfoPlane.h"
#include "platform/engine/input/MenuItem.h"
#include "testing/lqdz/GameSceneFixture.h"

namespace {

using testing_support::GameSceneFixture;

class GameScene : public GameSceneFixture {};

// The scene is followed from both sides: its own shared pointer and the delegate's open-game entry
// must name the same table while it is open, and both must be null once it is closed.
TEST_F(GameScene, OpensItsConnectionInInitAndLetsGoOfEverythingWhenDestroyed) {
    // A scene left over from an earlier test would show here, before this one opens its own.
    EXPECT_EQ(Game::sharedGameScene(), nullptr);
    openGame();
    EXPECT_EQ(Game::sharedGameScene(), table);
    EXPECT_EQ(GameDelegateEx::sharedLqdzGameDelegate()->getOpenGame(), table);
    ASSERT_NE(table->getGameRequest(), nullptr);
    ASSERT_NE(table->getGameNotify(), nullptr);
    // The connection and the request layer are one object reached through two accessors, so the
    // requests counted below travel on the connection that init opened.
    EXPECT_EQ(table->getGameConnect(), table->getGameRequest());
    // Exactly one of each: a repeated version check or a second entry during opening would make
    // the count 2.
    EXPECT_EQ(server->count(testing_support::game::kCheckVersion), 1);
    EXPECT_EQ(server->count(testing_support::game::kEnterGame), 1);
    // The streamed message is evaluated only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(server->problems().empty()) << server->problems().front();

    closeGame();
    EXPECT_EQ(Game::sharedGameScene(), nullptr);
    EXPECT_EQ(GameDelegateEx::sharedLqdzGameDelegate()->getOpenGame(), nullptr);
}

TEST_F(GameScene, WidgetTreeByTag) {
    openGame();
    struct Child {
        int tag, z;
        bool visible;
    };
    // The state right after opening, before any hand: the side menu, the seat panels and the own
    // bar show, while the claim widgets, clock, arrow and banker mark exist but stay hidden.
    const Child children[] = {
        {CMJGame::kSideMenuTag, 8, true},        {CMJGame::kClaimMenuTag, 8, false},
        {CMJGame::kClaimStripLeftTag, 7, false}, {CMJGame::kClaimStripRightTag, 7, false},
        {Game::kTwoRowLeftTag, 7, false},        {Game::kTwoRowLeftTag + 2, 7, false},
        {CMJGame::kClockTag, 2, false},          {CMJGame::kOwnPanelTag, 2, true},
        {CMJGame::kRightPanelTag, 2, true},      {CMJGame::kTopPanelTag, 2, true},
        {CMJGame::kLeftPanelTag, 2, true},       {CMJGame::kOwnBarTag, 2, true},
        {CMJGame::kOwnDepositTag, 2, true},      {CMJGame::kOwnBankerTag, 2, false},
        {Game::kOwnTianJiaoMarkTag, 2, false},   {Game::kOwnTianJiaoMarkTag + 2, 2, false},
        {CMJGame::kTimePlaneTag, 2, true},       {CMJGame::kArrowTag, 5, false}};
    for (const Child& c : children) {
        engine::Node* n = table->getChildByTag(c.tag);
        ASSERT_NE(n, nullptr) << c.tag;
        EXPECT_EQ(n->getZOrder(), c.z) << c.tag;
        EXPECT_EQ(n->isVisible(), c.visible) << c.tag;
    }
    // The seat panels are the variant's, the own one at draw index 3.
    for (int tag = CMJGame::kOwnPanelTag; tag <= CMJGame::kRightPanelTag; ++tag)
        EXPECT_NE(table->seatPanel(tag), nullptr) << tag;
    // The draw index does not follow the tags: the own panel has the lowest tag of the loop above
    // but index 3, the right panel the highest but index 2.
    EXPECT_EQ(table->seatPanel(CMJGame::kOwnPanelTag)->m_nKind, 3);
    EXPECT_EQ(table->seatPanel(CMJGame::kRightPanelTag)->m_nKind, 2);
    // Every claim and declaration item hidden and disabled.
    for (int tag : {28, 29, 30, 31, 32, 33, 34, 35, 36, 96, 97, 98, 99, 100}) {
        engine::MenuItem* item = table->claimMenuItem(tag);
        ASSERT_NE(item, nullptr) << tag;
        // Fails if either flag is set: a hidden item must not stay enabled, nor a disabled one
        // stay visible.
        EXPECT_FALSE(item->isVisible() || item->isEnabled()) << tag;
    }
    // The drawer's trusteeship item waits for a hand.
    engine::MenuItem* trusteeship = table->drawerItem(Game::kDrawerTrusteeshipTag);
    ASSERT_NE(trusteeship, nullptr);
    EXPECT_FALSE(trusteeship->isEnabled());
    // The cast gives null for a missing child as well as for one of another type, so the next
    // check covers both.
    auto* plane = dynamic_cast<CGameTimeInfoPlane*>(table->getChildByTag(CMJGame::kTimePlaneTag));
    ASSERT_NE(plane, nullptr);
    EXPECT_EQ(plane->getDelegate(), static_cast<PlaneDelegate*>(table));
    ASSERT_NE(table->getInfoPlane(), nullptr);
    EXPECT_FALSE(table->getInfoPlane()->isVisible());
    ASSERT_NE(table->getWindRain(), nullptr);
    EXPECT_FALSE(table->getWindRain()->isVisible());
}

// A bare node under the dialog's tag is enough here, since the key handler is judged only by what
// happens to that tag.
TEST_F(GameScene, BackKeyClosesTheResultDialogFirst) {
    openGame();
    engine::Node* dialog = engine::Node::create();
    table->addChild(dialog, 100, Game::kResultDialogTag);
    table->onKeyBackClicked();
    // Looked up by tag again, because removal may have freed the node that dialog points to.
    EXPECT_EQ(table->getChildByTag(Game::kResultDialogTag), nullptr);
    // The key press was spent on the dialog, so no request to leave the game went out.
    EXPECT_EQ(server->count(testing_support::game::kLeaveGameEx), 0);
}

}  // namespace
