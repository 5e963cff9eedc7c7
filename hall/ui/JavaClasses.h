#pragma once
// Class paths of the Java side that the bridge calls.

namespace hallui {

// The main activity class, on which every JniUtils_ method is looked up.
const char* mainClassName();
// The class of the version record returned by "getVersionInfo".
const char* versionInfoClassName();

constexpr const char* kPushClass = "com/wp364/mobile/common/XgUtils";
constexpr const char* kWebViewHelperClass = "com/wp364/mobile/common/QuelmWebViewHelper";

}  // namespace hallui
