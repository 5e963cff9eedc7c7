package testside;

// Stands in for the carrier game plug-in's support class, whose path is a setting.
public class CarrierGameSupport {
    public static void TryLogin() { com.wp364.mobile.common.CommonActivity.record("carrier.TryLogin"); }
    public static void EndProgressDialog() { com.wp364.mobile.common.CommonActivity.record("carrier.EndProgressDialog"); }
}
