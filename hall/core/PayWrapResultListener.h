#pragma once
// The shop's receiver of the hall's wealth and VIP answers, set on the pay bridge while the shop is
// open.

class PayWrapResultListener {
public:
    virtual void onQueryWealthResultSucceed(double amount) = 0;
    virtual void onQueryWealthResultFailed(int code, const char* text) = 0;
    virtual void onExchangeWealthResultSucceed() = 0;
    virtual void onExchangeWealthResultFailed(int code, const char* text) = 0;
    virtual void onBuyVipResultSucceed() = 0;
    virtual void onBuyVipResultFailed() = 0;

protected:
    ~PayWrapResultListener() = default;
};
