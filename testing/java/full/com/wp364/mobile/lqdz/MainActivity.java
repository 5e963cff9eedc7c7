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
}
