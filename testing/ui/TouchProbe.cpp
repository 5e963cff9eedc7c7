/*
 * Builds a touch layer that counts what reaches it; create returns it autoreleased, or null when
 * allocation or init fails.
 */
#include "testing/ui/TouchProbe.h"

#include <new>

namespace testing_support {

TouchProbe* TouchProbe::create(int priority) {
    TouchProbe* probe = new (std::nothrow) TouchProbe();
    if (probe == nullptr || !probe->init()) {
        delete probe;
        return nullptr;
    }
    probe->setTouchMode(engine::kTouchesOneByOne);
    probe->setSwallowsTouches(false);
    probe->setTouchPriority(priority);
    probe->setTouchEnabled(true);
    probe->autorelease();
    return probe;
}

// Returning true claims the touch, which is what lets its end arrive at ccTouchEnded.
bool TouchProbe::ccTouchBegan(engine::Touch*, engine::Event*) {
    ++began;
    return true;
}

void TouchProbe::ccTouchEnded(engine::Touch*, engine::Event*) {
    ++ended;
}

}  // namespace testing_support
