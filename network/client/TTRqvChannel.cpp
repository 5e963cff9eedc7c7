/*
 * Marks a channel failed before telling its delegate, if set.
 */
#include "network/client/TTRqvChannel.h"

#include "network/client/MCChannelDelegate.h"

void TTRqvChannel::exception(int code) {
    state_ = kFailed;
    if (delegate_) delegate_->onException(channelId_, code);
}
