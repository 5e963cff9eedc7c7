/*
 * Reads the shop's configuration from a JSON file into a back set and swaps it with the front set
 * that readers use, so a load does not rewrite lists being read. A load runs open('w'),
 * parsePayConfig and closeWriting; the swap waits for an open('r') that finds no other reader. A
 * download replaces the stored file and reloads it. After a load the first-pay record is requested
 * if the user has none or the day is new, and its entries mark matching products in the front set.
 * The reader and writer counts with the swapping and reloading flags decide which step may run.
 */
#include "pay/PayConfig.h"

#include <cstdint>
#include <cstdio>
#include <utility>

#include "hall/core/Charset.h"
#include "hall/ui/SimpleFileOperator.h"
#include "pay/IGameData.h"
#include "pay/PayClock.h"
#include "pay/PayJson.h"
#include "pay/PaySettings.h"
#include "pay/UrlGenerator.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/services/FileUtils.h"
#include "platform/engine/services/HttpClient.h"
#include "platform/engine/services/HttpResponse.h"
#include "platform/engine/services/UrlEscape.h"
#include "platform/engine/services/UserDefault.h"

namespace {

const char kConfigFile[] = "payconfig_new.json";
const char kUpdateTimeKey[] = "pay_config_update_time";
const char kFirstOpenKey[] = "payconfigreadkeyisfirstopen";
// In seconds, one day: 24 * 60 * 60.
const int kDownloadInterval = 86400;

PayConfig*& instance() {
    static PayConfig* config = nullptr;
    return config;
}

}  // namespace

PayConfig* PayConfig::sharedPayConfig() {
    // The reference from new belongs to instance() and is given back by purgePayConfig.
    if (!instance()) instance() = new PayConfig();
    return instance();
}

void PayConfig::purgePayConfig() {
    if (instance()) instance()->release();  // a request under way holds its own reference
    instance() = nullptr;
}

PayConfig::~PayConfig() {
    closeReading_c();
    clearAll();
}

std::string PayConfig::dateText(std::time_t t) {
    // The fields go in as the C library counts them, years from 1900 and months from 0, so 5 March
    // 2024 gives "01240205". The text serves for comparison with an earlier one from this method,
    // not for display.
    std::tm f = pay_clock::localFields(t);
    char text[40];
    std::snprintf(text, sizeof text, "%04d%02d%02d", f.tm_year, f.tm_mon, f.tm_mday);
    return text;
}

std::string PayConfig::lastDayKey() const {
    // Kept per user, so that one account's request does not count as today's for another on the
    // same device.
    return "payconfigreadkeylast:" + std::to_string(userId_);
}

std::string PayConfig::recordFileName() const {
    // A path relative to the writable directory; needRequstFirstPayConfig puts that directory in
    // front when it looks for the file.
    return ".fistPayConfigRecord/fistPayConfigRecord_" + std::to_string(userId_) + ".json";
}

// ---- the double buffer ----

bool PayConfig::open(char mode) {
    if (mode == 'r') {
        // Opening for reading fails only in the middle of a swap. Further readers are counted and
        // share the front set.
        if (swapping_) return false;
        // Makes up for a reload that was refused earlier; the mark stays until a reload succeeds.
        if (reloadPending_ && reloadConfig()) reloadPending_ = false;
        // Has to come before the count goes up, because a swap needs zero readers. A refusal is no
        // error here: the reader gets the front set as it stands.
        refreshBuffer();
        ++readers_;
        return true;
    }
    if (mode == 'w') {
        if (swapping_) return false;
        if (writers_ > 0) {
            HC_LOGW("refreshing buffer !!! ");
            return false;
        }
        // The single writer starts with empty back lists, so parsing appends to nothing old.
        // closeWriting has to follow, or later writers and swaps are refused.
        resetContainer();
        writers_ = 1;
        return true;
    }
    return false;
}

bool PayConfig::reopenForReading() {
    // The own read is given up first, since a newer set cannot be swapped in while it counts.
    closeReading_c();
    return open('r');
}

void PayConfig::closeReading_c() {
    if (isReading()) closeReading();
}

void PayConfig::close() {
    // Stops at zero, so a surplus close does not make the count negative and hide a later reader.
    if (readers_ > 0) --readers_;
}

void PayConfig::closeWriting() {
    // Without readers the old front lists are emptied already here, so pointers to their entries
    // do not survive a load. The next open('r') brings in the new set.
    if (readers_ <= 0) clearBuffer();
    writers_ = 0;
}

void PayConfig::clearBuffer() {
    // Leaves the lists alone while somebody reads, and does nothing before the first swap has
    // filled the front.
    if (readers_ > 0 || !front_.sky || !front_.items) return;
    front_.items->clear();
    if (front_.values) front_.values->clear();
}

void PayConfig::resetContainer() {
    // Parts can be missing at the first load and again after the first swap, which moves the empty
    // front pointers to the back. Whatever exists is reused.
    if (!back_.items || !back_.values || !back_.sky) {
        if (!back_.items) back_.items.reset(new std::vector<PayItem>());
        if (!back_.values) back_.values.reset(new std::vector<PayValue>());
        if (!back_.sky) back_.sky.reset(new SkyPayConfig());
        back_.items->clear();
        back_.values->clear();
        return;
    }
    back_.items->clear();
    back_.values->clear();
}

bool PayConfig::refreshBuffer() {
    // A swap during a write would publish half a set, and a swap under a reader would exchange the
    // lists in use. A reload under way blocks it too.
    if (writers_ > 0 || readers_ > 0 || swapping_ || reloading_) {
        HC_LOGW("transfer PayConfig to Buffer Failed, w: %d, r: %d", writers_, readers_);
        return false;
    }
    swapping_ = true;
    // Without new data the front stays, so opening again does not swap the older set back in.
    if (back_.complete() && newData_) {
        // The outgoing lists are emptied before they become the back set, ready for the next load.
        if (front_.sky) clearBuffer();
        std::swap(back_.items, front_.items);
        std::swap(back_.values, front_.values);
        std::swap(back_.sky, front_.sky);
        newData_ = false;
    }
    swapping_ = false;
    return true;
}

bool PayConfig::reloadConfig() {
    HC_LOGI("reloading Config ");
    // Refuses a nested call, for instance when something reached from loadPayConfig asks for a
    // reload again.
    if (reloading_) return false;
    reloading_ = true;
    if (swapping_ || writers_ > 0) {
        // Too early to write: the wish is noted and the next open('r') carries it out.
        reloadPending_ = true;
        reloading_ = false;
        return false;
    }
    loadPayConfig();
    newData_ = true;
    reloading_ = false;
    HC_LOGI("reload config success !");
    return true;
}

void PayConfig::clearAll() {
    // Assigning fresh sets drops the lists and the SMS limits of both sides, so entries handed out
    // earlier are gone.
    back_ = Set();
    front_ = Set();
}

// ---- download and parsing ----

void PayConfig::preRequestPayConfig() {
    long long last = engine::UserDefault::getInstance()->getIntegerForKey(kUpdateTimeKey, 0);
    // Strictly more than a day must have passed: with 1000000 stored, 1086400 does not ask and
    // 1086401 does. A missing time counts as 0 and asks.
    if (last + kDownloadInterval < static_cast<long long>(pay_clock::now())) requestPayConfig();
}

void PayConfig::requestPayConfig() {
    const char* app = gameData_ ? gameData_->getAppName() : "";
    // For an app name "abc" the path after the base is activity/abc/payconfig_new.json. Missing
    // game data or a null name leaves that part empty.
    std::string url = pay_settings::configBaseUrl() + "activity/" + (app ? app : "") + "/" + kConfigFile;
    engine::HttpRequest* request = engine::HttpRequest::create();
    request->setUrl(url);
    request->setRequestType(engine::HttpRequest::Type::Get);
    request->setTag("payconfig");
    request->setResponseCallback(this, httpresponse_selector(PayConfig::onPayConfigResponse));
    engine::HttpClient::getInstance()->send(request);
}

void PayConfig::onPayConfigResponse(engine::HttpClient*, engine::HttpResponse* response) {
    if (!response || !response->isSucceed()) {
        HC_LOGW("PayConfig::requestPayConfig: no configuration (%s)",
                response ? response->getErrorBuffer() : "");
        return;
    }
    std::string body = response->getResponseDataString();
    // Parsed here merely as a test; reloadConfig reads the stored file again and fills the back
    // set from it.
    Json::Value parsed;
    if (!pay_json::parseObject(body, parsed)) {
        // An error page served as a success would replace a good file with an empty shop; the
        // stored file stays and the next opening asks again.
        HC_LOGW("PayConfig::requestPayConfig: the download is not a JSON object and is not stored");
        return;
    }
    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (files->getWritablePath().empty() || !files->writeFile(kConfigFile, body)) {
        HC_LOGW("PayConfig::requestPayConfig: %s cannot be written", kConfigFile);
        return;
    }
    // Written after the file is stored, so a failed download or write does not start the day's
    // pause.
    engine::UserDefault::getInstance()->setIntegerForKey(kUpdateTimeKey, static_cast<int>(pay_clock::now()));
    engine::UserDefault::getInstance()->flush();
    reloadConfig();
}

void PayConfig::loadPayConfig() {
    // Leaves without touching the back set when another write or a swap is under way.
    if (!open('w')) return;
    engine::FileUtils* files = engine::FileUtils::getInstance();
    std::string text;
    // The downloaded copy in the writable directory wins; the plain file name is the fallback when
    // there is none to read.
    bool read =
        !files->getWritablePath().empty() && files->getFileData(files->getWritablePath() + kConfigFile, text);
    if (!read) read = files->getFileData(kConfigFile, text);
    if (read) parsePayConfig(text);
    closeWriting();
    // The back set holds what was just read; without this a load outside reloadConfig (the one at
    // each login) would never reach the front once a first swap has happened.
    newData_ = true;
    // Comes after parsing, because the request carries the firstPayActId just read.
    DealWithFirstPayConfig();
}

// Appends to the back set and therefore needs open('w') before it, which creates the three parts
// and empties the lists. A text that is not an object leaves those lists empty.
void PayConfig::parsePayConfig(const std::string& text) {
    using namespace pay_json;
    Json::Value root;
    if (!parseObject(text, root)) {
        HC_LOGW("PayConfig::loadPayConfig: %s is not a JSON object", kConfigFile);
        return;
    }
    const Json::Value& payconfig = object(root, "payconfig");
    const Json::Value& modes = member(object(payconfig, "paymodes"), "paymode");
    if (modes.isArray()) {
        for (Json::ArrayIndex i = 0; i < modes.size(); ++i) {
            const Json::Value& m = modes[i];
            // A pay mode counts as supported with any number but 0, and unsupported ones do not
            // enter the list.
            if (intAt(m, "support") == 0) continue;
            PayItem item;
            item.support = intAt(m, "support");
            item.paymodeid = intAt(m, "paymodeid");
            item.paymodename = textAt(m, "paymodename");
            back_.items->push_back(item);
        }
    }
    const Json::Value& firstpay = object(object(payconfig, "activity"), "firstpay");
    // Here the value has to be exactly 1: a 2 would list a pay mode above but leaves first pay
    // off.
    firstPaySupported = intAt(firstpay, "support") == 1;
    firstPayActId = intAt(firstpay, "actid");
    paytype = intAt(payconfig, "paytype");

    const Json::Value& products = member(object(payconfig, "products"), "product");
    if (products.isArray()) {
        for (Json::ArrayIndex i = 0; i < products.size(); ++i) {
            const Json::Value& p = products[i];
            // An entry that is not an object is skipped, so a product's place in the list can
            // differ from its place in the file.
            if (!p.isObject()) continue;
            PayValue v;
            v.sid = textAt(p, "sid");
            v.exchangeid = intAt(p, "exchangeid");
            v.price = intAt(p, "price");
            v.productnum = intAt(p, "productnum");
            v.icontype = intAt(p, "icontype");
            v.producttype = intAt(p, "producttype");
            v.title = textAt(p, "title");
            v.description = textAt(p, "description");
            v.chargepoint = intAt(p, "chargepoint");
            v.labeltype = intAt(p, "labeltype");
            v.firstpayrewardnum = intAt(p, "firstpayrewardnum");
            v.firstpaydescription = textAt(p, "firstpaydescription");
            v.firstpaychargepoint = intAt(p, "firstpaychargepoint");
            const Json::Value& ids = member(p, "paymodeids");
            // A product without such an array keeps an empty list of pay modes.
            if (ids.isArray()) {
                for (Json::ArrayIndex k = 0; k < ids.size(); ++k) v.paymodeids.push_back(intOf(ids[k]));
            }
            std::string ext = textAt(p, "ext_args");
            v.ext_args = Charset::convertText(1, ext.c_str(), static_cast<long>(ext.size()));
            back_.values->push_back(v);
        }
    }
    const Json::Value& sms = object(payconfig, "SMSconfig");
    // The SMS limits are overwritten one by one, as resetContainer does not reset this part and it
    // may still hold values of an older set.
    SkyPayConfig& sky = *back_.sky;
    sky.devicedaymax = intAt(sms, "devicedaymax");
    sky.devicemonthmax = intAt(sms, "devicemonthmax");
    sky.userdaymax = intAt(sms, "userdaymax");
    sky.usermonthmax = intAt(sms, "usermonthmax");
    sky.userStart = intAt(sms, "userstart");
    sky.maxparvalue = intAt(sms, "maxparvalue");
    sky.channelid = textAt(sms, "channelid");
}

// ---- the first-pay record ----

void PayConfig::DealWithFirstPayConfig() {
    if (needRequstFirstPayConfig()) requstFirstPayConfig();
}

bool PayConfig::needRequstFirstPayConfig() {
    // A negative id means there is no user to ask for.
    if (userId_ < 0) return false;
    engine::FileUtils* files = engine::FileUtils::getInstance();
    bool haveRecord =
        !files->getWritablePath().empty() && files->isFileExist(files->getWritablePath() + recordFileName());
    // Without a record isNewDay is not called, so its side effect on the first-open mark does not
    // happen then.
    return !haveRecord || isNewDay();
}

bool PayConfig::isNewDay() {
    std::string today = dateText(pay_clock::now());
    // The default stands for a user who has not been asked for yet and counts as another day.
    std::string last = engine::UserDefault::getInstance()->getStringForKey(lastDayKey().c_str(), "00000000");
    if (today == last) return false;
    // Set on a new day and put back to 0 by recordToday once an answer has come. Unlike the last
    // day, this mark is shared by the users of the device.
    engine::UserDefault::getInstance()->setIntegerForKey(kFirstOpenKey, 1);
    engine::UserDefault::getInstance()->flush();
    return true;
}

void PayConfig::recordToday() {
    engine::UserDefault* defaults = engine::UserDefault::getInstance();
    defaults->setStringForKey(lastDayKey().c_str(), dateText(pay_clock::now()));
    defaults->setIntegerForKey(kFirstOpenKey, 0);
    defaults->flush();
}

void PayConfig::requstFirstPayConfig() {
    // The getters expect zeroed buffers of 32 bytes; without game data they stay empty and the
    // device text is just its four commas.
    char hard[32] = {0}, imei[32] = {0}, system[32] = {0}, imsi[32] = {0}, sim[32] = {0};
    if (gameData_) {
        gameData_->getHardId(hard);
        gameData_->getImei(imei);
        gameData_->getSystemId(system);
        gameData_->getImsi(imsi);
        gameData_->getSimSerialNumber(sim);
    }
    // Taken once, because Time and the signed text must carry the same moment. Appending 000 turns
    // seconds into milliseconds.
    long long t = static_cast<long long>(pay_clock::now());
    char keyText[96];
    // For activity 5, user 42 and time 1700000000 the text is "5|42|1700000000000"; its MD5 goes
    // out as Key.
    std::snprintf(keyText, sizeof keyText, "%d|%d|%lld000", firstPayActId, userId_, t);
    std::string devices = std::string(hard) + "," + imei + "," + system + "," + imsi + "," + sim;
    char query[160];
    std::snprintf(query, sizeof query, "?ActId=%d&UserId=%d&DeviceId=", firstPayActId, userId_);
    std::string url = pay_settings::activityBaseUrl() + "RechargeActivity/GetRechargeActivity" + query +
                      engine::urlEscape(devices) + "&Time=" + std::to_string(t) +
                      "000&Key=" + md5Hex(keyText);
    engine::HttpRequest* request = engine::HttpRequest::create();
    request->setUrl(url);
    request->setRequestType(engine::HttpRequest::Type::Get);
    request->setTag("firstpay");
    request->setResponseCallback(this, httpresponse_selector(PayConfig::onFirstPayResponse));
    // The reply belongs to the user asked for, even if another user signs in meanwhile.
    request->setUserData(reinterpret_cast<void*>(static_cast<intptr_t>(userId_)));
    engine::HttpClient::getInstance()->send(request);
}

void PayConfig::onFirstPayResponse(engine::HttpClient*, engine::HttpResponse* response) {
    // Reads back the id stored in the request. A null response has none, so it counts for the
    // current user.
    int asked = response
                    ? static_cast<int>(reinterpret_cast<intptr_t>(response->getHttpRequest()->getUserData()))
                    : userId_;
    // Checked before recordToday, so a late reply for another account does not mark the present
    // user's day as done.
    if (asked != userId_) {
        HC_LOGW("PayConfig::requstFirstPayConfig: the reply for another user is dropped");
        return;
    }
    // A failed answer also counts for the day. With an older record the next request waits for a
    // new day; without a record the next load asks again.
    recordToday();
    if (!response || !response->isSucceed()) return;
    std::string body = response->getResponseDataString();
    if (body.empty()) return;
    parseFirstPayActData(body);
    if (!SimpleFileOperator::saveToFile(recordFileName().c_str(), body.c_str())) {
        HC_LOGW("PayConfig::requstFirstPayConfig: the first-pay record cannot be stored");
    }
    // Needed after parsing, since the new entries take effect only through the marks on the front
    // products.
    updatePayValuesForFirstPay();
}

bool PayConfig::parseFirstPayActData(const std::string& text) {
    using namespace pay_json;
    Json::Value root;
    // Unreadable text leaves the earlier first-pay state in place. The result true means that the
    // text was read, not that first pay is open.
    if (!parseAny(text, root)) return false;
    firstPayActive = boolAt(root, "Successed");
    firstPayItems_.clear();
    firstPayGameCode.clear();
    if (firstPayActive) {
        const Json::Value& data = member(root, "Data");
        if (data.isArray()) {
            for (Json::ArrayIndex i = 0; i < data.size(); ++i) {
                const Json::Value& e = data[i];
                // Skips the nulls that ModifyPayConfigData leaves in place of bought entries.
                if (!e.isObject()) continue;
                FirstPayItem item;
                item.GameCode = textAt(e, "GameCode");
                item.GoodsPrice = intAt(e, "GoodsPrice");
                item.GoodsType = intAt(e, "GoodsType");
                // The first code that is not empty stands for the whole offer.
                if (firstPayGameCode.empty() && !item.GameCode.empty()) firstPayGameCode = item.GameCode;
                firstPayItems_.push_back(item);
            }
        }
        // A granted offer without entries has nothing to sell and counts as inactive.
        if (firstPayItems_.empty()) firstPayActive = false;
    } else {
        HC_LOGI("PayConfig: first pay refused: %s", textAt(root, "Message").c_str());
    }
    return true;
}

void PayConfig::updatePayValuesForFirstPay() {
    std::vector<PayValue>* values = front_.values.get();
    if (!values) return;
    // Both sides must agree: the server's record has to be active and the configuration has to
    // support first pay.
    bool on = firstPayActive && firstPaySupported;
    for (PayValue& v : *values) {
        // The mark is taken back first, so a product whose entry has gone since the last pass
        // loses it.
        v.isFirstPay = false;
        if (!on) continue;
        for (const FirstPayItem& item : firstPayItems_) {
            // Price and type must both match: an entry with price 6 and type 1 marks that product,
            // not one with price 6 and type 2.
            if (item.GoodsPrice == v.price && item.GoodsType == v.producttype) {
                v.isFirstPay = true;
                break;
            }
        }
    }
}

void PayConfig::UpdatePayConfigData() {
    if (userId_ < 0) return;
    // Works from the stored record without a request; a missing or empty one leaves the present
    // state alone.
    std::string text = SimpleFileOperator::loadFromFile(recordFileName().c_str());
    if (text.empty()) return;
    parseFirstPayActData(text);
    updatePayValuesForFirstPay();
}

// Takes a bought offer out of the stored record and applies the rest at once, so the product loses
// its first-pay mark without asking the server.
void PayConfig::ModifyPayConfigData(FirstPayItem* bought) {
    if (!bought || userId_ < 0) return;
    std::string text = SimpleFileOperator::loadFromFile(recordFileName().c_str());
    Json::Value root;
    if (text.empty() || !pay_json::parseObject(text, root)) return;
    bool otherOpen = false;
    Json::Value* data = root.isMember("Data") ? &root["Data"] : nullptr;
    if (data && data->isArray()) {
        for (Json::ArrayIndex i = 0; i < data->size(); ++i) {
            Json::Value& e = (*data)[i];
            if (!e.isObject()) continue;
            if (pay_json::intAt(e, "GoodsPrice") == bought->GoodsPrice &&
                pay_json::intAt(e, "GoodsType") == bought->GoodsType) {
                // Blanked instead of removed, so the indexes of the loop stay valid. Buying 6/1
                // out of 6/1 and 30/1 leaves a null and 30/1.
                e = Json::Value();
            } else {
                otherOpen = true;
            }
        }
    }
    // When the last open entry has been bought, the whole offer is closed; buying 30/1 next in
    // that example ends here.
    if (!otherOpen) root["Successed"] = false;
    SimpleFileOperator::saveToFile(recordFileName().c_str(), root);
    // Reads the saved file back and rebuilds firstPayItems_. If bought points into that list it is
    // invalid afterwards, so it must not be used below this call.
    UpdatePayConfigData();
}
