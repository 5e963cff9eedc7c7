// The promotion award dialog on the package's art and string table: its two texts, touches swallowed
// outside its close button, and the close button.

#include <gtest/gtest.h>

#include "hall/services/dituiDialog.h"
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

class AwardDialog : public testing_support::LobbyPackageTest {
protected:
    // The zero step brings the new scene in before a test adds nodes to it.
    engine::Scene* stage() {
        engine::Scene* scene = engine::Scene::create();
        engine::Director::getInstance()->replaceScene(scene);
        step(0);
        return scene;
    }
};

TEST_F(AwardDialog, SuccessAndFailureTextsFromThePackage) {
    const struct {
        bool success;
        const char* key;
    } cases[] = {{true, "HLS_ROOM_DITUI_SUCCEED"}, {false, "HLS_ROOM_DITUI_FAILED"}};
    for (const auto& c : cases) {
        dituiDialog* d = dituiDialog::create(c.success);
        ASSERT_NE(d, nullptr);
        ASSERT_NE(d->getText(), nullptr);
        EXPECT_EQ(d->getText()->getString(), text(c.key));
        EXPECT_NE(text(c.key), c.key) << "the package has no text for " << c.key;
        EXPECT_NE(d->getChildByTag(dituiDialog::kBackgroundTag), nullptr);
    }
    // If both outcomes had the same wording, the comparisons above couldn't tell success from
    // failure.
    EXPECT_NE(text("HLS_ROOM_DITUI_SUCCEED"), text("HLS_ROOM_DITUI_FAILED"));
}

TEST_F(AwardDialog, TouchesOutsideTheCloseButtonAreSwallowedAndCloseRemovesIt) {
    engine::Scene* scene = stage();
    int behind = 0;
    // An invisible button behind the dialog that counts the taps reaching it. The sprite has no
    // picture, so its size is set by hand to give the item an area around the tapped point.
    engine::Sprite* under = engine::Sprite::create();
    under->setContentSize(engine::Size(200, 200));
    engine::MenuItemSprite* item =
        engine::MenuItemSprite::create(under, nullptr, nullptr, [&](engine::Ref*) { ++behind; });
    item->setPosition(Point(100, 100));
    engine::Menu* lower = engine::Menu::createWithItem(item);
    // With the menu at the origin, the item's position is also its position in the scene.
    lower->setPosition(Point(0, 0));
    scene->addChild(lower);
    dituiDialog* d = dituiDialog::create(true);
    ASSERT_NE(d, nullptr);
    scene->addChild(d, dituiDialog::kLobbyZ, dituiDialog::kLobbyTag);
    step(0);

    testing_support::TouchDriver::tap(Point(100, 100));
    step(0);
    EXPECT_EQ(behind, 0);
    EXPECT_EQ(scene->getChildByTag(dituiDialog::kLobbyTag), d);

    ASSERT_FALSE(d->getMenu()->getChildren().empty());
    // The box is copied before the tap, since closing removes the dialog and its menu.
    const engine::Rect close = d->getMenu()->getChildren().front()->boundingBox();
    testing_support::TouchDriver::tap(Point(close.getMidX(), close.getMidY()));
    step(0);
    EXPECT_EQ(scene->getChildByTag(dituiDialog::kLobbyTag), nullptr);
    // The same tap now gets through, which proves that the dialog had swallowed the first one and
    // that the point was not simply beside the button.
    testing_support::TouchDriver::tap(Point(100, 100));
    EXPECT_EQ(behind, 1);
}

}  // namespace
