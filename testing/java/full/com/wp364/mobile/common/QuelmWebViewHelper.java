package com.wp364.mobile.common;

// Test stand-in for the web-view support class: records every call on the views, answers
// canGoBack as told, and calls the library's web-view natives from a thread of its own.
public class QuelmWebViewHelper {
    public static void setWebViewRect(int index, int x, int y, int w, int h) {
        CommonActivity.record("setWebViewRect", index, x, y, w, h);
    }
    public static void createWebView(int index) { CommonActivity.record("createWebView", index); }
    public static void removeWebView(int index) { CommonActivity.record("removeWebView", index); }
    public static void setVisible(int index, boolean visible) { CommonActivity.record("setVisible", index, visible); }
    public static void loadUrl(int index, String url) { CommonActivity.record("loadUrl", index, url); }
    public static void reload(int index) { CommonActivity.record("reload", index); }
    public static void goBack(int index) { CommonActivity.record("goBack", index); }

    private static volatile boolean history = false;
    public static void setHistory(boolean has) { history = has; }
    public static boolean canGoBack(int index) {
        CommonActivity.record("canGoBack", index);
        return history;
    }

    public static native boolean shouldStartLoading(int index, String url);
    public static native void didFinishLoading(int index, String url);
    public static native void didFailLoading(int index, String url);
    public static native void onJsCallback(int index, String message);

    private static volatile int answer = -1;

    // Starts the question on a thread and returns at once; answer() is -1 until it is answered.
    public static void askFromThread(final int index, final String url) {
        answer = -1;
        new Thread(() -> answer = shouldStartLoading(index, url) ? 1 : 0).start();
    }
    public static int answer() { return answer; }

    public static boolean askHere(int index, String url) { return shouldStartLoading(index, url); }

    public static void reportFromThread(final int index, final String url, final String message)
            throws InterruptedException {
        Thread t = new Thread(() -> {
            didFinishLoading(index, url);
            didFailLoading(index, url);
            onJsCallback(index, message);
        });
        t.start();
        t.join();
    }
}
