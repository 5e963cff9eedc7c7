#pragma once
// GoogleTest fixture for display and input code: the fresh engine of EngineTest with a running scene
// (the stage) and a log recorder. Everything is reset before and after each test.

#include <string>
#include <vector>

#include "platform/engine/base/Log.h"
#include "platform/engine/nodes/Scene.h"
#include "testing/EngineTest.h"

namespace testing_support {

class StageTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        stage_ = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(stage_);
        step(0.0f);  // the scene enters
    }
    void TearDown() override {
        engine::setLogSink(nullptr);
        EngineTest::TearDown();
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

    engine::Scene* stage_ = nullptr;
    std::vector<std::string> logs_;
};

}  // namespace testing_support
