/*
 * Turns the JSON text of mconfig.json into typed settings and answers lookups on them.
 * loadConfigure fetches the text, loadConfigureText resets the object and parses, and readRoot
 * walks the tree, handing the larger blocks to readRoomConfig, readUtils and readPay. A missing or
 * mistyped block travels on as a shared null value, from which the small read helpers take
 * nothing, so the member defaults survive. Order matters in two places: the safe box switch is
 * read before the pay block, and "usingsdk" before the block it names. The lookups return pointers
 * into the stored settings, so they must not be kept across another load.
 */
#include "hall/core/GameConfig.h"

#include <json/json.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/engine/base/JsonText.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/services/FileUtils.h"

namespace {

// Every read goes through these: jsoncpp's own accessors assert (throw) on a value of the wrong type,
// so a value is converted only after its type has been checked.
const Json::Value& nullValue() {
    // One static null serves every failed lookup, so the helpers can return references without one
    // ever pointing to a destroyed temporary.
    static const Json::Value value;
    return value;
}

// Never fails: a non-object parent or an absent key gives the shared null. Lookups can therefore
// be nested without a test at each level.
const Json::Value& member(const Json::Value& object, const char* key) {
    if (!object.isObject()) return nullValue();
    const Json::Value* value = object.find(key, key + std::strlen(key));
    return value ? *value : nullValue();
}

// The object under key; a value of another type counts as missing (null).
const Json::Value& block(const Json::Value& object, const char* key) {
    const Json::Value& value = member(object, key);
    return value.isObject() ? value : nullValue();
}

// A number outside the int range, such as 3000000000, is not an Int for jsoncpp and leaves out
// unchanged, as does the text "1".
void readInt(const Json::Value& object, const char* key, int& out) {
    const Json::Value& value = member(object, key);
    if (value.isInt()) out = value.asInt();
}

// Takes only JSON true or false; a 1 here does not switch anything on, whereas the "support"
// switches read by readInt need the number.
void readBool(const Json::Value& object, const char* key, bool& out) {
    const Json::Value& value = member(object, key);
    if (value.isBool()) out = value.asBool();
}

void readText(const Json::Value& object, const char* key, std::string& out) {
    const Json::Value& value = member(object, key);
    if (value.isString()) out = value.asString();
}

// An integer becomes its decimal text, a string is kept as it is, anything else leaves out unchanged.
void readIntOrText(const Json::Value& object, const char* key, std::string& out) {
    const Json::Value& value = member(object, key);
    if (value.isString()) {
        out = value.asString();
    } else if (value.isInt64()) {
        out = std::to_string(value.asInt64());
    } else if (value.isUInt64()) {
        // Reached only by numbers above the signed 64-bit range; smaller ones were taken by the
        // branch before.
        out = std::to_string(value.asUInt64());
    }
}

// "a.b.c": the first three pieces cut at each '.', converted as decimal numbers.
void splitVersion(const std::string& text, int& major, int& minor, int& build) {
    // Empty text leaves all three outputs as the caller had them.
    if (text.empty()) return;
    int* outs[3] = {&major, &minor, &build};
    size_t start = 0;
    for (int i = 0; i < 3; ++i) {
        const size_t dot = text.find('.', start);
        const std::string piece =
            text.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        errno = 0;
        // A piece without leading digits gives 0, so "1..3" is 1, 0, 3. A missing piece differs
        // from an empty one: "2.5" leaves build untouched, while "2.5." sets it to 0.
        long v = std::strtol(piece.c_str(), nullptr, 10);
        // long can be wider than int, so a huge piece is held at the int limits instead of
        // wrapping in the cast.
        if (v > INT_MAX) v = INT_MAX;
        if (v < INT_MIN) v = INT_MIN;
        *outs[i] = static_cast<int>(v);
        if (dot == std::string::npos) return;
        start = dot + 1;
    }
}

}  // namespace

const GameConfig::RoomState* GameConfig::RoomConfig::stateFor(int count) const {
    for (const RoomState& state : states_) {
        // Both bounds are inclusive, and the first match wins where ranges overlap: with 0..50
        // followed by 50..100, a count of 50 takes the first. A state whose "max" was missing has
        // max 0.
        if (state.min <= count && state.max >= count) return &state;
    }
    return nullptr;
}

// Null means that no state covers the count; a matching state without a name gives an empty text
// instead.
const char* GameConfig::RoomConfig::getStateName(int count) const {
    const RoomState* state = stateFor(count);
    return state ? state->name.c_str() : nullptr;
}

const char* GameConfig::RoomConfig::getStateImage(int count) const {
    const RoomState* state = stateFor(count);
    return state ? state->image.c_str() : nullptr;
}

const char* GameConfig::RoomConfig::getRankImage(const char* name) const {
    // A null name must not reach find, which would build a std::string from it; it is treated as a
    // name without an entry.
    const auto it = name ? ranks_.find(name) : ranks_.end();
    // The default serves only names without an entry. An entry that lacks its own picture returns
    // an empty text.
    return it != ranks_.end() ? it->second.rank.c_str() : defaultRank_.c_str();
}

const char* GameConfig::RoomConfig::getRankBgImage(const char* name) const {
    const auto it = name ? ranks_.find(name) : ranks_.end();
    return it != ranks_.end() ? it->second.rankbg.c_str() : defaultRankBg_.c_str();
}

bool GameConfig::getGameVersion(int& major, int& minor, int& build) {
    splitVersion(gameVersion_, major, minor, build);
    return true;
}

bool GameConfig::getHallVersion(int& major, int& minor, int& build) {
    splitVersion(hallVersion_, major, minor, build);
    return true;
}

// Uses find rather than the index operator, so asking for an unknown key does not create an empty
// record.
const GameConfig::CustomDebug* GameConfig::getCustomDebug(const std::string& key) const {
    const auto it = debug_.find(key);
    return it != debug_.end() ? &it->second : nullptr;
}

void GameConfig::loadConfigure() {
    std::string text;
    // Without the file's text this returns before loadConfigureText, so the reset there does not
    // run and the object stays as it was.
    if (!engine::FileUtils::getInstance()->getFileData("mconfig.json", text)) {
        HC_LOGE("can not read configure xml file!");
        return;
    }
    if (!loadConfigureText(text)) HC_LOGE("GameConfig::loadConfigure: mconfig.json is not a JSON object");
}

bool GameConfig::loadConfigureText(const std::string& json) {
    *this = GameConfig();  // a load gives exactly the file's settings, never a merge with an earlier one
    Json::Value root;
    // The reset has already happened, so a failed parse leaves defaults. An object without
    // "mconfig" still counts as success, because readRoot ignores the null block.
    if (!engine::parseJsonText(json, root) || !root.isObject()) return false;
    readRoot(block(root, "mconfig"));
    return true;
}

void GameConfig::readDebug(const std::string& key, const Json::Value& owner) {
    const Json::Value& debug = block(owner, "debug");
    if (debug.isNull()) return;
    // The record is created only once a debug block is known to exist, so a null from
    // getCustomDebug means that there was none. Missing fields keep 0 and empty text.
    CustomDebug& record = debug_[key];
    readInt(debug, "use", record.use);
    readIntOrText(debug, "value", record.value);
}

void GameConfig::readRoot(const Json::Value& mconfig) {
    if (mconfig.isNull()) return;
    // Of these eight blocks only the nested "debug" part is stored, under the block's own name.
    for (const char* key :
         {"hallip", "roomip", "gameip", "areaid", "hallport", "roomport", "gameport", "agrentgroup"}) {
        const Json::Value& owner = block(mconfig, key);
        if (!owner.isNull()) readDebug(key, owner);
    }
    const Json::Value& offline = block(mconfig, "offline");
    readInt(offline, "support", offlineSupport_);
    readInt(offline, "deposit", offlineDeposit_);

    readRoomConfig(block(mconfig, "roomconfig"));

    const Json::Value& gameconfig = block(mconfig, "gameconfig");
    const Json::Value& gametype = block(gameconfig, "gametype");
    readBool(gametype, "isscoregame", scoreGame_);
    readBool(gametype, "isdepositgame", depositGame_);
    readInt(block(gameconfig, "nolauncher"), "support", gameNoLauncher_);

    const Json::Value& version = block(mconfig, "appversioninfo");
    readInt(version, "gameid", gameId_);
    readText(version, "appname", appName_);
    readIntOrText(version, "clientid", clientId_);
    readText(version, "hallversion", hallVersion_);
    readText(version, "gameversion", gameVersion_);
    readInt(version, "resoptimize", resOptimize_);

    readUtils(block(mconfig, "utils"));

    readIntOrText(block(mconfig, "nd91"), "appid", nd91Appid_);
    readIntOrText(block(mconfig, "bd1"), "appid", bd1Appid_);
    readText(mconfig, "usingsdk", usingSdk_);
    if (!usingSdk_.empty()) {
        // The value of "usingsdk" is itself a key of mconfig. With "usingsdk": "nd91" the block
        // "nd91" is read a second time, and sdkAppid_ ends up equal to nd91Appid_. A name without
        // a block leaves the SDK fields at their defaults.
        const Json::Value& sdk = block(mconfig, usingSdk_.c_str());
        readIntOrText(sdk, "appid", sdkAppid_);
        readIntOrText(sdk, "thirdchannelid", sdkThirdChannelId_);
        readInt(sdk, "sdkid", sdkId_);
        readIntOrText(sdk, "payver", sdkPayVer_);
    }

    // "paymethods" is read and ignored.
    HC_LOGD("not channel");
}

void GameConfig::readRoomConfig(const Json::Value& roomconfig) {
    if (roomconfig.isNull()) return;
    const Json::Value& ranks = block(roomconfig, "roomranks");
    readText(ranks, "defaultrank", roomConfig_.defaultRank_);
    readText(ranks, "defaultrankbg", roomConfig_.defaultRankBg_);

    // The list needs member for its last step, since block would turn an array into null.
    const Json::Value& states = member(block(roomconfig, "roomstates"), "roomstate");
    if (states.isArray()) {
        for (Json::ArrayIndex i = 0; i < states.size(); ++i) {
            const Json::Value& element = states[i];
            // A malformed element is skipped alone; the rest of the list still counts.
            if (!element.isObject()) continue;
            RoomState state;
            readText(element, "name", state.name);
            readText(element, "image", state.image);
            readInt(element, "min", state.min);
            readInt(element, "max", state.max);
            // Appending keeps the file order, on which stateFor relies to pick between overlapping
            // ranges.
            roomConfig_.states_.push_back(state);
        }
    }
    const Json::Value& rankList = member(ranks, "roomrank");
    if (rankList.isArray()) {
        for (Json::ArrayIndex i = 0; i < rankList.size(); ++i) {
            const Json::Value& element = rankList[i];
            if (!element.isObject()) continue;
            RoomRank rank;
            readText(element, "name", rank.name);
            readText(element, "rank", rank.rank);
            readText(element, "rankbg", rank.rankbg);
            // Keyed by name, so of two entries with the same name the later one replaces the
            // earlier. An entry without a name is stored under the empty text.
            roomConfig_.ranks_[rank.name] = rank;
        }
    }
    readInt(block(roomconfig, "roomPanelType"), "type", roomPanelType_);
}

void GameConfig::readUtils(const Json::Value& utils) {
    if (utils.isNull()) return;
    // Must stay ahead of readPay, which consults safeBox_; read later, it would still be 0 there
    // and silver sales would be switched off.
    readInt(block(utils, "safebox"), "support", safeBox_);

    const Json::Value& auth = block(utils, "authlogin");
    readInt(auth, "support", authLogin_);
    readBool(auth, "postlogin", postLogin_);
    readBool(auth, "debugmode", authDebugMode_);
    readBool(auth, "ownswitchable", ownSwitchable_);

    readPay(block(utils, "pay"));

    const Json::Value& checkin = block(utils, "checkin");
    readInt(checkin, "support", checkin_);
    readInt(checkin, "actid", checkinActId_);
    // The debug block is kept only for a feature that is switched on; the same holds for welfare
    // and activity below.
    if (checkin_ == 1) readDebug("checkin", checkin);

    const Json::Value& welfare = block(utils, "welfare");
    readInt(welfare, "support", welfare_);
    readInt(welfare, "actid", welfareActId_);
    if (welfare_ == 1) readDebug("welfare", welfare);

    const Json::Value& activity = block(utils, "activity");
    readInt(activity, "support", activity_);
    if (activity_ == 1) readDebug("activity", activity);

    const Json::Value& sns = block(utils, "sns");
    readInt(sns, "support", sns_);
    // Nested inside "sns" and stored even when sns is off; isWechatSupport therefore tests both
    // switches.
    const Json::Value& wechat = block(sns, "wechat");
    readInt(wechat, "support", wechat_);
    readText(wechat, "appid", wechatAppId_);

    readInt(block(utils, "nolauncher"), "support", utilsNoLauncher_);
    readInt(block(utils, "salary"), "support", salary_);
    readInt(block(utils, "task"), "support", task_);
    const Json::Value& qrcode = block(utils, "qrcode");
    readInt(qrcode, "support", qrcode_);
    readInt(qrcode, "supportsms", qrcodeSms_);
    readInt(block(utils, "officialQQ"), "support", officialQQ_);
    const Json::Value& ditui = block(utils, "ditui");
    readInt(ditui, "support", ditui_);
    readInt(ditui, "actid", dituiActId_);
    readInt(block(utils, "ranklist"), "support", ranklist_);
    const Json::Value& sharesdk = block(utils, "sharesdk");
    readInt(sharesdk, "support", shareSdk_);
    readText(sharesdk, "appkey", shareSdkAppKey_);
    readInt(block(utils, "xinge"), "support", xinge_);
    readInt(block(utils, "gamecenter"), "support", gameCenter_);

    const Json::Value& feedback = block(utils, "feedback");
    if (!feedback.isNull()) {
        bool debug = false;
        bool offline = false;
        readBool(feedback, "debug", debug);
        readBool(feedback, "offlinemode", offline);
        HC_LOGI("is feedback debug mode : %s", debug ? "true" : "false");
        HC_LOGI("is feedback offline mode : %s", offline ? "true" : "false");
    }
}

// The shop is on only when it sells something; silver is sold only with the safe box on (read before).
void GameConfig::readPay(const Json::Value& pay) {
    if (pay.isNull()) return;
    readInt(pay, "support", pay_);
    // isMemberSupport and isDepositSupport do not look at pay_, so their fields must be 0 here for
    // the whole shop to be off.
    if (pay_ != 1) {
        vipMember_ = 0;
        depositPay_ = 0;
        return;
    }
    readInt(pay, "skypay", skyPay_);
    readInt(pay, "sshellpay", sshellPay_);
    readInt(pay, "mobilecarrierspay", mobileCarriersPay_);
    // The carrier ids stay empty unless this switch is exactly 1, even when the file holds them.
    if (mobileCarriersPay_ == 1) {
        readText(pay, "wostoreappid", wostoreAppId_);
        readText(pay, "wostorethirdchannelid", wostoreThirdChannelId_);
        readText(pay, "mobilemmappid", mobileMMAppId_);
        readText(pay, "mobilemmappkey", mobileMMAppKey_);
        readText(pay, "egamesappid", egamesAppId_);
    }
    readText(pay, "wechatpaychannelid", wechatPayChannelId_);
    const Json::Value& vip = block(pay, "vipmember");
    if (!vip.isNull()) readInt(vip, "support", vipMember_);
    const Json::Value& deposit = block(pay, "deposit");
    if (!deposit.isNull()) {
        int support = 0;
        readInt(deposit, "support", support);
        // With "support": 1 but safeBox_ 0, the result is 0.
        depositPay_ = safeBox_ == 1 ? support : 0;
    }
    readDebug("pay", pay);
    // Must come last, when both goods are settled. With "support": 1 and "skypay": 1 but neither
    // membership nor silver on sale, pay_ falls to 0, and isSkyPaySupport then says no although
    // skyPay_ is still 1.
    if (vipMember_ != 1 && depositPay_ != 1) pay_ = 0;
}
