/*
 * Runs the frame loop, keeps the stack of scenes and passes host input on to the dispatchers.
 * Scene calls edit scenes_ and set nextScene_; the switch itself waits for mainLoop(), which calls
 * applyNextScene() between the scheduler update and the drawing. The stack holds one reference to
 * each scene and runningScene_ holds another, so a running scene taken off the stack lives on
 * until it has exited. Ending is deferred too: end() sets a flag and the next mainLoop() call does
 * the teardown in purge().
 */
#include "platform/engine/director/Director.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/engine/actions/ActionManager.h"
#include "platform/engine/base/AutoreleasePool.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/director/Scheduler.h"
#include "platform/engine/input/KeypadDispatcher.h"
#include "platform/engine/input/TouchDispatcher.h"
#include "platform/engine/nodes/Scene.h"
#include "platform/engine/render/Renderer.h"

namespace engine {

Director* Director::getInstance() {
    static Director* director = new Director();
    return director;
}

Director::Director() {
    scheduler_ = Scheduler::create();
    scheduler_->retain();
    actionManager_ = ActionManager::create();
    actionManager_->retain();
    // Actions advance as a scheduled update, so they stop whenever the scheduler is not updated.
    // reset() has to repeat this registration after unscheduleAll().
    scheduler_->scheduleUpdate(actionManager_, Scheduler::kPrioritySystem, false);
    touchDispatcher_ = TouchDispatcher::create();
    touchDispatcher_->retain();
    keypadDispatcher_ = KeypadDispatcher::create();
    keypadDispatcher_->retain();
}

// With a 1280x720 frame, a 960x640 design and NoBorder, both scales are 1.333 and originY is (720
// - 853.3) / 2 = -66.7, so frame pixel (0, 0) becomes design point (0, 50).
Point Director::convertFrameToView(float x, float y) const {
    // The design area, scaled by the policy, is centred on the frame (NoBorder crops, ShowAll borders).
    const Size& frame = view_.getFrameSize();
    const Size& design = view_.getDesignResolutionSize();
    float sx = view_.getScaleX() > 0.0f ? view_.getScaleX() : 1.0f;
    float sy = view_.getScaleY() > 0.0f ? view_.getScaleY() : 1.0f;
    float originX = (frame.width - design.width * sx) / 2.0f;
    float originY = (frame.height - design.height * sy) / 2.0f;
    return Point((x - originX) / sx, (y - originY) / sy);
}

namespace {

std::vector<Point> framePoints(const Director* director, int count, const float xs[], const float ys[]) {
    std::vector<Point> points;
    if (count <= 0 || !xs || !ys) return points;
    points.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) points.push_back(director->convertFrameToView(xs[i], ys[i]));
    return points;
}

}  // namespace

void Director::handleTouchesBegin(int count, const int ids[], const float xs[], const float ys[]) {
    std::vector<Point> points = framePoints(this, count, xs, ys);
    if (points.empty()) return;
    touchDispatcher_->touchesBegan(count, ids, points.data());
}

void Director::handleTouchesMove(int count, const int ids[], const float xs[], const float ys[]) {
    std::vector<Point> points = framePoints(this, count, xs, ys);
    if (points.empty()) return;
    touchDispatcher_->touchesMoved(count, ids, points.data());
}

void Director::handleTouchesEnd(int count, const int ids[], const float xs[], const float ys[]) {
    std::vector<Point> points = framePoints(this, count, xs, ys);
    if (points.empty()) return;
    touchDispatcher_->touchesEnded(count, ids, points.data());
}

// Unlike the other three handlers, a cancel is forwarded even without coordinates: the points are
// then null and the ids alone name the touches.
void Director::handleTouchesCancel(int count, const int ids[], const float xs[], const float ys[]) {
    std::vector<Point> points = framePoints(this, count, xs, ys);
    touchDispatcher_->touchesCancelled(count, ids, points.empty() ? nullptr : points.data());
}

bool Director::handleKeyBackClicked() {
    return keypadDispatcher_->dispatchKeypadMSG(KeypadDispatcher::Key::Back);
}

bool Director::handleKeyMenuClicked() {
    return keypadDispatcher_->dispatchKeypadMSG(KeypadDispatcher::Key::Menu);
}

void Director::setAnimationInterval(double seconds) {
    if (seconds > 0.0) animationInterval_ = seconds;
}

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        HC_LOGW("Director::runWithScene , null scene");
        return;
    }
    // scenes_ is tested as well because a scene pushed since the last frame is on the stack before
    // it becomes runningScene_.
    if (!scenes_.empty() || runningScene_) {
        HC_LOGW("Director::runWithScene , a scene is already running");
        return;
    }
    pushScene(scene);
}

void Director::pushScene(Scene* scene) {
    if (!scene) return;
    // Lets mainLoop() run frames again after an earlier purge() has ended the Director.
    ended_ = false;
    scene->retain();
    scenes_.push_back(scene);
    nextScene_ = scene;
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    if (scenes_.empty()) {
        pushScene(scene);
        return;
    }
    // Retained before the old scene is released, so replacing the top scene with itself cannot
    // drop its last reference.
    scene->retain();
    Scene* old = scenes_.back();
    scenes_.back() = scene;
    nextScene_ = scene;
    old->release();  // the running scene keeps its own reference until it exits
}

void Director::popScene() {
    if (scenes_.empty()) return;
    if (scenes_.size() == 1) {
        end();
        return;
    }
    Scene* top = scenes_.back();
    scenes_.pop_back();
    // If a scene is pushed over the running one and popped before the next frame, this is the
    // running scene again, and applyNextScene() returns without any exit or enter call.
    nextScene_ = scenes_.back();
    top->release();
}

void Director::applyNextScene() {
    Scene* next = nextScene_;
    // Cleared before the callbacks run, so a scene change requested from onExit() or onEnter() is
    // kept for the next frame.
    nextScene_ = nullptr;
    if (next == runningScene_) return;
    Scene* old = runningScene_;
    runningScene_ = nullptr;
    if (old) {
        old->onExitTransitionDidStart();
        old->onExit();
        // Cleaned up only when it left the stack: a covered scene keeps its timers for the pop.
        if (std::find(scenes_.begin(), scenes_.end(), old) == scenes_.end()) old->cleanup();
        old->release();
    }
    runningScene_ = next;
    if (runningScene_) {
        runningScene_->retain();
        runningScene_->onEnter();
        runningScene_->onEnterTransitionDidFinish();
    }
}

void Director::mainLoop(float dt) {
    // A pending end() uses up the whole call: the scenes are torn down and nothing is updated or
    // drawn.
    if (purgePending_) {
        purge();
        return;
    }
    if (!animating_ || ended_) return;
    deltaTime_ = paused_ ? 0.0f : dt;
    scheduler_->runUrgentFunctions();
    if (!paused_) scheduler_->update(dt);
    // Applied after the scheduler, so a scene change made by a timer is already visible in this
    // frame's drawing.
    if (nextScene_) applyNextScene();
    if (runningScene_) Renderer::instance().visitScene(runningScene_);
    ++totalFrames_;
    // Drained last, so objects autoreleased during the update or the scene change still exist
    // while the scene is drawn.
    AutoreleasePool::instance().clear();
}

// The limits are checked before each frame. After end(), one more pass runs the purge inside
// mainLoop(), counts as a frame, and then ended_ stops the loop. The interval is read once here,
// so setAnimationInterval() has no effect on a loop already running.
uint64_t Director::runRealTime(uint64_t maxFrames, double maxSeconds, const std::atomic<bool>* stop) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto last = start;
    auto next = start;
    const auto interval =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(animationInterval_));
    uint64_t frames = 0;
    while (!ended_) {
        if (stop && stop->load()) break;
        if (maxFrames > 0 && frames >= maxFrames) break;
        auto now = Clock::now();
        if (maxSeconds > 0.0 && std::chrono::duration<double>(now - start).count() >= maxSeconds) break;
        float dt = static_cast<float>(std::chrono::duration<double>(now - last).count());
        last = now;
        if (animating_) {
            mainLoop(dt);
            ++frames;
        } else {
            dt = 0.0f;
        }
        next += interval;
        now = Clock::now();
        // With a 16 ms interval and a frame that took 40 ms, the deadline moves up to now, the
        // sleep returns at once and the missed frames are dropped instead of run in a burst.
        if (next < now) next = now;  // late: do not try to catch up
        std::this_thread::sleep_until(next);
        if (!animating_) last = Clock::now();  // time stopped does not count as a frame's dt
    }
    return frames;
}

void Director::pause() {
    paused_ = true;
}

void Director::resume() {
    paused_ = false;
}

void Director::stopAnimation() {
    animating_ = false;
}

void Director::startAnimation() {
    animating_ = true;
}

// Only a flag, so a scene may call this from its own callback without being torn down in the
// middle of it.
void Director::end() {
    purgePending_ = true;
}

void Director::purge() {
    purgePending_ = false;
    Scene* running = runningScene_;
    runningScene_ = nullptr;
    nextScene_ = nullptr;
    // A running scene that is also on the stack survives this release through the stack's
    // reference, until the loops below.
    if (running) {
        running->onExitTransitionDidStart();
        running->onExit();
        running->cleanup();
        running->release();
    }
    std::vector<Scene*> scenes;
    // Swapped into a local list so that a cleanup() which changes scenes_ cannot invalidate the
    // iteration.
    scenes.swap(scenes_);
    for (Scene* scene : scenes) scene->cleanup();
    for (Scene* scene : scenes) scene->release();
    ended_ = true;
    AutoreleasePool::instance().clear();
}

void Director::reset() {
    // Goes first so that scenes exit while their timers and actions are still registered. It
    // leaves ended_ true, which is why the flag is set back further down.
    purge();
    touchDispatcher_->reset();
    keypadDispatcher_->reset();
    scheduler_->unscheduleAll();
    actionManager_->removeAllActions();
    scheduler_->clearPendingFunctions();
    scheduler_->setTimeScale(1.0f);
    scheduler_->scheduleUpdate(actionManager_, Scheduler::kPrioritySystem, false);
    // Destructors may autorelease more objects; a few rounds empty the pool.
    for (int round = 0; round < 8 && AutoreleasePool::instance().size() > 0; ++round)
        AutoreleasePool::instance().clear();
    view_ = GLView();
    contentScale_ = 1.0f;
    dpi_ = 160;
    animationInterval_ = 1.0 / 60.0;
    paused_ = false;
    animating_ = true;
    ended_ = false;
    totalFrames_ = 0;
    deltaTime_ = 0.0f;
}

}  // namespace engine
