/*
 * Drives per-frame updates and timed callbacks from one update() call, then empties the queue of
 * posted functions. Scheduling stores shared records per target in targets_, and updates_ lists
 * the update records a second time in running order. While updating_ is set no record is erased:
 * unscheduling flags it as cancelled, and purge() removes it and releases idle targets once the
 * callbacks are done. Outside an update the same calls purge at once. The mutex guards the posting
 * queues but not the timer and update records, so those belong to the thread that calls update().
 */
#include "platform/engine/director/Scheduler.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/base/Log.h"

namespace engine {

namespace {
// Float frame steps summed over many frames fall a hair short of a whole interval.
const double kTimeEpsilon = 1e-6;
}  // namespace

// One timed callback. A non-null selector marks a member timer; otherwise key and callback apply.
// It is shared so that a running update can walk a copy of the list while callbacks change the
// original.
struct Scheduler::Timer {
    SEL_SCHEDULE selector = nullptr;  // member timer, or
    std::string key;                  // function timer
    Callback callback;
    double interval = 0.0;
    double delay = 0.0;
    unsigned int repeat = 0;
    // Zero also tells update() that the delay, if there is one, has still to be waited out.
    unsigned int runs = 0;
    // Seconds gathered since the last run, including what that run left over. It does not grow
    // while the target is paused.
    double elapsed = 0.0;
    uint64_t bornFrame = 0;  // frame during which it was created (0: outside an update)
    bool cancelled = false;
};

// The per-frame update of one target, shared by updates_, which gives the running order, and the
// TargetEntry, which finds it by target.
struct Scheduler::UpdateEntry {
    Ref* target = nullptr;
    int priority = 0;
    uint64_t order = 0;
    uint64_t bornFrame = 0;
    Callback callback;
    bool cancelled = false;
};

// What is held for one target, or for the null target that function timers may use. purge() erases
// it once it has no timer and no update, and the paused flag is lost with it.
struct Scheduler::TargetEntry {
    Ref* target = nullptr;
    // Decides the order in which targets run their timers, since the map is sorted by pointer
    // value.
    uint64_t order = 0;
    bool paused = false;
    std::vector<std::shared_ptr<Timer>> timers;
    std::shared_ptr<UpdateEntry> update;

    bool empty() const {
        if (update && !update->cancelled) return false;
        for (const auto& t : timers)
            if (!t->cancelled) return false;
        return true;
    }
};

Scheduler* Scheduler::create() {
    Scheduler* s = new (std::nothrow) Scheduler();
    return finishCreate(s, s != nullptr);
}

Scheduler::~Scheduler() {
    // With the flag cleared, unscheduleAll() purges at once, which gives back the references held
    // on targets.
    updating_ = false;
    unscheduleAll();
}

Scheduler::TargetEntry* Scheduler::findEntry(const Ref* target) const {
    auto it = targets_.find(target);
    return it == targets_.end() ? nullptr : it->second.get();
}

Scheduler::TargetEntry& Scheduler::entryFor(Ref* target, bool paused) {
    TargetEntry* found = findEntry(target);
    if (found) return *found;
    auto entry = std::make_unique<TargetEntry>();
    entry->target = target;
    entry->order = nextOrder_++;
    // The argument counts just for a new entry. A target that already has one keeps its state, so
    // adding a timer with paused false does not wake a paused target.
    entry->paused = paused;
    // One reference per entry, however many timers it gets; purge() gives it back.
    if (target) target->retain();
    TargetEntry& ref = *entry;
    targets_.emplace(target, std::move(entry));
    return ref;
}

void Scheduler::addTimer(Ref* target, bool paused, const std::shared_ptr<Timer>& timer) {
    // Inside an update frame_ is at least 1, so the 0 used outside never equals the current frame
    // and such a timer advances in the very next update.
    timer->bornFrame = updating_ ? frame_ : 0;
    TargetEntry& entry = entryFor(target, paused);
    for (auto& live : entry.timers) {
        // A cancelled timer still waiting for purge() must not match, or the new request would be
        // merged into a record about to be erased.
        if (live->cancelled) continue;
        bool same = timer->selector ? live->selector == timer->selector
                                    : (!live->selector && live->key == timer->key);
        if (same) {
            // The running timer keeps its phase, run count, repeat and delay.
            live->interval = timer->interval;
            if (timer->callback) live->callback = timer->callback;
            return;
        }
    }
    entry.timers.push_back(timer);
    if (!updating_) purge();
}

void Scheduler::schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned int repeat, float delay,
                         bool paused) {
    if (!selector || !target) {
        HC_LOGW("Scheduler::schedule , null selector or target refused");
        return;
    }
    auto timer = std::make_shared<Timer>();
    timer->selector = selector;
    // A negative interval becomes 0, a threshold that is reached in every frame.
    timer->interval = std::max(0.0f, interval);
    timer->repeat = repeat;
    timer->delay = std::max(0.0f, delay);
    addTimer(target, paused, timer);
}

void Scheduler::schedule(SEL_SCHEDULE selector, Ref* target, float interval, bool paused) {
    schedule(selector, target, interval, kRepeatForever, 0.0f, paused);
}

void Scheduler::schedule(const Callback& callback, Ref* target, float interval, unsigned int repeat,
                         float delay, bool paused, const std::string& key) {
    // Calling an empty std::function would throw in the middle of an update. A null target is
    // accepted here, unlike for selectors, because nothing is called on it.
    if (!callback) {
        HC_LOGW("Scheduler::schedule , empty callback refused (key %s)", key.c_str());
        return;
    }
    auto timer = std::make_shared<Timer>();
    timer->key = key;
    timer->callback = callback;
    timer->interval = std::max(0.0f, interval);
    timer->repeat = repeat;
    timer->delay = std::max(0.0f, delay);
    addTimer(target, paused, timer);
}

void Scheduler::schedule(const Callback& callback, Ref* target, float interval, bool paused,
                         const std::string& key) {
    schedule(callback, target, interval, kRepeatForever, 0.0f, paused, key);
}

void Scheduler::unschedule(SEL_SCHEDULE selector, Ref* target) {
    TargetEntry* entry = findEntry(target);
    // Key timers have a null selector, so a null argument would match and cancel them.
    if (!entry || !selector) return;
    for (auto& t : entry->timers)
        if (t->selector == selector) t->cancelled = true;
    if (!updating_) purge();
}

void Scheduler::unschedule(const std::string& key, Ref* target) {
    TargetEntry* entry = findEntry(target);
    if (!entry) return;
    // The selector test keeps member timers out, whose key is merely left at its default. During
    // an update the flag also reaches the copied list being walked, because both lists share the
    // record.
    for (auto& t : entry->timers)
        if (!t->selector && t->key == key) t->cancelled = true;
    if (!updating_) purge();
}

bool Scheduler::isScheduled(SEL_SCHEDULE selector, const Ref* target) const {
    TargetEntry* entry = findEntry(target);
    if (!entry) return false;
    for (const auto& t : entry->timers)
        if (!t->cancelled && t->selector == selector) return true;
    return false;
}

bool Scheduler::isScheduled(const std::string& key, const Ref* target) const {
    TargetEntry* entry = findEntry(target);
    if (!entry) return false;
    for (const auto& t : entry->timers)
        if (!t->cancelled && !t->selector && t->key == key) return true;
    return false;
}

void Scheduler::scheduleUpdateCallback(Ref* target, int priority, bool paused, const Callback& callback) {
    if (!target || !callback) return;
    TargetEntry& entry = entryFor(target, paused);
    // The replaced record stays in updates_ until the next purge(), so it needs the flag to keep
    // it from running beside the new one.
    if (entry.update) entry.update->cancelled = true;
    auto update = std::make_shared<UpdateEntry>();
    update->target = target;
    update->priority = priority;
    update->order = nextOrder_++;
    update->bornFrame = updating_ ? frame_ : 0;
    update->callback = callback;
    entry.update = update;
    // The upper bound puts a new record behind those of equal priority: with priorities 0, 0, 5 a
    // further 0 goes in at index 2.
    auto pos =
        std::upper_bound(updates_.begin(), updates_.end(), update,
                         [](const std::shared_ptr<UpdateEntry>& a, const std::shared_ptr<UpdateEntry>& b) {
                             return a->priority < b->priority;
                         });
    updates_.insert(pos, update);
    if (!updating_) purge();
}

void Scheduler::unscheduleUpdate(Ref* target) {
    TargetEntry* entry = findEntry(target);
    if (!entry || !entry->update) return;
    entry->update->cancelled = true;
    if (!updating_) purge();
}

void Scheduler::unscheduleAllForTarget(Ref* target) {
    TargetEntry* entry = findEntry(target);
    if (!entry) return;
    for (auto& t : entry->timers) t->cancelled = true;
    if (entry->update) entry->update->cancelled = true;
    if (!updating_) purge();
}

void Scheduler::unscheduleAll() {
    for (auto& kv : targets_) {
        for (auto& t : kv.second->timers) t->cancelled = true;
        if (kv.second->update) kv.second->update->cancelled = true;
    }
    if (!updating_) purge();
}

void Scheduler::pauseTarget(Ref* target) {
    // Without an entry there is nothing to mark, so a pause is not remembered for a target that is
    // scheduled later.
    TargetEntry* entry = findEntry(target);
    if (entry) entry->paused = true;
}

void Scheduler::resumeTarget(Ref* target) {
    TargetEntry* entry = findEntry(target);
    if (entry) entry->paused = false;
}

bool Scheduler::isTargetPaused(const Ref* target) const {
    TargetEntry* entry = findEntry(target);
    return entry != nullptr && entry->paused;
}

void Scheduler::performFunctionInMainThread(std::function<void()> fn) {
    if (!fn) return;
    std::lock_guard<std::mutex> lock(pendingMutex_);
    pending_.push_back(std::move(fn));
}

void Scheduler::performUrgentFunctionInMainThread(std::function<void()> fn) {
    if (!fn) return;
    std::lock_guard<std::mutex> lock(pendingMutex_);
    urgent_.push_back(std::move(fn));
}

void Scheduler::runUrgentFunctions() {
    std::vector<std::function<void()>> functions;
    {
        std::lock_guard<std::mutex> lock(pendingMutex_);
        // Taken out under the lock but run without it, so a function can post another without
        // deadlocking. The one it posts waits for the next call.
        functions.swap(urgent_);
    }
    for (auto& fn : functions) fn();
}

void Scheduler::clearPendingFunctions() {
    // Declared outside the locked block so that the functions are destroyed after the mutex is
    // free: the destructor of a captured object may post again.
    std::vector<std::function<void()>> dropped;
    std::vector<std::function<void()>> droppedUrgent;
    {
        std::lock_guard<std::mutex> lock(pendingMutex_);
        dropped.swap(pending_);
        droppedUrgent.swap(urgent_);
    }
}

// Erases cancelled records and the entries left empty by that. It must not run while update()
// walks its raw entry pointers, hence the updating_ test at the callers.
void Scheduler::purge() {
    updates_.erase(std::remove_if(updates_.begin(), updates_.end(),
                                  [](const std::shared_ptr<UpdateEntry>& u) { return u->cancelled; }),
                   updates_.end());
    std::vector<Ref*> toRelease;
    for (auto it = targets_.begin(); it != targets_.end();) {
        TargetEntry& entry = *it->second;
        entry.timers.erase(std::remove_if(entry.timers.begin(), entry.timers.end(),
                                          [](const std::shared_ptr<Timer>& t) { return t->cancelled; }),
                           entry.timers.end());
        if (entry.update && entry.update->cancelled) entry.update.reset();
        if (entry.timers.empty() && !entry.update) {
            if (entry.target) toRelease.push_back(entry.target);
            it = targets_.erase(it);
        } else {
            ++it;
        }
    }
    // Released last: a destructor may call back into the scheduler.
    for (Ref* target : toRelease) target->release();
}

void Scheduler::update(float dt) {
    // Scaled before the check, so a negative or non-finite time scale is caught as well. A frame
    // time of 0 still runs the updates and the timers with interval 0.
    dt *= timeScale_;
    // One NaN would stay in every timer's and action's elapsed time and stop them all for good.
    if (!std::isfinite(dt) || dt < 0.0f) {
        HC_LOGW("Scheduler::update , frame time %f (time scale %f) taken as 0", static_cast<double>(dt),
                static_cast<double>(timeScale_));
        dt = 0.0f;
    }
    updating_ = true;
    // Raised before any callback runs, so that records created by this frame's callbacks carry
    // this number and are skipped below.
    ++frame_;

    // A callback may insert into updates_ and move its storage. The copy stays valid, and its
    // shared pointers keep replaced records alive until the loop ends.
    std::vector<std::shared_ptr<UpdateEntry>> updates = updates_;
    for (const auto& u : updates) {
        if (u->cancelled || u->bornFrame == frame_) continue;
        TargetEntry* entry = findEntry(u->target);
        if (!entry || entry->paused) continue;
        u->callback(dt);
    }

    // Gathered after the updates have run. Targets first scheduled by a timer callback are not in
    // this list, and those added by an update are, but their new timers are skipped by birth
    // frame.
    std::vector<TargetEntry*> entries;
    entries.reserve(targets_.size());
    for (auto& kv : targets_) entries.push_back(kv.second.get());
    std::sort(entries.begin(), entries.end(),
              [](const TargetEntry* a, const TargetEntry* b) { return a->order < b->order; });
    // Entries are only erased by purge(), which does not run while updating_ is set.
    for (TargetEntry* entry : entries) {
        if (entry->paused) continue;
        // Copied because a callback may append a timer to its own target, which could reallocate
        // the vector.
        std::vector<std::shared_ptr<Timer>> timers = entry->timers;
        for (const auto& t : timers) {
            // Checked again for each timer, as the one before may have paused this target.
            if (entry->paused) break;
            if (t->cancelled || t->bornFrame == frame_) continue;
            t->elapsed += dt;
            // With delay 2 and interval 0.5 the first run needs 2 seconds and later ones 0.5 each.
            double threshold = (t->runs == 0 && t->delay > 0.0) ? t->delay : t->interval;
            if (t->elapsed + kTimeEpsilon < threshold) continue;
            // Read before the threshold is taken off, so the callback gets the full time gathered
            // and not the remainder.
            float passed = static_cast<float>(t->elapsed);
            t->elapsed -= threshold;
            // A small remainder is carried to keep the rhythm: interval 0.5 reached at 0.6 leaves
            // 0.1. A whole interval or more is dropped, so a 2 second frame gives one run and no
            // burst of catching up. A run let through by the epsilon can leave a value just below
            // 0, which is reset too.
            if (t->elapsed < 0.0 || t->interval <= 0.0 || t->elapsed >= t->interval) t->elapsed = 0.0;
            // Counted before the repeat test: with repeat 2 the third run makes runs 3, which
            // exceeds 2 and ends the timer.
            ++t->runs;
            // Cancelled before the call, so that the callback may schedule the same selector again.
            if (t->repeat != kRepeatForever && t->runs > t->repeat) t->cancelled = true;
            if (t->selector) {
                (entry->target->*(t->selector))(passed);
            } else {
                t->callback(passed);
            }
        }
    }

    // Cleared before the posted functions run, so scheduling done by them takes effect at once and
    // their new timers count from the next update.
    updating_ = false;
    purge();

    std::vector<std::function<void()>> functions;
    {
        std::lock_guard<std::mutex> lock(pendingMutex_);
        // Functions posted by the ones run below land in the emptied queue and wait for the next
        // update, so the loop is bounded.
        functions.swap(pending_);
    }
    for (auto& fn : functions) fn();
}

}  // namespace engine
