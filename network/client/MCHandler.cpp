/*
 * Stamps each outgoing message with its sender, then gives up ownership to the looper's queue.
 */
#include "network/client/MCHandler.h"

#include "network/client/MCLooper.h"
#include "network/client/MCMessage.h"

int MCHandler::sendMessage(std::unique_ptr<MCMessage> m) {
    if (!m || !looper_) return 1;
    m->target = this;
    return looper_->pushMessage(std::move(m));
}

int MCHandler::handleMessage(MCMessage*) {
    return 0;
}
