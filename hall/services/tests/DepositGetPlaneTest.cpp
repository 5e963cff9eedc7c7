// The relief deposit panel on the package's art and texts: the collect button follows the amount
// offered, the amount line is laid out from its three parts, the charge button follows the pay switch,
// and the panel swallows the touches under it.

#include <gtest/gtest.h>

#include "hall/core/GameConfig.h"
#include "hall/services/DepositGetPlane.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/input/Menu.h"
#include "platform/engine/input/MenuItemSprite.h"
#include "platform/engine/nodes/LabelTTF.h"
#include "platform/engine/nodes/Scene.h"
#include "platform/engine/nodes/Sprite.h"
#include "testing/TouchDriver.h"
#include "testing/lobby/LobbyPackage.h"

namespace {

using engine::Point;

class ReliefPanel : public testing_support::LobbyPackageTest {};

TEST_F(ReliefPanel, CollectFollowsTheAmountAndTheLineIsLaidOutAgain) {
    DepositGetPlane* p = DepositGetPlane::create();
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->getCollectButton()->isEnabled());
    // The amount line holds its labels under the tags 1, 2 and 3, for prefix, number and unit. The
    // casts are unchecked, so a change of tags or label types in the panel has to be followed
    // here.
    auto* prefix = static_cast<engine::LabelTTF*>(p->getAmountLine()->getChildByTag(1));
    auto* value = static_cast<engine::LabelTTF*>(p->getAmountLine()->getChildByTag(2));
    auto* unit = static_cast<engine::LabelTTF*>(p->getAmountLine()->getChildByTag(3));
    EXPECT_EQ(prefix->getString(), text("HLS_GIFT_DEPOSIT_PREFIX"));
    EXPECT_EQ(unit->getString(), text("HLS_GIFT_DEPOSIT_UNITE"));
    EXPECT_EQ(value->getString(), "0");
    // One panel goes through all the cases, so their order matters: each starts from the state the
    // last one left. The 0 after 1 has to disable the button again, 123456 has to widen the line,
    // and the final 0 both shrinks it and sets up the salaryCallback() check after the loop.
    const struct {
        int amount;
        bool enabled;
    } cases[] = {{1, true}, {0, false}, {-3, false}, {123456, true}, {0, false}};
    for (const auto& c : cases) {
        p->setSalaryEnable(c.amount);
        EXPECT_EQ(p->getCollectButton()->isEnabled(), c.enabled) << c.amount;
        EXPECT_EQ(value->getString(), std::to_string(c.amount));
        // Each part starts where the one before it ends, and the line is as wide as the three
        // together, without gaps. A longer number thus pushes the unit to the right.
        EXPECT_FLOAT_EQ(value->getPositionX(), prefix->getPositionX() + prefix->getContentSize().width);
        EXPECT_FLOAT_EQ(unit->getPositionX(), value->getPositionX() + value->getContentSize().width);
        EXPECT_FLOAT_EQ(
            p->getAmountLine()->getContentSize().width,
            prefix->getContentSize().width + value->getContentSize().width + unit->getContentSize().width);
    }
    p->salaryCallback(nullptr);  // nothing to collect: no request, no crash without a connection
    EXPECT_EQ(p->getSalary(), 0);
}

TEST_F(ReliefPanel, ChargeFollowsThePaySwitch) {
    for (bool pay : {true, false}) {
        // The setting has to be in place before the panel is created. The assert on isPaySupport()
        // proves that the switch really moved, so a failure further down points at the panel.
        configure(pay ? "" : R"({"utils": {"pay": {"support": 0}}})");
        ASSERT_EQ(config().isPaySupport(), pay);
        DepositGetPlane* p = DepositGetPlane::create();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->getChargeButton()->isEnabled(), pay);
    }
}

TEST_F(ReliefPanel, SwallowsTouchesAndClosesByItsButton) {
    engine::Scene* scene = engine::Scene::create();
    engine::Director::getInstance()->replaceScene(scene);
    step(0);
    // Counts presses that reach the button under the panel. It stays 0 while the panel is open and
    // becomes 1 for the same tap once it is closed, which also proves that the tap point hits the
    // button.
    int behind = 0;
    engine::Sprite* under = engine::Sprite::create();
    under->setContentSize(engine::Size(100, 100));
    engine::MenuItemSprite* item =
        engine::MenuItemSprite::create(under, nullptr, nullptr, [&](engine::Ref*) { ++behind; });
    item->setPosition(Point(60, 60));
    engine::Menu* lower = engine::Menu::createWithItem(item);
    lower->setPosition(Point(0, 0));
    scene->addChild(lower);
    DepositGetPlane* p = DepositGetPlane::create();
    ASSERT_NE(p, nullptr);
    p->retain();  // looked at after it has left its parent
    // Order 100 puts the panel above the lower menu, so the panel is offered a touch first.
    scene->addChild(p, 100);
    step(0);
    EXPECT_FALSE(p->getCollectButton()->isEnabled());  // until an amount arrives
    testing_support::TouchDriver::tap(Point(60, 60));
    EXPECT_EQ(behind, 0);
    engine::Node* menu = p->getCollectButton()->getParent();
    // The close button is taken as the last of three items, not by a tag. An added item stops the
    // test here instead of sending the tap to the wrong button.
    ASSERT_EQ(menu->getChildren().size(), 3u);
    // The box is in the menu's coordinates but is used as a screen point, so the tap lands only
    // while the menu's origin lies at that of the screen.
    const engine::Rect close = menu->getChildren().back()->boundingBox();
    testing_support::TouchDriver::tap(Point(close.getMidX(), close.getMidY()));
    step(0);
    EXPECT_EQ(p->getParent(), nullptr);
    p->release();
    testing_support::TouchDriver::tap(Point(60, 60));
    EXPECT_EQ(behind, 1);
}

}  // namespace
