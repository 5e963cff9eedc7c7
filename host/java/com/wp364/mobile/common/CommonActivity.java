package com.wp364.mobile.common;

import java.nio.charset.StandardCharsets;
import java.security.MessageDigest;
import java.security.NoSuchAlgorithmException;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;

import org.mjhall.host.HostBridge;

// The desktop host's side of the main activity: the device questions the hall asks before the lobby,
// answered for a desktop on a network, the pay module's signing helpers, and the terminate request
// handed back to the host.
public class CommonActivity {
    public static boolean isNetworkConnected() { return true; }

    // 1: Wi-Fi.
    public static int getNetWorkType() { return 1; }

    public static void terminateProcess() { HostBridge.terminate(); }

    // The canonical text the pay proxy signs: of the query after the "?", the pieces whose value is
    // not empty, as they were sent (still escaped), ordered by name without regard to letter case
    // (pieces of equal names keep their order), joined by "&".
    public static String makePayParams(String address) {
        if (address == null) return "";
        int q = address.indexOf('?');
        String query = q < 0 ? address : address.substring(q + 1);
        List<String[]> pieces = new ArrayList<>();
        for (String piece : query.split("&", -1)) {
            if (piece.isEmpty()) continue;
            int eq = piece.indexOf('=');
            String name = eq < 0 ? piece : piece.substring(0, eq);
            String value = eq < 0 ? "" : piece.substring(eq + 1);
            if (!value.isEmpty()) pieces.add(new String[] {name, value});
        }
        Collections.sort(pieces, (a, b) -> a[0].compareToIgnoreCase(b[0]));
        StringBuilder out = new StringBuilder();
        for (String[] p : pieces) {
            if (out.length() > 0) out.append('&');
            out.append(p[0]).append('=').append(p[1]);
        }
        return out.toString();
    }

    // Lower-case hex MD5 of the text's UTF-8 bytes.
    public static String MD5(String text) {
        try {
            MessageDigest md = MessageDigest.getInstance("MD5");
            byte[] digest = md.digest((text == null ? "" : text).getBytes(StandardCharsets.UTF_8));
            StringBuilder out = new StringBuilder();
            for (byte b : digest) out.append(String.format("%02x", b & 0xff));
            return out.toString();
        } catch (NoSuchAlgorithmException e) {
            return "";
        }
    }

    // The desktop's device key: the MD5 of the user and machine it runs as.
    public static String getMD5UUID() {
        return MD5("mjhall-desktop|" + System.getProperty("user.name", "") + "|" + System.getProperty("os.name", ""));
    }
}
