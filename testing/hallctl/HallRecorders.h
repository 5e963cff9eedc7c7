/*
 * Each recorder derives from both a hall interface and CallLog: the hall calls the interface, the
 * override formats the call, and add appends it to that object's own list. The scene, the game
 * delegate and the pay listener therefore keep separate logs, and the order of calls is known
 * within one recorder but not between two. Values the hall asks the delegate for come from public
 * fields, which a test sets before the step that reads them. One further delegate records nothing
 * and leaves most behaviour to its base class.
 */
#pragma once
// Recording peers of the hall controller: a hall scene that logs every hook and notice, a game
// delegate that logs every call, a shop listener, and a string table whose texts echo their
// arguments.

#include <string>
#include <vector>

#include "hall/core/GameDelegate.h"
#include "hall/core/HallSceneHooks.h"
#include "hall/core/PayWrapResultListener.h"

namespace testing_support {

// Calls as "name(arg,arg)", in order.
class CallLog {
public:
    // Entries are stored as given, and overrides add theirs before returning, so the list follows
    // the order in which the hooks ran.
    void add(const std::string& call) { calls.push_back(call); }
    int count(const std::string& prefix) const;
    // Returns an empty string when nothing has been logged, since back() on an empty vector is
    // undefined. The result is a copy and outlives a later clear.
    std::string last() const { return calls.empty() ? std::string() : calls.back(); }
    // Puts one space between entries, so a whole sequence can be compared at once, for example
    // "onLogonSucceed() onGetAreasSucceed()". Texts may contain spaces themselves, so the result
    // cannot be split back reliably.
    std::string joined() const;
    // Empties only the call list; a scene's notices and a delegate's seenAtCreate keep their
    // contents.
    void clear() { calls.clear(); }
    std::vector<std::string> calls;
};

// The overrides only record: none calls back into the hall or changes its state, so what a test
// sees afterwards is the hall's own doing. Some hook names, such as onResume and
// onBuyVipResultFailed, also exist on another recorder, so check the log of the object meant to
// receive the call.
class RecordingHallScene : public HallSceneHooks, public CallLog {
public:
    void showDialog(const char* text, OnPositiveClickListener*, OnNegativeClickListener*) override;
    void showNotice(const HallNotice& notice) override;
    void showWaitingProcess(float delay, float timeout, int flag) override;
    // Logged with empty parentheses, like the other hooks without arguments, so that
    // "hideWaitingProcess()" can be matched as a complete entry.
    void hideWaitingProcess() override { add("hideWaitingProcess()"); }
    void processConnectError() override { add("processConnectError()"); }
    void onGetRoomsFinished() override { add("onGetRoomsFinished()"); }
    void onUpdateSpecifyUserInfoDataError() override { add("onUpdateSpecifyUserInfoDataError()"); }
    void onQueryMemberSucceed(int a, int b, int c) override;
    void onBuyVipResultFailed() override { add("onBuyVipResultFailed()"); }
    void onLogonSucceed() override { add("onLogonSucceed()"); }
    void onGetAreasSucceed() override { add("onGetAreasSucceed()"); }
    void onQuerySafeDepositSucceed(int a, int b) override;
    void onQueryBackDepositSucceed(int d) override;
    void onQuerySalaryDepositSucceed(int d) override;
    void onMoveSafeDepositSucceed() override { add("onMoveSafeDepositSucceed()"); }
    void onMoveBackDepositSucceed() override { add("onMoveBackDepositSucceed()"); }
    void onTransferSafeDepositSucceed() override { add("onTransferSafeDepositSucceed()"); }
    void onTransferBackDepositSucceed() override { add("onTransferBackDepositSucceed()"); }
    void onTakeSalaryDepositSucceed() override { add("onTakeSalaryDepositSucceed()"); }
    void onGetRndKeySucceed(int key) override;
    void onCheckVersionSucceed() override { add("onCheckVersionSucceed()"); }
    void onQueryUserNameSucceed() override { add("onQueryUserNameSucceed()"); }
    void onModifyUserNameSucceed() override { add("onModifyUserNameSucceed()"); }
    void onQueryUserGameInfoSucceed() override { add("onQueryUserGameInfoSucceed()"); }
    void onGetNewTableSucceed() override { add("onGetNewTableSucceed()"); }
    void onResetPasswordSucceed() override { add("onResetPasswordSucceed()"); }
    void onRegNickInfoSucceed() override { add("onRegNickInfoSucceed()"); }
    void onEnterRoomOk() override { add("onEnterRoomOk()"); }
    void onEnterCloakingRoomOk() override { add("onEnterCloakingRoomOk()"); }
    void onRegUserOk() override { add("onRegUserOk()"); }
    // Entries repeat the method name letter for letter, so expected strings must use this spelling
    // too.
    void onQueryUserNameObjectNotExsit() override { add("onQueryUserNameObjectNotExsit()"); }
    void onSignUpObjectExist() override { add("onSignUpObjectExist()"); }
    void onModifyUserNameObjectExist() override { add("onModifyUserNameObjectExist()"); }
    void onQueryWelfareConfigComplete(int a, int b) override;
    void onQueryWelfarePresentCountComplete() override { add("onQueryWelfarePresentCountComplete()"); }
    void onQueryApplyWelfareComplete(int a) override;
    void onLoginObjectNotExsit() override { add("onLoginObjectNotExsit()"); }
    void onLoginPasswordWrong() override { add("onLoginPasswordWrong()"); }
    void onContinueReg() override { add("onContinueReg()"); }
    // Receives a raw pointer and neither keeps nor frees it, so the record stays with the caller.
    void onPayResult(_tagPAY_RESULT* result) override;
    void gotoUpdateVersion(bool forced, const char* address, const char* version) override;
    void gotoShowUpdateInfo() override { add("gotoShowUpdateInfo()"); }
    void onGetUserWebSignSucceed(const char* text) override;
    void onResume() override { add("onResume()"); }

    // Full copies of the notices, in the order shown. The entry at an index matches the showNotice
    // entry of the same rank in calls only while neither list has been cleared on its own.
    std::vector<HallNotice> notices;
};

// Notifications are logged, while most getters just return a field or a fixed value without an
// entry. Tests can thus compare the whole log without allowing for how often the hall asks for a
// layer or scene.
class RecordingGameDelegate : public GameDelegate, public CallLog {
public:
    void onNotifyKickedOffAgainLogin() override { add("onNotifyKickedOffAgainLogin()"); }
    void onNotifyKickedOffByAdmin() override { add("onNotifyKickedOffByAdmin()"); }
    void onNotifyAdminMsgToRoom(const char* text) override {
        add(std::string("onNotifyAdminMsgToRoom(") + text + ")");
    }
    void onPause() override { add("onPause()"); }
    void onStart() override { add("onStart()"); }
    void onResume() override { add("onResume()"); }
    void onCreate() override;
    // The amount is logged as a plain decimal, so 500 gives "onNotifyQuerySalary(500)".
    void onNotifyQuerySalary(int amount) override {
        add("onNotifyQuerySalary(" + std::to_string(amount) + ")");
    }
    void onNotifyTakeSalary(int amount) override {
        add("onNotifyTakeSalary(" + std::to_string(amount) + ")");
    }
    void onNotifyTakeSalaryFailed(const char* text) override {
        add(std::string("onNotifyTakeSalaryFailed(") + text + ")");
    }
    // Null until a test sets the field, so by default the hall is told that there is no such
    // layer; the scene getters below work the same way.
    engine::Layer* getSettingLayer() override { return settingLayer; }
    engine::Scene* getTaskScene() override { return taskScene; }
    engine::Scene* getRankListScene() override { return rankListScene; }
    engine::Scene* getOfflineScene() override;
    // Returns a string literal, which lives for the whole program, so the caller may keep the
    // pointer. The level number is ignored.
    const char* getPointLevel(int) override { return ""; }
    const char* getDepositLevel(int) override { return ""; }
    // The array is not looked at, so a test picks the room directly through quickStartRoomId,
    // whether or not that id is in the list. The call is not logged.
    int GetQuickStartRoomID(engine::Array*) override { return quickStartRoomId; }
    // Replaces the base behaviour with a log entry: event 73 gives "recordHallEvent(73)".
    void recordHallEvent(int event) override { add("recordHallEvent(" + std::to_string(event) + ")"); }
    void onGetAssistSvrOK(int count, _tagASSIST_SERVER* records) override;

    // What onCreate saw of the hall: "delegate set" and the configured game id.
    std::string seenAtCreate;
    // Returned by getOfflineScene (not retained).
    engine::Scene* offlineScene = nullptr;
    // Returned by GetQuickStartRoomID.
    int quickStartRoomId = -1;
    // Returned by getSettingLayer, getTaskScene and getRankListScene (not retained).
    engine::Layer* settingLayer = nullptr;
    engine::Scene* taskScene = nullptr;
    engine::Scene* rankListScene = nullptr;
};

// The default recordHallEvent, for tests of the defaults.
class DefaultGameDelegate : public GameDelegate {
public:
    // These overrides do nothing or return null, an empty string or -1. Whatever is not overridden
    // here runs the code of GameDelegate, so adding an override would take that default out of the
    // tests.
    void onNotifyAdminMsgToRoom(const char*) override {}
    engine::Layer* getSettingLayer() override { return nullptr; }
    const char* getPointLevel(int) override { return ""; }
    const char* getDepositLevel(int) override { return ""; }
    int GetQuickStartRoomID(engine::Array*) override { return -1; }
};

// The fixture registers one of these with the pay wrapper as its result listener, so shop outcomes
// land here, apart from the scene's log.
class RecordingPayListener : public PayWrapResultListener, public CallLog {
public:
    void onQueryWealthResultSucceed(double amount) override;
    void onQueryWealthResultFailed(int code, const char* text) override;
    void onExchangeWealthResultSucceed() override { add("onExchangeWealthResultSucceed()"); }
    // Only the code is logged and the text is dropped, so code 3 gives
    // "onExchangeWealthResultFailed(3)", whereas onQueryWealthResultFailed logs its text as well.
    void onExchangeWealthResultFailed(int code, const char*) override {
        add("onExchangeWealthResultFailed(" + std::to_string(code) + ")");
    }
    void onBuyVipResultSucceed() override { add("onBuyVipResultSucceed()"); }
    void onBuyVipResultFailed() override { add("onBuyVipResultFailed()"); }
};

// Writes a string table at path in which each key's text is the key followed by "|" and the
// conversions of its arguments joined by "|", for example "HLS_KEEP_DEPOSIT|%d|%d"; the hall's
// notice keys and their argument kinds are built in. False when the file cannot be written.
bool writeEchoStringTable(const std::string& path);

}  // namespace testing_support
