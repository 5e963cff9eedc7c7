#pragma once
// A payment plug-in's result as the shop receives it, posted under the notification name that
// travels in the plug-in's parameter map.

#include <string>

#include "platform/engine/base/Ref.h"

class NotificationResult : public engine::Ref {
public:
    // Autoreleased.
    static NotificationResult* create(int code, const std::string& message, const std::string& payModeInfo) {
        NotificationResult* result = new NotificationResult(code, message, payModeInfo);
        result->autorelease();
        return result;
    }
    NotificationResult(int code, const std::string& message, const std::string& payModeInfo)
        : code(code), message(message), payModeInfo(payModeInfo) {}

    int code;  // the plug-in framework's result code: 0 success, 1 failure, 2 cancel, 3 time-out
    std::string message;
    std::string payModeInfo;  // the map's "PayModeInfo", such as "PAYMODE_ALIPAY"
};
