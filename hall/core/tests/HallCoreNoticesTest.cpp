/*
 * Tests which notice the hall shows for each server answer: its text, its buttons and the amounts
 * the buttons carry. Each test calls a handler on hall and then reads what the fixture's scene,
 * game and pay objects recorded. Expected texts are mostly a string key followed by its values,
 * each after a bar, which makes the order of the values visible. Date texts depend on the time
 * zone, so UtcZone fixes it while the table of notices runs.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <ctime>
#include <functional>

#include "hall/core/IPlayer.h"
#include "testing/hallctl/HallCoreFixture.h"

class HallNotices : public testing_support::HallCoreFixture {};

namespace {

// Local time is UTC for these tests.
class UtcZone {
public:
    UtcZone() {
        const char* tz = std::getenv("TZ");
        had_ = tz != nullptr;
        // Copied at once, because the pointer from getenv may not stay valid after the setenv
        // below.
        if (had_) old_ = tz;
        setenv("TZ", "UTC", 1);
        // Makes the C library take up the changed TZ before local times are computed.
        tzset();
    }
    // An unset TZ and an empty one are different settings, so had_ decides between restoring the
    // old text and removing the variable.
    ~UtcZone() {
        if (had_)
            setenv("TZ", old_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool had_ = false;
    std::string old_;
};

// One row of the table: the handler call to make and the notice it must produce. positiveValue is
// the amount that the first button passes on, 0 where the button has none.
struct Notice {
    const char* name;
    std::function<void(HallCore&)> fire;
    const char* text;
    NoticeButton positive;
    int positiveValue;
    NoticeButton negative;
};

}  // namespace

// Amounts are differences: 9000 over a limit of 5000 offers 4000, and keeping 200 of 700 offers
// 500. They are computed wider than int, so INT_MAX with a limit of -10 shows 2147483657 in the
// text, while the button's int value stops at INT_MAX.
TEST_F(HallNotices, NoticesFormatTheirValuesInOrderWithTheirButtons) {
    // Must live until the loop ends, since the handlers format local time: 1700000000 is
    // 2023-11-14 22:13:20 in UTC.
    UtcZone utc;
    // Levels index this list from 0, and an index outside it gives empty text. The notice puts the
    // second argument first: for 3 and 25, level 25 is empty and level 3 gives L3, hence two bars
    // before L3.
    data->onGetLevel("L0|L1|L2|L3|");
    // Several rows fix an argument order that is easy to break: experience and score show their
    // second argument first. The proxy address is read in memory order, so on a little-endian
    // machine 0x0100000A is the bytes 10, 0, 0, 1. The forbidden-address text ends at a zero byte
    // or at the given length, whichever comes first, and a negative length gives empty text.
    const Notice notices[] = {
        {"busy", [](HallCore& h) { h.onServiceBusy(); }, "HLS_ROOMSERVER_BUSY", NoticeButton::None, 0,
         NoticeButton::None},
        {"time cost unformatted", [](HallCore& h) { h.onTimeCostNotEnough(5); },
         "HLS_OUTPUT_TIMECOST_NOTENOUGH", NoticeButton::None, 0, NoticeButton::None},
        {"bouts", [](HallCore& h) { h.onBoutNotEnough(12); }, "HLS_OUTPUT_BOUT_NOTENOUGH|12",
         NoticeButton::None, 0, NoticeButton::None},
        {"experience swapped", [](HallCore& h) { h.onExperienceNotEnough(1, 2); },
         "HLS_EXPERIENCE_NOTENOUGH|2|1", NoticeButton::None, 0, NoticeButton::None},
        {"score swapped", [](HallCore& h) { h.onSocreNotEnough(10, 20); }, "HLS_ROOMSCORE_NOTENOUGH|20|10",
         NoticeButton::None, 0, NoticeButton::None},
        {"proxy ip in memory order", [](HallCore& h) { h.onForbidProxyIp(0x0100000Au); },
         "HLS_ROOM_FORBID_PROXYIP|10.0.0.1", NoticeButton::None, 0, NoticeButton::None},
        {"forbidden until", [](HallCore& h) { h.onForbidEnterRoom(1700000000); },
         "HLS_ENTERROOM_FORBIDDEN|2023-11-14 22:13:20", NoticeButton::None, 0, NoticeButton::None},
        {"unexpiration at the epoch", [](HallCore& h) { h.onForbidUnexpiration(0); },
         "HLS_FORBID_UNEXPIRATION|1970-1-1 0:0:0", NoticeButton::None, 0, NoticeButton::None},
        {"level names", [](HallCore& h) { h.onLevelNotEnough(3, 25); }, "HLS_LEVEL_NOTENOUGH_ROOM||L3",
         NoticeButton::None, 0, NoticeButton::None},
        {"level zero and negative", [](HallCore& h) { h.onLevelNotEnough(-1, 0); },
         "HLS_LEVEL_NOTENOUGH_ROOM|L0|", NoticeButton::None, 0, NoticeButton::None},
        {"level beyond the list", [](HallCore& h) { h.onLevelNotEnough(4, 20); },
         "HLS_LEVEL_NOTENOUGH_ROOM||", NoticeButton::None, 0, NoticeButton::None},
        {"room forbid ip stops at the zero byte", [](HallCore& h) { h.onRoomForbidIp("ab\0cd", 5); }, "ab",
         NoticeButton::None, 0, NoticeButton::None},
        {"room forbid ip within the length", [](HallCore& h) { h.onRoomForbidIp("abcdef", 3); }, "abc",
         NoticeButton::None, 0, NoticeButton::None},
        {"room forbid ip negative length", [](HallCore& h) { h.onRoomForbidIp("abc", -4); }, "",
         NoticeButton::None, 0, NoticeButton::None},
        {"other message", [](HallCore& h) { h.onOtherMessage("said"); }, "said", NoticeButton::None, 0,
         NoticeButton::None},
        {"deposit overflow", [](HallCore& h) { h.onDepositOverFlow(9000, 5000); },
         "HLS_DEPOSIT_OVERFLOW_ROOM|5000|4000", NoticeButton::DepositOverFlow, 4000, NoticeButton::Plain},
        {"deposit overflow past int", [](HallCore& h) { h.onDepositOverFlow(INT_MAX, -10); },
         "HLS_DEPOSIT_OVERFLOW_ROOM|-10|2147483657", NoticeButton::DepositOverFlow, INT_MAX,
         NoticeButton::Plain},
        {"need dxxw", [](HallCore& h) { h.onRoomNeedDXXW(6); }, "HLS_ROOM_NEED_DXXW",
         NoticeButton::RoomNeedDXXW, 6, NoticeButton::None},
        {"daily limit used up", [](HallCore& h) { h.onInputLimitDaily(500, 500); },
         "HLS_INPUTLIMIT_TOMORROW|500", NoticeButton::None, 0, NoticeButton::None},
        {"daily limit left", [](HallCore& h) { h.onInputLimitDaily(300, 500); },
         "HLS_INPUTLIMIT_DAILY|500|200", NoticeButton::DepositLimitDaily, 200, NoticeButton::None},
        {"daily limit far below", [](HallCore& h) { h.onInputLimitDaily(INT_MIN, INT_MAX); },
         "HLS_INPUTLIMIT_DAILY|2147483647|4294967295", NoticeButton::DepositLimitDaily, INT_MAX,
         NoticeButton::None},
        {"keep deposit", [](HallCore& h) { h.onKeepDepositLimit(700, 200); }, "HLS_KEEP_DEPOSIT|500|200",
         NoticeButton::KeepDeposit, 500, NoticeButton::None},
        {"need logon", [](HallCore& h) { h.onNeedLogon(); }, "HLS_NEED_LOGON", NoticeButton::ConnectError, 0,
         NoticeButton::None},
        {"reset hard id", [](HallCore& h) { h.onResetPasswordHardIdMisMatch(); }, "HLS_NOT_SIGNUP_DEVICE",
         NoticeButton::HardidMismatch, 0, NoticeButton::None},
        {"login hard id", [](HallCore& h) { h.onLoginHardIdMisMatch(); }, "HLS_BINDUSER_ALREADY",
         NoticeButton::LogonHardidMismatch, 0, NoticeButton::None},
        {"room hard id", [](HallCore& h) { h.onEnterRoomHardIdMisMatch(); }, "HLS_HARDID_MISMATCH",
         NoticeButton::HardidMismatch, 0, NoticeButton::None},
        {"kicked", [](HallCore& h) { h.onKickedOffByAdmin(); }, "HLS_KICKEDOFF_BYADMIN",
         NoticeButton::KickedOff, 0, NoticeButton::None},
        {"not quick", [](HallCore& h) { h.onNotQuickRegUser(); }, "HLS_NOT_QUICK_SIGNUP", NoticeButton::None,
         0, NoticeButton::None},
    };
    for (const Notice& n : notices) {
        SCOPED_TRACE(n.name);
        // Emptied for each row, so a count of one means that this handler showed exactly one
        // notice.
        scene.notices.clear();
        n.fire(*hall);
        // Stops the test before the index below would read from an empty list.
        ASSERT_EQ(scene.notices.size(), 1u);
        const HallNotice& shown = scene.notices[0];
        EXPECT_EQ(shown.text, n.text);
        EXPECT_EQ(shown.positive, n.positive);
        EXPECT_EQ(shown.positiveValue, n.positiveValue);
        EXPECT_EQ(shown.negative, n.negative);
        // This flag belongs to the deposit-too-low notice tested next; none of the handlers in the
        // table may set it.
        EXPECT_FALSE(shown.depositNotEnough);
    }
}

TEST_F(HallNotices, DepositTooLowOffersTheSafeBoxAndATopUp) {
    // The shortage is 1000 - 200 = 800.
    hall->onEnterRoomDepositNotEnough(200, 1000);
    ASSERT_EQ(scene.notices.size(), 1u);
    const HallNotice& n = scene.notices[0];
    // Unlike the other notices, this text is joined from three keys, with the shortage placed
    // between the second and the third and no bars.
    EXPECT_EQ(n.text,
              "HLS_DEPOSIT_NOTENOUGH_ROOM_1HLS_DEPOSIT_NOTENOUGH_ROOM_2800HLS_DEPOSIT_NOTENOUGH_ROOM_3");
    EXPECT_TRUE(n.depositNotEnough);
    EXPECT_EQ(n.positive, NoticeButton::MoveSafeBoxDeposit);
    // The two buttons carry different amounts: the safe box moves the shortage of 800, while the
    // top-up is given the room's full minimum of 1000.
    EXPECT_EQ(n.positiveValue, 800);
    EXPECT_EQ(n.negative, NoticeButton::StartupSkyPay);
    EXPECT_EQ(n.negativeValue, 1000);
    // The joined text holds everything recorded on the game object, so a second recorded call
    // would fail here as well.
    EXPECT_EQ(game.joined(), "recordHallEvent(73)");

    // The new-table form takes the player's deposit and the room's minimum (none here: 0 and 0).
    scene.notices.clear();
    hall->onGetNewTableDepositNotEnough();
    // A shortage of 0 does not suppress the notice; it is shown with 0 on the button.
    ASSERT_EQ(scene.notices.size(), 1u);
    EXPECT_EQ(scene.notices[0].positiveValue, 0);
}

TEST_F(HallNotices, WebSignOffersTheActivationAddress) {
    hall->onGetWebSignSucceed("http://127.0.0.1/activate");
    ASSERT_EQ(scene.notices.size(), 1u);
    EXPECT_EQ(scene.notices[0].text, "HLS_LOGON_NEED_ACTIVATE");
    EXPECT_EQ(scene.notices[0].positive, NoticeButton::Active);
    // The address travels in its own field and does not appear in the shown text.
    EXPECT_EQ(scene.notices[0].url, "http://127.0.0.1/activate");
    EXPECT_EQ(scene.notices[0].negative, NoticeButton::Plain);
}

TEST_F(HallNotices, NoticesWhileTheTableRunsShowNothing) {
    // Puts the hall scene out of play, so the handlers below must not add notices to it.
    offStage();
    hall->onRoomFull();
    hall->onInputLimitDaily(1, 2);
    hall->onErrorInformation(20, "x", 1);
    EXPECT_TRUE(scene.notices.empty());
    // Only the notice is held back: the error still reaches the pay side, with its text, and is
    // the one call recorded there.
    EXPECT_EQ(pay.joined(), "onQueryWealthResultFailed(10100,x)");
}
