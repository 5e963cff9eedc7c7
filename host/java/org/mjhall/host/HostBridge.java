package org.mjhall.host;

// Calls from the desktop host's Java side into the host program.
public class HostBridge {
    // Asks the host to end its frame loop.
    public static native void terminate();
}
