#pragma once
// The lobby's tests on the package's own files: the engine's package root is the repository's res/
// with the search folders the application sets, the content scale of the device the art is drawn
// for, the package's string table and configuration, the writable folder a temporary one; the shared
// hall controller starts with no flags, no areas and no scene.

#include <string>

#include "testing/InputStageTest.h"
#include "testing/TempDir.h"
#include "testing/hallctl/HallRecorders.h"

class GameConfig;
class HallCore;
class RoomScene;

namespace testing_support {

class LobbyPackageTest : public InputStageTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The package's configuration with a JSON text applied over it (top-level "mconfig" blocks
    // replace the package's blocks of the same name).
    static void configure(const std::string& overrides = std::string());
    static GameConfig& config();
    // No flags, no hall update due, no areas, rooms not loaded, no current room, offline not chosen.
    void resetHall();
    // A new lobby made the running scene, on stage after one frame; null (with a failure) when it
    // cannot be made.
    RoomScene* enter();
    // The package's string table text of a key.
    static std::string text(const char* key);

    TempDir writable;
    HallCore* hall = nullptr;
    RecordingGameDelegate game;
};

}  // namespace testing_support
