#include "hall/services/CVersionChecker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "hall/core/GameData.h"
#include "hall/core/HallCore.h"
#include "hall/core/HallSceneHooks.h"
#include "platform/engine/base/Settings.h"
#include "platform/engine/services/HttpClient.h"
#include "platform/engine/services/UserDefault.h"
#include "testing/EngineTest.h"
#include "testing/TempDir.h"
#include "testing/update/UpdateStandin.h"

namespace {

using testing_support::UpdateStandin;

// Takes the place of the current scene and counts how often the checker asks it to show the update
// information.
struct SceneProbe : HallSceneHooks {
    void gotoShowUpdateInfo() override { ++infoShown; }
    int infoShown = 0;
};

class VersionCheckerTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The value 1 means the player has not postponed an optional update. It is stored outside
        // the checker, so resetVersionInfo can't be relied on for it and TryToUpdate needs it set
        // here.
        engine::UserDefault::getInstance()->setIntegerForKey("remindupdate", 1);
        checker()->resetVersionInfo();
    }
    void TearDown() override {
        // The probes are local to the tests and are gone by now, so the core must not keep a
        // pointer to one.
        HallCore::sharedHallCore()->setCurrentScene(nullptr);
        engine::HttpClient::destroyInstance();
        EngineTest::TearDown();
    }
    static CVersionChecker* checker() { return CVersionChecker::GetInstance(); }
};

TEST_F(VersionCheckerTest, ReplyKeys) {
    // State 1 means no update and is also the result of every reply that can't be used: wrong
    // type, not an object, not JSON, or empty. State 2 is a required update and 3 an optional one,
    // the only one that may be overlooked. An update inside the game needs PackageSource as the
    // number 2, and a full package needs UpdateWay as the number 2; the same digits as text count
    // for nothing.
    struct Case {
        const char* name;
        std::string reply;
        int state;
        bool inside, showInfo, full, overlook;
        std::string version;
    } cases[] = {
        {"update way 3 means no update", R"({"State":3,"UpdateWay":3,"PackageSource":2})", 1, false, false,
         false, false, ""},
        {"state 1 reads nothing else", R"({"State":1,"Version":"9_9_9","PackageSource":2})", 1, false, false,
         false, false, ""},
        {"required inside update, full package",
         R"({"State":2,"PackageSource":2,"Version":"2_0_0","UpdateWay":2})", 2, true, false, true, false,
         "2_0_0"},
        {"optional update shown as information", R"({"State":3,"UpdateTip":true,"PackageSource":1})", 3,
         false, true, false, true, ""},
        {"keys of the wrong type are skipped",
         R"({"State":2,"Version":5,"PackageSource":"2","UpdateTip":1,"UpdateWay":"2"})", 2, false, false,
         false, false, ""},
        {"empty strings are skipped", R"({"State":2,"Version":"","PackageSource":2})", 2, true, false, false,
         false, ""},
        {"state as text", R"({"State":"2","PackageSource":2})", 1, false, false, false, false, ""},
        {"not an object", R"([{"State":2}])", 1, false, false, false, false, ""},
        {"not JSON", "<html>busy</html>", 1, false, false, false, false, ""},
        {"empty", "", 1, false, false, false, false, ""},
    };
    for (const Case& c : cases) {
        // Starts each case from the defaults, so a key the reply leaves out is not judged by a
        // value from the case before.
        checker()->resetVersionInfo();
        checker()->takeReply(c.reply);
        EXPECT_EQ(checker()->GetState(), c.state) << c.name;
        EXPECT_EQ(checker()->NeedInsideUpdate(), c.inside) << c.name;
        EXPECT_EQ(checker()->NeedShowUpdateInfo(), c.showInfo) << c.name;
        EXPECT_EQ(checker()->NeedFullUpdate(), c.full) << c.name;
        EXPECT_EQ(checker()->CanUpdateOverlook(), c.overlook) << c.name;
        EXPECT_EQ(std::string(checker()->GetVersionNumber()), c.version) << c.name;
    }
}

TEST_F(VersionCheckerTest, DescriptionIsCutOnACharacterBoundary) {
    const std::string exact(511, 'd');
    // The raw literal ends just after the opening quote of the description, so the ordinary
    // literal at the end has to add the closing quote and the brace.
    checker()->takeReply(R"({"State":2,"Description":")" + exact + "\"}");
    EXPECT_EQ(std::string(checker()->GetVersionDescription()), exact) << "511 bytes are stored whole";
    // 510 bytes of ASCII and then two-byte characters: byte 511 would split the first one.
    std::string mixed(510, 'x');
    // The text is 510 + 5 * 2 = 520 bytes. Cutting at 511 would keep the first half of a two-byte
    // character, so only the 510 ASCII bytes remain.
    for (int i = 0; i < 5; ++i) mixed += "\xC3\xA9";
    checker()->resetVersionInfo();
    checker()->takeReply(R"({"State":2,"Description":")" + mixed + "\"}");
    EXPECT_EQ(std::string(checker()->GetVersionDescription()), mixed.substr(0, 511 - 1));
}

TEST_F(VersionCheckerTest, JumpTargetsFromTheServerAreChecked) {
    // A refused name or link is stored as an empty string, not merely ignored when jumping. An
    // accepted one is kept even if no jump is possible, as with the package that isn't installed
    // or the jump that is switched off. The script link needs the delimiter x, because its text
    // contains a bracket followed by a quote, which would end a plain raw string.
    struct Case {
        const char* name;
        std::string keys;
        std::string package, website;
        bool canJump;
    } cases[] = {
        {"package not installed, no link", R"("Jump":true,"PackageName":"com.example.other")",
         "com.example.other", "", false},
        {"web link", R"("Jump":true,"Link":"https://example.com/get")", "", "https://example.com/get", true},
        {"jump off", R"("Jump":false,"Link":"https://example.com/get")", "", "https://example.com/get",
         false},
        {"script link refused", R"x("Jump":true,"Link":"javascript:alert(1)")x", "", "", false},
        {"file link refused", R"("Jump":true,"Link":"file:///sdcard/x.apk")", "", "", false},
        {"package name with a path refused", R"("Jump":true,"PackageName":"../../data/x")", "", "", false},
        {"package name of one part refused", R"("Jump":true,"PackageName":"launcher")", "", "", false},
    };
    for (const Case& c : cases) {
        checker()->resetVersionInfo();
        checker()->takeReply(R"({"State":3,)" + c.keys + "}");
        EXPECT_EQ(std::string(checker()->GetJumpPackgeName()), c.package) << c.name;
        EXPECT_EQ(std::string(checker()->GetJumpWebsite()), c.website) << c.name;
        EXPECT_EQ(checker()->CanJumpUpdate(), c.canJump) << c.name;
    }
}

// Walks through one offer after another with the same probe, so the count must rise only when
// something is shown: 1 for the optional update, still 1 once it is postponed, and 2 for the
// required one.
TEST_F(VersionCheckerTest, TryToUpdate) {
    SceneProbe scene;
    HallCore::sharedHallCore()->setCurrentScene(&scene);
    checker()->takeReply(R"({"State":3,"UpdateTip":true})");
    EXPECT_TRUE(checker()->TryToUpdate());
    EXPECT_EQ(scene.infoShown, 1);
    // The player postponed the optional update.
    engine::UserDefault::getInstance()->setIntegerForKey("remindupdate", 0);
    EXPECT_FALSE(checker()->TryToUpdate());
    EXPECT_EQ(scene.infoShown, 1);
    // A required update is offered all the same.
    checker()->resetVersionInfo();
    // remindupdate is still 0 here, which shows that postponing has no effect on state 2.
    checker()->takeReply(R"({"State":2,"UpdateTip":true})");
    EXPECT_TRUE(checker()->TryToUpdate());
    EXPECT_EQ(scene.infoShown, 2);
    checker()->resetVersionInfo();
    EXPECT_FALSE(checker()->TryToUpdate()) << "no update";
}

TEST_F(VersionCheckerTest, QuestionGoesToTheServiceAndItsAnswerIsDecidedOn) {
    UpdateStandin service;
    service.setVersionReply(R"({"State":3,"UpdateTip":true,"Version":"1_2_3","LowerVersion":"1_0_0"})");
    engine::Settings::instance().set("version_service_url",
                                     "http://127.0.0.1:" + std::to_string(service.port()));
    GameData::sharedGameData()->getConfig().loadConfigureText(
        R"({"mconfig":{"appversioninfo":{"appname":"lqdz"}}})");
    SceneProbe scene;
    HallCore::sharedHallCore()->setCurrentScene(&scene);
    // Only sends the question. The answer is taken in during later frames, and the checker then
    // shows the information itself, without a call of TryToUpdate.
    checker()->CheckVersion();
    EXPECT_EQ(std::string(checker()->GetVersionNumber()), "") << "reset until the answer comes";
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (scene.infoShown == 0 && std::chrono::steady_clock::now() < end) {
        step(1.0f / 60.0f);
        // Leaves real time for the request to travel, as stepping alone advances only the engine's
        // clock.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(scene.infoShown, 1);
    EXPECT_EQ(std::string(checker()->GetVersionNumber()), "1_2_3");
    ASSERT_EQ(service.requests().size(), 1u);
    const std::string target = service.requests()[0].target;
    // The version value itself is left out of both comparisons, so the test doesn't depend on it.
    EXPECT_EQ(target.substr(0, target.find("&version=")), "/api/version/Checkupdate?gamecode=lqdz");
    EXPECT_NE(target.find("&os=1&channelId="), std::string::npos) << target;

    // A failed answer leaves no update: nothing is offered.
    service.setVersionReply("");
    checker()->CheckVersion();
    const auto end2 = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Nothing will be shown this time, so the probe can't tell when to stop. The loop waits until
    // no request is pending instead.
    while (engine::HttpClient::getInstance()->pendingCount() > 0 && std::chrono::steady_clock::now() < end2) {
        step(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The accepted state 3 of the first answer must not survive the failed second one.
    EXPECT_EQ(checker()->GetState(), 1);
    EXPECT_EQ(scene.infoShown, 1);
    engine::Settings::instance().remove("version_service_url");
}

}  // namespace
