#pragma once
// The client's send queue: a double-ended queue of frames, filled and cleared through messages to the
// network thread, which alone touches the contents while any channel refers to it.

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>

#include "network/client/MCDataSource.h"

class MCHandler;

class MCAsyncNobDataSource : public MCDataSource {
public:
    // handler: the network task, which handles messages 4 and 6.
    explicit MCAsyncNobDataSource(MCHandler* handler);
    ~MCAsyncNobDataSource() override;

    CBuffer* waitingData() override;
    bool isEmpty() override;
    int dataPushBack(CBuffer* buffer) override;
    void dataPopFront() override;
    void clear() override;
    uint32_t sentBytes() const override { return sent_; }
    void markSent(uint32_t n) override { sent_ += n; }
    void rewindFront() override { sent_ = 0; }

    // Posts the frame (ownership travels) for dataPushBack on the network thread; 1 when it could
    // not be posted (the frame is then freed).
    int dataPushBackAsync(CBuffer* buffer);
    // Posts clear() for the network thread.
    int clearAsync();
    // Bytes of the frames posted and not yet sent whole or cleared; any thread.
    int64_t queuedBytes() const { return queued_.load(std::memory_order_relaxed); }

private:
    MCHandler* handler_;
    std::deque<std::unique_ptr<CBuffer>> frames_;
    uint32_t sent_ = 0;
    std::atomic<int64_t> queued_{0};
};
