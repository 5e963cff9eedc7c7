#pragma once
// The layer at the root of every hall screen. It shows the message box (one at a time, child tag 2
// at z-order 1000), owns the waiting overlay (child tag 1 at z-order 10000) with its time-out,
// handles lost connections and the back key, and receives the hall controller's events as hooks
// (empty unless a screen overrides them). It is the controller's current scene exactly while on
// stage. Derived scenes call BaseScene::init() and enable the back key themselves.

#include "hall/core/HallSceneHooks.h"
#include "hall/ui/UnexpectionLayer.h"

class HallCore;
class ICore;

class BaseScene : public engine::Layer, public UnexpectionListener, public HallSceneHooks {
public:
    static constexpr int kWaitingTag = 1;
    static constexpr int kDialogTag = 2;
    static constexpr int kWaitingZOrder = 10000;
    static constexpr int kDialogZOrder = 1000;

    bool init() override;
    void onEnter() override;
    void onExit() override;
    // Waiting: nothing; a dialog open: close it without its listeners; else onKeyBackClicked().
    void keyBackClicked() override;

    void showDialog(const char* text, OnPositiveClickListener* positive,
                    OnNegativeClickListener* negative) override;
    // Builds the listeners the notice names, bound to this scene, and shows the matching box.
    void showNotice(const HallNotice& notice) override;
    virtual void showDepositNotEnoughDialog(const char* text, OnPositiveClickListener* positive,
                                            OnNegativeClickListener* negative);
    void showWaitingProcess(float delay, float timeout, int flag) override;
    void hideWaitingProcess() override;
    void stopUnexpectionAni();

    virtual void onConnectErrorPositiveClick();
    virtual void onHardidMismatchPositiveClick() {}
    virtual void onLogonHardidMismatchPositiveClick() {}
    virtual void onActivePositiveClick() {}
    virtual void onUpdatePositiveClick() {}
    virtual void onMoveDepositPositiveClick(int amount) { (void)amount; }
    virtual void onStartupSkyPayPositiveClick(int amount) { (void)amount; }
    virtual void onTransferDepositPositiveClick(int amount) { (void)amount; }
    virtual void onSignupOkPositiveClick() {}
    virtual void onQuickSignupOkPositiveClick() {}
    virtual void onNeedDXXWPositiveClick(int value) { (void)value; }
    // The waiting overlay timed out (it has hidden itself).
    void onUnexpectionListener() override;
    virtual void onKickedOffPositiveClick() {}
    virtual void onDepositLimitPositiveClick(int amount) { (void)amount; }
    virtual void onKeepDepositPositiveClick(int amount) { (void)amount; }
    virtual bool isUnexpectionLayerVisible();
    virtual void onKeyBackClicked() {}
    // The hall or room connection was lost.
    void processConnectError() override;
    virtual void onUpdateSpecifyUserInfoSucceed() {}
    virtual const char* getConnectErrorMsg() const;
    virtual void onGameExitButtonClick() {}
    virtual void onGameContinueButtonClick() {}
    virtual void onCloseLoginErrBoxButtonClick() {}
    // Registration refused for this machine.
    void onContinueReg() override;

    UnexpectionLayer* getUnexpectionLayer() const { return unexpectionLayer_; }

protected:
    BaseScene();

    UnexpectionLayer* unexpectionLayer_ = nullptr;  // a child
    int pendingAction_ = 0;                         // set by derived scenes; never read here
    ICore* core_ = nullptr;
    HallCore* hallCore_ = nullptr;
};
