#pragma once
// Interim pay bridge: holds the shop's result listener and nothing else yet.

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
