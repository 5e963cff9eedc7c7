#pragma once
// The network thread: one for every channel of the process, started on first use. It owns the
// channels and their sockets, waits in poll on them and on its wake-up descriptor (no polling while
// idle), and handles the messages posted to it in the order they were posted.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>

#include "network/client/MCHandler.h"
#include "network/client/MCThread.h"

class MCChannelDelegate;
class MCDataSource;
class MCLooper;
class TTRqvChannel;

class MCAsyncNobTask : public MCRunnable, public MCHandler {
public:
    // The shared task; starts the network thread on the first call. Null when it cannot be started.
    static MCAsyncNobTask* getSharedAsyncNobTask();
    // Stops and joins the thread and deletes the task (channels still in the map are dropped without
    // reports); a later getSharedAsyncNobTask starts afresh.
    static void purgeSharedAsyncNobTask();

    ~MCAsyncNobTask() override;

    void run() override;
    virtual bool init();
    int handleMessage(MCMessage* m) override;

    // Creates a channel on the calling thread and posts it to the network thread, which connects it.
    // Returns its id (from 1 up), or -1 when no socket could be made (nothing is posted).
    int addChannelAsync(const char* host, const char* port, MCChannelDelegate* delegate,
                        MCDataSource* source);
    void removeChannelAsync(int channelId);
    void stopAsync();
    void notifyPauseAsync(MCChannelDelegate* delegate);
    void notifyResumeAsync(MCChannelDelegate* delegate);
    // Answered with delegate->onChannelRemoved(-1) once every message posted before it is handled.
    void fenceAsync(MCChannelDelegate* delegate);
    // Makes the loop re-read the clock (after a test moved it).
    void wake();

    // Turns of the loop so far (each wake-up of the thread is one turn).
    uint64_t loopTurns() const { return turns_.load(std::memory_order_relaxed); }

private:
    MCAsyncNobTask();
    void post(int type, int arg1, void* object);
    void signal();
    // Fails connect attempts whose deadline has passed; the poll time-out in ms (-1: none pending).
    int expireConnects();
    void pollOnce(int timeoutMs);

    std::unique_ptr<MCLooper> looper_;
    std::map<int, std::unique_ptr<TTRqvChannel>> channels_;
    bool stop_ = false;
    std::atomic<int> idCounter_{0};
    std::atomic<uint64_t> turns_{0};
    int wakeFd_ = -1;
    std::unique_ptr<MCThread> thread_;
};
