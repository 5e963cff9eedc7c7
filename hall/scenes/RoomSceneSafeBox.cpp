// The lobby's safebox and salary: the buttons, the dialogs over the lobby (the safebox with the hall
// controller as its listener), and the hall's answers relayed to the open dialog.

#include "hall/core/HallCore.h"
#include "hall/core/HallInterface.h"
#include "hall/core/ICore.h"
#include "hall/core/IUserGameInfo.h"
#include "hall/scenes/MoneyBoxPlane.h"
#include "hall/scenes/RoomScene.h"
#include "hall/scenes/SalaryDialog.h"
#include "hall/ui/AudioEngine.h"
#include "hall/ui/CUnTouchedLayer.h"
#include "hall/ui/Toast.h"

MoneyBoxPlane* RoomScene::getSafeBox() const {
    return dynamic_cast<MoneyBoxPlane*>(getChildByTag(kSafeBoxTag));
}

void RoomScene::onSafeboxClicked(engine::Ref*, unsigned int) {
    HallInterface::recordHallEvent(42);
    AudioEngine::shareAudioEngine()->playPressEffect();
    if (morePanel_ && morePanel_->isVisible()) morePanel_->setVisible(false);
    if (!buttonClickable(kWaitSafeBox)) return;
    prefillTakeOut_ = 0;
    prefillSave_ = 0;
    IUserGameInfo* info = core_->getUserGameInfo();
    popupSaveBox(0, info ? info->getDeposit() : 0, 0, 0);
    core_->querySafeDeposit(core_->getUserId());
}

void RoomScene::popupSaveBox(int safe, int game, int takeOut, int save) {
    prefillTakeOut_ = takeOut;
    prefillSave_ = save;
    MoneyBoxPlane* box = MoneyBoxPlane::create(safe, game, takeOut, save, hallCore_);
    if (!box) return;
    box->setPurseIsHall(true);
    Toast::dismiss(this);
    removeChildByTagIfAny(kSafeBoxTag);
    box->setPosition(engine::Point(0, 0));
    addChild(box, MoneyBoxPlane::kLobbyZOrder, kSafeBoxTag);
}

// Without an open safebox the amount is the welfare decision's (asked by the welfare chain).
void RoomScene::onQuerySafeDepositSucceed(int safe, int second) {
    if (MoneyBoxPlane* box = getSafeBox())
        box->updateBoxDeposit(safe, second);
    else
        onQueryWelfareConfigSucceed(safe);
}

void RoomScene::onQueryBackDepositSucceed(int safe) {
    if (MoneyBoxPlane* box = getSafeBox())
        box->updateBoxDeposit(safe, 0);
    else
        onQueryWelfareConfigSucceed(safe);
}

void RoomScene::onGetRndKeySucceed(int key) {
    if (MoneyBoxPlane* box = getSafeBox()) box->moveDeposit(key);
}

// The hall's refusals of a move past the daily safebox limit or below the purse to keep: their OK
// presets the open dialog's amount.
void RoomScene::onDepositLimitPositiveClick(int amount) {
    if (MoneyBoxPlane* box = getSafeBox()) box->updateEditDeposit(amount);
}

void RoomScene::onKeepDepositPositiveClick(int amount) {
    if (MoneyBoxPlane* box = getSafeBox()) box->updateTransferDeposit(amount);
}

void RoomScene::onSalaryClicked(engine::Ref*, unsigned int) {
    AudioEngine::shareAudioEngine()->playPressEffect();
    if (morePanel_ && morePanel_->isVisible()) morePanel_->setVisible(false);
    if (!buttonClickable(kWaitSalary)) return;
    SalaryDialog* dialog = SalaryDialog::create(hallCore_->getUnitSalary());
    if (!dialog) return;
    Toast::dismiss(this);
    removeChildByTagIfAny(kSalaryTag);
    dialog->setPosition(engine::Point(0, 0));
    addChild(dialog, kSalaryZOrder, kSalaryTag);
    core_->querySalaryDeposit(core_->getUserId());
}

void RoomScene::onQuerySalaryDepositSucceed(int amount) {
    if (auto* dialog = dynamic_cast<SalaryDialog*>(getChildByTag(kSalaryTag)))
        dialog->setSalaryDeposit(amount);
    else if (MoneyBoxPlane* box = getSafeBox())
        box->updatePlaneSalary(amount);
}
