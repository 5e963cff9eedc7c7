/*
 * Passes a user action's code and copied message to the listener, together with the plug-in that
 * answered.
 */
#include "platform/plugin/UserPlugin.h"

namespace engine {
namespace plugin {

void UserPlugin::onActionResult(int code, const std::string& message) {
    postToMainThread([this, code, message] {
        if (listener_) listener_->onActionResult(this, code, message.c_str());
    });
}

}  // namespace plugin
}  // namespace engine
