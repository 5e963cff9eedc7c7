#pragma once
// First-in first-out queue of messages guarded by its own mutex, held only for one push or pop.

#include <deque>
#include <functional>
#include <memory>

#include "network/client/MCMessage.h"

class MCHandler;
class MCMutex;

class MCLooper {
public:
    // Null when the mutex cannot be made.
    static std::unique_ptr<MCLooper> create();
    ~MCLooper();
    MCLooper(const MCLooper&) = delete;
    MCLooper& operator=(const MCLooper&) = delete;

    // 0 when queued; 1 when the lock fails (the message is dropped) or the unlock fails (queued).
    int pushMessage(std::unique_ptr<MCMessage> m);
    // The first message, or null when the queue is empty or the lock fails.
    std::unique_ptr<MCMessage> popMessage();
    // Pops at most one message and hands it to the handler; the handler's result, or 0 when empty.
    int excute(MCHandler* handler);

    // Called after every successful push, outside the lock (the network thread's wake-up). A looper
    // with a wake-up must outlive every thread that pushes on it.
    void setWakeup(std::function<void()> wakeup) { wakeup_ = std::move(wakeup); }

private:
    MCLooper() = default;
    std::unique_ptr<MCMutex> mutex_;
    std::deque<std::unique_ptr<MCMessage>> queue_;
    std::function<void()> wakeup_;
};
