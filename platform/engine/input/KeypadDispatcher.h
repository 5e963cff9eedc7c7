#pragma once
// Delivers a key press to every registered delegate, in order of registration. A delegate that is
// a Ref is retained while registered. Additions and removals during a delivery are applied when it
// ends; a delegate removed during a delivery is not called later in it, one added is not called in it.

#include <cstddef>
#include <vector>

#include "platform/engine/base/Ref.h"

namespace engine {

class KeypadDelegate;

class KeypadDispatcher : public Ref {
public:
    enum class Key { Back, Menu };

    static KeypadDispatcher* create();
    ~KeypadDispatcher() override;

    // A delegate already registered stays where it is.
    void addDelegate(KeypadDelegate* delegate);
    void removeDelegate(KeypadDelegate* delegate);
    bool isRegistered(const KeypadDelegate* delegate) const;
    size_t getDelegateCount() const { return entries_.size(); }

    // False when no delegate was registered.
    bool dispatchKeypadMSG(Key key);

    void reset();

private:
    struct Entry {
        KeypadDelegate* delegate = nullptr;
        Ref* ref = nullptr;  // retained
        bool removed = false;
    };
    struct Op {
        bool add = true;
        KeypadDelegate* delegate = nullptr;
        Ref* ref = nullptr;  // the delegate as a Ref (null for plain ones), retained while queued
    };

    KeypadDispatcher() = default;
    void applyAdd(KeypadDelegate* delegate, Ref* ref);
    void applyRemove(KeypadDelegate* delegate);

    std::vector<Entry> entries_;
    std::vector<Op> pending_;
    int dispatching_ = 0;
};

}  // namespace engine
