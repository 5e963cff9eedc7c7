#pragma once
// The Director: scenes, the view, and the frame loop.
//
// One frame (mainLoop(dt)): the scheduler runs with dt (timers, updates, actions, the main-thread
// queue), a pending scene change is applied, the running scene is visited (drawn), and the release
// pool is drained. While paused the scheduler does not run (no timers, actions or delivery) but the
// frame is still drawn and the scheduler's urgent functions still run; while the animation is stopped
// mainLoop does nothing. The clock is injectable: tests call mainLoop with chosen dt (virtual time); the host
// calls runRealTime.
//
// Scene changes (runWithScene, replaceScene, pushScene, popScene) take effect at the next frame:
// the old scene's onExit runs before the new scene's onEnter; a replaced or popped scene is also
// cleaned up.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/engine/base/Geometry.h"
#include "platform/engine/director/GLView.h"

namespace engine {

class ActionManager;
class KeypadDispatcher;
class Scene;
class Scheduler;
class TouchDispatcher;

class Director {
public:
    static Director* getInstance();

    Scheduler* getScheduler() const { return scheduler_; }
    ActionManager* getActionManager() const { return actionManager_; }
    GLView* getOpenGLView() { return &view_; }
    TouchDispatcher* getTouchDispatcher() const { return touchDispatcher_; }
    KeypadDispatcher* getKeypadDispatcher() const { return keypadDispatcher_; }

    // View shortcuts.
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
        view_.setDesignResolutionSize(width, height, policy);
    }
    // The design size.
    Size getWinSize() const { return view_.getDesignResolutionSize(); }
    Size getVisibleSize() const { return view_.getVisibleSize(); }
    Point getVisibleOrigin() const { return view_.getVisibleOrigin(); }
    void setContentScaleFactor(float scale) { contentScale_ = scale; }
    float getContentScaleFactor() const { return contentScale_; }
    void setDPI(int dpi) { dpi_ = dpi; }
    int getDPI() const { return dpi_; }

    // Seconds per frame of the real-time loop (default 1/60).
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return animationInterval_; }

    // --- host input (delivered whether or not the Director is paused)
    // Touches in frame pixels from the frame's top-left corner, one id per finger.
    void handleTouchesBegin(int count, const int ids[], const float xs[], const float ys[]);
    void handleTouchesMove(int count, const int ids[], const float xs[], const float ys[]);
    void handleTouchesEnd(int count, const int ids[], const float xs[], const float ys[]);
    void handleTouchesCancel(int count, const int ids[], const float xs[], const float ys[]);
    // The back key; false when no layer has enabled it.
    bool handleKeyBackClicked();
    bool handleKeyMenuClicked();
    // A frame pixel to a view location (design points, y down), through the resolution policy.
    Point convertFrameToView(float x, float y) const;

    // --- scenes
    // The first scene; ignored (logged) when a scene is already running.
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    void pushScene(Scene* scene);
    // Pops the running scene; popping the last one ends the Director.
    void popScene();
    Scene* getRunningScene() const { return runningScene_; }
    size_t getSceneCount() const { return scenes_.size(); }

    // --- frame loop
    void mainLoop(float dt);
    void stepFrame(float dt) { mainLoop(dt); }
    // Runs mainLoop on real time at the animation interval until end(), stop set, maxFrames frames
    // (0: no limit) or maxSeconds (0: no limit). Returns the number of frames run.
    uint64_t runRealTime(uint64_t maxFrames, double maxSeconds, const std::atomic<bool>* stop);

    void pause();
    void resume();
    bool isPaused() const { return paused_; }
    void stopAnimation();
    void startAnimation();
    bool isAnimating() const { return animating_; }
    // Ends the Director at the next frame: the running scene exits and every scene is released.
    void end();
    bool isEnded() const { return ended_; }

    uint64_t getTotalFrames() const { return totalFrames_; }
    float getDeltaTime() const { return deltaTime_; }

    // Back to a fresh state (tests): scenes exit and go, every timer and action is removed, the
    // main-thread queue is dropped, the pool is drained, the view and flags take their defaults.
    void reset();

private:
    Director();
    void applyNextScene();
    void purge();

    Scheduler* scheduler_ = nullptr;
    ActionManager* actionManager_ = nullptr;
    TouchDispatcher* touchDispatcher_ = nullptr;
    KeypadDispatcher* keypadDispatcher_ = nullptr;
    GLView view_;
    float contentScale_ = 1.0f;
    int dpi_ = 160;
    double animationInterval_ = 1.0 / 60.0;

    std::vector<Scene*> scenes_;  // retained; back() is the scene to run
    Scene* runningScene_ = nullptr;
    Scene* nextScene_ = nullptr;
    bool paused_ = false;
    bool animating_ = true;
    bool purgePending_ = false;
    bool ended_ = false;
    uint64_t totalFrames_ = 0;
    float deltaTime_ = 0.0f;
};

}  // namespace engine
