package com.wp364.mobile.common;

import java.util.ArrayList;
import java.util.Hashtable;
import java.util.List;
import java.util.TreeMap;

// Test stand-in for the main activity's static side: known answers, every call recorded as
// "name(arg,arg)". Mode 0 answers, 1 returns null for objects, 2 throws from every method.
public class CommonActivity {
    static {
        String lib = System.getProperty("hc.native.lib");
        if (lib != null) System.load(lib);
    }

    static final String SUFFIX = "|\u4e2d\u6587\ud83d\ude00";
    private static final List<String> log = new ArrayList<>();
    private static int mode = 0;

    public static void setMode(int m) { mode = m; }
    public static int getMode() { return mode; }

    public static synchronized String takeLog() {
        String s = String.join("\n", log);
        log.clear();
        return s;
    }

    public static synchronized void record(String name, Object... args) {
        StringBuilder b = new StringBuilder(name).append('(');
        for (int i = 0; i < args.length; i++) {
            if (i > 0) b.append(',');
            Object a = args[i];
            if (a instanceof Hashtable) a = new TreeMap<Object, Object>((Hashtable<?, ?>) a);
            b.append(a == null ? "null" : a.toString());
        }
        log.add(b.append(')').toString());
        if (mode == 2) throw new IllegalStateException(name);
    }

    private static String text(String name, Object... args) {
        record(name, args);
        return mode == 1 ? null : name + SUFFIX;
    }
    private static int number(String name, int value, Object... args) {
        record(name, args);
        return value;
    }
    private static boolean yes(String name, Object... args) {
        record(name, args);
        return true;
    }

    // Device identity
    public static String getWifi() { return text("getWifi"); }
    public static String getImei() { record("getImei"); return mode == 1 ? null : "1234567890123456789012345678901234567890"; }
    public static String getImsi() { return text("getImsi"); }
    public static String getSimSerialNumber() { return text("getSimSerialNumber"); }
    public static String getSystemId() { return text("getSystemId"); }
    // 5 ASCII bytes then ten 3-byte characters: 35 bytes.
    public static String getHallUniqueID() {
        record("getHallUniqueID");
        return mode == 1 ? null : "hall-\u4e00\u4e01\u4e02\u4e03\u4e04\u4e05\u4e06\u4e07\u4e08\u4e09";
    }

    // Device and network facts
    public static int getSysVersion() { return number("getSysVersion", 19); }
    public static String getPhoneModel() { return text("getPhoneModel"); }
    public static String getPhoneBrand() { return text("getPhoneBrand"); }
    public static int getNetWorkType() { return number("getNetWorkType", 2); }
    public static boolean isNetworkConnected() { return yes("isNetworkConnected"); }
    public static boolean isSimCardSupported() { return yes("isSimCardSupported"); }
    public static boolean isSdCardSupported() { return yes("isSdCardSupported"); }
    public static boolean isSimulator() { return yes("isSimulator"); }
    public static int getMobileCarriersID() { return number("getMobileCarriersID", 3); }
    public static float getAvailableExternalMemorySize() { record("getAvailableExternalMemorySize"); return 512.5f; }
    public static boolean isWeChatInstalled() { return yes("isWeChatInstalled"); }
    public static boolean isMusicEnabled() { return yes("isMusicEnabled"); }

    // Versions, channel and package
    public static VersionInfo getVersionInfo() {
        record("getVersionInfo");
        return mode == 1 ? null : new VersionInfo(3, 1, 42);
    }
    public static int getVersionCode() { return number("getVersionCode", 120); }
    public static String getVersionName() { return text("getVersionName"); }
    public static String getCurrentPackageName() { return text("getCurrentPackageName"); }
    public static String getClientChannelId() { return text("getClientChannelId"); }
    public static int getRecommenderID() { return number("getRecommenderID", 8001); }
    public static String getPluginUsingSDKName() { return text("getPluginUsingSDKName"); }
    public static String getEncodedSessionID() { return text("getEncodedSessionID"); }
    public static void setGameID(int id) { record("setGameID", id); }
    public static int getUpdateType() { return number("getUpdateType", 1); }

    // Credentials
    public static String insideName() { return text("insideName"); }
    public static String insidePwd() { return text("insidePwd"); }
    public static String getNameFromQmr() { return text("getNameFromQmr"); }
    public static String getPwdFromQmr() { return text("getPwdFromQmr"); }

    // Storage
    public static String getTempDir() { return text("getTempDir"); }
    public static String getCommonFilePath() { return text("getCommonFilePath"); }
    public static String getCommonUslPath() { return text("getCommonUslPath"); }
    public static String getBackupCommonFilePath() { return text("getBackupCommonFilePath"); }
    public static String getBackupCommonUslPath() { return text("getBackupCommonUslPath"); }

    // Screen
    public static int getScreenBrightness() { return number("getScreenBrightness", 180); }
    public static void setScreenBrightness(int v) { record("setScreenBrightness", v); }

    // Install, update and patch
    public static boolean ifUpdate(String s, int v) { return yes("ifUpdate", s, v); }
    public static void updateApk(String a, int b, String c, int d) { record("updateApk", a, b, c, d); }
    public static boolean isInstalled(String p) { return yes("isInstalled", p); }
    public static void openApk(String p) { record("openApk", p); }
    public static void openApkInside(String a, String b, String c) { record("openApkInside", a, b, c); }
    public static boolean initallApk(String p) { return yes("initallApk", p); }
    public static boolean onCopyOldPackage(String p) { return yes("onCopyOldPackage", p); }
    public static void patch(String a, String b, String c) { record("patch", a, b, c); }
    public static boolean rename(String a, String b) { return yes("rename", a, b); }
    public static void notifyPlatformToUpdateGame() { record("notifyPlatformToUpdateGame"); }

    // Browser, game centre, tool bar
    public static void openBrowser(String url) { record("openBrowser", url); }
    public static void hideBrowser() { record("hideBrowser"); }
    public static void startGameCenter(int u, int r) { record("startGameCenter", u, r); }
    public static void showToolBar() { record("showToolBar"); }
    public static void hideToolBar() { record("hideToolBar"); }

    // Pay helpers
    public static String makePayParams(String s) { return text("makePayParams", s); }
    public static String MD5(String s) { return text("MD5", s); }
    public static String getPayExtraUrl() { return text("getPayExtraUrl"); }
    public static String getMD5UUID() { return text("getMD5UUID"); }
    public static void uppay(String s) { record("uppay", s); }
    public static void skyPay(String s) { record("skyPay", s); }
    public static void submitOppoInfo(String s) { record("submitOppoInfo", s); }
    public static void pluginFunction(int c) { record("pluginFunction", c); }

    // Sharing and authorisation
    public static void share(Hashtable<String, String> t, int kind, boolean flag) { record("share", t, kind, flag); }
    public static void authorize(int id) { record("authorize", id); }
    public static void unauthorize(int id) { record("unauthorize", id); }
    public static boolean isAuthorized(int id) { return yes("isAuthorized", id); }
    public static String authorizedName(int id) { return text("authorizedName", id); }
    public static void notifySignup() { record("notifySignup"); }
    public static String getLoginExtraUrl() { return text("getLoginExtraUrl"); }

    // Text measuring
    public static float getTextWidth(String a, String b, int c, float d) { record("getTextWidth", a, b, c, d); return 10.25f; }
    public static float measureText(String a, String b, int c) { record("measureText", a, b, c); return 7.5f; }

    // Exits
    public static void exitTip() { record("exitTip"); }
    public static void waitingForExit() { record("waitingForExit"); }
    public static boolean supportExit() { return yes("supportExit"); }
    public static void exitNd91() { record("exitNd91"); }
    public static void exitBD1() { record("exitBD1"); }
    public static void exitPaySDK() { record("exitPaySDK"); }
    public static void EgamesMoreGame() { record("EgamesMoreGame"); }
    public static void terminateProcess() { record("terminateProcess"); }

    // Native entry points of the library, and drivers that call them from a thread of their own.
    public static native void batteryChangeNotify(int level, int status);
    public static native void wifiChangeNotify(int level, int state);
    public static native void onPatchFinishedNotify(int result, String path);

    public static void fireDeviceEventsFromThread(final String patchPath) throws InterruptedException {
        Thread t = new Thread(() -> {
            batteryChangeNotify(5, 2);
            wifiChangeNotify(3, 3);
            onPatchFinishedNotify(0, patchPath);
        });
        t.start();
        t.join();
    }
}
