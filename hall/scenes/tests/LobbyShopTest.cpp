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
#include "pay/PayMain.h"
#include "platform/engine/base/Array.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/nodes/Scene.h"
#include "testing/lobby/LobbyPackage.h"

namespace {

class LobbyShop : public testing_support::LobbyPackageTest {
protected:
    RoomScene* enter() {
        engine::Scene* scene = RoomScene::scene(true);
        EXPECT_NE(scene, nullptr);
        if (!scene) return nullptr;
        engine::Director::getInstance()->replaceScene(scene);
        step(0);
        for (engine::Node* child : scene->getChildren())
            if (RoomScene* lobby = dynamic_cast<RoomScene*>(child)) return lobby;
        return nullptr;
    }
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
