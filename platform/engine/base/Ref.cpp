/*
 * Implements the counting behind Ref and passes autoreleased objects to the shared pool.
 */
#include "platform/engine/base/Ref.h"

#include "platform/engine/base/AutoreleasePool.h"
#include "platform/engine/base/Log.h"

namespace engine {

Ref::~Ref() = default;

void Ref::retain() {
    ++referenceCount_;
}

void Ref::release() {
    // Tested before the decrement because the count is unsigned and would wrap round from 0.
    if (referenceCount_ == 0) {
        HC_LOGE("Ref::release , object %p released with no reference left", static_cast<void*>(this));
        return;
    }
    if (--referenceCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::instance().addObject(this);
    return this;
}

}  // namespace engine
