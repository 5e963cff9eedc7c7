/*
 * Keeps a flat list of observers and calls the matching ones synchronously from postNotification.
 * Each post walks a copy of the list that shares the records, so callbacks may add or remove
 * observers freely; the removed flag on a shared record is what tells a running post to skip it.
 * Posts from other threads go through the scheduler and end in the same postNotification.
 */
#include "platform/engine/services/NotificationCenter.h"

#include <algorithm>

#include "platform/engine/base/Log.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/director/Scheduler.h"

namespace engine {

struct NotificationCenter::Observer {
    Ref* target = nullptr;
    SEL_CallFuncO selector = nullptr;
    std::string name;
    Ref* object = nullptr;
    bool removed = false;
};

NotificationCenter* NotificationCenter::getInstance() {
    static NotificationCenter* center = new NotificationCenter();
    return center;
}

void NotificationCenter::addObserver(Ref* target, SEL_CallFuncO selector, const std::string& name,
                                     Ref* object) {
    if (!target || !selector) {
        HC_LOGW("NotificationCenter::addObserver , null target or selector for %s", name.c_str());
        return;
    }
    // The object filter is not compared, so a second registration that differs only in its filter
    // is dropped as well. This also leaves at most one record for removeObserver to find.
    if (hasObserver(target, name)) return;
    auto observer = std::make_shared<Observer>();
    observer->target = target;
    observer->selector = selector;
    observer->name = name;
    observer->object = object;
    observers_.push_back(observer);
}

void NotificationCenter::removeObserver(Ref* target, const std::string& name) {
    for (auto it = observers_.begin(); it != observers_.end(); ++it) {
        if ((*it)->target == target && (*it)->name == name) {
            (*it)->removed = true;
            observers_.erase(it);
            return;
        }
    }
}

int NotificationCenter::removeAllObservers(Ref* target) {
    int removed = 0;
    for (auto it = observers_.begin(); it != observers_.end();) {
        if ((*it)->target == target) {
            (*it)->removed = true;
            it = observers_.erase(it);
            ++removed;
        } else {
            ++it;
        }
    }
    return removed;
}

void NotificationCenter::postNotification(const std::string& name) {
    postNotification(name, nullptr);
}

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
    // The snapshot keeps removed observers' records alive; their flag stops the call.
    std::vector<std::shared_ptr<Observer>> snapshot = observers_;
    // The flag is tested just before each call, so an observer removed by an earlier callback of
    // this same post is skipped.
    for (const auto& o : snapshot) {
        if (o->removed || o->name != name) continue;
        if (o->object && object && o->object != object) continue;
        (o->target->*(o->selector))(object);
    }
}

void NotificationCenter::postNotificationThreadSafe(const std::string& name, Ref* object) {
    // The reference goes with the queued function, delivered or dropped (Director::reset).
    std::shared_ptr<Ref> held(object, [](Ref* r) {
        // Runs when the last copy of the queued function is destroyed; a null object reaches here
        // too, hence the test.
        if (r) r->release();
    });
    Director::getInstance()->getScheduler()->performFunctionInMainThread(
        [name, held]() { NotificationCenter::getInstance()->postNotification(name, held.get()); });
}

bool NotificationCenter::hasObserver(const Ref* target, const std::string& name) const {
    for (const auto& o : observers_)
        if (o->target == target && o->name == name) return true;
    return false;
}

size_t NotificationCenter::observerCount() const {
    return observers_.size();
}

void NotificationCenter::removeAll() {
    // Clearing the list alone would not stop a post in progress, which holds its own copy.
    for (auto& o : observers_) o->removed = true;
    observers_.clear();
}

}  // namespace engine
