// The password-reset scene's support pop-up on the package's art (the reset flow itself runs against
// the hall stand-in in LobbySignInTest).

#include <gtest/gtest.h>

#include "hall/scenes/ResetPwdScene.h"
#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/nodes/Scene.h"
#include "testing/TouchDriver.h"
#include "testing/lobby/LobbyPackage.h"

namespace {

class SupportPopup : public testing_support::LobbyPackageTest {};

TEST_F(SupportPopup, ATouchOnThePictureKeepsItAnyOtherClosesIt) {
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("base_all.plist");
    CustomLayer* layer = CustomLayer::create(10, 20, 30, 999, 999, 2);
    ASSERT_NE(layer, nullptr);
    stage_->addChild(layer);
    step(0);
    engine::Node* picture = layer->getChildByTag(CustomLayer::kPictureTag);
    ASSERT_NE(picture, nullptr);
    // Bottom-left at (x + centre x + dx + 5, centre y - y * scale); the unused values change nothing.
    engine::Director* director = engine::Director::getInstance();
    const engine::Point origin = director->getVisibleOrigin();
    const engine::Size visible = director->getVisibleSize();
    EXPECT_FLOAT_EQ(picture->boundingBox().getMinX(), 10 + origin.x + visible.width / 2 + 30 + 5);
    EXPECT_FLOAT_EQ(picture->boundingBox().getMinY(), origin.y + visible.height / 2 - 20 * 2);

    testing_support::TouchDriver::tap(picture->convertToWorldSpace(engine::Point(2, 2)));
    step(0);
    EXPECT_EQ(layer->getParent(), stage_);
    testing_support::TouchDriver::tap(engine::Point(origin.x + 2, origin.y + 2));
    step(0);
    EXPECT_EQ(stage_->getChildren().size(), 0u);
}

}  // namespace
