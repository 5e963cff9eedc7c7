package com.wp364.mobile.common;

import org.mjhall.host.HostBridge;

// The desktop host's side of the main activity: the device questions the hall asks before the lobby,
// answered for a desktop on a network, and the terminate request handed back to the host.
public class CommonActivity {
    public static boolean isNetworkConnected() { return true; }

    // 1: Wi-Fi.
    public static int getNetWorkType() { return 1; }

    public static void terminateProcess() { HostBridge.terminate(); }
}
