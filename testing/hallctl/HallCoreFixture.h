#pragma once
// A hall controller on a fresh engine, with its own core facade (no connection), session data, a
// recording scene on stage, a recording game delegate, a recording shop listener, and the echoing
// string table as the only texts.

#include <memory>

#include "hall/core/CoreImpl.h"
#include "hall/core/GameData.h"
#include "hall/core/HallCore.h"
#include "hall/core/ICore.h"
#include "hall/core/StringUtils.h"
#include "pay/PayWrap.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Scheduler.h"
#include "testing/EngineTest.h"
#include "testing/TempDir.h"
#include "testing/hallctl/HallRecorders.h"

namespace testing_support {

class HallCoreFixture : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setPackageRoot(dir.path());
        files->setSearchPaths({});
        files->setWritablePath(dir.path());
        StringUtils::purgeStringUtils();
        ASSERT_TRUE(writeEchoStringTable(dir.file("echo_strings.xml")));
        ASSERT_TRUE(StringUtils::loadString(dir.file("echo_strings.xml").c_str()));
        core.reset(new ICore(CoreImpl::create()));
        hall = HallCore::create(core.get());
        hall->retain();
        data.reset(new GameData(core.get(), hall));
        hall->init(&game, data.get());
        data->getPayWrap()->setResultListener(&pay);
        hall->setCurrentScene(&scene);
    }

    void TearDown() override {
        engine::Director::getInstance()->getScheduler()->unscheduleAllForTarget(hall);
        data.reset();
        hall->release();
        core.reset();
        StringUtils::purgeStringUtils();
        EngineTest::TearDown();
    }

    // The scene leaves the stage (the table runs).
    void offStage() { hall->setCurrentScene(nullptr); }

    TempDir dir;
    std::unique_ptr<ICore> core;
    HallCore* hall = nullptr;
    std::unique_ptr<GameData> data;
    RecordingHallScene scene;
    RecordingGameDelegate game;
    RecordingPayListener pay;
};

}  // namespace testing_support
