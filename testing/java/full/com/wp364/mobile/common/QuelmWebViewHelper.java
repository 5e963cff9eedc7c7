package com.wp364.mobile.common;

// Test stand-in for the web-view support class: records placements, and calls the library's
// web-view natives from a thread of its own.
public class QuelmWebViewHelper {
    public static void setWebViewRect(int index, int x, int y, int w, int h) {
        CommonActivity.record("setWebViewRect", index, x, y, w, h);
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
