#pragma once
// Hall test fixtures. HallPackageFixture: a fresh engine on an empty package. HallCoreFixture: on
// top of it a hall controller with its own core facade (no connection), session data, a recording
// scene on stage, a recording game delegate, a recording shop listener, and the echoing string table
// as the only texts.

#include <memory>

#include "hall/core/CoreImpl.h"
#include "hall/core/GameData.h"
#include "hall/core/HallCore.h"
#include "hall/core/ICore.h"
#include "hall/core/PayWrap.h"
#include "hall/core/StringUtils.h"
#include "platform/engine/director/Scheduler.h"
#include "platform/engine/services/FileUtils.h"
#include "testing/EngineTest.h"
#include "testing/TempDir.h"
#include "testing/hallctl/HallRecorders.h"

namespace testing_support {

// The temporary folder is both the package root and the writable folder, with no search paths; no
// string table is loaded before or after the test.
class HallPackageFixture : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setPackageRoot(dir.path());
        files->setSearchPaths({});
        files->setWritablePath(dir.path());
        StringUtils::purgeStringUtils();
    }

    void TearDown() override {
        StringUtils::purgeStringUtils();
        EngineTest::TearDown();
    }

    // Every text id reads as itself.
    void loadEchoStrings() {
        ASSERT_TRUE(writeEchoStringTable(dir.file("echo_strings.xml")));
        ASSERT_TRUE(StringUtils::loadString(dir.file("echo_strings.xml").c_str()));
    }

    TempDir dir;
};

class HallCoreFixture : public HallPackageFixture {
protected:
    void SetUp() override {
        HallPackageFixture::SetUp();
        loadEchoStrings();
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
        HallPackageFixture::TearDown();
    }

    // The scene leaves the stage (the table runs).
    void offStage() { hall->setCurrentScene(nullptr); }

    std::unique_ptr<ICore> core;
    HallCore* hall = nullptr;
    std::unique_ptr<GameData> data;
    RecordingHallScene scene;
    RecordingGameDelegate game;
    RecordingPayListener pay;
};

}  // namespace testing_support
