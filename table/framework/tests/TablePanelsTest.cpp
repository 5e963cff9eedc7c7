// The table's panels on the package's own art and texts: the settings panel and its user defaults,
// the chat panel's cut and rate limit, the quick top-up's offers, the art they release, and the
// golden pictures of the table with each panel open.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hall/ui/AudioEngine.h"
#include "platform/audio/SoundEngine.h"
#include "platform/engine/art/Image.h"
#include "platform/engine/art/SpriteFrame.h"
#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/art/TextureCache.h"
#include "platform/engine/input/Menu.h"
#include "platform/engine/input/MenuItemToggle.h"
#include "platform/engine/render/FontRasterizer.h"
#include "platform/engine/services/UserDefault.h"
#include "table/framework/ChatDelegate.h"
#include "table/framework/ChatPlane.h"
#include "table/framework/ChatTip.h"
#include "table/framework/CustomSlider.h"
#include "table/framework/SettingUpPlane.h"
#include "table/framework/SkyPayPlane.h"
#include "testing/TouchDriver.h"
#include "testing/hall/IconvOracle.h"
#include "testing/render/RenderFixtures.h"
#include "testing/table/TableSceneFixture.h"

namespace {

using engine::Point;
using testing_support::TouchDriver;
using P = SettingUpPlane;

// A failed conversion is reported as a test failure with the text in question, but the function
// still returns whatever was written, so a caller that needs an exact length asserts the size
// itself.
std::string gbkOf(const std::string& utf8) {
    testing_support::IconvOracle toGbk("CP936", "UTF-8");
    std::string gb;
    EXPECT_TRUE(toGbk.ok() && toGbk.convert(utf8, gb)) << utf8;
    return gb;
}

// Whether iconv reads the bytes as whole GBK characters.
bool wholeGbk(const std::string& gbk) {
    // Conversion runs the opposite way to gbkOf(). A text cut after the first byte of a two-byte
    // character does not convert, so the result is false.
    testing_support::IconvOracle toUtf8("UTF-8", "CP936");
    std::string out;
    return toUtf8.ok() && toUtf8.convert(gbk, out);
}

// Takes the place of the table as the panel's delegate. The text is copied into a std::string, so
// the records stay valid after the panel that sent them is released.
class RecordingChat : public ChatDelegate {
public:
    void chatToTable(const char* text) override { sent.push_back(text); }
    std::vector<std::string> sent;
};

// The audio settings and the chat clock are static and outlive a test, so the fixture saves or
// replaces them in SetUp() and puts them back in TearDown(). Tests may therefore overwrite
// AudioEngine::setData freely, as long as they do it before opening the panel under test.
class Panels : public testing_support::TableSceneFixture {
protected:
    void SetUp() override {
        TableSceneFixture::SetUp();
        AudioEngine::shareAudioEngine();  // loads the saved settings once, before a test sets its own
        saved = AudioEngine::setData;
        // The lambda reads this fixture's own counter, so time stands still unless a test moves
        // it.
        ChatPlane::setClock([this] { return now; });
    }
    void TearDown() override {
        // The clock holds a pointer to this fixture and must be dropped before the fixture is
        // destroyed.
        ChatPlane::setClock(nullptr);
        AudioEngine::setData = saved;
        TableSceneFixture::TearDown();
    }

    // Null once the panel has left the table, so the tests use it both to reach the panel and to
    // check that it is open. After a close it must be called again, as an older pointer may be
    // dead.
    SettingUpPlane* settings() {
        return dynamic_cast<SettingUpPlane*>(table->getChildByTag(BaseGame::kSettingTag));
    }
    ChatPlane* chat() { return dynamic_cast<ChatPlane*>(table->getChildByTag(BaseGame::kChatTag)); }
    SkyPayPlane* skyPay() {
        // The top-up panel is searched for by type rather than by tag; the first match is
        // returned.
        for (engine::Node* child : table->getChildren())
            if (auto* p = dynamic_cast<SkyPayPlane*>(child)) return p;
        return nullptr;
    }
    // A chat panel of its own (retained), not on stage, with the recording delegate.
    ChatPlane* loosePanel(bool unlimited, bool longTexts) {
        ChatPlane* p = ChatPlane::create(unlimited, longTexts, 9);
        // The extra reference keeps the panel alive without a parent; the caller must release it
        // when done.
        p->retain();
        p->setDelegate(&recorder);
        return p;
    }
    // Runs the send handler directly, without a touch. On a panel that is on the table a
    // successful send also closes it, so the pointer passed in may be dead afterwards unless the
    // caller retained it.
    void send(ChatPlane* panel, const std::string& utf8) {
        panel->getEditBox()->setText(utf8);
        panel->sendChatMessage(nullptr);
    }
    // The offers sit inside menus, one level below the panel, so the tag is looked for in the
    // panel's Menu children and not in the panel itself.
    static engine::Node* button(SkyPayPlane* panel, int tag) {
        for (engine::Node* child : panel->getChildren())
            if (dynamic_cast<engine::Menu*>(child) && child->getChildByTag(tag))
                return child->getChildByTag(tag);
        return nullptr;
    }
    bool picture(const char* golden) {
        engine::Image image;
        if (!testing_support::renderToImage(engine::Director::getInstance()->getRunningScene(), 1280, 720,
                                            image))
            return false;
        // An empty string from the comparison means that the picture matches; otherwise the text
        // describes the difference and becomes the failure message.
        const std::string diff = testing_support::compareWithGolden(image, HC_SOURCE_DIR, golden, 2);
        EXPECT_EQ(diff, "") << golden;
        return diff.empty();
    }

    AudioSettingData saved;
    // Seconds on the chat panel's clock, moved by hand.
    long long now = 1000;
    RecordingChat recorder;
};

TEST_F(Panels, OpeningWithEnergySavingSavedGreysEverythingAndSilences) {
    // The settings are filled in before the panel opens, because it takes its toggles, sliders and
    // volumes from them at that moment.
    AudioEngine::setData = AudioSettingData();
    AudioEngine::setData.saveEnergy = 1;
    AudioEngine::setData.backgroundVolume = 0.7;
    AudioEngine::setData.screenBrightness = 200;
    table->menuSettingCallback(nullptr);
    SettingUpPlane* p = settings();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->toggle(P::kSavingToggle)->getSelectedIndex(), 1u);
    EXPECT_EQ(p->toggle(P::kSilenceToggle)->getSelectedIndex(), 0u);
    // Energy saving overrides silence: the silence toggle shows off, as saved, but cannot be
    // pressed while energy saving is on.
    EXPECT_FALSE(p->toggle(P::kSilenceToggle)->isEnabled());
    for (int tag : {P::kMusicSlider, P::kEffectsSlider, P::kBrightnessSlider})
        EXPECT_FALSE(p->slider(tag)->isEnabled()) << tag;
    for (int tag :
         {P::kMusicOff, P::kMusicOn, P::kEffectsOff, P::kEffectsOn, P::kBrightnessLow, P::kBrightnessHigh})
        EXPECT_FALSE(p->menuItem(tag)->isEnabled()) << tag;
    // The engine is muted while the slider keeps 0.7. The two must stay apart, or the volume to
    // return to would be lost when the mode ends.
    EXPECT_EQ(engine::SoundEngine::instance().getBackgroundMusicVolume(), 0.0f);
    EXPECT_EQ(engine::SoundEngine::instance().getEffectsVolume(), 0.0f);
    EXPECT_EQ(p->slider(P::kMusicSlider)->getValue(), 0.7f) << "the saved volume stays on the slider";

    // Off again with silence off: volumes, sliders and brightness come back.
    p->toggle(P::kSavingToggle)->setSelectedIndex(0);
    p->energySavingMode(p->toggle(P::kSavingToggle));
    EXPECT_EQ(AudioEngine::setData.saveEnergy, 0);
    EXPECT_NEAR(engine::SoundEngine::instance().getBackgroundMusicVolume(), 0.7f, 1e-6);
    EXPECT_TRUE(p->slider(P::kBrightnessSlider)->isEnabled());
    EXPECT_TRUE(p->menuItem(P::kMusicOn)->isEnabled());
}

// Both modes are on at the start. Ending energy saving must hand control back to silence: the
// music stays at zero with its slider greyed, while brightness, which silence does not govern,
// becomes adjustable again.
TEST_F(Panels, EnergySavingOffWithSilenceOnKeepsTheVolumesAtZero) {
    AudioEngine::setData = AudioSettingData();
    AudioEngine::setData.silenceMode = 1;
    AudioEngine::setData.saveEnergy = 1;
    AudioEngine::setData.backgroundVolume = 0.6;
    table->menuSettingCallback(nullptr);
    SettingUpPlane* p = settings();
    ASSERT_NE(p, nullptr);
    p->toggle(P::kSavingToggle)->setSelectedIndex(0);
    p->energySavingMode(p->toggle(P::kSavingToggle));
    EXPECT_EQ(engine::SoundEngine::instance().getBackgroundMusicVolume(), 0.0f);
    EXPECT_FALSE(p->slider(P::kMusicSlider)->isEnabled());
    EXPECT_TRUE(p->slider(P::kBrightnessSlider)->isEnabled());
    EXPECT_EQ(AudioEngine::setData.silenceMode, 1);

    // The brightness slider leaves silence on.
    p->slider(P::kBrightnessSlider)->setValue(120);
    EXPECT_EQ(AudioEngine::setData.screenBrightness, 120);
    EXPECT_EQ(p->toggle(P::kSilenceToggle)->getSelectedIndex(), 1u);
}

// Asking for full volume while silent has to end silence too, both on the toggle and in the
// settings. Otherwise the slider would show 1.0 with nothing to be heard.
TEST_F(Panels, TheMusicOnButtonSavesFullVolumeAndTurnsTheModesOff) {
    AudioEngine::setData = AudioSettingData();
    AudioEngine::setData.silenceMode = 1;
    table->menuSettingCallback(nullptr);
    SettingUpPlane* p = settings();
    ASSERT_NE(p, nullptr);
    // The button is greyed in silence mode; its handler is what a press runs.
    p->openGameEffect(nullptr);
    EXPECT_EQ(p->slider(P::kMusicSlider)->getValue(), 1.0f);
    EXPECT_EQ(AudioEngine::setData.backgroundVolume, 1.0);
    EXPECT_EQ(p->toggle(P::kSilenceToggle)->getSelectedIndex(), 0u);
    EXPECT_EQ(AudioEngine::setData.silenceMode, 0);

    // setValueNoEvent clamps and calls nothing.
    AudioEngine::setData.screenBrightness = 77;
    // The slider's upper end is 255, so 300 becomes 255. The saved 77 staying put shows that no
    // handler ran.
    p->slider(P::kBrightnessSlider)->setValueNoEvent(300);
    EXPECT_EQ(p->slider(P::kBrightnessSlider)->getValue(), 255.0f);
    EXPECT_EQ(AudioEngine::setData.screenBrightness, 77);
}

// Closing is the step that writes to the user defaults, so the stored keys are read only after the
// panel has gone.
TEST_F(Panels, ATouchOutsideTheBoardClosesThePanelAndSavesTheSettings) {
    AudioEngine::setData = AudioSettingData();
    table->menuSettingCallback(nullptr);
    SettingUpPlane* p = settings();
    ASSERT_NE(p, nullptr);
    p->toggle(P::kSilenceToggle)->setSelectedIndex(1);
    p->silenceMode(p->toggle(P::kSilenceToggle));
    p->toggle(P::kSavingToggle)->setSelectedIndex(1);
    p->energySavingMode(p->toggle(P::kSavingToggle));
    p->slider(P::kEffectsSlider)->setValueNoEvent(0.25f);

    // A touch on the board that hits no control keeps the panel.
    engine::Node* board = p->getChildByTag(P::kBoard);
    const engine::Rect box = board->boundingBox();
    // This point is 20 units in from the board's lower left corner, clear of the controls, so it
    // tests the board's own area.
    TouchDriver::tap(Point(box.getMinX() + 20, box.getMinY() + 20));
    step(0);
    ASSERT_EQ(settings(), p);

    TouchDriver::tap(Point(5, 5));
    step(0);
    EXPECT_EQ(settings(), nullptr);
    engine::UserDefault* store = engine::UserDefault::getInstance();
    // The default of -1 tells a key that was not written from a saved 0. The spelling of both keys
    // is part of the stored data: changing one would lose the value users already have.
    EXPECT_EQ(store->getIntegerForKey("silence_mode", -1), 1);
    EXPECT_EQ(store->getIntegerForKey("save_energine", -1), 1);
}

TEST_F(Panels, OutgoingChatIsCutAtTheLastWholeCharacterBeforeTheLimit) {
    // 59 ASCII bytes, then a two-byte character at bytes 59 and 60 that straddles the 60-byte limit.
    const std::string ascii(59, 'a');
    // In GBK each of the two Chinese characters takes two bytes, giving 59 + 4 = 63. In UTF-8 they
    // take three each, so the limit has to be counted after the conversion.
    const std::string straddling = ascii + "中文";
    const std::string gbk = gbkOf(straddling);
    ASSERT_EQ(gbk.size(), 63u);
    // The member flag goes to loosePanel() as longTexts and selects the limit: 60 bytes without
    // it, 250 with it. In the first case a plain cut at 60 would keep half a character, so 59
    // bytes are expected.
    struct Case {
        const char* name;
        bool member;
        std::string utf8;
        std::string sent;  // GBK
    } cases[] = {
        {"non-member, straddling", false, straddling, gbk.substr(0, 59)},
        {"member, whole", true, straddling, gbk},
        {"100 ASCII, non-member", false, std::string(100, 'b'), std::string(60, 'b')},
        {"100 ASCII, member", true, std::string(100, 'b'), std::string(100, 'b')},
        {"300 ASCII, member", true, std::string(300, 'c'), std::string(250, 'c')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.sent.clear();
        // A new panel is made for each case because the clock stays at 1000: a single panel under
        // the rate limit would refuse the second text.
        ChatPlane* p = loosePanel(false, c.member);
        send(p, c.utf8);
        p->release();
        ASSERT_EQ(recorder.sent.size(), 1u);
        EXPECT_EQ(recorder.sent[0], c.sent);
        EXPECT_TRUE(wholeGbk(recorder.sent[0]));
    }
    // A member's 250-byte limit falls inside a character the same way.
    const std::string longer = std::string(249, 'd') + "中";
    // Here the text is 249 + 2 = 251 bytes, so a cut at 250 would split the last character and the
    // result falls back to 249.
    EXPECT_EQ(ChatPlane::cutGbk(gbkOf(longer), 250), std::string(249, 'd'));
}

// Sends are tried at 1000, 1001 and 1002. The one at 1001 is refused and the one at 1002 passes,
// which also shows that a refused text does not restart the wait: counted from 1001, only one
// second would have gone by.
TEST_F(Panels, ChatRateLimitWithinOnePanel) {
    ChatPlane* p = loosePanel(false, false);
    send(p, "one");
    now += 1;
    send(p, "two");
    EXPECT_EQ(recorder.sent, std::vector<std::string>{"one"}) << "less than 2 seconds after the last send";
    now += 1;
    send(p, "three");
    EXPECT_EQ(recorder.sent, (std::vector<std::string>{"one", "three"}));
    p->release();

    recorder.sent.clear();
    // With the unlimited flag two texts in the same second both pass.
    ChatPlane* admin = loosePanel(true, false);
    send(admin, "x");
    send(admin, "y");
    EXPECT_EQ(recorder.sent, (std::vector<std::string>{"x", "y"}));
    admin->release();
}

// Runs the panel on a table that has been entered, so a sent text can be followed as far as the
// server. Closing destroys the panel, which is why chat() is asked again after each step.
TEST_F(Panels, TheChatPanelSendsThroughTheTableAndClosesAfterEveryChoice) {
    enterTable();
    table->menuChatCallback(nullptr);
    ASSERT_NE(chat(), nullptr);
    // Send with an empty edit box: closes, nothing sent.
    chat()->sendChatMessage(nullptr);
    EXPECT_EQ(chat(), nullptr);

    table->menuChatCallback(nullptr);
    send(chat(), "你好");
    EXPECT_EQ(chat(), nullptr);
    ASSERT_TRUE(received(testing_support::game::kChatToTable));

    // A picked phrase always closes the panel, also when the limit refuses it.
    table->menuChatCallback(nullptr);
    ChatPlane* p = chat();
    // Sending closes the panel and would free it. The extra reference lets the same panel, with
    // its time of last send, be put back on the table for the second try.
    p->retain();
    send(p, "first");
    table->addChild(p, BaseGame::kPanelZ, BaseGame::kChatTag);
    engine::TableViewCell* row = p->getTableView()->cellAtIndex(0);
    ASSERT_NE(row, nullptr);
    // The clock has not moved since "first", so the limit refuses the phrase. It still lands in
    // the edit box and the panel still closes.
    p->tableCellTouched(p->getTableView(), row);
    EXPECT_EQ(chat(), nullptr);
    EXPECT_EQ(p->getEditBox()->getText(), text("G_CHAT_0"));
    p->release();
    ASSERT_TRUE(received(testing_support::game::kChatToTable, 2));
    // Gives a wrongly sent third message the chance to arrive before the count. The two expected
    // ones are the greeting and "first".
    settle();
    EXPECT_EQ(server->count(testing_support::game::kChatToTable), 2);
}

TEST_F(Panels, TopUpCodesByButtonAndByTouchArea) {
    table->onStartupSkyPay();
    SkyPayPlane* p = skyPay();
    ASSERT_NE(p, nullptr);
    // By button: the first and the last.
    p->pay(button(p, 1200));
    EXPECT_EQ(table->payCodes, std::vector<int>{2});
    EXPECT_EQ(skyPay(), nullptr);
    table->onStartupSkyPay();
    skyPay()->pay(button(skyPay(), 1230));
    EXPECT_EQ(table->payCodes, (std::vector<int>{2, 15}));

    // Touch points are offsets from the visible centre. Each x is written as an area's base plus a
    // distance into it; the bases lie 128 apart (-246, -118, 10, 138).
    struct Case {
        Point centred;
        int code;
    } areas[] = {
        {Point(-246 + 1, 27), 2},
        {Point(-118 + 50, 80), 6},
        {Point(10 + 107, 132), 10},
        {Point(138 + 108, 133), 15},
    };
    const Point centre = BaseGame::visibleCentre();
    for (const auto& a : areas) {
        SCOPED_TRACE(a.code);
        table->payCodes.clear();
        table->createTradeSuccess();  // the payment overlay holds the screen while a trade is made
        table->onStartupSkyPay();
        ASSERT_NE(skyPay(), nullptr);
        TouchDriver::down(0, centre + a.centred);
        TouchDriver::up(0, centre + a.centred);
        step(0);
        EXPECT_EQ(table->payCodes, std::vector<int>{a.code});
        EXPECT_EQ(skyPay(), nullptr);
    }
    // The three higher tags have their own codes. Any other tag tried here, such as 7, gets the
    // code of the lowest offer, 2.
    for (int tag : {1200, 1210, 1220, 1230, 7})
        EXPECT_EQ(SkyPayPlane::amountCodeOfTag(tag), tag == 1210   ? 6
                                                     : tag == 1220 ? 10
                                                     : tag == 1230 ? 15
                                                                   : 2);

    // Between two offers on the board: open, nothing called; outside the board: closed, nothing called.
    table->payCodes.clear();
    table->createTradeSuccess();
    table->onStartupSkyPay();
    // The x of -130 is 116 past the first base and 12 short of the second, so it falls into the
    // gap between two areas.
    TouchDriver::tap(centre + Point(-130, 80));
    step(0);
    EXPECT_NE(skyPay(), nullptr);
    TouchDriver::tap(Point(5, 5));
    step(0);
    EXPECT_EQ(skyPay(), nullptr);
    EXPECT_TRUE(table->payCodes.empty());

    // Without a table scene a button only closes the panel.
    SkyPayPlane* alone = SkyPayPlane::create(nullptr);
    stage->addChild(alone);
    alone->pay(nullptr);
    EXPECT_EQ(alone->getParent(), nullptr);
}

TEST_F(Panels, APanelReleasesTheTextureItsSheetLoaded) {
    engine::TextureCache* textures = engine::TextureCache::getInstance();
    const std::string widgets = textures->keyForTexture(
        engine::SpriteFrameCache::getInstance()->spriteFrameByName("game_top.png")->getTexture());
    ASSERT_FALSE(widgets.empty());
    table->menuSettingCallback(nullptr);
    engine::SpriteFrame* board =
        engine::SpriteFrameCache::getInstance()->spriteFrameByName("settingboard.png");
    ASSERT_NE(board, nullptr);
    // The key is copied while the panel is open, because the frame and its texture may be gone
    // once it closes.
    const std::string loaded = textures->keyForTexture(board->getTexture());
    ASSERT_NE(loaded.find("setting_dialog"), std::string::npos) << loaded;
    table->keyBackClicked();
    EXPECT_EQ(settings(), nullptr);
    // The sheet's frames have to leave the cache along with the texture, since a frame left behind
    // would keep the texture in use.
    EXPECT_EQ(engine::SpriteFrameCache::getInstance()->spriteFrameByName("sliderThumb.png"), nullptr);
    EXPECT_EQ(textures->textureForKey(loaded), nullptr);
    EXPECT_NE(engine::SpriteFrameCache::getInstance()->spriteFrameByName("game_top.png"), nullptr)
        << "the table's own sheet stays";
}

TEST_F(Panels, GoldenPicturesOfTheTableWithEachPanelOpen) {
    ASSERT_TRUE(engine::FontRasterizer::instance().useForMeasurement(true));
    ChatTip* own = dynamic_cast<ChatTip*>(table->getChildByTag(BaseGame::kOwnChatTipTag));
    own->show("大家好，很高兴见到各位！");
    // Fixed values put the sliders in the same places on every run, which the comparison with a
    // stored picture depends on.
    AudioEngine::setData = AudioSettingData();
    AudioEngine::setData.backgroundVolume = 0.5;
    AudioEngine::setData.gameVolume = 0.8;
    AudioEngine::setData.screenBrightness = 180;
    table->menuSettingCallback(nullptr);
    step(0);
    picture("table_settings");
    // The back key closes the open panel, so the next picture shows only its own.
    table->keyBackClicked();

    table->menuChatCallback(nullptr);
    step(0);
    picture("table_chat");
    table->keyBackClicked();

    table->onStartupSkyPay();
    step(0);
    picture("table_top_up");
    engine::FontRasterizer::instance().useForMeasurement(false);
}

}  // namespace

namespace {

// Goes through the four combinations of the two modes and compares what is heard while the panel
// is open with what is stored after it closes. Only with both off is 0.4 heard, yet 0.4 is stored
// in all four.
TEST_F(Panels, SilenceAndEnergySavingAsTheyAreSavedAndHeard) {
    struct Case {
        int silence, saving;
        float music;  // heard while the panel is open
    } cases[] = {{0, 0, 0.4f}, {1, 0, 0.0f}, {0, 1, 0.0f}, {1, 1, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.silence) + "," + std::to_string(c.saving));
        AudioEngine::setData = AudioSettingData();
        AudioEngine::setData.backgroundVolume = 0.4;
        AudioEngine::setData.screenBrightness = 150;
        table->menuSettingCallback(nullptr);
        SettingUpPlane* p = settings();
        ASSERT_NE(p, nullptr);
        // Silence is set first because energy saving greys its toggle; this is the order a player
        // could follow.
        if (c.silence) {
            p->toggle(P::kSilenceToggle)->setSelectedIndex(1);
            p->silenceMode(p->toggle(P::kSilenceToggle));
        }
        if (c.saving) {
            p->toggle(P::kSavingToggle)->setSelectedIndex(1);
            p->energySavingMode(p->toggle(P::kSavingToggle));
        }
        EXPECT_NEAR(engine::SoundEngine::instance().getBackgroundMusicVolume(), c.music, 1e-6);
        p->closeBoard(nullptr);
        ASSERT_EQ(settings(), nullptr);
        engine::UserDefault* store = engine::UserDefault::getInstance();
        EXPECT_EQ(store->getIntegerForKey("silence_mode", -1), c.silence);
        EXPECT_EQ(store->getIntegerForKey("save_energine", -1), c.saving);
        EXPECT_NEAR(store->getFloatForKey("background_vol", -1), 0.4f, 1e-6)
            << "a mode leaves the saved volume";
        EXPECT_EQ(store->getIntegerForKey("screen_bright", -1), 150);
    }
}

TEST_F(Panels, ATouchThatEndsOutsideTheChatBoardClosesThePanel) {
    table->menuChatCallback(nullptr);
    ChatPlane* p = chat();
    ASSERT_NE(p, nullptr);
    const engine::Rect box = p->getChildByTag(ChatPlane::kBoardTag)->boundingBox();
    // Ten units in from the lower right corner of the board, so still inside it.
    TouchDriver::tap(Point(box.getMaxX() - 10, box.getMinY() + 10));
    step(0);
    EXPECT_EQ(chat(), p) << "a touch on the board keeps it";
    TouchDriver::tap(Point(5, 5));
    step(0);
    EXPECT_EQ(chat(), nullptr);
    EXPECT_TRUE(recorder.sent.empty());
}

}  // namespace
