/*
 * Runs the wait on one-shot scheduler timers: one per checked session, plus a single time-out.
 * scheduleCheck() starts a session's timer, check() asks the app's Response whether the reply is
 * still due and calls show(), and timeOver() ends the wait. checks_ mirrors the session timers
 * that are still pending, so both have to change together.
 */
#include "table/framework/CRequestWait.h"

#include <new>
#include <string>
#include <vector>

#include "platform/engine/base/Log.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/director/Scheduler.h"
#include "table/framework/CGameConnect.h"
#include "table/framework/CGameWinApp.h"

namespace {

const char* const kTimeOutKey = "CRequestWait::timeOver";

// One key per session lets checks run side by side and be cancelled singly.
std::string checkKey(int session) {
    return "CRequestWait::check:" + std::to_string(session);
}

engine::Scheduler* scheduler() {
    return engine::Director::getInstance()->getScheduler();
}

}  // namespace

CRequestWait* CRequestWait::create(Board* board, CGameWinApp* app) {
    auto* wait = new (std::nothrow) CRequestWait(board, app);
    return engine::finishCreate(wait, wait != nullptr);
}

CRequestWait::~CRequestWait() {
    // The timers' callbacks capture this object, so none may outlive it.
    scheduler()->unscheduleAllForTarget(this);
}

bool CRequestWait::awaited(int session) const {
    return app_ && app_->GetResponse()->awaits(session);
}

void CRequestWait::scheduleCheck(int session) {
    // A repeated call for the same session restarts its delay instead of adding a second timer.
    cancelCheck(session);
    checks_.insert(session);
    scheduler()->schedule([this, session](float) { check(session); }, this, 0.0f, 0, kCheckDelay, false,
                          checkKey(session));
}

void CRequestWait::cancelCheck(int session) {
    if (checks_.erase(session)) scheduler()->unschedule(checkKey(session), this);
}

void CRequestWait::check(int session) {
    checks_.erase(session);
    if (awaited(session)) show();
}

void CRequestWait::show() {
    // Calling show() again restarts the 20 s, but the board is notified only on the change from
    // hidden to shown.
    scheduler()->unschedule(kTimeOutKey, this);
    if (!shown_) {
        shown_ = true;
        if (board_) board_->onWaitBoardShown();
    }
    scheduler()->schedule([this](float) { timeOver(); }, this, 0.0f, 0, kTimeOut, false, kTimeOutKey);
}

void CRequestWait::stop() {
    scheduler()->unschedule(kTimeOutKey, this);
    std::vector<int> stale;
    // Stale sessions are collected first, because cancelCheck() erases from the set this loop
    // walks.
    for (int session : checks_)
        if (!awaited(session)) stale.push_back(session);
    for (int session : stale) cancelCheck(session);
    if (shown_) {
        shown_ = false;
        if (board_) board_->onWaitBoardHidden();
    }
}

void CRequestWait::timeOver() {
    HC_LOGW("CRequestWait: no reply within %.0f s of the wait board, closing the game connection", kTimeOut);
    // Hides the board and clears the state before the disconnect and the final notice.
    stop();
    if (connect_) connect_->disconnect();
    if (board_) board_->onWaitTimedOut();
}
