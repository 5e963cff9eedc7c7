/*
 * Gives the payment code one static access point to values kept elsewhere. Calls are passed
 * straight on to the shared GameData and its configuration, the JniUtils functions, PayConfig, or
 * the text and Base64 helpers. Nothing is cached or checked here, so results follow the current
 * state of those sources, and their rules for arguments and failures apply unchanged.
 */
#include "pay/GameDataForPay.h"

#include "hall/core/GameData.h"
#include "hall/core/StringUtils.h"
#include "hall/ui/Base64.h"
#include "hall/ui/JniUtils.h"
#include "pay/PayConfig.h"

namespace {
// Fetched anew on each call, so no reference is kept between calls.
GameConfig& config() {
    return GameData::sharedGameData()->getConfig();
}
}  // namespace

const char* GameDataForPay::getAppName() {
    return config().getAppName();
}
// Only a pointer is passed, without a size, so the caller must provide a buffer large enough for
// what GameData writes. The same holds for the other getters that take out.
void GameDataForPay::getHardId(char* out) {
    GameData::sharedGameData()->getHardId(out);
}
std::string GameDataForPay::getLastOperatePwd() {
    return GameData::sharedGameData()->getLastOperatePwd();
}
std::string GameDataForPay::getNd91Appid() {
    return config().getNd91Appid();
}
std::string GameDataForPay::getBD1Appid() {
    return config().getBD1Appid();
}
std::string GameDataForPay::getSDKAppid() {
    return config().getSDKAppid();
}
// Reads the SDK's third channel id; the Wostore one has its own getter below.
std::string GameDataForPay::getThirdChannelid() {
    return config().getSDKThirdChannelid();
}
// Comes from JniUtils, unlike the ids around it, which are read from the configuration.
int GameDataForPay::getMobileCarriersID() {
    return JniUtils_getMobileCarriersID();
}
std::string GameDataForPay::getWostoreAppid() {
    return config().getWostoreAppid();
}
std::string GameDataForPay::getEgamesAppid() {
    return config().getEgamesAppid();
}
std::string GameDataForPay::getMobileMMAppid() {
    return config().getMobileMMAppid();
}
std::string GameDataForPay::getWostoreThirdchannelid() {
    return config().getWostoreThirdchannelid();
}
std::string GameDataForPay::getWechatPaychannelid() {
    return config().getWechatPaychannelid();
}
// Returns the same configured game id as getSDKGameId, so a change to that value affects both.
int GameDataForPay::getBD1GameId() {
    return config().getGameId();
}
int GameDataForPay::getSDKGameId() {
    return config().getGameId();
}
int GameDataForPay::getSDKNameID() {
    return config().getSDKNameID();
}
const char* GameDataForPay::getClientChannelId() {
    return JniUtils_getClientChannelId();
}
void GameDataForPay::getImei(char* out) {
    JniUtils_getImei(out);
}
void GameDataForPay::getImsi(char* out) {
    JniUtils_getImsi(out);
}
void GameDataForPay::getSimSerialNumber(char* out) {
    JniUtils_getSimSerialNumber(out);
}
void GameDataForPay::getSystemId(char* out) {
    JniUtils_getSystemId(out);
}
int GameDataForPay::getRecommenderID() {
    return JniUtils_getRecommenderID();
}
int GameDataForPay::getVersionCode() {
    return JniUtils_getVersionCode();
}
const char* GameDataForPay::getPayExtraUrl() {
    return JniUtils_getPayExtraUrl();
}
const char* GameDataForPay::getVersionName() {
    return JniUtils_getVersionName();
}
const char* GameDataForPay::getMD5UUID() {
    return JniUtils_getMD5UUID();
}
const char* GameDataForPay::makePayParams(const char* query) {
    return JniUtils_makePayParams(query);
}
const char* GameDataForPay::MD5(const char* text) {
    return JniUtils_MD5(text);
}
int GameDataForPay::getFirstPayActId() {
    return PayConfig::sharedPayConfig()->firstPayActId;
}
// The pointer refers to the string inside the shared PayConfig and becomes invalid when that
// string is changed or destroyed. Copy the text if it must outlast that.
const char* GameDataForPay::getGameCodeForFirstPay() {
    return PayConfig::sharedPayConfig()->firstPayGameCode.c_str();
}
// The cast merely changes how the same bytes are typed for base64Decode. Decoded bytes go to out,
// and its return value is handed back untouched.
int GameDataForPay::decode(const unsigned char* in, unsigned int length, std::vector<unsigned char>& out) {
    return base64Decode(reinterpret_cast<const char*>(in), length, out);
}
const char* GameDataForPay::getStringById(const char* key) {
    return StringUtils::getStringById(key);
}
