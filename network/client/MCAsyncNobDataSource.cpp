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
    frames_.pop_front();
    sent_ = 0;
}

void MCAsyncNobDataSource::clear() {
    frames_.clear();
    sent_ = 0;
}

int MCAsyncNobDataSource::dataPushBackAsync(CBuffer* buffer) {
    std::unique_ptr<CBuffer> owned(buffer);
    if (!owned || !handler_) return 1;
    auto m = std::make_unique<MCMessage>(kMCInPushData, 0, 0, static_cast<MCDataSource*>(this));
    m->buffer = std::move(owned);
    return handler_->sendMessage(std::move(m));
}

int MCAsyncNobDataSource::clearAsync() {
    if (!handler_) return 1;
    return handler_->sendMessage(
        std::make_unique<MCMessage>(kMCInClearData, 0, 0, static_cast<MCDataSource*>(this)));
}
