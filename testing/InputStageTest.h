#pragma once
// GoogleTest fixture for input code: a fresh Director with a running scene, frames stepped on
// virtual time, and the host-input driver. Everything is reset before and after each test.

#include <gtest/gtest.h>

#include "platform/engine/AutoreleasePool.h"
#include "platform/engine/Director.h"
#include "platform/engine/Scene.h"
#include "testing/TouchDriver.h"

namespace testing_support {

class InputStageTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset();
        stage_ = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(stage_);
        step(0.0f);  // the scene enters
    }
    void TearDown() override { reset(); }

    static void step(float dt, int n = 1) {
        for (int i = 0; i < n; ++i) engine::Director::getInstance()->mainLoop(dt);
    }
    static void reset() {
        engine::Director::getInstance()->reset();
        engine::AutoreleasePool::instance().clear();
    }

    engine::Scene* stage_ = nullptr;
};

}  // namespace testing_support
