// Native methods that the game's Java activity calls, on whatever Java thread reports the device
// change. They only queue the "Battery" and "Wifi" notifications through the notification centre's
// thread-safe post: the time plane receives them on the main thread in the next frame and touches
// its nodes and timers there.

#include <jni.h>

#include "hall/ui/JniEventInfo.h"
#include "platform/engine/services/NotificationCenter.h"

extern "C" {

JNIEXPORT void JNICALL Java_com_wp364_mobile_lqdz_MainActivity_batteryChangeNotify(JNIEnv*, jobject,
                                                                                   jint level, jint status) {
    if (BatteryChangedInfo* info = BatteryChangedInfo::createForQueue(level, status))
        engine::NotificationCenter::getInstance()->postNotificationThreadSafe("Battery", info);
}

JNIEXPORT void JNICALL Java_com_wp364_mobile_lqdz_MainActivity_wifiChangeNotify(JNIEnv*, jobject, jint level,
                                                                                jint state) {
    if (WifiChangedInfo* info = WifiChangedInfo::createForQueue(level, state))
        engine::NotificationCenter::getInstance()->postNotificationThreadSafe("Wifi", info);
}

}  // extern "C"
