/*
 * Tests the share kit against the scripted backend: opening, delivery in a later frame, and
 * handlers that must no longer be called. Each test starts with a new kit and backend, shares with
 * a handler that records what it hears, and runs frames by hand to let answers through.
 */
#include "platform/share/ShareKit.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/engine/director/Director.h"
#include "platform/share/ScriptedShareBackend.h"

namespace {

using engine::Director;
using namespace engine::share;

void frame() {
    Director::getInstance()->mainLoop(1.0f / 60.0f);
}

struct Heard {
    ShareState state;
    int platform;
    ShareContent content;
    std::string error;
    std::thread::id thread;
};

class ShareKitTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance()->reset();
        ShareKit::end();
        auto backend = std::make_unique<ScriptedShareBackend>();
        // The kit takes ownership on the next line, so this pointer holds only until the kit ends
        // or gets another backend.
        kitBackend = backend.get();
        kit()->setBackend(std::move(backend));
    }
    void TearDown() override {
        ShareKit::end();
        Director::getInstance()->reset();
    }
    ShareKit* kit() { return ShareKit::getInstance(); }
    ShareHandler recorder() {
        // The handler refers to the fixture, so TearDown ends the kit, and with it the pending
        // handlers, while the fixture still exists.
        return [this](ShareState s, int platform, const ShareContent& c, const std::string& e) {
            heard.push_back(Heard{s, platform, c, e, std::this_thread::get_id()});
        };
    }

    ScriptedShareBackend* kitBackend = nullptr;
    std::vector<Heard> heard;
};

TEST_F(ShareKitTest, SharesFailUntilTheKitIsOpenedWithAKey) {
    // Shared before any open, so the kit itself queues a Fail and the backend is not asked.
    kit()->share(kPlatformWeChatSession, {{"title", "t"}}, recorder());
    EXPECT_FALSE(kit()->open("", false));
    kitBackend->refuseOpen(true);
    EXPECT_FALSE(kit()->open("a1b2c3d4e5f6", false));
    EXPECT_FALSE(kit()->isOpen());
    frame();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].state, ShareState::Fail);
    EXPECT_TRUE(kitBackend->shared().empty());  // never reached the platform

    kitBackend->refuseOpen(false);
    EXPECT_TRUE(kit()->open("a1b2c3d4e5f6", false));
    EXPECT_TRUE(kit()->open("0123456789ab", false));  // reopened with the configured key
    EXPECT_EQ(kit()->appKey(), "0123456789ab");
}

TEST_F(ShareKitTest, AnswerReachesTheHandlerOnTheMainThreadInALaterFrame) {
    ASSERT_TRUE(kit()->open("0123456789ab", false));
    kitBackend->answerWith(ShareState::Success);
    // Only this platform gets its own answer; the session share still takes the general Success.
    kitBackend->answerPlatformWith(kPlatformWeChatTimeline, ShareState::Fail, "not installed");
    const ShareContent content{
        {"title", "Come and play"}, {"url", "http://example.invalid/d"}, {"type", "2"}};
    kit()->share(kPlatformWeChatSession, content, recorder());
    kit()->share(kPlatformWeChatTimeline, content, recorder());
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(kit()->pendingShares(), 2u);
    frame();
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].state, ShareState::Success);
    EXPECT_EQ(heard[0].platform, kPlatformWeChatSession);
    EXPECT_EQ(heard[0].content, content);
    EXPECT_EQ(heard[1].state, ShareState::Fail);
    EXPECT_EQ(heard[1].error, "not installed");
    EXPECT_EQ(kit()->pendingShares(), 0u);
    ASSERT_EQ(kitBackend->shared().size(), 2u);
    EXPECT_EQ(kitBackend->shared()[0].appKey, "0123456789ab");

    // A kit answering from its own thread, first Begin then the outcome; a repeated answer is ignored.
    kitBackend->holdAnswers();
    // The backend merely queues this ticket, so the only answers come from the thread below.
    uint64_t ticket = kit()->share(kPlatformWeChatSession, content, recorder());
    std::thread sdk([&] {
        kit()->answer(ticket, ShareState::Begin);
        kit()->answer(ticket, ShareState::Cancel);
        kit()->answer(ticket, ShareState::Success);
    });
    sdk.join();
    frame();
    // Two earlier results plus Begin and Cancel make four. Cancel is final and removes the entry,
    // so the Success is ignored.
    ASSERT_EQ(heard.size(), 4u);
    EXPECT_EQ(heard[2].state, ShareState::Begin);
    EXPECT_EQ(heard[3].state, ShareState::Cancel);
    EXPECT_EQ(heard[3].thread, std::this_thread::get_id());
}

TEST_F(ShareKitTest, HandlerOfAGoneOwnerIsNeverCalled) {
    ASSERT_TRUE(kit()->open("0123456789ab", false));
    kitBackend->holdAnswers();
    // Only the addresses matter: they serve as two distinct owners.
    int dialog = 0, scene = 0;
    kit()->share(kPlatformWeChatSession, {}, recorder(), &dialog);
    kit()->share(kPlatformWeChatTimeline, {}, recorder(), &scene);
    kit()->cancelHandlers(&dialog);
    kit()->cancelHandlers(nullptr);
    // Cancelling removed the kit's entry but not the backend's ticket, so both answers are
    // accepted here and the first is dropped on delivery.
    EXPECT_TRUE(kitBackend->answerNext(ShareState::Success));
    EXPECT_TRUE(kitBackend->answerNext(ShareState::Success));
    EXPECT_FALSE(kitBackend->answerNext(ShareState::Success));
    frame();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].platform, kPlatformWeChatTimeline);

    // A handler may share again from inside itself; the kit going away drops queued answers.
    kitBackend->answerWith(ShareState::Success);
    int nested = 0;
    kit()->share(kPlatformWeChatSession, {}, [&](ShareState, int, const ShareContent&, const std::string&) {
        ++nested;
        // Shares again only the first time. The outer entry is already settled by then, so the new
        // share gets its own ticket.
        if (nested == 1) kit()->share(kPlatformWeChatSession, {}, recorder());
    });
    frame();
    // The first frame runs the outer handler, which queues the inner answer; this one gives that
    // answer its turn.
    frame();
    EXPECT_EQ(nested, 1);
    EXPECT_EQ(heard.size(), 2u);
    kit()->share(kPlatformWeChatSession, {}, recorder());
    // The Success is queued but not delivered when the kit goes, so the count must stay at 2.
    ShareKit::end();
    frame();
    EXPECT_EQ(heard.size(), 2u);
}

}  // namespace
