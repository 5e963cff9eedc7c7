// The feedback client against the feedback stand-in on loopback: signatures checked by OpenSSL, the
// posted bodies, the answers as the listener hears them, failures and a client released before its
// answer.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "hall/services/FeedbackClient.h"
#include "hall/services/FeedbackMsgCache.h"
#include "platform/engine/base/AutoreleasePool.h"
#include "platform/engine/base/Settings.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/services/FileUtils.h"
#include "platform/engine/services/HttpClient.h"
#include "testing/StageTest.h"
#include "testing/TempDir.h"
#include "testing/services/FeedbackStandin.h"

namespace {

// Kept outside the listener, so a test can reset it between cases by assigning a new Heard. The
// state starts at -100, which no answer here gives, so a callback that never came differs from a
// refused state, which is -1.
struct Heard {
    std::vector<std::string> events;
    int state = -100;
    std::string message;
    Json::Value data;
    FeedbackParas failed, sent;
};

// Turns each callback into a short event name plus its values, so a test can compare the whole
// sequence at once. It holds a reference, which is why the fixture declares heard before listener.
class Listener : public FeedbackUIDesign {
public:
    explicit Listener(Heard& h) : h_(h) {}
    bool isDebug() override { return false; }
    void onSubmitFeedbackOk(bool ok, const char* message) override {
        h_.events.push_back(ok ? "submit ok" : "submit refused");
        h_.message = message;
    }
    void onObtainFeedbackMsgListOk(bool ok, Json::Value& data, const char* message) override {
        h_.events.push_back(ok ? "list ok" : "list refused");
        h_.data = data;
        h_.message = message;
    }
    void onObtainFeedbackStateOk(bool ok, int state, const char* message) override {
        h_.events.push_back(ok ? "state ok" : "state refused");
        h_.state = state;
        h_.message = message;
    }
    void onRespondFault() override { h_.events.push_back("fault"); }
    // The message may be null here, so only its presence is noted. The answer callbacks copy
    // theirs into a string and need a pointer that is not null.
    void onSendRequestFailed(FeedbackParas& paras, const char* message) override {
        h_.events.push_back(message ? "send failed with text" : "send failed");
        h_.failed = paras;
    }
    void onRequestSent(FeedbackParas& paras) override {
        h_.events.push_back("sent");
        h_.sent = paras;
    }

private:
    Heard& h_;
};

const char kKey[] = "dev_qwertyui";

class FeedbackClientTest : public testing_support::StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        // The setting ends in a slash on purpose: the addresses built from it have to come out
        // with a single slash before "client".
        engine::Settings::instance().set("feedback_service_base_url", standin.baseUrl() + "/");
        client = FeedbackProxy::createFeedbackClient(&listener);
        FeedbackParas p = {{"uid", "77"},
                           {"wifiID", "wifi-1"},
                           {"imeiID", "3544"},
                           {"systemID", "andr"},
                           {"gameid", "364"},
                           {"key", kKey},
                           {"gamever", "1.2.3"},
                           {"sysver", "19"},
                           {"system", "Android"},
                           {"brand", "Br&nd"},
                           {"model", "M 1"},
                           {"channelid", "ch9"},
                           {"curLayer", "helpScene"}};
        client->setClientParas(p);
    }
    void TearDown() override {
        // A test that releases the client itself sets the pointer to null, which keeps it from
        // being released twice.
        if (client) FeedbackProxy::releaseFeedbackClient(client);
        engine::HttpClient::destroyInstance();
        engine::Settings::instance().remove("feedback_service_base_url");
        StageTest::TearDown();
    }
    // Runs frames until done() holds, or returns false after ten seconds of real time. The
    // condition is tested before the first frame, so nothing runs if it already holds. The short
    // sleep lets the network side work between frames.
    bool stepUntil(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            engine::Director::getInstance()->mainLoop(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    // Waits for the requests to end, not for a callback, and returns at once when none is pending.
    // What the listener heard has to be checked separately.
    bool settle() {
        return stepUntil([] { return engine::HttpClient::getInstance()->pendingCount() == 0; });
    }

    testing_support::FeedbackStandin standin{kKey, "3544", "andr", "wifi-1"};
    Heard heard;
    Listener listener{heard};
    FeedbackClientDesign* client = nullptr;
};

TEST_F(FeedbackClientTest, SubmitThenListThenStateAgainstTheService) {
    recordLogs();
    // Has bytes outside ASCII and the characters &, =, + and %, which would break or change a form
    // body if they were not escaped. The list answer below has to bring the same text back.
    const std::string text = "\xe4\xbd\xa0\xe5\xa5\xbd & a=b+c%";
    client->submitFeedbackMessage(text.c_str());
    // The player's message is told before the answer.
    ASSERT_EQ(heard.events, std::vector<std::string>({"sent"}));
    EXPECT_EQ(heard.sent["feedbackType"], "0");
    EXPECT_EQ(heard.sent["message"], text);
    ASSERT_TRUE(settle());
    EXPECT_EQ(heard.events.back(), "submit ok");

    // Filed under 77, the uid the fixture gives the client. The state query then gives 2, and the
    // list shows the reply beside the message.
    standin.reply(77, "thanks", 1800000000);
    client->obtainFeedbackState();
    ASSERT_TRUE(settle());
    EXPECT_EQ(heard.events.back(), "state ok");
    EXPECT_EQ(heard.state, 2);

    client->obtainFeedbackMsgList();
    ASSERT_TRUE(settle());
    EXPECT_EQ(heard.events.back(), "list ok");
    ASSERT_EQ(heard.data.size(), 1u);
    EXPECT_EQ(heard.data[0]["message"].asString(), text);
    EXPECT_EQ(heard.data[0]["reply"].asString(), "thanks");

    const auto verdicts = standin.verdicts();
    ASSERT_EQ(verdicts.size(), 3u);
    for (const auto& v : verdicts) EXPECT_TRUE(v.problem.empty()) << v.problem;
    // The order of the fields is checked, not just their presence. A submit starts with the same
    // six fields as the other requests and adds six on the game version and the device after the
    // signature.
    EXPECT_EQ(verdicts[0].order,
              std::vector<std::string>({"action", "uid", "hardsign", "gameid", "msg", "sign", "gamever",
                                        "sysver", "system", "brand", "model", "channelid"}));
    EXPECT_EQ(verdicts[0].params.at("brand"), "Br&nd");
    EXPECT_EQ(verdicts[0].params.at("model"), "M 1");
    const std::vector<std::string> six = {"action", "uid", "hardsign", "gameid", "msg", "sign"};
    EXPECT_EQ(verdicts[1].order, six);
    EXPECT_EQ(verdicts[1].params.at("action"), "check_new_replay");
    EXPECT_EQ(verdicts[2].order, six);
    EXPECT_EQ(verdicts[2].params.at("action"), "get_list");
    // The body starts with a separator, before the first field.
    EXPECT_EQ(verdicts[2].body.substr(0, 8), "&action=");

    // Neither the key nor the signature is logged.
    const std::string sign = client->getParas()["sign"];
    ASSERT_EQ(sign.size(), 32u);
    EXPECT_TRUE(logged("feedback post data: "));
    EXPECT_FALSE(logged(sign));
    EXPECT_FALSE(logged(kKey));
}

TEST_F(FeedbackClientTest, StateAnswersAsTheListenerHearsThem) {
    // A refusal gives the state -1 even when the answer carries data 2. Values of the wrong JSON
    // type are not converted: data "2" is read as 0, message 5 as an empty text, and is_success
    // "true" as a refusal.
    const struct {
        const char* body;
        const char* event;
        int state;
        const char* message;
    } cases[] = {
        {R"({"is_success":false,"message":"x","data":2})", "state refused", -1, "x"},
        {R"({"is_success":true,"data":2})", "state ok", 2, ""},
        {R"({"is_success":true,"data":"2","message":5})", "state ok", 0, ""},
        {R"({"is_success":"true","data":2})", "state refused", -1, ""},
    };
    for (const auto& c : cases) {
        standin.script("check_new_replay", c.body);
        heard = Heard();
        client->obtainFeedbackState();
        ASSERT_TRUE(settle());
        ASSERT_EQ(heard.events, std::vector<std::string>({c.event})) << c.body;
        EXPECT_EQ(heard.state, c.state) << c.body;
        EXPECT_EQ(heard.message, c.message) << c.body;
    }
}

TEST_F(FeedbackClientTest, WithoutAUserNothingIsSentAndASubmitIsReported) {
    // A uid has to be a number above zero to count as a user. Without one, the list and state
    // calls end silently, while the submit reports back with the unsent message in its paras.
    for (const char* uid : {"0", "-5", ""}) {
        FeedbackParas p = client->getParas();
        p["uid"] = uid;
        client->setClientParas(p);
        heard = Heard();
        client->submitFeedbackMessage("hello");
        client->obtainFeedbackMsgList();
        client->obtainFeedbackState();
        // Checked without running a frame, so the failure has to be reported inside the call
        // itself.
        ASSERT_EQ(heard.events, std::vector<std::string>({"send failed"})) << uid;
        EXPECT_EQ(heard.failed["tag"], "submitFeedbackMessage");
        EXPECT_EQ(heard.failed["feedbackType"], "0");
        EXPECT_EQ(heard.failed["userID"], uid);
        EXPECT_EQ(heard.failed["message"], "hello");
    }
    EXPECT_EQ(standin.requestCount(), 0u);
}

TEST_F(FeedbackClientTest, FailedOrUnreadableAnswersFaultOnlyTheSubmit) {
    // With 500 all three requests fail. With 200 the submit gets text that does not parse, and the
    // list gets "[1]", which parses but is not an object. Both rounds give the same two events, so
    // a failed list or state stays silent.
    for (int status : {500, 200}) {
        standin.failWith(status);
        if (status == 200) {
            standin.script("submit_message", "not json");
            standin.script("get_list", "[1]");
            standin.script("check_new_replay", "");
        }
        heard = Heard();
        client->submitFeedbackMessage("m");
        client->obtainFeedbackMsgList();
        if (status == 500) client->obtainFeedbackState();
        ASSERT_TRUE(settle());
        EXPECT_EQ(heard.events, std::vector<std::string>({"sent", "fault"})) << status;
    }
    // A wrong key: the service refuses to verify.
    standin.script("submit_message", "");
    FeedbackParas p = client->getParas();
    p["key"] = "abc_defghijk";
    client->setClientParas(p);
    heard = Heard();
    client->submitFeedbackMessage("m");
    ASSERT_TRUE(settle());
    EXPECT_EQ(heard.events.back(), "submit refused");
    EXPECT_EQ(heard.message, "sign does not match");
}

TEST_F(FeedbackClientTest, AnAnswerAfterReleaseReachesNoListener) {
    client->obtainFeedbackState();
    client->obtainFeedbackMsgList();
    // Both requests are still awaiting their answers here. The pool is cleared once now, so that
    // releases left to it take effect before the answers arrive, and once after them. The final
    // count of 2 shows that the service was really asked, so the silence comes from the release.
    FeedbackProxy::releaseFeedbackClient(client);
    client = nullptr;
    engine::AutoreleasePool::instance().clear();  // the client stays alive for its answers
    ASSERT_TRUE(settle());
    engine::AutoreleasePool::instance().clear();
    EXPECT_TRUE(heard.events.empty());
    EXPECT_EQ(standin.requestCount(), 2u);
}

TEST_F(FeedbackClientTest, TypesAddressesAndTags) {
    // The values 3 and -1 lie just outside the known types and get the default tag. The address is
    // the same for all types, since the action travels in the body.
    const struct {
        int type;
        const char* action;
        const char* tag;
    } cases[] = {{0, "submit_message", "feedback_submit_message"},
                 {1, "get_list", "feedback_get_list"},
                 {2, "check_new_replay", "feedback_check_new_replay"},
                 {3, "", "feedback_default_error"},
                 {-1, "", "feedback_default_error"}};
    for (const auto& c : cases) {
        const auto t = static_cast<FeedbackRequestType>(c.type);
        EXPECT_EQ(FeedbackClient::getOpType(t), c.action);
        EXPECT_EQ(FeedbackClient::getTag(t), c.tag);
        EXPECT_EQ(FeedbackClient::getUrl(t), standin.baseUrl() + "/client/mobilegameapi.aspx");
    }
    // The mask covers the value up to the next & or the end of the text. "hardsign=" contains
    // "sign=" but stays readable, so the name has to be matched together with its leading &.
    EXPECT_EQ(FeedbackClient::maskedForLog("&a=1&sign=abcdef&b=2"), "&a=1&sign=***&b=2");
    EXPECT_EQ(FeedbackClient::maskedForLog("&a=1&sign=abcdef"), "&a=1&sign=***");
    EXPECT_EQ(FeedbackClient::maskedForLog("&hardsign=x"), "&hardsign=x");
}

// The panel's list throttle between the client and the service: asks while an answer is awaited.
TEST_F(FeedbackClientTest, FourListAsksBeforeAnyAnswerSendTwoRequests) {
    FeedbackListThrottle throttle;
    std::vector<bool> sent;
    for (int i = 0; i < 4; ++i) {
        const bool send = throttle.shouldSend();
        sent.push_back(send);
        if (send) client->obtainFeedbackMsgList();
    }
    // Of four asks in a row the first and the fourth go out and the two between are held back. A
    // lost answer thus delays the list by two asks instead of blocking it for good.
    EXPECT_EQ(sent, std::vector<bool>({true, false, false, true}));
    ASSERT_TRUE(settle());
    EXPECT_EQ(standin.requestCount(), 2u);
    EXPECT_EQ(heard.events, std::vector<std::string>({"list ok", "list ok"}));
    // The client is not given the throttle, so its user has to report each answer: two requests
    // went out, hence two calls.
    throttle.answered();
    throttle.answered();
    EXPECT_EQ(throttle.counter(), 0);
    EXPECT_TRUE(throttle.shouldSend());  // after the answers the next ask sends at once
}

TEST(FeedbackListThrottleTest, AnswersNeverTakeTheCounterBelowZero) {
    // An answer that nobody asked for leaves the counter at 0 instead of -1, so the next ask is
    // still sent.
    FeedbackListThrottle t;
    t.answered();
    EXPECT_EQ(t.counter(), 0);
    EXPECT_TRUE(t.shouldSend());
    EXPECT_FALSE(t.shouldSend());  // 1 left
    t.answered();
    EXPECT_EQ(t.counter(), 0);
    EXPECT_TRUE(t.shouldSend());
}

// Moves the writable folder to a temporary one, where the cache files of a test stay apart from
// those of others.
class FeedbackCacheTest : public FeedbackClientTest {
protected:
    void SetUp() override {
        FeedbackClientTest::SetUp();
        engine::FileUtils* files = engine::FileUtils::getInstance();
        // FileUtils is a single shared instance, so the old path is kept and put back in
        // TearDown() for the tests that follow.
        savedWritable_ = files->getWritablePath();
        files->setWritablePath(dir.path());
    }
    void TearDown() override {
        engine::FileUtils::getInstance()->setWritablePath(savedWritable_);
        FeedbackClientTest::TearDown();
    }
    testing_support::TempDir dir;
    std::string savedWritable_;
};

TEST_F(FeedbackCacheTest, ListAnswerCachedAndReloadedPerUser) {
    // Null stands for no conversation; an empty list would be an array and not null.
    EXPECT_TRUE(FeedbackMsgCache::load("77", "wifi-1").isNull());  // none yet
    client->submitFeedbackMessage("first");
    ASSERT_TRUE(settle());
    standin.reply(77, "answer", 1800000000);
    client->obtainFeedbackMsgList();
    ASSERT_TRUE(settle());
    ASSERT_EQ(heard.events.back(), "list ok");
    ASSERT_TRUE(FeedbackMsgCache::save("77", "wifi-1", heard.data));
    EXPECT_EQ(FeedbackMsgCache::fileName("77"), "feedbackmsg_77.json");

    // A later run reads the same conversation back, plainly stored.
    const Json::Value back = FeedbackMsgCache::load("77", "wifi-1");
    EXPECT_EQ(back, heard.data);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0]["message"].asString(), "first");
    EXPECT_EQ(back[0]["reply"].asString(), "answer");
    Json::Value onDisk;
    // Read from the disk without load(), which shows that the file is ordinary JSON under the name
    // made from the uid.
    ASSERT_TRUE(Json::Reader().parse(dir.read("feedbackmsg_77.json"), onDisk));
    EXPECT_EQ(onDisk, heard.data);
    // The wifi id is the same and only the uid differs, so one user does not get another's
    // conversation.
    EXPECT_TRUE(FeedbackMsgCache::load("78", "wifi-1").isNull());

    // Unreadable or not a list: no conversation.
    for (const char* text : {"not json", "{\"a\":1}", ""}) {
        ASSERT_TRUE(dir.write("feedbackmsg_77.json", text));
        EXPECT_TRUE(FeedbackMsgCache::load("77", "wifi-1").isNull()) << text;
    }
}

}  // namespace
