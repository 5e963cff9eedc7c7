/*
 * Forwards push registration and tag calls to static methods of one Java class and hands back what
 * JniHelper reports; no state is kept on the native side.
 */
#include "hall/ui/PushUtils.h"

#include "hall/ui/JavaClasses.h"

using engine::JniHelper;

bool xg_enableDebug(bool on) {
    return JniHelper::callStaticVoidMethod(hallui::kPushClass, "enableDebug", "(Z)V", on);
}

bool xg_registerPush() {
    return JniHelper::callStaticVoidMethod(hallui::kPushClass, "registerPush", "()V");
}

// The Java overloads share a name, so the signature string, not the C++ argument, selects the
// registerPush that takes an account.
bool xg_registerPush(const char* account) {
    return JniHelper::callStaticVoidMethod(hallui::kPushClass, "registerPush", "(Ljava/lang/String;)V",
                                           account);
}

bool xg_unregisterPush() {
    return JniHelper::callStaticVoidMethod(hallui::kPushClass, "unregisterPush", "()V");
}

bool xg_setTag(const char* tag) {
    return JniHelper::callStaticVoidMethod(hallui::kPushClass, "setTag", "(Ljava/lang/String;)V", tag);
}

bool xg_deleteTag(const char* tag) {
    return JniHelper::callStaticVoidMethod(hallui::kPushClass, "deleteTag", "(Ljava/lang/String;)V", tag);
}

void deleteJniClassRef(engine::JniMethodInfo& info) {
    JniHelper::deleteLocalClassRef(info);
}
