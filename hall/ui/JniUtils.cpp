/*
 * Offers Java static methods as plain functions, nearly all of them on the main class. The small
 * helpers in the anonymous namespace supply the class name and turn the result into a C++ value;
 * text comes back either as a pooled string or in a buffer of the caller. Two functions work on
 * JNI directly because they handle objects: one reads the fields of a version record, the other
 * passes a table of strings to share. Some pay helpers and JniUtils_hideBrowser are tied together
 * by one shared flag.
 */
#include "hall/ui/JniUtils.h"

#include <strings.h>

#include <string>
#include <utility>

#include "hall/ui/JavaClasses.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/base/Settings.h"
#include "platform/engine/base/String.h"
#include "platform/jni/JniHelper.h"

// Raised by makePayParams, MD5, uppay and SubmitOppoInfo, and taken down by JniUtils_hideBrowser.
bool s_payCallMade = false;

namespace {

using engine::JniHelper;

// The size each buffer passed to the identity getters must have, since the copy is bounded by this
// constant and not by the caller's real size. With the closing zero, 31 bytes of text fit.
constexpr size_t kIdBufferSize = 32;
constexpr const char* kTextSig = "()Ljava/lang/String;";

// The text in an engine string of this frame's release pool.
const char* pooled(const std::string& text) {
    // The returned pointer lives only as long as the pool keeps the string, so a caller that needs
    // the text in a later frame copies it. Because the pool is involved, the text getters belong
    // on the main thread.
    engine::String* s = engine::String::create(text);
    return s ? s->getCString() : "";
}

// The fallback is for a failed call only and is returned as the literal itself. Text from a
// successful call is passed on even when it is empty: JniUtils_getClientChannelId gives "100001"
// if the call fails, but "" if Java answers with an empty string.
template <typename... Args>
const char* callText(const char* fallback, const char* method, const char* signature, Args&&... args) {
    std::string out;
    if (!JniHelper::callStaticStringMethod(out, hallui::mainClassName(), method, signature,
                                           std::forward<Args>(args)...)) {
        return fallback;
    }
    return pooled(out);
}

// The signature has to match the arguments in number, order and type, because JNI finds the method
// by it: "(Ljava/lang/String;ILjava/lang/String;I)V" goes with text, int, text, int.
template <typename... Args>
void callVoid(const char* method, const char* signature, Args&&... args) {
    JniHelper::callStaticVoidMethod(hallui::mainClassName(), method, signature, std::forward<Args>(args)...);
}

template <typename... Args>
bool callBool(const char* method, const char* signature, Args&&... args) {
    return JniHelper::callStaticBooleanMethod(false, hallui::mainClassName(), method, signature,
                                              std::forward<Args>(args)...);
}

int callInt(const char* method) {
    return JniHelper::callStaticIntMethod(0, hallui::mainClassName(), method, "()I");
}

// A failed call leaves the buffer exactly as it was, so the caller puts a known value in it first.
// A null buffer skips the Java call.
void callIntoBuffer(char* out, const char* method) {
    if (!out) return;
    std::string text;
    if (JniHelper::callStaticStringMethod(text, hallui::mainClassName(), method, kTextSig)) {
        JniHelper::copyUtf8Bounded(out, kIdBufferSize, text);
    }
}

bool isWebAddress(const char* url) {
    return url && (strncasecmp(url, "http://", 7) == 0 || strncasecmp(url, "https://", 8) == 0);
}

void callCarrierPlugin(const char* method) {
    // Read from the settings on every call; with the setting empty, the request is dropped without
    // a log line.
    std::string cls = engine::Settings::instance().getString("carrier_game_plugin_class");
    if (cls.empty()) return;
    JniHelper::callStaticVoidMethod(cls.c_str(), method, "()V");
}

}  // namespace

// --- device identity

void JniUtils_getWifiId(char* out) {
    callIntoBuffer(out, "getWifi");
}
void JniUtils_getImei(char* out) {
    callIntoBuffer(out, "getImei");
}
void JniUtils_getImsi(char* out) {
    callIntoBuffer(out, "getImsi");
}
void JniUtils_getSimSerialNumber(char* out) {
    callIntoBuffer(out, "getSimSerialNumber");
}
void JniUtils_getSystemId(char* out) {
    callIntoBuffer(out, "getSystemId");
}
void JniUtils_getHallUniqueID(char* out) {
    callIntoBuffer(out, "getHallUniqueID");
}

// --- device and network facts

int JniUtils_getSysVer() {
    return callInt("getSysVersion");
}
const char* JniUtils_getPhoneModel() {
    return callText("", "getPhoneModel", kTextSig);
}
const char* JniUtils_getPhoneBrand() {
    return callText("", "getPhoneBrand", kTextSig);
}
int JniUtils_getNetWorkType() {
    return callInt("getNetWorkType");
}
bool JniUtils_isNetworkConnected() {
    return callBool("isNetworkConnected", "()Z");
}
bool JniUtils_isSimCardSupported() {
    return callBool("isSimCardSupported", "()Z");
}
bool JniUtils_isSdCardSupported() {
    return callBool("isSdCardSupported", "()Z");
}
bool JniUtils_isSimulator() {
    return callBool("isSimulator", "()Z");
}
int JniUtils_getMobileCarriersID() {
    return callInt("getMobileCarriersID");
}

float JniUtils_getAvailableExternalMemorySize() {
    return JniHelper::callStaticFloatMethod(0.0f, hallui::mainClassName(), "getAvailableExternalMemorySize",
                                            "()F");
}

bool JniUtils_supportWeChat() {
    return callBool("isWeChatInstalled", "()Z");
}
bool JniUtils_IsMusicEnabled() {
    return callBool("isMusicEnabled", "()Z");
}

// --- versions, channel and package

void JniUtils_getVersionInfo(int& major, int& minor, int& build) {
    // The return type is part of the signature, so the class path must use slashes: a path a/b/C
    // gives "()La/b/C;".
    const std::string signature = std::string("()L") + hallui::versionInfoClassName() + ";";
    engine::JniMethodInfo info;
    // If the method is not found, the three outputs keep the values the caller gave them.
    if (!JniHelper::getStaticMethodInfo(info, hallui::mainClassName(), "getVersionInfo", signature.c_str()))
        return;
    JNIEnv* env = info.env;
    jobject record = env->CallStaticObjectMethod(info.classID, info.methodID);
    // Most JNI functions must not be called while an exception is pending, so it is cleared before
    // the record is looked at. A call that threw counts as one without a record.
    if (JniHelper::clearException(env)) {
        if (record) env->DeleteLocalRef(record);
        record = nullptr;
    }
    if (record) {
        jclass cls = env->GetObjectClass(record);
        // The two arrays run in step: index 1 reads "MinorVer" into minor.
        int* targets[] = {&major, &minor, &build};
        const char* names[] = {"MajorVer", "MinorVer", "BuildNO"};
        for (int i = 0; i < 3 && cls; ++i) {
            jfieldID field = env->GetFieldID(cls, names[i], "I");
            if (!field) {
                // GetFieldID throws when the field is missing. Clearing that lets the loop go on,
                // so one absent field leaves only its own number unchanged.
                JniHelper::clearException(env);
                continue;
            }
            *targets[i] = env->GetIntField(record, field);
        }
        // Local references are released by hand because on a thread that does not return to Java
        // they would pile up.
        if (cls) env->DeleteLocalRef(cls);
        env->DeleteLocalRef(record);
    } else {
        HC_LOGW("JniUtils_getVersionInfo: no version record");
    }
    JniHelper::deleteLocalClassRef(info);
}

int JniUtils_getVersionCode() {
    return callInt("getVersionCode");
}
const char* JniUtils_getVersionName() {
    return callText("", "getVersionName", kTextSig);
}
const char* JniUtils_getPackageName() {
    return callText("", "getCurrentPackageName", kTextSig);
}
const char* JniUtils_getClientChannelId() {
    return callText("100001", "getClientChannelId", kTextSig);
}
int JniUtils_getRecommenderID() {
    return callInt("getRecommenderID");
}
const char* JniUtils_getPluginUsingSDKName() {
    return callText("commonsdk", "getPluginUsingSDKName", kTextSig);
}
const char* JniUtils_getEncodedSessionID() {
    return callText("", "getEncodedSessionID", kTextSig);
}
void JniUtils_setGameID(int id) {
    callVoid("setGameID", "(I)V", id);
}
int JniUtils_getUpdateType() {
    return callInt("getUpdateType");
}

// --- credentials handed over by a launching app

const char* JniUtils_insideName() {
    return callText("", "insideName", kTextSig);
}
const char* JniUtils_insidePwd() {
    return callText("", "insidePwd", kTextSig);
}
const char* JniUtils_getNameFromQmr() {
    return callText("", "getNameFromQmr", kTextSig);
}
const char* JniUtils_getPwdFromQmr() {
    return callText("", "getPwdFromQmr", kTextSig);
}

// --- storage folders

const char* JniUtils_getTempDir() {
    return callText("", "getTempDir", kTextSig);
}
const char* JniUtils_getCommonFilePath() {
    return callText("", "getCommonFilePath", kTextSig);
}
const char* JniUtils_getCommonUslPath() {
    return callText("", "getCommonUslPath", kTextSig);
}
const char* JniUtils_getBackupCommonFilePath() {
    return callText("", "getBackupCommonFilePath", kTextSig);
}
const char* JniUtils_getBackupCommonUslPath() {
    return callText("", "getBackupCommonUslPath", kTextSig);
}

// --- screen

int JniUtils_getScreenBrightness() {
    return callInt("getScreenBrightness");
}
void JniUtils_setScreenBrightness(int value) {
    callVoid("setScreenBrightness", "(I)V", value);
}

// --- install, update and patch

bool JniUtils_ifUpdate(const char* text, int value) {
    return callBool("ifUpdate", "(Ljava/lang/String;I)Z", text, value);
}

void JniUtils_updateApk(const char* a, int b, const char* c, int d) {
    callVoid("updateApk", "(Ljava/lang/String;ILjava/lang/String;I)V", a, b, c, d);
}

bool JniUtils_isInstalled(const char* package) {
    return callBool("isInstalled", "(Ljava/lang/String;)Z", package);
}
void JniUtils_OpenApk(const char* package) {
    callVoid("openApk", "(Ljava/lang/String;)V", package);
}

void JniUtils_OpenApkInside(const char* a, const char* b, const char* c) {
    callVoid("openApkInside", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", a, b, c);
}

// This spelling is also the name looked up in Java, so a rename has to be made on both sides.
bool JniUtils_initallApk(const char* path) {
    return callBool("initallApk", "(Ljava/lang/String;)Z", path);
}

bool JniUtils_onCopyOldPackage(const char* path) {
    return callBool("onCopyOldPackage", "(Ljava/lang/String;)Z", path);
}

void JniUtils_patch(const char* oldPackage, const char* newPackage, const char* patchFile) {
    // The outcome is not returned here: Java reports the end of a patch through
    // onPatchFinishedNotify, which posts "HallUtils_Patch" with a PatchResultInfo.
    callVoid("patch", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", oldPackage, newPackage,
             patchFile);
}

bool JniUtils_rename(const char* from, const char* to) {
    return callBool("rename", "(Ljava/lang/String;Ljava/lang/String;)Z", from, to);
}

void JniUtils_notifyPlatformToUpdateGame() {
    callVoid("notifyPlatformToUpdateGame", "()V");
}

// --- browser, game centre and tool bar

void JniUtils_openBrowser(const char* url) {
    // Other schemes stop here and never reach Java; the caller learns of it only through the log.
    if (!isWebAddress(url)) {
        HC_LOGW("JniUtils_openBrowser: refused an address that is not http or https");
        return;
    }
    callVoid("openBrowser", "(Ljava/lang/String;)V", url);
}

bool JniUtils_hideBrowser() {
    // Works once for each raised flag: after JniUtils_uppay the first call returns true and the
    // second false. True means that the request was passed to Java, not that a browser was really
    // hidden.
    if (!s_payCallMade) return false;
    s_payCallMade = false;
    callVoid("hideBrowser", "()V");
    return true;
}

void JniUtils_startGameCenter(int userId, int recommenderId) {
    callVoid("startGameCenter", "(II)V", userId, recommenderId);
}

void JniUtils_showToolBar() {
    callVoid("showToolBar", "()V");
}
void JniUtils_hideToolBar() {
    callVoid("hideToolBar", "()V");
}

// --- pay helpers

const char* JniUtils_makePayParams(const char* text) {
    // Raised before the call and whatever its result, so the next JniUtils_hideBrowser goes to
    // Java even if this returns "".
    s_payCallMade = true;
    return callText("", "makePayParams", "(Ljava/lang/String;)Ljava/lang/String;", text);
}

const char* JniUtils_MD5(const char* text) {
    s_payCallMade = true;
    return callText("", "MD5", "(Ljava/lang/String;)Ljava/lang/String;", text);
}

const char* JniUtils_getPayExtraUrl() {
    return callText("", "getPayExtraUrl", kTextSig);
}
const char* JniUtils_getMD5UUID() {
    return callText("", "getMD5UUID", kTextSig);
}

void JniUtils_uppay(const char* text) {
    s_payCallMade = true;
    callVoid("uppay", "(Ljava/lang/String;)V", text);
}

void JniUtils_skypay(const char* text) {
    // The Java name has a capital P, and JNI lookups are case-sensitive. This call leaves
    // s_payCallMade as it is.
    callVoid("skyPay", "(Ljava/lang/String;)V", text);
}

void JniUtils_SubmitOppoInfo(const char* text) {
    s_payCallMade = true;
    callVoid("submitOppoInfo", "(Ljava/lang/String;)V", text);
}

void JniUtils_pluginFunction(int code) {
    callVoid("pluginFunction", "(I)V", code);
}

// --- sharing and authorisation

jobject createJavaMapObject(std::map<std::string, std::string>* fields) {
    // Returns a local reference that the caller must delete, as JniUtils_share does, or null on
    // failure. Null fields give an empty table. The two checks keep the causes apart in the log:
    // no VM has been stored, or this thread has no environment.
    if (!JniHelper::getJavaVM()) {
        HC_LOGE("Failed to get the environment using GetEnv()");
        return nullptr;
    }
    JNIEnv* env = JniHelper::getEnv();
    if (!env) {
        HC_LOGE("Failed to get the environment using AttachCurrentThread()");
        return nullptr;
    }
    jclass cls = env->FindClass("java/util/Hashtable");
    if (!cls) {
        JniHelper::clearException(env);
        return nullptr;
    }
    jobject table = nullptr;
    jmethodID init = env->GetMethodID(cls, "<init>", "()V");
    if (init) table = env->NewObject(cls, init);
    // Covers both steps above: a constructor that was not found leaves table null with an
    // exception pending, and one that threw must not leave a half-made table in use.
    if (JniHelper::clearException(env) && table) {
        env->DeleteLocalRef(table);
        table = nullptr;
    }
    if (table && fields) {
        jmethodID put =
            env->GetMethodID(cls, "put", "(Ljava/lang/Object;Ljava/lang/Object;)Ljava/lang/Object;");
        // Without put the loop below does not run, and the caller gets an empty table instead of
        // null.
        if (!put) JniHelper::clearException(env);
        for (auto it = fields->begin(); put && it != fields->end(); ++it) {
            jstring key = JniHelper::newString(env, it->first.c_str());
            jstring value = JniHelper::newString(env, it->second.c_str());
            // A Hashtable accepts neither null keys nor null values, so a pair whose string could
            // not be made is left out and the rest still go in.
            if (key && value) {
                // put returns the value the key had before, which is one more local reference. All
                // of them are freed inside the loop, so a large map does not fill the local
                // reference table.
                jobject previous = env->CallObjectMethod(table, put, key, value);
                JniHelper::clearException(env);
                if (previous) env->DeleteLocalRef(previous);
            }
            if (key) env->DeleteLocalRef(key);
            if (value) env->DeleteLocalRef(value);
        }
    }
    env->DeleteLocalRef(cls);
    return table;
}

void JniUtils_share(std::map<std::string, std::string>& fields, int kind, bool flag) {
    engine::JniMethodInfo info;
    if (!JniHelper::getStaticMethodInfo(info, hallui::mainClassName(), "share", "(Ljava/util/Hashtable;IZ)V"))
        return;
    jobject table = createJavaMapObject(&fields);
    engine::JniArgs args(info.env);
    // The order follows the signature: Hashtable, I, Z. If the table could not be built, Java is
    // still called, with null in its place.
    args.addObject(table).add(kind).add(flag);
    info.env->CallStaticVoidMethodA(info.classID, info.methodID, args.values());
    // share has no result to pass on, but an exception left pending would upset the next JNI call
    // on this thread.
    JniHelper::clearException(info.env);
    if (table) info.env->DeleteLocalRef(table);
    JniHelper::deleteLocalClassRef(info);
}

void JniUtils_authorize(int id) {
    callVoid("authorize", "(I)V", id);
}
void JniUtils_unauthorize(int id) {
    callVoid("unauthorize", "(I)V", id);
}
bool JniUtils_isAuthorized(int id) {
    return callBool("isAuthorized", "(I)Z", id);
}
const char* JniUtils_authorizedName(int id) {
    return callText("", "authorizedName", "(I)Ljava/lang/String;", id);
}
void JniUtils_notifySignup() {
    callVoid("notifySignup", "()V");
}
const char* JniUtils_getLoginExtraUrl() {
    return callText("", "getLoginExtraUrl", kTextSig);
}

// --- text measuring

float JniUtils_getTextWidth(const char* a, const char* b, int c, float d) {
    // In the signature "IF" stands for c and d, an int and a float; the F after the bracket is the
    // result.
    return JniHelper::callStaticFloatMethod(0.0f, hallui::mainClassName(), "getTextWidth",
                                            "(Ljava/lang/String;Ljava/lang/String;IF)F", a, b, c, d);
}

float JniUtils_measureText(const char* a, const char* b, int c) {
    return JniHelper::callStaticFloatMethod(0.0f, hallui::mainClassName(), "measureText",
                                            "(Ljava/lang/String;Ljava/lang/String;I)F", a, b, c);
}

// --- exits of SDKs and store plug-ins

void JniUtils_exitTip() {
    callVoid("exitTip", "()V");
}
void JniUtils_waitingForExit() {
    callVoid("waitingForExit", "()V");
}
bool JniUtils_supportExit() {
    return callBool("supportExit", "()Z");
}
void JniUtils_exitNd91() {
    callVoid("exitNd91", "()V");
}
void JniUtils_exitBD1Tip() {
    // The Java method is named exitBD1, without the "Tip" of this function.
    callVoid("exitBD1", "()V");
}
void JniUtils_exitPaySDK() {
    callVoid("exitPaySDK", "()V");
}
void JniUtils_EgamesMoreGame() {
    callVoid("EgamesMoreGame", "()V");
}
void JniUtils_CmGameLogin() {
    // Goes to the class named in the settings, not to the main class, so without that setting it
    // does nothing and callers need no check of their own.
    callCarrierPlugin("TryLogin");
}
void JniUtils_CmEndLogin() {
    callCarrierPlugin("EndProgressDialog");
}

// --- process

void JniUtils_terminateProcess() {
    // Nothing here ensures that the process is gone when the call returns, so code after it may
    // still run.
    callVoid("terminateProcess", "()V");
}
