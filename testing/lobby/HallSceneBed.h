#pragma once
// Hall scenes on the stand-ins: the lobby fixture on the package's files with the lobby tests' hall
// and room stand-ins on loopback (LobbyStandins), the shared protocol client pointed at them, a saved
// account the lobby signs in with, and frames that wait on the sockets (the engine clock stays at dt 0
// unless a test steps it).

#include <functional>
#include <string>

#include "testing/lobby/LobbyPackage.h"
#include "testing/lobby/LobbyStandins.h"
#include "testing/standins/HallStandin.h"

class BaseScene;
class CoreImpl;
class InfoDialog;

namespace testing_support {

class HallSceneBed : public LobbyPackageTest {
protected:
    HallSceneBed();
    void SetUp() override;
    void TearDown() override;

    static CoreImpl* core();
    // Frames (dt 0) until pred holds, waiting on the sockets for at most wallMs.
    static bool pump(const std::function<bool()>& pred, int wallMs = 5000);
    // The account on the hall stand-in and saved on the device (remembered).
    void addAccount(const std::string& gbName, const std::string& password, int userId);
    // The hall started, the lobby on stage and signed in with the saved account.
    bool signInThroughLobby();
    // The first layer of type T on the running scene, or null.
    template <class T>
    static T* onStage() {
        for (engine::Node* child : runningChildren())
            if (auto* t = dynamic_cast<T*>(child)) return t;
        return nullptr;
    }
    // The text of the scene's message dialog (tag 2), or "(none)".
    static std::string dialogText(BaseScene* scene);
    static bool pressDialogOk(BaseScene* scene);
    void expectNoProblems() { stand.expectNoProblems(); }

    LobbyStandins stand;
    HallStandin& hallServer;
    RoomStandin& roomServer;

private:
    static std::vector<engine::Node*> runningChildren();
};

}  // namespace testing_support
