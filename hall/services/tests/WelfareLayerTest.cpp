// The welfare dialog on the package's art and texts: the lines and the button title of every state,
// out-of-range states shown as used up, the claim only from the main button in the qualifying state,
// and the clickable switch.

#include <gtest/gtest.h>

#include "hall/services/WelfareLayer.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/nodes/LabelTTF.h"
#include "platform/engine/nodes/Scene.h"
#include "testing/lobby/LobbyPackage.h"

namespace {

// Counts the claims that the dialog passes on to its listener.
struct Claims : WelfareListener {
    int count = 0;
    void OnApplyWelfare() override { ++count; }
};

class Welfare : public testing_support::LobbyPackageTest {
protected:
    // Gives each case a fresh running scene. The step of zero seconds runs a frame without moving
    // time, so the scene is in place before anything is added to it.
    engine::Scene* stage() {
        engine::Scene* scene = engine::Scene::create();
        engine::Director::getInstance()->replaceScene(scene);
        step(0);
        return scene;
    }
};

TEST_F(Welfare, LinesAndButtonOfEveryState) {
    // Lists the state passed in and the one expected back. Anything outside 0 to 3 becomes 2, used
    // up, as with 5 and -1. A null second key means that the dialog has no second line at all.
    const struct {
        int state, shown;
        const char* first;
        const char* second;
        const char* button;
    } cases[] = {
        {0, 0, "HLS_WELFARE_SATISFIED", "HLS_WELFARE_TIMES_LEFT", "HLS_WELFARE_RECEIVE"},
        {1, 1, "HLS_WELFARE_UNSATISEFIED", "HLS_WELFARE_CONDITION", "HLS_INFODIALOG_OK"},
        {2, 2, "HLS_WELFARE_USEDUP", nullptr, "HLS_INFODIALOG_OK"},
        {3, 3, "HLS_WELFARE_TIMES_OVERFLOW", nullptr, "HLS_INFODIALOG_OK"},
        {5, 2, "HLS_WELFARE_USEDUP", nullptr, "HLS_INFODIALOG_OK"},
        {-1, 2, "HLS_WELFARE_USEDUP", nullptr, "HLS_INFODIALOG_OK"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        WelfareLayer* w = WelfareLayer::create(c.state, 1000, 3000, 2, 9, 3);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->getState(), c.shown);
        ASSERT_NE(w->getFirstLine(), nullptr);
        EXPECT_EQ(w->getFirstLine()->getString(), text(c.first));
        // A key without a text would come back as the key itself, so this proves that the package
        // really has the wording.
        EXPECT_NE(text(c.first), c.first);
        if (c.second) {
            ASSERT_NE(w->getSecondLine(), nullptr);
            EXPECT_EQ(w->getSecondLine()->getString(), text(c.second));
        } else {
            EXPECT_EQ(w->getSecondLine(), nullptr);
        }
        ASSERT_NE(w->getButtonTitle(), nullptr);
        EXPECT_EQ(w->getButtonTitle()->getString(), text(c.button));
    }
    // The used-up state shows the count over its line.
    WelfareLayer* w = WelfareLayer::create(2, 1000, 3000, 7, 0, 3);
    bool count = false;
    // The count is a label of its own, a child of the first line. Here it must read 7, the fourth
    // argument passed to create.
    for (engine::Node* child : w->getFirstLine()->getChildren())
        if (auto* l = dynamic_cast<engine::LabelTTF*>(child)) count = count || l->getString() == "7";
    EXPECT_TRUE(count);
}

// Presses the main button in each valid state. It closes the dialog every time, but only state 0
// tells the listener to claim.
TEST_F(Welfare, OnlyTheQualifyingMainButtonClaims) {
    for (int state : {0, 1, 2, 3}) {
        engine::Scene* scene = stage();
        Claims claims;
        WelfareLayer* w = WelfareLayer::create(state, 1000, 3000, 2, 0, 3);
        ASSERT_NE(w, nullptr);
        // Set before the press, or the claim would have nobody to reach.
        w->setWelfareListener(&claims);
        scene->addChild(w, WelfareLayer::kLobbyZ, WelfareLayer::kLobbyTag);
        step(0);
        w->onButtonClicked(nullptr, 0);
        EXPECT_EQ(claims.count, state == 0 ? 1 : 0) << state;
        EXPECT_EQ(scene->getChildByTag(WelfareLayer::kLobbyTag), nullptr) << state;
    }
}

// Uses state 1, where the main button claims nothing, so only the closing is tested. While not
// clickable, the close button and the back key are ignored; once the switch is back on, the back
// key closes the dialog.
TEST_F(Welfare, NotClickableKeepsItOpenAgainstCloseAndBackButNotTheMainButton) {
    engine::Scene* scene = stage();
    WelfareLayer* w = WelfareLayer::create(1, 1000, 3000, 2, 0, 3);
    ASSERT_NE(w, nullptr);
    scene->addChild(w, WelfareLayer::kLobbyZ, WelfareLayer::kLobbyTag);
    step(0);
    w->setClickable(false);
    w->onCloseMenuClicked(nullptr);
    w->keyBackClicked();
    EXPECT_EQ(scene->getChildByTag(WelfareLayer::kLobbyTag), w);
    w->setClickable(true);
    w->keyBackClicked();
    EXPECT_EQ(scene->getChildByTag(WelfareLayer::kLobbyTag), nullptr);

    // The first dialog is gone, so the main button needs a second one. It closes this one even
    // while not clickable.
    WelfareLayer* again = WelfareLayer::create(1, 1000, 3000, 2, 0, 3);
    scene->addChild(again, WelfareLayer::kLobbyZ, WelfareLayer::kLobbyTag);
    step(0);
    again->setClickable(false);
    again->onButtonClicked(nullptr, 0);
    EXPECT_EQ(scene->getChildByTag(WelfareLayer::kLobbyTag), nullptr);
}

}  // namespace
