#pragma once
// What the requests to the web activity service share: its base address and signing key (settings,
// never logged), the welfare service's address on the same host, the account service's device-binding
// page and its key, the device list the requests carry ("hard id,IMEI,system id") and the signed-in
// name escaped for a query. ActivityScene's pages and the lobby's pay-activity, announcement, welfare
// and promotion requests are built from these.

#include <string>

class ActivityService {
public:
    // The activity service: the setting "pay_activity_base_url", ending in "/" (one is added when
    // missing); empty when the setting is empty.
    static std::string baseUrl();
    // The welfare service: the activity service's address without its trailing "/", or the setting
    // "welfare_debug_base_url" (trailing "/" dropped) when the configuration's welfare debug switch is on.
    static std::string welfareBaseUrl(bool debug);
    // The setting "activity_sign_key": it leads the pay-activity and activity-page signatures.
    static std::string signKey();
    // The setting "account_service_url" + "/mobile/UserBindAuthMobile.aspx"; empty without the setting.
    static std::string bindingPageUrl();
    // The setting "binding_sign_key": it leads the device-binding signature.
    static std::string bindingSignKey();
    // "hard id,IMEI,system id", each read into a zeroed 32-byte buffer.
    static std::string deviceList();
};
