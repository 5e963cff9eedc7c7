// The pay bridge's report of a payment to the activity service, on a loopback server: the device
// text, the key over device, user and time (checked with OpenSSL's MD5), the user's name converted
// from GBK and escaped.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <thread>

#include "hall/core/GameData.h"
#include "hall/core/ICore.h"
#include "hall/core/PayWrap.h"
#include "platform/engine/base/Settings.h"
#include "platform/engine/services/HttpClient.h"
#include "testing/EngineTest.h"
#include "testing/http/FormText.h"
#include "testing/http/HttpTestServer.h"

namespace {

// A fixture for tests that change process-wide state: the HTTP client, the settings and ICore
// outlive a single test.
class PayWrapReport : public testing_support::EngineTest {
protected:
    // Takes back what the test set. Without this the loopback address, which is dead once the
    // server is gone, and the GBK name would leak into later tests of the same program.
    void TearDown() override {
        engine::HttpClient::destroyInstance();
        engine::Settings::instance().remove("activity_service_base_url");
        ICore::sharedCore()->setLastGbName("");
        EngineTest::TearDown();
    }
};

TEST_F(PayWrapReport, SubmitPayInfoCarriesTheSignedDeviceUserAndOrder) {
    testing_support::HttpTestServer server([](const testing_support::HttpTestRequest&) {
        testing_support::HttpTestReply reply;
        reply.body = "{\"Successed\":true}";
        return reply;
    });
    ASSERT_NE(server.port(), 0);
    // Without the trailing "/": one is added.
    std::string base = server.url("/");
    base.pop_back();
    engine::Settings::instance().set("activity_service_base_url", base);
    ICore::sharedCore()->setLastGbName("\xd5\xc5 san");  // "张 san" in GBK
    PayWrap* wrap = PayWrap::create();
    // This reference keeps wrap alive over the frames stepped below, where pooled references may
    // be dropped.
    wrap->retain();
    wrap->notifyPayActivity("ORD-9", 7);
    // The request arrives on the server while this thread steps frames. Each round sleeps at least
    // 1 ms, so 5000 rounds give it at least 5 seconds before the size check fails.
    for (int i = 0; i < 5000 && server.requests().empty(); ++i) {
        step(0.01f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(server.requests().size(), 1u);
    const std::string target = server.requests()[0].target;
    const std::string path = "/MobileGameActivity/SubmitPayInfo?";
    ASSERT_EQ(target.rfind(path, 0), 0u) << target;
    std::map<std::string, std::string> p;
    // Cuts the query at each "&". The last piece ends at target.size(), so at becomes size + 1 and
    // the loop stops. Values stay escaped, which is why UserName is compared with percent signs.
    for (size_t at = path.size(); at < target.size();) {
        size_t end = target.find('&', at);
        if (end == std::string::npos) end = target.size();
        const std::string piece = target.substr(at, end - at);
        const size_t eq = piece.find('=');
        p[piece.substr(0, eq)] = piece.substr(eq + 1);
        at = end + 1;
    }
    char hard[32] = {0};
    GameData::sharedGameData()->getHardId(hard);
    const std::string device = p["MobileDeviceID"];
    EXPECT_EQ(device.rfind(std::string(hard) + ",", 0), 0u) << device;
    // Two commas mean three fields, the first being the hard id checked above.
    EXPECT_EQ(std::count(device.begin(), device.end(), ','), 2);
    const std::string time = p["Time"];
    ASSERT_EQ(time.size(), 13u) << "seconds and 000";
    EXPECT_EQ(time.substr(10), "000");
    const std::string user = std::to_string(ICore::sharedCore()->getUserId());
    EXPECT_EQ(p["UID"], user);
    // The key is computed from the values as they travelled, so it also proves that the same
    // device text and time were signed and sent.
    EXPECT_EQ(p["Key"], testing_support::md5Hex(device + "|" + user + "|" + time));
    EXPECT_EQ(p["UserName"], "%E5%BC%A0%20san") << "UTF-8 of the GBK name, escaped";
    EXPECT_EQ(p["OrderID"], "ORD-9");
    EXPECT_EQ(p["PayWeayID"], "7");
    EXPECT_EQ(p["MobileGameAbbr"], GameData::sharedGameData()->getConfig().getAppName());
    // The answer is taken and dropped.
    for (int i = 0; i < 5000 && engine::HttpClient::getInstance()->pendingCount() > 0; ++i) {
        step(0.01f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Released after the pending count has been waited for, so the answer still finds wrap alive.
    wrap->release();
}

}  // namespace
