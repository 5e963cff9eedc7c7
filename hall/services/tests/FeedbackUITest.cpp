// The feedback panel on the package's art and texts, over a feedback client talking to the feedback
// stand-in on loopback: the cached conversation, the list answers, the length rules of a send, the
// optimistic bubble and what undoes it, the polling on a stepped clock and a released panel.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "hall/core/GameData.h"
#include "hall/core/HallCore.h"
#include "hall/services/FeedbackClient.h"
#include "hall/services/FeedbackMsgCache.h"
#include "hall/services/FeedbackUI.h"
#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/base/Settings.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/nodes/LabelTTF.h"
#include "platform/engine/nodes/Scene.h"
#include "platform/engine/services/HttpClient.h"
#include "testing/http/HttpSettle.h"
#include "testing/lobby/LobbyPackage.h"
#include "testing/services/FeedbackStandin.h"

namespace {

const char kKey[] = "dev_asdfghjk";

// Fixture holding one client and one panel as raw pointers. open() makes them, tests may replace
// or clear them, and TearDown() releases whatever is still set.
class FeedbackPanel : public testing_support::LobbyPackageTest {
protected:
    void SetUp() override {
        LobbyPackageTest::SetUp();
        engine::Settings::instance().set("feedback_service_base_url", standin.baseUrl());
        // The flag lives in the hall, not in the panel, and a true value keeps a panel from asking
        // for the list when it enters the stage. It has to start false for the request counts
        // below to hold.
        hall->setObtainedFeedbackMsgListOnce(false);
        hall->setFeedbackState(0);
        // The help scene that hosts the panel has loaded the common sheet.
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("base_all.plist");
    }
    void TearDown() override {
        // The panel goes before the client it was created over. Requests still under way are then
        // settled before the HTTP client is destroyed. The null checks cover a test that ended
        // early or cleared its pointer itself.
        if (panel) FeedbackProxy::releaseFeedbackUI(panel);
        if (client) FeedbackProxy::releaseFeedbackClient(client);
        settle();
        engine::HttpClient::destroyInstance();
        engine::Settings::instance().remove("feedback_service_base_url");
        LobbyPackageTest::TearDown();
    }
    void makeClient(const std::string& uid) {
        client = FeedbackProxy::createFeedbackClient(nullptr);
        FeedbackParas p = {{"uid", uid},
                           {"wifiID", "wifi-2"},
                           {"imeiID", "8612"},
                           {"systemID", "sys9"},
                           {"gameid", "364"},
                           {"key", kKey},
                           {"gamever", "1.0.0"},
                           {"sysver", "21"},
                           {"system", "Android"},
                           {"brand", "b"},
                           {"model", "m"},
                           {"channelid", "c"},
                           {"curLayer", "helpScene"}};
        client->setClientParas(p);
    }
    // The panel on stage over a client of uid.
    FeedbackUI* open(const std::string& uid = "88") {
        makeClient(uid);
        panel = FeedbackProxy::createFeedbackUI(client, -130);
        if (!panel) return nullptr;
        stage_->addChild(panel);
        // A zero step runs a frame without moving the clock, so the polling test can count its
        // seconds from this point.
        step(0);
        return panel;
    }
    static bool settle() { return testing_support::settleHttp(); }
    // The bubbles in order: "me:<text>" or "op:<text>".
    std::vector<std::string> bubbles() {
        std::vector<std::string> out;
        for (engine::Node* n : panel->getList().getItems()) {
            auto* item = dynamic_cast<FeedbackMsgCom*>(n);
            // List items that are not message bubbles are skipped, so the result can be shorter
            // than getItems().
            if (!item) continue;
            out.push_back((item->isReply() ? "op:" : "me:") +
                          item->getComponent()->getTextLabel()->getString());
        }
        return out;
    }
    std::string boxText() {
        Feedback_Toast* box = panel->getMessageBox();
        // "(none)" is returned when there is no box or the box has no label, which keeps both
        // apart from a box with an empty text.
        return box && box->getLabel() ? box->getLabel()->getString() : std::string("(none)");
    }
    size_t asked(const std::string& action) {
        size_t n = 0;
        for (const auto& v : standin.verdicts())
            if (v.params.count("action") && v.params.at("action") == action) ++n;
        return n;
    }

    // As a member it exists before SetUp() asks for its address and still answers while TearDown()
    // settles.
    testing_support::FeedbackStandin standin{kKey, "8612", "sys9", "wifi-2"};
    FeedbackClientDesign* client = nullptr;
    FeedbackUI* panel = nullptr;
};

TEST_F(FeedbackPanel, ShowsTheCachedConversationThenTheServicesAndKeepsItForTheNextPanel) {
    Json::Value cached(Json::arrayValue);
    Json::Value e;
    e["message"] = "cached question";
    e["message_time"] = 1700000000;
    e["reply"] = "cached answer";
    e["reply_time"] = 1700000100;
    cached.append(e);
    char hard[64] = {0};
    // The cache is addressed by user and hardware id together. Uid "88" is also the default of
    // open(); saved under another uid, the conversation would not appear in this panel.
    GameData::sharedGameData()->getHardId(hard);
    ASSERT_TRUE(FeedbackMsgCache::save("88", hard, cached));
    // Three shapes of a record: an empty reply, a full reply and no reply key at all. Only the
    // second one yields an operator bubble, so three records become four bubbles.
    standin.script("get_list", R"({"is_success": true, "message": "", "data": [
        {"message": "first one here", "message_time": 1700000200, "reply": "", "reply_time": 0},
        {"message": "second question", "message_time": 1700000300, "reply": "the answer", "reply_time": 1700000400},
        {"message": "third, no reply key", "message_time": 1700000500}]})");
    ASSERT_NE(open(), nullptr);
    // The cache at once; the stage entry asks for the list (once in the run).
    EXPECT_EQ(bubbles(), std::vector<std::string>({"me:cached question", "op:cached answer"}));
    ASSERT_EQ(panel->getList().getItems().size(), 2u);
    // The player's bubble stands right of the operator's.
    EXPECT_GT(panel->getList().getItems()[0]->getPositionX(), panel->getList().getItems()[1]->getPositionX());
    ASSERT_TRUE(settle());
    EXPECT_EQ(asked("get_list"), 1u);
    EXPECT_TRUE(hall->getObtainedFeedbackMsgListOnce());
    EXPECT_EQ(bubbles(), std::vector<std::string>({"me:first one here", "me:second question", "op:the answer",
                                                   "me:third, no reply key"}));
    // The cache counts records, not bubbles: the second question and its answer are one entry,
    // hence 3 here against 4 on the panel.
    EXPECT_EQ(FeedbackMsgCache::load("88", hard).size(), 3u);

    // A second panel in the same run shows the new cache and does not ask again.
    FeedbackProxy::releaseFeedbackUI(panel);
    // The panel is still a child of the stage after its release, so the test takes it off itself
    // before the pointer is reused.
    panel->removeFromParentAndCleanup(true);
    panel = FeedbackProxy::createFeedbackUI(client, -130);
    stage_->addChild(panel);
    step(0);
    ASSERT_TRUE(settle());
    // Still one request: the flag set in the hall by the first answer outlives the first panel.
    EXPECT_EQ(asked("get_list"), 1u);
    EXPECT_EQ(bubbles().size(), 4u);
}

TEST_F(FeedbackPanel, AnEmptyListShowsTheDefaultReplyOnly) {
    standin.script("get_list", R"({"is_success": true, "message": "", "data": []})");
    ASSERT_NE(open(), nullptr);
    ASSERT_TRUE(settle());
    EXPECT_EQ(bubbles(), std::vector<std::string>({"op:" + text("HLS_FEEDBACK_TEXT_DEFAULT_REPLY")}));
}

TEST_F(FeedbackPanel, TheSendCountsCharactersWithoutOuterSpaces) {
    ASSERT_NE(open(), nullptr);
    ASSERT_TRUE(settle());
    // Eight characters of three UTF-8 bytes each, 24 bytes in all. Counted in characters the text
    // sits exactly on the lower limit and has to arrive unchanged.
    const std::string eightChinese =
        "\xe4\xbd\xa0\xe5\xa5\xbd\xe4\xbd\xa0\xe5\xa5\xbd\xe4\xbd\xa0\xe5\xa5\xbd\xe4\xbd\xa0\xe5\xa5\xbd";
    // The limits are 8 and 120 characters after trimming, both inclusive: 7 and 121 are refused, 8
    // and 120 are sent. "   ab   " is 8 characters as typed but 2 once trimmed, so it is too
    // short, while spaces alone count as nothing typed.
    const struct {
        std::string typed;
        const char* key;  // the tip shown; null: sent
        // Null next to a null key means the text is sent but its content is not compared, as for
        // the 120 characters.
        const char* sentText;
    } cases[] = {
        {"", "HLS_FEEDBACK_TEXT_INPUT_NOTHING", nullptr},
        {"     ", "HLS_FEEDBACK_TEXT_INPUT_NOTHING", nullptr},
        {"   ab   ", "HLS_FEEDBACK_TEXT_INPUT_TOO_FEW", nullptr},
        {"1234567", "HLS_FEEDBACK_TEXT_INPUT_TOO_FEW", nullptr},
        {std::string(121, 'x'), "HLS_FEEDBACK_TEXT_INPUT_TOO_MUCH", nullptr},
        {"  12345678  ", nullptr, "12345678"},
        {eightChinese, nullptr, eightChinese.c_str()},
        {std::string(120, 'y'), nullptr, nullptr},
    };
    size_t submits = 0;
    for (const auto& c : cases) {
        panel->getEditBox()->setText(c.typed);
        panel->onSendButtonClicked(nullptr);
        if (c.key) {
            EXPECT_EQ(boxText(), text(c.key)) << c.typed;
            // A refused text stays in the edit box exactly as typed, outer spaces included, so the
            // player can go on editing it.
            EXPECT_EQ(panel->getEditBox()->getText(), c.typed);
        } else {
            ++submits;
            // Checked before settling: the box is emptied by the send itself, not by the service's
            // answer.
            EXPECT_EQ(panel->getEditBox()->getText(), "") << c.typed;
            ASSERT_TRUE(settle());
            EXPECT_EQ(boxText(), text("HLS_FEEDBACK_TEXT_SUBMIT_SUCCEED"));
            if (c.sentText) {
                EXPECT_EQ(standin.verdicts().back().params.at("msg"), c.sentText);
            }
        }
        // Checked after both branches, so a refused text that still reached the service would push
        // the count above submits.
        EXPECT_EQ(asked("submit_message"), submits) << c.typed;
    }
    for (const auto& v : standin.verdicts()) EXPECT_TRUE(v.problem.empty()) << v.problem;
}

TEST_F(FeedbackPanel, ASubmitShowsItsBubbleAtOnceAndARefusalOrAFaultTakesItBack) {
    standin.script("get_list", R"({"is_success": true, "message": "", "data": []})");
    ASSERT_NE(open(), nullptr);
    ASSERT_TRUE(settle());
    ASSERT_EQ(bubbles().size(), 1u);  // the default reply

    // A refusal is a normal HTTP reply whose is_success is false. The service's own message is
    // then shown word for word.
    standin.script("submit_message", R"({"is_success": false, "message": "too often", "data": ""})");
    panel->getEditBox()->setText("please help me");
    panel->onSendButtonClicked(nullptr);
    // Read before any frame runs, so the bubble cannot have come from an answer.
    EXPECT_EQ(bubbles().back(), "me:please help me");
    ASSERT_TRUE(settle());
    EXPECT_EQ(bubbles().size(), 1u);
    EXPECT_EQ(boxText(), "too often");

    standin.script("submit_message", "");
    // Now the request itself fails instead of being refused. There is no service message to show,
    // so the text comes from the package, and the bubble count drops from 2 back to 1 just the
    // same.
    standin.failWith(500);
    panel->getEditBox()->setText("please help me");
    panel->onSendButtonClicked(nullptr);
    EXPECT_EQ(bubbles().size(), 2u);
    ASSERT_TRUE(settle());
    EXPECT_EQ(bubbles().size(), 1u);
    EXPECT_EQ(boxText(), text("HLS_FEEDBACK_TIP_NETWORK_RESPOND_FAILED"));
    ASSERT_NE(panel->getMessageBox(), nullptr);
    EXPECT_TRUE(panel->getMessageBox()->hasOkButton());

    // Typing closes the box.
    panel->getEditBox()->setText("");
    // The test plays the edit box's own event by calling the handler directly with the box as its
    // only argument.
    FeedbackInput().editBoxEditingDidBegin(panel->getEditBox());
    EXPECT_EQ(panel->getMessageBox(), nullptr);
}

TEST_F(FeedbackPanel, WithoutAUserASubmitShowsTheLoginTextAndAddsNoBubble) {
    ASSERT_NE(open("0"), nullptr);
    const size_t before = bubbles().size();
    panel->getEditBox()->setText("a long enough text");
    panel->onSendButtonClicked(nullptr);
    EXPECT_EQ(boxText(), text("HLS_FEEDBACK_TIP_NOT_LOGINED"));
    EXPECT_EQ(bubbles().size(), before);
    ASSERT_TRUE(settle());
    EXPECT_EQ(standin.requestCount(), 0u);
}

TEST_F(FeedbackPanel, FourListAsksBeforeAnyAnswerSendTwo) {
    ASSERT_NE(open(), nullptr);  // the stage entry is the first ask
    // With the ask made on stage entry this makes four, and no frame runs in between, so no answer
    // can arrive before the last one.
    for (int i = 0; i < 3; ++i) panel->obtainFeedbackMsgList();
    ASSERT_TRUE(settle());
    EXPECT_EQ(asked("get_list"), 2u);
    // Once the answers are in, the throttle's count is back at zero, so later asks do not inherit
    // this burst.
    EXPECT_EQ(panel->getThrottle().counter(), 0);
}

TEST_F(FeedbackPanel, PollsForANewReplyAfterTenMinutesThenEveryFortyAndFetchesIt) {
    ASSERT_NE(open(), nullptr);
    ASSERT_TRUE(settle());
    panel->getEditBox()->setText("a question to answer");
    panel->onSendButtonClicked(nullptr);
    ASSERT_TRUE(settle());
    // The first settle delivers the submit's answer, which in turn asks for the list; the second
    // one sees that follow-up request through.
    ASSERT_TRUE(settle());
    // The entry's list and the one after the successful submit.
    EXPECT_EQ(asked("get_list"), 2u);
    // 599 and then 1 make 600 seconds, the ten minutes before the first check. Splitting the wait
    // shows that the check does not come early.
    step(599);
    ASSERT_TRUE(settle());
    EXPECT_EQ(asked("check_new_replay"), 0u);
    step(1);
    ASSERT_TRUE(settle());
    EXPECT_EQ(asked("check_new_replay"), 1u);
    EXPECT_EQ(asked("get_list"), 2u);  // no new reply

    standin.reply(88, "an answer", 1700001000);
    // The longer interval counts from the first check: 2399 + 1 = 2400 seconds, or forty minutes.
    step(2399);
    ASSERT_TRUE(settle());
    EXPECT_EQ(asked("check_new_replay"), 1u);
    step(1);
    ASSERT_TRUE(settle());
    // A check that finds a new reply starts a list request of its own, which needs a second
    // settle.
    ASSERT_TRUE(settle());
    EXPECT_EQ(asked("check_new_replay"), 2u);
    EXPECT_EQ(asked("get_list"), 3u);
    EXPECT_EQ(bubbles().back(), "op:an answer");

    // Off stage: no more polling.
    panel->retain();
    // Leaving without cleanup means that going off stage has to be enough to stop the polling. The
    // retain above keeps the panel alive with no parent.
    panel->removeFromParentAndCleanup(false);
    step(2400);
    ASSERT_TRUE(settle());
    EXPECT_EQ(asked("check_new_replay"), 2u);
    FeedbackProxy::releaseFeedbackUI(panel);
    panel->release();
    // Cleared because the panel has already been released here; TearDown() would otherwise release
    // it again.
    panel = nullptr;
}

TEST_F(FeedbackPanel, AReleasedPanelHearsNoLateAnswer) {
    standin.script("get_list", R"({"is_success": true, "message": "", "data": [{"message": "late one"}]})");
    ASSERT_NE(open(), nullptr);
    // Taken while the list request of the stage entry is still unanswered.
    const std::vector<std::string> before = bubbles();
    FeedbackProxy::releaseFeedbackUI(panel);
    // The release unhooks the panel from the client. The request still completes, as the count of
    // 1 below shows, but its answer no longer has a panel to change.
    EXPECT_EQ(client->getUIDelegate(), nullptr);
    ASSERT_TRUE(settle());
    EXPECT_EQ(asked("get_list"), 1u);
    EXPECT_EQ(bubbles(), before);
}

}  // namespace
