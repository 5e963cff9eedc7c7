#pragma once
// Button listeners of the dialogs that the dispatcher shows on the table scene. Each holds the scene
// (not retained: the scene outlives its dialog) and calls one of its operations; a null scene makes
// the click do nothing.

#include "hall/ui/OnClickListener.h"

class IBaseGame;

// Back to the lobby.
class GameStartedErrorListener : public OnPositiveClickListener {
public:
    static GameStartedErrorListener* create(IBaseGame* scene);
    void onPositiveClick() override;

private:
    explicit GameStartedErrorListener(IBaseGame* scene) : scene_(scene) {}
    IBaseGame* scene_;
};

// Presets the open safe-box panel with the amount still allowed today.
class GameDepositLimitDaily : public OnPositiveClickListener {
public:
    static GameDepositLimitDaily* create(IBaseGame* scene, int amount);
    void onPositiveClick() override;

private:
    GameDepositLimitDaily(IBaseGame* scene, int amount) : scene_(scene), amount_(amount) {}
    IBaseGame* scene_;
    int amount_;
};
