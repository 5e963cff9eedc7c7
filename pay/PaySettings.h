#pragma once
// The pay module's settings (docs/settings.md). Values are never logged.

#include <string>

namespace pay_settings {

// The 64-character key appended to every signed pay-proxy text ("pay_sign_key").
std::string signKey();
// Base addresses, each ending in "/": the pay proxy ("pay_proxy_base_url"), the static-content host
// of the pay configuration ("pay_config_base_url") and the activity service of the first-pay
// record ("pay_activity_base_url").
std::string proxyBaseUrl();
std::string configBaseUrl();
std::string activityBaseUrl();
// How long an SDK payment without an answer holds the shop's back press ("pay_paying_hold_seconds").
int payingHoldSeconds();

}  // namespace pay_settings
