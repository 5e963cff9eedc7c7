#pragma once
// What the rest of the system sees of the network: one connection to one server, its receiver, and
// the factory that makes it. Main thread only.

#include "network/client/MCRequest.h"

namespace mc {

class MCClient {
public:
    // The session number of the request (from 1, never reset), or -1 when not connected or len < 0.
    // The len bytes at data are copied before the call returns.
    virtual int sendRequest(int nRequest, char* data, int len, bool needWait) = 0;
    // Retries the connection up to maxTimes attempts, 0, 2 and 5 s after each failure; only the
    // failure of the last attempt is reported. Ignored while an attempt is pending.
    virtual int reconnection(int maxTimes) = 0;
    // Drops queued frames and the channel; cancels a pending reconnection.
    virtual int disconnect() = 0;
    // Ends the client: nothing reaches the notify afterwards and no timer fires. Gives back the
    // creator's reference.
    virtual int destroy() = 0;
    virtual int resume() = 0;
    virtual int pause() = 0;

protected:
    virtual ~MCClient() = default;
};

class MCClientNotify {
public:
    virtual ~MCClientNotify() = default;
    // Every received record and every connection event (EkrIsConnectionEvent). head and request
    // belong to the client and are freed when the call returns.
    virtual void onDataReceived(MCClient* client, _tagCONTEXT_HEAD* head, REQUEST* request) = 0;
};

class MCClientFactory {
public:
    // A client connecting to host:port (port as decimal text), or null. The caller holds one reference,
    // which destroy() gives back.
    static MCClient* createClient(const char* host, const char* port, MCClientNotify* notify);
};

}  // namespace mc
