#include "pay/QmrMobilePay.h"

#include "platform/engine/base/Log.h"

QmrMobilePay* QmrMobilePay::sharedQmrMobilePay() {
    static QmrMobilePay instance;
    return &instance;
}

engine::Layer* QmrMobilePay::payLayer(int, int, const char*, MobilePayListener*, int, int) {
    HC_LOGW("QmrMobilePay::payLayer: no shop in this build");
    return nullptr;
}

void QmrMobilePay::payRelease() {}
