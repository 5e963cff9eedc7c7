// The shop's silver tab: the product grid, the detail page with its mode list, and the ordinary,
// Varkon exchange and prepaid-card pages beside the list.

#include <cstdlib>

#include "hall/core/Charset.h"
#include "hall/core/GameData.h"
#include "hall/core/PayWrap.h"
#include "hall/core/SafeFormat.h"
#include "hall/core/StringUtils.h"
#include "hall/ui/AudioEngine.h"
#include "hall/ui/BackgroundFrames.h"
#include "hall/ui/MyTableView.h"
#include "pay/MobilePayListener.h"
#include "pay/PayMain.h"
#include "pay/PayPages.h"
#include "pay/PayTrades.h"
#include "platform/engine/controls/EditBox.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/input/Menu.h"
#include "platform/engine/input/MenuItemSprite.h"
#include "platform/engine/nodes/LabelTTF.h"
#include "platform/engine/nodes/Scale9Sprite.h"
#include "platform/engine/nodes/Sprite.h"

using engine::Point;
using engine::Size;

namespace {

// The id createVarkonLayer hands to requestStart right after it asks for the balance.
const int kRequestBalance = 4;

// A null from the string table becomes an empty text, so the result can go straight into a
// std::string or a format call. Building a std::string from a null pointer would be undefined.
const char* text(const char* key) {
    const char* t = StringUtils::getStringById(key);
    return t ? t : "";
}

// Empty text returns at once without calling the converter; otherwise the byte length is passed
// along with the pointer.
std::string utf8Of(const std::string& gbk) {
    return gbk.empty() ? std::string() : Charset::convertText(1, gbk.c_str(), static_cast<long>(gbk.size()));
}

engine::Director* director() {
    return engine::Director::getInstance();
}

// Creates the label, colours it and hangs it under parent in one step. The returned pointer is
// there for adjustments: a caller that sets the anchor to (0, 0.5) turns the x of `at` into the
// left edge of the text. Null means nothing was added to the parent.
engine::LabelTTF* addLabel(engine::Node* parent, const std::string& s, float size, const Point& at,
                           const engine::Color3B& color = engine::Color3B(250, 220, 190)) {
    engine::LabelTTF* label = engine::LabelTTF::create(s, "Arial", size);
    if (label == nullptr) return nullptr;
    label->setColor(color);
    label->setPosition(at);
    parent->addChild(label);
    return label;
}

// The two separator lines under a page's first line.
void addSeparator(engine::Node* parent, float width, const Point& at) {
    // The dark line lies at `at` and the lighter one 2 lower; each is 2 high, so they touch and
    // look like a groove. LineSprite is anchored at its centre, so `at` is the middle: a width of
    // 862 gives lines of 792 that end 35 short on either side.
    const engine::Color3B colors[] = {engine::Color3B(50, 34, 16), engine::Color3B(88, 62, 35)};
    for (int i = 0; i < 2; ++i) {
        if (LineSprite* line = LineSprite::create(Size(width - 70, 2))) {
            line->setColor(colors[i]);
            line->setPosition(Point(at.x, at.y - 2 * i));
            parent->addChild(line);
        }
    }
}

// Makes an input box whose left edge lies at `at`. The tag matters because the pages give their
// boxes the same delegate, and editBoxReturn tells them apart by tag alone. Without the background
// picture no box is made and null comes back.
engine::EditBox* addBox(engine::Node* parent, const Size& size, const Point& at, int tag,
                        engine::EditBoxDelegate* delegate) {
    engine::Scale9Sprite* background = engine::Scale9Sprite::createWithSpriteFrameName("all_editbox.png");
    engine::EditBox* box = background ? engine::EditBox::create(size, background) : nullptr;
    if (box == nullptr) return nullptr;
    box->setAnchorPoint(Point(0, 0.5f));
    box->setPosition(at);
    box->setFont("Arial", 28);
    box->setFontColor(engine::Color3B(50, 30, 0));
    box->setReturnType(engine::KeyboardReturnType::Done);
    box->setDelegate(delegate);
    box->setTouchPriority(PayMain::kPagePriority);
    parent->addChild(box, 1, tag);
    return box;
}

}  // namespace

// What the full layer has in height beyond its inside area. The pages subtract it from the visible
// height to stay clear of the bar.
float PayMain::topBarHeight() const {
    return getContentSize().height - getInsideContentSize().height;
}

// Builds the grid page from scratch and returns it, or null if the layer can't be made. The
// rounded background is a child of the shop and not of gridPage_, so it is looked up by its tag
// and removed separately; otherwise a second call would stack another one.
engine::Layer* PayMain::createLayer1() {
    removeLayer1();
    if (engine::Node* old = getChildByTag(kGridBackgroundTag)) removeChild(old, true);
    gridPage_ = engine::Layer::create();
    if (gridPage_ == nullptr) return nullptr;
    gridPage_->setPosition(Point(0, 0));
    addChild(gridPage_, 1, kGridTag);

    const Point origin = director()->getVisibleOrigin();
    const Size visible = director()->getVisibleSize();
    // Leaves 30 free at each side and 20 above and below. With 1280 by 720 visible and a bar of 90
    // the area is 1220 by 590. The table uses the same size and starts at +30, +20, so it covers
    // the background exactly.
    const Size size(visible.width - 60, visible.height - topBarHeight() - 40);
    if (RoundRectBG* background = RoundRectBG::Create(size)) {
        background->setAnchorPoint(Point(0.5f, 0));
        background->setPosition(Point(origin.x + visible.width / 2, origin.y + 20));
        addChild(background, 0, kGridBackgroundTag);
    }
    if (MyTableView* grid = MyTableView::create(gridDelegate_.get(), size)) {
        grid->setDelegate(gridDelegate_.get());
        grid->setDirection(engine::ScrollViewDirection::Vertical);
        grid->setVerticalFillOrder(engine::TableViewVerticalFillOrder::TopDown);
        grid->setTouchPriority(kPagePriority);
        grid->setAnchorPoint(Point(0, 0));
        grid->setPosition(Point(origin.x + 30, origin.y + 20));
        gridPage_->addChild(grid, 0, kGridTableTag);
        grid->reloadData();
    }
    return gridPage_;
}

// Shows the detail page for one product. The order counts: the product goes to trades_ first
// because createNormalLayer reads it back from there, and loadPayMode runs before the list and
// createLayer3 look at payModes_. The grid background is taken away here because it hangs on the
// shop itself.
engine::Layer* PayMain::createLayer2(PayValue* product) {
    if (engine::Node* old = getChildByTag(kGridBackgroundTag)) removeChild(old, true);
    trades_->setPayValue(product);
    removeLayer2();
    detailPage_ = engine::Layer::create();
    if (detailPage_ == nullptr) return nullptr;
    detailPage_->setPosition(Point(0, 0));
    addChild(detailPage_, 0, kDetailTag);
    loadPayMode();
    // Must be set before reloadData, so that row 0 is drawn as pressed and agrees with the
    // createLayer3(0) call further down.
    modeDelegate_->selected = 0;

    const Point origin = director()->getVisibleOrigin();
    const Size visible = director()->getVisibleSize();
    const float below = visible.height - topBarHeight();
    if (MyTableView* list = MyTableView::create(modeDelegate_.get(), Size(235, below))) {
        list->setDelegate(modeDelegate_.get());
        list->setDirection(engine::ScrollViewDirection::Vertical);
        list->setVerticalFillOrder(engine::TableViewVerticalFillOrder::TopDown);
        list->setTouchPriority(kPagePriority);
        list->setAnchorPoint(Point(0, 0));
        list->setPosition(origin);
        detailPage_->addChild(list, 0, kModeListTag);
        list->reloadData();
    }
    if (engine::Sprite* fence = engine::Sprite::createWithSpriteFrameName("pay_fence.png")) {
        fence->setAnchorPoint(Point(0, 1));
        fence->setPosition(Point(origin.x + 232, origin.y + visible.height - topBarHeight()));
        const float height = fence->getContentSize().height;
        // Stretches the picture to the full height under the bar: a fence 100 high in an area of
        // 630 gets a scale of 6.3. A picture without height keeps its scale, which avoids a
        // division by zero.
        if (height > 0) fence->setScaleY(below / height);
        detailPage_->addChild(fence);
    }
    // The line is centred in the area right of the list: with 1280 visible its x is 250 + 1030 / 2
    // = 765 from the origin.
    if (payModes_.empty()) {
        // Nothing to pay with: a line in place of a mode page, and no submit button.
        addLabel(detailPage_, text("HLS_PAY_NO_PAY_MODE"), 32,
                 Point(origin.x + 250 + (visible.width - 250) / 2, origin.y + below / 2))
            ->setTag(kEmptyModesTag);
        return detailPage_;
    }
    createLayer3(0);
    return detailPage_;
}

// Replaces the page beside the list. modeIndex is a position in payModes_, not a mode number; the
// entry found there supplies the mode that picks the page. Returns null without a detail page or
// without modes, and in that case leaves the current page alone.
engine::Layer* PayMain::createLayer3(int modeIndex) {
    if (detailPage_ == nullptr || payModes_.empty()) return nullptr;
    removeLayer3();
    // An index outside the list falls back to the first entry: with three modes, both -1 and 3
    // give 0.
    const size_t index = modeIndex >= 0 && static_cast<size_t>(modeIndex) < payModes_.size() ? modeIndex : 0;
    const int mode = payModes_[index].mode;
    const Point origin = director()->getVisibleOrigin();
    modePage_ = engine::Layer::create();
    if (modePage_ == nullptr) return nullptr;
    // The page starts 250 right of the visible origin, so x values in the three builders are
    // counted from there and not from the screen's edge.
    modePage_->setPosition(Point(origin.x + 250, origin.y));
    // Attached before the switch because the builders put their nodes into modePage_ and take no
    // page argument.
    detailPage_->addChild(modePage_, 0, kModePageTag);
    // Set anew for each page built, so a choice made with onCheckerClicked doesn't carry over to
    // the next mode.
    exchange_ = PayConfig::sharedPayConfig()->paytype == 3 ? 3 : 1;
    // Modes 0, 1, 2 and 5 share the ordinary page. A mode without a case still gets a page, but an
    // empty one with no button.
    switch (mode) {
        case 0:
        case 1:
        case 2:
        case 5:
            createNormalLayer();
            break;
        case 3:
            createVarkonLayer();
            break;
        case 4:
            createCardLayer();
            break;
        default:
            break;
    }
    return modePage_;
}

// The three box pointers refer to children of the page, so they are cleared with it and can't
// dangle. Calling this with no page up is harmless, which lets both the mode list and createLayer3
// call it.
void PayMain::removeLayer3() {
    if (modePage_) modePage_->removeFromParentAndCleanup(true);
    modePage_ = nullptr;
    cardNumberBox_ = cardPasswordBox_ = codeBox_ = nullptr;
}

// Gives the mode page only while it is still attached and getPayModeCard() equals shopMode. A
// caller gets null, and not another mode's page, once the user has moved on.
engine::Layer* PayMain::shownModePage(int shopMode) const {
    if (modePage_ == nullptr || modePage_->getParent() == nullptr) return nullptr;
    return getPayModeCard() == shopMode ? modePage_ : nullptr;
}

// The base height from which the builders place their rows. With 720 visible and a bar of 90 it is
// 720 - 90 - 30 - 175 = 425.
float PayMain::modeBackgroundY() const {
    const Size visible = director()->getVisibleSize();
    return visible.height - topBarHeight() - 30 - 175;
}

// Added at order -1 so that it is drawn behind the labels and boxes, whatever the order in which
// they are added. Needs modePage_ to be set.
void PayMain::addModeBackground() {
    if (CDialogBG* background = CDialogBG::Create(Size(862, 161))) {
        background->setAnchorPoint(Point(0, 0));
        background->setPosition(Point(458, modeBackgroundY()));
        modePage_->addChild(background, -1);
    }
}

// Puts the button into the menu with the given tag and creates that menu when the page has none.
// The card page passes the tag of a menu it has already made, so there the button joins the item
// that changes the code picture; the other two pages get a new menu.
void PayMain::addSubmitButton(const char* titleKey, engine::SEL_MenuHandler handler, int menuTag) {
    engine::Scale9Sprite* up = engine::Scale9Sprite::createWithSpriteFrameName("button_submit_up.png");
    engine::Scale9Sprite* down = engine::Scale9Sprite::createWithSpriteFrameName("button_submit_sel.png");
    if (up == nullptr) return;
    engine::MenuItemSprite* item = engine::MenuItemSprite::create(up, down, this, handler);
    if (item == nullptr) return;
    const Size size = item->getContentSize();
    engine::LabelTTF* title = engine::LabelTTF::create(text(titleKey), "Arial", 32);
    if (title) {
        title->setPosition(Point(size.width / 2, size.height / 2));
        item->addChild(title);
    }
    // The menu sits at (0, 0), so this is a position within the mode page.
    item->setPosition(Point(470, director()->getVisibleOrigin().y + 90));
    engine::Menu* menu = dynamic_cast<engine::Menu*>(modePage_->getChildByTag(menuTag));
    if (menu == nullptr) {
        menu = engine::Menu::create();
        if (menu == nullptr) return;
        menu->setPosition(Point(0, 0));
        menu->setTouchPriority(kPagePriority);
        modePage_->addChild(menu, 2, menuTag);
    }
    menu->addChild(item, 0, kSubmitItemTag);
}

// Shows price and goods for the product that createLayer2 stored in trades_.
void PayMain::createNormalLayer() {
    PayValue* product = trades_->getPayValue();
    addModeBackground();
    const float y = modeBackgroundY();
    addLabel(modePage_, SafeFormat::format(text("HLS_PAY_JINGE"), product->price), 32, Point(458, y + 100),
             engine::Color3B(250, 130, 20));
    addSeparator(modePage_, 862, Point(458, y + 60));
    addLabel(modePage_, text("HLS_PAY_PRODUCT"), 32, Point(340, y + 20));
    // The first-pay reward counts only while the product is marked as a first payment. With 1000
    // as the base and 200 as the reward, n is 1200 then and 1000 otherwise.
    const int reward = product->isFirstPay ? product->firstpayrewardnum : 0;
    const int n = product->productnum + reward;
    std::string value;
    // The same texts as the store plug-ins' product names: the total, the first-pay reward, the base.
    if (product->producttype == 1) {
        value = SafeFormat::format(text("HLS_PAY_PRODUCT_DEPOSIT"), n, reward, product->productnum);
    } else if (product->producttype == 6) {
        // A description from the configuration takes precedence for type 6 and is converted from
        // GBK; the text is built from the numbers only when it is empty.
        value = product->description.empty()
                    ? SafeFormat::format(text("HLS_PAY_PRODUCT_SCORE"), n, reward, product->productnum)
                    : utf8Of(product->description);
    } else {
        value = SafeFormat::format(text("HLS_PAY_PRODUCT_VARKON"), n);
    }
    // Anchored at its left edge, so a longer value grows to the right and never over the caption.
    if (engine::LabelTTF* label =
            addLabel(modePage_, value, 32, Point(430, y + 20), engine::Color3B(255, 187, 0))) {
        label->setAnchorPoint(Point(0, 0.5f));
        label->setTag(kProductValueTag);
    }
    addSubmitButton("HLS_PAY_NOW", menu_selector(PayMain::onSubmitClicked), kSubmitMenuTag);
}

// Lays out the exchange page with both figures at 0. The silver figure is rewritten by
// editBoxReturn each time the amount box returns; the tags are how these labels are found again.
void PayMain::createVarkonLayer() {
    addModeBackground();
    const float y = modeBackgroundY();
    if (engine::LabelTTF* balance = addLabel(modePage_, SafeFormat::format(text("HLS_PAY_VARKON_REMAIN"), 0),
                                             40, Point(80, y + 100))) {
        balance->setAnchorPoint(Point(0, 0.5f));
        balance->setTag(kBalanceLabelTag);
    }
    addSeparator(modePage_, 862, Point(458, y + 70));
    engine::LabelTTF* caption = addLabel(modePage_, text("HLS_PAY_EXCHANGE_VARKON"), 32, Point(83, y + 50));
    // The running left edge for the next item in this row. A caption 150 wide moves it to 83 + 150
    // + 10 = 243, and the box of 230 plus a gap of 10 moves it to 483. If the box can't be made,
    // the tips close up to the caption.
    float right = 83;
    if (caption) {
        caption->setAnchorPoint(Point(0, 0.5f));
        right = 83 + caption->getContentSize().width + 10;
    }
    if (engine::EditBox* box = addBox(modePage_, Size(230, 52), Point(right, y + 50), kAmountBoxTag, this)) {
        box->setInputMode(engine::EditBoxInputMode::Numeric);
        // Seven digits allow at most 9,999,999. editBoxReturn multiplies by 100, and 999,999,900
        // still fits an int; an eighth digit could overflow it.
        box->setMaxLength(7);
        right += 240;
    }
    float k = 0.667f;
    // The two tips are set end to end, each starting 6 past the measured width of the one before.
    // Their font size comes to about 27.
    for (const char* key : {"HLS_PAY_EXCHANGE_TIP2", "HLS_PAY_EXCHANGE_TIP3"}) {
        if (engine::LabelTTF* tip = addLabel(modePage_, text(key), 18 / k, Point(right, y + 50))) {
            tip->setAnchorPoint(Point(0, 0.5f));
            right += tip->getContentSize().width + 6;
        }
    }
    if (engine::LabelTTF* silver = addLabel(
            modePage_, SafeFormat::format(text("HLS_PAY_EXCHANGE_DEPOSIT"), 0), 32, Point(83, y - 30))) {
        silver->setAnchorPoint(Point(0, 0.5f));
        silver->setTag(kSilverLabelTag);
    }
    // The tip's start depends on the star's measured width, so without the star there is no tip
    // either.
    if (engine::LabelTTF* mark =
            addLabel(modePage_, "*", 24, Point(110, y - 170), engine::Color3B(250, 130, 20))) {
        const float after = 110 + mark->getContentSize().width;
        if (engine::LabelTTF* tip =
                addLabel(modePage_, text("HLS_PAY_EXCHANGE_TIP"), 24, Point(after + 4, y - 170)))
            tip->setAnchorPoint(Point(0, 0.5f));
    }
    addSubmitButton("HLS_PAY_EXCHANGE", menu_selector(PayMain::onExchageClicked), kSubmitMenuTag);
    // Asked for last, when the labels are in place. Without payWrap_ the page still appears, with
    // its figures at 0.
    if (payWrap_) {
        payWrap_->queryWealth();
        requestStart(kRequestBalance);
    }
}

// Builds the three input rows, the code picture and one menu for both buttons.
void PayMain::createCardLayer() {
    addModeBackground();
    const float y = modeBackgroundY();
    // One input row. dy is counted from modeBackgroundY(): with a base of 425 the rows lie at 500,
    // 410 and 318. The tag also decides the input mode and which member keeps the box.
    struct Row {
        const char* key;
        float dy;
        Size box;
        int tag;
    };
    const Row rows[] = {{"HLS_PAY_CARD_NUMBERLAB", 75, Size(366, 52), kCardNumberBoxTag},
                        {"HLS_PAY_CARD_PWD", -15, Size(366, 52), kCardPasswordBoxTag},
                        {"HLS_PAY_CARD_VERIFYCODE", -107, Size(187, 52), kCodeBoxTag}};
    for (const Row& row : rows) {
        engine::LabelTTF* caption = addLabel(modePage_, text(row.key), 32, Point(83, y + row.dy));
        float right = 83;
        if (caption) {
            caption->setAnchorPoint(Point(0, 0.5f));
            right += caption->getContentSize().width + 10;
        }
        engine::EditBox* box = addBox(modePage_, row.box, Point(right, y + row.dy), row.tag, this);
        // The member for this row stays null then, since createLayer3 has cleared all three
        // through removeLayer3 before building the page.
        if (box == nullptr) continue;
        if (row.tag == kCardNumberBoxTag) {
            box->setInputMode(engine::EditBoxInputMode::SingleLine);
            cardNumberBox_ = box;
        } else if (row.tag == kCardPasswordBoxTag) {
            // The card's password is shown as stars.
            box->setInputMode(engine::EditBoxInputMode::SingleLine);
            box->setInputFlag(engine::EditBoxInputFlag::Password);
            cardPasswordBox_ = box;
        } else {
            box->setInputMode(engine::EditBoxInputMode::Numeric);
            codeBox_ = box;
        }
    }
    // Fills the place of the code picture before getVerifyCode is called, and carries the tag by
    // which it can be found.
    if (engine::Sprite* picture = engine::Sprite::createWithSpriteFrameName("pay_card_code_default.png")) {
        picture->setAnchorPoint(Point(0, 0.5f));
        picture->setPosition(Point(kCodePictureX, y - 110));
        modePage_->addChild(picture, 0, kCodePictureTag);
    }
    engine::Sprite* up = engine::Sprite::createWithSpriteFrameName("pay_card_change.png");
    engine::Sprite* down = engine::Sprite::createWithSpriteFrameName("pay_card_change_press.png");
    // Created before addSubmitButton, which finds it by kCardMenuTag and adds its button here. The
    // other way round, the page would hold two menus with the same tag.
    engine::Menu* menu = engine::Menu::create();
    if (menu) {
        menu->setPosition(Point(0, 0));
        menu->setTouchPriority(kPagePriority);
        modePage_->addChild(menu, 2, kCardMenuTag);
        if (up) {
            if (engine::MenuItemSprite* change =
                    engine::MenuItemSprite::create(up, down, this, menu_selector(PayMain::onFetchClicked))) {
                change->setPosition(Point(700, y - 115));
                menu->addChild(change, 0, kChangeItemTag);
            }
        }
    }
    addSubmitButton("HLS_PAY_NOW", menu_selector(PayMain::onSubmitClicked), kCardMenuTag);
    // Called last, when the picture and the code box are already on the page.
    getVerifyCode();
}

// Keeps the amount between 0 and the balance and shows the silver it buys, 100 for each unit. With
// a balance of 250, typing 300 puts 250 in the box and 25000 in the label. The card page's boxes
// report here too and are turned away by their tag.
void PayMain::editBoxReturn(engine::EditBox* box) {
    if (box == nullptr || modePage_ == nullptr) return;
    if (box->getTag() != kAmountBoxTag) return;
    auto* silver = dynamic_cast<engine::LabelTTF*>(modePage_->getChildByTag(kSilverLabelTag));
    if (silver == nullptr) return;
    // Text that doesn't start with a number gives 0 and ends up in the lower check, which writes
    // "0" back.
    long amount = box->getText().empty() ? 0 : std::atol(box->getText().c_str());
    const int balance = trades_->getWealth();
    // The upper limit comes first: with a balance of 0 an entry of 50 is cut to 0 and then passes
    // through the lower check as well.
    if (amount > balance) {
        box->setText(std::to_string(balance));
        amount = balance;
    }
    if (amount < 1) {
        box->setText("0");
        amount = 0;
    }
    silver->setString(SafeFormat::format(text("HLS_PAY_EXCHANGE_DEPOSIT"), static_cast<int>(amount * 100)));
}

// From the grid or the vipPage_ the button closes the shop; from the detail page it returns to the
// grid. This relies on gridPage_ being null while the detail page is up, or the first branch would
// close the shop instead.
void PayMain::menuBackCallBack(engine::Ref*) {
    AudioEngine::shareAudioEngine()->playPressEffect();
    if (gridPage_ || vipPage_) {
        // Leaving the parent can drop the last reference, so the shop holds itself until the
        // method has finished. The listener is told while the shop is still attached.
        retain();
        if (listener_) listener_->onLayerRemoved();
        removeFromParentAndCleanup(true);
        release();
        return;
    }
    if (detailPage_) {
        removeLayer2();
        // Replaces the kGridTag that createLayer1 gave the page.
        if (engine::Layer* page = createLayer1()) page->setTag(kPageTag);
    }
}

// 0 becomes 1, and any other value, 3 included, becomes 0.
void PayMain::onCheckerClicked(engine::Ref*) {
    AudioEngine::shareAudioEngine()->playPressEffect();
    exchange_ = exchange_ == 0 ? 1 : 0;
}
