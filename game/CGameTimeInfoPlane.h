#pragma once
// The table's corner plane: the time of day, the battery level with a charging mark and the Wi-Fi
// signal. It reads the device state from the game's Java activity when it starts and then follows
// the "Battery" and "Wifi" notifications (a BatteryChangedInfo / WifiChangedInfo each), which the
// library's Java entry points post from any thread and which reach the plane on the main thread.
// When the battery falls to 9 per cent or less while not charging, the delegate (when it is a
// LowPowerListener) is asked once to switch to low-power settings; charging re-arms that. A touch on the
// plane is told to the delegate.

#include "table/mahjong/CMJTimePlane.h"

namespace engine {
class LabelTTF;
class Sprite;
}  // namespace engine

// What the plane's delegate may also be: the one that switches the table to low-power settings.
class LowPowerListener {
public:
    virtual ~LowPowerListener() = default;
    virtual void LowPower() = 0;
};

class CGameTimeInfoPlane : public CMJTimePlane {
public:
    enum { kTimeTag = 0, kPercentTag = 2 };
    static constexpr const char* kActivity = "com/wp364/mobile/lqdz/MainActivity";
    static constexpr int kLowLevel = 9;
    static constexpr int kChargingStatus = 2;
    static constexpr int kWifiOn = 3;
    static constexpr float kRefreshDelay = 0.1f;

    // The argument is not used.
    static CGameTimeInfoPlane* create(void* info);
    ~CGameTimeInfoPlane() override;
    bool init() override;
    void onExit() override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;

    void updateTime(float dt) override;
    // Notification handlers; the object is a BatteryChangedInfo / WifiChangedInfo.
    void updateBattery(engine::Ref* object);
    void updateSignal(engine::Ref* object);
    void updateBatteryLevel(int level, int status);
    void updateSignalLevel(int level, int state);
    void updateCharging(float dt);

    // The last known battery level, process-wide (100 after a refresh shows it).
    static int lastKnownLevel();
    static void setLastKnownLevel(int level);

    engine::LabelTTF* percentLabel() const;
    engine::LabelTTF* timeLabel() const;
    engine::Sprite* wifiIcon() const { return m_pWifi; }
    engine::Sprite* chargingMark() const { return m_pLightning; }
    engine::Sprite* batteryFrame() const { return m_pBattery; }
    bool lowPowerSignalled() const { return m_bLowPowerSignalled; }

protected:
    CGameTimeInfoPlane() = default;
    // Reads an int through a static "()I" method of the activity; false (value kept) without it.
    virtual bool readDevice(const char* method, int& value);
    void placePercent();

    engine::Sprite* m_pBattery = nullptr;
    engine::LabelTTF* m_pPercent = nullptr;
    engine::Sprite* m_pLightning = nullptr;
    engine::Sprite* m_pWifi = nullptr;
    engine::LabelTTF* m_pTime = nullptr;
    bool m_bCharging = false;
    int m_nSpare1 = 0;
    int m_nSpare2 = 0;
    bool m_bLowPowerSignalled = false;
};
