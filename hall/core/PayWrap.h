#pragma once
// The shop's bridge to the hall server: the Varkon balance, the exchange of Varkon into silver and
// the membership refresh after a VIP purchase; the hall controller answers through the listener,
// the open shop. The session data creates the one bridge of the process and keeps it. It is the
// hall core's side of the link, so it sits here and the shop reaches it downward. Main thread only.

#include <string>

#include "platform/engine/base/Ref.h"

class PayWrapResultListener;

namespace engine {
class HttpClient;
class HttpResponse;
}  // namespace engine

class PayWrap : public engine::Ref {
public:
    // Autoreleased.
    static PayWrap* create();

    PayWrapResultListener* getResultListener() const { return resultListener_; }
    // Not retained: the shop sets itself while it is on the stage and clears it when it leaves.
    void setResultListener(PayWrapResultListener* listener) { resultListener_ = listener; }

    // The logged-on user's Varkon balance (answered by onQueryWealthResult*).
    void queryWealth();
    // Exchanges that many Varkon into silver (answered by onExchangeWealthResultSucceed, or a failed
    // balance answer).
    void exchangeWealth(double amount);
    // The hall controller asks for the membership until it is there or it gives up.
    void updateMemberInfo();
    // Reports a payment to the activity service (setting "activity_service_base_url"); the answer is
    // not used.
    void notifyPayActivity(const char* orderId, int payWayId);
    // The address notifyPayActivity asks, for that time in seconds.
    std::string payActivityUrl(const char* orderId, int payWayId, long long seconds);

private:
    PayWrap() = default;
    void onPayActivityAnswered(engine::HttpClient* client, engine::HttpResponse* response);

    PayWrapResultListener* resultListener_ = nullptr;
};
