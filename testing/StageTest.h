#pragma once
// GoogleTest fixture for display code: a fresh Director with a running scene (the stage), frames
// stepped on virtual time, and a log recorder. Everything is reset before and after each test.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/AutoreleasePool.h"
#include "platform/engine/Director.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"

namespace testing_support {

class StageTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset();
        stage_ = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(stage_);
        step(0.0f);  // the scene enters
    }
    void TearDown() override {
        engine::setLogSink(nullptr);
        reset();
    }

    // Runs n frames of dt seconds each.
    static void step(float dt, int n = 1) {
        for (int i = 0; i < n; ++i) engine::Director::getInstance()->mainLoop(dt);
    }

    // Collects log lines from now on (until the test ends).
    void recordLogs() {
        engine::setLogSink([this](engine::LogLevel, const std::string& line) { logs_.push_back(line); });
    }
    // Whether a recorded line contains the text.
    bool logged(const std::string& text) const {
        for (const std::string& line : logs_)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    static void reset() {
        engine::Director::getInstance()->reset();
        engine::AutoreleasePool::instance().clear();
    }

    engine::Scene* stage_ = nullptr;
    std::vector<std::string> logs_;
};

}  // namespace testing_support
