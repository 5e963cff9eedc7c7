#pragma once
// The Java bridge helper: holds the process's JavaVM, gives the calling thread its JNIEnv (attaching
// threads the VM does not know), looks up static methods and converts text.
//
// Every call through it clears a pending Java exception and hands back the caller's fall-back, so a
// missing class or method, a throwing method or a null result never reaches the caller as an error.
// Without a VM every lookup fails cleanly.
//
// Text: Java strings are built from UTF-16 (NewString), not from modified UTF-8, so any well-formed
// UTF-8 text (supplementary characters included) survives the trip; invalid bytes become U+FFFD.

#include <jni.h>

#include <string>
#include <utility>
#include <vector>

namespace engine {

struct JniMethodInfo {
    JNIEnv* env = nullptr;
    jclass classID = nullptr;  // local reference, owned by the caller of the lookup
    jmethodID methodID = nullptr;
};

// Local references made for the arguments of one call; deleted when it goes out of scope.
class JniArgs {
public:
    explicit JniArgs(JNIEnv* env) : env_(env) {}
    ~JniArgs();
    JniArgs(const JniArgs&) = delete;
    JniArgs& operator=(const JniArgs&) = delete;

    JniArgs& add(int value);
    JniArgs& add(bool value);
    JniArgs& add(float value);
    // A null pointer is passed as the empty string.
    JniArgs& add(const char* utf8);
    JniArgs& add(const std::string& utf8) { return add(utf8.c_str()); }
    // A reference the caller owns; it is not deleted here.
    JniArgs& addObject(jobject object);

    const jvalue* values() const { return values_.empty() ? nullptr : values_.data(); }
    size_t size() const { return values_.size(); }

private:
    JNIEnv* env_;
    std::vector<jvalue> values_;
    std::vector<jobject> owned_;
};

class JniHelper {
public:
    // Set once by the host (JNI_OnLoad on the device, the test's own VM here); nullptr forgets it.
    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();

    // The calling thread's env; a thread unknown to the VM is attached (and detached when it ends).
    // Null without a VM or when attaching fails.
    static JNIEnv* getEnv();

    // On success info holds a new local class reference that the caller deletes
    // (deleteLocalClassRef). On failure the pending exception is cleared and info is left empty.
    static bool getStaticMethodInfo(JniMethodInfo& info, const char* className, const char* methodName,
                                    const char* signature);
    static void deleteLocalClassRef(JniMethodInfo& info);

    // True when an exception was pending; it is cleared either way.
    static bool clearException(JNIEnv* env);

    // Null becomes the empty string.
    static jstring newString(JNIEnv* env, const char* utf8);
    // A null reference gives the empty text.
    static std::string toUtf8(JNIEnv* env, jstring text);

    static std::u16string utf8ToUtf16(const char* utf8, size_t length);
    static std::string utf16ToUtf8(const char16_t* utf16, size_t length);
    // Copies at most capacity-1 bytes of text, cut back to a whole UTF-8 character, and terminates.
    static void copyUtf8Bounded(char* out, size_t capacity, const std::string& text);

    // Static calls by class, method and signature with the arguments in order. Each returns the
    // fall-back when the lookup fails or the method throws.
    template <typename... Args>
    static bool callStaticVoidMethod(const char* className, const char* methodName, const char* signature,
                                     Args&&... args);
    template <typename... Args>
    static int callStaticIntMethod(int fallback, const char* className, const char* methodName,
                                   const char* signature, Args&&... args);
    template <typename... Args>
    static bool callStaticBooleanMethod(bool fallback, const char* className, const char* methodName,
                                        const char* signature, Args&&... args);
    template <typename... Args>
    static float callStaticFloatMethod(float fallback, const char* className, const char* methodName,
                                       const char* signature, Args&&... args);
    // False (out untouched) when the lookup fails or the method throws; a null result is the empty text.
    template <typename... Args>
    static bool callStaticStringMethod(std::string& out, const char* className, const char* methodName,
                                       const char* signature, Args&&... args);

private:
    enum class Kind { Void, Int, Boolean, Float, String };
    struct Result {
        bool called = false;
        jint i = 0;
        jboolean z = JNI_FALSE;
        jfloat f = 0;
        std::string text;
    };
    static Result invoke(Kind kind, const char* className, const char* methodName, const char* signature,
                         JniArgs* args);

    template <typename... Args>
    static Result call(Kind kind, const char* className, const char* methodName, const char* signature,
                       Args&&... args) {
        JNIEnv* env = getEnv();
        if (!env) return Result();
        JniArgs list(env);
        (list.add(std::forward<Args>(args)), ...);
        return invoke(kind, className, methodName, signature, &list);
    }
};

template <typename... Args>
bool JniHelper::callStaticVoidMethod(const char* className, const char* methodName, const char* signature,
                                     Args&&... args) {
    return call(Kind::Void, className, methodName, signature, std::forward<Args>(args)...).called;
}

template <typename... Args>
int JniHelper::callStaticIntMethod(int fallback, const char* className, const char* methodName,
                                   const char* signature, Args&&... args) {
    Result r = call(Kind::Int, className, methodName, signature, std::forward<Args>(args)...);
    return r.called ? r.i : fallback;
}

template <typename... Args>
bool JniHelper::callStaticBooleanMethod(bool fallback, const char* className, const char* methodName,
                                        const char* signature, Args&&... args) {
    Result r = call(Kind::Boolean, className, methodName, signature, std::forward<Args>(args)...);
    return r.called ? r.z == JNI_TRUE : fallback;
}

template <typename... Args>
float JniHelper::callStaticFloatMethod(float fallback, const char* className, const char* methodName,
                                       const char* signature, Args&&... args) {
    Result r = call(Kind::Float, className, methodName, signature, std::forward<Args>(args)...);
    return r.called ? r.f : fallback;
}

template <typename... Args>
bool JniHelper::callStaticStringMethod(std::string& out, const char* className, const char* methodName,
                                       const char* signature, Args&&... args) {
    Result r = call(Kind::String, className, methodName, signature, std::forward<Args>(args)...);
    if (!r.called) return false;
    out = std::move(r.text);
    return true;
}

}  // namespace engine
