/*
 * Shows a countdown on a picture and calls its owner back while it runs. Both create forms hand a
 * new object and the result of init to finishCreate; init loads the picture, then finishInit
 * centres the digit label on it. start stores target, callbacks and count and schedules step,
 * which lowers nDigit, refreshes the label and calls back. The count and callbacks are shared
 * state that a callback may change in the middle of a step.
 */
#include "table/mahjong/CMJClock.h"

#include "hall/ui/NumberLabel.h"
#include "platform/engine/art/SpriteFrame.h"
#include "platform/engine/base/Array.h"

using engine::Point;

namespace {
constexpr int kArrowCount = 8;
}

CMJClock* CMJClock::create(engine::SpriteFrame* frame, const char* plist, const char* png,
                           const char* prefix) {
    CMJClock* c = new CMJClock();
    return engine::finishCreate(c, c->init(frame, plist, png, prefix));
}

CMJClock* CMJClock::create(const char* file, const char* plist, const char* png, const char* prefix) {
    CMJClock* c = new CMJClock();
    return engine::finishCreate(c, c->init(file, plist, png, prefix));
}

CMJClock::~CMJClock() {
    if (m_pNumber) m_pNumber->release();
    if (m_pArrows) m_pArrows->release();
}

bool CMJClock::init(engine::SpriteFrame* frame, const char* plist, const char* png, const char* prefix) {
    if (!frame || !initWithSpriteFrame(frame)) return false;
    // Needs the content size that initWithSpriteFrame has just set, because the arrow places are
    // worked out from it.
    creatArrowsArray();
    return finishInit(plist, png, prefix);
}

bool CMJClock::init(const char* file, const char* plist, const char* png, const char* prefix) {
    if (!file || !initWithFile(file)) return false;
    return finishInit(plist, png, prefix);
}

bool CMJClock::finishInit(const char* plist, const char* png, const char* prefix) {
    NumberLabel* label = NumberLabel::create(plist, png, prefix);
    if (!label) return false;
    setNumberLabel(label);
    addChild(label);
    const engine::Size s = getContentSize();
    label->setPosition(Point(s.width * 0.5f, s.height * 0.5f));
    return true;
}

void CMJClock::setNumberLabel(NumberLabel* label) {
    engine::setRetained(m_pNumber, label);
}

void CMJClock::creatArrowsArray() {
    m_pArrows = engine::Array::createWithCapacity(kArrowCount);
    // Balanced by the release in the destructor.
    m_pArrows->retain();
    const float w = getContentSize().width, h = getContentSize().height;
    // Even arrows are anchored at the middle of their left edge and sit on a side of the picture;
    // odd ones are anchored at their centre and sit near a corner. On a 100 by 100 clock arrow 1
    // lands at 100 / 4 - 6 = 19 across and 300 / 4 + 6 = 81 up.
    const struct {
        float ax, ay, x, y, rotation;
    } place[kArrowCount] = {
        {0, 0.5f, 0, h / 2, 0},   {0.5f, 0.5f, w / 4 - 6, 3 * h / 4 + 6, 45},
        {0, 0.5f, w / 2, h, 90},  {0.5f, 0.5f, 3 * w / 4 + 6, 3 * h / 4 + 6, 135},
        {0, 0.5f, w, h / 2, 180}, {0.5f, 0.5f, 3 * w / 4 + 5, h / 4 - 5, 225},
        {0, 0.5f, w / 2, 2, 270}, {0.5f, 0.5f, w / 4 - 5, h / 4 - 5, 315},
    };
    for (int i = 0; i < kArrowCount; ++i) {
        engine::Sprite* arrow = engine::Sprite::createWithSpriteFrameName("game_clock_arrow.png");
        if (!arrow) arrow = engine::Sprite::create();
        arrow->setAnchorPoint(Point(place[i].ax, place[i].ay));
        arrow->setPosition(Point(place[i].x, place[i].y));
        arrow->setRotation(place[i].rotation);
        arrow->setVisible(false);
        addChild(arrow, 1, i);
        m_pArrows->addObject(arrow);
    }
}

engine::Sprite* CMJClock::getArrow(int i) const {
    if (!m_pArrows || i < 0 || i >= static_cast<int>(m_pArrows->count())) return nullptr;
    return static_cast<engine::Sprite*>(m_pArrows->objectAtIndex(static_cast<size_t>(i)));
}

// An index that matches no arrow, such as -1, hides all eight.
void CMJClock::setPointFrame(int i) {
    if (!m_pArrows) return;
    for (int k = 0; k < kArrowCount; ++k)
        if (engine::Sprite* a = getArrow(k)) a->setVisible(k == i);
}

void CMJClock::start(int seconds, engine::Ref* target, Callback zero, Callback b, Callback a) {
    m_pTarget = target;
    m_pfnZero = zero;
    m_pfnB = b;
    m_pfnA = a;
    nDigit = seconds;
    if (m_pNumber) m_pNumber->setNumber(nDigit);
    unschedule(schedule_selector(CMJClock::step));
    schedule(schedule_selector(CMJClock::step), 1.0f);
}

void CMJClock::stop() {
    unschedule(schedule_selector(CMJClock::step));
}

void CMJClock::step(float) {
    if (nDigit <= 0) return;
    --nDigit;
    if (m_pNumber) m_pNumber->setNumber(nDigit);
    // A callback may take the clock off the table; it stays alive until this step ends.
    retain();
    if (m_pTarget) {
        if (m_pfnA) (m_pTarget->*m_pfnA)(this);
        // m_pfnB is read after A has returned, so a setCallbackB made inside A takes effect in the
        // same step.
        if (m_pfnB) (m_pTarget->*m_pfnB)(this);
    }
    // The count is read again here because a callback may have called start. If the count fell
    // from 1 to 0 and A restarted the clock with 10, the new run goes on and no zero is reported.
    if (nDigit <= 0) {
        stop();
        if (m_pTarget && m_pfnZero) (m_pTarget->*m_pfnZero)(this);
    }
    release();
}
