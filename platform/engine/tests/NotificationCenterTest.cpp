/*
 * Posts notifications through the shared center and checks who hears them, in what order and on
 * which thread. Each Listener writes its name and the posted text into the fixture's log, so
 * comparing the log with an expected list shows both the receivers and their order. A plain post
 * has reached its observers by the time the call returns, while a thread-safe post waits in a
 * queue until the next step of the engine. The tests also cover observers added or removed in the
 * middle of a post, and the release of queued objects, whether they are delivered or dropped.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/base/String.h"
#include "platform/engine/services/NotificationCenter.h"
#include "testing/EngineTest.h"

namespace {

using engine::NotificationCenter;

NotificationCenter* center() {
    return NotificationCenter::getInstance();
}

class Listener : public engine::Ref {
public:
    explicit Listener(std::string name, std::vector<std::string>* log) : name_(std::move(name)), log_(log) {}
    // Logs "any:x" when listener "any" gets the String "x". With a null object, or one that is not
    // a String, the cast gives null and the bare name is logged.
    void onNote(engine::Ref* object) {
        auto* text = dynamic_cast<engine::String*>(object);
        log_->push_back(name_ + (text ? ":" + text->getString() : std::string()));
        // Runs after the entry is written, so a hook that removes its own listener still leaves a
        // trace of this call.
        if (hook) hook();
    }
    std::function<void()> hook;

private:
    std::string name_;
    std::vector<std::string>* log_;
};

class NotificationCenterTest : public testing_support::EngineTest {
protected:
    // Outlives the scenes and observers that write to it (they go in TearDown).
    std::vector<std::string> log;
};

TEST_F(NotificationCenterTest, ObjectFilterSelectsObservers) {
    engine::String* x = engine::String::create("x");
    engine::String* y = engine::String::create("y");
    Listener any("any", &log), onlyX("onlyX", &log), otherName("other", &log);
    center()->addObserver(&any, callfuncO_selector(Listener::onNote), "N", nullptr);
    center()->addObserver(&onlyX, callfuncO_selector(Listener::onNote), "N", x);
    center()->addObserver(&otherName, callfuncO_selector(Listener::onNote), "M", nullptr);
    center()->addObserver(&any, callfuncO_selector(Listener::onNote), "N", nullptr);  // duplicate: ignored

    struct Case {
        engine::Ref* object;
        std::vector<std::string> expected;
    };
    // The observer filtered on x misses the post that carries y, while the unfiltered one hears
    // all three posts. "other" listens to M and must never show up here.
    const Case cases[] = {
        {x, {"any:x", "onlyX:x"}},
        {y, {"any:y"}},
        {nullptr, {"any", "onlyX"}},  // a post without an object reaches filtered observers too
    };
    for (const Case& c : cases) {
        log.clear();
        center()->postNotification("N", c.object);
        EXPECT_EQ(c.expected, log);
    }

    center()->removeObserver(&onlyX, "N");
    center()->removeObserver(&onlyX, "N");  // again: harmless
    // One registration each for any and otherName makes 2. Had the duplicate been stored, any
    // alone would give 2 and the sum would be 3.
    EXPECT_EQ(2, center()->removeAllObservers(&any) + center()->removeAllObservers(&otherName));
    log.clear();
    center()->postNotification("N", x);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(0u, center()->observerCount());
}

// A post must cope with its observer list changing under it: a removed observer is skipped even if
// its turn had not come, and an added one is first heard on the following post.
TEST_F(NotificationCenterTest, ObserversChangedDuringAPost) {
    Listener first("first", &log), second("second", &log), third("third", &log), added("added", &log);
    const auto sel = callfuncO_selector(Listener::onNote);
    // first removes itself and second, and adds a new observer; third still runs, added waits.
    first.hook = [&]() {
        center()->removeObserver(&first, "N");
        center()->removeAllObservers(&second);
        center()->addObserver(&added, sel, "N", nullptr);
    };
    center()->addObserver(&first, sel, "N", nullptr);
    center()->addObserver(&second, sel, "N", nullptr);
    center()->addObserver(&third, sel, "N", nullptr);
    center()->postNotification("N");
    EXPECT_EQ((std::vector<std::string>{"first", "third"}), log);

    log.clear();
    // The hook of first does not run again because first is gone, so added is not registered anew.
    // The log follows registration order, third before added.
    center()->postNotification("N");
    EXPECT_EQ((std::vector<std::string>{"third", "added"}), log);
}

TEST_F(NotificationCenterTest, ThreadSafePostsArriveOnTheMainThreadNextFrame) {
    Listener listener("L", &log);
    // Overwritten on every delivery, so it ends up holding the thread of the last one.
    std::thread::id deliveredOn;
    listener.hook = [&deliveredOn]() { deliveredOn = std::this_thread::get_id(); };
    center()->addObserver(&listener, callfuncO_selector(Listener::onNote), "Battery", nullptr);

    const int kThreads = 4;
    const int kPosts = 50;
    // Static because a local struct cannot use its function's automatic variables, and atomic
    // because the worker threads construct events at the same time.
    static std::atomic<int> alive{0};
    struct Event : engine::String {
        Event() { ++alive; }
        ~Event() override { --alive; }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t]() {
            for (int i = 0; i < kPosts; ++i) {
                auto* e = new Event();
                e->setString(std::to_string(t) + "." + std::to_string(i));
                center()->postNotificationThreadSafe("Battery", e);  // the queue owns e now
            }
        });
    }
    // Joining first means all posts are queued before the checks: the log is still empty and 4 *
    // 50 = 200 events are alive.
    for (auto& th : threads) th.join();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(kThreads * kPosts, alive.load());

    step(1.0f / 60);
    EXPECT_EQ(std::this_thread::get_id(), deliveredOn);
    ASSERT_EQ(static_cast<size_t>(kThreads * kPosts), log.size());
    // Posts of different threads may interleave freely, so each pass picks out one thread's lines
    // by prefix, such as "L:2.", and expects them numbered 0 to 49 without a gap.
    for (int t = 0; t < kThreads; ++t) {  // each thread's posts in its own order
        int next = 0;
        for (const std::string& line : log) {
            if (line.rfind("L:" + std::to_string(t) + ".", 0) == 0) {
                EXPECT_EQ("L:" + std::to_string(t) + "." + std::to_string(next), line);
                ++next;
            }
        }
        EXPECT_EQ(kPosts, next);
    }
    EXPECT_EQ(0, alive.load());  // released after delivery

    // Posts dropped undelivered (the engine reset) still release their objects.
    center()->postNotificationThreadSafe("Battery", new Event());
    // No step runs between this post and the reset, so the event is still in the queue when the
    // engine goes.
    resetEngine();
    EXPECT_EQ(0, alive.load());
}

}  // namespace
