/*
 * Builds a bubble from a background frame and a fixed-size label, then shows it for a limited time
 * through the engine's actions. The bubble takes the background's size and starts hidden; show()
 * sets the text and queues a delay followed by a hide.
 */
#include "table/framework/ChatTip.h"

#include <new>

#include "platform/engine/actions/ActionInstant.h"
#include "platform/engine/actions/ActionInterval.h"
#include "platform/engine/nodes/LabelTTF.h"

using engine::Point;

ChatTip* ChatTip::create(const char* frameName) {
    ChatTip* tip = new (std::nothrow) ChatTip();
    return engine::finishCreate(tip, tip && tip->initWithFrameName(frameName));
}

bool ChatTip::initWithFrameName(const char* frameName) {
    if (!engine::Sprite::init() || !frameName) return false;
    engine::Sprite* background = engine::Sprite::createWithSpriteFrameName(frameName);
    if (!background) return false;
    background->setAnchorPoint(Point(0, 0));
    background->setPosition(Point(0, 0));
    addChild(background);
    int w = 0, h = 0;
    // Virtual, so a derived bubble can supply its own text box; the size has to be known before
    // the label is made.
    GetRectSize(w, h);
    m_pLabel =
        engine::LabelTTF::create("", "Arial", 24, engine::Size(static_cast<float>(w), static_cast<float>(h)),
                                 engine::TextHAlignment::Left, engine::TextVAlignment::Center);
    if (!m_pLabel) return false;
    const engine::Size size = background->getContentSize();
    m_pLabel->setAnchorPoint(Point(0, 0.5f));
    // Centres the label 10.5 above the background's middle: a height of 120 gives y = 70.5.
    m_pLabel->setPosition(Point(7, size.height / 2 + 10.5f));
    addChild(m_pLabel);
    setContentSize(size);
    setVisible(false);
    return true;
}

void ChatTip::GetRectSize(int& width, int& height) {
    width = 294;
    height = 93;
}

void ChatTip::show(const char* text) {
    // Drops the hide still pending from an earlier text. With texts at 0 s and 4 s the bubble goes
    // at 10 s; otherwise the first hide would end it at 6 s.
    stopAllActions();
    if (m_pLabel) {
        m_pLabel->stopAllActions();
        m_pLabel->setString(text ? text : "");
    }
    setVisible(true);
    runAction(
        engine::Sequence::create(engine::DelayTime::create(kShowSeconds), engine::Hide::create(), nullptr));
}

void ChatTip::disapper(float) {
    setVisible(false);
}
