#include "network/client/MCNetworkTask.h"

#include <new>

#include "network/client/MCLooper.h"
#include "network/client/MCMessage.h"
#include "network/client/MCMessageTypes.h"
#include "platform/engine/base/Log.h"

MCNetworkTask* MCNetworkTask::create(MCChannelDelegate* delegate) {
    MCNetworkTask* task = new (std::nothrow) MCNetworkTask();
    return engine::finishCreate(task, task != nullptr && task->init(delegate));
}

MCNetworkTask::~MCNetworkTask() = default;

bool MCNetworkTask::init(MCChannelDelegate* delegate) {
    looper_ = MCLooper::create();
    if (!looper_) return false;
    setLooper(looper_.get());
    delegate_ = delegate;
    return true;
}

void MCNetworkTask::update(float) {
    looper_->excute(this);
}

int MCNetworkTask::handleMessage(MCMessage* m) {
    if (!delegate_) return 0;
    switch (m->type) {
        case kMCOutDataReceived:
            delegate_->onDataRecived(m->bytes.get(), m->arg1, m->arg2);
            break;
        case kMCOutDataSent:
            delegate_->onDataSent(m->arg1);
            break;
        case kMCOutException:
            delegate_->onException(m->arg2, m->arg1);
            break;
        case kMCOutConnected:
            delegate_->onConnected(m->arg1);
            break;
        case kMCOutRemoved:
            delegate_->onChannelRemoved(m->arg1);
            break;
        default:
            break;
    }
    return 0;
}

void MCNetworkTask::post(int type, int arg1, int arg2) {
    if (sendMessage(std::make_unique<MCMessage>(type, arg1, arg2, nullptr)) != 0) {
        HC_LOGE("MCNetworkTask::post , message %d lost", type);
    }
}

void MCNetworkTask::onDataRecived(const char* data, int len, int channelId) {
    if (len <= 0) return;
    auto m = std::make_unique<MCMessage>(kMCOutDataReceived, len, channelId, nullptr);
    m->bytes.reset(mc_memndup(data, static_cast<size_t>(len)));
    if (!m->bytes) {
        HC_LOGE("MCNetworkTask::onDataRecived , %d bytes lost (no memory)", len);
        return;
    }
    if (sendMessage(std::move(m)) != 0) HC_LOGE("MCNetworkTask::onDataRecived , %d bytes lost", len);
}

void MCNetworkTask::onDataSent(int channelId) {
    post(kMCOutDataSent, channelId, 0);
}

void MCNetworkTask::onException(int channelId, int code) {
    post(kMCOutException, code, channelId);
}

void MCNetworkTask::onConnected(int channelId) {
    post(kMCOutConnected, channelId, 0);
}

void MCNetworkTask::onChannelRemoved(int channelId) {
    post(kMCOutRemoved, channelId, 0);
}

void MCNetworkTask::onResume() {
    paused_ = false;
}

void MCNetworkTask::onPause() {
    paused_ = true;
}

bool MCNetworkTask::isPaused() {
    return paused_;
}
