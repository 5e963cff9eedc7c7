package com.wp364.mobile.lqdz;

import com.wp364.mobile.common.CommonActivity;

// Test stand-in for the game's own activity: the device helpers of the table and its share panel.
// Calls are recorded in CommonActivity's log and follow its mode (1: null objects, 2: every method
// throws).
public class MainActivity {
    // Compared here in UTF-16, so a true answer shows the name arrived unchanged; the second one
    // needs a surrogate pair.
    private static final String[] INSTALLED = {"com.example.chat", "com.\u4e2d\u6587.\ud83d\ude00"};
    // "/sdcard/截图📷/"
    private static final String SCREENSHOTS = "/sdcard/\u622a\u56fe\ud83d\udcf7/";
    // What getSreenShotsDir answers; a test may point it at a folder of its own (null: the default).
    private static String screenShotsDir = SCREENSHOTS;

    public static void setScreenShotsDir(String dir) { screenShotsDir = dir != null ? dir : SCREENSHOTS; }

    public static boolean isAppInstalled(String packageName) {
        CommonActivity.record("isAppInstalled", packageName);
        for (String p : INSTALLED) {
            if (p.equals(packageName)) return true;
        }
        return false;
    }

    public static String getSreenShotsDir() {
        CommonActivity.record("getSreenShotsDir");
        return CommonActivity.getMode() == 1 ? null : screenShotsDir;
    }

    public static void Vibrate(long milliseconds) { CommonActivity.record("Vibrate", milliseconds); }

    public static void CancleVibrate() { CommonActivity.record("CancleVibrate"); }

    // The device state the table's time plane reads, and a test sets.
    private static int batteryLevel = 100;
    private static int batteryStatus = 3;
    private static int wifiLevel = 3;
    private static int wifiState = 3;

    public static void setDevice(int level, int status, int signal, int state) {
        batteryLevel = level;
        batteryStatus = status;
        wifiLevel = signal;
        wifiState = state;
    }

    private static int answer(String name, int value) {
        CommonActivity.record(name);
        if (CommonActivity.getMode() == 2) throw new IllegalStateException(name);
        return value;
    }

    public static int getBatteryLevel() { return answer("getBatteryLevel", batteryLevel); }
    public static int getBatteryStatus() { return answer("getBatteryStatus", batteryStatus); }
    public static int getWifiLevel() { return answer("getWifiLevel", wifiLevel); }
    public static int getWifiState() { return answer("getWifiState", wifiState); }

    // The library's entry points, called as the device's receivers call them: from a thread of
    // their own. Returns once both have run.
    public static native void batteryChangeNotify(int level, int status);
    public static native void wifiChangeNotify(int level, int state);

    public static void reportFromThread(int level, int status, int signal, int state) throws InterruptedException {
        Thread t = new Thread(() -> {
            batteryChangeNotify(level, status);
            wifiChangeNotify(signal, state);
        });
        t.start();
        t.join();
    }
}
