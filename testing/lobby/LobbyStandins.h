#pragma once
// The hall and room stand-ins of a lobby test on loopback, with the keys the client reads from its
// settings: one area with one room on the room stand-in, and the shared hall core started on the
// test's hall controller. A fixture holds one and calls setUp / tearDown from its own, after its
// package set-up and before its package tear-down.

#include <cstdint>
#include <functional>
#include <string>

#include "testing/standins/HallStandin.h"

class GameConfig;
class HallCore;
class RoomScene;

namespace testing_support {

class LobbyStandins {
public:
    static constexpr int kAgentGroup = 7;
    static constexpr int kGameId = 364;
    static constexpr int kAreaId = 11;
    static constexpr int kRoomId = 21;
    static constexpr int kDeposit = 3000;

    LobbyStandins();

    // The keys in the settings, the room stand-in started, the hall's area and room (game version 9),
    // the core on hall and config. A failure is reported and leaves the room stand-in down.
    void setUp(HallCore* hall, GameConfig* config);
    // The core's clients let go (waited for), both stand-ins stopped, the core let go.
    void tearDown();
    // The hall stand-in on port (any when 0), and the hall list file pointing at it.
    bool startHall(const std::string& listFile, uint16_t port = 0);
    bool writeList(const std::string& listFile, int port);
    // Every problem either stand-in noticed in a request, as a test failure.
    void expectNoProblems();

    // Frames of dt (timers run on it) until pred holds, waiting on the sockets for at most wallMs.
    static bool pump(const std::function<bool()>& pred, int wallMs = 5000, float dt = 0.0f);
    // The lobby on the running scene now, or null.
    static RoomScene* lobby();

    HallStandin hallServer;
    RoomStandin roomServer;
};

}  // namespace testing_support
