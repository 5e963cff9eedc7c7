/*
 * Tracks the fingers that are down and delivers their events to registered delegates. Host calls
 * go through collect, which maps ids to the Touch objects in live_, and then dispatch, which
 * offers each touch to the targeted handlers in order and gives what was not swallowed to the
 * standard ones. Callbacks may call back in: while dispatching_ is above zero, registration
 * changes wait in pending_ and are applied when the outermost dispatch ends. Ended and cancelled
 * touches leave live_ only after delivery.
 */
#include "platform/engine/input/TouchDispatcher.h"

#include <algorithm>

#include "platform/engine/base/Log.h"
#include "platform/engine/input/Touch.h"
#include "platform/engine/input/TouchDelegate.h"

namespace engine {

// One registration. It is held by shared_ptr so that a dispatch can keep it through a callback
// even if the lists are emptied meanwhile.
struct TouchDispatcher::Handler {
    TouchDelegate* delegate = nullptr;
    Ref* ref = nullptr;  // the delegate as a Ref, retained; null for plain delegates
    int priority = 0;
    bool swallows = false;
    bool targeted = true;
    // Set when removal is asked for during a dispatch: the entry stays in its list, but gets no
    // further calls.
    bool removed = false;
    uint64_t order = 0;
    // Touches this targeted handler accepted in ccTouchBegan, not retained here. dropTouches takes
    // them out before the live reference is released.
    std::vector<Touch*> claimed;

    ~Handler() {
        if (ref) ref->release();
    }
    bool claims(const Touch* touch) const {
        return std::find(claimed.begin(), claimed.end(), touch) != claimed.end();
    }
    void unclaim(const Touch* touch) {
        auto it = std::find(claimed.begin(), claimed.end(), touch);
        if (it != claimed.end()) claimed.erase(it);
    }
};

// A registration change asked for during a dispatch. Only adds fill in ref; the other kinds leave
// it null.
struct TouchDispatcher::Op {
    enum Kind { Add, Remove, Priority } kind = Add;
    TouchDelegate* delegate = nullptr;
    Ref* ref = nullptr;  // the delegate as a Ref (null for plain ones), retained while queued
    int priority = 0;
    bool swallows = false;
    bool targeted = true;
};

TouchDispatcher* TouchDispatcher::create() {
    TouchDispatcher* dispatcher = new (std::nothrow) TouchDispatcher();
    return finishCreate(dispatcher, dispatcher != nullptr && dispatcher->event_ != nullptr);
}

TouchDispatcher::TouchDispatcher() {
    event_ = Event::create();
    HC_SAFE_RETAIN(event_);
}

TouchDispatcher::~TouchDispatcher() {
    reset();
    HC_SAFE_RELEASE(event_);
}

void TouchDispatcher::addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches) {
    add(delegate, priority, swallowsTouches, true);
}

void TouchDispatcher::addStandardDelegate(TouchDelegate* delegate, int priority) {
    add(delegate, priority, false, false);
}

void TouchDispatcher::add(TouchDelegate* delegate, int priority, bool swallows, bool targeted) {
    if (!delegate) return;
    Op op;
    op.kind = Op::Add;
    op.delegate = delegate;
    op.priority = priority;
    op.swallows = swallows;
    op.targeted = targeted;
    // Cast now, while the delegate surely lives: a plain one may be gone when a queued add is applied.
    op.ref = dynamic_cast<Ref*>(delegate);
    if (dispatching_ > 0) {
        // Keeps a Ref delegate alive until the add is applied. applyPending or reset gives this
        // reference back.
        HC_SAFE_RETAIN(op.ref);
        pending_.push_back(op);
        return;
    }
    applyAdd(op);
}

void TouchDispatcher::removeDelegate(TouchDelegate* delegate) {
    if (!delegate) return;
    if (dispatching_ > 0) {
        // Takes effect for delivery at once, while the list itself changes later, so the indices
        // used by the running dispatch stay valid.
        if (Handler* handler = find(delegate)) handler->removed = true;
        Op op;
        op.kind = Op::Remove;
        op.delegate = delegate;
        pending_.push_back(op);
        return;
    }
    applyRemove(delegate);
}

void TouchDispatcher::removeAllDelegates() {
    if (dispatching_ > 0) {
        // Collects the pointers first, then lets removeDelegate flag and queue each one.
        std::vector<TouchDelegate*> all;
        for (auto& h : targeted_) all.push_back(h->delegate);
        for (auto& h : standard_) all.push_back(h->delegate);
        for (TouchDelegate* d : all) removeDelegate(d);
        return;
    }
    // Swap first: releasing a delegate may run a destructor that calls back into the dispatcher.
    std::vector<std::shared_ptr<Handler>> targeted, standard;
    targeted.swap(targeted_);
    standard.swap(standard_);
}

void TouchDispatcher::setPriority(int priority, TouchDelegate* delegate) {
    if (!delegate) return;
    if (dispatching_ > 0) {
        Op op;
        op.kind = Op::Priority;
        op.delegate = delegate;
        op.priority = priority;
        // Until the queue is applied, getPriority still returns the old value.
        pending_.push_back(op);
        return;
    }
    applyPriority(delegate, priority);
}

bool TouchDispatcher::isRegistered(const TouchDelegate* delegate) const {
    Handler* handler = find(delegate);
    // A removal shows here at once, but a new delegate queued during a dispatch does not count
    // until it is applied.
    return handler != nullptr && !handler->removed;
}

int TouchDispatcher::getPriority(const TouchDelegate* delegate, int fallback) const {
    Handler* handler = find(delegate);
    return handler ? handler->priority : fallback;
}

TouchDispatcher::Handler* TouchDispatcher::find(const TouchDelegate* delegate) const {
    if (!delegate) return nullptr;
    // The order of the two searches does not matter: applyAdd clears a delegate from both lists
    // first, so it has at most one entry.
    for (auto& h : targeted_)
        if (h->delegate == delegate) return h.get();
    for (auto& h : standard_)
        if (h->delegate == delegate) return h.get();
    return nullptr;
}

void TouchDispatcher::applyAdd(const Op& op) {
    std::shared_ptr<Handler> keep;  // an old registration goes after the new one is in place
    for (auto* list : {&targeted_, &standard_}) {
        auto it = std::find_if(list->begin(), list->end(),
                               [&](const std::shared_ptr<Handler>& h) { return h->delegate == op.delegate; });
        if (it != list->end()) {
            keep = *it;
            list->erase(it);
        }
    }
    auto handler = std::make_shared<Handler>();
    handler->delegate = op.delegate;
    handler->ref = op.ref;
    // The handler's own reference, separate from the one a queued add holds, and released in the
    // handler's destructor.
    HC_SAFE_RETAIN(handler->ref);
    handler->priority = op.priority;
    handler->swallows = op.swallows;
    handler->targeted = op.targeted;
    // Adding a delegate again takes a new number, so it moves behind others of equal priority, and
    // its earlier claims are gone.
    handler->order = nextOrder_++;
    (op.targeted ? targeted_ : standard_).push_back(handler);
    sortHandlers();
}

void TouchDispatcher::applyRemove(TouchDelegate* delegate) {
    std::shared_ptr<Handler> keep;  // released after the lists are consistent again
    for (auto* list : {&targeted_, &standard_}) {
        auto it = std::find_if(list->begin(), list->end(),
                               [&](const std::shared_ptr<Handler>& h) { return h->delegate == delegate; });
        if (it != list->end()) {
            keep = *it;
            list->erase(it);
        }
    }
}

void TouchDispatcher::applyPriority(TouchDelegate* delegate, int priority) {
    Handler* handler = find(delegate);
    if (!handler) return;
    handler->priority = priority;
    sortHandlers();
}

void TouchDispatcher::sortHandlers() {
    auto less = [](const std::shared_ptr<Handler>& a, const std::shared_ptr<Handler>& b) {
        if (a->priority != b->priority) return a->priority < b->priority;
        // std::sort does not keep equal elements in place, so the order number does. Priorities 0,
        // -1, 0 added in that sequence are called as second, first, third.
        return a->order < b->order;
    };
    std::sort(targeted_.begin(), targeted_.end(), less);
    std::sort(standard_.begin(), standard_.end(), less);
}

void TouchDispatcher::applyPending() {
    while (!pending_.empty()) {
        std::vector<Op> ops;
        // Takes the batch out so that nothing run while applying it can alter the vector being
        // walked. Changes apply in the order they were asked for, so a remove followed by an add
        // leaves the delegate registered.
        ops.swap(pending_);
        for (const Op& op : ops) {
            switch (op.kind) {
                case Op::Add:
                    applyAdd(op);
                    break;
                case Op::Remove:
                    applyRemove(op.delegate);
                    break;
                case Op::Priority:
                    applyPriority(op.delegate, op.priority);
                    break;
            }
        }
        // Released after the whole batch, so a delegate both added and removed in it lives until
        // its last operation is done.
        for (const Op& op : ops) HC_SAFE_RELEASE(op.ref);
    }
}

void TouchDispatcher::dispatch(Phase phase, const std::vector<Touch*>& touches) {
    if (touches.empty()) return;
    ++dispatching_;
    // A handler may cancel every touch from inside its callback: the touches stay alive to the end
    // of this dispatch, and one that a nested call has finished gets no further call here.
    for (Touch* touch : touches) touch->retain();
    // Handler lists do not change while dispatching_ > 0 (changes are queued), so indices stay valid.
    std::vector<Touch*> rest;
    for (Touch* touch : touches) {
        bool swallowed = false;
        for (size_t i = 0; i < targeted_.size() && !swallowed; ++i) {
            std::shared_ptr<Handler> handler = targeted_[i];
            if (handler->removed) continue;
            // An earlier handler's callback may have finished this touch through a nested call.
            if (!isLive(touch)) break;
            bool served = false;
            if (phase == Phase::Began) {
                if (handler->delegate->ccTouchBegan(touch, event_)) {
                    served = true;
                    // The delegate may have removed itself inside ccTouchBegan; the touch still
                    // counts as served, so it can still be swallowed.
                    if (!handler->removed) handler->claimed.push_back(touch);
                }
            } else if (handler->claims(touch)) {
                served = true;
                if (phase == Phase::Moved) {
                    handler->delegate->ccTouchMoved(touch, event_);
                } else {
                    // Dropped before the callback, so that a nested cancelAllTouches does not
                    // report the end of this touch to the same handler twice.
                    handler->unclaim(touch);
                    if (phase == Phase::Ended)
                        handler->delegate->ccTouchEnded(touch, event_);
                    else
                        handler->delegate->ccTouchCancelled(touch, event_);
                }
            }
            // A handler that does not swallow lets the touch go on to later ones. One that
            // swallows stops it only if it claimed the touch, so a refused touch still reaches the
            // others.
            if (served && handler->swallows) swallowed = true;
        }
        if (!swallowed) rest.push_back(touch);
    }
    for (size_t i = 0; i < standard_.size(); ++i) {
        // Repeated before each handler, because the previous callback may have finished some of
        // the touches.
        rest.erase(std::remove_if(rest.begin(), rest.end(), [this](Touch* t) { return !isLive(t); }),
                   rest.end());
        if (rest.empty()) break;
        std::shared_ptr<Handler> handler = standard_[i];
        if (handler->removed) continue;
        switch (phase) {
            case Phase::Began:
                handler->delegate->ccTouchesBegan(rest, event_);
                break;
            case Phase::Moved:
                handler->delegate->ccTouchesMoved(rest, event_);
                break;
            case Phase::Ended:
                handler->delegate->ccTouchesEnded(rest, event_);
                break;
            case Phase::Cancelled:
                handler->delegate->ccTouchesCancelled(rest, event_);
                break;
        }
    }
    for (Touch* touch : touches) touch->release();
    // A nested dispatch only lowers the count; the outermost one brings it to 0 and applies the
    // queue.
    if (--dispatching_ == 0) applyPending();
}

bool TouchDispatcher::isLive(const Touch* touch) const {
    auto it = live_.find(touch->getID());
    // The id alone is not enough: after a nested cancel, a new finger may use the same id with a
    // different Touch.
    return it != live_.end() && it->second == touch;
}

std::vector<Touch*> TouchDispatcher::collect(Phase phase, int count, const int ids[],
                                             const Point viewPoints[]) {
    std::vector<Touch*> touches;
    if (!ids || count <= 0) return touches;
    for (int i = 0; i < count; ++i) {
        auto it = live_.find(ids[i]);
        if (phase == Phase::Began) {
            if (it != live_.end()) {
                HC_LOGW("TouchDispatcher::touchesBegan , id %d is already down", ids[i]);
                continue;
            }
            // Touches beyond the limit are left out, and since they never enter live_, their later
            // moves and ends are ignored too.
            if (live_.size() >= static_cast<size_t>(kMaxTouches) || !viewPoints) continue;
            Touch* touch = Touch::create(ids[i], viewPoints[i]);
            if (!touch) continue;
            // The reference owned by live_, given back by dropTouches or reset.
            touch->retain();
            live_[ids[i]] = touch;
            touches.push_back(touch);
            continue;
        }
        if (it == live_.end()) continue;  // a touch that began while events were off, or never
        // Without positions the touch stays at its last point, which is how cancelAllTouches ends
        // it.
        if (viewPoints) it->second->moveTo(viewPoints[i]);
        // An id listed twice moves its touch twice but is delivered once.
        if (std::find(touches.begin(), touches.end(), it->second) == touches.end())
            touches.push_back(it->second);
    }
    return touches;
}

void TouchDispatcher::dropTouches(const std::vector<Touch*>& touches) {
    std::vector<Touch*> dropped;  // a nested cancel may have dropped some already
    for (Touch* touch : touches) {
        // Done even for touches no longer live, so no claim to them remains in the lists.
        for (auto& h : targeted_) h->unclaim(touch);
        if (!isLive(touch)) continue;
        live_.erase(touch->getID());
        dropped.push_back(touch);
    }
    for (Touch* touch : dropped) touch->release();
}

void TouchDispatcher::touchesBegan(int count, const int ids[], const Point viewPoints[]) {
    // A finger that lands while events are off gets no Touch, so turning them on midway does not
    // start delivering it.
    if (!dispatchEvents_) return;
    std::vector<Touch*> touches = collect(Phase::Began, count, ids, viewPoints);
    dispatch(Phase::Began, touches);
}

void TouchDispatcher::touchesMoved(int count, const int ids[], const Point viewPoints[]) {
    if (!dispatchEvents_) return;
    std::vector<Touch*> touches = collect(Phase::Moved, count, ids, viewPoints);
    dispatch(Phase::Moved, touches);
}

void TouchDispatcher::touchesEnded(int count, const int ids[], const Point viewPoints[]) {
    finishTouches(Phase::Ended, count, ids, viewPoints);
}

void TouchDispatcher::touchesCancelled(int count, const int ids[], const Point viewPoints[]) {
    finishTouches(Phase::Cancelled, count, ids, viewPoints);
}

void TouchDispatcher::finishTouches(Phase phase, int count, const int ids[], const Point viewPoints[]) {
    // Delivered even while events are off, so that claimants are never left tracking.
    std::vector<Touch*> touches = collect(phase, count, ids, viewPoints);
    for (Touch* t : touches) t->retain();  // dropTouches reads them after the live list lets go
    dispatch(phase, touches);
    // Must follow dispatch, which skips touches that are not live.
    dropTouches(touches);
    for (Touch* t : touches) t->release();
}

void TouchDispatcher::cancelAllTouches() {
    std::vector<int> ids;
    for (auto& entry : live_) ids.push_back(entry.first);
    if (!ids.empty()) touchesCancelled(static_cast<int>(ids.size()), ids.data(), nullptr);
}

Touch* TouchDispatcher::getTouch(int id) const {
    auto it = live_.find(id);
    return it == live_.end() ? nullptr : it->second;
}

void TouchDispatcher::reset() {
    for (const Op& op : pending_) HC_SAFE_RELEASE(op.ref);
    pending_.clear();
    std::map<int, Touch*> live;
    // Emptied before the releases, so a dispatch in progress finds its touches no longer live and
    // stops delivering them.
    live.swap(live_);
    for (auto& entry : live) entry.second->release();
    std::vector<std::shared_ptr<Handler>> targeted, standard;
    targeted.swap(targeted_);
    standard.swap(standard_);
    // A running dispatch may still hold one of these handlers, and the touches it claimed have
    // just been released.
    for (auto& h : targeted) h->claimed.clear();
    dispatchEvents_ = true;
}

}  // namespace engine
