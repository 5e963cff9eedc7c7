/*
 * Ties one server connection to one notify. Requests go through the codec, which hands the
 * finished frame to onProtobufEncodeSuccess and so to the send queue; received bytes go through
 * the codec the other way and reach the notify as records, with connection events taking the same
 * route. Reports carry a channel id, and those that do not match the current one are dropped,
 * which makes it possible to replace a channel while its last reports are still on their way.
 * References keep the client alive until its channels and its fence have been answered.
 */
#include "network/client/MCClientImpl.h"

#include <atomic>
#include <cstring>
#include <new>

#include "network/client/MCAsyncNobDataSource.h"
#include "network/client/MCAsyncNobTask.h"
#include "network/client/MCMessageTypes.h"
#include "network/client/MCNetworkTask.h"
#include "network/util/CBuffer.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/base/Settings.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/director/Scheduler.h"

namespace {
const char kReconnectKey[] = "MCClientImpl::_reconnection";
constexpr float kRetryDelays[] = {0.0f, 2.0f, 5.0f};
constexpr int kRetryDelayCount = sizeof kRetryDelays / sizeof kRetryDelays[0];

std::atomic<int> gLive{0};

constexpr int64_t kDefaultSendCap = 4 << 20;
constexpr int64_t kDefaultStallMs = 20000;

// A value outside the range gives the fallback and is not clamped: a stall time-out of 50 ms,
// below the minimum of 100, becomes 20000.
int64_t setting(const char* key, int64_t fallback, int64_t low, int64_t high) {
    int64_t v = engine::Settings::instance().getInt(key, fallback);
    return v >= low && v <= high ? v : fallback;
}

engine::Scheduler* scheduler() {
    return engine::Director::getInstance()->getScheduler();
}
}  // namespace

MCClientImpl* MCClientImpl::create(const char* host, const char* port, mc::MCClientNotify* notify) {
    MCClientImpl* client = new (std::nothrow) MCClientImpl();
    return engine::finishCreate(client, client != nullptr && client->init(host, port, notify));
}

MCClientImpl::MCClientImpl() : codec_(this) {
    ++gLive;
}

int MCClientImpl::liveInstances() {
    return gLive;
}

MCClientImpl::~MCClientImpl() {
    --gLive;
    // The timer's callback holds a plain this pointer, so it must not outlive the client.
    scheduler()->unschedule(kReconnectKey, this);
    if (task_) {
        scheduler()->unscheduleUpdate(task_);
        task_->release();
    }
}

float MCClientImpl::retryDelay(int retryCount) {
    if (retryCount < 0) retryCount = 0;
    // Counts beyond the table keep its last entry: 0 gives 0 s, 1 gives 2 s, 2 gives 5 s, and so
    // does 7.
    return kRetryDelays[retryCount < kRetryDelayCount ? retryCount : kRetryDelayCount - 1];
}

bool MCClientImpl::init(const char* host, const char* port, mc::MCClientNotify* notify) {
    host_ = host ? host : "";
    port_ = port ? port : "";
    notify_ = notify;
    sendCap_ = setting("send_queue_max_bytes", kDefaultSendCap, 64 << 10, int64_t(1) << 34);
    stallMs_ = setting("frame_stall_timeout_ms", kDefaultStallMs, 100, 3600 * 1000);
    network_ = MCAsyncNobTask::getSharedAsyncNobTask();
    if (!network_) return false;
    source_.reset(new (std::nothrow) MCAsyncNobDataSource(network_));
    if (!source_) return false;
    task_ = MCNetworkTask::create(this);
    if (!task_) return false;
    task_->retain();
    scheduler()->scheduleUpdate(task_, 0, false);
    // A channel that cannot be made does not fail init: channelId_ stays -1 and sendRequest
    // returns -1 until a reconnection succeeds.
    addChannel();
    return true;
}

void MCClientImpl::addChannel() {
    // Bytes left over from the previous channel belong to another stream and must not be joined to
    // the new one.
    codec_.reset();
    partialAge_ = 0.0f;
    channelDead_ = false;
    channelId_ = network_->addChannelAsync(host_.c_str(), port_.c_str(), task_, source_.get());
    // One reference per channel, given back by its removal report.
    if (channelId_ != -1) retain();
}

int MCClientImpl::sendRequest(int nRequest, char* data, int len, bool needWait) {
    if (destroyed_ || len < 0 || channelId_ == -1 || !connected_) return -1;
    int session = sessions_ + 1;
    // The codec's callback has no result to return, so it reports a refused frame through this
    // flag. The session number is stored only after success; a refused request does not use one
    // up.
    sendRefused_ = false;
    if (!codec_.encode(1, nRequest, data, len, 1, session, needWait) || sendRefused_) return -1;
    sessions_ = session;
    HC_LOGD("sendRequest , nRequest = %d ,session =%d, bNeedWait=%d", nRequest, session, needWait ? 1 : 0);
    return session;
}

void MCClientImpl::onProtobufEncodeSuccess(CBuffer* frame) {
    std::unique_ptr<CBuffer> owned(frame);
    if (!owned) return;
    // A peer that does not read must not make the client grow without end.
    if (source_->queuedBytes() + owned->GetBufferLen() > sendCap_) {
        HC_LOGW("MCClientImpl::sendRequest , %s:%s: the send queue is full", host_.c_str(), port_.c_str());
        sendRefused_ = true;
        return;
    }
    if (source_->dataPushBackAsync(owned.release()) != 0) sendRefused_ = true;
}

int64_t MCClientImpl::queuedSendBytes() const {
    return source_ ? source_->queuedBytes() : 0;
}

int64_t MCClientImpl::pendingReceivedBytes() const {
    return task_ ? task_->pendingReceivedBytes() : 0;
}

void MCClientImpl::onDataRecived(const char* data, int len, int channelId) {
    if (destroyed_ || channelDead_ || channelId != channelId_ || channelId == -1) return;
    // The notify may disconnect during decode, which changes channelId_; comparing the two ids
    // then stops the remaining frames of this chunk.
    decodingChannel_ = channelId;
    frameDecoded_ = false;
    int r = codec_.decode(data, len);
    decodingChannel_ = -1;
    // A finished frame restarts the stall count, so the beginning of the next frame in the same
    // chunk does not inherit the age of the one before it.
    if (frameDecoded_ || codec_.bufferedBytes() == 0) partialAge_ = 0.0f;
    // The stream cannot be framed any more: close it and report it as a socket error.
    if (r < 0 && !destroyed_ && channelId == channelId_ && !channelDead_) abandonChannel();
}

void MCClientImpl::abandonChannel() {
    network_->removeChannelAsync(channelId_);
    // Set before failed(), while channelId_ still names the channel, so that failed() can report
    // and drop it. The second removal this may post is ignored by the network thread.
    channelDead_ = true;
    failed(kMCErrorSocket, false);
}

void MCClientImpl::onDeliveryIdle(float dt) {
    if (destroyed_ || channelDead_ || channelId_ == -1 || codec_.bufferedBytes() == 0) {
        partialAge_ = 0.0f;
        return;
    }
    // Counted from the frame's first bytes: a peer that drips a byte now and then is found too.
    partialAge_ += dt;
    // With 20000 ms and idle steps of 0.5 s, the fortieth step reaches the limit and closes the
    // channel.
    if (partialAge_ * 1000.0f < static_cast<float>(stallMs_)) return;
    HC_LOGW("MCClientImpl , %s:%s: a frame stayed incomplete for %lld ms", host_.c_str(), port_.c_str(),
            static_cast<long long>(stallMs_));
    partialAge_ = 0.0f;
    abandonChannel();
}

void MCClientImpl::onProtobufDecodeSuccess(int msgType, CBuffer* data, int requestId, int session, bool) {
    std::unique_ptr<CBuffer> owned(data);
    frameDecoded_ = true;
    if (destroyed_ || !notify_ || decodingChannel_ != channelId_) return;
    _tagCONTEXT_HEAD head;
    std::memset(&head, 0, sizeof head);
    head.lSession = session;
    REQUEST request;
    std::memset(&request, 0, sizeof request);
    request.nMsgType = msgType;
    request.nRequestID = requestId;
    if (owned && owned->GetBufferLen() > 0) {
        uint32_t n = owned->GetBufferLen();
        request.pData = new (std::nothrow) unsigned char[n];
        if (!request.pData) {
            HC_LOGE("MCClientImpl::onProtobufDecodeSuccess , record %d dropped (no memory)", requestId);
            return;
        }
        std::memcpy(request.pData, owned->GetBuffer(0), n);
        request.nDataLen = static_cast<int32_t>(n);
    }
    // The record has its own copy by now, so the frame's buffer need not stay allocated while the
    // notify runs.
    owned.reset();
    notify_->onDataReceived(this, &head, &request);
    EkrClearRequest(&request);
}

void MCClientImpl::deliverEvent(int event) {
    if (destroyed_ || !notify_) return;
    _tagCONTEXT_HEAD head;
    std::memset(&head, 0, sizeof head);
    REQUEST request;
    std::memset(&request, 0, sizeof request);
    request.nMsgType = kMCMsgTypeEvent;
    request.nReserved = kMCConnectionEventMark;
    request.nRequestID = event;
    notify_->onDataReceived(this, &head, &request);
}

void MCClientImpl::onDataSent(int) {}

void MCClientImpl::onConnected(int channelId) {
    if (destroyed_ || channelDead_ || channelId != channelId_ || channelId == -1) return;
    // The state is complete before the notify is called, so it can send a request or disconnect
    // from inside the event.
    reconnectPending_ = false;
    retryCount_ = 0;
    connected_ = true;
    deliverEvent(UR_SOCKET_CONNECT);
}

void MCClientImpl::onException(int channelId, int code) {
    if (destroyed_ || channelDead_ || channelId != channelId_ || channelId == -1) return;
    failed(code, false);
}

void MCClientImpl::failed(int code, bool withoutChannel) {
    // Cleared first, as reconnection() would otherwise ignore the retry below.
    reconnectPending_ = false;
    // retryCount_ is 0 outside a run, so the loss of a working connection is reported at once.
    // With reconnection(3) the attempts start after 0, 2 and 5 s; failures at counts 1 and 2
    // schedule the next attempt, and the failure at 3 is reported.
    if (retryCount_ > 0 && retryCount_ < retryLimit_) {
        reconnection(retryLimit_);
        return;
    }
    // Without a channel there is nothing to report, unless the caller says that making one is what
    // failed.
    if (channelId_ == -1 && !withoutChannel) return;
    retryCount_ = 0;
    int failedChannel = channelId_;
    deliverEvent(code == kMCErrorClosed ? UR_SOCKET_CLOSED : UR_SOCKET_ERROR);
    // The notify may have called destroy(). If it called reconnection() instead, that has only set
    // a timer, and dropping the old channel below does not disturb it.
    if (destroyed_) return;
    // The notify may have moved on (disconnect) already; a channel it kept is dropped now, so that a
    // request sent from inside the notify still waits in the queue for the next channel.
    if (failedChannel != -1 && channelId_ == failedChannel) {
        network_->removeChannelAsync(channelId_);
        channelId_ = -1;
        connected_ = false;
    }
}

int MCClientImpl::reconnection(int maxTimes) {
    if (destroyed_ || reconnectPending_) return 0;
    retryLimit_ = maxTimes;
    scheduler()->schedule([this](float) { _reconnection(); }, this, 0.0f, 0, retryDelay(retryCount_), false,
                          kReconnectKey);
    // Stays set through the delay and the connect attempt, until the attempt connects, fails or is
    // cancelled; calls made meanwhile do not change the limit either.
    reconnectPending_ = true;
    return 0;
}

void MCClientImpl::_reconnection() {
    if (destroyed_) return;
    ++retryCount_;
    // Posted ahead of the new channel, so the network thread drops the old one before it connects
    // the next.
    if (channelId_ != -1) network_->removeChannelAsync(channelId_);
    addChannel();
    if (channelId_ == -1) {
        HC_LOGW("MCClientImpl::_reconnection , no socket for %s:%s", host_.c_str(), port_.c_str());
        connected_ = false;
        failed(kMCErrorSocket, true);
    }
}

bool MCClientImpl::isRetryScheduled() const {
    return scheduler()->isScheduled(kReconnectKey, this);
}

void MCClientImpl::cancelReconnection() {
    scheduler()->unschedule(kReconnectKey, this);
    reconnectPending_ = false;
    retryCount_ = 0;
}

int MCClientImpl::disconnect() {
    if (destroyed_) return 0;
    // Posted after the frames already sent to the network thread, so those are appended first and
    // then cleared with the rest.
    source_->clearAsync();
    if (channelId_ != -1) network_->removeChannelAsync(channelId_);
    channelId_ = -1;
    connected_ = false;
    cancelReconnection();
    return 0;
}

int MCClientImpl::destroy() {
    if (destroyed_) return 0;
    // Has to come before destroyed_ is set, because disconnect() does nothing once it is.
    if (channelId_ != -1) disconnect();
    cancelReconnection();
    destroyed_ = true;
    // Kept alive until the network thread has handled every message that refers to this client.
    retain();
    network_->fenceAsync(task_);
    // Gives back the creator's reference; the one taken above is given back when the fence is
    // answered through onChannelRemoved.
    release();
    return 0;
}

void MCClientImpl::onChannelRemoved(int) {
    // Answers both a removed channel and the fence, each of which holds one reference. Autorelease
    // puts off the deletion, so the client is not destroyed inside the call that reports to it.
    autorelease();
}

int MCClientImpl::pause() {
    if (!destroyed_) network_->notifyPauseAsync(task_);
    return 0;
}

int MCClientImpl::resume() {
    if (!destroyed_) network_->notifyResumeAsync(task_);
    return 0;
}
