/*
 * Collects references to be dropped later. Draining swaps the list out before releasing, so
 * objects added by those releases go to a new list, not the one being walked.
 */
#include "platform/engine/base/AutoreleasePool.h"

#include <algorithm>

#include "platform/engine/base/Ref.h"

namespace engine {

AutoreleasePool& AutoreleasePool::instance() {
    // Allocated on first use and never deleted.
    static AutoreleasePool* pool = new AutoreleasePool();
    return *pool;
}

void AutoreleasePool::addObject(Ref* obj) {
    if (obj) objects_.push_back(obj);
}

void AutoreleasePool::clear() {
    std::vector<Ref*> draining;
    draining.swap(objects_);
    clearing_ = true;
    for (Ref* obj : draining) obj->release();
    clearing_ = false;
}

bool AutoreleasePool::contains(const Ref* obj) const {
    return std::find(objects_.begin(), objects_.end(), obj) != objects_.end();
}

}  // namespace engine
