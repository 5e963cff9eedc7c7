#pragma once
// Posts messages to one looper and handles the messages popped from it.

#include <memory>

struct MCMessage;
class MCLooper;

class MCHandler {
public:
    explicit MCHandler(MCLooper* looper = nullptr) : looper_(looper) {}
    virtual ~MCHandler() = default;

    // Sets the message's target to this handler and pushes it; the looper's result (1: dropped).
    int sendMessage(std::unique_ptr<MCMessage> m);
    // The base ignores the message and returns 0. Whatever the message owns is freed after the call.
    virtual int handleMessage(MCMessage* m);

protected:
    void setLooper(MCLooper* looper) { looper_ = looper; }
    MCLooper* looper() const { return looper_; }

private:
    MCLooper* looper_;
};
