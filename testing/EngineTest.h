#pragma once
// GoogleTest fixture for code that runs on the engine: a fresh Director (no scene, no timers, default
// 1280 x 720 view), no observers and an empty release pool before and after each test; frames are
// stepped on virtual time.

#include <gtest/gtest.h>

#include "platform/engine/base/AutoreleasePool.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/services/NotificationCenter.h"

namespace testing_support {

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { resetEngine(); }
    void TearDown() override { resetEngine(); }

    // Runs n frames of dt seconds each.
    static void step(float dt, int n = 1) {
        for (int i = 0; i < n; ++i) engine::Director::getInstance()->mainLoop(dt);
    }

    static void resetEngine() {
        engine::Director::getInstance()->reset();
        engine::NotificationCenter::getInstance()->removeAll();
        engine::AutoreleasePool::instance().clear();
    }
};

}  // namespace testing_support
