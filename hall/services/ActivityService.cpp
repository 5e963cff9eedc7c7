#include "hall/services/ActivityService.h"

#include <cstring>

#include "hall/core/GameData.h"
#include "hall/ui/JniUtils.h"
#include "platform/engine/base/Settings.h"

namespace {

constexpr size_t kIdBuffer = 32;

std::string withoutTrailingSlash(std::string url) {
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

// A device value read by a filler into a zeroed 32-byte buffer; at most 31 characters are kept.
std::string idOf(void (*fill)(char*)) {
    // The fillers write what the Java side answers; room to spare, and the text cut at 31 characters.
    char buffer[256];
    std::memset(buffer, 0, sizeof buffer);
    fill(buffer);
    return std::string(buffer, strnlen(buffer, kIdBuffer - 1));
}

void hardId(char* out) {
    GameData::sharedGameData()->getHardId(out);
}

}  // namespace

std::string ActivityService::baseUrl() {
    std::string url = engine::Settings::instance().getString("pay_activity_base_url");
    if (!url.empty() && url.back() != '/') url += '/';
    return url;
}

std::string ActivityService::welfareBaseUrl(bool debug) {
    if (debug) return withoutTrailingSlash(engine::Settings::instance().getString("welfare_debug_base_url"));
    return withoutTrailingSlash(baseUrl());
}

std::string ActivityService::signKey() {
    return engine::Settings::instance().getString("activity_sign_key");
}

std::string ActivityService::bindingPageUrl() {
    const std::string base =
        withoutTrailingSlash(engine::Settings::instance().getString("account_service_url"));
    return base.empty() ? std::string() : base + "/mobile/UserBindAuthMobile.aspx";
}

std::string ActivityService::bindingSignKey() {
    return engine::Settings::instance().getString("binding_sign_key");
}

std::string ActivityService::deviceList() {
    return idOf(hardId) + "," + idOf(JniUtils_getImei) + "," + idOf(JniUtils_getSystemId);
}
