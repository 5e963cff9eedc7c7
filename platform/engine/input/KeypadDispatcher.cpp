/*
 * Calls the delegates in entries_ one after another for each key, holding back list changes while
 * handlers run. A change made during a delivery goes into pending_, and the outermost dispatch
 * replays the queue in order once its loop has ended. Outside a delivery it is applied directly.
 */
#include "platform/engine/input/KeypadDispatcher.h"

#include <algorithm>

#include "platform/engine/input/KeypadDelegate.h"

namespace engine {

KeypadDispatcher* KeypadDispatcher::create() {
    KeypadDispatcher* dispatcher = new (std::nothrow) KeypadDispatcher();
    return finishCreate(dispatcher, dispatcher != nullptr);
}

KeypadDispatcher::~KeypadDispatcher() {
    reset();
}

void KeypadDispatcher::addDelegate(KeypadDelegate* delegate) {
    if (!delegate) return;
    // Cast now, while the delegate surely lives: a plain one may be gone when a queued add is applied.
    Ref* ref = dynamic_cast<Ref*>(delegate);
    if (dispatching_ > 0) {
        Op op;
        op.add = true;
        op.delegate = delegate;
        op.ref = ref;
        // Keeps the delegate alive until the replay, where applyAdd() takes a second reference for
        // the entry before this one is dropped.
        HC_SAFE_RETAIN(op.ref);
        pending_.push_back(op);
        return;
    }
    applyAdd(delegate, ref);
}

void KeypadDispatcher::removeDelegate(KeypadDelegate* delegate) {
    if (!delegate) return;
    if (dispatching_ > 0) {
        // The flag works at once, while the erasing waits: taking the entry out now would shift
        // the indices of the running loop.
        for (Entry& e : entries_)
            if (e.delegate == delegate) e.removed = true;
        Op op;
        op.add = false;
        op.delegate = delegate;
        pending_.push_back(op);
        return;
    }
    applyRemove(delegate);
}

bool KeypadDispatcher::isRegistered(const KeypadDelegate* delegate) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return e.delegate == delegate && !e.removed; });
}

void KeypadDispatcher::applyAdd(KeypadDelegate* delegate, Ref* ref) {
    // Avoids a second entry, which would deliver each key twice. A removal and an addition queued
    // in that order erase the entry first, so the delegate then moves to the end.
    for (Entry& e : entries_) {
        if (e.delegate == delegate) {
            e.removed = false;
            return;
        }
    }
    Entry entry;
    entry.delegate = delegate;
    entry.ref = ref;
    HC_SAFE_RETAIN(entry.ref);
    entries_.push_back(entry);
}

void KeypadDispatcher::applyRemove(KeypadDelegate* delegate) {
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const Entry& e) { return e.delegate == delegate; });
    if (it == entries_.end()) return;
    // Saved before the erase and released last, because the release may destroy the delegate,
    // whose destructor may call back into this dispatcher.
    Ref* ref = it->ref;
    entries_.erase(it);
    HC_SAFE_RELEASE(ref);
}

bool KeypadDispatcher::dispatchKeypadMSG(Key key) {
    if (entries_.empty()) return false;
    // A counter and not a flag, since a handler may dispatch another key. The inner call returns
    // with the count at 1 and leaves the queue to the outer one.
    ++dispatching_;
    // entries_ only changes through the queue while dispatching_ > 0.
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].removed) continue;
        KeypadDelegate* delegate = entries_[i].delegate;
        Ref* ref = entries_[i].ref;
        // Keeps a Ref delegate alive through its own handler, even if the handler calls reset()
        // and the entry's reference goes.
        HC_SAFE_RETAIN(ref);
        if (key == Key::Back)
            delegate->keyBackClicked();
        else
            delegate->keyMenuClicked();
        HC_SAFE_RELEASE(ref);
    }
    if (--dispatching_ == 0) {
        while (!pending_.empty()) {
            std::vector<Op> ops;
            // Swapped out so that calls made during the replay cannot alter the vector being
            // walked.
            ops.swap(pending_);
            for (const Op& op : ops) {
                if (op.add)
                    applyAdd(op.delegate, op.ref);
                else
                    applyRemove(op.delegate);
            }
            for (const Op& op : ops) HC_SAFE_RELEASE(op.ref);
        }
    }
    return true;
}

void KeypadDispatcher::reset() {
    // Queued additions are dropped unapplied, so the references they hold are given back here.
    for (const Op& op : pending_) HC_SAFE_RELEASE(op.ref);
    pending_.clear();
    std::vector<Entry> entries;
    // entries_ is already empty when the releases run, so a destructor that calls back finds a
    // consistent list.
    entries.swap(entries_);
    for (Entry& e : entries) HC_SAFE_RELEASE(e.ref);
}

}  // namespace engine
