package hc.probe;

import java.nio.charset.StandardCharsets;

// Static methods of every result kind for the JNI helper's tests; records the last text it was given.
public final class JniProbe {
    private static String last = "";
    private static int calls = 0;

    public static int answer() { return 42; }
    public static int add(int a, int b) { return a + b; }
    public static boolean negate(boolean b) { return !b; }
    public static float half(float f) { return f / 2; }
    public static String echo(String s) { return s; }
    public static String nothing() { return null; }
    public static int boom() { throw new IllegalStateException("boom"); }
    public static String boomText() { throw new IllegalStateException("boom"); }
    public static void record(String s) { last = s; calls++; }
    public static int calls() { return calls; }

    // The recorded text as hex of its UTF-8 bytes, and its length in UTF-16 units.
    public static String lastUtf8Hex() {
        StringBuilder b = new StringBuilder();
        for (byte x : last.getBytes(StandardCharsets.UTF_8)) b.append(String.format("%02x", x & 0xff));
        return b.toString();
    }
    public static int lastLength() { return last.length(); }

    // A text built from code points, so its UTF-16 form does not come from the native side.
    public static String chineseAndSupplementary() {
        return new String(new int[] {0x4e2d, 0x6587, 0x20000, 0x1f600, 0x41}, 0, 5);
    }
    // A lone high surrogate, which has no UTF-8 form.
    public static String loneSurrogate() { return "a\ud800b"; }
}
