/*
 * Runs the sockets of the process on one thread. The Async methods post messages from other
 * threads; run() handles what is waiting, works out the nearest connect deadline, and then blocks
 * in pollOnce until a socket, that deadline or the eventfd ends the wait. The channel map and the
 * stop flag have no lock, because they change in handleMessage on the network thread. Messages are
 * handled in posting order, and both the fence and the clean stop rely on that.
 */
#include "network/client/MCAsyncNobTask.h"

#include <errno.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <mutex>
#include <new>
#include <vector>

#include "network/client/MCChannelDelegate.h"
#include "network/client/MCDataSource.h"
#include "network/client/MCLooper.h"
#include "network/client/MCMessage.h"
#include "network/client/MCMessageTypes.h"
#include "network/client/MCNoBlockTcpChannel.h"
#include "network/client/MCSocket.h"
#include "network/util/CBuffer.h"
#include "platform/engine/base/Log.h"

namespace {
std::mutex gSharedMutex;
// Never destroyed at exit: the network thread runs until the process ends and must not outlive its task.
MCAsyncNobTask* gShared = nullptr;
}  // namespace

MCAsyncNobTask* MCAsyncNobTask::getSharedAsyncNobTask() {
    std::lock_guard<std::mutex> lock(gSharedMutex);
    if (gShared) return gShared;
    // Held by a local owner until the thread runs, so a failed start deletes the half-made task,
    // leaves gShared null and lets a later call try again.
    std::unique_ptr<MCAsyncNobTask> task(new (std::nothrow) MCAsyncNobTask());
    if (!task || !task->init()) {
        HC_LOGE("MCAsyncNobTask::getSharedAsyncNobTask , cannot start the network thread");
        return nullptr;
    }
    task->thread_.reset(MCThread::create(task.get()));
    if (!task->thread_) {
        HC_LOGE("MCAsyncNobTask::getSharedAsyncNobTask , cannot start the network thread");
        return nullptr;
    }
    gShared = task.release();
    return gShared;
}

// Must not be called from the network thread, which it joins. Messages posted before the stop are
// still handled, and the task is deleted after run() has returned.
void MCAsyncNobTask::purgeSharedAsyncNobTask() {
    std::lock_guard<std::mutex> lock(gSharedMutex);
    if (!gShared) return;
    gShared->stopAsync();
    gShared->thread_->join(nullptr);
    std::unique_ptr<MCAsyncNobTask> owned(gShared);
    gShared = nullptr;
}

MCAsyncNobTask::MCAsyncNobTask() = default;

MCAsyncNobTask::~MCAsyncNobTask() {
    channels_.clear();
    looper_.reset();
    // Closed after the looper is gone, since the looper's wake-up callback writes to this
    // descriptor.
    if (wakeFd_ >= 0) ::close(wakeFd_);
}

bool MCAsyncNobTask::init() {
    looper_ = MCLooper::create();
    if (!looper_) return false;
    wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeFd_ < 0) return false;
    looper_->setWakeup([this] { signal(); });
    setLooper(looper_.get());
    return true;
}

void MCAsyncNobTask::signal() {
    uint64_t one = 1;
    ssize_t r;
    // Just an interrupted write is repeated. If the eventfd's counter is full the write fails with
    // EAGAIN, but the descriptor is then readable already and poll wakes anyway.
    do {
        r = ::write(wakeFd_, &one, sizeof one);
    } while (r < 0 && errno == EINTR);
}

void MCAsyncNobTask::wake() {
    // The message has no case of its own in handleMessage; its arrival is enough to end the poll
    // and make run() work out the deadlines again.
    post(kMCInWake, 0, nullptr);
}

void MCAsyncNobTask::post(int type, int arg1, void* object) {
    if (sendMessage(std::make_unique<MCMessage>(type, arg1, 0, object)) != 0) {
        HC_LOGE("MCAsyncNobTask::post , message %d lost", type);
    }
}

int MCAsyncNobTask::addChannelAsync(const char* host, const char* port, MCChannelDelegate* delegate,
                                    MCDataSource* source) {
    // The atomic counter lets several threads add channels without sharing an id. An id is used up
    // even when the channel cannot be made.
    int id = ++idCounter_;
    std::unique_ptr<MCNoBlockTcpChannel> channel = MCNoBlockTcpChannel::createWithHostPort(host, port, id);
    if (!channel) return -1;
    channel->setDelegate(delegate);
    channel->setDataSource(source);
    auto m = std::make_unique<MCMessage>(kMCInAddChannel, 0, 0, nullptr);
    m->channel = std::move(channel);
    if (sendMessage(std::move(m)) != 0) return -1;
    return id;
}

void MCAsyncNobTask::removeChannelAsync(int channelId) {
    post(kMCInRemoveChannel, channelId, nullptr);
}

void MCAsyncNobTask::stopAsync() {
    post(kMCInStop, 0, nullptr);
}

void MCAsyncNobTask::notifyPauseAsync(MCChannelDelegate* delegate) {
    post(kMCInPause, 0, delegate);
}

void MCAsyncNobTask::notifyResumeAsync(MCChannelDelegate* delegate) {
    post(kMCInResume, 0, delegate);
}

void MCAsyncNobTask::fenceAsync(MCChannelDelegate* delegate) {
    post(kMCInFence, 0, delegate);
}

int MCAsyncNobTask::handleMessage(MCMessage* m) {
    switch (m->type) {
        case kMCInAddChannel: {
            if (!m->channel) break;
            int id = m->channel->channelId();
            // Taken before the move, which leaves m->channel null.
            TTRqvChannel* channel = m->channel.get();
            channels_[id] = std::move(m->channel);
            if (channel->connect() == 1) channel->exception(kMCErrorSocket);
            break;
        }
        case kMCInRemoveChannel: {
            auto it = channels_.find(m->arg1);
            // An id that is no longer in the map is ignored, so a channel removed twice is
            // reported once. The client counts on this, as it holds one reference per channel.
            if (it == channels_.end()) break;
            // Read before the erase, which destroys the channel; the delegate hears of the removal
            // when the channel no longer exists.
            MCChannelDelegate* delegate = it->second->delegate();
            channels_.erase(it);
            if (delegate) delegate->onChannelRemoved(m->arg1);
            break;
        }
        case kMCInPushData:
            if (m->object) static_cast<MCDataSource*>(m->object)->dataPushBack(m->buffer.release());
            break;
        case kMCInClearData:
            if (m->object) static_cast<MCDataSource*>(m->object)->clear();
            break;
        case kMCInStop:
            stop_ = true;
            break;
        case kMCInPause:
            if (m->object) static_cast<MCChannelDelegate*>(m->object)->onPause();
            break;
        case kMCInResume:
            if (m->object) static_cast<MCChannelDelegate*>(m->object)->onResume();
            break;
        case kMCInFence:
            if (m->object) static_cast<MCChannelDelegate*>(m->object)->onChannelRemoved(-1);
            break;
        default:
            break;
    }
    return 0;
}

int MCAsyncNobTask::expireConnects() {
    int timeout = -1;
    for (auto& entry : channels_) {
        int left = entry.second->estimateConnectingTime();
        // Keeps the smallest value that is not negative: -1, 300 and 120 give 120. With no connect
        // pending the result stays -1, and poll waits without limit.
        if (left >= 0 && (timeout < 0 || left < timeout)) timeout = left;
    }
    return timeout;
}

void MCAsyncNobTask::run() {
    while (!stop_) {
        turns_.fetch_add(1, std::memory_order_relaxed);
        // Drains the queue before polling, so a channel added in this turn already counts towards
        // the time-out and the poll set. A stop ends the drain at once, leaving later messages
        // unhandled.
        while (!stop_) {
            std::unique_ptr<MCMessage> m = looper_->popMessage();
            if (!m) break;
            handleMessage(m.get());
        }
        if (stop_) break;
        pollOnce(expireConnects());
    }
}

void MCAsyncNobTask::pollOnce(int timeoutMs) {
    std::vector<pollfd> fds;
    std::vector<int> ids;
    fds.reserve(channels_.size() + 1);
    ids.reserve(channels_.size());
    // Slot 0 is the wake-up descriptor, so fds[i] belongs to ids[i - 1]. A channel that wants no
    // events or has no descriptor is left out of both vectors, which keeps them in step.
    fds.push_back(pollfd{wakeFd_, POLLIN, 0});
    for (auto& entry : channels_) {
        short events = entry.second->pollEvents();
        int fd = entry.second->pollFd();
        if (events == 0 || fd < 0) continue;
        fds.push_back(pollfd{fd, events, 0});
        ids.push_back(entry.first);
    }
    int n = MCSocket::poll(fds.data(), fds.size(), timeoutMs);
    if (n < 0) {
        if (MCSocket::getError() != EINTR)
            HC_LOGE("MCAsyncNobTask::run , poll errno=%d", MCSocket::getError());
        return;
    }
    // Reading sets the eventfd's counter back to 0, however many signals were added. Left unread,
    // it would make every following poll return at once.
    if (fds[0].revents) {
        uint64_t count;
        while (::read(wakeFd_, &count, sizeof count) < 0 && errno == EINTR) {
        }
    }
    for (size_t i = 1; i < fds.size(); ++i) {
        if (!fds[i].revents) continue;
        // Looked up by id instead of through a stored pointer, so a channel that has left the map
        // is skipped.
        auto it = channels_.find(ids[i - 1]);
        if (it != channels_.end()) it->second->handleEvents(fds[i].revents);
    }
}
