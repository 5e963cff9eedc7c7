#pragma once
// Message types of the two directions between the main thread and the network thread.

// Into the network thread (MCAsyncNobTask).
constexpr int kMCInAddChannel = 1;     // channel: the new channel
constexpr int kMCInRemoveChannel = 2;  // arg1: channel id
constexpr int kMCInPushData = 4;       // object: MCDataSource*, buffer: the frame
constexpr int kMCInClearData = 6;      // object: MCDataSource*
constexpr int kMCInStop = 7;
constexpr int kMCInPause = 8;   // object: MCChannelDelegate*
constexpr int kMCInResume = 9;  // object: MCChannelDelegate*
constexpr int kMCInFence = 10;  // object: MCChannelDelegate*; answered by onChannelRemoved(-1)
constexpr int kMCInWake = 11;   // nothing; makes the loop re-read the clock

// Back to the main thread (MCNetworkTask), one looper per client.
constexpr int kMCOutDataReceived = 1;  // arg1: length, arg2: channel id, bytes: the copy
constexpr int kMCOutDataSent = 2;      // arg1: channel id
constexpr int kMCOutException = 3;     // arg1: code, arg2: channel id
constexpr int kMCOutConnected = 4;     // arg1: channel id
constexpr int kMCOutRemoved = 5;       // arg1: channel id (-1 for a fence)

// Codes of MCChannelDelegate::onException.
constexpr int kMCErrorSocket = 1;  // lookup, connect, time-out, socket error
constexpr int kMCErrorClosed = 2;  // closed by the peer
