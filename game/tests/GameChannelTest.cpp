// The table scene's game channel and side features on the real scene, against the game stand-in over
// loopback: the lottery's notices as the stand-in sends them (records laid out here by their byte
// offsets) and the requests it decodes, the lottery dialog pressed through the touch dispatcher, its
// phone-number check, the notice board and the low-battery settings on a stepped clock, and the
// share picker without the chat app.

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "game/BmPlane.h"
#include "game/CSharePlane.h"
#include "game/Game.h"
#include "hall/ui/AudioEngine.h"
#include "hall/ui/NumberLabel.h"
#include "hall/ui/Toast.h"
#include "platform/engine/art/Image.h"
#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/input/MenuItem.h"
#include "platform/engine/nodes/LabelTTF.h"
#include "platform/engine/nodes/Sprite.h"
#include "platform/engine/services/UserDefault.h"
#include "platform/share/ScriptedShareBackend.h"
#include "platform/share/ShareKit.h"
#include "testing/TouchDriver.h"
#include "testing/lqdz/GameSceneFixture.h"
#include "testing/render/RenderFixtures.h"

namespace {

namespace g = testing_support::game;
using engine::Point;
using testing_support::TableHall;
using testing_support::TouchDriver;

// A record of `bytes` zero bytes with little-endian words at the given word indexes.
std::string words(size_t bytes, std::initializer_list<std::pair<int, int32_t>> values) {
    // Words not named stay 0, and the indexing is unchecked, so the caller must keep index * 4 + 3
    // below `bytes`. For example, words(16, {{3, -1}}) sets bytes 12 to 15 to FF and leaves the
    // first twelve at zero.
    std::string r(bytes, '\0');
    for (const auto& v : values) {
        // Going through the unsigned type makes the shifts well defined for negative values: -1
        // becomes 0xFFFFFFFF and gives four FF bytes.
        const uint32_t u = static_cast<uint32_t>(v.second);
        for (int i = 0; i < 4; ++i) r[v.first * 4 + i] = static_cast<char>((u >> (8 * i)) & 0xFF);
    }
    return r;
}

// The lottery state: word 0 the wait, 1 the remaining time, 2 and 3 the cap's factors, 4 the draws
// left, 5 the value on offer.
std::string lotteryInfo(int wait, int remaining, int f1, int f2, int draws, int value) {
    // Six words of four bytes fill the 24 bytes exactly, so a further field needs a larger record
    // as well as a new index.
    return words(24, {{0, wait}, {1, remaining}, {2, f1}, {3, f2}, {4, draws}, {5, value}});
}

// The draw result: word 3 the user, word 12 the prize kind, word 13 the amount.
std::string lotteryResult(int user, int kind, int amount) {
    // 56 bytes hold the words 0 to 13. The ones between the user and the prize kind, and the first
    // three, stay zero.
    return words(56, {{3, user}, {12, kind}, {13, amount}});
}

// The digits become text so that a failed comparison prints them readably. A missing label gives a
// word no row of digits can equal, so the check fails instead of dereferencing null.
std::string digitsOf(NumberLabel* label) {
    return label ? std::string(label->getDigits().begin(), label->getDigits().end()) : "<none>";
}

// Little-endian hex of a chair word, as the stand-in shows channel data.
std::string chairHex(int chair) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    // The lowest byte comes first, and within a byte the high half comes first, so chair 2 reads
    // "02000000".
    for (int i = 0; i < 4; ++i) {
        const int b = (chair >> (8 * i)) & 0xFF;
        out += hex[b >> 4];
        out += hex[b & 15];
    }
    return out;
}

// Each test starts with the game scene already open. The helpers either feed a notice in from the
// server side and look at the scene, or touch the scene and look at what the server decoded.
class GameChannel : public testing_support::GameSceneFixture {
protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        // The share kit is ended before the scene opens and again after it is gone, so a backend
        // installed by one test does not carry over into the next.
        engine::share::ShareKit::end();
        openGame();
    }
    void TearDown() override {
        GameSceneFixture::TearDown();
        engine::share::ShareKit::end();
    }

    // The notice reaches the scene through the dispatcher.
    void notice(int32_t id, const std::string& record) {
        // The record must have been handled before the caller looks at the scene, hence the wait.
        // A failed ASSERT here leaves only this helper: the test goes on with the failure
        // recorded.
        server->notify(id, record);
        ASSERT_TRUE(catchUp());
    }
    // Looked up afresh on each call, because a new lottery state replaces the dialog and the close
    // button removes it. A pointer kept across either would dangle. The result is null when no
    // dialog is open.
    BmPlane* dialog() { return dynamic_cast<BmPlane*>(table->getChildByTag(Game::kLotteryDialogTag)); }
    // The channel messages the stand-in decoded with this message id.
    std::vector<testing_support::DecodedRequest> channel(unsigned int msgId) {
        // The decoded fields are text, so the id is compared in its decimal form. The copies keep
        // the order of the server's list, which is why the tests take back() as the latest
        // message.
        std::vector<testing_support::DecodedRequest> out;
        for (const auto& d : server->requestsWith(g::kChannelMsg))
            if (d.fields.at("msgId") == std::to_string(msgId)) out.push_back(d);
        return out;
    }
    bool receivedChannel(unsigned int msgId, size_t n = 1) {
        // The count runs over the whole test, not from this call, so a second message of the same
        // kind needs n = 2. Asking for at least n keeps an extra message from making the wait miss
        // its moment.
        return until([&] { return channel(msgId).size() >= n; });
    }
    // Returns void because ASSERT_NE can only be used in such a function. The middle is computed
    // in the node's own space and converted, since the touch driver works in world points.
    static void tapOn(engine::Node* node) {
        ASSERT_NE(node, nullptr);
        const engine::Size s = node->getContentSize();
        TouchDriver::tap(node->convertToWorldSpace(Point(s.width / 2, s.height / 2)));
        // Runs the scene once without moving the clock, so timed checks after a tap still count
        // from the same moment.
        step(0);
    }
    std::string toastOn(engine::Node* node) {
        engine::Node* toast = node->getChildByTag(Toast::kToastTag);
        if (!toast) return std::string();
        // The first label among the toast's children is its message. No toast and a toast without
        // a label both give the empty string.
        for (engine::Node* child : toast->getChildren())
            if (auto* label = dynamic_cast<engine::LabelTTF*>(child)) return label->getString();
        return std::string();
    }
    engine::MenuItem* lotteryButton() { return table->getLotteryButton(); }
    // The text the notice board shows now, or empty.
    std::string boardText() {
        for (engine::Node* child : table->getChildren()) {
            // The board is recognised by its z-order alone, so another child of the table at 85
            // placed before it would hide it from this search.
            if (child->getZOrder() != 85) continue;
            engine::Node* view = child->getChildByTag(1000);
            if (!view) return std::string();
            // The text label sits two levels below the tagged view, so a change in that nesting
            // makes this return empty even while a text is showing.
            for (engine::Node* n : view->getChildren())
                for (engine::Node* l : n->getChildren())
                    if (auto* label = dynamic_cast<engine::LabelTTF*>(l)) return label->getString();
        }
        return std::string();
    }
};

TEST_F(GameChannel, DrawsLeftShowTheLotteryButtonAnimatedOnlyWithDraws) {
    EXPECT_EQ(lotteryButton(), nullptr);
    const struct {
        int draws;
        bool animated;
    } cases[] = {{2, true}, {0, false}, {1, true}};
    for (const auto& c : cases) {
        // The three cases run on the same scene, so going from 2 to 0 to 1 also checks that the
        // animation stops on a running button and starts again.
        notice(g::kNtfHasPlayLottery, words(4, {{0, c.draws}}));
        engine::MenuItem* button = lotteryButton();
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isVisible());
        EXPECT_TRUE(table->isLotteryOn());
        // The animated sprite sits centred on the button.
        engine::Sprite* sprite = table->getLotteryAnimation();
        ASSERT_NE(sprite, nullptr);
        EXPECT_TRUE(sprite->isVisible());
        // Centres are compared because the two nodes may differ in size and anchor. A bounding box
        // is in the parent's space, so this holds only while button and sprite share one.
        EXPECT_FLOAT_EQ(sprite->boundingBox().getMidX(), button->boundingBox().getMidX());
        EXPECT_FLOAT_EQ(sprite->boundingBox().getMidY(), button->boundingBox().getMidY());
        // Without draws the sprite stays visible and merely stands still; only its actions end.
        EXPECT_EQ(sprite->numberOfRunningActions() > 0, c.animated) << c.draws;
    }
    // Pressing the button asks for the lottery state with the own chair.
    tapOn(lotteryButton());
    ASSERT_TRUE(receivedChannel(LQDZ_MSG_PLAY_LOTTERY));
    EXPECT_EQ(channel(LQDZ_MSG_PLAY_LOTTERY).back().fields.at("data"), chairHex(TableHall::kChairNo));

    // The activity's end hides the button; a running activity shows it again between hands.
    notice(g::kNtfMovementSet, words(16, {{3, -1}}));
    EXPECT_FALSE(lotteryButton()->isVisible());
    EXPECT_FALSE(table->isLotteryOn());
    // Once word 3 has brought -1, the call made after a hand must not bring the button back.
    table->showLotteryAfterHand();
    EXPECT_FALSE(lotteryButton()->isVisible());
    notice(g::kNtfMovementSet, words(16, {{3, 0}}));
    EXPECT_TRUE(lotteryButton()->isVisible());
    // Unlike the activity's end, a hand's start leaves the lottery on, so the next call shows the
    // button again without a new notice.
    table->OPE_ShowActivityBount(false);  // a hand starts
    table->showLotteryAfterHand();
    EXPECT_TRUE(lotteryButton()->isVisible());
}

TEST_F(GameChannel, AWaitInTheLotteryStateRestsTheButtonForItsSeconds) {
    notice(g::kNtfHasPlayLottery, words(4, {{0, 3}}));
    notice(g::kNtfLotteryInfo, lotteryInfo(5, 1, 2, 10, 3, 50));
    EXPECT_FALSE(lotteryButton()->isEnabled());
    EXPECT_EQ(dialog(), nullptr) << "time remains: no dialog";
    // The two steps add up to the 5 seconds of word 0, checking the button just before the end and
    // at it.
    step(4.9f);
    EXPECT_FALSE(lotteryButton()->isEnabled());
    step(0.1f);
    EXPECT_TRUE(lotteryButton()->isEnabled());
}

TEST_F(GameChannel, TheValueOnOfferNeverPassesTheCap) {
    const struct {
        int value, f1, f2;
        const char* shown;
    } cases[] = {
        {50, 2, 10, "20"},           // lowered to 2 x 10
        {15, 2, 10, "15"},           // below the cap
        {20, 2, 10, "20"},           // at the cap
        {70, 100000, 100000, "70"},  // a cap past the int range does not wrap
        {50, 0, 10, "0"},            // a zero factor caps at 0
    };
    for (const auto& c : cases) {
        // With no wait and no remaining time the state opens the dialog at once. The draws stay at
        // 2 throughout, so only the value varies between the cases.
        notice(g::kNtfLotteryInfo, lotteryInfo(0, 0, c.f1, c.f2, 2, c.value));
        ASSERT_NE(dialog(), nullptr) << c.value;
        EXPECT_EQ(digitsOf(dialog()->getValueLabel()), c.shown) << c.value;
        EXPECT_EQ(digitsOf(dialog()->getDrawsLabel()), "2");
        EXPECT_EQ(dialog()->getOwner(), table);
        EXPECT_EQ(dialog()->getZOrder(), 1001);
    }
    // Each state replaces the dialog.
    int dialogs = 0;
    // The comparison adds 1 for each child that is a lottery dialog. Five states have arrived by
    // now, so anything above 1 means an old dialog was left under the new one.
    for (engine::Node* child : table->getChildren()) dialogs += dynamic_cast<BmPlane*>(child) != nullptr;
    EXPECT_EQ(dialogs, 1);
}

TEST_F(GameChannel, DrawingShowsTheOwnSilverPrizeAndNeverMinusOneDraws) {
    // The factors give a cap of 100, above the 80 on offer, so the cap plays no part here. The
    // single draw makes the next own result the last.
    notice(g::kNtfLotteryInfo, lotteryInfo(0, 0, 10, 10, 1, 80));
    ASSERT_NE(dialog(), nullptr);
    EXPECT_TRUE(dialog()->getPrompt()->isVisible());
    // The press only sends the request. The number of draws changes when the result arrives, as
    // the count still at 1 after the other user's result shows.
    tapOn(dialog()->getDrawButton());
    ASSERT_TRUE(receivedChannel(LQDZ_MSG_DRAW_LOTTERY));
    EXPECT_EQ(channel(LQDZ_MSG_DRAW_LOTTERY).back().fields.at("data"), chairHex(TableHall::kChairNo));

    // Another user's result changes nothing.
    notice(g::kNtfLotteryResult, lotteryResult(TableHall::kUserId + 1, 1, 300));
    EXPECT_EQ(dialog()->getResultHolder()->getChildrenCount(), 0u);
    EXPECT_EQ(dialog()->getDrawsLeft(), 1);
    EXPECT_TRUE(dialog()->getDrawButton()->isVisible());

    notice(g::kNtfLotteryResult, lotteryResult(TableHall::kUserId, 1, 300));
    // One own result takes the count from 1 to 0, and reaching 0 also takes away the draw button
    // and the prompt.
    EXPECT_EQ(dialog()->getDrawsLeft(), 0);
    EXPECT_EQ(digitsOf(dialog()->getDrawsLabel()), "0");
    EXPECT_GT(dialog()->getResultHolder()->getChildrenCount(), 0u);
    EXPECT_FALSE(dialog()->getDrawButton()->isVisible());
    EXPECT_FALSE(dialog()->getPrompt()->isVisible());

    // A result past the last draw shows 0, not -1.
    notice(g::kNtfLotteryResult, lotteryResult(TableHall::kUserId, 1, 100));
    // The count itself goes below zero and only the label stops at 0, so code reading
    // getDrawsLeft() has to treat negative values as no draws.
    EXPECT_EQ(dialog()->getDrawsLeft(), -1);
    EXPECT_EQ(digitsOf(dialog()->getDrawsLabel()), "0");

    // Kind 0 changes nothing; the close button removes the dialog.
    notice(g::kNtfLotteryResult, lotteryResult(TableHall::kUserId, 0, 100));
    // Had kind 0 counted as a draw, this would be -2.
    EXPECT_EQ(dialog()->getDrawsLeft(), -1);
    tapOn(dialog()->getCloseButton());
    EXPECT_EQ(dialog(), nullptr);
    // Leaving, the dialog releases its sheet.
    EXPECT_EQ(engine::SpriteFrameCache::getInstance()->spriteFrameByName("game_activity_bk.png"), nullptr);
}

TEST_F(GameChannel, ADialogWithoutDrawsOffersNoDraw) {
    notice(g::kNtfLotteryInfo, lotteryInfo(0, 0, 10, 10, 0, 80));
    ASSERT_NE(dialog(), nullptr);
    EXPECT_FALSE(dialog()->getPrompt()->isVisible());
    EXPECT_FALSE(dialog()->getDrawButton()->isEnabled());
    tapOn(dialog()->getDrawButton());
    // The wait gives a wrongly sent request time to arrive; without it the empty list below would
    // prove nothing.
    ASSERT_TRUE(catchUp());
    EXPECT_TRUE(channel(LQDZ_MSG_DRAW_LOTTERY).empty());
    // The dialog swallows the touch: the table below gets none of it.
    TouchDriver::tap(Point(640, 360));
    step(0);
    EXPECT_NE(dialog(), nullptr);
}

TEST_F(GameChannel, APhoneNumberIsElevenAsciiDigitsAndGoesOutInItsTwelveBytes) {
    notice(g::kNtfLotteryInfo, lotteryInfo(0, 0, 10, 10, 2, 80));
    // Prize kind 2 asks for a phone number. The draw is counted at once, from 2 to 1, but the
    // label keeps the old number until the phone number is accepted.
    notice(g::kNtfLotteryResult, lotteryResult(TableHall::kUserId, 2, 30));
    ASSERT_NE(dialog(), nullptr);
    ASSERT_NE(dialog()->getPhoneBox(), nullptr);
    // The box takes up to 16 characters, so it does not enforce the eleven digits itself. The
    // check has to happen when the confirm button is pressed.
    EXPECT_EQ(dialog()->getPhoneBox()->getMaxLength(), 16);
    EXPECT_EQ(dialog()->getDrawsLeft(), 1);
    EXPECT_EQ(digitsOf(dialog()->getDrawsLabel()), "2") << "the draws show again once the number is in";

    const char* refused[] = {"",
                             "1380013800",    // 10 characters
                             "138001380001",  // 12
                             "1380013800a",   // 11, not all digits
                             "138 0013800",
                             "13800138\xef\xbc\x90\x30",  // a full-width digit: 11 bytes, not 11 digits
                             "+8613800138"};
    for (const char* number : refused) {
        dialog()->getPhoneBox()->setText(number);
        tapOn(dialog()->getConfirmButton());
        EXPECT_EQ(toastOn(dialog()), text("G_PHONE_NUMBER")) << number;
        // The toast is removed before the next number; otherwise the one from this round could
        // pass for the next refusal.
        Toast::dismiss(dialog());
        // A refused number leaves the box in place, so the player can correct it, and the next
        // round needs it too.
        ASSERT_NE(dialog()->getPhoneBox(), nullptr) << number;
    }
    ASSERT_TRUE(catchUp());
    // Checked after the whole list, once the server has caught up, so one message from any refused
    // number would show here.
    EXPECT_TRUE(channel(LQDZ_MSG_PHONE_NUMBER).empty());

    dialog()->getPhoneBox()->setText("13800138000");
    tapOn(dialog()->getConfirmButton());
    ASSERT_TRUE(receivedChannel(LQDZ_MSG_PHONE_NUMBER));
    const testing_support::DecodedRequest sent = channel(LQDZ_MSG_PHONE_NUMBER).back();
    // Eleven digits and the closing NUL make 12 bytes. In the hex below each digit is its ASCII
    // code, so '1' reads 31 and '3' reads 33.
    EXPECT_EQ(sent.fields.at("dataLen"), "12");
    EXPECT_EQ(sent.fields.at("data"), "313338303031333830303000");  // the digits and a NUL
    // Accepting the number empties the result area, which takes the phone box with it, and brings
    // the draw button back because one draw is left.
    EXPECT_EQ(dialog()->getResultHolder()->getChildrenCount(), 0u);
    EXPECT_EQ(dialog()->getPhoneBox(), nullptr);
    EXPECT_TRUE(dialog()->getDrawButton()->isVisible());
    EXPECT_TRUE(dialog()->getDrawButton()->isEnabled());
    EXPECT_EQ(digitsOf(dialog()->getDrawsLabel()), "1");

    // The scene itself sends nothing but a number.
    table->OPE_SendPhoneNumber("1380013800099999");
    table->OPE_SendPhoneNumber(nullptr);
    ASSERT_TRUE(catchUp());
    // Still only the message sent from the dialog: the 16-digit number and the null pointer were
    // both dropped by the scene, without help from the dialog's check.
    EXPECT_EQ(channel(LQDZ_MSG_PHONE_NUMBER).size(), 1u);
}

TEST_F(GameChannel, TheHandsServiceMessagesGoWithoutData) {
    table->sendSearchDXInFo(0);
    table->sendAutoManAssist(0);
    ASSERT_TRUE(receivedChannel(LQDZ_MSG_SEARCH_DXINFO));
    ASSERT_TRUE(receivedChannel(LQDZ_MSG_AUTO_ASSIST));
    for (unsigned int id : {LQDZ_MSG_SEARCH_DXINFO, LQDZ_MSG_AUTO_ASSIST}) {
        // Both messages are looked up by id, so the order in which they arrive does not matter.
        // The user and room still travel with them although the data part is empty.
        const testing_support::DecodedRequest d = channel(id).back();
        EXPECT_EQ(d.fields.at("dataLen"), "0") << id;
        EXPECT_EQ(d.fields.at("userId"), std::to_string(TableHall::kUserId)) << id;
        EXPECT_EQ(d.fields.at("roomId"), std::to_string(TableHall::kRoomId)) << id;
    }
    EXPECT_EQ(response()->getResponse(), WAITING_NOTHING) << "sent without waiting";
}

TEST_F(GameChannel, TheNoticeBoardScrollsForTwentySecondsThenWaitsOrTakesTheQueue) {
    // Coming on stage the scene queued the tips; a text shown now goes first, one queued now after them.
    table->OPE_ShowBBS("first");
    // Queued behind the ten tips, so it comes up only after all of them, at the end of the loop
    // below.
    table->OPE_QueueBBS("last");
    EXPECT_EQ(boardText(), "first");
    // Nineteen steps of one second stop just short of the end, and the single step after them
    // reaches the twentieth second.
    step(1.0f, 19);
    EXPECT_EQ(boardText(), "first");
    step(1.0f);
    EXPECT_EQ(boardText(), "");
    step(4.9f);
    EXPECT_EQ(boardText(), "");
    step(0.1f);
    EXPECT_EQ(boardText(), text("Z_TIPS_0")) << "the next queued text 5 s later";
    for (int i = 1; i < 10; ++i) {
        // 25 seconds separate the start of one text from the start of the next: 20 of showing and
        // 5 of pause. Each check therefore falls on the moment a new tip appears.
        step(1.0f, 25);
        EXPECT_EQ(boardText(), text(("Z_TIPS_" + std::to_string(i)).c_str())) << i;
    }
    step(1.0f, 25);
    EXPECT_EQ(boardText(), "last");
    step(1.0f, 20);
    EXPECT_EQ(boardText(), "");
    // The last text has just ended, so 179 seconds and one more make the 180 of the long pause.
    step(1.0f, 179);
    EXPECT_EQ(boardText(), "");
    step(1.0f);
    EXPECT_EQ(boardText(), text("G_BBS_TEXT")) << "the board's own text 180 s after the queue ran out";
}

TEST_F(GameChannel, TheBoardStartsWithItsOwnTextThenTheTipsOnce) {
    // The timings below hold only if this second start neither restarts the wait nor adds another
    // run of the board.
    table->startNoticeBoard();  // the scene started it coming on stage: nothing more
    step(4.9f);
    EXPECT_EQ(boardText(), "");
    step(0.1f);
    EXPECT_EQ(boardText(), text("G_BBS_TEXT"));
    for (int i = 0; i < 10; ++i) {
        // The round is split at 20 seconds to see the board empty between two texts, before the
        // remaining 5 seconds bring the next tip.
        step(1.0f, 20);
        EXPECT_EQ(boardText(), "") << i;
        step(1.0f, 5);
        EXPECT_EQ(boardText(), text(("Z_TIPS_" + std::to_string(i)).c_str())) << i;
    }
    step(1.0f, 20);
    step(1.0f, 5);
    EXPECT_EQ(boardText(), "") << "the tips were queued once";
    // Five seconds of the pause have already passed in the step before, so 175 more complete the
    // 180.
    step(1.0f, 175);
    EXPECT_EQ(boardText(), text("G_BBS_TEXT")) << "then the board's own text every three minutes";
}

TEST_F(GameChannel, LowPowerOnlyStoresTheQuietSettings) {
    // The settings in memory are shared by all users of AudioEngine, so they are put back to their
    // defaults first. Otherwise a value left by an earlier test could be taken for the work of
    // LowPower().
    AudioEngine::setData = AudioSettingData();
    table->LowPower();
    EXPECT_EQ(AudioEngine::setData.saveEnergy, 0) << "not applied";
    engine::UserDefault* store = engine::UserDefault::getInstance();
    // The store is reset before reading, so the checks see what was really saved and not values
    // still held in memory.
    store->reset();
    // The fallback of -1 is none of the expected values, so a key that was never written fails the
    // check instead of passing by its default.
    EXPECT_FLOAT_EQ(store->getFloatForKey("background_vol", -1), 0.5f);
    EXPECT_FLOAT_EQ(store->getFloatForKey("game_vol", -1), 0.5f);
    EXPECT_EQ(store->getIntegerForKey("save_energine", -1), 1);
    EXPECT_EQ(store->getIntegerForKey("silence_mode", -1), 1);
    EXPECT_EQ(store->getIntegerForKey("screen_bright", -1), 182);
    store->reset();
}

TEST_F(GameChannel, TheSharePickerClosesOnlyOnATouchBesideIt) {
    EXPECT_EQ(table->getChildByTag(Game::kShareButtonTag), nullptr);
    table->showShareBtn(false);
    // Hiding a button that was never shown does not create one; only the call with true does.
    EXPECT_EQ(table->getChildByTag(Game::kShareButtonTag), nullptr);
    table->showShareBtn(true);
    engine::Node* button = table->getChildByTag(Game::kShareButtonTag);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible());
    // The touch goes to the button's first child, which is the part that reacts, not to the node
    // that carries the tag.
    tapOn(button->getChildren().front());
    auto* picker = dynamic_cast<CSharePlane*>(table->getChildByTag(Game::kSharePlaneTag));
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->getZOrder(), 99);

    engine::Node* back = picker->getChildByTag(CSharePlane::kBackgroundTag);
    const engine::Rect box = back->boundingBox();
    // Ten units above the lower edge lies inside the background, while 40 units above its upper
    // edge lies outside. The first tap must leave the picker open and the second must close it.
    TouchDriver::tap(Point(box.getMidX(), box.getMinY() + 10));  // the background between the icons
    step(0);
    EXPECT_EQ(table->getChildByTag(Game::kSharePlaneTag), picker);
    TouchDriver::tap(Point(box.getMidX(), box.getMaxY() + 40));
    step(0);
    EXPECT_EQ(table->getChildByTag(Game::kSharePlaneTag), nullptr);
    // Closing the picker by a touch beside it must not start a share.
    EXPECT_EQ(engine::share::ShareKit::getInstance()->pendingShares(), 0u);

    table->showShareBtn(false);
    // The button is hidden, not removed, so the pointer taken earlier is still valid here.
    EXPECT_FALSE(button->isVisible());
}

TEST_F(GameChannel, WithoutTheChatAppASharePressOnlyShowsTheToast) {
    auto backend = std::make_unique<engine::share::ScriptedShareBackend>();
    // Taken before the move, because the share kit owns the backend afterwards. The pointer stays
    // good only until the backend is replaced or the kit is ended.
    engine::share::ScriptedShareBackend* kit = backend.get();
    engine::share::ShareKit::getInstance()->setBackend(std::move(backend));
    ASSERT_TRUE(engine::share::ShareKit::getInstance()->open("0123456789ab", false));
    table->menuShareCallback(nullptr);
    auto* picker = dynamic_cast<CSharePlane*>(table->getChildByTag(Game::kSharePlaneTag));
    ASSERT_NE(picker, nullptr);
    tapOn(picker->getChildByTag(CSharePlane::kTimelineTag));
    EXPECT_EQ(toastOn(table), text("G_SHARE_NO_WEIXIN"));
    // The toast alone would not prove that nothing went out, so the backend's own list is checked
    // too. The picker also stays open after the refused press.
    EXPECT_TRUE(kit->shared().empty());
    EXPECT_NE(table->getChildByTag(Game::kSharePlaneTag), nullptr);
    // Platforms other than the chat and the timeline do nothing at all.
    Toast::dismiss(table);
    table->shareToPlatform(24, false, true, Game::shareResultHandler);
    table->shareToPlatform(1, true, false, Game::shareResultHandler);
    // Neither call may show even the toast for the missing app, which is why the earlier one was
    // dismissed before them.
    EXPECT_EQ(toastOn(table), "");
    EXPECT_TRUE(kit->shared().empty());
}

}  // namespace

namespace {

// The dialogs' pictures on their own (the table under them has its own pictures).
bool matchesGolden(engine::Node* node, const char* golden) {
    engine::Image image;
    // A failed rendering returns false without recording a failure, so callers must check the
    // result with EXPECT_TRUE. A picture that differs is reported here as well, with the text of
    // the difference.
    if (!testing_support::renderToImage(node, 1280, 720, image)) return false;
    const std::string diff = testing_support::compareWithGolden(image, HC_SOURCE_DIR, golden, 2);
    EXPECT_EQ(diff, "") << golden;
    return diff.empty();
}

TEST_F(GameChannel, LotteryPictures) {
    notice(g::kNtfLotteryInfo, lotteryInfo(0, 0, 10, 10, 3, 80));
    ASSERT_NE(dialog(), nullptr);
    EXPECT_TRUE(matchesGolden(dialog(), "game_lottery_offer"));
    notice(g::kNtfLotteryResult, lotteryResult(TableHall::kUserId, 1, 300));
    EXPECT_TRUE(matchesGolden(dialog(), "game_lottery_silver"));
    // A fresh offer replaces the dialog that shows the silver prize, so the phone picture starts
    // from a clean dialog with three draws again.
    notice(g::kNtfLotteryInfo, lotteryInfo(0, 0, 10, 10, 3, 80));
    notice(g::kNtfLotteryResult, lotteryResult(TableHall::kUserId, 2, 30));
    EXPECT_TRUE(matchesGolden(dialog(), "game_lottery_phone"));
}

TEST_F(GameChannel, SharePickerAndNoticeBoardPictures) {
    table->menuShareCallback(nullptr);
    ASSERT_NE(table->getChildByTag(Game::kSharePlaneTag), nullptr);
    EXPECT_TRUE(matchesGolden(table->getChildByTag(Game::kSharePlaneTag), "game_share_picker"));
    table->OPE_ShowBBS("notice");
    // Ten of the twenty seconds fix the place of the scrolling text, so the picture comes out the
    // same on every run.
    step(1.0f, 10);  // half way
    engine::Node* board = nullptr;
    // The board is found by its z-order, as in boardText(), but here the last match wins instead
    // of the first. The two agree while only one child has that order.
    for (engine::Node* child : table->getChildren())
        if (child->getZOrder() == 85) board = child;
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(matchesGolden(board, "game_notice_board"));
}

}  // namespace
