/*
 * Builds the two default dialog listeners: a failed allocation yields a null pointer instead of an
 * exception, and finishCreate receives that outcome as its success flag.
 */
#include "hall/ui/OnClickListener.h"

#include <new>

OnPositiveClickListener* OnPositiveClickListener::create() {
    OnPositiveClickListener* listener = new (std::nothrow) OnPositiveClickListener();
    return engine::finishCreate(listener, listener != nullptr);
}

OnNegativeClickListener* OnNegativeClickListener::create() {
    OnNegativeClickListener* listener = new (std::nothrow) OnNegativeClickListener();
    return engine::finishCreate(listener, listener != nullptr);
}
