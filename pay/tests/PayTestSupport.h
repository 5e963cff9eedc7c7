#pragma once
// Shared set-up of the pay module's tests: a fresh engine with its own package and writable folders,
// fresh user defaults, the pay settings pointed at a stand-in, a stepped wall clock, and a device
// whose Java side answers the pay helpers as a device's would.

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "hall/ui/Base64.h"
#include "pay/IGameData.h"
#include "pay/PayClock.h"
#include "pay/PayConfig.h"
#include "platform/engine/base/Settings.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/services/FileUtils.h"
#include "platform/engine/services/HttpClient.h"
#include "platform/engine/services/UserDefault.h"
#include "testing/EngineTest.h"
#include "testing/TempDir.h"
#include "testing/http/FormText.h"
#include "testing/pay/PayProxyStandin.h"

namespace pay_test {

// A signature key of the proxy's kind (64 lower-case letters and digits), for tests only.
inline const char* testSignKey() {
    return "k3y0f64lowercaselettersanddigits0123456789abcdefghijklmnopqrstuv";
}

// Writes 31 characters at most and pads a shorter id with zeros, so the 20-digit SIM serial is
// followed by 11 of them. An id of 31 characters or more gets no terminator here; the caller's
// buffer must have room for one and already hold a zero there.
inline void copyId(char* out, const std::string& id) {
    std::strncpy(out, id.c_str(), 31);
}

// The device: ids, channel values and the Java side's pay helpers (canonical text and MD5 as the
// device computes them, not the client's own code).
class FakeGameData : public IGameData {
public:
    std::string appName = "lqdzmj";
    std::string hardId = "hard-01";
    std::string imei = "860000000000001";
    std::string imsi = "460000000000002";
    std::string sim = "89860000000000000003";
    std::string systemId = "sys-04";
    std::string password = "s3cret&pw";
    std::string nd91Appid = "91app";
    std::string bd1Appid = "bdapp";
    std::string sdkAppid;
    std::string thirdChannelid;
    // The carrier trade picks its store by this number: 1, 2 and 3 each have one, and the tests
    // expect an empty way_op for 0 and 7.
    int carrier = 1;
    std::string wostoreAppid = "wo-app";
    std::string egamesAppid = "eg-app";
    std::string mobileMMAppid = "mm-app";
    std::string wostoreThirdchannelid = "wo-3rd";
    std::string wechatPaychannelid = "wx-ch";
    int gameId = 364;
    int sdkNameId = 0;
    std::string clientChannelId = "100001";
    int recommenderId = 77;
    int versionCode = 12;
    std::string payExtraUrl;
    std::string versionName = "1.2.0";
    std::string md5uuid = "uuid";
    int firstPayActId = 0;
    std::string gameCode;
    std::vector<std::string> canonicalAsked;

    const char* getAppName() override { return appName.c_str(); }
    void getHardId(char* out) override { copyId(out, hardId); }
    std::string getLastOperatePwd() override { return password; }
    std::string getNd91Appid() override { return nd91Appid; }
    std::string getBD1Appid() override { return bd1Appid; }
    std::string getSDKAppid() override { return sdkAppid; }
    std::string getThirdChannelid() override { return thirdChannelid; }
    int getMobileCarriersID() override { return carrier; }
    std::string getWostoreAppid() override { return wostoreAppid; }
    std::string getEgamesAppid() override { return egamesAppid; }
    std::string getMobileMMAppid() override { return mobileMMAppid; }
    std::string getWostoreThirdchannelid() override { return wostoreThirdchannelid; }
    std::string getWechatPaychannelid() override { return wechatPaychannelid; }
    int getBD1GameId() override { return gameId; }
    int getSDKGameId() override { return gameId; }
    int getSDKNameID() override { return sdkNameId; }
    const char* getClientChannelId() override { return clientChannelId.c_str(); }
    void getImei(char* out) override { copyId(out, imei); }
    void getImsi(char* out) override { copyId(out, imsi); }
    void getSimSerialNumber(char* out) override { copyId(out, sim); }
    void getSystemId(char* out) override { copyId(out, systemId); }
    int getRecommenderID() override { return recommenderId; }
    int getVersionCode() override { return versionCode; }
    const char* getPayExtraUrl() override { return payExtraUrl.c_str(); }
    const char* getVersionName() override { return versionName.c_str(); }
    const char* getMD5UUID() override { return md5uuid.c_str(); }
    const char* makePayParams(const char* query) override {
        canonicalAsked.push_back(query);
        answer_ = testing_support::payCanonicalText(query);
        return answer_.c_str();
    }
    const char* MD5(const char* text) override {
        md5Answer_ = testing_support::md5Hex(text);
        return md5Answer_.c_str();
    }
    int getFirstPayActId() override { return firstPayActId; }
    const char* getGameCodeForFirstPay() override { return gameCode.c_str(); }
    int decode(const unsigned char* in, unsigned int length, std::vector<unsigned char>& out) override {
        return base64Decode(reinterpret_cast<const char*>(in), length, out);
    }
    // Builds a text that names its key and keeps a %d. A caller that formats it with 60000 yields
    // "<HLS_PAY_PRODUCT_DEPOSIT:60000>"; one that passes it on unformatted shows ":%d>", so a test
    // can see which happened. The next call overwrites the text.
    const char* getStringById(const char* key) override {
        text_ = std::string("<") + key + ":%d>";
        return text_.c_str();
    }
    virtual ~FakeGameData() = default;

private:
    std::string answer_;
    std::string md5Answer_;
    std::string text_;
};

class PayTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::FileUtils* files = engine::FileUtils::getInstance();
        // Both folders are read before the setters below replace them, so that TearDown can put
        // them back.
        savedRoot_ = files->getPackageRoot();
        savedWritable_ = files->getWritablePath();
        files->setPackageRoot(package_.path());
        files->setWritablePath(writable_.path());
        engine::UserDefault::getInstance()->reset();
        engine::Settings::instance().set("pay_sign_key", testSignKey());
        engine::Settings::instance().set("pay_proxy_base_url", proxy_.baseUrl());
        engine::Settings::instance().set("pay_config_base_url", proxy_.baseUrl());
        engine::Settings::instance().set("pay_activity_base_url", proxy_.baseUrl());
        // 26 December 2026, 20:00 local time.
        std::tm t{};
        t.tm_year = 126;
        t.tm_mon = 11;
        t.tm_mday = 26;
        t.tm_hour = 20;
        t.tm_isdst = -1;
        now_ = std::mktime(&t);
        // The clock reads now_ at each call, so a test moves time by changing that member.
        // TearDown removes the lambda, which holds this, before the fixture is destroyed.
        pay_clock::setClock([this] { return now_; });
        PayConfig::purgePayConfig();
    }
    void TearDown() override {
        // The HTTP client goes first, while the configuration and the clock that a late reply
        // might use are still in place.
        engine::HttpClient::destroyInstance();
        PayConfig::purgePayConfig();
        pay_clock::setClock(nullptr);
        for (const char* key :
             {"pay_sign_key", "pay_proxy_base_url", "pay_config_base_url", "pay_activity_base_url"}) {
            engine::Settings::instance().remove(key);
        }
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setPackageRoot(savedRoot_);
        files->setWritablePath(savedWritable_);
        engine::UserDefault::getInstance()->reset();
        EngineTest::TearDown();
    }

    // Steps frames until done holds, bounded in real time (the stand-in and the HTTP worker run on
    // real time).
    static bool stepUntil(const std::function<bool()>& done, double maxSeconds = 10.0) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            engine::Director::getInstance()->mainLoop(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    // Steps until every request sent has been answered.
    static bool settle() {
        return stepUntil([] { return engine::HttpClient::getInstance()->pendingCount() == 0; });
    }

    std::time_t now_ = 0;
    testing_support::TempDir package_;
    testing_support::TempDir writable_;
    testing_support::PayProxyStandin proxy_{testSignKey()};

private:
    std::string savedRoot_, savedWritable_;
};

}  // namespace pay_test
