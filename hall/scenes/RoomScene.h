#pragma once
// Interim lobby: a hall scene that signs in once the hall version check has
// succeeded (quick sign-up, then login with the new account), fetches the areas and rooms and logs
// "RoomScene: lobby entry reached" when they are in. Panels, menus and room entry are not built yet:
// it shows the room background, the top logo, a status line that follows the sign-in steps and the
// names of the rooms fetched.

#include <string>
#include <vector>

#include "hall/ui/BaseScene.h"

namespace engine {
class LabelTTF;
class Scene;
}  // namespace engine

class RoomScene : public BaseScene {
public:
    static constexpr int kTopLogoTag = 121;
    // Tags of the interim status panel and the room-name list inside it; no lobby child uses them.
    static constexpr int kStatusPanelTag = 150;
    static constexpr int kStatusLabelTag = 151;
    static constexpr int kRoomListTag = 152;
    // Room names listed; the rest are counted in the status line only.
    static constexpr int kMaxListedRooms = 8;

    // The bool is not read; null when the lobby cannot be built.
    static engine::Scene* scene(bool unused);
    CREATE_FUNC(RoomScene)
    ~RoomScene() override;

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
    // The status line as shown (UTF-8).
    std::string statusText() const;
    // The room names as listed, top to bottom (UTF-8).
    std::vector<std::string> listedRooms() const;

private:
    void signIn();
    void loginWithLastAccount();
    // The text under key, its first "%s" or "%d" replaced by value (the table's text is not a format).
    void setStatus(const char* key, const std::string& value = std::string());
    void showRooms();

    engine::LabelTTF* status_ = nullptr;
    bool signingIn_ = false;
    bool reachedEntry_ = false;
};
