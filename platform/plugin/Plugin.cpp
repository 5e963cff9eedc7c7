/*
 * Gives plug-in kinds their log names and defers a plug-in's work to the main thread.
 */
#include "platform/plugin/Plugin.h"

#include "platform/engine/director/Director.h"
#include "platform/engine/director/Scheduler.h"

namespace engine {
namespace plugin {

const char* pluginKindName(PluginKind kind) {
    switch (kind) {
        case PluginKind::Analytics:
            return "analytics";
        case PluginKind::Payment:
            return "payment";
        case PluginKind::User:
            return "user";
    }
    return "?";
}

void Plugin::postToMainThread(std::function<void()> fn) const {
    // The closure takes a weak token because a shared one would keep itself alive, and fn could
    // then run on a destroyed plug-in.
    std::weak_ptr<char> alive = alive_;
    Director::getInstance()->getScheduler()->performFunctionInMainThread([alive, fn = std::move(fn)] {
        if (alive.lock()) fn();
    });
}

}  // namespace plugin
}  // namespace engine
