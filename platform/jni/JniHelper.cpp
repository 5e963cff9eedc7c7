/*
 * Calls static Java methods from native code and converts text between UTF-8 and UTF-16. A call
 * takes the thread's env, gathers its arguments in JniArgs, looks up class and method, invokes,
 * clears any exception and releases the local references it made. The stored VM is shared by all
 * threads, while an env and its local references belong to one thread, so a call has to run from
 * start to end on the same thread.
 */
#include "platform/jni/JniHelper.h"

#include <pthread.h>

#include <atomic>
#include <cstring>
#include <mutex>

#include "platform/engine/base/Log.h"

namespace engine {

namespace {

std::atomic<JavaVM*> g_vm{nullptr};
pthread_key_t g_attachedKey;
// The key is created once for the process; each attached thread stores its own value under it.
std::once_flag g_keyOnce;

// Runs at the end of a thread that getEnv attached; the key's value is the VM it was attached to.
void detachAtThreadExit(void* vm) {
    if (vm) static_cast<JavaVM*>(vm)->DetachCurrentThread();
}

constexpr char32_t kReplacement = 0xFFFD;

// Writes one code point in one to four bytes: U+00E9 gives C3 A9. Surrogates must be replaced
// beforehand, as they would be encoded here like any other value.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

// Deletes the strings made by add. A native thread that stays attached has no return to Java that
// would free them, so they would pile up with each call.
JniArgs::~JniArgs() {
    for (jobject o : owned_) env_->DeleteLocalRef(o);
}

JniArgs& JniArgs::add(int value) {
    jvalue v;
    v.i = value;
    values_.push_back(v);
    return *this;
}

JniArgs& JniArgs::add(bool value) {
    // A jvalue is a union without a type tag: the member filled here must match the parameter's
    // type in the method signature.
    jvalue v;
    v.z = value ? JNI_TRUE : JNI_FALSE;
    values_.push_back(v);
    return *this;
}

JniArgs& JniArgs::add(float value) {
    jvalue v;
    v.f = value;
    values_.push_back(v);
    return *this;
}

JniArgs& JniArgs::add(const char* utf8) {
    jstring s = JniHelper::newString(env_, utf8);
    // A string that could not be made is not owned, but its null still takes a slot below, so
    // later arguments keep their positions.
    if (s) owned_.push_back(s);
    jvalue v;
    v.l = s;
    values_.push_back(v);
    return *this;
}

// The reference is only borrowed and has to stay valid until the call is done.
JniArgs& JniArgs::addObject(jobject object) {
    jvalue v;
    v.l = object;
    values_.push_back(v);
    return *this;
}

void JniHelper::setJavaVM(JavaVM* vm) {
    g_vm.store(vm);
}

JavaVM* JniHelper::getJavaVM() {
    return g_vm.load();
}

JNIEnv* JniHelper::getEnv() {
    JavaVM* vm = g_vm.load();
    if (!vm) return nullptr;
    JNIEnv* env = nullptr;
    jint rc = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4);
    // A thread that is already attached returns here without a key value, so it is not detached by
    // this code when it ends.
    if (rc == JNI_OK) return env;
    if (rc != JNI_EDETACHED) {
        HC_LOGE("JniHelper::getEnv: GetEnv failed (%d)", static_cast<int>(rc));
        return nullptr;
    }
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) {
        HC_LOGE("JniHelper::getEnv: AttachCurrentThread failed");
        return nullptr;
    }
    std::call_once(g_keyOnce, [] { pthread_key_create(&g_attachedKey, detachAtThreadExit); });
    // Thread exit runs the key's destructor only for a value that is not null; storing the VM both
    // triggers the detach and tells it which VM to use.
    pthread_setspecific(g_attachedKey, vm);
    return env;
}

bool JniHelper::clearException(JNIEnv* env) {
    if (!env || !env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

bool JniHelper::getStaticMethodInfo(JniMethodInfo& info, const char* className, const char* methodName,
                                    const char* signature) {
    // Reset first, so that every failure below leaves info empty, even when the caller reuses it.
    info = JniMethodInfo();
    if (!className || !methodName || !signature) return false;
    JNIEnv* env = getEnv();
    if (!env) return false;
    jclass cls = env->FindClass(className);
    if (!cls) {
        // A failed lookup leaves a Java exception pending, and most JNI calls are not allowed
        // until it is cleared.
        clearException(env);
        HC_LOGD("JniHelper::getStaticMethodInfo: no class %s", className);
        return false;
    }
    jmethodID method = env->GetStaticMethodID(cls, methodName, signature);
    if (!method) {
        clearException(env);
        env->DeleteLocalRef(cls);
        HC_LOGD("JniHelper::getStaticMethodInfo: no method %s.%s%s", className, methodName, signature);
        return false;
    }
    info.env = env;
    info.classID = cls;
    info.methodID = method;
    return true;
}

void JniHelper::deleteLocalClassRef(JniMethodInfo& info) {
    if (info.env && info.classID) info.env->DeleteLocalRef(info.classID);
    // Clearing the field makes a second call harmless.
    info.classID = nullptr;
}

jstring JniHelper::newString(JNIEnv* env, const char* utf8) {
    if (!env) return nullptr;
    if (!utf8) utf8 = "";
    std::u16string utf16 = utf8ToUtf16(utf8, std::strlen(utf8));
    jstring s =
        env->NewString(reinterpret_cast<const jchar*>(utf16.data()), static_cast<jsize>(utf16.size()));
    if (!s) clearException(env);
    return s;
}

std::string JniHelper::toUtf8(JNIEnv* env, jstring text) {
    if (!env || !text) return std::string();
    jsize length = env->GetStringLength(text);
    const jchar* chars = env->GetStringChars(text, nullptr);
    if (!chars) {
        clearException(env);
        return std::string();
    }
    // The text is copied out before the characters are released, since the pointer is invalid
    // afterwards.
    std::string out = utf16ToUtf8(reinterpret_cast<const char16_t*>(chars), static_cast<size_t>(length));
    env->ReleaseStringChars(text, chars);
    return out;
}

// Decodes strictly: overlong forms, encoded surrogates and values above U+10FFFF become U+FFFD.
// For E2 82 AC the lead byte gives 2 with two bytes needed, the next makes it 0x82 and the last
// 0x20AC.
std::u16string JniHelper::utf8ToUtf16(const char* utf8, size_t length) {
    std::u16string out;
    // Enough for any input, as no sequence yields more UTF-16 units than it has bytes.
    out.reserve(length);
    const auto* s = reinterpret_cast<const unsigned char*>(utf8);
    size_t i = 0;
    while (i < length) {
        unsigned char b = s[i];
        char32_t c = kReplacement;
        // Stays 0 for a stray continuation byte or an impossible lead byte; the replacement
        // character set above then stands for that one byte.
        size_t need = 0;
        char32_t min = 0;
        if (b < 0x80) {
            c = b;
        } else if (b >= 0xC2 && b <= 0xDF) {
            need = 1, c = b & 0x1F, min = 0x80;
        } else if (b >= 0xE0 && b <= 0xEF) {
            need = 2, c = b & 0x0F, min = 0x800;
        } else if (b >= 0xF0 && b <= 0xF4) {
            need = 3, c = b & 0x07, min = 0x10000;
        }
        size_t used = 1;
        if (need) {
            size_t k = 0;
            while (k < need && i + 1 + k < length && (s[i + 1 + k] & 0xC0) == 0x80) {
                c = (c << 6) | (s[i + 1 + k] & 0x3F);
                ++k;
            }
            // The minimum rejects overlong forms: E0 80 80 decodes to 0, below 0x800.
            if (k == need && c >= min && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF)) {
                used = 1 + need;
            } else {
                c = kReplacement;
                // Skips only the lead and the continuation bytes that matched: in E2 82 41 two
                // bytes are replaced and 41 is still read as A.
                used = 1 + k;  // a broken sequence is one replacement character
            }
        }
        i += used;
        if (c >= 0x10000) {
            // U+1F600 leaves 0xF600, which splits into D83D and DE00.
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

std::string JniHelper::utf16ToUtf8(const char16_t* utf16, size_t length) {
    std::string out;
    // A single unit needs at most three bytes, and a surrogate pair four for its two units.
    out.reserve(length * 3);
    for (size_t i = 0; i < length; ++i) {
        char32_t c = utf16[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            // The low surrogate has been used up with the high one, so the loop must not see it
            // again.
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = kReplacement;  // unpaired surrogate
        }
        appendUtf8(out, c);
    }
    return out;
}

void JniHelper::copyUtf8Bounded(char* out, size_t capacity, const std::string& text) {
    if (!out || capacity == 0) return;
    size_t n = text.size() < capacity - 1 ? text.size() : capacity - 1;
    if (n < text.size()) {
        // Step back over continuation bytes so that the cut falls before a character's lead byte.
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    }
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

// The kind must agree with the signature's return type, because it selects the JNI call and
// nothing compares the two. A failed lookup returns a result with called false, which makes the
// wrappers use their fall-back.
JniHelper::Result JniHelper::invoke(Kind kind, const char* className, const char* methodName,
                                    const char* signature, JniArgs* args) {
    Result r;
    JniMethodInfo info;
    if (!getStaticMethodInfo(info, className, methodName, signature)) return r;
    JNIEnv* env = info.env;
    const jvalue* values = args ? args->values() : nullptr;
    jstring text = nullptr;
    switch (kind) {
        case Kind::Void:
            env->CallStaticVoidMethodA(info.classID, info.methodID, values);
            break;
        case Kind::Int:
            r.i = env->CallStaticIntMethodA(info.classID, info.methodID, values);
            break;
        case Kind::Boolean:
            r.z = env->CallStaticBooleanMethodA(info.classID, info.methodID, values);
            break;
        case Kind::Float:
            r.f = env->CallStaticFloatMethodA(info.classID, info.methodID, values);
            break;
        case Kind::String:
            text = static_cast<jstring>(env->CallStaticObjectMethodA(info.classID, info.methodID, values));
            break;
    }
    // Must come before the string is read, as toUtf8 makes JNI calls that are not allowed with an
    // exception pending.
    bool threw = clearException(env);
    if (threw) HC_LOGW("JniHelper: %s.%s threw", className, methodName);
    if (text) {
        if (!threw) r.text = toUtf8(env, text);
        env->DeleteLocalRef(text);
    }
    deleteLocalClassRef(info);
    // After a throw the returned value means nothing, so called stays false and the numbers stored
    // above are ignored.
    r.called = !threw;
    return r;
}

}  // namespace engine
