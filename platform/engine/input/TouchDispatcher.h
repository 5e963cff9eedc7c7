#pragma once
// Delivers the host's touches to targeted and standard handlers.
//
// Rules:
// - Targeted handlers are served in ascending priority (lower values first), equal priorities in
//   order of registration. For each new touch, ccTouchBegan is asked in that order; a handler that
//   returns true claims the touch, and when it swallows, no later handler sees that touch at all.
//   Moved, ended and cancelled go only to the handlers that claimed the touch, in the same order,
//   stopping after a swallowing claimant.
// - Standard handlers (also by priority) then get the touches that no swallowing targeted handler took.
// - Registering a delegate that is already registered replaces its registration (a new arrival).
//   A priority change keeps the arrival order among equals.
// - During a dispatch, additions, removals and priority changes are queued and applied in order
//   when the outermost dispatch ends; a handler removed during a dispatch gets no further call in it.
// - cancelAllTouches may be called from inside a callback: a touch it cancels gets no further call
//   in the dispatch that was delivering it.
// - A delegate that is a Ref is retained while registered, so removing a node during a dispatch
//   never leaves a dangling handler.
// - Every live host id has its own Touch; at most kMaxTouches are live, further ids are ignored.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/engine/base/Geometry.h"
#include "platform/engine/base/Ref.h"

namespace engine {

class Event;
class Touch;
class TouchDelegate;

class TouchDispatcher : public Ref {
public:
    static constexpr int kMaxTouches = 10;

    static TouchDispatcher* create();
    ~TouchDispatcher() override;

    void addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches);
    void addStandardDelegate(TouchDelegate* delegate, int priority);
    // Unknown delegates and null are ignored.
    void removeDelegate(TouchDelegate* delegate);
    void removeAllDelegates();
    void setPriority(int priority, TouchDelegate* delegate);

    // Whether the delegate is registered (pending changes of a running dispatch not yet applied).
    bool isRegistered(const TouchDelegate* delegate) const;
    // The delegate's priority, or fallback when it is not registered.
    int getPriority(const TouchDelegate* delegate, int fallback = 0) const;
    size_t getHandlerCount() const { return targeted_.size() + standard_.size(); }

    // While false, host touches are dropped.
    void setDispatchEvents(bool dispatch) { dispatchEvents_ = dispatch; }
    bool isDispatchEvents() const { return dispatchEvents_; }

    // Host input; points are view locations (design points, y down).
    void touchesBegan(int count, const int ids[], const Point viewPoints[]);
    void touchesMoved(int count, const int ids[], const Point viewPoints[]);
    void touchesEnded(int count, const int ids[], const Point viewPoints[]);
    void touchesCancelled(int count, const int ids[], const Point viewPoints[]);
    // Cancels every live touch (the host lost its window, a scene change that wants a clean slate).
    void cancelAllTouches();
    size_t getLiveTouchCount() const { return live_.size(); }
    // The live touch of a host id, or null.
    Touch* getTouch(int id) const;

    // Drops handlers and live touches without calling anyone (tests, Director::reset).
    void reset();

private:
    enum class Phase { Began, Moved, Ended, Cancelled };
    struct Handler;
    struct Op;

    TouchDispatcher();
    void dispatch(Phase phase, const std::vector<Touch*>& touches);
    // Ends or cancels: dispatches, then drops the touches from the live list.
    void finishTouches(Phase phase, int count, const int ids[], const Point viewPoints[]);
    void add(TouchDelegate* delegate, int priority, bool swallows, bool targeted);
    void applyAdd(const Op& op);
    void applyRemove(TouchDelegate* delegate);
    void applyPriority(TouchDelegate* delegate, int priority);
    void applyPending();
    void sortHandlers();
    Handler* find(const TouchDelegate* delegate) const;
    void dropTouches(const std::vector<Touch*>& touches);
    // Whether the touch is still the live one of its id (a nested cancel may have ended it).
    bool isLive(const Touch* touch) const;
    std::vector<Touch*> collect(Phase phase, int count, const int ids[], const Point viewPoints[]);

    std::vector<std::shared_ptr<Handler>> targeted_;
    std::vector<std::shared_ptr<Handler>> standard_;
    std::vector<Op> pending_;
    int dispatching_ = 0;
    uint64_t nextOrder_ = 0;
    bool dispatchEvents_ = true;
    std::map<int, Touch*> live_;  // retained
    Event* event_ = nullptr;      // retained
};

}  // namespace engine
