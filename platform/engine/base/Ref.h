#pragma once
// Reference-counted object base and the engine's creation idiom.
//
// A new object starts with one reference owned by its creator. `autorelease` hands that reference to
// the release pool, which drops it when the frame ends; a holder that keeps the object beyond the
// frame retains it. All reference counting happens on the main thread.

#include <new>

namespace engine {

class Node;

class Ref {
public:
    virtual ~Ref();
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain();
    // Deletes the object when the last reference goes.
    void release();
    // Hands one reference to the current release pool; returns this.
    Ref* autorelease();
    unsigned int getReferenceCount() const { return referenceCount_; }

    // Identity by default; value objects (String) compare contents.
    virtual bool isEqual(const Ref* other) const { return this == other; }
    // Per-frame update for Scheduler::scheduleUpdate; nothing by default.
    virtual void update(float dt) { (void)dt; }

protected:
    Ref() = default;

private:
    unsigned int referenceCount_ = 1;
};

// Member-function pointers on Ref used as callbacks by the scheduler, actions, menus and the
// notification centre. The *_selector macros cast a derived class's member to the right type.
typedef void (Ref::*SEL_SCHEDULE)(float);
typedef void (Ref::*SEL_CallFunc)();
typedef void (Ref::*SEL_CallFuncN)(Node*);
typedef void (Ref::*SEL_CallFuncND)(Node*, void*);
typedef void (Ref::*SEL_CallFuncO)(Ref*);
typedef void (Ref::*SEL_MenuHandler)(Ref*);

// Finishes a create(): on success autoreleases and returns the object, else deletes it and returns
// null. `obj` may be null (failed allocation).
template <class T>
T* finishCreate(T* obj, bool initialised) {
    if (obj && initialised) {
        obj->autorelease();
        return obj;
    }
    delete obj;
    return nullptr;
}

// Makes slot hold value, retained, and releases what it held; nothing when it holds value already.
// Either may be null.
template <class T>
void setRetained(T*& slot, T* value) {
    if (value == slot) return;
    if (value) value->retain();
    if (slot) slot->release();
    slot = value;
}

}  // namespace engine

#define schedule_selector(SELECTOR) static_cast<::engine::SEL_SCHEDULE>(&SELECTOR)
#define callfunc_selector(SELECTOR) static_cast<::engine::SEL_CallFunc>(&SELECTOR)
#define callfuncN_selector(SELECTOR) static_cast<::engine::SEL_CallFuncN>(&SELECTOR)
#define callfuncND_selector(SELECTOR) static_cast<::engine::SEL_CallFuncND>(&SELECTOR)
#define callfuncO_selector(SELECTOR) static_cast<::engine::SEL_CallFuncO>(&SELECTOR)
#define menu_selector(SELECTOR) static_cast<::engine::SEL_MenuHandler>(&SELECTOR)

// `static T* create()` for a class with a virtual `bool init()`: allocates, runs init (through the
// virtual table, so a subclass's init runs), returns the object autoreleased or null.
#define CREATE_FUNC(TYPE)                                                  \
    static TYPE* create() {                                                \
        TYPE* obj = new (std::nothrow) TYPE();                             \
        return ::engine::finishCreate(obj, obj != nullptr && obj->init()); \
    }

#define HC_SAFE_RETAIN(p)     \
    do {                      \
        if (p) (p)->retain(); \
    } while (0)
#define HC_SAFE_RELEASE(p)     \
    do {                       \
        if (p) (p)->release(); \
    } while (0)
#define HC_SAFE_RELEASE_NULL(p) \
    do {                        \
        if (p) {                \
            (p)->release();     \
            (p) = nullptr;      \
        }                       \
    } while (0)
