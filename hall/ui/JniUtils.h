#pragma once
// Calls into the Java side: one static Java method per function, on the main activity class unless
// noted. A missing class or method, a throwing method or a missing VM gives the function's fall-back,
// so the library runs inside hosts whose Java side offers only part of the set. Main thread only.
//
// Text results point into an engine string in the per-frame release pool: valid until the end of the
// current frame; callers copy what they keep. Buffer results go to a 32-byte field that the caller
// cleared: at most 31 bytes, cut on a UTF-8 boundary and terminated; left untouched on a fall-back.

#include <jni.h>

#include <map>
#include <string>

// Device identity (buffer texts).
void JniUtils_getWifiId(char* out);
void JniUtils_getImei(char* out);
void JniUtils_getImsi(char* out);
void JniUtils_getSimSerialNumber(char* out);
void JniUtils_getSystemId(char* out);
void JniUtils_getHallUniqueID(char* out);

// Device and network facts.
int JniUtils_getSysVer();
const char* JniUtils_getPhoneModel();
const char* JniUtils_getPhoneBrand();
int JniUtils_getNetWorkType();
bool JniUtils_isNetworkConnected();
bool JniUtils_isSimCardSupported();
bool JniUtils_isSdCardSupported();
bool JniUtils_isSimulator();
int JniUtils_getMobileCarriersID();
// Free external storage in MiB.
float JniUtils_getAvailableExternalMemorySize();
bool JniUtils_supportWeChat();
bool JniUtils_IsMusicEnabled();

// Versions, channel and package.
// The three fields of the Java version record; left unchanged when it cannot be had.
void JniUtils_getVersionInfo(int& major, int& minor, int& build);
int JniUtils_getVersionCode();
const char* JniUtils_getVersionName();
const char* JniUtils_getPackageName();
// "100001" when the Java side cannot answer.
const char* JniUtils_getClientChannelId();
int JniUtils_getRecommenderID();
// "commonsdk" when the Java side cannot answer.
const char* JniUtils_getPluginUsingSDKName();
const char* JniUtils_getEncodedSessionID();
void JniUtils_setGameID(int id);
int JniUtils_getUpdateType();

// Credentials handed over by a launching app (never logged).
const char* JniUtils_insideName();
const char* JniUtils_insidePwd();
const char* JniUtils_getNameFromQmr();
const char* JniUtils_getPwdFromQmr();

// Storage folders.
const char* JniUtils_getTempDir();
const char* JniUtils_getCommonFilePath();
const char* JniUtils_getCommonUslPath();
const char* JniUtils_getBackupCommonFilePath();
const char* JniUtils_getBackupCommonUslPath();

// Screen brightness, 0 to 255.
int JniUtils_getScreenBrightness();
void JniUtils_setScreenBrightness(int value);

// Install, update and patch.
bool JniUtils_ifUpdate(const char* text, int value);
void JniUtils_updateApk(const char* a, int b, const char* c, int d);
bool JniUtils_isInstalled(const char* package);
void JniUtils_OpenApk(const char* package);
void JniUtils_OpenApkInside(const char* a, const char* b, const char* c);
bool JniUtils_initallApk(const char* path);
bool JniUtils_onCopyOldPackage(const char* path);
// The outcome arrives later as the notification "HallUtils_Patch".
void JniUtils_patch(const char* oldPackage, const char* newPackage, const char* patchFile);
bool JniUtils_rename(const char* from, const char* to);
void JniUtils_notifyPlatformToUpdateGame();

// Browser, game centre and tool bar.
// Opens only http and https addresses: the URL may come from a server or a web page.
void JniUtils_openBrowser(const char* url);
// After a pay call (see s_payCallMade): clears the flag, asks Java to hide the browser, returns true.
// Otherwise returns false without calling Java.
bool JniUtils_hideBrowser();
void JniUtils_startGameCenter(int userId, int recommenderId);
void JniUtils_showToolBar();
void JniUtils_hideToolBar();

// Pay helpers.
const char* JniUtils_makePayParams(const char* text);
const char* JniUtils_MD5(const char* text);
const char* JniUtils_getPayExtraUrl();
const char* JniUtils_getMD5UUID();
void JniUtils_uppay(const char* text);
void JniUtils_skypay(const char* text);
void JniUtils_SubmitOppoInfo(const char* text);
void JniUtils_pluginFunction(int code);

// Sharing and authorisation. The map goes over as a java.util.Hashtable.
void JniUtils_share(std::map<std::string, std::string>& fields, int kind, bool flag);
void JniUtils_authorize(int id);
void JniUtils_unauthorize(int id);
bool JniUtils_isAuthorized(int id);
const char* JniUtils_authorizedName(int id);
void JniUtils_notifySignup();
const char* JniUtils_getLoginExtraUrl();

// Text measuring; the arguments are passed through in order.
float JniUtils_getTextWidth(const char* a, const char* b, int c, float d);
float JniUtils_measureText(const char* a, const char* b, int c);

// Exits of SDKs and store plug-ins.
void JniUtils_exitTip();
void JniUtils_waitingForExit();
bool JniUtils_supportExit();
void JniUtils_exitNd91();
void JniUtils_exitBD1Tip();
void JniUtils_exitPaySDK();
void JniUtils_EgamesMoreGame();
// On the carrier game plug-in's support class (setting "carrier_game_plugin_class").
void JniUtils_CmGameLogin();
void JniUtils_CmEndLogin();

// The Java side ends the application.
void JniUtils_terminateProcess();

// A new local reference to a java.util.Hashtable holding the map's entries in key order (empty for a
// null map); the caller deletes it. Null when no JNI environment can be had.
jobject createJavaMapObject(std::map<std::string, std::string>* fields);

// Set by the pay helpers that may open a browser page, cleared by JniUtils_hideBrowser.
extern bool s_payCallMade;
