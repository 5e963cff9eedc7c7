/*
 * Builds a half-transparent layer with a board, an amount line and three buttons, and claims the
 * touches its menu does not take. setSalaryEnable ties the parts together: it stores the amount
 * that salaryCallback later sends, switches the collect button and lays out the amount line again.
 * Entering the stage disables collecting and queries the core, so the button stays off until
 * setSalaryEnable is called with a positive amount. Closing lets a visible MoneyBoxPlane parent
 * refresh itself before the panel is removed.
 */
#include "hall/services/DepositGetPlane.h"

#include <new>
#include <string>

#include "hall/core/GameConfig.h"
#include "hall/core/GameData.h"
#include "hall/core/HallInterface.h"
#include "hall/core/ICore.h"
#include "hall/core/StringUtils.h"
#include "hall/scenes/MoneyBoxPlane.h"
#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/art/TextureCache.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/input/Menu.h"
#include "platform/engine/input/MenuItemSprite.h"
#include "platform/engine/input/TouchDispatcher.h"
#include "platform/engine/nodes/LabelTTF.h"
#include "platform/engine/nodes/Sprite.h"

using engine::Point;

namespace {

const engine::Color3B kPale(182, 197, 164);

// Gives null when the normal frame is missing, which init treats as a failure of the whole panel.
engine::MenuItemSprite* item(const char* normal, const char* selected, const char* disabled,
                             engine::Ref* target, engine::SEL_MenuHandler selector) {
    engine::Sprite* n = engine::Sprite::createWithSpriteFrameName(normal);
    if (!n) return nullptr;
    return engine::MenuItemSprite::create(n, engine::Sprite::createWithSpriteFrameName(selected),
                                          engine::Sprite::createWithSpriteFrameName(disabled), target,
                                          selector);
}

engine::LabelTTF* part(const std::string& text, const engine::Color3B& colour) {
    engine::LabelTTF* l =
        engine::LabelTTF::create(text, "Arial", 26, engine::Size(0, 0), engine::TextHAlignment::Center,
                                 engine::TextVAlignment::Center);
    if (!l) return nullptr;
    // With the anchor at the lower left, a label's x is its left edge, which lets setSalaryEnable
    // place each label where the previous one ends.
    l->setAnchorPoint(Point(0, 0));
    l->setColor(colour);
    return l;
}

}  // namespace

DepositGetPlane* DepositGetPlane::create() {
    DepositGetPlane* plane = new (std::nothrow) DepositGetPlane();
    // The && keeps init from being called when the non-throwing new returned null.
    return engine::finishCreate(plane, plane != nullptr && plane->init());
}

bool DepositGetPlane::init() {
    if (!engine::LayerColor::initWithColor(engine::Color4B(0, 0, 0, 127))) return false;
    setTouchMode(engine::kTouchesOneByOne);
    setTouchEnabled(true);
    // The sheet has to be loaded before the sprites below are looked up by frame name.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("getdeposit_all.plist");
    engine::Director* director = engine::Director::getInstance();
    const Point origin = director->getVisibleOrigin();
    const engine::Size visible = director->getVisibleSize();
    const Point c(origin.x + visible.width / 2, origin.y + visible.height / 2);

    engine::Sprite* board = engine::Sprite::createWithSpriteFrameName("gdeposit_board.png");
    // Without a board, this empty rectangle at the centre still gives the buttons a reference
    // point.
    engine::Rect box(c.x, c.y, 0, 0);
    if (board) {
        board->setPosition(c);
        addChild(board, 0);
        box = board->boundingBox();
    }

    amountLine_ = engine::Node::create();
    engine::LabelTTF* prefix = part(StringUtils::getStringById("HLS_GIFT_DEPOSIT_PREFIX"), kPale);
    engine::LabelTTF* amount = part("0", engine::Color3B(243, 170, 0));
    engine::LabelTTF* unit = part(StringUtils::getStringById("HLS_GIFT_DEPOSIT_UNITE"), kPale);
    // All four are required because setSalaryEnable uses the labels without checking them for
    // null.
    if (!amountLine_ || !prefix || !amount || !unit) return false;
    // The tags 1, 2 and 3 are how setSalaryEnable finds prefix, number and unit again, so both
    // places must change together.
    amountLine_->addChild(prefix, 0, 1);
    amountLine_->addChild(amount, 0, 2);
    amountLine_->addChild(unit, 0, 3);
    // The anchor at half the width keeps the line centred on its position as the number grows,
    // provided its content size is kept up to date.
    amountLine_->setAnchorPoint(Point(0.5f, 1));
    amountLine_->setPosition(c + Point(-20, 79));
    addChild(amountLine_, 1);

    if (engine::LabelTTF* hint = engine::LabelTTF::create(
            StringUtils::getStringById("HLS_CHARGE_TEXT"), "Arial", 26, engine::Size(410, 124),
            engine::TextHAlignment::Center, engine::TextVAlignment::Center)) {
        hint->setColor(kPale);
        hint->setAnchorPoint(Point(0, 0.5f));
        hint->setPosition(c + Point(-223, -68));
        addChild(hint, 1);
    }

    collect_ = item("gdeposit_collect.png", "gdeposit_collectlight.png", "gdeposit_collectdark.png", this,
                    menu_selector(DepositGetPlane::salaryCallback));
    charge_ = item("gdeposit_charge.png", "gdeposit_chargelight.png", "gdeposit_chargedisabled.png", this,
                   menu_selector(DepositGetPlane::chargeCallback));
    engine::MenuItemSprite* close =
        item("gdeposit_close.png", "gdeposit_closelight.png", "gdeposit_close.png", this,
             menu_selector(DepositGetPlane::closeCallback));
    engine::Menu* menu = engine::Menu::create();
    if (!menu || !collect_ || !charge_ || !close) return false;
    collect_->setAnchorPoint(Point(0, 1));
    // Both buttons hang from their upper left corners, measured from the board's upper right. A
    // board ending at (900, 600) puts collect at (687, 536) and charge at (687, 406).
    collect_->setPosition(Point(box.getMaxX() - 213, box.getMaxY() - 64));
    charge_->setAnchorPoint(Point(0, 1));
    charge_->setPosition(collect_->getPosition() + Point(0, -130));
    close->setAnchorPoint(Point(1, 1));
    close->setPosition(Point(box.getMaxX() - 3, box.getMaxY() - 3));
    menu->addChild(collect_);
    menu->addChild(charge_);
    menu->addChild(close);
    menu->setPosition(Point(0, 0));
    // One lower than the panel's own kPriority, so the buttons are offered a touch before the
    // panel claims it.
    menu->setHandlerPriority(kMenuPriority);
    addChild(menu, 2);
    GameData* data = GameData::sharedGameData();
    // Decided once, when the panel is built; missing game data leaves the charge button disabled.
    charge_->setEnabled(data && data->getConfig().isPaySupport());
    // Does the first layout and disables collecting, so the labels and collect_ must exist by now.
    setSalaryEnable(0);
    HallInterface::logEvent("dialog_getdeposit", nullptr);
    return true;
}

// Sets the amount on offer and closes up the three labels around it. With the prefix at x 0 and
// widths 100, 30 and 20, the labels land at 0, 100 and 130, and the line becomes 150 wide. Amounts
// below 1 are still shown but cannot be collected.
void DepositGetPlane::setSalaryEnable(int amount) {
    amount_ = amount;
    if (collect_) collect_->setEnabled(amount >= 1);
    if (!amountLine_) return;
    auto* prefix = static_cast<engine::LabelTTF*>(amountLine_->getChildByTag(1));
    auto* value = static_cast<engine::LabelTTF*>(amountLine_->getChildByTag(2));
    auto* unit = static_cast<engine::LabelTTF*>(amountLine_->getChildByTag(3));
    // The text must change before the loop, which reads the number's new width.
    value->setString(std::to_string(amount));
    float x = prefix->getPositionX();
    for (engine::LabelTTF* l : {prefix, value, unit}) {
        l->setPosition(Point(x, prefix->getPositionY()));
        x += l->getContentSize().width;
    }
    amountLine_->setContentSize(engine::Size(x - prefix->getPositionX(), prefix->getContentSize().height));
}

void DepositGetPlane::onEnter() {
    engine::LayerColor::onEnter();
    // Disables the button until setSalaryEnable is called again; amount_ itself is left unchanged.
    if (collect_) collect_->setEnabled(false);
    ICore* core = ICore::sharedCore();
    core->querySalaryDeposit(core->getUserId());
}

// Takes the panel out of the touch dispatcher and drops its sheet's frames and texture from the
// shared caches, which init fills when the next panel is created.
void DepositGetPlane::onExit() {
    engine::LayerColor::onExit();
    engine::Director::getInstance()->getTouchDispatcher()->removeDelegate(this);
    engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile("getdeposit_all.plist");
    engine::TextureCache::getInstance()->removeTextureForKey("getdeposit_all.pvr.ccz");
}

void DepositGetPlane::registerWithTouchDispatcher() {
    // The last argument asks the dispatcher to swallow claimed touches; together with ccTouchBegan
    // this makes the panel modal.
    engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, kPriority, true);
}

bool DepositGetPlane::ccTouchBegan(engine::Touch*, engine::Event*) {
    // Claiming every touch that gets this far keeps it from the nodes beneath.
    return true;
}

void DepositGetPlane::salaryCallback(engine::Ref*) {
    // Repeats the button's own condition, so a direct call without an amount sends nothing.
    if (amount_ <= 0) return;
    ICore* core = ICore::sharedCore();
    core->takeSalaryDeposit(core->getUserId(), amount_);
}

void DepositGetPlane::chargeCallback(engine::Ref*) {
    HallInterface::logEvent("button_pay", nullptr);
}

void DepositGetPlane::closeCallback(engine::Ref*) {
    // The parent is looked up before removal, which detaches the panel from it. With another kind
    // of parent, or none, the cast gives null and the refresh is skipped.
    if (auto* box = dynamic_cast<MoneyBoxPlane*>(getParent())) {
        if (box->isVisible()) box->queryMoneybox();
    }
    // Stays last because the parent may hold the final reference to this panel.
    removeFromParentAndCleanup(true);
}
