#pragma once
// Registration with the push service through the Java push support class
// "com/wp364/mobile/common/XgUtils". Each call returns true when the Java method was found and ran
// without throwing, false otherwise (and then does nothing).

#include "platform/jni/JniHelper.h"

bool xg_enableDebug(bool on);
bool xg_registerPush();
// The account is the user id in decimal; the empty text at logout.
bool xg_registerPush(const char* account);
bool xg_unregisterPush();
bool xg_setTag(const char* tag);
bool xg_deleteTag(const char* tag);

// Deletes the local class reference held by a looked-up method's info.
void deleteJniClassRef(engine::JniMethodInfo& info);
