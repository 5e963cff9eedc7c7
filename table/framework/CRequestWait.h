#pragma once
// The table's request wait: 2 seconds after a waiting request the board shows when that request's
// reply is still awaited, and 20 seconds after the board shows the game connection is closed.
//
// A check belongs to the session of its request. Stopping the wait (a reply, a connection, the
// scene) hides the board and ends the time-out, and drops the checks of every request that is no
// longer awaited, but keeps the check of the request awaited now: a request sent from inside a
// reply's handler, before the handler stops the board, still times out when the server stays silent.
//
// The table scene owns one (retained) and forwards its request-wait operations to it; the visuals
// and the message after the time-out are the scene's, through Board.

#include <cstddef>
#include <set>

#include "platform/engine/base/Ref.h"

class CGameConnect;
class CGameWinApp;

class CRequestWait : public engine::Ref {
public:
    static constexpr float kCheckDelay = 2.0f;
    static constexpr float kTimeOut = 20.0f;

    class Board {
    public:
        virtual ~Board() = default;
        virtual void onWaitBoardShown() = 0;
        virtual void onWaitBoardHidden() = 0;
        // After the connection was closed (and any reconnection cancelled).
        virtual void onWaitTimedOut() = 0;
    };

    // app: whose Response tells what is awaited. Neither is retained.
    static CRequestWait* create(Board* board, CGameWinApp* app);
    ~CRequestWait() override;

    // The connection that the time-out closes (not owned; null: none).
    void setGameConnect(CGameConnect* connect) { connect_ = connect; }

    // unexpectCallback, kCheckDelay after the request of this session was sent.
    void scheduleCheck(int session);
    // unexpectionAni: the board now, and the time-out afresh.
    void show();
    // stopUnexpectionAni.
    void stop();

    bool isShown() const { return shown_; }
    bool hasCheck(int session) const { return checks_.count(session) != 0; }
    size_t pendingChecks() const { return checks_.size(); }

private:
    CRequestWait(Board* board, CGameWinApp* app) : board_(board), app_(app) {}
    void check(int session);
    void timeOver();
    bool awaited(int session) const;
    void cancelCheck(int session);

    Board* board_;
    CGameWinApp* app_;
    CGameConnect* connect_ = nullptr;
    std::set<int> checks_;
    bool shown_ = false;
};
