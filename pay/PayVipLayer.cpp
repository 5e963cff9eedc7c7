/*
 * Builds the VIP page and its two overlays and carries a purchase from a tap to the trade
 * delegate. The page lays out one card per PayType; a card's buy button opens the channel dialog
 * on the page, hands it the delegate and then the price, and the chosen channel starts a trade
 * through that delegate. Privilege texts take another path: the page downloads them into a file in
 * the writable folder and posts kResponsed, and an open privilege list rereads the file. Both
 * overlays leave the page's Back key off while they are up and turn it on again in onExit.
 */
#include "pay/PayVipLayer.h"

#include <cstdio>
#include <cstdlib>
#include <new>

#include "hall/core/GameData.h"
#include "hall/core/HallInterface.h"
#include "hall/core/SafeFormat.h"
#include "hall/core/StringUtils.h"
#include "hall/ui/AudioEngine.h"
#include "pay/OnPayForVipTradeDelegate.h"
#include "pay/PayClock.h"
#include "pay/PayConfig.h"
#include "pay/PayJson.h"
#include "pay/PayTrades.h"
#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/base/Settings.h"
#include "platform/engine/controls/TableViewCell.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/input/Menu.h"
#include "platform/engine/input/MenuItemSprite.h"
#include "platform/engine/input/TouchDispatcher.h"
#include "platform/engine/nodes/LabelTTF.h"
#include "platform/engine/nodes/Scale9Sprite.h"
#include "platform/engine/nodes/Sprite.h"
#include "platform/engine/services/FileUtils.h"
#include "platform/engine/services/HttpClient.h"
#include "platform/engine/services/HttpResponse.h"
#include "platform/engine/services/NotificationCenter.h"
#include "platform/engine/services/UserDefault.h"

using engine::Point;
using engine::Size;

namespace {

// Lengths written as n / k come out about 1.5 times n: 23 / k is roughly 34.5 and 57 / k roughly
// 85.5.
const float k = 0.667f;
const char kUpdateTime[] = "privilege_config_update_time";
// The page posts this name and the privilege list observes it, so both must go on using the same
// constant.
const char kResponsed[] = "VipPrivilegeLayer::onPrivilegeResponsed";
const char kPrivilegeFile[] = "privilege.json";
// Black at alpha 77 of 255, about 30 percent, so the page stays visible behind an overlay.
const engine::Color4B kShade(0, 0, 0, 77);

// Turns a missing string into "", so callers can pass the result straight to atoi, std::string or
// a label without a null test.
const char* text(const char* key) {
    const char* t = StringUtils::getStringById(key);
    return t ? t : "";
}

engine::Director* director() {
    return engine::Director::getInstance();
}

void click() {
    AudioEngine::shareAudioEngine()->playPressEffect();
}

// The emptiness test comes first because back() on an empty string is undefined. A base without a
// final slash gains one, since requestPrivilege appends its path directly.
std::string privilegeBase() {
    std::string url = engine::Settings::instance().getString("privilege_base_url");
    if (!url.empty() && url.back() != '/') url += '/';
    return url;
}

// Each picture is looked up among the loaded sprite frames first and as a file of its own second.
// Only a missing normal picture gives null; a missing pressed picture is passed on as null.
// Callers test the result and then leave the close button out.
engine::MenuItemSprite* closeItem(engine::Ref* target, engine::SEL_MenuHandler handler) {
    engine::Sprite* up = engine::Sprite::createWithSpriteFrameName("h_dialog_close_normal.png");
    if (up == nullptr) up = engine::Sprite::create("h_dialog_close_normal.png");
    engine::Sprite* down = engine::Sprite::createWithSpriteFrameName("h_dialog_close_press.png");
    if (down == nullptr) down = engine::Sprite::create("h_dialog_close_press.png");
    return up ? engine::MenuItemSprite::create(up, down, target, handler) : nullptr;
}

// Uses the same two-step lookup as closeItem. Null here makes the init of either overlay fail,
// because everything else in them is placed relative to this picture.
engine::Sprite* dialogBackground() {
    engine::Sprite* bg = engine::Sprite::createWithSpriteFrameName("h_titledialog_bg.png");
    return bg ? bg : engine::Sprite::create("h_titledialog_bg.png");
}

}  // namespace

// ---- the page

PayVipLayer* PayVipLayer::create(int touchPriority) {
    // The nothrow new yields null when memory runs out, and the && then keeps init from being
    // called on it.
    PayVipLayer* page = new (std::nothrow) PayVipLayer();
    return engine::finishCreate(page, page != nullptr && page->init(touchPriority));
}

bool PayVipLayer::init(int p) {
    if (!engine::Layer::init()) return false;
    setTouchEnabled(true);
    setKeypadEnabled(true);
    setTouchPriority(p);
    const long long last = engine::UserDefault::getInstance()->getIntegerForKey(kUpdateTime, 0);
    // 86400 is a day in seconds. With a stored date of 1000000 nothing is requested at 1086400,
    // but at 1086401 it is. With no stored date the value is 0, which counts as expired. The sum
    // is made in long long, so a late date cannot overflow it.
    if (last + 86400 < static_cast<long long>(pay_clock::now())) requestPrivilege();

    const Point origin = director()->getVisibleOrigin();
    const Size visible = director()->getVisibleSize();
    float cardWidth = 0;
    for (int type = 0; type < 3; ++type) {
        VipPayCard* card = VipPayCard::create(p, static_cast<PayType>(type));
        if (card == nullptr) continue;
        const Size size = card->getContentSize();
        cardWidth = size.width;
        // Three cards leave four equal gaps. With a visible width of 1280 and cards 320 wide the
        // gap is 80, and the centres fall at 240, 640 and 1040 from the origin.
        const float gap = (visible.width - 3 * size.width) / 4;
        // Together with the middle anchor this makes the position below mean the card's centre,
        // which the gap arithmetic relies on.
        card->ignoreAnchorPointForPosition(false);
        card->setAnchorPoint(Point(0.5f, 0.5f));
        // The place depends on the type and not on how many cards were made, so a card that failed
        // leaves its slot empty and the others do not move.
        card->setPosition(Point(origin.x + gap + size.width / 2 + type * (size.width + gap),
                                origin.y + visible.height - 140 - size.height / 2));
        addChild(card, 1, kFirstCardTag + type);
    }
    const engine::Rect insets(23 / k, 23 / k, 111 / k, 11 / k);
    engine::Scale9Sprite* up =
        engine::Scale9Sprite::createWithSpriteFrameName("button_submit_up.png", insets);
    engine::Scale9Sprite* down =
        engine::Scale9Sprite::createWithSpriteFrameName("button_submit_sel.png", insets);
    if (up) {
        // The button is as wide as one card; 300 stands in when no card could be created and
        // cardWidth is still 0.
        const Size size(cardWidth > 0 ? cardWidth : 300, 57 / k);
        up->setContentSize(size);
        // Both states get the same size, otherwise the stretched button would change shape while
        // pressed.
        if (down) down->setContentSize(size);
        engine::MenuItemSprite* item = engine::MenuItemSprite::create(
            up, down, this, menu_selector(PayVipLayer::onVipAboutPrivilegeButtonClicked));
        if (item) {
            if (engine::LabelTTF* title = engine::LabelTTF::create(
                    text("HLS_PAY_VIP_KNOW_MORE_ABOUT_PRIVILEGE"), "Arial", 27 / k)) {
                title->setColor(engine::Color3B(245, 225, 190));
                title->setPosition(Point(size.width / 2, size.height / 2));
                item->addChild(title);
            }
            item->setPosition(Point(origin.x + visible.width / 2, origin.y + size.height / 2 + 20));
            if (engine::Menu* menu = engine::Menu::createWithItem(item)) {
                menu->setPosition(Point(0, 0));
                // A lower number is asked for touches earlier, so the menu gets them before the
                // page's own layer at p.
                menu->setTouchPriority(p - 1);
                addChild(menu, 2, kPrivilegeMenuTag);
            }
        }
    }
    return true;
}

void PayVipLayer::onVipAboutPrivilegeButtonClicked(engine::Ref*) {
    HallInterface::recordHallEvent(49);
    click();
    // The list takes one less than the priority passed here. It also turns the page's Back key off
    // by itself in onEnter, so nothing has to be done for that here.
    if (VipPrivilegeLayer* list = VipPrivilegeLayer::create(getTouchPriority()))
        addChild(list, 20, kPrivilegeListTag);
}

// Reached only while no overlay is open, since an overlay switches this layer's keypad off; Back
// therefore closes the overlay first and leaves the shop on the next press.
void PayVipLayer::keyBackClicked() {
    if (auto* shop = dynamic_cast<engine::Layer*>(getParent())) shop->keyBackClicked();
}

void PayVipLayer::requestPrivilege() {
    const char* app = GameData::sharedGameData()->getConfig().getAppName();
    engine::HttpRequest* request = engine::HttpRequest::create();
    // The app name may be null, and adding a null pointer to a std::string is undefined, so it is
    // replaced by "".
    request->setUrl(privilegeBase() + "static/privilege/" + (app ? app : "") + "/privilege.json");
    request->setRequestType(engine::HttpRequest::Type::Get);
    request->setTag("privilege");
    // The request keeps the page alive until its answer: the file and the date are kept even when the
    // page has closed.
    request->setResponseCallback(this, httpresponse_selector(PayVipLayer::onPrivilegeCompleted));
    engine::HttpClient::getInstance()->send(request);
}

// The order matters: the file is written first, the date is stored only after that succeeded, and
// the notification goes out last because its observer reads the file at once. A failed download or
// write leaves the old date, so the next page to open asks again.
void PayVipLayer::onPrivilegeCompleted(engine::HttpClient*, engine::HttpResponse* response) {
    if (response == nullptr || !response->isSucceed()) {
        HC_LOGI("onPrivilegeCompleted , !response->isSucceed()");
        return;
    }
    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (!files->writeFile(files->getWritablePath() + kPrivilegeFile, response->getResponseDataString()))
        return;
    engine::UserDefault* defaults = engine::UserDefault::getInstance();
    defaults->setIntegerForKey(kUpdateTime, static_cast<int>(pay_clock::now()));
    // Written out right away so that the new date is not lost if the app ends before the settings
    // are next saved.
    defaults->flush();
    engine::NotificationCenter::getInstance()->postNotification(kResponsed);
}

int PayVipLayer::getVipBoardType() const {
    return PayConfig::sharedPayConfig()->getPayValuesSize() == 3 ? 0 : 2;
}

// ---- a card
// string keys HLS_PAY_VIP_PRICE_%d: 0 1 2
// string keys HLS_PAY_VIP_PAYCARD_TITLE_WITH_TIME_%d: 0 1 2

VipPayCard* VipPayCard::create(int touchPriority, PayType type) {
    VipPayCard* card = new (std::nothrow) VipPayCard();
    return engine::finishCreate(card, card != nullptr && card->init(touchPriority, type));
}

bool VipPayCard::init(int p, PayType type) {
    if (!engine::Layer::init()) return false;
    setTouchEnabled(true);
    // The card takes no part in Back handling; that belongs to the page or to the overlay above
    // it.
    setKeypadEnabled(false);
    setTouchPriority(p);
    const int n = static_cast<int>(type);
    char key[64];
    // The type's number completes the string key, so kPayQuarter reads "HLS_PAY_VIP_PRICE_1". If
    // that text were "60", price_ would become 60 and priceText_ the "HLS_PAY_VIP_PRICE" pattern
    // filled with 60. The number charged and the text shown thus share one source. The longer key
    // below needs 38 bytes with its digit and terminator, well within the 64.
    std::snprintf(key, sizeof key, "HLS_PAY_VIP_PRICE_%d", n);
    price_ = std::atoi(text(key));
    std::snprintf(key, sizeof key, "HLS_PAY_VIP_PAYCARD_TITLE_WITH_TIME_%d", n);
    title_ = text(key);
    priceText_ = SafeFormat::format(text("HLS_PAY_VIP_PRICE"), price_);
    // Indexed by PayType, so the order must stay month, quarter, year.
    const char* pictures[] = {"vip_time_moon.png", "vip_time_quarter.png", "vip_time_year.png"};

    engine::Sprite* background = engine::Sprite::createWithSpriteFrameName("vip_pay_dialog.png");
    // Without its background the card has no size to lay out; create then gives the page no card,
    // and the page skips that slot.
    if (background == nullptr) return false;
    background->setAnchorPoint(Point(0, 0));
    addChild(background);
    const Size size = background->getContentSize();
    // The page reads this size to compute the gaps and the width of its privilege button.
    setContentSize(size);
    if (engine::LabelTTF* title = engine::LabelTTF::create(title_, "Arial", 23 / k)) {
        title->setColor(engine::Color3B(255, 215, 45));
        title->setPosition(Point(size.width / 2, size.height - 40));
        addChild(title, 1);
    }
    if (engine::Sprite* diamond = engine::Sprite::createWithSpriteFrameName("vip_pay_diamond.png")) {
        diamond->setPosition(Point(size.width / 2, size.height / 2 + 20));
        addChild(diamond, 1);
        // Keeps a type outside the enum from indexing past the three pictures; such a card shows
        // the diamond alone.
        if (type >= 0 && type <= 2) {
            if (engine::Sprite* time = engine::Sprite::createWithSpriteFrameName(pictures[n])) {
                time->setPosition(Point(95 / k, 40 / k));
                diamond->addChild(time);
            }
        }
    }
    engine::Sprite* up = engine::Sprite::createWithSpriteFrameName("vip_button_buy_up.png");
    engine::Sprite* down = engine::Sprite::createWithSpriteFrameName("vip_button_buy_sel.png");
    if (up) {
        engine::MenuItemSprite* buy =
            engine::MenuItemSprite::create(up, down, this, menu_selector(VipPayCard::onPayButtonClicked));
        if (buy) {
            const Size b = buy->getContentSize();
            if (engine::LabelTTF* price = engine::LabelTTF::create(priceText_, "Arial", 23 / k)) {
                price->setColor(engine::Color3B(110, 25, 0));
                price->setPosition(Point(b.width / 2, b.height / 2));
                buy->addChild(price);
            }
            if (engine::Menu* menu = engine::Menu::createWithItem(buy)) {
                menu->setPosition(Point(size.width / 2, 35 / k));
                menu->setTouchPriority(p - 1);
                addChild(menu, 2, kBuyMenuTag);
            }
        }
    }
    return true;
}

// Looked up through the parent on each call rather than stored, so a delegate set on the page
// after the cards were built is still found. Gives null while the card is not on a PayVipLayer.
OnPayForVipTradeDelegate* VipPayCard::getDelegate() const {
    auto* page = dynamic_cast<PayVipLayer*>(getParent());
    return page ? page->getDelegate() : nullptr;
}

void VipPayCard::onPayButtonClicked(engine::Ref*) {
    HallInterface::recordHallEvent(48);
    click();
    createPayLayer();
}

// Needs the card to be on a layer, since the dialog becomes a child of that page and not of the
// card. This way it covers the whole page and can switch the page's keypad. If the dialog cannot
// be created, the page is left as it was.
void VipPayCard::createPayLayer() {
    auto* page = dynamic_cast<engine::Layer*>(getParent());
    if (page == nullptr) return;
    PayForVipTradeLayer* dialog =
        PayForVipTradeLayer::create(page->getTouchPriority() - 1, title_.c_str(), priceText_.c_str());
    if (dialog == nullptr) return;
    dialog->setAnchorPoint(Point(0, 0));
    dialog->setPosition(Point(0, 0));
    page->addChild(dialog, 10);
    // Must come before setPrice, which forwards the number through the delegate and drops it when
    // there is none.
    dialog->setDelegate(getDelegate());
    dialog->setPrice(getPrice());
    // Back now goes to the dialog only. PayForVipTradeLayer::onExit undoes this, so the two must
    // be changed together.
    page->setKeypadEnabled(false);
}

// ---- the pay-channel dialog

PayForVipTradeLayer* PayForVipTradeLayer::create(int touchPriority, const char* title,
                                                 const char* priceText) {
    PayForVipTradeLayer* dialog = new (std::nothrow) PayForVipTradeLayer();
    return engine::finishCreate(dialog, dialog != nullptr && dialog->init(touchPriority, title, priceText));
}

bool PayForVipTradeLayer::init(int p, const char* title, const char* priceText) {
    const Size win = director()->getWinSize();
    if (!engine::LayerColor::initWithColor(kShade, win.width, win.height)) return false;
    setTouchEnabled(true);
    setKeypadEnabled(true);
    setTouchMode(engine::kTouchesOneByOne);
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    // The frames are loaded before the first lookup by frame name below, so the dialog does not
    // depend on another screen having loaded them.
    frames->addSpriteFramesWithFile("pay_vip_scene.plist");
    frames->addSpriteFramesWithFile("h_info_dialog.plist");

    const Point origin = director()->getVisibleOrigin();
    const Size visible = director()->getVisibleSize();
    engine::Sprite* bg = dialogBackground();
    if (bg == nullptr) return false;
    bg->setPosition(Point(origin.x + visible.width / 2, origin.y + visible.height / 2 - 15));
    addChild(bg);
    const Size size = bg->getContentSize();
    if (engine::LabelTTF* heading =
            engine::LabelTTF::create(text("HLS_PAY_TITLE_PAY_CHANNEL"), "Arial", 42)) {
        heading->setColor(engine::Color3B(233, 209, 132));
        heading->setPosition(Point(size.width / 2, size.height - 40));
        bg->addChild(heading);
    }
    if (engine::MenuItemSprite* close =
            closeItem(this, menu_selector(PayForVipTradeLayer::onClosePayDialogMenuClicked))) {
        close->setPosition(Point(size.width * 0.95f + 6, size.height * 0.95f - 4));
        closeMenu_ = engine::Menu::createWithItem(close);
        if (closeMenu_) {
            closeMenu_->setPosition(Point(0, 0));
            bg->addChild(closeMenu_, 2);
        }
    }
    engine::Sprite* alipay = engine::Sprite::createWithSpriteFrameName("vip_pay_alipay.png");
    engine::Sprite* union_ = engine::Sprite::createWithSpriteFrameName("vip_pay_union.png");
    // A channel whose picture is missing is simply not added, and the menu is laid out from those
    // that remain.
    std::vector<engine::MenuItem*> items;
    if (alipay) {
        if (engine::MenuItemSprite* item = engine::MenuItemSprite::create(
                alipay, nullptr, this, menu_selector(PayForVipTradeLayer::onAlipayClick))) {
            item->setTag(kAlipayTag);
            items.push_back(item);
        }
    }
    if (union_) {
        if (engine::MenuItemSprite* item = engine::MenuItemSprite::create(
                union_, nullptr, this, menu_selector(PayForVipTradeLayer::onUnionPayClick))) {
            item->setTag(kUnionPayTag);
            items.push_back(item);
        }
    }
    channelMenu_ = engine::Menu::createWithArray(items);
    if (channelMenu_) {
        channelMenu_->alignItemsHorizontallyWithPadding(40);
        channelMenu_->setPosition(Point(size.width / 2, size.height * 0.4f));
        bg->addChild(channelMenu_, 1);
    }
    if (engine::Sprite* rule = engine::Sprite::createWithSpriteFrameName("vip_pay_cutoffrule.png")) {
        rule->setPosition(Point(size.width / 2, size.height * 0.62f));
        bg->addChild(rule);
    }
    const engine::Color3B caption(50, 30, 0);
    const float row = size.height * 0.75f;
    // One caption and value on the shared row, with x as the caption's left edge.
    struct Pair {
        const char* key;
        const char* value;
        float x;
    };
    const Pair pairs[] = {{"HLS_PAY_TITLE_BUY", title, size.width * 0.12f},
                          {"HLS_PAY_TITLE_PRICE", priceText, size.width * 0.56f}};
    for (const Pair& pair : pairs) {
        engine::LabelTTF* c = engine::LabelTTF::create(text(pair.key), "Arial", 20 / k);
        // The value is placed from the caption's measured width, so without a caption its value is
        // left out too.
        if (c == nullptr) continue;
        c->setColor(caption);
        c->setAnchorPoint(Point(0, 0.5f));
        c->setPosition(Point(pair.x, row));
        bg->addChild(c);
        if (engine::LabelTTF* v = engine::LabelTTF::create(pair.value ? pair.value : "", "Arial", 27 / k)) {
            v->setColor(engine::Color3B(170, 70, 0));
            v->setAnchorPoint(Point(0, 0.5f));
            // Starts 6 past the caption's right edge, however long the translated caption is. On a
            // background 1000 wide, a first caption 80 wide begins at 120 and its value at 206.
            v->setPosition(Point(pair.x + c->getContentSize().width + 6, row));
            bg->addChild(v);
        }
    }
    // Done last because the override below passes the priority on to the two menus; called before
    // they exist, it would reach only the layer.
    setTouchPriority(p);
    return true;
}

// Keeps both menus one step ahead of the dialog, which would otherwise take the touches meant for
// its own buttons. Either menu may be null when its pictures were missing.
void PayForVipTradeLayer::setTouchPriority(int priority) {
    engine::LayerColor::setTouchPriority(priority);
    if (closeMenu_) closeMenu_->setTouchPriority(priority - 1);
    if (channelMenu_) channelMenu_->setTouchPriority(priority - 1);
}

void PayForVipTradeLayer::registerWithTouchDispatcher() {
    // The final true swallows claimed touches. As ccTouchBegan claims every touch it is given,
    // those do not travel on to the layers with a later priority.
    director()->getTouchDispatcher()->addTargetedDelegate(this, getTouchPriority(), true);
}

bool PayForVipTradeLayer::ccTouchBegan(engine::Touch*, engine::Event*) {
    return true;
}

void PayForVipTradeLayer::setPrice(int price) {
    // The price is stored in the delegate's trade client before a channel is picked, and the
    // channel handlers do not pass it themselves. Without a delegate or trade client the call has
    // no effect.
    if (delegate_ && delegate_->getPayTrades()) delegate_->getPayTrades()->setPayPrice(price);
}

// The trade is started first and the dialog removed last, because removal can destroy this object
// and delegate_ must not be read after it. onUnionPayClick keeps the same order.
void PayForVipTradeLayer::onAlipayClick(engine::Ref*) {
    click();
    if (delegate_) delegate_->createAliPayTrade(2);
    onGoBack();
}

void PayForVipTradeLayer::onUnionPayClick(engine::Ref*) {
    click();
    if (delegate_) delegate_->createUnionPayTrade(2);
    onGoBack();
}

void PayForVipTradeLayer::onClosePayDialogMenuClicked(engine::Ref*) {
    click();
    onGoBack();
}

void PayForVipTradeLayer::keyBackClicked() {
    onGoBack();
}

// The common way out for the close button, Back and both channels. Without a parent there is
// nothing to remove and the call does nothing.
void PayForVipTradeLayer::onGoBack() {
    if (getParent()) removeFromParentAndCleanup(true);
}

// Giving the page its Back key here covers every way of closing, including a removal that does not
// pass through onGoBack. The parent is looked up before the base class finishes leaving.
void PayForVipTradeLayer::onExit() {
    if (auto* parent = dynamic_cast<engine::Layer*>(getParent())) parent->setKeypadEnabled(true);
    engine::LayerColor::onExit();
}

// ---- the privilege list

VipPrivilegeLayer* VipPrivilegeLayer::create(int touchPriority) {
    VipPrivilegeLayer* list = new (std::nothrow) VipPrivilegeLayer();
    return engine::finishCreate(list, list != nullptr && list->init(touchPriority));
}

bool VipPrivilegeLayer::init(int p) {
    const Size win = director()->getWinSize();
    if (!engine::LayerColor::initWithColor(kShade, win.width, win.height)) return false;
    setTouchEnabled(true);
    setKeypadEnabled(true);
    setTouchPriority(p - 1);
    setTouchMode(engine::kTouchesOneByOne);
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile("pay_vip_scene.plist");
    frames->addSpriteFramesWithFile("h_info_dialog.plist");
    const Point origin = director()->getVisibleOrigin();
    const Size visible = director()->getVisibleSize();
    const Point centre(origin.x + visible.width / 2, origin.y + visible.height / 2);
    engine::Sprite* bg = dialogBackground();
    if (bg == nullptr) return false;
    bg->setPosition(centre);
    addChild(bg);
    // Read before the table exists, so its first reloadData already has rows. If no file has been
    // downloaded yet the list opens empty and fills when onPrivilegeResponsed is called.
    loadPrivilegeConfig();
    const Size size = bg->getContentSize();
    if (engine::LabelTTF* heading = engine::LabelTTF::create(text("HLS_PAY_VIP_Privilege"), "Arial", 42)) {
        heading->setColor(engine::Color3B(233, 209, 132));
        heading->setPosition(Point(size.width / 2, size.height - 40));
        bg->addChild(heading);
    }
    if (engine::MenuItemSprite* close = closeItem(this, menu_selector(VipPrivilegeLayer::onClose))) {
        close->setPosition(Point(size.width * 0.95f + 6, size.height * 0.95f - 4));
        if (engine::Menu* menu = engine::Menu::createWithItem(close)) {
            menu->setPosition(Point(0, 0));
            menu->setTouchPriority(p - 1);
            bg->addChild(menu, 2);
        }
    }
    table_ = engine::TableView::create(this, Size(851, 411));
    if (table_) {
        table_->setDirection(engine::ScrollViewDirection::Vertical);
        table_->setVerticalFillOrder(engine::TableViewVerticalFillOrder::TopDown);
        table_->setDelegate(this);
        // The table is 851 by 411, so 425 to the left centres it. It runs from 231 below the
        // centre to 180 above it, which leaves the upper part of the dialog to the heading.
        table_->setPosition(Point(centre.x - 425, centre.y - 231));
        table_->setTouchPriority(p - 1);
        addChild(table_, 1);
        table_->reloadData();
    }
    return true;
}

void VipPrivilegeLayer::loadPrivilegeConfig() {
    // Both are cleared together because heights_ is keyed by row number: an old height would
    // otherwise be applied to a new text. Each early return below therefore leaves an empty list,
    // not the previous one.
    items_.clear();
    heights_.clear();
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string path = files->getWritablePath() + kPrivilegeFile;
    if (!files->isFileExist(path)) return;
    Json::Value root;
    if (!pay_json::parseObject(files->getStringFromFile(path), root)) return;
    const Json::Value& items = root["items"];
    if (!items.isArray()) return;
    for (const Json::Value& item : items) {
        // Entries that are not objects are skipped, so row numbers follow items_ and may differ
        // from positions in the file.
        if (!item.isObject()) continue;
        items_.push_back({pay_json::textAt(item, "title"), pay_json::textAt(item, "description")});
    }
}

// Called through the notification when a download ends while the list is open. The items must be
// replaced before the table asks for its row count and sizes again.
void VipPrivilegeLayer::onPrivilegeResponsed(engine::Ref*) {
    loadPrivilegeConfig();
    if (table_) table_->reloadData();
}

// Measures the wrapped text with a throwaway label and remembers the result, since the table needs
// it both for the row's size and for filling the cell. Font, size 28 and width 820 must match the
// label made in tableCellAtIndex, or rows would be too short or too tall for their text. A row
// past the end counts as 0, and that is remembered too until the next load.
int VipPrivilegeLayer::descriptionHeight(unsigned int idx) {
    auto it = heights_.find(static_cast<int>(idx));
    if (it != heights_.end()) return it->second;
    int height = 0;
    if (idx < items_.size()) {
        engine::LabelTTF* measure = engine::LabelTTF::create(items_[idx].description, "Arial", 28,
                                                             Size(820, 0), engine::TextHAlignment::Left);
        if (measure) height = static_cast<int>(measure->getContentSize().height);
    }
    heights_[static_cast<int>(idx)] = height;
    return height;
}

Size VipPrivilegeLayer::tableCellSizeForIndex(engine::TableView*, unsigned int idx) {
    // The extra 72 holds the title band above the description. For a description 100 high the row
    // is 172: the text fills 0 to 100, the band 111 to 163, and the title is centred at 135.
    return Size(851, static_cast<float>(descriptionHeight(idx) + 72));
}

Size VipPrivilegeLayer::cellSizeForTable(engine::TableView*) {
    return Size(851, 72);
}

unsigned int VipPrivilegeLayer::numberOfCellsInTableView(engine::TableView*) {
    return static_cast<unsigned int>(items_.size());
}

// Takes a recycled cell if the table has one and creates one otherwise. The description label
// tells the two apart: without it the labels and band are built, with it only the texts are
// exchanged.
engine::TableViewCell* VipPrivilegeLayer::tableCellAtIndex(engine::TableView* table, unsigned int idx) {
    engine::TableViewCell* cell = table->dequeueCell();
    if (cell == nullptr && (cell = engine::TableViewCell::create()) == nullptr) return nullptr;
    // A row beyond the items returns the cell as it is instead of reading past the vector.
    if (idx >= items_.size()) return cell;
    const MyData& item = items_[idx];
    const float height = static_cast<float>(descriptionHeight(idx));
    auto* description = dynamic_cast<engine::LabelTTF*>(cell->getChildByTag(kDescriptionTag));
    auto* title = dynamic_cast<engine::LabelTTF*>(cell->getChildByTag(kTitleTag));
    engine::Node* background = cell->getChildByTag(kBackgroundTag);
    if (description == nullptr) {
        // A height of 0 lets the label grow with its wrapped text at the fixed width of 820.
        description = engine::LabelTTF::create(item.description, "Arial", 28, Size(820, 0),
                                               engine::TextHAlignment::Left);
        if (description) {
            description->setAnchorPoint(Point(0, 0));
            description->setPosition(Point(15, 0));
            description->setColor(engine::Color3B(50, 30, 0));
            cell->addChild(description, 1, kDescriptionTag);
        }
        background = engine::Scale9Sprite::createWithSpriteFrameName("vip_knowmore_bk.png",
                                                                     engine::Rect(37, 15, 48, 22));
        if (background) {
            background->setContentSize(Size(848, 52));
            background->setAnchorPoint(Point(0, 0));
            cell->addChild(background, 0, kBackgroundTag);
        }
        title = engine::LabelTTF::create(item.title, "Arial", 32, Size(813, 0), engine::TextHAlignment::Left);
        if (title) {
            title->setAnchorPoint(Point(0, 0.5f));
            title->setColor(engine::Color3B(170, 70, 0));
            cell->addChild(title, 1, kTitleTag);
        }
    } else {
        description->setString(item.description);
        if (title) title->setString(item.title);
    }
    // Set for new and recycled cells alike, because a recycled cell still has the positions that
    // suited its former row's description height.
    if (background) background->setPosition(Point(0, height + 11));
    if (title) title->setPosition(Point(37, height + 35));
    return cell;
}

void VipPrivilegeLayer::onClose(engine::Ref*) {
    click();
    // Stays the last statement, since the list may be destroyed by its own removal.
    removeFromParentAndCleanup(true);
}

void VipPrivilegeLayer::registerWithTouchDispatcher() {
    director()->getTouchDispatcher()->addTargetedDelegate(this, getTouchPriority(), true);
}

bool VipPrivilegeLayer::ccTouchBegan(engine::Touch*, engine::Event*) {
    return true;
}

void VipPrivilegeLayer::keyBackClicked() {
    removeFromParentAndCleanup(true);
}

// Pairs with onExit: the page's Back key is off and the list subscribed only while it is on stage.
// The null object means that the notification is accepted whoever posts it.
void VipPrivilegeLayer::onEnter() {
    engine::LayerColor::onEnter();
    if (auto* parent = dynamic_cast<engine::Layer*>(getParent())) parent->setKeypadEnabled(false);
    engine::NotificationCenter::getInstance()->addObserver(
        this, callfuncO_selector(VipPrivilegeLayer::onPrivilegeResponsed), kResponsed, nullptr);
}

void VipPrivilegeLayer::onExit() {
    if (auto* parent = dynamic_cast<engine::Layer*>(getParent())) parent->setKeypadEnabled(true);
    // Ends the subscription before the list goes away, so a download finishing later does not call
    // into a closed list.
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
    engine::LayerColor::onExit();
}
