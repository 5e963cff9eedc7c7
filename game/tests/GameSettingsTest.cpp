// The game's settings dialog on the package's art: the two radio pairs (throw by double or single
// tap, Sichuan dialect or Mandarin) pressed through the touch dispatcher, their round trip through the
// user defaults file and the game's sound object, the brightness floor, the board's touch area, and
// its picture.

#include "game/CGameSetPlane.h"

#include <gtest/gtest.h>

#include <string>

#include "game/GameAudio.h"
#include "game/GameDelegateEx.h"
#include "hall/ui/AudioEngine.h"
#include "platform/engine/art/Image.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/input/MenuItemToggle.h"
#include "platform/engine/services/UserDefault.h"
#include "table/framework/CustomSlider.h"
#include "testing/TouchDriver.h"
#include "testing/render/RenderFixtures.h"
#include "testing/table/TableSceneFixture.h"

namespace {

using engine::Point;
using testing_support::TouchDriver;
using P = CGameSetPlane;

class GameSettings : public testing_support::TableSceneFixture {
protected:
    void SetUp() override {
        TableSceneFixture::SetUp();
        store()->reset();
        GameAudio::purgeGameAudio();
        AudioEngine::setData = AudioSettingData();
    }
    void TearDown() override {
        closePlane();
        GameAudio::purgeGameAudio();
        GameAudio::throwMode = 1;
        GameAudio::yuYanNo = 0;
        store()->reset();
        TableSceneFixture::TearDown();
    }

    static engine::UserDefault* store() { return engine::UserDefault::getInstance(); }

    // The dialog as the lobby opens it: the game delegate's settings layer at (0, 0).
    P* open() {
        plane = dynamic_cast<P*>(GameDelegateEx::sharedLqdzGameDelegate()->getSettingLayer());
        if (!plane) return nullptr;
        plane->retain();  // the test looks at it after it leaves
        plane->setPosition(Point(0, 0));
        stage->addChild(plane, 90, 8);
        step(0);
        return plane;
    }
    void closePlane() {
        if (!plane) return;
        if (plane->getParent()) plane->removeFromParent();
        step(0);
        plane->release();
        plane = nullptr;
    }
    unsigned index(int tag) { return plane->toggle(tag)->getSelectedIndex(); }
    // A tap on the middle of a control, through the host's touch entry.
    static void tapOn(engine::Node* node) {
        const engine::Size s = node->getContentSize();
        TouchDriver::tap(node->convertToWorldSpace(Point(s.width / 2, s.height / 2)));
        step(0);
    }
    int saved(const char* key) {
        store()->reset();  // what reached the file
        return store()->getIntegerForKey(key, -1);
    }

    P* plane = nullptr;
};

TEST_F(GameSettings, ChoosingSingleTapAndMandarinSurvivesClosingAndReopening) {
    ASSERT_NE(open(), nullptr);
    // Fresh defaults: double tap, Sichuan dialect.
    EXPECT_EQ(index(P::kDoubleTapToggle), 1u);
    EXPECT_EQ(index(P::kSingleTapToggle), 0u);
    EXPECT_EQ(index(P::kSichuanToggle), 1u);
    EXPECT_EQ(index(P::kMandarinToggle), 0u);

    tapOn(plane->toggle(P::kSingleTapToggle));
    tapOn(plane->toggle(P::kMandarinToggle));
    EXPECT_EQ(GameAudio::throwMode, 0);
    EXPECT_EQ(GameAudio::yuYanNo, 1);
    EXPECT_EQ(index(P::kDoubleTapToggle), 0u);
    EXPECT_EQ(index(P::kSichuanToggle), 0u);

    tapOn(plane->menuItem(P::kCloseButton));
    ASSERT_EQ(plane->getParent(), nullptr) << "the close button leaves the dialog open";
    closePlane();
    EXPECT_EQ(saved("throw_mode"), 0);
    EXPECT_EQ(saved("yuyan_no"), 1);

    // The next table's sound object reads them back, and so does the dialog.
    GameAudio::purgeGameAudio();
    GameAudio::throwMode = 7;
    GameAudio::yuYanNo = 7;
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(GameAudio::throwMode, 0);
    EXPECT_EQ(GameAudio::yuYanNo, 1);
    EXPECT_EQ(index(P::kDoubleTapToggle), 0u);
    EXPECT_EQ(index(P::kSingleTapToggle), 1u);
    EXPECT_EQ(index(P::kSichuanToggle), 0u);
    EXPECT_EQ(index(P::kMandarinToggle), 1u);
}

TEST_F(GameSettings, EachPairBehavesAsRadioButtons) {
    // The pressed box and the state before; the pair's indexes and the static after.
    const struct {
        int pressed;
        int before;              // the static's value before the press
        unsigned first, second;  // double tap / single tap, or Sichuan / Mandarin
        int after;
    } cases[] = {
        {P::kDoubleTapToggle, 1, 0, 1, 0},  // deselecting double tap selects single tap
        {P::kDoubleTapToggle, 0, 1, 0, 1}, {P::kSingleTapToggle, 1, 0, 1, 0},
        {P::kSingleTapToggle, 0, 1, 0, 1},  // deselecting single tap selects double tap
        {P::kSichuanToggle, 0, 0, 1, 1},    // deselecting Sichuan selects Mandarin
        {P::kSichuanToggle, 1, 1, 0, 0},   {P::kMandarinToggle, 0, 0, 1, 1},
        {P::kMandarinToggle, 1, 1, 0, 0},  // deselecting Mandarin selects Sichuan
    };
    for (const auto& c : cases) {
        const bool throwPair = c.pressed == P::kDoubleTapToggle || c.pressed == P::kSingleTapToggle;
        GameAudio::shareGameAudio();
        (throwPair ? GameAudio::throwMode : GameAudio::yuYanNo) = c.before;
        ASSERT_NE(open(), nullptr);
        tapOn(plane->toggle(c.pressed));
        const int first = throwPair ? P::kDoubleTapToggle : P::kSichuanToggle;
        const int second = throwPair ? P::kSingleTapToggle : P::kMandarinToggle;
        EXPECT_EQ(index(first), c.first) << c.pressed << " from " << c.before;
        EXPECT_EQ(index(second), c.second) << c.pressed << " from " << c.before;
        EXPECT_EQ(throwPair ? GameAudio::throwMode : GameAudio::yuYanNo, c.after) << c.pressed;
        closePlane();
    }
}

TEST_F(GameSettings, ClosingSavesTheModesAndTheSoundSettings) {
    ASSERT_NE(open(), nullptr);
    tapOn(plane->toggle(P::kSilenceToggle));
    EXPECT_EQ(AudioEngine::setData.silenceMode, 1);
    plane->slider(P::kMusicSlider)->setEnabled(true);
    closePlane();
    EXPECT_EQ(saved("silence_mode"), 1);
    EXPECT_EQ(saved("save_energine"), 0);
    EXPECT_EQ(saved("throw_mode"), 1);
    EXPECT_EQ(saved("yuyan_no"), 0);
}

TEST_F(GameSettings, BrightnessStopsAtThirty) {
    ASSERT_NE(open(), nullptr);
    CustomSlider* slider = plane->slider(P::kBrightnessSlider);
    ASSERT_NE(slider, nullptr);
    EXPECT_FLOAT_EQ(slider->getMinimumValue(), 30.0f);
    EXPECT_FLOAT_EQ(slider->getMaximumValue(), 255.0f);
    // Dragged from the thumb far past the track's left end.
    AudioEngine::setData.screenBrightness = 200;
    slider->setValue(200);
    const Point from = slider->convertToWorldSpace(
        Point(slider->getContentSize().width * (170.0f / 225), slider->getContentSize().height / 2));
    TouchDriver::drag(0, from, from - Point(600, 0), 6);
    step(0);
    EXPECT_FLOAT_EQ(slider->getValue(), 30.0f);
    EXPECT_EQ(AudioEngine::setData.screenBrightness, 30);
    slider->setValue(0);
    EXPECT_FLOAT_EQ(slider->getValue(), 30.0f);
}

TEST_F(GameSettings, ATouchBesideTheBoardClosesTheDialogAndOneOnItDoesNot) {
    ASSERT_NE(open(), nullptr);
    engine::Node* board = plane->getChildByTag(P::kBoard);
    ASSERT_NE(board, nullptr);
    const engine::Rect box = board->boundingBox();
    TouchDriver::tap(Point(box.getMidX(), box.getMinY() + 20));  // on the board, on no control
    step(0);
    EXPECT_NE(plane->getParent(), nullptr);
    TouchDriver::tap(Point(box.getMinX() - 20, box.getMidY()));
    step(0);
    EXPECT_EQ(plane->getParent(), nullptr);
}

TEST_F(GameSettings, Picture) {
    ASSERT_NE(open(), nullptr);
    engine::Image image;
    ASSERT_TRUE(testing_support::renderToImage(stage, 1280, 720, image));
    EXPECT_EQ(testing_support::compareWithGolden(image, HC_SOURCE_DIR, "game_settings", 2), "");
}

}  // namespace
