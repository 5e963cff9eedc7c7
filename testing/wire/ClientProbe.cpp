/*
 * Records what a network client delivers and drives the engine's main loop by hand. A test calls
 * pumpUntil() with a condition on the recorder, and the messages that arrive during those frames
 * are stored with the frame number.
 */
#include "testing/wire/ClientProbe.h"

#include <chrono>
#include <thread>

#include "platform/engine/director/Director.h"
#include "platform/engine/director/Scheduler.h"

namespace testing_support {

void RecordingNotify::onDataReceived(mc::MCClient* client, _tagCONTEXT_HEAD* head, REQUEST* request) {
    ReceivedMessage m;
    m.frame = engine::Director::getInstance()->getScheduler()->getFrameCount();
    // The message type alone does not make an event; the reserved mark must match as well.
    m.event = request->nMsgType == kMCMsgTypeEvent && request->nReserved == kMCConnectionEventMark;
    m.msgType = request->nMsgType;
    m.requestId = request->nRequestID;
    m.session = head->lSession;
    m.hasData = request->pData != nullptr;
    if (request->pData && request->nDataLen > 0) {
        m.data.assign(reinterpret_cast<const char*>(request->pData), static_cast<size_t>(request->nDataLen));
    }
    messages.push_back(m);
    // The callback comes last, so it already finds the message in the list. It gets the local
    // copy, which stays valid even if the callback empties messages.
    if (then) then(client, m);
}

int RecordingNotify::events(int code) const {
    int n = 0;
    for (const ReceivedMessage& m : messages) n += m.event && m.requestId == code ? 1 : 0;
    return n;
}

std::vector<ReceivedMessage> RecordingNotify::records() const {
    std::vector<ReceivedMessage> out;
    for (const ReceivedMessage& m : messages) {
        if (!m.event) out.push_back(m);
    }
    return out;
}

bool pumpUntil(const std::function<bool()>& pred, int wallMs) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(wallMs);
    while (true) {
        // A frame runs before the first check, so even wallMs 0 steps once.
        engine::Director::getInstance()->mainLoop(0.0f);
        if (pred()) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

void stepFrame(float dt) {
    engine::Director::getInstance()->mainLoop(dt);
}

}  // namespace testing_support
