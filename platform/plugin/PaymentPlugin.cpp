/*
 * Passes a payment answer to the listener through a closure that holds its own copies of the code,
 * message and product map.
 */
#include "platform/plugin/PaymentPlugin.h"

namespace engine {
namespace plugin {

void PaymentPlugin::onPayResult(PayResultCode code, const std::string& message, const StringMap& info) {
    postToMainThread([this, code, message, info] {
        if (listener_) listener_->onPayResult(code, message.c_str(), info);
    });
}

}  // namespace plugin
}  // namespace engine
