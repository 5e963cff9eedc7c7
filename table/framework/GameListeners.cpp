#include "table/framework/GameListeners.h"

#include <new>

#include "table/framework/IBaseGame.h"

GameStartedErrorListener* GameStartedErrorListener::create(IBaseGame* scene) {
    auto* l = new (std::nothrow) GameStartedErrorListener(scene);
    return engine::finishCreate(l, l != nullptr);
}

void GameStartedErrorListener::onPositiveClick() {
    if (scene_) scene_->onGameStartedErrorPositiveClick();
}

GameDepositLimitDaily* GameDepositLimitDaily::create(IBaseGame* scene, int amount) {
    auto* l = new (std::nothrow) GameDepositLimitDaily(scene, amount);
    return engine::finishCreate(l, l != nullptr);
}

void GameDepositLimitDaily::onPositiveClick() {
    if (scene_) scene_->onDepositLimitPositiveClick(amount_);
}
