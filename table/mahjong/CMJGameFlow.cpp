// The hand flow of the mahjong table scene: building what the hand needs, the start menu and the
// wait for a table, dice, deal and the first turn, the own turn, the claim buttons and every card
// request.

#include "table/mahjong/CMJGame.h"

void CMJGame::createBase() {
    BaseGame::createBase();
}
void CMJGame::onEnterGameOk() {
    BaseGame::onEnterGameOk();
}
void CMJGame::FL_SetFlower() {}
void CMJGame::menuPeiCallback(engine::Ref*) {}
void CMJGame::ShowWaitArrangeTable() {}
void CMJGame::HideWaitArrangeTable() {}
void CMJGame::AskRandomTableOk() {}
void CMJGame::NTF_StartGame(_tagSTART_GAME*) {}
void CMJGame::NTF_WaitArrageTable() {}
void CMJGame::MJ_PlayGameSound(const char*) {}
const char* CMJGame::MJ_GetActionByFlag(ACTION_SOUND_FLAG) {
    return nullptr;
}
void CMJGame::OPE_InitMJ() {}
void CMJGame::OPE_ThrowDice() {}
void CMJGame::createDiceAnimation() {}
void CMJGame::throwdiceonceCallback() {}
void CMJGame::throwdicetwiceCallback() {}
void CMJGame::selThrowDiceAgain(float) {}
void CMJGame::selThrowDiceOK(float) {}
void CMJGame::ClearDiceAnimation(int) {}
void CMJGame::OPE_DealCard() {}
void CMJGame::selDealCard(float) {}
void CMJGame::selDealCardOK(float) {}
void CMJGame::OPE_StartPlay() {}
void CMJGame::OPE_SetHGPCG() {}
void CMJGame::OnSort() {}
void CMJGame::ccTouchEnded(engine::Touch*, engine::Event*) {}
bool CMJGame::touchDragCardEnded(engine::Touch*) {
    return false;
}
int CMJGame::OPE_ThrowOneCard(int) {
    return 0;
}
int CMJGame::OPE_HuaOneCard(int) {
    return 0;
}
int CMJGame::OPE_CatchOneCard() {
    return 0;
}
void CMJGame::OPE_JudgeGangSelf() {}
void CMJGame::OPE_JudgeZiMoHuSelf(unsigned long) {}
void CMJGame::OPE_FlashJoker() {}
void CMJGame::ShowJokerAnimation(float, float) {}
void CMJGame::flashjokerCallback() {}
void CMJGame::OPE_EnableOperate(int, int) {}
void CMJGame::OPE_EnableHGPCG(int) {}
void CMJGame::OPE_ShowHGPCG() {}
void CMJGame::OPE_CancelPGC() {}
void CMJGame::menuHuCallback(engine::Ref*) {}
void CMJGame::menuGuoCallback(engine::Ref*) {}
void CMJGame::menuPengCallback(engine::Ref*) {}
void CMJGame::menuGangCallback(engine::Ref*) {}
void CMJGame::menuChiCallback(engine::Ref*) {}
void CMJGame::OnPeng() {}
void CMJGame::OnMngang() {}
int CMJGame::OPE_PengOneCard() {
    return 0;
}
int CMJGame::OPE_ChiOneCard(int) {
    return 0;
}
int CMJGame::OPE_MnGang() {
    return 0;
}
int CMJGame::OPE_PnGang(int) {
    return 0;
}
int CMJGame::OPE_AnGang(int) {
    return 0;
}
void CMJGame::OPE_HuCard() {}
int CMJGame::REQ_ThrowCard(int) {
    return 0;
}
int CMJGame::REQ_CatchCard() {
    return 0;
}
int CMJGame::REQ_GuoCard() {
    return 0;
}
int CMJGame::REQ_HuaCard(int) {
    return 0;
}
int CMJGame::REQ_PrePengCard() {
    return 0;
}
int CMJGame::REQ_PengCard() {
    return 0;
}
int CMJGame::REQ_PreMnGangCard() {
    return 0;
}
int CMJGame::REQ_MnGangCard(_tagCOMB_CARD*) {
    return 0;
}
int CMJGame::REQ_PrePnGangCard(int*) {
    return 0;
}
int CMJGame::REQ_PnGangCard(int*, _tagCOMB_CARD*) {
    return 0;
}
int CMJGame::REQ_AnGangCard(int, _tagCOMB_CARD*) {
    return 0;
}
int CMJGame::REQ_PreChiCard() {
    return 0;
}
int CMJGame::REQ_ChiCard(int*) {
    return 0;
}
int CMJGame::REQ_ZiMoHu() {
    return 0;
}
int CMJGame::REQ_FangChongHu() {
    return 0;
}
void CMJGame::onStartupSkyPay() {}
engine::Node* CMJGame::claimItem(int tag) {
    engine::Node* menu = getChildByTag(kClaimMenuTag);
    return menu ? menu->getChildByTag(tag) : nullptr;
}
