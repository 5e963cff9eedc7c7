/*
 * Plays the part of a share SDK: it records each share and either answers it at once through the
 * kit or queues its ticket until answerNext() is called. An answer set for one platform wins over
 * the general one.
 */
#include "platform/share/ScriptedShareBackend.h"

namespace engine {
namespace share {

bool ScriptedShareBackend::open(const std::string& appKey, bool) {
    if (refuseOpen_) return false;
    appKey_ = appKey;
    return true;
}

void ScriptedShareBackend::share(int platform, const ShareContent& content, uint64_t ticket, ShareKit& kit) {
    shared_.push_back(Shared{platform, content, appKey_});
    if (hold_) {
        // The kit is held by bare pointer, so it must still exist when answerNext() runs.
        open_.emplace_back(ticket, &kit);
        return;
    }
    auto it = perPlatform_.find(platform);
    const Answer& a = it != perPlatform_.end() ? it->second : answer_;
    kit.answer(ticket, a.state, a.error);
}

void ScriptedShareBackend::answerWith(ShareState state, const std::string& error) {
    hold_ = false;
    answer_ = Answer{state, error};
}

void ScriptedShareBackend::answerPlatformWith(int platform, ShareState state, const std::string& error) {
    perPlatform_[platform] = Answer{state, error};
}

bool ScriptedShareBackend::answerNext(ShareState state, const std::string& error) {
    if (open_.empty()) return false;
    auto next = open_.front();
    open_.pop_front();
    next.second->answer(next.first, state, error);
    return true;
}

}  // namespace share
}  // namespace engine
