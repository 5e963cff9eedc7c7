#pragma once
// The plug-in modes of payByMode (neither the configuration's pay-mode ids nor the shop's mode
// numbers) and the states of a pay-result record.

enum MyPayMode {
    kPayModeAlipay = 1,
    kPayModeUppay = 2,
    kPayModeSkypay = 3,
    kPayModeSShellpay = 8,
    kPayModeWeChatpay = 9,
    kPayModeMobileCarrierspay = 10,
    // The store SDKs, started by the trade client once their trade is created.
    kPayModeQihoo360 = 11,
    kPayModeBaidu = 12,
    kPayModeNd91 = 13,
    kPayModeSDK = 14,
};

// The status of a pay-result record, sent as decimal text (not the plug-in's result code).
enum MyPayResultState {
    kPayResultSuccess = 1,
    kPayResultFail = 2,
    kPayResultOther = 3,  // a plug-in code other than success, failure and cancel
    kPayResultCancel = 4,
};
