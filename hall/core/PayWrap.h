#pragma once
// Interim pay bridge: holds the shop's result listener and nothing else yet. It is the hall core's
// side of the shop's link to the hall server (the game data creates it, the controller answers through
// its listener), so it sits here and the shop reaches it downward.

#include "platform/engine/base/Ref.h"

class PayWrapResultListener;

class PayWrap : public engine::Ref {
public:
    // Autoreleased.
    static PayWrap* create();

    PayWrapResultListener* getResultListener() const { return resultListener_; }
    // Not retained: the shop sets itself while it is open and clears it when it closes.
    void setResultListener(PayWrapResultListener* listener) { resultListener_ = listener; }

private:
    PayWrap() = default;
    PayWrapResultListener* resultListener_ = nullptr;
};
