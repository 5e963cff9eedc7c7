/*
 * Drives the application's life cycle by passing each host event to the director, the sound engine
 * and the hall. Launch prepares sharing, web views, display scaling and search folders before the
 * hall supplies the first scene. Background and foreground calls mirror each other around the
 * director, and destruction ends with a call into the hall.
 */
#include "hall/core/AppDelegate.h"

#include <algorithm>
#include <string>
#include <vector>

#include "game/GameDelegateEx.h"
#include "hall/core/HallInterface.h"
#include "hall/ui/JavaWebView.h"
#include "platform/audio/SoundEngine.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/base/Settings.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/services/FileUtils.h"
#include "platform/share/ShareKit.h"

AppDelegate::~AppDelegate() {
    HallInterface::pugePurchase();
}

bool AppDelegate::applicationDidFinishLaunching() {
    // The kit's application key is a setting; without one the kit stays closed.
    const std::string shareKey = engine::Settings::instance().getString("share_app_key");
    if (!shareKey.empty()) engine::share::ShareKit::getInstance()->open(shareKey, false);

    // Web views are the Java side's where it has them (the device), headless elsewhere.
    hallui::useJavaWebViews();

    engine::Director* director = engine::Director::getInstance();
    // The view is dereferenced unchecked, so the host must have given the director one before
    // launch.
    const engine::Size frame = director->getOpenGLView()->getFrameSize();
    HC_LOGI("screenSize, width:%f, height:%f", frame.width, frame.height);
    director->setDesignResolutionSize(1280, 720, engine::ResolutionPolicy::NoBorder);
    // The min below picks the height ratio, 480/720 = 0.6667, over the width ratio, 854/1280 =
    // 0.6672.
    std::vector<std::string> paths = {"mhall", "game", "mhall/854x480", "game/854x480"};
    // The medium pictures (854 x 480) against the design size.
    director->setContentScaleFactor(std::min(480.0f / 720.0f, 854.0f / 1280.0f));
    engine::FileUtils::getInstance()->setSearchPaths(paths);

    // The hall receives the game delegate here, before start() is asked for the scene to run.
    HallInterface::applicationDidFinishLaunching(GameDelegateEx::sharedLqdzGameDelegate(), false);

    director->setAnimationInterval(1.0 / 60.0);
    director->runWithScene(HallInterface::start());
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    engine::Director* director = engine::Director::getInstance();
    director->stopAnimation();
    director->pause();
    engine::SoundEngine::instance().pauseBackgroundMusic();
    engine::SoundEngine::instance().pauseAllEffects();
    // The hall is told last, once the director and the sound are already paused.
    HallInterface::onPause();
}

void AppDelegate::applicationWillEnterForeground() {
    engine::Director* director = engine::Director::getInstance();
    director->startAnimation();
    director->resume();
    engine::SoundEngine::instance().resumeAllEffects();
    HallInterface::onResume();
}
