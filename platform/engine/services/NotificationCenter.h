#pragma once
// Named notifications between modules that do not know each other.
//
// An observer is (target, selector, name, object filter). A post reaches every observer of the name
// whose filter is null, equal to the posted object, or when the posted object is null. Observers are
// called in order of registration; observers added during a post are not called by that post, and
// observers removed during a post are not called after their removal. Targets are not retained:
// a target removes its observers before it goes (typically in onExit or its destructor).
// Main thread only, except postNotificationThreadSafe.

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/base/Ref.h"

namespace engine {

class NotificationCenter : public Ref {
public:
    static NotificationCenter* getInstance();

    // A second registration of the same target and name is ignored.
    void addObserver(Ref* target, SEL_CallFuncO selector, const std::string& name, Ref* object);
    void removeObserver(Ref* target, const std::string& name);
    // Returns the number of observers removed.
    int removeAllObservers(Ref* target);
    void postNotification(const std::string& name);
    void postNotification(const std::string& name, Ref* object);

    // Any thread: queues the post for the main thread's next frame. The queue takes over one
    // reference of object (may be null) and releases it after delivery.
    void postNotificationThreadSafe(const std::string& name, Ref* object);

    bool hasObserver(const Ref* target, const std::string& name) const;
    size_t observerCount() const;
    // Drops every observer (tests).
    void removeAll();

private:
    struct Observer;
    NotificationCenter() = default;
    std::vector<std::shared_ptr<Observer>> observers_;
};

}  // namespace engine
