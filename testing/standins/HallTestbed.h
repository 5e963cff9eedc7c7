#pragma once
// A hall protocol client on a real loopback hall stand-in (and a room stand-in), for tests: a
// temporary writable folder holding a "GameHall.hsl" that points at the hall stand-in, the transport
// and list keys, a test string table, a recording delegate and a configuration. Frames are stepped
// with dt 0 while waiting on the sockets.

#include <functional>
#include <string>

#include "hall/core/GameConfig.h"
#include "testing/TempDir.h"
#include "testing/standins/HallStandin.h"
#include "testing/standins/RecordingCoreDelegate.h"

class CoreImpl;

namespace testing_support {

class HallTestbed {
public:
    // python and sourceDir: HC_PYTHON and HC_SOURCE_DIR of the test.
    HallTestbed(const std::string& python, const std::string& sourceDir);
    ~HallTestbed();
    HallTestbed(const HallTestbed&) = delete;
    HallTestbed& operator=(const HallTestbed&) = delete;

    static const int kGameId = 364;
    static const int kAgentGroup = 7;

    // Starts the hall stand-in (on port, or any) and writes the hall list pointing at it.
    bool startHall(uint16_t port = 0);
    bool startRoom(uint16_t port = 0);
    // Writes "GameHall.hsl" into the writable folder with one entry (the listed port, before the
    // client's +1000).
    bool writeHallList(int listedPort, const std::string& host = "127.0.0.1");
    // The client's hall connection up and its version check answered.
    bool connectHall();

    // Steps frames (dt 0) until pred holds or wallMs pass.
    static bool pump(const std::function<bool()>& pred, int wallMs = 5000);

    std::string python;
    std::string sourceDir;
    TempDir dir;
    HallStandin hall;
    RoomStandin room;
    RecordingCoreDelegate delegate;
    GameConfig config;
    CoreImpl* core = nullptr;  // retained
};

}  // namespace testing_support
