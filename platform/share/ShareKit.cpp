/*
 * Carries a share to the backend and its outcome back to the caller's handler. share() files the
 * handler under a new ticket, the backend answers with that ticket, and answer() queues the
 * delivery for the main thread, where deliver() looks the entry up. A ticket with no entry is
 * ignored, which is how cancelled owners and repeated final answers fall away.
 */
#include "platform/share/ShareKit.h"

#include "platform/engine/base/Log.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/director/Scheduler.h"
#include "platform/share/ScriptedShareBackend.h"

namespace engine {
namespace share {

namespace {
std::unique_ptr<ShareKit>& slot() {
    static std::unique_ptr<ShareKit> kit;
    return kit;
}
}  // namespace

ShareKit::ShareKit()
    : backend_(std::make_unique<ScriptedShareBackend>()), alive_(std::make_shared<char>(0)) {}

ShareKit* ShareKit::getInstance() {
    std::unique_ptr<ShareKit>& s = slot();
    if (!s) s.reset(new ShareKit());
    return s.get();
}

void ShareKit::end() {
    slot().reset();
}

void ShareKit::setBackend(std::unique_ptr<ShareBackend> backend) {
    backend_ = backend ? std::move(backend) : std::make_unique<ScriptedShareBackend>();
    // The new backend has not been given a key, so shares fail until open() is called again.
    open_ = false;
    appKey_.clear();
}

bool ShareKit::open(const std::string& appKey, bool useAppTrusteeship) {
    if (appKey.empty()) {
        HC_LOGW("ShareKit::open: empty application key");
        return false;
    }
    if (!backend_->open(appKey, useAppTrusteeship)) {
        HC_LOGW("ShareKit::open: the kit refused to open");
        return false;
    }
    open_ = true;
    appKey_ = appKey;
    return true;
}

uint64_t ShareKit::share(int platform, const ShareContent& content, ShareHandler handler, const void* owner) {
    const uint64_t ticket = nextTicket_++;
    pending_[ticket] = Pending{platform, content, std::move(handler), owner};
    if (!open_) {
        HC_LOGW("ShareKit::share: kit not open, platform %d", platform);
        answer(ticket, ShareState::Fail, "share kit not open");
        return ticket;
    }
    backend_->share(platform, content, ticket, *this);
    return ticket;
}

void ShareKit::cancelHandlers(const void* owner) {
    if (!owner) return;
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->second.owner == owner)
            it = pending_.erase(it);
        else
            ++it;
    }
}

void ShareKit::answer(uint64_t ticket, ShareState state, const std::string& error) {
    // Tested when the queued function runs: end() destroys alive_ along with the kit, and the
    // function then leaves the dangling this alone.
    std::weak_ptr<char> alive = alive_;
    Director::getInstance()->getScheduler()->performFunctionInMainThread([this, alive, ticket, state, error] {
        if (alive.lock()) deliver(ticket, state, error);
    });
}

void ShareKit::deliver(uint64_t ticket, ShareState state, const std::string& error) {
    auto it = pending_.find(ticket);
    if (it == pending_.end()) return;
    // Begin keeps the entry so that the outcome can still follow: Begin then Cancel calls the
    // handler twice, and a Success after that finds nothing.
    const bool final = state != ShareState::Begin;
    // The handler may share again or cancel; it runs on a copy with the entry already settled.
    Pending p = final ? std::move(it->second) : it->second;
    if (final) pending_.erase(it);
    if (p.handler) p.handler(state, p.platform, p.content, error);
}

}  // namespace share
}  // namespace engine
