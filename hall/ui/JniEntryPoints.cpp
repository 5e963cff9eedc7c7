// Native methods that the Java side calls. They may run on any Java thread: device events are queued
// through the notification centre's thread-safe post and reach their observers on the main thread in
// the next frame; web-view reports go through WebViewBridge, which runs the handlers on the main
// thread; the sound switch runs on the main thread. Nothing here touches nodes or the release pool.

#include <jni.h>

#include <string>

#include "hall/ui/AudioEngine.h"
#include "hall/ui/JniEventInfo.h"
#include "hall/ui/WebViewBridge.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/director/Scheduler.h"
#include "platform/engine/services/NotificationCenter.h"
#include "platform/jni/JniHelper.h"

namespace {

void queue(const char* name, engine::Ref* info) {
    if (info) engine::NotificationCenter::getInstance()->postNotificationThreadSafe(name, info);
}

}  // namespace

extern "C" {

// The VM loads the library: the bridge keeps the VM for every later call.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    engine::JniHelper::setJavaVM(vm);
    return JNI_VERSION_1_4;
}

JNIEXPORT void JNICALL Java_com_wp364_mobile_common_CommonActivity_batteryChangeNotify(JNIEnv*, jobject,
                                                                                       jint level,
                                                                                       jint status) {
    queue("HallUtils_Battery", BatteryChangedInfo::createForQueue(level, status));
}

JNIEXPORT void JNICALL Java_com_wp364_mobile_common_CommonActivity_wifiChangeNotify(JNIEnv*, jobject,
                                                                                    jint level, jint state) {
    queue("HallUtils_Wifi", WifiChangedInfo::createForQueue(level, state));
}

JNIEXPORT void JNICALL Java_com_wp364_mobile_common_CommonActivity_onPatchFinishedNotify(JNIEnv* env, jobject,
                                                                                         jint result,
                                                                                         jstring path) {
    std::string text = engine::JniHelper::toUtf8(env, path);
    queue("HallUtils_Patch", PatchResultInfo::createForQueue(result, text.c_str()));
}

// The feedback activity returned: the help scene shows its current page again.
JNIEXPORT void JNICALL Java_com_wp364_mobile_common_CommonActivity_nativeFeedBackNotify(JNIEnv*, jobject) {
    engine::NotificationCenter::getInstance()->postNotificationThreadSafe("HelpScene::resume", nullptr);
}

// The activity's back hook: the activity scene (or the help scene) on stage goes back.
JNIEXPORT void JNICALL Java_com_wp364_mobile_common_CommonActivity_nativeGoBack(JNIEnv*, jobject) {
    engine::NotificationCenter* centre = engine::NotificationCenter::getInstance();
    centre->postNotificationThreadSafe("ActivityScene::goBack", nullptr);
    centre->postNotificationThreadSafe("HelpScene::goBack", nullptr);
}

// A web page asks for the shop: the activity scene on stage opens it.
JNIEXPORT void JNICALL Java_com_wp364_mobile_common_CommonActivity_nativeGoPayLayer(JNIEnv*, jobject) {
    engine::NotificationCenter::getInstance()->postNotificationThreadSafe("ActivityScene::goPayLayer",
                                                                          nullptr);
}

// The sound settings belong to the main thread: the switch runs there in the next frame.
JNIEXPORT void JNICALL Java_com_wp364_mobile_common_CommonActivity_setVolumeEnable(JNIEnv*, jobject,
                                                                                   jint enable) {
    const bool on = enable != 0;
    engine::Director::getInstance()->getScheduler()->performFunctionInMainThread(
        [on] { AudioEngine::setVolumeEnable(on); });
}

JNIEXPORT jboolean JNICALL Java_com_wp364_mobile_common_QuelmWebViewHelper_shouldStartLoading(JNIEnv* env,
                                                                                              jobject,
                                                                                              jint index,
                                                                                              jstring url) {
    bool allowed = WebViewBridge::instance().shouldStartLoading(index, engine::JniHelper::toUtf8(env, url));
    return allowed ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_com_wp364_mobile_common_QuelmWebViewHelper_didFinishLoading(JNIEnv* env, jobject,
                                                                                        jint index,
                                                                                        jstring url) {
    WebViewBridge::instance().didFinishLoading(index, engine::JniHelper::toUtf8(env, url));
}

JNIEXPORT void JNICALL Java_com_wp364_mobile_common_QuelmWebViewHelper_didFailLoading(JNIEnv* env, jobject,
                                                                                      jint index,
                                                                                      jstring url) {
    WebViewBridge::instance().didFailLoading(index, engine::JniHelper::toUtf8(env, url));
}

JNIEXPORT void JNICALL Java_com_wp364_mobile_common_QuelmWebViewHelper_onJsCallback(JNIEnv* env, jobject,
                                                                                    jint index,
                                                                                    jstring message) {
    WebViewBridge::instance().onJsCallback(index, engine::JniHelper::toUtf8(env, message));
}

}  // extern "C"
