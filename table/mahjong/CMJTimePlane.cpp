/*
 * Shows a clock label and reports touches on it. init sizes the layer to the label and schedules
 * updateTime, which rewrites the text from localNow. ccTouchBegan decides whether a touch is
 * claimed, and ccTouchEnded passes this layer's tag to the delegate, so one delegate can tell
 * several planes apart.
 */
#include "table/mahjong/CMJTimePlane.h"

#include <cstdio>
#include <string>

#include "platform/engine/director/Director.h"
#include "platform/engine/input/Touch.h"
#include "platform/engine/input/TouchDispatcher.h"
#include "platform/engine/nodes/LabelTTF.h"

CMJTimePlane::~CMJTimePlane() {
    unschedule(schedule_selector(CMJTimePlane::updateTime));
}

std::tm CMJTimePlane::localNow() const {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    // A failed conversion yields a zeroed time, which is shown as 00:00.
    if (!localtime_r(&t, &local)) return std::tm{};
    return local;
}

std::string CMJTimePlane::timeText() const {
    const std::tm now = localNow();
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", now.tm_hour, now.tm_min);
    return text;
}

bool CMJTimePlane::init() {
    if (!engine::Layer::init()) return false;
    setTouchEnabled(true);
    setTouchMode(engine::kTouchesOneByOne);
    engine::LabelTTF* label = engine::LabelTTF::create(timeText(), "Arial", 22);
    if (!label) return false;
    label->setHorizontalAlignment(engine::TextHAlignment::Center);
    label->setVerticalAlignment(engine::TextVAlignment::Center);
    label->setColor(engine::Color3B(180, 211, 156));
    const engine::Size s = label->getContentSize();
    label->setPosition(engine::Point(s.width / 2, s.height / 2));
    addChild(label, 0, kLabelTag);
    // Measured once from the first text; later texts do not resize the touch area.
    setContentSize(s);
    // The period counts from here, not from the full minute: started at 10:05:50, the label turns
    // to 10:06 at 10:06:50.
    schedule(schedule_selector(CMJTimePlane::updateTime), 60.0f);
    return true;
}

void CMJTimePlane::updateTime(float) {
    if (engine::LabelTTF* label = dynamic_cast<engine::LabelTTF*>(getChildByTag(kLabelTag)))
        label->setString(timeText());
}

void CMJTimePlane::registerWithTouchDispatcher() {
    engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, getTouchPriority(),
                                                                               true);
}

void CMJTimePlane::onExit() {
    engine::Director::getInstance()->getTouchDispatcher()->removeDelegate(this);
    engine::Layer::onExit();
}

bool CMJTimePlane::ccTouchBegan(engine::Touch* touch, engine::Event*) {
    const engine::Point p = convertTouchToNodeSpaceAR(touch);
    const engine::Size s = getContentSize();
    // The point is relative to the anchor, so the rectangle is centred on the origin: a 60 by 24
    // label takes x from -30 to 30.
    return engine::Rect(-s.width / 2, -s.height / 2, s.width, s.height).containsPoint(p);
}

void CMJTimePlane::ccTouchEnded(engine::Touch*, engine::Event*) {
    // The release position is not checked, so a finger that slid off still counts.
    if (m_pDelegate) m_pDelegate->planeDidTouched(getTag());
}
