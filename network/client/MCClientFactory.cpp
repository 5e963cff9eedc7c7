#include "network/client/MCClient.h"
#include "network/client/MCClientImpl.h"

namespace mc {

MCClient* MCClientFactory::createClient(const char* host, const char* port, MCClientNotify* notify) {
    MCClientImpl* client = MCClientImpl::create(host, port, notify);
    if (!client) return nullptr;
    // The creator's reference, given back by destroy().
    client->retain();
    return client;
}

}  // namespace mc
