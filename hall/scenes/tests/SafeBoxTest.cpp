// The safebox dialog: the amount field's check, the dialog's own rules on the package's art and
// texts, and the take-out with the password through the table's connection against the game
// stand-in (the lobby's chain against the hall stand-in is in LobbySignInTest).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hall/core/SafeBoxListener.h"
#include "hall/core/SafeFormat.h"
#include "hall/scenes/MoneyBoxPlane.h"
#include "platform/engine/base/Settings.h"
#include "platform/engine/nodes/LabelTTF.h"
#include "platform/engine/services/NotificationCenter.h"
#include "platform/engine/services/UserDefault.h"
#include "testing/TouchDriver.h"
#include "testing/table/TableSceneFixture.h"

namespace {

using testing_support::TableSceneFixture;

// Each row feeds one typed string to normaliseAmount, which returns the text the field should show
// and whether the value was below zero. Results stay within 0 to 2147483647. Empty input stays
// empty, while text without leading digits, such as "abc", becomes "0".
TEST(SafeBoxAmount, TheFieldCheckReadsSixtyFourBitsAndClamps) {
    const struct {
        const char* typed;
        const char* shown;
        // The flag follows the value, not the sign character: "-5" sets it, but "-0" is plain zero
        // and does not.
        bool negative;
    } cases[] = {
        {"", "", false},
        {"0012", "12", false},
        {"0", "0", false},
        {"2147483646", "2147483646", false},
        {"2147483647", "2147483647", false},
        {"9999999999", "2147483647", false},               // ten nines, the longest the field takes
        {"4294967297", "2147483647", false},               // wraps to 1 in 32 bits
        {"99999999999999999999999", "2147483647", false},  // past 64 bits
        {"-5", "0", true},
        {"-999999999", "0", true},
        {"-99999999999999999999", "0", true},
        {"-0", "0", false},
        {"+8", "8", false},
        {" 7", "7", false},
        {"12abc", "12", false},
        {"abc", "0", false},
    };
    // The checks are EXPECTs with the typed text streamed in, so one bad row names itself and the
    // remaining rows still run.
    for (const auto& c : cases) {
        const MoneyBoxPlane::Amount a = MoneyBoxPlane::normaliseAmount(c.typed);
        EXPECT_EQ(a.text, c.shown) << c.typed;
        EXPECT_EQ(a.negative, c.negative) << c.typed;
    }
    EXPECT_EQ(MoneyBoxPlane::amountValue("9999999999"), 2147483647);
    // Empty text counts as 0 here, although normaliseAmount leaves the field itself empty.
    EXPECT_EQ(MoneyBoxPlane::amountValue(""), 0);
}

// Counts the posts of "RoomScene::onSafeBoxClick".
struct NoticeCounter : engine::Ref {
    int count = 0;
    void on(engine::Ref*) { ++count; }
};

// The table scene on the package's art with the real safebox dialog in place of the recording one.
class SafeBox : public TableSceneFixture {
protected:
    // The base SetUp must run first because it supplies the bed and server used below. The table
    // maker has to be installed before a test calls menuMoneyBoxCallback, or the real dialog would
    // not be the one that opens.
    void SetUp() override {
        TableSceneFixture::SetUp();
        MoneyBoxPlane::installTableMaker();
        // A deposit room whose players may move silver at the table.
        bed->setRoom(1 << 2, 1 << 24, static_cast<int>(server->port()) - 20000);
        // These two settings fix the key arithmetic of the take-out test: the divisor 10000 splits
        // the server's key 123456 into 12 and 3456, and the piece length 4 cuts an eight-digit
        // password into two halves.
        engine::Settings::instance().set("safebox_key_divisor", "10000");
        engine::Settings::instance().set("safebox_key_piece_length", "4");
        // The fixture owns the reference that comes with new and gives it up in TearDown.
        counter = new NoticeCounter();
        engine::NotificationCenter::getInstance()->addObserver(counter, callfuncO_selector(NoticeCounter::on),
                                                               "RoomScene::onSafeBoxClick", nullptr);
    }
    void TearDown() override {
        // The counter is unregistered before its release, so a notification posted during the rest
        // of the teardown cannot reach a freed observer.
        engine::NotificationCenter::getInstance()->removeAllObservers(counter);
        counter->release();
        TableSceneFixture::TearDown();
    }
    int notifications() const { return counter->count; }

    // Looks the dialog up afresh by its tag on each call. Null means that it is not on the table,
    // which the tests use as the sign that it has closed.
    MoneyBoxPlane* box() {
        return dynamic_cast<MoneyBoxPlane*>(table->getChildByTag(BaseGame::kMoneyBoxTag));
    }
    // A missing parent or label gives "(none)" instead of a crash, so a wait loop may pass box()
    // while the dialog is still absent.
    static std::string labelText(engine::Node* parent, int tag) {
        auto* l = parent ? dynamic_cast<engine::LabelTTF*>(parent->getChildByTag(tag)) : nullptr;
        return l ? l->getString() : std::string("(none)");
    }
    // Builds the expected label from the same string resource and formatter, so the checks do not
    // depend on the wording.
    static std::string unit(int amount) {
        return SafeFormat::format(StringUtils::getStringById("HLS_SAFEBOX_DEPOSIT_UNIT"), amount);
    }
    // Reads the player's deposit from the table's own record; -1 stands for a missing app or
    // player and cannot be confused with the balances the tests expect.
    int ownDeposit() {
        CGameWinApp* a = table->GetGameWinApp();
        _tagGAMEPLAYER* own = a ? a->GetGamePlayerByUserID(a->GetUserID()) : nullptr;
        return own ? own->deposit : -1;
    }

    NoticeCounter* counter = nullptr;
};

// A listener that records what the dialog asks.
struct RecordingListener : SafeBoxListener {
    std::vector<std::string> calls;
    int purse = 1000;
    void onTransferDeposit(int amount) override { calls.push_back("save " + std::to_string(amount)); }
    void onMoveSaveDeposit(int amount, int key) override {
        calls.push_back("take " + std::to_string(amount) + " " + std::to_string(key));
    }
    void onGetRndKey() override { calls.push_back("key"); }
    // Direction 0 adds to the purse and any other value subtracts. The new balance is returned for
    // the dialog to show, and the call is not added to the recorded list.
    int onUpdateDeposit(int amount, int direction) override {
        purse += direction == 0 ? amount : -amount;
        return purse;
    }
    void onQueryDeposit() override { calls.push_back("query"); }
};

TEST_F(SafeBox, TakeOutWithThePasswordOverTheTableConnection) {
    enterTable();
    server->safeBox = 4200;
    server->safeBoxSecond = 1;  // password-protected
    server->rndKey = 123456;
    server->checkKeyResult = true;
    // 123456 splits into 12 and 3456; "12345678" into 1234 and 5678: 12 + 3456 + 1234 + 5678.
    server->keyResult = 10380;

    table->menuMoneyBoxCallback(nullptr);
    ASSERT_NE(box(), nullptr);
    EXPECT_EQ(box()->getZOrder(), MoneyBoxPlane::kTableZOrder);
    // The password flag arrives with the server's answer, after the dialog has opened. sureDeposit
    // chooses between asking for a password and sending directly by it, so the test must wait
    // here.
    ASSERT_TRUE(until([&] { return box()->getHasPassword() == 1; }));
    EXPECT_EQ(labelText(box(), MoneyBoxPlane::kSafeLabelTag), unit(4200));

    box()->getAmountField()->setText("0300");
    box()->sureDeposit(nullptr);
    auto* password = dynamic_cast<PasswordPlane*>(box()->getChildByTag(MoneyBoxPlane::kPasswordTag));
    ASSERT_NE(password, nullptr);
    // sureDeposit normalised the field on the way, turning "0300" into "300".
    EXPECT_EQ(box()->getAmountField()->getText(), "300");
    // The amount is already stored when the password dialog opens, before the server has agreed to
    // anything.
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("takeTheDeposit", 0), 300);

    // A wrong password: the server refuses the key result, the dialogs stay.
    password->getField()->setText("87654321");
    password->onSure(nullptr);
    ASSERT_TRUE(until([&] {
        return dialogText() == StringUtils::getStringById("G_SAFEBOX_SECUREPWD_KEY_ERROR");
    })) << dialogText();
    ASSERT_NE(box(), nullptr);
    EXPECT_NE(box()->getChildByTag(MoneyBoxPlane::kPasswordTag), nullptr);
    EXPECT_EQ(ownDeposit(), 1000);

    password->getField()->setText("12345678");
    password->onSure(nullptr);
    ASSERT_TRUE(until([&] { return box() == nullptr; }));
    // 4200 - 300 leaves 3900 in the safe, and the player's 1000 grows to 1300.
    EXPECT_EQ(server->safeBox, 3900);
    EXPECT_EQ(ownDeposit(), 1300);
    EXPECT_EQ(toastText(), StringUtils::getStringById("HLS_OPERATE_SUCCEED"));
    // The table changed its own record only: the lobby applies the amount to the hall's purse later.
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("takeTheDeposit", 0), 300);
    EXPECT_EQ(notifications(), 0);
    for (const std::string& p : server->problems()) ADD_FAILURE() << p;
}

// Both halves share the server's state. Saving 200 moves the safe from 500 to 700 and the player
// from 1000 to 800; taking all 700 then leaves 0 and 1500.
TEST_F(SafeBox, SaveWithoutPasswordAndTakeOutWithKeyResultZero) {
    enterTable();
    server->safeBox = 500;
    server->safeBoxSecond = 0;
    table->menuMoneyBoxCallback(nullptr);
    ASSERT_TRUE(until([&] { return labelText(box(), MoneyBoxPlane::kSafeLabelTag) == unit(500); }));

    box()->getAmountField()->setText("200");
    box()->sureSave(nullptr);
    // Checked before waiting for the answer: a save posts the notification as soon as it is sent.
    EXPECT_EQ(notifications(), 1);
    ASSERT_TRUE(until([&] { return box() == nullptr; }));
    EXPECT_EQ(server->safeBox, 700);
    EXPECT_EQ(ownDeposit(), 800);

    table->menuMoneyBoxCallback(nullptr);
    ASSERT_TRUE(until([&] { return box() && labelText(box(), MoneyBoxPlane::kSafeLabelTag) == unit(700); }));
    box()->getAmountField()->setText("700");
    box()->sureDeposit(nullptr);
    // With no password set, sureDeposit goes straight to the server and opens no second dialog.
    EXPECT_EQ(box()->getChildByTag(MoneyBoxPlane::kPasswordTag), nullptr);
    ASSERT_TRUE(until([&] { return box() == nullptr; }));
    EXPECT_EQ(server->safeBox, 0);
    EXPECT_EQ(ownDeposit(), 1500);
    for (const std::string& p : server->problems()) ADD_FAILURE() << p;
}

// The prefill prefers a pending take amount, then the save amount capped by the player's silver:
// 300 with only 200 in hand shows "200". With neither, the field stays empty.
TEST_F(SafeBox, PrefillsAndFieldRulesSendNothingWrong) {
    const struct {
        int game, take, save;
        const char* shown;
    } prefills[] = {{1000, 5, 300, "5"}, {1000, 0, 300, "300"}, {200, 0, 300, "200"}, {1000, 0, 0, ""}};
    for (const auto& p : prefills) {
        RecordingListener listener;
        MoneyBoxPlane* b = MoneyBoxPlane::create(0, p.game, p.take, p.save, &listener);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->getAmountField()->getText(), p.shown) << p.game << " " << p.take << " " << p.save;
    }

    RecordingListener listener;
    MoneyBoxPlane* b = MoneyBoxPlane::create(0, 1000, 0, 0, &listener);
    ASSERT_NE(b, nullptr);
    stage->addChild(b, 101, 5);
    b->updateBoxDeposit(800, 0);
    EXPECT_EQ(labelText(b, MoneyBoxPlane::kSafeLabelTag), unit(800));

    // Empty and negative amounts send nothing; each shows its toast on the dialog.
    b->sureSave(nullptr);
    b->sureDeposit(nullptr);
    b->getAmountField()->setText("-40");
    b->sureDeposit(nullptr);
    // All three attempts above must leave the listener untouched.
    EXPECT_TRUE(listener.calls.empty());
    EXPECT_EQ(b->getAmountField()->getText(), "0");
    EXPECT_NE(b->getChildByTag(Toast::kToastTag), nullptr);

    // The daily-limit preset stops at the safe box; the keep-deposit preset does not.
    b->updateEditDeposit(5000);
    EXPECT_EQ(b->getAmountField()->getText(), "800");
    b->updateTransferDeposit(5000);
    EXPECT_EQ(b->getAmountField()->getText(), "5000");

    // Ten nines on the return key.
    b->getAmountField()->setText("9999999999");
    b->editBoxReturn(b->getAmountField());
    EXPECT_EQ(b->getAmountField()->getText(), "2147483647");

    // A lobby save: the hall's purse is changed by the dialog, so the pending correction is cleared.
    b->setPurseIsHall(true);
    b->getAmountField()->setText("300");
    b->sureSave(nullptr);
    ASSERT_EQ(listener.calls.back(), "save 300");
    // The saved amount is kept as pending until the transfer is confirmed.
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("saveDeposit", 0), 300);
    // The confirmation takes the dialog off the stage, which could destroy it; the extra reference
    // keeps it alive for the checks up to the release.
    b->retain();
    b->updateTransferDeposit();
    // The pending 300 is applied to both sides: the safe goes from 800 to 1100 and the listener's
    // purse from 1000 to 700.
    EXPECT_EQ(b->getSafeDeposit(), 1100);
    EXPECT_EQ(listener.purse, 700);
    EXPECT_EQ(labelText(b, MoneyBoxPlane::kPurseLabelTag), unit(700));
    EXPECT_EQ(b->getParent(), nullptr);
    b->release();
    // The default of -7 separates a key really written as 0 from one that is absent.
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("saveDeposit", -7), 0);
    // The success toast hangs on the stage because the dialog has already gone.
    EXPECT_NE(stage->getChildByTag(Toast::kToastTag), nullptr);
}

TEST_F(SafeBox, ClosingByTheButtonPostsTheNotificationATapOutsideDoesNot) {
    RecordingListener listener;
    MoneyBoxPlane* b = MoneyBoxPlane::create(0, 1000, 0, 0, &listener);
    ASSERT_NE(b, nullptr);
    stage->addChild(b, 101, 5);
    step(0);
    // The point lies near the stage corner, outside the dialog.
    testing_support::TouchDriver::tap(engine::Point(2, 2));
    step(0);
    EXPECT_EQ(stage->getChildByTag(5), nullptr);
    EXPECT_EQ(notifications(), 0);

    b = MoneyBoxPlane::create(0, 1000, 0, 0, &listener);
    stage->addChild(b, 101, 5);
    step(0);
    b->closeBox(nullptr);
    EXPECT_EQ(stage->getChildByTag(5), nullptr);
    // The count runs through the whole test; it was still 0 after the tap, so this one post comes
    // from closeBox.
    EXPECT_EQ(notifications(), 1);

    // The password dialog: a tap outside closes only it; its confirm with an empty field does nothing.
    b = MoneyBoxPlane::create(0, 1000, 0, 0, &listener);
    stage->addChild(b, 101, 5);
    // The second argument 1 marks the safe as password-protected, which makes sureDeposit open the
    // password dialog below.
    b->updateBoxDeposit(800, 1);
    b->getAmountField()->setText("100");
    b->sureDeposit(nullptr);
    auto* password = dynamic_cast<PasswordPlane*>(b->getChildByTag(MoneyBoxPlane::kPasswordTag));
    ASSERT_NE(password, nullptr);
    password->onSure(nullptr);
    EXPECT_TRUE(listener.calls.empty());
    step(0);
    testing_support::TouchDriver::tap(engine::Point(2, 2));
    step(0);
    EXPECT_EQ(b->getChildByTag(MoneyBoxPlane::kPasswordTag), nullptr);
    // The safebox dialog under the password dialog must survive the same tap.
    EXPECT_EQ(stage->getChildByTag(5), b);
}

}  // namespace
