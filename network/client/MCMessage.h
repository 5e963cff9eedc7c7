#pragma once
// One message between the main thread and the network thread. Whatever travels with it (a frame, a
// copy of received bytes, a new channel) is owned by the message and passes to whoever handles it.

#include <memory>

#include "network/util/MemDup.h"

class CBuffer;
class MCHandler;
class TTRqvChannel;

struct MCMessage {
    MCMessage();
    MCMessage(int type, int arg1, int arg2, void* object);
    ~MCMessage();
    MCMessage(const MCMessage&) = delete;
    MCMessage& operator=(const MCMessage&) = delete;

    int type = 0;
    int arg1 = 0;
    int arg2 = 0;
    void* object = nullptr;                 // the data source or channel delegate concerned; not owned
    std::unique_ptr<CBuffer> buffer;        // an outgoing frame
    McBytes bytes;                          // a copy of received bytes (arg1 of them)
    std::unique_ptr<TTRqvChannel> channel;  // a channel to add
    MCHandler* target = nullptr;            // set by MCHandler::sendMessage
};
