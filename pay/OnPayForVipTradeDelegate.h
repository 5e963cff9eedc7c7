#pragma once
// How the VIP page's pay-channel dialog asks the shop for a membership trade; the shop implements it.

struct PayValue;
class PayTrades;

class OnPayForVipTradeDelegate {
public:
    virtual void createAliPayTrade(int exchangeId) = 0;
    virtual void createUnionPayTrade(int exchangeId) = 0;
    virtual void create360PayTrade(PayValue* value) = 0;
    virtual void createBaiduPayTrade(PayValue* value) = 0;
    virtual void createSDKPayTrade(PayValue* value) = 0;
    virtual PayTrades* getPayTrades() = 0;

protected:
    ~OnPayForVipTradeDelegate() = default;
};
