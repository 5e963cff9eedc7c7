/*
 * Decouples the sender of hall events from the scene that shows them. Control enters through a
 * virtual call on the base type and lands in the scene's override, or in an empty body if there is
 * none. Results travel as arguments and each hook returns void, so the caller can't tell whether
 * an event was handled. The class holds no state and enforces no call order.
 */
#pragma once
// What the hall controller calls on the hall scene on stage: one hook per forwarded event, empty by
// default. The hall scene base implements it and registers itself with HallCore::setCurrentScene
// while it is on stage.

#include "hall/core/HallNotice.h"
#include "hall/core/HallProtocol.h"

// Declarations are enough here because showDialog only passes pointers; an override that uses a
// listener needs its full definition.
class OnPositiveClickListener;
class OnNegativeClickListener;

// Mark overrides with override: a changed signature would otherwise compile as a new function, and
// the event would end in the empty body here.
class HallSceneHooks {
public:
    // The message box with listener objects the caller made.
    virtual void showDialog(const char* text, OnPositiveClickListener* positive,
                            OnNegativeClickListener* negative) {
        (void)text;
        (void)positive;
        (void)negative;
    }
    // The message box described by the controller (its notices and refusals).
    virtual void showNotice(const HallNotice& notice) { (void)notice; }
    virtual void showWaitingProcess(float delay, float timeout, int flag) {
        (void)delay;
        (void)timeout;
        (void)flag;
    }
    virtual void hideWaitingProcess() {}
    virtual void processConnectError() {}
    virtual void onGetRoomsFinished() {}
    virtual void onUpdateSpecifyUserInfoDataError() {}
    // The three ints share one type, so swapped arguments compile without complaint; keep caller
    // and override in the same order.
    virtual void onQueryMemberSucceed(int a, int b, int c) {
        (void)a;
        (void)b;
        (void)c;
    }
    virtual void onBuyVipResultFailed() {}
    virtual void onLogonSucceed() {}
    virtual void onGetAreasSucceed() {}
    virtual void onQuerySafeDepositSucceed(int a, int b) {
        (void)a;
        (void)b;
    }
    virtual void onQueryBackDepositSucceed(int deposit) { (void)deposit; }
    virtual void onQuerySalaryDepositSucceed(int deposit) { (void)deposit; }
    virtual void onMoveSafeDepositSucceed() {}
    virtual void onMoveBackDepositSucceed() {}
    virtual void onTransferSafeDepositSucceed() {}
    virtual void onTransferBackDepositSucceed() {}
    virtual void onTakeSalaryDepositSucceed() {}
    virtual void onGetRndKeySucceed(int key) { (void)key; }
    virtual void onCheckVersionSucceed() {}
    virtual void onQueryUserNameSucceed() {}
    virtual void onModifyUserNameSucceed() {}
    virtual void onQueryUserGameInfoSucceed() {}
    virtual void onGetNewTableSucceed() {}
    virtual void onResetPasswordSucceed() {}
    virtual void onRegNickInfoSucceed() {}
    virtual void onEnterRoomOk() {}
    virtual void onEnterCloakingRoomOk() {}
    virtual void onRegUserOk() {}
    // The spelling is part of the interface: an override ending in Exist instead of Exsit would
    // never be called through it.
    virtual void onQueryUserNameObjectNotExsit() {}
    virtual void onSignUpObjectExist() {}
    virtual void onModifyUserNameObjectExist() {}
    virtual void onQueryWelfareConfigComplete(int a, int b) {
        (void)a;
        (void)b;
    }
    virtual void onQueryWelfarePresentCountComplete() {}
    virtual void onQueryApplyWelfareComplete(int a) { (void)a; }
    virtual void onLoginObjectNotExsit() {}
    virtual void onLoginPasswordWrong() {}
    virtual void onContinueReg() {}
    // The pointer is not const, so an override can change the caller's record.
    virtual void onPayResult(_tagPAY_RESULT* result) { (void)result; }
    virtual void gotoUpdateVersion(bool forced, const char* address, const char* version) {
        (void)forced;
        (void)address;
        (void)version;
    }
    virtual void gotoShowUpdateInfo() {}
    virtual void onGetUserWebSignSucceed(const char* text) { (void)text; }
    virtual void onResume() {}

protected:
    // Protected and non-virtual: code holding only a HallSceneHooks pointer can't delete the scene
    // through it, so ownership stays with whoever knows the derived type.
    ~HallSceneHooks() = default;
};
