/*
 * Turns a click on a dialog button into one call on the table scene. Each factory allocates
 * without throwing, stores the scene and any amounts through the constructor, and passes the
 * object through made() to the engine's finishCreate. The click then tests the scene pointer and
 * forwards the stored values. That test covers a listener made with null; the pointer is not
 * cleared later, so the scene must live until the last click.
 */
#include "table/framework/GameListeners.h"

#include <new>

#include "table/framework/BaseGame.h"
#include "table/framework/IBaseGame.h"

namespace {

// These listeners have no init step, so the success flag only says whether the allocation gave an
// object.
template <class T>
T* made(T* listener) {
    return engine::finishCreate(listener, listener != nullptr);
}

}  // namespace

GameStartedErrorListener* GameStartedErrorListener::create(IBaseGame* scene) {
    return made(new (std::nothrow) GameStartedErrorListener(scene));
}

void GameStartedErrorListener::onPositiveClick() {
    if (scene_) scene_->onGameStartedErrorPositiveClick();
}

GameDepositLimitDaily* GameDepositLimitDaily::create(IBaseGame* scene, int amount) {
    return made(new (std::nothrow) GameDepositLimitDaily(scene, amount));
}

void GameDepositLimitDaily::onPositiveClick() {
    if (scene_) scene_->onDepositLimitPositiveClick(amount_);
}

SocketGracefullyErrorListener* SocketGracefullyErrorListener::create(BaseGame* scene) {
    return made(new (std::nothrow) SocketGracefullyErrorListener(scene));
}

void SocketGracefullyErrorListener::onPositiveClick() {
    if (scene_) scene_->onSocketGracefullyErrorPositiveClick();
}

GameKickedOff* GameKickedOff::create(BaseGame* scene) {
    return made(new (std::nothrow) GameKickedOff(scene));
}

void GameKickedOff::onPositiveClick() {
    if (scene_) scene_->onKickedOffPositiveClick();
}

GameKickedOffIdlePlayer* GameKickedOffIdlePlayer::create(BaseGame* scene) {
    return made(new (std::nothrow) GameKickedOffIdlePlayer(scene));
}

void GameKickedOffIdlePlayer::onPositiveClick() {
    if (scene_) scene_->onKickedOffIdlePlayerPositiveClick();
}

GameAbortListener* GameAbortListener::create(BaseGame* scene) {
    return made(new (std::nothrow) GameAbortListener(scene));
}

void GameAbortListener::onPositiveClick() {
    if (scene_) scene_->onGameAbortPositiveClick();
}

// Both amounts are plain ints, so the compiler cannot catch a swap: take stays before save from
// here through to startupMoneyBox.
GameMoveSafeBoxDeposit* GameMoveSafeBoxDeposit::create(BaseGame* scene, int take, int save) {
    return made(new (std::nothrow) GameMoveSafeBoxDeposit(scene, take, save));
}

void GameMoveSafeBoxDeposit::onPositiveClick() {
    if (scene_) scene_->startupMoneyBox(take_, save_);
}

GameNegativeSafeBoxDeposit* GameNegativeSafeBoxDeposit::create(BaseGame* scene) {
    return made(new (std::nothrow) GameNegativeSafeBoxDeposit(scene));
}

void GameNegativeSafeBoxDeposit::onNegativeClick() {
    if (scene_) scene_->leaveGame();
}

GameStartupSkyPay* GameStartupSkyPay::create(BaseGame* scene) {
    return made(new (std::nothrow) GameStartupSkyPay(scene));
}

void GameStartupSkyPay::onNegativeClick() {
    if (scene_) scene_->onSkyPayNegativeClick();
}
