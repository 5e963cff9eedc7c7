#include "hall/services/WelfareLayer.h"

#include <new>
#include <string>

#include "hall/core/SafeFormat.h"
#include "hall/core/StringUtils.h"
#include "hall/ui/AudioEngine.h"
#include "hall/ui/StandardButton.h"
#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/controls/ControlButton.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/input/Menu.h"
#include "platform/engine/input/MenuItemSprite.h"
#include "platform/engine/nodes/LabelTTF.h"
#include "platform/engine/nodes/Sprite.h"

using engine::Point;

namespace {

const float kValueSize = 24 / 0.667f;
const engine::Color3B kRed(160, 0, 0);
const engine::Color3B kGreen(14, 130, 0);

const char* text(const char* key) {
    return StringUtils::getStringById(key);
}

engine::LabelTTF* label(const std::string& s, float size, const engine::Color3B& colour) {
    engine::LabelTTF* l = engine::LabelTTF::create(s, "Arial", size);
    if (l) l->setColor(colour);
    return l;
}

// A value laid over a line at (x, factor × its own height) of the line's box.
void overlay(engine::LabelTTF* line, engine::LabelTTF* value, float x, float factor) {
    if (!line || !value) return;
    value->setPosition(Point(x, factor * value->getContentSize().height));
    line->addChild(value);
}

}  // namespace

WelfareLayer* WelfareLayer::create(int state, int lower, int upper, int count, int extra, int dailyLimit) {
    WelfareLayer* layer = new (std::nothrow) WelfareLayer();
    return engine::finishCreate(
        layer, layer != nullptr && layer->init(state, lower, upper, count, extra, dailyLimit));
}

bool WelfareLayer::init(int state, int lower, int upper, int count, int, int dailyLimit) {
    if (!DialogBase::initWithColor(engine::Color4B(0, 0, 0, 127))) return false;
    if (state < kQualifies || state > kTooMany) state = kUsedUp;
    setKeypadEnabled(true);
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile("pay_vip_scene.plist");
    frames->addSpriteFramesWithFile("h_info_dialog.plist");
    frames->addSpriteFramesWithFile("base_all.plist");  // the titled frame of the package
    engine::Director* director = engine::Director::getInstance();
    const Point origin = director->getVisibleOrigin();
    const engine::Size visible = director->getVisibleSize();
    const Point c(origin.x + visible.width / 2, origin.y + visible.height / 2);

    engine::Sprite* background = engine::Sprite::createWithSpriteFrameName("h_titledialog_bg.png");
    engine::Size bgSize(0, 0);
    if (background) {
        background->setPosition(c);
        addChild(background, 0);
        bgSize = background->getContentSize();
    }
    const std::string lowerText = SafeFormat::format(text("HLS_WELFARE_MONEY"), lower);
    const std::string upperText = SafeFormat::format(text("HLS_WELFARE_MONEY"), upper);

    if (engine::LabelTTF* title = label(text("HLS_WELFARE_TITLE"), 42, engine::Color3B(233, 209, 132))) {
        title->setPosition(Point(c.x, c.y + bgSize.height / 2 - 25));
        addChild(title, 1);
    }

    const char* firstKey = state == kQualifies      ? "HLS_WELFARE_SATISFIED"
                           : state == kNotQualified ? "HLS_WELFARE_UNSATISEFIED"
                           : state == kUsedUp       ? "HLS_WELFARE_USEDUP"
                                                    : "HLS_WELFARE_TIMES_OVERFLOW";
    const float above = state == kNotQualified ? 150 : state == kTooMany ? 80 : 120;
    firstLine_ = label(text(firstKey), kValueSize, engine::Color3B(50, 30, 0));
    if (firstLine_) {
        firstLine_->setAnchorPoint(Point(0, 1));
        firstLine_->setPosition(Point(c.x - 350, c.y + above));
        addChild(firstLine_, 1);
    }
    if (state == kQualifies) {
        overlay(firstLine_, label(lowerText, kValueSize, kRed), 302, 1.5f);
        overlay(firstLine_, label(upperText, kValueSize, kGreen), 410, 0.5f);
        secondLine_ = label(text("HLS_WELFARE_TIMES_LEFT"), kValueSize, engine::Color3B(140, 85, 0));
        if (secondLine_ && firstLine_) {
            secondLine_->setAnchorPoint(Point(0.5f, 1));
            const engine::Rect first = firstLine_->boundingBox();
            secondLine_->setPosition(
                Point(first.getMidX(), first.getMinY() - secondLine_->getContentSize().height));
            addChild(secondLine_, 1);
            overlay(secondLine_, label(std::to_string(count), kValueSize, kGreen), 230, 0.5f);
        }
    } else if (state == kNotQualified) {
        secondLine_ = label(text("HLS_WELFARE_CONDITION"), kValueSize, engine::Color3B(140, 85, 0));
        if (secondLine_ && firstLine_) {
            secondLine_->setAnchorPoint(Point(0, 1));
            secondLine_->setPosition(firstLine_->getPosition() +
                                     Point(0, -firstLine_->getContentSize().height / 2));
            addChild(secondLine_, 1);
            overlay(secondLine_, label(lowerText, kValueSize, kRed), 330, 2.5f);
            overlay(secondLine_, label(upperText, kValueSize, kGreen), 483, 1.5f);
            overlay(secondLine_, label(std::to_string(dailyLimit), kValueSize, kGreen), 325, 0.5f);
        }
    } else if (state == kUsedUp) {
        overlay(firstLine_, label(std::to_string(count), kValueSize, kGreen), 300, 0.5f);
    }

    button_ = standardButtonWithTitle("button_submit_up.png", "button_submit_sel.png", "", this,
                                      control_selector(WelfareLayer::onButtonClicked),
                                      engine::kControlEventTouchUpInside, -1000128);
    if (button_) {
        button_->setAnchorPoint(Point(0.5f, 1));
        button_->setPosition(Point(c.x, c.y - 120));
        addChild(button_, 1);
        buttonTitle_ = label(text(state == kQualifies ? "HLS_WELFARE_RECEIVE" : "HLS_INFODIALOG_OK"),
                             27 / 0.667f, engine::Color3B(255, 255, 255));
        if (buttonTitle_) {
            const engine::Size b = button_->getContentSize();
            buttonTitle_->setPosition(Point(b.width / 2, b.height / 2));
            button_->addChild(buttonTitle_, 10);
        }
    }

    engine::Sprite* normal = engine::Sprite::createWithSpriteFrameName("h_dialog_close_normal.png");
    if (normal && background) {
        engine::MenuItemSprite* close = engine::MenuItemSprite::create(
            normal, engine::Sprite::createWithSpriteFrameName("h_dialog_close_press.png"), this,
            menu_selector(WelfareLayer::onCloseMenuClicked));
        engine::Menu* menu = close ? engine::Menu::createWithItem(close) : nullptr;
        if (menu) {
            menu->setPosition(Point(bgSize.width * 0.95f + 6, bgSize.height * 0.95f - 4));
            menu->setHandlerPriority(-100128);
            background->addChild(menu, 1);
        }
    }
    state_ = state;
    return true;
}

void WelfareLayer::exitLayer() {
    removeFromParentAndCleanup(true);
}

void WelfareLayer::onClickReceiceMoney() {
    HC_LOGI("WelfareLayer::onClickReceiceMoney");
    if (listener_) listener_->OnApplyWelfare();
}

void WelfareLayer::onButtonClicked(engine::Ref*, unsigned int) {
    AudioEngine::shareAudioEngine()->playPressEffect();
    if (state_ == kQualifies) onClickReceiceMoney();
    exitLayer();
}

void WelfareLayer::onCloseMenuClicked(engine::Ref*) {
    AudioEngine::shareAudioEngine()->playPressEffect();
    if (clickable_) exitLayer();
}

void WelfareLayer::keyBackClicked() {
    if (clickable_) exitLayer();
}

void WelfareLayer::onExit() {
    setKeypadEnabled(false);
    if (auto* parent = dynamic_cast<engine::Layer*>(getParent())) parent->setKeypadEnabled(true);
    DialogBase::onExit();
}
