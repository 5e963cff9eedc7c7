// The table scene base against the game stand-in over loopback TCP on a stepped clock: the heartbeat
// from the first entry, the request-wait board and the disconnection after it, pause and resume with
// the table-state fetch, leaving with each answer, the back key in each state, chat lines, the safe
// box, the start refusals and the top-up routing.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "hall/ui/DepositNotDlg.h"
#include "hall/ui/InfoDialog.h"
#include "hall/ui/UnexpectionLayer.h"
#include "platform/engine/input/MenuItem.h"
#include "table/framework/ChatPlane.h"
#include "table/framework/ChatTip.h"
#include "table/framework/GameListeners.h"
#include "table/framework/SkyPayPlane.h"
#include "testing/hall/IconvOracle.h"
#include "testing/table/TableSceneFixture.h"

namespace {

using testing_support::GameStandin;
using testing_support::TableHall;
namespace g = testing_support::game;

// Protocol codes the stand-in names no constant for: the refusal of a leave and the chat line.
constexpr int32_t kLeaveRefused = 210086;
constexpr int32_t kNtfChatFromTable = 211200;

// EXPECT is used because ASSERT needs a function that returns void. A failed conversion therefore
// marks the test as failed with the source text, and the string is still returned.
std::string gbkOf(const std::string& utf8) {
    testing_support::IconvOracle toGbk("CP936", "UTF-8");
    std::string gb;
    EXPECT_TRUE(toGbk.ok() && toGbk.convert(utf8, gb)) << utf8;
    return gb;
}

// Copies the value's bytes in host order, so the payloads built from it are little-endian on a
// little-endian host.
std::string le32(int32_t v) {
    std::string s(4, '\0');
    std::memcpy(&s[0], &v, 4);
    return s;
}

// Two kinds of time run in these tests. step moves the game clock, which the timers follow, while
// received, until and settle let real time pass for the network. A timed message therefore needs
// both: a step to make it due, then a wait for it to arrive.
class Table : public testing_support::TableSceneFixture {
protected:
    void TearDown() override {
        EXPECT_TRUE(server->problems().empty()) << ::testing::PrintToString(server->problems());
        TableSceneFixture::TearDown();
    }

    // Looks the button up anew through the menu bar and its menu, so no pointer is kept between
    // calls. A missing level, or a node that is not a menu item, gives null.
    engine::MenuItem* quitButton() {
        engine::Node* bar = table->getChildByTag(BaseGame::kMenuBarTag);
        engine::Node* menu = bar ? bar->getChildByTag(BaseGame::kBarMenuTag) : nullptr;
        return menu ? dynamic_cast<engine::MenuItem*>(menu->getChildByTag(BaseGame::kQuitButtonTag))
                    : nullptr;
    }
    // A board that does not exist and one that exists but is hidden both count as not shown.
    bool boardShown() {
        engine::Node* board = table->getChildByTag(BaseGame::kWaitBoardTag);
        return board && board->isVisible();
    }
    // Lets the network settle without moving the clock: nothing more arrives within wallMs.
    void settle(int wallMs = 150) {
        // The predicate never holds, so until uses up its whole wait. The result is dropped
        // because running out of time is expected here; the wait gives an unwanted message time to
        // arrive before a test checks that none did.
        until([] { return false; }, wallMs);
    }

    // A chat record from a user: kind, and the 128-byte text field (GBK) at byte 36.
    static std::string chatRecord(int userId, int kind, const std::string& field) {
        // 36 bytes before the text plus 128 bytes of text make 164.
        std::string r(164, '\0');
        std::memcpy(&r[0], &userId, 4);
        std::memcpy(&r[8], &kind, 4);
        // Longer text is cut at 128 bytes. Shorter text is ended by the zero fill, but text of
        // exactly 128 bytes has no terminator, a case that the chat test uses.
        std::memcpy(&r[36], field.data(), field.size() < 128 ? field.size() : 128);
        return r;
    }
};

TEST_F(Table, TheHeartbeatRunsEverySixtySecondsFromTheFirstEntry) {
    enterTable();
    // 59.9 s is just short of the period, so the count must still be 0; the next 0.1 s reaches 60
    // s and the first pulse goes out.
    step(59.9f);
    settle();
    EXPECT_EQ(server->count(g::kGamePulse), 0);
    step(0.1f);
    ASSERT_TRUE(received(g::kGamePulse, 1));
    step(60.0f);
    ASSERT_TRUE(received(g::kGamePulse, 2));
    // A second entry (the re-entry after a reconnection) keeps the one heartbeat.
    table->onEnterGameOk();
    step(60.0f);
    ASSERT_TRUE(received(g::kGamePulse, 3));
    // A second timer started by the re-entry would send a fourth pulse in this same minute. The
    // wait lets it arrive before the count is checked to be exactly 3.
    settle();
    EXPECT_EQ(server->count(g::kGamePulse), 3);
}

TEST_F(Table, TheBoardShowsAtTwoSecondsAndTheConnectionClosesTwentySecondsLater) {
    enterTable();
    server->setFault(g::kLeaveGameEx, GameStandin::Fault::Withhold);
    table->menuQuitCallback(quitButton());
    ASSERT_TRUE(received(g::kLeaveGameEx));
    EXPECT_EQ(response()->getResponse(), WAITING_LEAVE_GAME);
    step(1.9f);
    EXPECT_FALSE(boardShown());
    step(0.1f);
    EXPECT_TRUE(boardShown());
    EXPECT_TRUE(table->getChildByTag(BaseGame::kSpinnerTag)->isVisible());
    step(19.9f);
    EXPECT_EQ(dialogText(), "");
    step(0.1f);
    EXPECT_FALSE(boardShown());
    EXPECT_EQ(dialogText(), text("G_NETWORKSPEED_SLOW"));
    auto* dialog = dynamic_cast<InfoDialog*>(table->getChildByTag(BaseGame::kDialogTag));
    ASSERT_NE(dialog, nullptr);
    // The listener's type tells which dialog was opened, beyond its text; clicking it must lead
    // back to the room.
    ASSERT_NE(dynamic_cast<GameStartedErrorListener*>(dialog->getPositiveListener()), nullptr);
    dialog->getPositiveListener()->onPositiveClick();
    EXPECT_EQ(table->hall, std::vector<std::string>{"room"});
}

TEST_F(Table, AReplyAfterTheBoardHidesItAndOneBeforeTwoSecondsNeverShowsIt) {
    enterTable();
    server->setFault(g::kLookSafeDeposit, GameStandin::Fault::Withhold);
    ASSERT_EQ(connect->GC_LookSafeDeposit(), 1);
    ASSERT_TRUE(received(g::kLookSafeDeposit));
    testing_support::WireRequest r;
    ASSERT_TRUE(server->lastRequest(g::kLookSafeDeposit, r));
    step(1.9f);
    server->answer(r, g::kOk, le32(0) + le32(700) + le32(3));
    ASSERT_TRUE(until([&] { return response()->getResponse() == WAITING_NOTHING; }));
    // The reply came at 1.9 s and this step ends at 2.1 s, past the 2-second mark. The board would
    // show now if the reply had not ended the wait.
    step(0.2f);
    EXPECT_FALSE(boardShown());

    ASSERT_EQ(connect->GC_LookSafeDeposit(), 1);
    ASSERT_TRUE(received(g::kLookSafeDeposit, 2));
    ASSERT_TRUE(server->lastRequest(g::kLookSafeDeposit, r));
    // 2.5 s is past the 2-second mark, so this time the reply finds the board up and has to hide
    // it.
    step(2.5f);
    EXPECT_TRUE(boardShown());
    server->answer(r, g::kOk, le32(0) + le32(700) + le32(3));
    ASSERT_TRUE(until([&] { return !boardShown(); }));
    EXPECT_EQ(response()->getResponse(), WAITING_NOTHING);
    // 25 s is longer than the 20-second limit, so a disconnection still pending from the board
    // would open its dialog here.
    step(25.0f);
    EXPECT_EQ(dialogText(), "");
}

TEST_F(Table, ResumeFetchesTheTableStateAfterFourTenthsOfASecond) {
    enterTable();
    table->pause();
    table->resume();
    EXPECT_TRUE(table->IsResync());
    // 0.39 s is just short of the delay; the next 0.01 s reaches 0.40 s and sends the fetch.
    step(0.39f);
    settle();
    EXPECT_EQ(server->count(g::kGetTableInfo), 0);
    step(0.01f);
    ASSERT_TRUE(received(g::kGetTableInfo));
    EXPECT_TRUE(table->IsResync()) << "the flag stays until the table is entered again";
    table->OnEnterGameDXXW();
    EXPECT_FALSE(table->IsResync());
}

TEST_F(Table, ASocketErrorAfterResumeCancelsTheTableStateFetch) {
    enterTable();
    app->GameRun();  // a lost connection during a hand reconnects
    table->resume();
    // The connection breaks at 0.2 s, inside the 0.4 s delay. The later step ends at 0.5 s, past
    // the moment when the fetch would have been sent.
    step(0.2f);
    server->abortConnection();
    ASSERT_TRUE(until([&] { return boardShown(); })) << "the board shows while the client reconnects";
    step(0.3f);
    settle();
    EXPECT_EQ(server->count(g::kGetTableInfo), 0);
}

TEST_F(Table, LeavingWithEachAnswer) {
    struct Case {
        const char* name;
        int32_t code;
        std::string data;
        std::vector<std::string> hall;
        bool quitEnabled;
        std::string dialog;
    };
    // Only the accepted leave goes to the room and keeps the button disabled; both refusals enable
    // it again. The too-fast answer carries the remaining seconds as a 4-byte value, so le32(5)
    // puts a 5 into the dialog text.
    const std::vector<Case> cases = {
        {"accepted", g::kOk, "", {"room"}, false, ""},
        {"refused", kLeaveRefused, "", {}, true, ""},
        {"too fast", g::kLeaveTooFast, le32(5), {}, true, "请再等待5秒后离开"},
    };
    enterTable();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one table, so what the last one left is undone first: its recorded
        // scene, its dialog and a button that an accepted leave keeps disabled.
        table->hall.clear();
        table->removeChildByTag(BaseGame::kDialogTag);
        quitButton()->setEnabled(true);
        // The handler stays in the server, which is still in use after this body has ended, so it
        // captures copies and not references to the case.
        const int32_t code = c.code;
        const std::string data = c.data;
        server->onAnswer(g::kLeaveGameEx,
                         [code, data](GameStandin& s, const testing_support::WireRequest& r,
                                      const testing_support::DecodedRequest&) { s.answer(r, code, data); });
        // The server's count grows over all the cases, so each one waits for one more request than
        // it found.
        const int before = server->count(g::kLeaveGameEx);
        table->menuQuitCallback(quitButton());
        EXPECT_FALSE(quitButton()->isEnabled()) << "disabled while the answer is awaited";
        ASSERT_TRUE(received(g::kLeaveGameEx, before + 1));
        // received shows only that the request reached the server. The wait state goes back to
        // nothing once the client has handled the answer, so checking the button or the dialog
        // earlier would be a race.
        ASSERT_TRUE(until([&] { return response()->getResponse() == WAITING_NOTHING; }));
        EXPECT_EQ(table->hall, c.hall);
        EXPECT_EQ(quitButton()->isEnabled(), c.quitEnabled);
        EXPECT_EQ(dialogText(), c.dialog);
    }
}

// With another wait open no leave request is sent, so no answer would come to enable the button
// again; it must not be disabled in the first place.
TEST_F(Table, AQuitRefusedWhileAnotherReplyIsAwaitedLeavesTheQuitButtonUsable) {
    enterTable();
    server->setFault(g::kLookSafeDeposit, GameStandin::Fault::Withhold);
    ASSERT_EQ(connect->GC_LookSafeDeposit(), 1);
    table->menuQuitCallback(quitButton());
    EXPECT_TRUE(quitButton()->isEnabled());
    settle();
    EXPECT_EQ(server->count(g::kLeaveGameEx), 0);
}

TEST_F(Table, QuitWhileAHandRunsOnlyTellsThePlayer) {
    enterTable();
    app->GameRun();
    table->menuQuitCallback(quitButton());
    EXPECT_TRUE(quitButton()->isEnabled());
    EXPECT_EQ(toastText(), text("G_DISABLE_BACKTOROOM"));
    // A count of 0 straight after the click could just mean that a request is still on its way, so
    // the network settles first.
    settle();
    EXPECT_EQ(server->count(g::kLeaveGameEx), 0);
}

// One table goes through the states in turn, so each part has to clean up for the next: hall is
// cleared after each scene change, and the leave requests add up over the whole test.
TEST_F(Table, TheBackKeyInEachState) {
    enterTable();
    // A dialog with both listeners: the negative one runs and the dialog goes.
    table->onStartFailed(0, 800);
    ASSERT_NE(table->getChildByTag(BaseGame::kDialogTag), nullptr);
    table->keyBackClicked();
    EXPECT_EQ(table->getChildByTag(BaseGame::kDialogTag), nullptr);
    ASSERT_TRUE(received(g::kLeaveGameEx)) << "the deposit-too-high dialog's other button leaves";
    // Waits for the answer before clearing hall; a late room entry would otherwise turn up in the
    // next part's check.
    ASSERT_TRUE(until([&] { return table->hall.size() == 1; }));
    table->hall.clear();

    // A dialog with only its positive listener: that one runs.
    _tagGAME_ABORT abort;
    std::memset(&abort, 0, sizeof abort);
    abort.nUserID = 77;
    table->onGameAbort(&abort);
    table->keyBackClicked();
    EXPECT_EQ(table->getChildByTag(BaseGame::kDialogTag), nullptr);
    EXPECT_EQ(table->hall, std::vector<std::string>{"room"});
    table->hall.clear();

    // No dialog, the chat panel open: it closes, nothing is sent.
    table->menuChatCallback(nullptr);
    ASSERT_NE(table->getChildByTag(BaseGame::kChatTag), nullptr);
    table->keyBackClicked();
    EXPECT_EQ(table->getChildByTag(BaseGame::kChatTag), nullptr);

    // Nothing open while a hand runs: a toast; with no hand: the table is left.
    app->GameRun();
    table->keyBackClicked();
    EXPECT_EQ(toastText(), text("G_DISABLE_BACKTOROOM"));
    app->GameStop();
    table->keyBackClicked();
    // The count is 2 because the first dialog's negative listener already sent one leave. The key
    // press during the hand added none.
    ASSERT_TRUE(received(g::kLeaveGameEx, 2));
}

TEST_F(Table, ChatLinesGoToTheSendersBubbleOrAToast) {
    bed->addPlayer(6001, 3, "east");  // draw index 1 from chair 2: the top bubble
    bed->addPlayer(6002, 1, "west");  // draw index 3: no bubble
    enterTable();
    auto* top = dynamic_cast<ChatTip*>(table->getChildByTag(BaseGame::kTopChatTipTag));
    ASSERT_NE(top, nullptr);
    // Tag 0 means that the chair has no bubble.
    EXPECT_EQ(table->getChatTagByChair(1), 0);

    // Kind 8 puts the line into the sender's bubble, while kind 2, further down, makes it a toast.
    // The part up to '>' and the closing carriage return are dropped: "abc>hello\r" is shown as
    // "hello".
    server->notify(kNtfChatFromTable, chatRecord(6001, 8, "abc>hello\r"));
    ASSERT_TRUE(until([&] { return top->isVisible(); }));
    EXPECT_EQ(top->getLabel()->getString(), "hello");
    step(5.0f);
    // This text arrives 5 s after the first one. Had the 6 seconds not started again, the bubble
    // would be gone 1 s later; instead it is still up after 5 s more and goes after 6.
    server->notify(kNtfChatFromTable, chatRecord(6001, 8, gbkOf("再来>你好")));
    ASSERT_TRUE(until([&] { return top->getLabel()->getString() == "你好"; }));
    step(5.0f);
    EXPECT_TRUE(top->isVisible()) << "a new text restarts the 6 seconds";
    step(1.0f);
    EXPECT_FALSE(top->isVisible());

    server->notify(kNtfChatFromTable, chatRecord(6001, 2, "abc>hello\r"));
    ASSERT_TRUE(until([&] { return toastText() == "hello"; }));

    // A field that fills its 128 bytes with no terminator and no '>' is read within the field.
    const std::string full(128, 'x');
    server->notify(kNtfChatFromTable, chatRecord(TableHall::kUserId, 8, full));
    auto* own = dynamic_cast<ChatTip*>(table->getChildByTag(BaseGame::kOwnChatTipTag));
    ASSERT_TRUE(until([&] { return own->isVisible(); }));
    EXPECT_EQ(own->getLabel()->getString(), full);

    // The player at draw index 3 has no bubble; a stranger has no record.
    server->notify(kNtfChatFromTable, chatRecord(6002, 8, "right>unseen"));
    server->notify(kNtfChatFromTable, chatRecord(9999, 8, "who>unseen"));
    // Neither line leaves a visible sign to wait for, so the network is given time. The labels are
    // then compared by text and not by visibility, because the own bubble still shows the line
    // before.
    settle();
    for (int tag : {BaseGame::kOwnChatTipTag, BaseGame::kTopChatTipTag, BaseGame::kRightChatTipTag})
        EXPECT_NE(dynamic_cast<ChatTip*>(table->getChildByTag(tag))->getLabel()->getString(), "unseen");
}

// The seats on the table follow (chair - 2 + 4) % 4: chair 0 gives 2 and chair 1 gives 3. Chairs 7
// and -1 are not at the table and give -1.
TEST_F(Table, DrawIndicesFromTheOwnChair) {
    // Own chair 2 at a four-chair table.
    const int expected[][2] = {{2, 0}, {3, 1}, {0, 2}, {1, 3}, {7, -1}, {-1, -1}};
    for (const auto& e : expected) EXPECT_EQ(table->RUL_GetDrawIndexByChairNO(e[0]), e[1]) << e[0];
}

TEST_F(Table, TheSafeBoxButtonOpensThePanelAndItsRepliesReachIt) {
    enterTable();
    server->safeBox = 4200;
    server->safeBoxSecond = 9;
    table->menuMoneyBoxCallback(nullptr);
    ASSERT_NE(table->getChildByTag(BaseGame::kMoneyBoxTag), nullptr);
    ASSERT_TRUE(until([&] { return boxLog.size() >= 2; }));
    EXPECT_EQ(boxLog[0], "open(1000,0,0)");
    EXPECT_EQ(boxLog[1], "updateBoxDeposit(4200,9)");
    EXPECT_EQ(response()->getResponse(), WAITING_NOTHING);

    ASSERT_EQ(connect->GC_TakeRndKey(), 1);
    ASSERT_TRUE(until([&] { return boxLog.size() >= 3; }));
    EXPECT_EQ(boxLog[2], "moveDeposit(" + std::to_string(server->rndKey) + ")");
}

TEST_F(Table, SafeBoxFailureTexts) {
    // waiting is the request under way when the failure came. It matters for 60005, which has one
    // text for a save, another for a take and none for a look.
    struct Case {
        unsigned code;
        int waiting;
        std::string data;
        std::string text;
    };
    auto i64 = [](long long v) {
        std::string s(8, '\0');
        std::memcpy(&s[0], &v, 8);
        return s;
    };
    // Several texts work out an amount. 60092 with 3000 and 1000 allows 3000 - 1000 = 2000. 60095
    // holds the amount used and the limit: 8000000000 - 5000000000 leaves 3000000000, and when
    // both are equal the text says that the limit is reached. With 8 bytes the second value is
    // missing, so the general failure text is given.
    const std::vector<Case> cases = {
        {1011, 0, "", text("G_SAFEBOX_SECUREPWD_KEY_ERROR")},
        {60005, WAITING_SAVE_SAFE_DEPOSIT, "", text("G_SAFEBOX_TRANSFER_NOTENOUGH")},
        {60005, WAITING_TAKE_SAFE_DEPOSIT, "", text("G_SAFEBOX_MOVESAFEDEPOSIT_NOTENOUGH")},
        {60005, WAITING_LOOK_SAFE_DEPOSIT, "", ""},
        {60070, 0, le32(12), "您的游戏局数不足12局，暂时不能取出银子"},
        {60092, 0, le32(3000) + le32(1000),
         "很抱歉，由于您在初次进入游戏房间时获赠了银两,系统只允许你转出2000两。(至少保留1000两)"},
        // Amounts past 32 bits are shown whole.
        {60095, 0, i64(5000000000LL) + i64(8000000000LL),
         "系统限定每月划入游戏总额不能超过8000000000两，\r\n本月您最多还可以划入3000000000两。"},
        {60095, 0, i64(8000000000LL) + i64(8000000000LL),
         "系统限定每月划入游戏不能超过8000000000两，\r\n本月您已经超限，到下个月才能划银。"},
        {60095, 0, i64(1), text("G_SAFEBOX_OPERATE_FAILD")},
        {229604, 0, "", "游戏中最多只能携带0两银子"},
        {424242, 0, "", text("G_SAFEBOX_OPERATE_FAILD")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // An empty payload is passed as null with length 0, so these cases also check that a
        // failure without data is handled.
        EXPECT_EQ(table->safeBoxFailureText(c.code, c.waiting, c.data.empty() ? nullptr : c.data.data(),
                                            static_cast<int>(c.data.size())),
                  c.text);
    }
}

// The first argument of onStartFailed is a shortfall, the second an excess, and the one that is
// not 0 decides the dialog here. The amounts reach different places of the panel: 800 is the
// amount to save in open(1000,0,800), 300 the amount to take in open(1000,300,0).
TEST_F(Table, StartRefusalsOpenTheSafeBoxOrTheTopUp) {
    enterTable();
    // Too much silver: OK opens the box preset to save the excess.
    table->onStartFailed(0, 800);
    auto* high = dynamic_cast<InfoDialog*>(table->getChildByTag(BaseGame::kDialogTag));
    ASSERT_NE(high, nullptr);
    EXPECT_EQ(high->getTextLabel()->getString(), "您的银子超出房间上限800两，是否存入保险箱？");
    high->getPositiveListener()->onPositiveClick();
    ASSERT_FALSE(boxLog.empty());
    EXPECT_EQ(boxLog[0], "open(1000,0,800)");

    // Too little: the deposit dialog at z 1000; its safe-box button takes the shortfall, its top-up
    // button opens the quick top-up.
    boxLog.clear();
    table->onStartFailed(300, 0);
    auto* low = dynamic_cast<DepositNotDlg*>(table->getChildByTag(BaseGame::kDialogTag));
    ASSERT_NE(low, nullptr);
    EXPECT_EQ(low->getZOrder(), BaseGame::kDepositDialogZ);
    low->getPositiveListener()->onPositiveClick();
    ASSERT_FALSE(boxLog.empty());
    EXPECT_EQ(boxLog[0], "open(1000,300,0)");
    low->getNegativeListener()->onNegativeClick();
    bool topUp = false;
    // The panel is looked for by type among the children, so the check needs no tag.
    for (engine::Node* child : table->getChildren()) topUp = topUp || dynamic_cast<SkyPayPlane*>(child);
    EXPECT_TRUE(topUp);
}

TEST_F(Table, TheTopUpGoesToTheChargeSceneAboveAShortfallOf150000) {
    // Own deposit 1000 (the session's record).
    const struct {
        int minDeposit;
        bool charge;
    } cases[] = {{151000, false}, {151001, true}};
    // The bound itself still counts as small: 151000 - 1000 = 150000 opens the panel, while 151001
    // - 1000 = 150001 goes to the charge scene.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.minDeposit);
        table->hall.clear();
        setRoomMinDeposit(c.minDeposit);
        table->onSkyPayNegativeClick();
        EXPECT_EQ(table->hall, c.charge ? std::vector<std::string>{"charge"} : std::vector<std::string>{});
        bool panel = false;
        for (engine::Node* child : table->getChildren())
            if (auto* p = dynamic_cast<SkyPayPlane*>(child)) {
                panel = true;
                // The panel is taken away so that the next case does not find it. Removal changes
                // the list being walked, so the loop has to end right after it.
                p->removeFromParent();
                break;
            }
        EXPECT_EQ(panel, !c.charge);
    }
}

TEST_F(Table, ThePaymentOverlayFollowsTheShopsRequests) {
    // The overlay is there without enterTable, as a hidden part of the scene.
    auto* overlay = dynamic_cast<UnexpectionLayer*>(table->getChildByTag(BaseGame::kTradeOverlayTag));
    ASSERT_NE(overlay, nullptr);
    EXPECT_FALSE(overlay->isVisible());
    table->onRequestStart(4);
    EXPECT_FALSE(overlay->isVisible()) << "kinds 4 and 5 run without the overlay";
    table->onRequestStart(1);
    EXPECT_TRUE(overlay->isVisible());
    // The end of a kind that runs without the overlay must not hide it while kind 1 is still open.
    table->onRequestFinish(5);
    EXPECT_TRUE(overlay->isVisible());
    table->onRequestFinish(1);
    EXPECT_FALSE(overlay->isVisible());
    // No finish follows this start, so the time limit is what has to hide the overlay.
    table->startSkyPay(6);
    EXPECT_TRUE(overlay->isVisible());
    step(15.0f);
    EXPECT_FALSE(overlay->isVisible()) << "the overlay gives up after 15 seconds";
}

TEST_F(Table, WelfareRepliesAndDepositEvents) {
    // Without a payload there is no amount to credit, so the reply is told as a failure.
    table->OnAfterApplyWel(1, 0, 0, nullptr, 0);
    EXPECT_EQ(toastText(), "领取银子失败!");
    const std::string amount = le32(250);
    table->OnAfterApplyWel(1, 0, 0, const_cast<char*>(amount.data()), 4);
    EXPECT_EQ(dialogText(), "已赠送银子250两到游戏中!");
    // The 250 from the payload is added to the session's deposit, 1000 + 250 = 1250, and the seat
    // is redrawn once.
    EXPECT_EQ(app->GetDepositByChairNO(TableHall::kChairNo), 1250);
    EXPECT_EQ(table->redrawn, std::vector<int>{TableHall::kChairNo});
    const std::string server = gbkOf("今天的低保已经领完了");
    // The server's text is GBK and is passed with its length; the toast must hold it as UTF-8.
    table->OnAfterGetWelConfig(0, 0, const_cast<char*>(server.data()), static_cast<int>(server.size()));
    EXPECT_EQ(toastText(), "今天的低保已经领完了");

    _tagUser_DepositEvent event{TableHall::kUserId, TableHall::kChairNo, 0, 0, 4321};
    table->onUserDepositEvent(&event);
    EXPECT_EQ(app->GetDepositByChairNO(TableHall::kChairNo), 1250) << "flag 0 is ignored";
    event.nEvent = 1;
    table->onUserDepositEvent(&event);
    // The event's amount replaces the deposit and is not added to it: 1250 becomes 4321.
    EXPECT_EQ(app->GetDepositByChairNO(TableHall::kChairNo), 4321);
}

}  // namespace

namespace {

TEST_F(Table, AbortsAndSeatChangesTellThePlayer) {
    bed->addPlayer(6001, 3, "east");
    _tagGAME_ABORT abort;
    std::memset(&abort, 0, sizeof abort);
    abort.nUserID = 6001;
    abort.nChairNO = 3;
    abort.bForce = 1;
    // Losses come as negative numbers and are shown without the sign: -40 as 40 points, -300 as
    // 300 silver. The chair is shown from 1, so chair 3 becomes seat 4 in the toast.
    abort.nAmount1 = -40;
    abort.nAmount2 = -300;
    abort.nTableNO = 3;
    app->GameRun();
    // The flag is set by hand to show whether a handler acted: it stays set when the notice is
    // ignored and is cleared otherwise.
    table->setResync(true);
    table->onPlayerAbort(&abort);
    EXPECT_TRUE(table->IsResync()) << "nothing while a hand runs";
    EXPECT_EQ(toastText(), "");

    table->onGameAbort(&abort);
    EXPECT_FALSE(app->IsGameRunning());
    EXPECT_FALSE(table->IsResync());
    EXPECT_EQ(dialogText(), "玩家east强行退出，扣除300两银子和40积分，本局游戏结束");
    auto* dialog = dynamic_cast<InfoDialog*>(table->getChildByTag(BaseGame::kDialogTag));
    ASSERT_NE(dynamic_cast<GameAbortListener*>(dialog->getPositiveListener()), nullptr);

    // The same record is acted on this time, because onGameAbort has ended the hand in between.
    table->setResync(true);
    table->onPlayerAbort(&abort);
    EXPECT_FALSE(table->IsResync());
    EXPECT_EQ(toastText(), "玩家east离开了第4号座位");

    table->onUserPosition(nullptr);
    EXPECT_EQ(toastText(), "已换到第8桌") << "the own table number + 1";
}

TEST_F(Table, TrusteeshipShowsItsAnimationUntilTheSafeBoxOrSettingsButton) {
    table->menuTrusteeshipCallback(nullptr);
    EXPECT_TRUE(table->isTrusteeship());
    ASSERT_NE(table->getChildByTag(BaseGame::kTgAnimationTag), nullptr);
    ASSERT_NE(table->getChildByTag(BaseGame::kTgTipTag), nullptr);
    EXPECT_EQ(table->getChildByTag(BaseGame::kTgAnimationTag)->numberOfRunningActions(), 1u)
        << "the package's animation runs on it";
    table->menuSettingCallback(nullptr);
    EXPECT_FALSE(table->isTrusteeship());
    EXPECT_EQ(table->getChildByTag(BaseGame::kTgAnimationTag), nullptr);
    EXPECT_EQ(table->getChildByTag(BaseGame::kTgTipTag), nullptr);
    // The button is a toggle: the first press turns trusteeship on again, the second turns it off
    // and takes the animation away.
    table->menuTrusteeshipCallback(nullptr);
    table->menuTrusteeshipCallback(nullptr);
    EXPECT_FALSE(table->isTrusteeship());
    EXPECT_EQ(table->getChildByTag(BaseGame::kTgAnimationTag), nullptr);
}

TEST_F(Table, ListenersCallTheirSceneAndAreInertWithoutOne) {
    GameMoveSafeBoxDeposit::create(table, 70, 0)->onPositiveClick();
    ASSERT_FALSE(boxLog.empty());
    EXPECT_EQ(boxLog.back(), "open(1000,70,0)");
    GameDepositLimitDaily::create(table, 55)->onPositiveClick();
    EXPECT_EQ(boxLog.back(), "updateEditDeposit(55)");
    SocketGracefullyErrorListener::create(table)->onPositiveClick();
    GameKickedOff::create(table)->onPositiveClick();
    GameKickedOffIdlePlayer::create(table)->onPositiveClick();
    // The outer parentheses keep the macro from splitting the list at its commas.
    EXPECT_EQ(table->hall, (std::vector<std::string>{"login", "login", "room"}));
    // A null scene: nothing happens.
    GameMoveSafeBoxDeposit::create(nullptr, 1, 2)->onPositiveClick();
    GameNegativeSafeBoxDeposit::create(nullptr)->onNegativeClick();
    GameStartupSkyPay::create(nullptr)->onNegativeClick();
    GameAbortListener::create(nullptr)->onPositiveClick();
    // The last log entry and the number of scene changes are the same as before the null calls, so
    // none of them had an effect.
    EXPECT_EQ(boxLog.back(), "updateEditDeposit(55)");
    EXPECT_EQ(table->hall.size(), 3u);
}

}  // namespace
