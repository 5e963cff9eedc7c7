#include "pay/PaySettings.h"

#include "platform/engine/base/Settings.h"

namespace pay_settings {

namespace {
// A base address always ends in "/", so paths are appended to it as they are.
std::string base(const char* key) {
    std::string url = engine::Settings::instance().getString(key);
    if (!url.empty() && url.back() != '/') url += '/';
    return url;
}
}  // namespace

std::string signKey() {
    return engine::Settings::instance().getString("pay_sign_key");
}
std::string proxyBaseUrl() {
    return base("pay_proxy_base_url");
}
std::string configBaseUrl() {
    return base("pay_config_base_url");
}
std::string activityBaseUrl() {
    return base("pay_activity_base_url");
}
int payingHoldSeconds() {
    const int64_t seconds = engine::Settings::instance().getInt("pay_paying_hold_seconds", 60);
    return seconds < 0 ? 0 : seconds > 3600 ? 3600 : static_cast<int>(seconds);
}

}  // namespace pay_settings
