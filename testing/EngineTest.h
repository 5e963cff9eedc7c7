#pragma once
// GoogleTest fixture for code that runs on the engine: a fresh Director (no scene, no timers, default
// 1280 x 720 view), no observers and an empty release pool before and after each test; frames are
// stepped on virtual time.

#include <gtest/gtest.h>

#include "platform/engine/base/AutoreleasePool.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/services/NotificationCenter.h"

namespace testing_support {

class EngineTest : public ::testing::Test {
protected:
    // The renderer checks that every frame it keeps without drawing would have drawn what the screen
    // holds: a change that nothing noted fails the test.
    void SetUp() override {
        resetEngine();
        engine::Renderer::instance().setCheckingChanges(true);
        unnotedBefore_ = engine::Renderer::instance().stats().unnotedChanges;
    }
    void TearDown() override {
        EXPECT_EQ(engine::Renderer::instance().stats().unnotedChanges, unnotedBefore_)
            << "the screen kept a picture that a change had made stale (a change nothing noted)";
        resetEngine();
    }

    // For a test that makes an unnoted change on purpose: those so far do not fail it.
    void acceptUnnotedChanges() { unnotedBefore_ = engine::Renderer::instance().stats().unnotedChanges; }

    // Runs n frames of dt seconds each.
    static void step(float dt, int n = 1) {
        for (int i = 0; i < n; ++i) engine::Director::getInstance()->mainLoop(dt);
    }

    static void resetEngine() {
        engine::Director::getInstance()->reset();
        engine::NotificationCenter::getInstance()->removeAll();
        engine::AutoreleasePool::instance().clear();
    }

private:
    unsigned long long unnotedBefore_ = 0;
};

}  // namespace testing_support
