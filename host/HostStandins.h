#pragma once
// The hall and room stand-ins on 127.0.0.1 inside the host, for running the client locally: one
// area with two rooms on the room stand-in, the game id of the package's configuration, and a hall
// server list in the writable folder that points the client at the hall stand-in. The rooms seat the
// client at a dealer table of the game stand-in, which their records advertise. The hall's accounts
// live in "standin_accounts.txt" in the writable folder, so a later run with the same folder knows the
// accounts an earlier run signed up (the client's saved accounts sit beside it).

#include <memory>
#include <string>

#include "host/HostHallFault.h"

class GameConfig;
class HostPayStandins;
class HostSession;
class HostWebStandins;

namespace testing_support {
class GameStandin;
class HallStandin;
class RoomStandin;
class UpdateStandin;
class CheckInStandin;
class FeedbackStandin;
class LobbyServicesStandin;
}  // namespace testing_support

class HostStandins {
public:
    HostStandins();
    ~HostStandins();

    // Starts both and writes "GameHall.hsl"; false (with a message) when either cannot start, the
    // transport key is not set or the list cannot be written.
    bool start();
    // The feedback service, once the Java side answers the device questions (it checks their values).
    void startFeedback();
    void stop();
    // Once the application has started (its string table is loaded).
    void afterLaunch();
    // Before start: the version service offers an update downloaded inside the application, and the
    // update stand-in serves it (the official package and its MD5 list) as the hall's download server.
    // The dialog installs into "update/" in the writable folder through the host's Java-side stand-in.
    void offerUpdate() { offerUpdate_ = true; }
    // Before start: the activity service answers the announcement with result code 0 (no ticker).
    void withoutAnnouncement() { announcement_ = false; }
    // Before start: the hall fails in this way for its first seconds (see HostHallFault).
    void setHallFault(HostHallFault::Kind kind, double seconds) {
        hasFault_ = true;
        faultKind_ = kind;
        faultSeconds_ = seconds;
    }
    // Before start: the dealer table tells the session of its moves and results.
    void setSession(HostSession* session) { session_ = session; }
    // Before start: the bots' time per move (the paced table's own by default).
    void setBotMoveMs(int ms) { botMoveMs_ = ms; }
    // Every line the client logs (any thread).
    void noteClientLine(const std::string& line) {
        if (fault_) fault_->noteClientLine(line);
    }

private:
    void loadAccounts();
    void saveAccounts();

    std::unique_ptr<testing_support::HallStandin> hall_;
    std::unique_ptr<testing_support::RoomStandin> room_;
    std::unique_ptr<testing_support::GameStandin> game_;
    std::unique_ptr<testing_support::UpdateStandin> update_;
    std::unique_ptr<testing_support::CheckInStandin> checkIn_;  // the daily check-in service
    std::unique_ptr<HostWebStandins> web_;  // activity pages (https), splash and help pages
    // The activity, welfare and account services of the lobby, and the feedback service.
    std::unique_ptr<testing_support::LobbyServicesStandin> lobbyServices_;
    std::unique_ptr<testing_support::FeedbackStandin> feedback_;
    void startLobbyServices(GameConfig& config);
    std::unique_ptr<HostPayStandins> pay_;  // pay proxy, products, privileges; pays into the hall
    bool offerUpdate_ = false;
    bool announcement_ = true;
    bool hasFault_ = false;
    HostHallFault::Kind faultKind_ = HostHallFault::Kind::NoHall;
    double faultSeconds_ = 0;
    std::unique_ptr<HostHallFault> fault_;
    HostSession* session_ = nullptr;
    int botMoveMs_ = -1;
    bool startUpdate(const GameConfig& config);
};
