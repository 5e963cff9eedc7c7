#pragma once
// A fault of the hall stand-in for the host's failure journeys (--fault), healed after a while, so
// that the client's dialog and its retry can be watched end to end:
//   no-hall     nothing listens on the hall's port for the first seconds;
//   silent-hall the hall accepts and records but answers nothing for the first seconds;
//   wrong-key   a hall with another transport key listens for the first seconds;
//   hall-drop   once the client reached the lobby the hall goes away, and comes back seconds later;
//   game-drop   once the client has thrown in a hand the game server goes away (the client's connection
//               is reset and nothing listens), and comes back seconds later on the same port with its
//               table as it was, so the client reconnects and re-enters the hand.
// The hall stand-in itself is started (or started again) on the same port when the fault heals.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace testing_support {
class HallStandin;
class Standin;
}  // namespace testing_support

class HostHallFault {
public:
    enum class Kind { NoHall, SilentHall, WrongKey, HallDrop, GameDrop };
    // "KIND" or "KIND:SECONDS" (how long the fault lasts; 10 by default); false for anything else.
    static bool parse(const std::string& text, Kind& kind, double& seconds);

    HostHallFault(Kind kind, testing_support::HallStandin& hall, std::string key, double healSeconds);
    ~HostHallFault();
    HostHallFault(const HostHallFault&) = delete;
    HostHallFault& operator=(const HostHallFault&) = delete;

    // Before begin: the game server that game-drop takes away.
    void setGame(testing_support::Standin* game) { game_ = game; }
    // Takes a free port for the hall and starts the fault on it; false when no port or listener.
    bool begin();
    uint16_t port() const { return port_; }
    // Every line the client logs (any thread): the lobby's entry starts the hall-drop fault, the
    // client's first throw request the game-drop fault.
    void noteClientLine(const std::string& line);

private:
    void run();
    bool waitFor(double seconds);  // false when stopping

    const Kind kind_;
    testing_support::HallStandin& hall_;
    const std::string key_;
    const double healSeconds_;
    uint16_t port_ = 0;
    std::unique_ptr<testing_support::HallStandin> impostor_;  // wrong-key
    std::atomic<bool> lobbySeen_{false};                      // or, for game-drop, the throw
    testing_support::Standin* game_ = nullptr;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
};
