/*
 * Drives the login manager with a scripted account plug-in and listens to the notifications that
 * come out. A test binds the plug-in to a mode, scripts its next answer and starts a login; the
 * answer arrives with the next stepped frame. In between, a flag in the hall core says that a
 * login is under way. That flag and the manager are shared across the process, so the fixture
 * resets both around the tests.
 */
#include "hall/services/MyUserManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "hall/core/HallCore.h"
#include "platform/engine/base/String.h"
#include "platform/engine/services/NotificationCenter.h"
#include "platform/plugin/PluginManager.h"
#include "platform/plugin/StandInPlugins.h"
#include "testing/EngineTest.h"

namespace {

using engine::plugin::ScriptedUserPlugin;

const char* const kNames[] = {
    "MyUserActionResult::onLoginSucceed",       "MyUserActionResult::onLoginFailed",
    "MyUserActionResult::onLoginCanceled",      "MyUserActionResult::onWeixinVersionNotSupport",
    "MyUserActionResult::onWeixinNotInstalled", "MyUserActionResult::onAuthorizeCancel"};

// Hears every notification the listener may post: (name, text of the object or "-").
class Heard : public engine::Ref {
public:
    Heard() {
        for (const char* name : kNames) {
            // The null object filter lets a post through whatever object it carries. A listener
            // has to be taken off the center before its release, as the tests do, so that no later
            // post reaches it.
            engine::NotificationCenter::getInstance()->addObserver(this, callfuncO_selector(Heard::on), name,
                                                                   nullptr);
        }
    }
    void on(engine::Ref* object) {
        auto* text = dynamic_cast<engine::String*>(object);
        // "-" stands both for no object and for an object that is not a string.
        seen.push_back(text ? text->getCString() : "-");
    }
    std::vector<std::string> seen;
};

class MyUserManagerTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::plugin::PluginManager::getInstance()->registerPlugin(
            "UserStandIn", engine::plugin::PluginKind::User,
            [] { return std::unique_ptr<engine::plugin::Plugin>(new ScriptedUserPlugin()); });
        HallCore::sharedHallCore()->setIsLogining(false);
    }
    void TearDown() override {
        MyUserManager::purgeManager();
        HallCore::sharedHallCore()->setIsLogining(false);
        EngineTest::TearDown();
    }
    ScriptedUserPlugin* plugin() {
        // Loading by name yields the plug-in the manager uses as well, so an answer scripted here
        // decides the manager's next login.
        return static_cast<ScriptedUserPlugin*>(
            engine::plugin::PluginManager::getInstance()->loadUserPlugin("UserStandIn"));
    }
    static bool logining() { return HallCore::sharedHallCore()->getIsLogining(); }
};

TEST_F(MyUserManagerTest, EveryAnswerPostsItsNotificationAndEndsTheLogin) {
    struct Case {
        int code;
        std::vector<std::string> heard;
    } cases[] = {
        {0, {"session-42"}}, {1, {"-"}}, {2, {}},    {3, {"-"}}, {4, {}}, {5, {}},
        {6, {"-"}},          {7, {"-"}}, {8, {"-"}},
    };
    MyUserManager* manager = MyUserManager::getInstance();
    ASSERT_TRUE(manager->setUserPlugin(MyUserManager::kModeThree, "UserStandIn"));
    for (const Case& c : cases) {
        // A new listener for each code, so seen holds the posts of one answer only.
        Heard* h = new Heard();
        plugin()->answerLoginWith(c.code, "m", "session-42");
        manager->loginByMode(MyUserManager::kModeThree);
        EXPECT_TRUE(logining()) << c.code << ": set until the plug-in answers";
        step(0.0f);
        EXPECT_FALSE(logining()) << c.code;
        EXPECT_EQ(h->seen, c.heard) << c.code;
        engine::NotificationCenter::getInstance()->removeAllObservers(h);
        h->release();
    }
    // The success was the first case. The eight other answers after it have not logged the plug-in
    // out again.
    EXPECT_TRUE(manager->isLoginedByMode(MyUserManager::kModeThree)) << "the success logged the plug-in in";
}

TEST_F(MyUserManagerTest, ModesWithoutAPlugInDoNothingAndLeaveNoLoginUnderWay) {
    MyUserManager* manager = MyUserManager::getInstance();
    ASSERT_TRUE(manager->setUserPlugin(MyUserManager::kModeTwo, "UserStandIn"));
    // Mode 5 lies outside the modes the manager accepts, so even a good plug-in name is turned
    // down.
    EXPECT_FALSE(manager->setUserPlugin(static_cast<MyUserManager::MyUserMode>(5), "UserStandIn"));
    EXPECT_FALSE(manager->setUserPlugin(MyUserManager::kModeFour, "IAPAlipay"))
        << "not a user-account plug-in";
    // The scripted answer is a success, so a call that wrongly reached the plug-in would show in
    // the flag or in the call count.
    plugin()->answerLoginWith(0, "ok", "s");
    // Every mode from 0 to 5 except the bound mode 2, plus a negative one. Neither a login nor a
    // switch may set the flag, since no answer would come to clear it.
    for (int mode : {0, 1, 3, 4, 5, -1}) {
        const auto m = static_cast<MyUserManager::MyUserMode>(mode);
        manager->loginByMode(m);
        EXPECT_FALSE(logining()) << mode;
        manager->switchByMode(m);
        EXPECT_FALSE(logining()) << mode;
        manager->logoutByMode(m);
        EXPECT_FALSE(manager->isLoginedByMode(m)) << mode;
    }
    step(0.0f);
    EXPECT_EQ(plugin()->loginCalls(), 0) << "only mode 2 has a plug-in";
    manager->switchByMode(MyUserManager::kModeTwo);
    // Switching accounts runs through a plug-in login, so it sets the same flag and accounts for
    // the single counted call.
    EXPECT_TRUE(logining());
    step(0.0f);
    EXPECT_FALSE(logining());
    EXPECT_EQ(plugin()->loginCalls(), 1);
}

TEST_F(MyUserManagerTest, APurgedManagerHearsNoLateAnswer) {
    MyUserManager* manager = MyUserManager::getInstance();
    ASSERT_TRUE(manager->setUserPlugin(MyUserManager::kModeTwo, "UserStandIn"));
    Heard* h = new Heard();
    plugin()->answerLoginWith(1, "late", "");
    manager->loginByMode(MyUserManager::kModeTwo);
    MyUserManager::purgeManager();  // ends the framework too: the queued answer goes with its plug-in
    EXPECT_EQ(MyUserManager::s_pManager, nullptr);
    // The frame that would have delivered the answer. TearDown() purges once more, so
    // purgeManager() also runs here with no manager left.
    step(0.0f);
    EXPECT_TRUE(h->seen.empty());
    engine::NotificationCenter::getInstance()->removeAllObservers(h);
    h->release();
}

}  // namespace
