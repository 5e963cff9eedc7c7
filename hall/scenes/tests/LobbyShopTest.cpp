// The lobby's shop button on the package's art and texts: the shop opens over the lobby once signed
// in, with the lobby's back key off, only once however often the button is pressed, and its back
// leaves it and gives the lobby its back key again.

#include <gtest/gtest.h>

#include <string>

#include "hall/core/HallCore.h"
#include "hall/core/HallRecords.h"
#include "hall/core/IArea.h"
#include "hall/core/ICore.h"
#include "hall/core/IUserGameInfo.h"
#include "hall/scenes/RoomScene.h"
#include "hall/services/CheckInLayer.h"
#include "pay/PayMain.h"
#include "platform/engine/base/Array.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/nodes/Scene.h"
#include "testing/lobby/LobbyPackage.h"

namespace {

class LobbyShop : public testing_support::LobbyPackageTest {
protected:
    void signIn() {
        IArea* area = IArea::create(1);
        engine::Array* areas = engine::Array::create();
        areas->addObject(area);
        hall->onGetAreasSucceed(areas);
        hall->onGetRoomsSucceed(engine::Array::create());
        _tagUSER_GAMEINFO info{};
        info.deposit = 500;
        info.bout = 12;
        ICore::sharedCore()->updateUserGameInfo(IUserGameInfo::createWithRecord(info));
        hall->addFlags(HallCore::kFlagLoggedOn);
        hall->onQueryUserGameInfoSucceed();
        step(0);
    }
};

TEST_F(LobbyShop, TheShopButtonOpensTheShopOnceAndBackLeavesIt) {
    configure("{\"offline\": {\"support\": 0}}");
    RoomScene* lobby = enter();
    ASSERT_NE(lobby, nullptr);
    signIn();
    lobby->onPayClicked(nullptr, 0);
    lobby->onPayClicked(nullptr, 0);
    step(0);
    auto* shop = dynamic_cast<PayMain*>(lobby->getChildByTag(RoomScene::kShopTag));
    ASSERT_NE(shop, nullptr);
    int shops = 0;
    for (engine::Node* child : lobby->getChildren())
        if (dynamic_cast<PayMain*>(child)) ++shops;
    EXPECT_EQ(shops, 1);
    EXPECT_EQ(shop->getGameBouts(), 12);
    EXPECT_EQ(shop->getZOrder(), 10);
    EXPECT_FALSE(lobby->isKeypadEnabled()) << "the shop owns the back key while it is open";
    EXPECT_NE(shop->getCurrentPage(), nullptr) << "the first tab's page";

    shop->keyBackClicked();
    step(0);
    EXPECT_EQ(lobby->getChildByTag(RoomScene::kShopTag), nullptr);
    EXPECT_TRUE(lobby->isKeypadEnabled());
}

}  // namespace

namespace {

// The lobby as the shop's listener: a shop opened while the check-in reward shows sits just under it;
// the waiting overlay follows the shop's requests except the quiet codes 4 and 5.
TEST_F(LobbyShop, AShopOpenedUnderTheCheckInRewardAndTheOverlayOfItsRequests) {
    configure("{\"offline\": {\"support\": 0}}");
    RoomScene* lobby = enter();
    ASSERT_NE(lobby, nullptr);
    signIn();
    CheckInLayer::showCheckInSuccessLayer(lobby, 500, 1);
    engine::Node* reward = lobby->getChildByTag(RoomScene::kCheckInSuccessTag);
    ASSERT_NE(reward, nullptr);
    lobby->onPayClicked(nullptr, 0);
    engine::Node* shop = lobby->getChildByTag(RoomScene::kShopTag);
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->getZOrder(), reward->getZOrder() - 1);
    EXPECT_EQ(lobby->getPayActivityPolls(), 0);

    auto overlayShown = [&] {
        engine::Node* overlay = lobby->getChildByTag(BaseScene::kWaitingTag);
        return overlay != nullptr && overlay->isVisible();
    };
    const struct {
        int code;
        bool overlay;
    } cases[] = {{4, false}, {5, false}, {1, true}, {7, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        lobby->onRequestStart(c.code);
        step(1.1f);  // the overlay shows after its second of delay
        EXPECT_EQ(overlayShown(), c.overlay);
        lobby->onRequestFinish(c.code);
        step(0);
        EXPECT_FALSE(overlayShown());
    }
}

}  // namespace
