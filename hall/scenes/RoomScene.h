#pragma once
// Interim lobby: a hall scene that signs in once the hall version check has
// succeeded (quick sign-up, then login with the new account), fetches the areas and rooms and logs
// "RoomScene: lobby entry reached" when they are in. Panels, menus and room entry are not built yet.

#include "hall/ui/BaseScene.h"

namespace engine {
class Scene;
}

class RoomScene : public BaseScene {
public:
    // The bool is not read; null when the lobby cannot be built.
    static engine::Scene* scene(bool unused);
    CREATE_FUNC(RoomScene)

    bool init() override;
    void onEnter() override;

    void onCheckVersionSucceed() override;
    void onRegUserOk() override;
    // A quick sign-up whose account the server already holds: log in with it.
    void onSignUpObjectExist() override;
    void onLogonSucceed() override;
    void onGetRoomsFinished() override;
    void processConnectError() override;

    bool reachedEntry() const { return reachedEntry_; }

private:
    void signIn();
    void loginWithLastAccount();
    bool signingIn_ = false;
    bool reachedEntry_ = false;
};
