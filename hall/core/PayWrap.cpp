/*
 * Passes wealth and member requests on to the shared core and game data, and reports a payment to
 * an activity service by HTTP GET. notifyPayActivity takes the current time, payActivityUrl builds
 * the address from device, user and order values, and the reply goes to an empty handler, so the
 * caller learns nothing of the outcome.
 */
#include "hall/core/PayWrap.h"

#include <ctime>

#include "hall/core/Charset.h"
#include "hall/core/GameData.h"
#include "hall/core/ICore.h"
#include "hall/ui/JniUtils.h"
#include "network/util/MD5.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/base/Settings.h"
#include "platform/engine/services/HttpClient.h"
#include "platform/engine/services/UrlEscape.h"

namespace {

std::string activityBase() {
    std::string url = engine::Settings::instance().getString("activity_service_base_url");
    // back() needs a non-empty string, so an empty setting is tested first and returned without a
    // slash.
    if (!url.empty() && url.back() != '/') url += '/';
    return url;
}

}  // namespace

PayWrap* PayWrap::create() {
    PayWrap* wrap = new PayWrap();
    wrap->autorelease();
    return wrap;
}

void PayWrap::queryWealth() {
    ICore* core = ICore::sharedCore();
    core->queryWealth(core->getUserId());
}

void PayWrap::exchangeWealth(double amount) {
    ICore* core = ICore::sharedCore();
    core->exchangeWealth(core->getUserId(), amount);
}

void PayWrap::updateMemberInfo() {
    GameData::sharedGameData()->updateMemberInfo();
}

std::string PayWrap::payActivityUrl(const char* orderId, int payWayId, long long seconds) {
    char hard[32] = {0}, imei[32] = {0}, system[32] = {0};
    GameData::sharedGameData()->getHardId(hard);
    JniUtils_getImei(imei);
    JniUtils_getSystemId(system);
    const std::string device = std::string(hard) + "," + imei + "," + system;
    ICore* core = ICore::sharedCore();
    const int userId = core->getUserId();
    // The same text goes into the key and the Time field, each with 000 added, so the two agree:
    // 1700000000 is sent as 1700000000000.
    const std::string time = std::to_string(seconds);
    const std::string key = md5Hex(device + "|" + std::to_string(userId) + "|" + time + "000");
    const std::string gbName = core->getLastGbName();
    const std::string name = Charset::convertText(1, gbName.c_str(), static_cast<long>(gbName.size()));
    const char* app = GameData::sharedGameData()->getConfig().getAppName();
    // A null app name or order id becomes an empty value, as adding a null pointer to a
    // std::string is undefined. The name is converted before it is escaped, so the escapes stand
    // for the converted bytes.
    return activityBase() + "MobileGameActivity/SubmitPayInfo?Key=" + key + "&MobileDeviceID=" + device +
           "&MobileGameAbbr=" + (app ? app : "") + "&UserName=" + engine::urlEscape(name) + "&Time=" + time +
           "000&UID=" + std::to_string(userId) + "&OrderID=" + (orderId ? orderId : "") +
           "&PayWeayID=" + std::to_string(payWayId);
}

void PayWrap::notifyPayActivity(const char* orderId, int payWayId) {
    const std::string url = payActivityUrl(orderId, payWayId, static_cast<long long>(std::time(nullptr)));
    HC_LOGI("PayWrap::notifyPayActivity: %s", url.c_str());
    engine::HttpRequest* request = engine::HttpRequest::create();
    request->setUrl(url);
    request->setRequestType(engine::HttpRequest::Type::Get);
    request->setTag("notifyPayActivity");
    request->setResponseCallback(this, httpresponse_selector(PayWrap::onPayActivityAnswered));
    engine::HttpClient::getInstance()->send(request);
}

void PayWrap::onPayActivityAnswered(engine::HttpClient*, engine::HttpResponse*) {}
