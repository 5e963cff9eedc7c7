#pragma once
// The shop's VIP page: three membership cards (a month, a quarter, a year) with their buy buttons,
// the pay-channel dialog a card opens, and the list of VIP privileges from "privilege.json", which
// the page downloads from the static-content host at most once a day.

#include <map>
#include <string>
#include <vector>

#include "platform/engine/controls/TableView.h"
#include "platform/engine/nodes/Layer.h"
#include "platform/engine/nodes/LayerColor.h"

class OnPayForVipTradeDelegate;

namespace engine {
class HttpClient;
class HttpResponse;
class Menu;
}  // namespace engine

enum PayType { kPayMonth = 0, kPayQuarter = 1, kPayYear = 2 };

class PayVipLayer : public engine::Layer {
public:
    static constexpr int kPrivilegeMenuTag = 4;
    static constexpr int kPrivilegeListTag = 5;
    static constexpr int kFirstCardTag = 10;

    // Autoreleased, or null.
    static PayVipLayer* create(int touchPriority);
    virtual bool init(int touchPriority);
    using engine::Layer::init;
    virtual void onVipAboutPrivilegeButtonClicked(engine::Ref* sender);
    virtual void setItemsPrioroty() {}

    void setDelegate(OnPayForVipTradeDelegate* delegate) { delegate_ = delegate; }
    OnPayForVipTradeDelegate* getDelegate() const { return delegate_; }
    // The static-content host's "static/privilege/<app name>/privilege.json".
    void requestPrivilege();
    // 0 with exactly three products in the pay configuration, else 2.
    int getVipBoardType() const;

    // Back asks the shop to go back.
    void keyBackClicked() override;

private:
    PayVipLayer() = default;
    void onPrivilegeCompleted(engine::HttpClient* client, engine::HttpResponse* response);

    OnPayForVipTradeDelegate* delegate_ = nullptr;
};

class VipPayCard : public engine::Layer {
public:
    static constexpr int kBuyMenuTag = 3;

    static VipPayCard* create(int touchPriority, PayType type);
    virtual bool init(int touchPriority, PayType type);
    using engine::Layer::init;
    virtual void onPayButtonClicked(engine::Ref* sender);
    // Opens the pay-channel dialog over the VIP page.
    virtual void createPayLayer();
    virtual bool ccTouchEnd(engine::Touch*, engine::Event*) { return true; }
    // The number in the card's price text ("HLS_PAY_VIP_PRICE_<type>"), 0 without one.
    virtual int getPrice() const { return price_; }
    const std::string& getTitle() const { return title_; }
    const std::string& getPriceText() const { return priceText_; }
    OnPayForVipTradeDelegate* getDelegate() const;

private:
    VipPayCard() = default;
    int price_ = 0;
    std::string title_;
    std::string priceText_;
};

class PayForVipTradeLayer : public engine::LayerColor {
public:
    static constexpr int kAlipayTag = 0;
    static constexpr int kUnionPayTag = 1;

    static PayForVipTradeLayer* create(int touchPriority, const char* title, const char* priceText);
    virtual bool init(int touchPriority, const char* title, const char* priceText);
    using engine::LayerColor::init;
    virtual void onGoBack();
    virtual void onClosePayDialogMenuClicked(engine::Ref* sender);
    virtual void onAlipayClick(engine::Ref* sender);
    virtual void onUnionPayClick(engine::Ref* sender);
    virtual void setDelegate(OnPayForVipTradeDelegate* delegate) { delegate_ = delegate; }
    // The membership price goes to the shop's trade client.
    virtual void setPrice(int price);

    void setTouchPriority(int priority) override;
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void keyBackClicked() override;
    void onExit() override;
    engine::Menu* getChannelMenu() const { return channelMenu_; }
    engine::Menu* getCloseMenu() const { return closeMenu_; }

private:
    PayForVipTradeLayer() = default;
    OnPayForVipTradeDelegate* delegate_ = nullptr;
    engine::Menu* closeMenu_ = nullptr;
    engine::Menu* channelMenu_ = nullptr;
};

class VipPrivilegeLayer : public engine::LayerColor,
                          public engine::TableViewDataSource,
                          public engine::TableViewDelegate {
public:
    static constexpr int kDescriptionTag = 112;
    static constexpr int kBackgroundTag = 110;
    static constexpr int kTitleTag = 111;

    struct MyData {
        std::string title;
        std::string description;
    };

    static VipPrivilegeLayer* create(int touchPriority);
    virtual bool init(int touchPriority);
    using engine::LayerColor::init;
    // Reads "privilege.json" from the writable folder; a missing or unreadable file gives no items.
    void loadPrivilegeConfig();
    void onPrivilegeResponsed(engine::Ref* sender);
    const std::vector<MyData>& getItems() const { return items_; }
    engine::TableView* getTable() const { return table_; }

    engine::Size tableCellSizeForIndex(engine::TableView* table, unsigned int idx) override;
    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned int idx) override;
    unsigned int numberOfCellsInTableView(engine::TableView* table) override;
    void tableCellTouched(engine::TableView*, engine::TableViewCell*) override {}
    void scrollViewDidScroll(engine::ScrollView*) override {}
    void scrollViewDidZoom(engine::ScrollView*) override {}

    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void keyBackClicked() override;
    void onEnter() override;
    void onExit() override;

private:
    VipPrivilegeLayer() = default;
    void onClose(engine::Ref* sender);
    int descriptionHeight(unsigned int idx);

    std::vector<MyData> items_;
    std::map<int, int> heights_;
    engine::TableView* table_ = nullptr;
};
