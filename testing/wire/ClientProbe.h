#pragma once
// A recording receiver for network clients and a frame pump for tests that wait on real sockets.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "network/client/MCClient.h"

namespace testing_support {

struct ReceivedMessage {
    uint64_t frame = 0;  // engine frame during which it arrived
    bool event = false;  // a connection event of the client itself
    int32_t msgType = 0;
    int32_t requestId = 0;  // the event code for events
    int32_t session = 0;
    bool hasData = false;  // pData was non-null
    std::string data;
};

class RecordingNotify : public mc::MCClientNotify {
public:
    void onDataReceived(mc::MCClient* client, _tagCONTEXT_HEAD* head, REQUEST* request) override;

    std::vector<ReceivedMessage> messages;
    // Runs after recording each message (for scripted answers: reconnection, destroy, ...).
    std::function<void(mc::MCClient*, const ReceivedMessage&)> then;

    // Counts of one connection event.
    int events(int code) const;
    // The received records (not events).
    std::vector<ReceivedMessage> records() const;
};

// Steps engine frames with dt 0 (virtual time stands still) until pred holds or wallMs of real time
// pass. Between frames it yields the processor for a moment so that the network thread can run.
bool pumpUntil(const std::function<bool()>& pred, int wallMs = 5000);
// Steps one frame of dt seconds.
void stepFrame(float dt);

}  // namespace testing_support
