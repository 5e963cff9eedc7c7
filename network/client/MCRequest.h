#pragma once
// The records in which every received message and every connection event reaches a client's notify.

#include <cstddef>
#include <cstdint>

// Connection events: nMsgType 1, no data, nRequestID one of these.
constexpr int UR_SOCKET_ERROR = 2;
constexpr int UR_SOCKET_CONNECT = 3;
constexpr int UR_SOCKET_CLOSED = 4;
constexpr int kMCMsgTypeEvent = 1;
// Replies to the client's own requests: nRequestID is the result code, lSession the request's session.
constexpr int kMCMsgTypeReply = 2;
// nReserved of a connection event (received records have 0): a server record of message type 1 whose
// id happens to be 2, 3 or 4 is thereby never taken for an event. Test with EkrIsConnectionEvent.
constexpr int32_t kMCConnectionEventMark = 0x4d43;

struct REQUEST {
    int32_t nMsgType;
    int32_t nReserved;
    int32_t nRequestID;
    unsigned char reserved[16];
    int32_t nDataLen;      // bytes at pData
    unsigned char* pData;  // owned (array); null when there is no data
};
static_assert(offsetof(REQUEST, nRequestID) == 8, "REQUEST layout");
static_assert(offsetof(REQUEST, nDataLen) == 28, "REQUEST layout");

struct _tagCONTEXT_HEAD {
    int32_t lReserved0;
    union {
        int32_t lSession;  // the envelope's session: for a reply, the number sendRequest returned
        int32_t nSessionId;
    };
    int32_t lReserved[4];
};
static_assert(sizeof(_tagCONTEXT_HEAD) == 24, "six words");
static_assert(offsetof(_tagCONTEXT_HEAD, lSession) == 4, "session is word 1");

// Frees pData and sets it to null; a null request is ignored.
void EkrClearRequest(REQUEST* request);
// Copies the record; dst gets its own copy of the data (null when nDataLen is 0). dst's old data is
// not freed. Returns false (dst without data) when the copy cannot be made.
bool EkrCopyRequest(REQUEST* dst, const REQUEST* src);
// True only for the connection events a client raises itself.
bool EkrIsConnectionEvent(const REQUEST* request);
