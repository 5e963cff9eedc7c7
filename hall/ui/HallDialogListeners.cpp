/*
 * Turns dialog button presses into calls on the scene. Each create allocates without throwing and
 * passes finishCreate a success flag that is false when allocation failed. Each click handler then
 * checks its scene pointer and calls a single hook, adding the stored value where the class has
 * one. ActiveListener is the exception: it holds an address instead of a scene and tests it before
 * opening the browser.
 */
#include "hall/ui/HallDialogListeners.h"

#include <cctype>
#include <new>
#include <string>

#include "hall/ui/BaseScene.h"
#include "hall/ui/JniUtils.h"
#include "platform/engine/base/Log.h"

// The constructor is protected, so outside code makes a listener through create. A null scene is
// accepted here and only makes the click do nothing.
ConnectErrorListener* ConnectErrorListener::create(BaseScene* scene) {
    ConnectErrorListener* listener = new (std::nothrow) ConnectErrorListener(scene);
    return engine::finishCreate(listener, listener != nullptr);
}

// InfoDialog calls this before it removes itself, so the hook runs while that dialog is still on
// stage.
void ConnectErrorListener::onPositiveClick() {
    if (scene_) scene_->onConnectErrorPositiveClick();
}

HardidMismatchListener* HardidMismatchListener::create(BaseScene* scene) {
    HardidMismatchListener* listener = new (std::nothrow) HardidMismatchListener(scene);
    return engine::finishCreate(listener, listener != nullptr);
}

// Uses a different hook from LogonHardidMismatchListener, so the scene can tell the two cases
// apart.
void HardidMismatchListener::onPositiveClick() {
    if (scene_) scene_->onHardidMismatchPositiveClick();
}

LogonHardidMismatchListener* LogonHardidMismatchListener::create(BaseScene* scene) {
    LogonHardidMismatchListener* listener = new (std::nothrow) LogonHardidMismatchListener(scene);
    return engine::finishCreate(listener, listener != nullptr);
}

void LogonHardidMismatchListener::onPositiveClick() {
    if (scene_) scene_->onLogonHardidMismatchPositiveClick();
}

UpdateListener* UpdateListener::create(BaseScene* scene) {
    UpdateListener* listener = new (std::nothrow) UpdateListener(scene);
    return engine::finishCreate(listener, listener != nullptr);
}

void UpdateListener::onPositiveClick() {
    if (scene_) scene_->onUpdatePositiveClick();
}

// The value is taken when the dialog is made, not when the button is pressed; a later change on
// the caller's side does not reach this listener.
MoveSafeBoxDeposit* MoveSafeBoxDeposit::create(BaseScene* scene, int value) {
    MoveSafeBoxDeposit* listener = new (std::nothrow) MoveSafeBoxDeposit(scene, value);
    return engine::finishCreate(listener, listener != nullptr);
}

// Passes value_ on unchanged, with no range check, so zero or a negative number reaches the scene
// as given.
void MoveSafeBoxDeposit::onPositiveClick() {
    if (scene_) scene_->onMoveDepositPositiveClick(value_);
}

StartupSkyPay* StartupSkyPay::create(BaseScene* scene, int value) {
    StartupSkyPay* listener = new (std::nothrow) StartupSkyPay(scene, value);
    return engine::finishCreate(listener, listener != nullptr);
}

void StartupSkyPay::onNegativeClick() {
    if (scene_) scene_->onStartupSkyPayPositiveClick(value_);
}

// As with the other listeners that take a value, the number is stored by the constructor and
// nothing here changes it afterwards.
DepositOverFlow* DepositOverFlow::create(BaseScene* scene, int value) {
    DepositOverFlow* listener = new (std::nothrow) DepositOverFlow(scene, value);
    return engine::finishCreate(listener, listener != nullptr);
}

void DepositOverFlow::onPositiveClick() {
    if (scene_) scene_->onTransferDepositPositiveClick(value_);
}

SignupOk* SignupOk::create(BaseScene* scene) {
    SignupOk* listener = new (std::nothrow) SignupOk(scene);
    return engine::finishCreate(listener, listener != nullptr);
}

void SignupOk::onPositiveClick() {
    if (scene_) scene_->onSignupOkPositiveClick();
}

QuickSignupOk* QuickSignupOk::create(BaseScene* scene) {
    QuickSignupOk* listener = new (std::nothrow) QuickSignupOk(scene);
    return engine::finishCreate(listener, listener != nullptr);
}

// Kept apart from SignupOk by its own hook; neither passes any data, so the scene must already
// hold whatever it needs.
void QuickSignupOk::onPositiveClick() {
    if (scene_) scene_->onQuickSignupOkPositiveClick();
}

RoomNeedDXXW* RoomNeedDXXW::create(BaseScene* scene, int value) {
    RoomNeedDXXW* listener = new (std::nothrow) RoomNeedDXXW(scene, value);
    return engine::finishCreate(listener, listener != nullptr);
}

void RoomNeedDXXW::onPositiveClick() {
    if (scene_) scene_->onNeedDXXWPositiveClick(value_);
}

KickedOff* KickedOff::create(BaseScene* scene) {
    KickedOff* listener = new (std::nothrow) KickedOff(scene);
    return engine::finishCreate(listener, listener != nullptr);
}

// Carries no reason or code; the hook called is all the scene learns from the press.
void KickedOff::onPositiveClick() {
    if (scene_) scene_->onKickedOffPositiveClick();
}

DepositLimitDaily* DepositLimitDaily::create(BaseScene* scene, int value) {
    DepositLimitDaily* listener = new (std::nothrow) DepositLimitDaily(scene, value);
    return engine::finishCreate(listener, listener != nullptr);
}

void DepositLimitDaily::onPositiveClick() {
    if (scene_) scene_->onDepositLimitPositiveClick(value_);
}

KeepDeposit* KeepDeposit::create(BaseScene* scene, int value) {
    KeepDeposit* listener = new (std::nothrow) KeepDeposit(scene, value);
    return engine::finishCreate(listener, listener != nullptr);
}

void KeepDeposit::onPositiveClick() {
    if (scene_) scene_->onKeepDepositPositiveClick(value_);
}

GameExitListener* GameExitListener::create(BaseScene* scene) {
    GameExitListener* listener = new (std::nothrow) GameExitListener(scene);
    return engine::finishCreate(listener, listener != nullptr);
}

void GameExitListener::onPositiveClick() {
    if (scene_) scene_->onGameExitButtonClick();
}

GameContinueListener* GameContinueListener::create(BaseScene* scene) {
    GameContinueListener* listener = new (std::nothrow) GameContinueListener(scene);
    return engine::finishCreate(listener, listener != nullptr);
}

// Answers the negative button, while GameExitListener answers the positive one, so the two can
// serve the same two-button dialog.
void GameContinueListener::onNegativeClick() {
    if (scene_) scene_->onGameContinueButtonClick();
}

CloseLoginErrBoxListener* CloseLoginErrBoxListener::create(BaseScene* scene) {
    CloseLoginErrBoxListener* listener = new (std::nothrow) CloseLoginErrBoxListener(scene);
    return engine::finishCreate(listener, listener != nullptr);
}

void CloseLoginErrBoxListener::onPositiveClick() {
    if (scene_) scene_->onCloseLoginErrBoxButtonClick();
}

// The address is not tested here: a listener is made for any text, and the test waits until the
// button is pressed.
ActiveListener* ActiveListener::create(const char* url) {
    ActiveListener* listener = new (std::nothrow) ActiveListener(url);
    return engine::finishCreate(listener, listener != nullptr);
}

bool ActiveListener::isWebAddress(const std::string& url) {
    auto startsWith = [&url](const char* prefix) {
        size_t n = std::char_traits<char>::length(prefix);
        if (url.size() <= n) return false;
        for (size_t i = 0; i < n; ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        // Only the prefix has been checked; the host and path that follow are not examined.
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}

// The address comes from a server reply: other schemes (intents, files, scripts) are not opened.
void ActiveListener::onPositiveClick() {
    // A refusal is logged without the address and ends quietly, so the player sees no browser and
    // the scene is not told.
    if (!isWebAddress(url_)) {
        HC_LOGW("ActiveListener::onPositiveClick , refused an address that is not http or https");
        return;
    }
    JniUtils_openBrowser(url_.c_str());
}
