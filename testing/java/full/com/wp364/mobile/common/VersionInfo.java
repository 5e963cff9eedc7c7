package com.wp364.mobile.common;

public class VersionInfo {
    public int MajorVer;
    public int MinorVer;
    public int BuildNO;

    public VersionInfo(int major, int minor, int build) {
        MajorVer = major;
        MinorVer = minor;
        BuildNO = build;
    }
}
