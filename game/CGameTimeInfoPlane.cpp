/*
 * Shows a small status strip with a signal icon, a battery with its percentage and the clock time.
 * init builds the nodes first, then polls the device through JNI and feeds the answers to the same
 * two update methods that later "Battery" and "Wifi" notifications reach, so both routes draw
 * alike. A battery reading is stored in a file-level variable and drawn later by a one-shot timer,
 * while the signal icon changes at once. The clock runs on its own repeating timer.
 */
#include "game/CGameTimeInfoPlane.h"

#include <cstdio>
#include <new>

#include "hall/ui/JniEventInfo.h"
#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/input/Touch.h"
#include "platform/engine/input/TouchDispatcher.h"
#include "platform/engine/nodes/LabelTTF.h"
#include "platform/engine/nodes/Sprite.h"
#include "platform/engine/services/NotificationCenter.h"
#include "platform/jni/JniHelper.h"

using engine::Point;
using engine::Size;

namespace {

// Shared by every plane in the process. It starts at 100, and init uses it as the battery level
// when the device cannot be asked.
int g_lastLevel = 100;

// Never returns null: a missing frame gives an empty sprite, so init can position and measure the
// result without checks.
engine::Sprite* framed(const char* frame) {
    engine::Sprite* s = engine::Sprite::createWithSpriteFrameName(frame);
    if (!s) HC_LOGW("CGameTimeInfoPlane: no frame %s", frame);
    return s ? s : engine::Sprite::create();
}

// Neither format pads in practice, so 7 gives "7%" and 85 gives "85%". Sixteen bytes hold even the
// longest int with its sign, the percent sign and the terminator.
std::string percentText(int level) {
    char text[16];
    std::snprintf(text, sizeof text, level >= 10 ? "%02d%%" : "%01d%%", level);
    return text;
}

}  // namespace

int CGameTimeInfoPlane::lastKnownLevel() {
    return g_lastLevel;
}

void CGameTimeInfoPlane::setLastKnownLevel(int level) {
    g_lastLevel = level;
}

CGameTimeInfoPlane* CGameTimeInfoPlane::create(void*) {
    CGameTimeInfoPlane* plane = new (std::nothrow) CGameTimeInfoPlane();
    return engine::finishCreate(plane, plane && plane->init());
}

// Also covers a plane destroyed without onExit having run, such as one whose init failed.
CGameTimeInfoPlane::~CGameTimeInfoPlane() {
    unschedule(schedule_selector(CGameTimeInfoPlane::updateTime));
    unschedule(schedule_selector(CGameTimeInfoPlane::updateCharging));
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
}

// When the Java method is missing, value is left untouched, so what the caller put there
// beforehand serves as its default.
bool CGameTimeInfoPlane::readDevice(const char* method, int& value) {
    engine::JniMethodInfo info;
    if (!engine::JniHelper::getStaticMethodInfo(info, kActivity, method, "()I")) {
        HC_LOGI("jni: %s not exist.", method);
        return false;
    }
    // The lookup only proves that the method exists. The call below names the class and method
    // again, so the local class reference can be released here.
    engine::JniHelper::deleteLocalClassRef(info);
    HC_LOGI("jni: %s exist.", method);
    value = engine::JniHelper::callStaticIntMethod(value, kActivity, method, "()I");
    return true;
}

bool CGameTimeInfoPlane::init() {
    if (!engine::Layer::init()) return false;
    setTouchEnabled(true);
    setTouchMode(engine::kTouchesOneByOne);
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("game_widgets.plist");

    m_pWifi = framed("wifi_4.png");
    m_pWifi->setVisible(false);
    m_pWifi->setAnchorPoint(Point(1, 0));
    // The anchor is the bottom right corner, so the icon lies left of the plane's origin, at
    // negative x. ccTouchBegan widens its area for this.
    m_pWifi->setPosition(Point(0, 8));
    addChild(m_pWifi);
    const float wifiMidY = m_pWifi->getPositionY() + m_pWifi->getContentSize().height / 2;

    m_pBattery = framed("power.png");
    m_pBattery->setAnchorPoint(Point(1, 0.5f));
    m_pBattery->setPosition(Point(54, wifiMidY));
    addChild(m_pBattery);

    m_pLightning = framed("game_lightning.png");
    m_pLightning->setVisible(false);
    m_pLightning->setAnchorPoint(Point(0.5f, 0.5f));
    // The battery is anchored at its right edge, so half its width is subtracted to reach its
    // centre: with a width of 40, x is 54 - 20 = 34.
    m_pLightning->setPosition(Point(m_pBattery->getPositionX() - m_pBattery->getContentSize().width / 2,
                                    m_pBattery->getPositionY()));
    addChild(m_pLightning, 1);

    m_pPercent = engine::LabelTTF::create(percentText(100), "Arial", 12);
    if (!m_pPercent) return false;
    m_pPercent->setColor(engine::Color3B(0, 0, 0));
    m_pPercent->setAnchorPoint(Point(0, 0.5f));
    addChild(m_pPercent, 2, kPercentTag);
    // Needs both the battery and the label, so it comes after they are created.
    placePercent();

    m_pTime = engine::LabelTTF::create(timeText(), "Arial", 24);
    if (!m_pTime) return false;
    m_pTime->setColor(engine::Color3B(218, 232, 197));
    m_pTime->setAnchorPoint(Point(1, 0.5f));
    m_pTime->setPosition(Point(128, wifiMidY));
    addChild(m_pTime, 0, kTimeTag);
    schedule(schedule_selector(CGameTimeInfoPlane::updateTime), 60.0f);

    setContentSize(Size(m_pTime->getPositionX() + m_pTime->getContentSize().width, 40));
    setTouchPriority(-131);

    // These starting values stand if a device call is unavailable: the last stored level, not
    // charging.
    int level = g_lastLevel, status = 0;
    readDevice("getBatteryLevel", level);
    readDevice("getBatteryStatus", status);
    updateBatteryLevel(level, status);
    engine::NotificationCenter::getInstance()->addObserver(
        this, callfuncO_selector(CGameTimeInfoPlane::updateBattery), "Battery", nullptr);
    // The state's default decides whether the icon shows at all if the device gives no answer.
    int wifiLevel = 0, wifiState = 0;
    readDevice("getWifiLevel", wifiLevel);
    readDevice("getWifiState", wifiState);
    updateSignalLevel(wifiLevel, wifiState);
    engine::NotificationCenter::getInstance()->addObserver(
        this, callfuncO_selector(CGameTimeInfoPlane::updateSignal), "Wifi", nullptr);
    return true;
}

void CGameTimeInfoPlane::onExit() {
    engine::NotificationCenter* centre = engine::NotificationCenter::getInstance();
    centre->removeObserver(this, "Battery");
    centre->removeObserver(this, "Wifi");
    CMJTimePlane::onExit();
}

engine::LabelTTF* CGameTimeInfoPlane::percentLabel() const {
    return m_pPercent;
}

engine::LabelTTF* CGameTimeInfoPlane::timeLabel() const {
    return m_pTime;
}

void CGameTimeInfoPlane::placePercent() {
    if (!m_pPercent || !m_pBattery) return;
    // Starts the text 4 units inside the battery's left edge: with a width of 40, x is 54 - 40 + 4
    // = 18.
    m_pPercent->setPosition(Point(m_pBattery->getPositionX() - m_pBattery->getContentSize().width + 4,
                                  m_pBattery->getPositionY()));
}

void CGameTimeInfoPlane::updateTime(float) {
    if (m_pTime) m_pTime->setString(timeText());
}

void CGameTimeInfoPlane::updateBattery(engine::Ref* object) {
    // A null object or one of another type fails the cast and is ignored.
    if (auto* info = dynamic_cast<BatteryChangedInfo*>(object)) updateBatteryLevel(info->level, info->status);
}

void CGameTimeInfoPlane::updateSignal(engine::Ref* object) {
    if (auto* info = dynamic_cast<WifiChangedInfo*>(object)) updateSignalLevel(info->level, info->state);
}

void CGameTimeInfoPlane::updateBatteryLevel(int level, int status) {
    HC_LOGI("updateBatter");
    // Cancels a refresh still waiting from an earlier reading, so quick successive readings lead
    // to one redraw with the latest level.
    unschedule(schedule_selector(CGameTimeInfoPlane::updateCharging));
    if (status == kChargingStatus) {
        m_bCharging = true;
        // Charging rearms the low-power signal, which otherwise fires once per discharge however
        // many low readings follow.
        m_bLowPowerSignalled = false;
        if (m_pLightning) m_pLightning->setVisible(true);
        g_lastLevel = level;
        // A level above 100 schedules no redraw, so the label keeps its previous text.
        if (level > 100) return;
        scheduleOnce(schedule_selector(CGameTimeInfoPlane::updateCharging), kRefreshDelay);
        return;
    }
    m_bCharging = false;
    if (m_pLightning && m_pLightning->isVisible()) m_pLightning->setVisible(false);
    g_lastLevel = level;
    scheduleOnce(schedule_selector(CGameTimeInfoPlane::updateCharging), kRefreshDelay);
    if (level <= kLowLevel && !m_bLowPowerSignalled) {
        m_bLowPowerSignalled = true;
        // The delegate is optional here: if it is null or does not implement LowPowerListener, the
        // cast yields null and nobody is told.
        if (auto* listener = dynamic_cast<LowPowerListener*>(m_pDelegate)) listener->LowPower();
    }
}

// Runs once, kRefreshDelay after a reading, whether charging or not, and takes the level from the
// shared variable because the timer callback carries no reading.
void CGameTimeInfoPlane::updateCharging(float) {
    if (m_pPercent) m_pPercent->setString(percentText(g_lastLevel));
    placePercent();
    g_lastLevel = 100;
}

void CGameTimeInfoPlane::updateSignalLevel(int level, int state) {
    HC_LOGI("updateSignal");
    if (!m_pWifi) return;
    if (state != kWifiOn) {
        m_pWifi->setVisible(false);
        return;
    }
    // Out-of-range levels fall to the end frames: -1 gives wifi_1 and 5 gives wifi_4.
    const char* frame = level <= 0   ? "wifi_1.png"
                        : level == 1 ? "wifi_2.png"
                        : level == 2 ? "wifi_3.png"
                                     : "wifi_4.png";
    m_pWifi->setDisplayFrameWithName(frame);
    m_pWifi->setVisible(true);
}

bool CGameTimeInfoPlane::ccTouchBegan(engine::Touch* touch, engine::Event*) {
    const Point p = convertTouchToNodeSpace(touch);
    const Size icon = m_pWifi ? m_pWifi->getContentSize() : Size();
    const Size s = getContentSize();
    // Stretches the area left and down by the icon's size while keeping the plane's right and top
    // edges. With a 30 by 20 icon and a 150 by 40 plane, x runs from -30 to 150 and y from -20 to
    // 40.
    const engine::Rect area(-icon.width, -icon.height, s.width + icon.width, s.height + icon.height);
    return area.containsPoint(p);
}

void CGameTimeInfoPlane::ccTouchEnded(engine::Touch* touch, engine::Event* event) {
    CMJTimePlane::ccTouchEnded(touch, event);
}
