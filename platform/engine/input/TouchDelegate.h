#pragma once
// The receiver of touches. A targeted handler gets one touch per call: ccTouchBegan claims the touch
// (true) or refuses it, and only a claimed touch reaches its ccTouchMoved, ccTouchEnded or
// ccTouchCancelled. A standard handler gets, per host event, the set of touches that no swallowing
// targeted handler took.

#include <vector>

namespace engine {

class Event;
class Touch;

class TouchDelegate {
public:
    virtual ~TouchDelegate() = default;

    virtual bool ccTouchBegan(Touch* touch, Event* event);
    virtual void ccTouchMoved(Touch* touch, Event* event);
    virtual void ccTouchEnded(Touch* touch, Event* event);
    virtual void ccTouchCancelled(Touch* touch, Event* event);

    virtual void ccTouchesBegan(const std::vector<Touch*>& touches, Event* event);
    virtual void ccTouchesMoved(const std::vector<Touch*>& touches, Event* event);
    virtual void ccTouchesEnded(const std::vector<Touch*>& touches, Event* event);
    virtual void ccTouchesCancelled(const std::vector<Touch*>& touches, Event* event);
};

}  // namespace engine
