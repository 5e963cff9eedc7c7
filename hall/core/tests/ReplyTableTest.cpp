// The hall's reply table, row by row: each result or notice code, met with the operation its row
// names, calls that row's delegate operation (with the words its row names) and then shows the
// code's general text always, when the delegate answered 1, or never. The rows are the protocol's
// own table; codes and operations are written as the numbers the servers send.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "hall/core/CoreImpl.h"
#include "hall/core/StringUtils.h"
#include "testing/standins/HallBedTest.h"

namespace {

constexpr int kAny = -1;  // the row holds whatever operation is pending

enum class Then { Text, TextIf1, Nothing };

struct Row {
    int code;
    int op;
    // The delegate operation; with "(...)" also its arguments from the record whose word i is
    // 100 + i (so its text at offset 4i is the one letter 100 + i).
    std::string call;
    Then then;
};

const Then kT = Then::Text;
const Then kT1 = Then::TextIf1;
const Then kNo = Then::Nothing;

// Success of an awaited request (code 10) by pending operation.
const std::vector<Row> kSucceed = {
    {10, 2, "onGetAreasSucceed", kT1},
    {10, 3, "onGetRoomsSucceed", kT},
    {10, 4, "", kT},
    {10, 6, "onQuerySafeDepositSucceed(101,102)", kT1},
    {10, 7, "onQueryBackDepositSucceed(101)", kT1},
    {10, 19, "onQuerySalaryDepositSucceed(102)", kT1},
    {10, 8, "onMoveSafeDepositSucceed", kT1},
    {10, 9, "onMoveBackDepositSucceed", kT1},
    {10, 10, "onTransferSafeDepositSucceed", kT1},
    {10, 11, "onTransferBackDepositSucceed", kT1},
    {10, 26, "onTakeSalaryDepositSucceed", kT1},
    {10, 12, "onGetRndKeySucceed(100)", kT1},
    {10, 13, "onCheckVersionSucceed", kT1},
    {10, 14, "", kT},
    {10, 16, "onQueryUserNameSucceed", kT1},
    {10, 20, "onQueryWealthSucceed", kT1},
    {10, 25, "onExchangeWealthSucceed", kT1},
    {10, 24, "onModifyUserNameSucceed", kT1},
    {10, 18, "onQueryUserGameInfoSucceed", kT1},
    {10, 28, "onGetNewTableSucceed(101,102)", kT1},
    {10, 29, "onAskEnterGameSucceed(101,102)", kT1},
    {10, 30, "onGetWebSignSucceed", kT1},
    {10, 39, "onGetUserWebSignSucceed(uid=100&sign=f)", kT1},
    {10, 27, "onResetPasswordSucceed", kT1},
    {10, 35, "onRegNickInfoSucceed", kT1},
    {10, 34, "onQuickSignUpSucceed(d,l,16)", kT1},
    {10, 36, "onUpdateSpecifyUserInfoSucceed(101,102,103)", kT1},
    {10, 17, "onQueryMemberSucceed(101,103,104)", kT1},
    {10, 37, "", kT},
    {10, 38, "onGetAssistSvrOK", kT},
};

// Codes whose operation depends on the pending operation.
const std::vector<Row> kByOperation = {
    {1000, 16, "onQueryUserNameObjectNotExsit", kT1},
    {1000, 12, "onGetRndKeyObjectNotExsit", kT1},
    {1000, 8, "onMoveSafeDepositObjectNotExsit", kT1},
    {1000, 9, "onMoveBackDepositObjectNotExsit", kT1},
    {1000, 27, "onMoveResetPasswordObjectNotExsit", kT1},
    {1000, 15, "onSignUpObjectNotExsit", kT1},
    {1000, 1, "onLoginObjectNotExsit", kT1},
    {1000, 18, "onQueryGameUserInfoObjectNotExsit", kT1},
    {1001, 15, "onSignUpObjectExist", kT1},
    {1001, 34, "onQuickSignUpObjectExist", kT1},
    {1001, 24, "onModifyUserNameObjectExist", kT1},
    {1001, 4, "onEnterRoomObjectExist", kT1},
    {1011, 8, "onMoveSafeDepositInvalidParam", kT1},
    {1011, 9, "onMoveBackDepositInvalidParam", kT1},
    {60005, 8, "onMoveSafeDepositNotEnough", kT1},
    {60005, 9, "onMoveBackDepositNotEnough", kT1},
    {60005, 10, "onTransferSafeDepositNotEnough", kT1},
    {60005, 11, "onTransferBackDepositNotEnough", kT1},
    {60005, 26, "onTakeSalaryDepositNotEnough", kT1},
    {60005, 4, "onEnterRoomDepositNotEnough(100,101)", kT1},
    {60005, 28, "onGetNewTableDepositNotEnough", kT1},
    {60017, 4, "onEnterRoomNoThisFunction", kT1},
    {60027, 27, "onResetPasswordHardIdMisMatch", kT1},
    {60027, 1, "onLoginHardIdMisMatch", kT1},
    {60027, 4, "onEnterRoomHardIdMisMatch", kT1},
    {60029, 8, "onMoveSafeDepositContinuePwdWrong", kT1},
    {60029, 1, "onLogonContinuePwdWrong", kT1},
};

// Room entry (a record whose player has a table and a chair) and the codes with one operation each.
const std::vector<Row> kOneOperation = {
    {70000, kAny, "onEnterRoomOk", kT1},
    {69996, kAny, "onEnterCloakingRoomOk", kT1},
    {1010, kAny, "onUpdateSpecifyUserInfoDataError", kT1},
    {1020, kAny, "onLoginPasswordWrong", kT1},
    {39001, kAny, "onRegUserOk", kT1},
    {50803, kAny, "onAdminMsgToRoom(v,117)", kT1},
    {50839, kAny, "onKickedOffByAdmin", kT1},
    {60006, kAny, "onExperienceNotEnough(100,101)", kT1},
    {60008, kAny, "onLevelNotEnough(100,101)", kT1},
    {60009, kAny, "onRoomFull", kT1},
    {60010, kAny, "onNoChairs", kT1},
    {60012, kAny, "onIpForbidden", kT1},
    {60013, kAny, "onContinueReg", kT1},
    {60014, kAny, "onNoRightsToEnter", kT1},
    {60018, kAny, "onPlayingGame", kT1},
    {60019, kAny, "onSystemLocked", kT},
    {60020, kAny, "onForbidWord", kT1},
    {60030, kAny, "onDepositOverFlow(100,101)", kT1},
    {60031, kAny, "onErrorInformation", kT1},
    {60032, kAny, "onInvalidWord", kT1},
    {60033, kAny, "onRoomForbidIp(d,512)", kT1},
    {60036, kAny, "onSocreNotEnough(100,101)", kT1},
    {60037, kAny, "onScoreOverflow(100,101)", kT},
    {60039, kAny, "onNeedLogon", kT1},
    {60040, kAny, "onRoomNotExist", kT1},
    {60041, kAny, "onRoomNeedDXXW(100)", kT1},
    {60044, kAny, "onOldHallBuildNo", kNo},
    {60045, kAny, "onForbidNoDianXinIp", kT1},
    {60046, kAny, "onForbidEnterRoom(100)", kT1},
    {60047, kAny, "onForbidSameHardId", kT1},
    {60048, kAny, "onForbidSameIpInRoom", kT1},
    {60051, kAny, "onRoomDianXin", kT1},
    {60052, kAny, "onScreenNotEnough", kT1},
    {60053, kAny, "onWinSystemNotEnough", kT1},
    {60054, kAny, "onWinSystemNotSupport", kT1},
    {60056, kAny, "onForbidProxy", kT1},
    {60057, kAny, "onOldGameVersion", kT},
    {60065, kAny, "onOldGameVersion", kT},
    {60066, kAny, "onForbidProxyIp(100)", kT},
    {60067, kAny, "onOtherMessage", kNo},
    {60068, kAny, "onPlayScoreOverflow(100,101)", kT},
    {60070, kAny, "onBoutNotEnough(100)", kT1},
    {60071, kAny, "onTimeCostNotEnough(100)", kT1},
    {60074, kAny, "onRoomNeedSignup", kT1},
    {60075, kAny, "onMatchScoreNotEnough", kT1},
    {60077, kAny, "onOldGameVersion", kT},
    {60081, kAny, "", kNo},
    {60083, kAny, "onForbidVirtual", kT1},
    {60085, kAny, "onNotMobileUser", kT1},
    {60086, kAny, "onInputLimitDaily(100,101)", kT1},
    {60087, kAny, "onServiceBusy", kT1},
    {60090, kAny, "onLogonSucceed", kT1},
    {60092, kAny, "onKeepDepositLimit(100,101)", kT1},
    {60093, kAny, "onNotQuickRegUser", kT1},
    {60096, kAny, "onNewGameVersion", kT},
    {60097, kAny, "onNewGameVersion", kT},
    {60098, kAny, "onNewGameVersion", kT},
    {60105, kAny, "onNewGameVersion", kT},
    {60100, kAny, "onUserLocked", kT},
    {60101, kAny, "onUserForbidden", kT},
    {60102, kAny, "onForbidExpiration", kT},
    {60103, kAny, "onForbidUnexpiration(100)", kT1},
    {80103, kAny, "onKickedOffLogonAgain", kT1},
    {80104, kAny, "onKickedOffByAdmin", kT1},
    {80691, kAny, "", kT},
    {80702, kAny, "onGetRoomUsersOk", kNo},
    {80703, kAny, "onGetGameLevelOk(e)", kT1},
    {80800, kAny, "onSystemMessage(d,512)", kT1},
    {111150, kAny, "onMatchFinished", kT1},
    {115600, kAny, "onPayResult(101/102/106)", kT},
};

std::string nameOf(const std::string& call) {
    return call.substr(0, call.find('('));
}

std::string generalText(int code) {
    const char* t = StringUtils::getReturnString(static_cast<unsigned>(code));
    return t ? t : "";
}

class ReplyTable : public testing_support::HallBedTest {
protected:
    void SetUp() override {
        HallBedTest::SetUp();
        ASSERT_TRUE(bed_->startHall());
        ASSERT_TRUE(bed_->connectHall());
        bed_->hall.setSilent(true);
    }

    // The waiting overlay comes and goes with the requests a step sends; other tests follow it.
    static bool overlay(const std::string& call) {
        return nameOf(call) == "onHideWaitingProcess" || nameOf(call) == "onShowWaitingProcess";
    }

    // Word i of the record is 100 + i.
    static std::vector<unsigned char> record() {
        std::vector<unsigned char> data(512, 0);
        for (int i = 0; i < 20; ++i) data[4 * i] = static_cast<unsigned char>(100 + i);
        return data;
    }

    // Feeds code with op pending (none for kAny): code 10 as the awaited reply, the others as notices
    // carrying the pending session. Returns the delegate's "on" calls but the overlay's. Only codes
    // that have a general text can show the row's last column.
    std::vector<std::string> feed(int code, int op, const std::string& answering, int answer) {
        CoreImpl& c = core();
        c.clearStatus();
        if (op != kAny) c.httpGetRequest(1, "u", op);  // leaves op pending, whatever it is
        bed_->delegate.clear();
        bed_->delegate.results.clear();
        if (!answering.empty()) bed_->delegate.results[answering] = answer;
        std::vector<unsigned char> data = record();
        REQUEST r = {};
        r.nMsgType = code == 10 ? 2 : 1;
        r.nRequestID = code;
        r.nDataLen = static_cast<int32_t>(data.size());
        r.pData = data.data();
        _tagCONTEXT_HEAD head = {};
        head.lSession = c.pendingHallSession();
        c.onDataReceived(c.hallClient(), &head, &r);
        std::vector<std::string> calls;
        for (const std::string& call : bed_->delegate.calls)
            if (call.compare(0, 2, "on") == 0 && !overlay(call)) calls.push_back(call);
        return calls;
    }

    void check(const Row& row) {
        const std::string text = generalText(row.code);
        for (int answer : {0, 1}) {
            std::vector<std::string> calls = feed(row.code, row.op, nameOf(row.call), answer);
            const std::string label = std::to_string(row.code) + " op " + std::to_string(row.op) +
                                      ", delegate answers " + std::to_string(answer);
            std::vector<std::string> expected;
            if (!row.call.empty()) expected.push_back(row.call);
            const bool shown = row.then == Then::Text || (row.then == Then::TextIf1 && answer == 1);
            if (shown && !text.empty()) expected.push_back("onOtherMessage(" + text + ")");
            ASSERT_EQ(calls.size(), expected.size()) << label << ": " << ::testing::PrintToString(calls);
            for (size_t i = 0; i < calls.size(); ++i) {
                if (expected[i].find('(') == std::string::npos)
                    EXPECT_EQ(nameOf(calls[i]), expected[i]) << label;
                else
                    EXPECT_EQ(calls[i], expected[i]) << label;
            }
        }
    }
};

TEST_F(ReplyTable, AwaitedRequestsSucceedByTheirOperation) {
    for (const Row& row : kSucceed) check(row);
}

TEST_F(ReplyTable, CodesOfThePendingOperationCallItsOperation) {
    for (const Row& row : kByOperation) check(row);
}

TEST_F(ReplyTable, CodesWithOneOperationCallIt) {
    // Where a code has no general text, the rows' last column cannot show; these have one.
    for (int code : {1010, 1020, 60019, 60039, 60040, 60087, 60101})
        ASSERT_FALSE(generalText(code).empty()) << code;
    for (const Row& row : kOneOperation) check(row);
}

// Another pending operation, or none, leaves only the code's general text; so do code 10 and 60005
// without the pending session.
TEST_F(ReplyTable, OtherOperationsAndSessionsShowOnlyTheText) {
    std::set<int> codes;
    for (const Row& row : kByOperation) codes.insert(row.code);
    for (int code : codes) {
        for (int op : {0, 2, 41}) {
            std::vector<std::string> expected;
            if (!generalText(code).empty()) expected.push_back("onOtherMessage(" + generalText(code) + ")");
            EXPECT_EQ(feed(code, op, "", 0), expected) << code << " op " << op;
        }
    }
    for (int code : {10, 60005}) {
        CoreImpl& c = core();
        c.clearStatus();
        c.moveSaveDeposit(10, 1);
        bed_->delegate.clear();
        std::vector<unsigned char> data = record();
        REQUEST r = {};
        r.nMsgType = 2;
        r.nRequestID = code;
        r.nDataLen = static_cast<int32_t>(data.size());
        r.pData = data.data();
        _tagCONTEXT_HEAD head = {};
        head.lSession = c.pendingHallSession() + 1;
        c.onDataReceived(c.hallClient(), &head, &r);
        std::vector<std::string> expected;
        if (!generalText(code).empty()) expected.push_back("onOtherMessage(" + generalText(code) + ")");
        EXPECT_EQ(bed_->delegate.calls, expected) << code << " under another session";
    }
}

// The client's table has exactly the rows above: a row added to the code shows up here untested.
TEST_F(ReplyTable, TheClientsRowsAreTheseRows) {
    std::vector<std::pair<int, int>> ours;
    for (const auto* rows : {&kSucceed, &kByOperation, &kOneOperation})
        for (const Row& row : *rows) ours.emplace_back(row.code, row.op);
    std::vector<std::pair<int, int>> theirs;
    for (const auto& row : CoreImpl::replyRows())
        theirs.emplace_back(row.first, row.second == CoreImpl::kAnyOp ? kAny : row.second);
    std::sort(ours.begin(), ours.end());
    std::sort(theirs.begin(), theirs.end());
    EXPECT_EQ(theirs, ours);
}

}  // namespace
