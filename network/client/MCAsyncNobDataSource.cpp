/*
 * Queues outgoing frames in two steps: dataPushBackAsync counts a frame's bytes and posts it, and
 * the network thread's handler then calls dataPushBack to append it to the deque. Popping or
 * clearing frames takes their bytes off the count again. The deque and the sent offset have no
 * lock, so the methods that touch them belong to the network thread, while the atomic count can be
 * read anywhere.
 */
#include "network/client/MCAsyncNobDataSource.h"

#include "network/client/MCHandler.h"
#include "network/client/MCMessage.h"
#include "network/client/MCMessageTypes.h"
#include "network/util/CBuffer.h"

MCAsyncNobDataSource::MCAsyncNobDataSource(MCHandler* handler) : handler_(handler) {}

MCAsyncNobDataSource::~MCAsyncNobDataSource() = default;

CBuffer* MCAsyncNobDataSource::waitingData() {
    return frames_.empty() ? nullptr : frames_.front().get();
}

bool MCAsyncNobDataSource::isEmpty() {
    return frames_.empty();
}

int MCAsyncNobDataSource::dataPushBack(CBuffer* buffer) {
    if (!buffer) return 1;
    frames_.emplace_back(buffer);
    return 0;
}

void MCAsyncNobDataSource::dataPopFront() {
    if (frames_.empty()) return;
    queued_.fetch_sub(frames_.front()->GetBufferLen(), std::memory_order_relaxed);
    frames_.pop_front();
    sent_ = 0;
}

void MCAsyncNobDataSource::clear() {
    for (const std::unique_ptr<CBuffer>& f : frames_)
        queued_.fetch_sub(f->GetBufferLen(), std::memory_order_relaxed);
    frames_.clear();
    sent_ = 0;
}

int MCAsyncNobDataSource::dataPushBackAsync(CBuffer* buffer) {
    std::unique_ptr<CBuffer> owned(buffer);
    if (!owned || !handler_) return 1;
    const uint32_t length = owned->GetBufferLen();
    // The handler casts the object back from void* to MCDataSource, so it has to be stored as
    // exactly that base pointer.
    auto m = std::make_unique<MCMessage>(kMCInPushData, 0, 0, static_cast<MCDataSource*>(this));
    m->buffer = std::move(owned);
    // Counted before posting, because the network thread may pop the frame before sendMessage
    // returns, and subtracting first would take the count below zero.
    queued_.fetch_add(length, std::memory_order_relaxed);
    int r = handler_->sendMessage(std::move(m));
    if (r != 0) queued_.fetch_sub(length, std::memory_order_relaxed);
    return r;
}

int MCAsyncNobDataSource::clearAsync() {
    if (!handler_) return 1;
    return handler_->sendMessage(
        std::make_unique<MCMessage>(kMCInClearData, 0, 0, static_cast<MCDataSource*>(this)));
}
