/*
 * Gives a hall screen its message box, its waiting overlay and its reaction to a lost connection.
 * A notice is turned into listener objects according to its button kinds, and these go with the
 * text into a box. The box carries a fixed child tag, by which later calls find it to replace or
 * close it. A time-out of the overlay and a reported connection loss take different ways to end
 * the session but finish with the same error box.
 */
#include "hall/ui/BaseScene.h"

#include "hall/core/HallCore.h"
#include "hall/core/HallInterface.h"
#include "hall/core/ICore.h"
#include "hall/core/StringUtils.h"
#include "hall/ui/DepositNotDlg.h"
#include "hall/ui/HallDialogListeners.h"
#include "hall/ui/InfoDialog.h"
#include "platform/engine/base/Log.h"

// Both cores are shared objects that the scene borrows. They are set before init, so a derived
// init can already use them.
BaseScene::BaseScene() : core_(ICore::sharedCore()), hallCore_(HallCore::sharedHallCore()) {}

bool BaseScene::init() {
    if (!Layer::init()) return false;
    unexpectionLayer_ = UnexpectionLayer::create(this);
    if (unexpectionLayer_ == nullptr) return false;
    unexpectionLayer_->setPosition(engine::Point(0, 0));
    // The z-order above that of the dialogs keeps the overlay drawn over an open box.
    addChild(unexpectionLayer_, kWaitingZOrder, kWaitingTag);
    return true;
}

void BaseScene::onEnter() {
    Layer::onEnter();
    hallCore_->setCurrentScene(this);
}

// The controller's pointer is cleared without checking which scene it names. On a change of
// screens the old scene has to exit before the new one enters, or the controller would be left
// with no scene.
void BaseScene::onExit() {
    Layer::onExit();
    hallCore_->setCurrentScene(nullptr);
}

// The checks go from the top element down, and one press handles one level: a visible overlay
// swallows the key, and a dialog takes it before the screen does.
void BaseScene::keyBackClicked() {
    if (isUnexpectionLayerVisible()) return;
    if (engine::Node* dialog = getChildByTag(kDialogTag)) {
        removeChild(dialog, true);
        HC_LOGI("BaseScene: the back key closed the dialog");
        return;
    }
    onKeyBackClicked();
}

void BaseScene::showDialog(const char* text, OnPositiveClickListener* positive,
                           OnNegativeClickListener* negative) {
    // Removing the old box first keeps the dialog tag unique, which the lookups by tag rely on. If
    // the new box cannot be created, none is left on the stage.
    if (engine::Node* old = getChildByTag(kDialogTag)) removeChild(old, true);
    InfoDialog* dialog = InfoDialog::create(text, positive, negative);
    if (dialog == nullptr) return;
    dialog->setPosition(engine::Point(0, 0));
    addChild(dialog, kDialogZOrder, kDialogTag);
}

namespace {

// Only None asks for no listener; a kind without a positive listener of its own ends at the plain
// one below. The switch has no default, which lets a compiler warn about an enumerator without a
// case.
OnPositiveClickListener* positiveFor(BaseScene* scene, const HallNotice& n) {
    switch (n.positive) {
        case NoticeButton::None:
            return nullptr;
        case NoticeButton::Plain:
            return OnPositiveClickListener::create();
        case NoticeButton::ConnectError:
            return ConnectErrorListener::create(scene);
        case NoticeButton::HardidMismatch:
            return HardidMismatchListener::create(scene);
        case NoticeButton::LogonHardidMismatch:
            return LogonHardidMismatchListener::create(scene);
        case NoticeButton::Active:
            return ActiveListener::create(n.url.c_str());
        case NoticeButton::MoveSafeBoxDeposit:
            return MoveSafeBoxDeposit::create(scene, n.positiveValue);
        case NoticeButton::DepositOverFlow:
            return DepositOverFlow::create(scene, n.positiveValue);
        case NoticeButton::RoomNeedDXXW:
            return RoomNeedDXXW::create(scene, n.positiveValue);
        case NoticeButton::KickedOff:
            return KickedOff::create(scene);
        case NoticeButton::DepositLimitDaily:
            return DepositLimitDaily::create(scene, n.positiveValue);
        case NoticeButton::KeepDeposit:
            return KeepDeposit::create(scene, n.positiveValue);
        case NoticeButton::StartupSkyPay:
            break;  // a negative-button listener only
    }
    return OnPositiveClickListener::create();
}

// A kind that has meaning only for the positive button, such as KickedOff, gets the plain listener
// here.
OnNegativeClickListener* negativeFor(BaseScene* scene, const HallNotice& n) {
    switch (n.negative) {
        case NoticeButton::None:
            return nullptr;
        case NoticeButton::StartupSkyPay:
            return StartupSkyPay::create(scene, n.negativeValue);
        default:
            return OnNegativeClickListener::create();
    }
}

}  // namespace

void BaseScene::showNotice(const HallNotice& notice) {
    OnPositiveClickListener* positive = positiveFor(this, notice);
    OnNegativeClickListener* negative = negativeFor(this, notice);
    if (notice.depositNotEnough)
        showDepositNotEnoughDialog(notice.text.c_str(), positive, negative);
    else
        showDialog(notice.text.c_str(), positive, negative);
}

// Empty here, so a notice with depositNotEnough set shows no box unless the screen overrides this
// method.
void BaseScene::showDepositNotEnoughDialog(const char*, OnPositiveClickListener*, OnNegativeClickListener*) {}

// The overlay exists only once init has created it, so an earlier call does nothing. The last
// argument is ignored.
void BaseScene::showWaitingProcess(float delay, float timeout, int) {
    if (unexpectionLayer_) unexpectionLayer_->startUnexpectionAni(delay, timeout);
}

void BaseScene::hideWaitingProcess() {
    stopUnexpectionAni();
}

void BaseScene::stopUnexpectionAni() {
    if (unexpectionLayer_) unexpectionLayer_->stopUnexpectionAni();
}

void BaseScene::onConnectErrorPositiveClick() {
    HallInterface::startLoginScene();
}

void BaseScene::onUnexpectionListener() {
    core_->clearStatus();
    core_->disconnectClients();
    showDialog(getConnectErrorMsg(), ConnectErrorListener::create(this), nullptr);
}

bool BaseScene::isUnexpectionLayerVisible() {
    return unexpectionLayer_ && unexpectionLayer_->isVisible();
}

// Ends the session through logout(), where the time-out path clears the status and disconnects the
// clients itself. Both take their text from the virtual getConnectErrorMsg, so a screen that
// overrides it changes both boxes.
void BaseScene::processConnectError() {
    hallCore_->logout();
    showDialog(getConnectErrorMsg(), ConnectErrorListener::create(this), nullptr);
}

const char* BaseScene::getConnectErrorMsg() const {
    return StringUtils::getStringById("HLS_DISCONNECTION");
}

void BaseScene::onContinueReg() {
    // The event is recorded before the box is built, so it counts even if the box cannot be
    // created.
    HallInterface::recordHallEvent(79);
    showDialog(StringUtils::getStringById("HLS_REG_SAME_MACHINE"), nullptr, nullptr);
}
