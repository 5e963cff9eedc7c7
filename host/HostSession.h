#pragma once
// The host's session (--session): one line of the output per milestone of a user's session against
// the stand-ins, and, headless, the user who plays it: the lobby's first room is entered, the start
// button pressed, the hand played to its end by the client's own auto-play (trusteeship), the result
// dialog read and confirmed, the table left by the back key, and the application left through the
// lobby's exit dialog, whose terminate request stops the host with status 0. With the window the user
// plays and the session only reports.
//
// The milestones ("mjhall-host: session: ..."):
//   connected to the hall at HOST:PORT        the hall connection answered its version check
//   signed in as NAME (user N, ...)           the logon answer, with the way the account came
//   entered room R (NAME)                     the room server seated the user and the table opened
//   seated at table T chair C
//   hand started
//   re-entered the hand                       a table state after the game connection came back
//   you throw 5W / you peng 3T / ...          each of the user's moves the dealer took
//   settlement reference: ...                 the stand-in's settlement of the finished hand
//   hand ended: ...                           the result the client received
//   result dialog shown
//   back in the lobby
// The client's own log lines stay beside them. The first milestones are read from the client (its
// log and its session data); the user's moves from the stand-in's dealer, whose chair the client
// told; the scores from the client's decoded result and from the settlement reference.

#include <array>
#include <atomic>
#include <mutex>
#include <string>

namespace testing_support {
struct DealerEvent;
namespace game {
struct GameWin;
}
}  // namespace testing_support

class HostSession {
public:
    // drive: play the session (headless); otherwise only report it.
    explicit HostSession(bool drive);

    // Every line the client logs (any thread).
    void noteClientLine(const std::string& line);
    // The dealer's events and results (the stand-in's thread).
    void noteDealerEvent(const testing_support::DealerEvent& e);
    void noteDealerResult(const testing_support::game::GameWin& w);

    // Headless: the screen at three moments of the session is written into this folder (the screen
    // must be drawn): "lobby.png" before the room is entered, "table_midhand.png" half a second after
    // the user's third catch of the hand (the table then waits for the user's auto-play), and
    // "result_dialog.png" when the result dialog has been read.
    void setShots(const std::string& folder) { shots_ = folder; }

    // After every frame, on the main thread.
    void frame();
    // The session failed or stopped making progress (headless): the host stops with an error.
    bool stalled() const { return stalled_; }

    // The line "mjhall-host: session: TEXT" (any thread).
    static void say(const std::string& text);
    // A tile of the stand-in's set as its face shows it: value and suit letter ("5W"), "?" otherwise.
    static std::string tileName(int id);
    // The scores line of a result: each chair's silver change, fee and score change.
    static std::string scores(const std::array<int, 4>& silver, const std::array<int, 4>& fees,
                              const std::array<int, 4>& score, int ownChair);

private:
    enum class Step { Lobby, Room, Start, Hand, Result, Leave, Exit, Done };
    void report();
    void drive();
    void enterFirstRoom();
    void progress() { quietFrames_ = 0; }
    void fail(const std::string& why);
    void shot(const char* name);

    const bool drive_;
    // From the client's log (any thread).
    std::mutex mutex_;
    std::string hallAddress_;
    std::string accountSource_;
    std::atomic<bool> versionChecked_{false};
    std::atomic<bool> loggedOn_{false};
    std::atomic<bool> lobbyReached_{false};
    // Records of the hand the client received: start data, results, table states on re-entry.
    std::atomic<int> starts_{0};
    std::atomic<int> results_{0};
    std::atomic<int> reentries_{0};
    // The own chair as the client took it; the dealer's events of other chairs are not told.
    std::atomic<int> ownChair_{-1};
    std::atomic<int> ownCatches_{0};  // of the current hand
    std::string shots_;
    float midhandSeconds_ = -1.0f;  // the engine's seconds since the third catch, -1 before it

    // Main thread.
    bool saidConnected_ = false;
    bool saidSignedIn_ = false;
    bool atTable_ = false;  // the table scene is open
    bool wasAtTable_ = false;
    bool running_ = false;  // between the start data and the result
    int startsSaid_ = 0;
    int resultsSaid_ = 0;
    int reentriesSaid_ = 0;
    bool handsEnded_ = false;
    bool resultShown_ = false;
    bool resultTapped_ = false;
    Step step_ = Step::Lobby;
    int stepFrames_ = 0;               // frames in the current step
    int actionFrames_ = 0;             // frames since the driver last acted
    std::atomic<int> quietFrames_{0};  // frames since the last milestone or move
    bool stalled_ = false;
};
