// The received-record helpers: copies own their data, clearing is null-safe, and only the client's own
// events count as connection events.

#include <gtest/gtest.h>

#include <cstring>

#include "network/client/MCRequest.h"

namespace {

TEST(RequestRecord, CopyOwnsItsDataAndClearFreesIt) {
    unsigned char bytes[] = {1, 2, 3};
    REQUEST src{};
    src.nMsgType = 2;
    src.nRequestID = 10;
    src.nDataLen = 3;
    src.pData = bytes;
    REQUEST dst{};
    ASSERT_TRUE(EkrCopyRequest(&dst, &src));
    ASSERT_NE(dst.pData, nullptr);
    EXPECT_NE(dst.pData, src.pData);
    EXPECT_EQ(std::memcmp(dst.pData, bytes, 3), 0);
    EXPECT_EQ(dst.nRequestID, 10);
    EkrClearRequest(&dst);
    EXPECT_EQ(dst.pData, nullptr);
    EkrClearRequest(nullptr);

    src.nDataLen = 0;
    ASSERT_TRUE(EkrCopyRequest(&dst, &src));
    EXPECT_EQ(dst.pData, nullptr) << "no data for a length of 0";
    EXPECT_FALSE(EkrCopyRequest(nullptr, &src));
}

TEST(RequestRecord, OnlyMarkedRecordsAreConnectionEvents) {
    REQUEST event{};
    event.nMsgType = kMCMsgTypeEvent;
    event.nReserved = kMCConnectionEventMark;
    event.nRequestID = UR_SOCKET_CONNECT;
    EXPECT_TRUE(EkrIsConnectionEvent(&event));
    REQUEST lookalike = event;
    lookalike.nReserved = 0;  // a server record of type 1 with id 3
    EXPECT_FALSE(EkrIsConnectionEvent(&lookalike));
    REQUEST reply = event;
    reply.nMsgType = kMCMsgTypeReply;
    EXPECT_FALSE(EkrIsConnectionEvent(&reply));
    EXPECT_FALSE(EkrIsConnectionEvent(nullptr));
}

}  // namespace
