#pragma once
// In-app payment plug-in: configured with developer settings, started with a product map, answering
// through a result listener with a code, a message and the product map it was started with.

#include <string>

#include "platform/plugin/Plugin.h"

namespace engine {
namespace plugin {

enum class PayResultCode { Success = 0, Fail = 1, Cancel = 2, Timeout = 3 };

class PayResultListener {
public:
    virtual ~PayResultListener() = default;
    virtual void onPayResult(PayResultCode code, const char* message, const StringMap& info) = 0;
};

class PaymentPlugin : public Plugin {
public:
    PluginKind kind() const override { return PluginKind::Payment; }

    virtual void configDeveloperInfo(const StringMap& devInfo) = 0;
    virtual void payForProduct(const StringMap& info) = 0;

    // Not owned; the listener set when the answer is delivered is the one called (none: dropped).
    void setResultListener(PayResultListener* listener) { listener_ = listener; }
    PayResultListener* getResultListener() const { return listener_; }

    // The SDK's answer: queued for the main thread, delivered in a later frame.
    void onPayResult(PayResultCode code, const std::string& message, const StringMap& info);

private:
    PayResultListener* listener_ = nullptr;
};

}  // namespace plugin
}  // namespace engine
