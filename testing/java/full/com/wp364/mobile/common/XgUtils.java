package com.wp364.mobile.common;

// Test stand-in for the push support class; calls go to the activity's log.
public class XgUtils {
    public static void enableDebug(boolean on) { CommonActivity.record("xg.enableDebug", on); }
    public static void registerPush() { CommonActivity.record("xg.registerPush"); }
    public static void registerPush(String account) { CommonActivity.record("xg.registerPush", account); }
    public static void unregisterPush() { CommonActivity.record("xg.unregisterPush"); }
    public static void setTag(String tag) { CommonActivity.record("xg.setTag", tag); }
    public static void deleteTag(String tag) { CommonActivity.record("xg.deleteTag", tag); }
}
