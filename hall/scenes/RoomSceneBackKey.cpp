// The lobby's back key, the exit dialog and the error dialog that ends the application.

#include <algorithm>

#include "hall/scenes/LoginInfoDialog.h"
#include "hall/scenes/RoomScene.h"
#include "hall/scenes/RoomSceneShared.h"
#include "hall/ui/CUnTouchedLayer.h"
#include "hall/ui/HallDialogListeners.h"
#include "hall/ui/JniUtils.h"
#include "platform/engine/base/Log.h"

using namespace lobby;

namespace {

// The exit and error dialogs share this z order; the exit dialog goes higher when an open update
// dialog would otherwise cover it.
constexpr int kTopDialogZ = 5;

}  // namespace

// One press undoes one layer, because each branch that closes something returns. With the shop
// open over the settings, the first press removes the shop, the second the settings, and a third
// can reach OnQuitGame.
void RoomScene::onKeyBackClicked() {
    // The panels a back press closes, first to last; the first one open is the only one closed.
    static constexpr int kClosedFirst[] = {kShopTag, kQuickSignUpResultTag};
    for (int tag : kClosedFirst) {
        if (engine::Node* child = getChildByTag(tag)) {
            removeChild(child, true);
            return;
        }
    }
    if (morePanel_ && morePanel_->isVisible()) {
        morePanel_->setVisible(false);
        return;
    }
    static constexpr int kClosedNext[] = {kPromotionAwardTag, kSalaryTag,      kSafeBoxTag, kSettingsTag,
                                          kLoginLayerTag,     kShareDialogTag, kCheckInTag};
    for (int tag : kClosedNext) {
        if (engine::Node* child = getChildByTag(tag)) {
            removeChild(child, true);
            // The safe box may have been opened to top up for a room. Clearing the flag keeps a
            // later deposit move from entering a room the player has backed out of.
            if (tag == kSafeBoxTag) enterAfterMove_ = false;
            return;
        }
    }
    if (config().isAreaPanelSupport()) {
        engine::Node* back = getChildByTag(kAreaBackButtonTag);
        // A visible area back button means there is an area to step out of; a hidden one lets the
        // press fall through to quitting.
        if (back && back->isVisible()) {
            backtoAreasForArea();
            return;
        }
    }
    OnQuitGame();
}

// With the error dialog up, the first press arms the exit and a second one before autoCloseQuitTip
// runs ends the process. Otherwise the press toggles the exit dialog.
void RoomScene::OnQuitGame() {
    if (IsErrorDialogShow()) {
        if (quitArmed_) {
            HC_LOGI("RoomScene: second back press on the error dialog, leaving");
            JniUtils_terminateProcess();
            return;
        }
        quitArmed_ = true;
        scheduleOnce(schedule_selector(RoomScene::autoCloseQuitTip), kQuitArmedSeconds);
        return;
    }
    OnExitDialogShow();
}

void RoomScene::autoCloseQuitTip(float) {
    quitArmed_ = false;
}

void RoomScene::OnExitDialogShow() {
    if (engine::Node* shown = getChildByTag(kExitDialogTag)) {
        removeChild(shown, true);
        HC_LOGI("RoomScene: exit dialog closed");
        return;
    }
    LoginInfoDialog* dialog = LoginInfoDialog::create(
        text("HLS_EXIT_CONTENT"), GameExitListener::create(this), GameContinueListener::create(this),
        text("HLS_EXIT_EXITBTN_TITLE"), text("HLS_EXIT_CONTINUEBTN_TITLE"));
    if (!dialog) return;
    // Over the update dialog when it is open (it sits above the lobby's other dialogs).
    engine::Node* update = getChildByTag(kUpdateDialogTag);
    // An update dialog at order 7 puts this one at 8; one at order 2 leaves it at 5.
    addChild(dialog, update ? std::max(kTopDialogZ, update->getZOrder() + 1) : kTopDialogZ, kExitDialogTag);
    HC_LOGI("RoomScene: exit dialog shown");
}

void RoomScene::OnErrorDialogShow(const char* message) {
    // A further error is dropped while one is showing, so the first message stays.
    if (IsErrorDialogShow()) return;
    // Leaving is the only action handed to this dialog: the second listener is null and its title
    // empty.
    LoginInfoDialog* dialog =
        LoginInfoDialog::create(message ? message : "", GameExitListener::create(this), nullptr,
                                text("HLS_UPDATE_ERRORDIALOG_EXITBTN_TITLE"), "");
    if (!dialog) return;
    addChild(dialog, kTopDialogZ, kErrorDialogTag);
}

void RoomScene::onGameExitButtonClick() {
    HC_LOGI("RoomScene: leaving the application");
    JniUtils_terminateProcess();
}

bool RoomScene::IsUpdateLayerShow() const {
    return getChildByTag(kUpdateDialogTag) != nullptr;
}

bool RoomScene::IsExitDialogShow() const {
    return getChildByTag(kExitDialogTag) != nullptr;
}

bool RoomScene::IsErrorDialogShow() const {
    return getChildByTag(kErrorDialogTag) != nullptr;
}

// Unlike a back press, this closes whatever it finds in one call, and it leaves the shop, the
// sign-up result and the check-in panel alone.
void RoomScene::CloseOtherPlane() {
    if (morePanel_ && morePanel_->isVisible()) morePanel_->setVisible(false);
    static constexpr int kClosed[] = {kPromotionAwardTag, kSalaryTag,     kSafeBoxTag,
                                      kSettingsTag,       kLoginLayerTag, kShareDialogTag};
    for (int tag : kClosed) {
        if (engine::Node* child = getChildByTag(tag)) {
            removeChild(child, true);
            if (tag == kSafeBoxTag) enterAfterMove_ = false;
        }
    }
}

void RoomScene::BackQMRCallback(engine::Ref*, unsigned int) {
    OnQuitGame();
}
