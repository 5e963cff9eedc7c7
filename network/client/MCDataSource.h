#pragma once
// A channel's queue of outgoing frames. Used on the network thread only. The queue belongs to the
// client and outlives its channels, so it also remembers how much of the front frame the current
// channel has sent: a new channel rewinds it and sends that frame whole.

#include <cstdint>

class CBuffer;

class MCDataSource {
public:
    virtual ~MCDataSource() = default;

    // The front frame, or null.
    virtual CBuffer* waitingData() = 0;
    virtual bool isEmpty() = 0;
    // Appends and takes ownership. 1 (nothing done) for a null buffer, else 0.
    virtual int dataPushBack(CBuffer* buffer) = 0;
    // Deletes the front frame; nothing when empty.
    virtual void dataPopFront() = 0;
    // Deletes every frame.
    virtual void clear() = 0;

    // Bytes of the front frame already handed to the socket.
    virtual uint32_t sentBytes() const = 0;
    virtual void markSent(uint32_t n) = 0;
    // Forgets what an earlier channel sent of the front frame.
    virtual void rewindFront() = 0;
};
