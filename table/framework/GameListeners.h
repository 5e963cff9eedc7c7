#pragma once
// Button listeners of the table scene's dialogs. Each holds the scene (not retained: the scene
// outlives its dialog) and, on its click, calls one operation of it with the values it was made
// with, so that what a button does stays in the scene; a null scene makes the click do nothing.
// The two that the dispatcher also shows hold the scene by its receiving interface.

#include "hall/ui/OnClickListener.h"

class BaseGame;
class IBaseGame;

class BaseGamePositiveListener : public OnPositiveClickListener {
public:
    void onPositiveClick() override {}

protected:
    BaseGamePositiveListener() = default;
};

class BaseGameNegativeListener : public OnNegativeClickListener {
public:
    void onNegativeClick() override {}

protected:
    BaseGameNegativeListener() = default;
};

// Back to the lobby.
class GameStartedErrorListener : public BaseGamePositiveListener {
public:
    static GameStartedErrorListener* create(IBaseGame* scene);
    void onPositiveClick() override;

private:
    explicit GameStartedErrorListener(IBaseGame* scene) : scene_(scene) {}
    IBaseGame* scene_;
};

// Presets the open safe-box panel with the amount still allowed today.
class GameDepositLimitDaily : public BaseGamePositiveListener {
public:
    static GameDepositLimitDaily* create(IBaseGame* scene, int amount);
    void onPositiveClick() override;

private:
    GameDepositLimitDaily(IBaseGame* scene, int amount) : scene_(scene), amount_(amount) {}
    IBaseGame* scene_;
    int amount_;
};

// To the hall's login screen.
class SocketGracefullyErrorListener : public BaseGamePositiveListener {
public:
    static SocketGracefullyErrorListener* create(BaseGame* scene);
    void onPositiveClick() override;

private:
    explicit SocketGracefullyErrorListener(BaseGame* scene) : scene_(scene) {}
    BaseGame* scene_;
};

// A second login or the administrator's kick-off: to the login screen.
class GameKickedOff : public BaseGamePositiveListener {
public:
    static GameKickedOff* create(BaseGame* scene);
    void onPositiveClick() override;

private:
    explicit GameKickedOff(BaseGame* scene) : scene_(scene) {}
    BaseGame* scene_;
};

// An idle player sent off: the connection is closed, then back to the lobby.
class GameKickedOffIdlePlayer : public BaseGamePositiveListener {
public:
    static GameKickedOffIdlePlayer* create(BaseGame* scene);
    void onPositiveClick() override;

private:
    explicit GameKickedOffIdlePlayer(BaseGame* scene) : scene_(scene) {}
    BaseGame* scene_;
};

// The hand was aborted: the scene's onGameAbortPositiveClick (back to the lobby in the base).
class GameAbortListener : public BaseGamePositiveListener {
public:
    static GameAbortListener* create(BaseGame* scene);
    void onPositiveClick() override;

private:
    explicit GameAbortListener(BaseGame* scene) : scene_(scene) {}
    BaseGame* scene_;
};

// Opens the safe-box panel preset to take, or to save, an amount.
class GameMoveSafeBoxDeposit : public BaseGamePositiveListener {
public:
    static GameMoveSafeBoxDeposit* create(BaseGame* scene, int take, int save);
    void onPositiveClick() override;

private:
    GameMoveSafeBoxDeposit(BaseGame* scene, int take, int save) : scene_(scene), take_(take), save_(save) {}
    BaseGame* scene_;
    int take_;
    int save_;
};

// Asks to leave the table.
class GameNegativeSafeBoxDeposit : public BaseGameNegativeListener {
public:
    static GameNegativeSafeBoxDeposit* create(BaseGame* scene);
    void onNegativeClick() override;

private:
    explicit GameNegativeSafeBoxDeposit(BaseGame* scene) : scene_(scene) {}
    BaseGame* scene_;
};

// The top-up choice of the deposit dialog: the scene's onSkyPayNegativeClick.
class GameStartupSkyPay : public BaseGameNegativeListener {
public:
    static GameStartupSkyPay* create(BaseGame* scene);
    void onNegativeClick() override;

private:
    explicit GameStartupSkyPay(BaseGame* scene) : scene_(scene) {}
    BaseGame* scene_;
};
