package com.wp364.mobile.common;

// A Java side that offers none of the bridge's methods (and no push or web-view classes).
public class CommonActivity {
}
