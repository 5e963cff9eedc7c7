/*
 * Works out node positions from anchor, content size and position, and wraps engine, JNI and file
 * services as static calls. Layout rests on two formulas: getNodeCenter, from which the edge and
 * corner points are derived, and getPositionOnPoint, which the placing methods use to turn a
 * target point back into a position. The Java calls share one sequence: look the method up, call
 * it, clear a pending exception, release the class reference. The class keeps no state between
 * calls beyond its constant reference anchors.
 */
#include "hall/ui/CVexoUtil.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <strings.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/base/String.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/input/MenuItemSprite.h"
#include "platform/engine/input/Touch.h"
#include "platform/engine/nodes/Node.h"
#include "platform/engine/nodes/Scene.h"
#include "platform/engine/nodes/Sprite.h"
#include "platform/engine/render/RenderTexture.h"
#include "platform/engine/services/FileUtils.h"
#include "platform/engine/services/NotificationCenter.h"
#include "platform/jni/JniHelper.h"

using engine::Node;
using engine::Point;

namespace {

// JNI wants slashes between package parts, not dots. The Java calls in this class that look up the
// activity share this name.
const char* const kActivityClass = "com/wp364/mobile/lqdz/MainActivity";

// write may accept only part of the data, so the loop continues from what was taken: if 4 of 10
// bytes go out, the next call offers the other 6. An interrupted call is retried; a result of zero
// counts as failure, which keeps the loop from spinning without progress.
bool writeAllTo(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

// Fractions of the content size with y growing upwards, so (0, 0) is the left bottom corner and
// (1, 1) the right top.
const Point CVexoUtil::kCenter(0.5f, 0.5f);
const Point CVexoUtil::kBottom(0.5f, 0.0f);
const Point CVexoUtil::kLeft(0.0f, 0.5f);
const Point CVexoUtil::kRight(1.0f, 0.5f);
const Point CVexoUtil::kTop(0.5f, 1.0f);
const Point CVexoUtil::kLeftTop(0.0f, 1.0f);
const Point CVexoUtil::kLeftBottom(0.0f, 0.0f);
const Point CVexoUtil::kRightBottom(1.0f, 0.0f);
const Point CVexoUtil::kRightTop(1.0f, 1.0f);

// The anchor is the part of the node that sits at its position, so the centre is the position
// moved by the anchor's distance from 0.5. A 40 by 20 node at (100, 50) with anchor (0, 0) has its
// centre at (120, 60). Scale and rotation are not taken into account.
Point CVexoUtil::getNodeCenter(Node* node) {
    const Point& p = node->getPosition();
    const Point& a = node->getAnchorPoint();
    const engine::Size& s = node->getContentSize();
    return Point(p.x - (a.x - 0.5f) * s.width, p.y - (a.y - 0.5f) * s.height);
}

Point CVexoUtil::getNodeLeft(Node* node) {
    return getNodeCenter(node) - Point(node->getContentSize().width / 2, 0);
}
Point CVexoUtil::getNodeRight(Node* node) {
    return getNodeCenter(node) + Point(node->getContentSize().width / 2, 0);
}
Point CVexoUtil::getNodeTop(Node* node) {
    return getNodeCenter(node) + Point(0, node->getContentSize().height / 2);
}
Point CVexoUtil::getNodeBottom(Node* node) {
    return getNodeCenter(node) - Point(0, node->getContentSize().height / 2);
}
// Corners take x from one edge point and y from another, so they follow whatever the edge methods
// return.
Point CVexoUtil::getNodeLeftTop(Node* node) {
    return Point(getNodeLeft(node).x, getNodeTop(node).y);
}
Point CVexoUtil::getNodeLeftBottom(Node* node) {
    return Point(getNodeLeft(node).x, getNodeBottom(node).y);
}
Point CVexoUtil::getNodeRightTop(Node* node) {
    return Point(getNodeRight(node).x, getNodeTop(node).y);
}
Point CVexoUtil::getNodeRightBottom(Node* node) {
    return Point(getNodeRight(node).x, getNodeBottom(node).y);
}

// Inverse of the point getters: it shifts the point by the distance between the node's own anchor
// and the wanted part. For a 40 by 20 node with anchor (0, 0), putting its right edge middle (1,
// 0.5) on (200, 100) gives position (160, 90); 160 plus the width of 40 is 200 again. The node
// itself is not moved.
Point CVexoUtil::getPositionOnPoint(Node* node, const Point& point, const Point& reference) {
    const Point& a = node->getAnchorPoint();
    const engine::Size& s = node->getContentSize();
    return Point(point.x + (a.x - reference.x) * s.width, point.y + (a.y - reference.y) * s.height);
}
Point CVexoUtil::getCenterOnPoint(Node* node, const Point& point) {
    return getPositionOnPoint(node, point, kCenter);
}
Point CVexoUtil::getBottomOnPoint(Node* node, const Point& point) {
    return getPositionOnPoint(node, point, kBottom);
}

// Generates the setters that move a node; the offset is added last, in parent units. The second
// macro further down takes its point from another node. Its edge forms pair opposite edges, so
// placing on the left puts the node's right edge on the other's left edge and the two touch
// without overlapping at zero offset. Its corner forms put the node's centre on the corner.
#define HC_PLACE_ON_POINT(NAME, REF)                                            \
    void CVexoUtil::NAME(Node* node, const Point& point, const Point& offset) { \
        node->setPosition(getPositionOnPoint(node, point, REF) + offset);       \
    }
HC_PLACE_ON_POINT(placeNodeCenterOnPoint, kCenter)
HC_PLACE_ON_POINT(placeNodeLeftOnPoint, kLeft)
HC_PLACE_ON_POINT(placeNodeRightOnPoint, kRight)
HC_PLACE_ON_POINT(placeNodeTopOnPoint, kTop)
HC_PLACE_ON_POINT(placeNodeBottomOnPoint, kBottom)
HC_PLACE_ON_POINT(placeNodeLeftTopOnPoint, kLeftTop)
HC_PLACE_ON_POINT(placeNodeLeftBottomOnPoint, kLeftBottom)
HC_PLACE_ON_POINT(placeNodeRightBottomOnPoint, kRightBottom)
HC_PLACE_ON_POINT(placeNodeRightTopOnPoint, kRightTop)
#undef HC_PLACE_ON_POINT

#define HC_PLACE_TO_ANOTHER(NAME, OTHER_POINT, REF)                                    \
    void CVexoUtil::NAME(Node* node, Node* other, const Point& offset) {               \
        node->setPosition(getPositionOnPoint(node, OTHER_POINT(other), REF) + offset); \
    }
HC_PLACE_TO_ANOTHER(placeNodeOnCenterToAnother, getNodeCenter, kCenter)
HC_PLACE_TO_ANOTHER(placeNodeOnLeftToAnother, getNodeLeft, kRight)
HC_PLACE_TO_ANOTHER(placeNodeOnRightToAnother, getNodeRight, kLeft)
HC_PLACE_TO_ANOTHER(placeNodeOnTopToAnother, getNodeTop, kBottom)
HC_PLACE_TO_ANOTHER(placeNodeOnBottomToAnother, getNodeBottom, kTop)
HC_PLACE_TO_ANOTHER(placeNodeOnLeftTopToAnother, getNodeLeftTop, kCenter)
HC_PLACE_TO_ANOTHER(placeNodeOnRightTopToAnother, getNodeRightTop, kCenter)
HC_PLACE_TO_ANOTHER(placeNodeOnLeftBottomToAnother, getNodeLeftBottom, kCenter)
#undef HC_PLACE_TO_ANOTHER

void CVexoUtil::addNotifyObserver(engine::Ref* target, engine::SEL_CallFuncO selector, const char* name,
                                  engine::Ref* object) {
    // A null name is replaced in the same way here and in removeNotifyObserver, so a pair of calls
    // made with null still refers to one name.
    engine::NotificationCenter::getInstance()->addObserver(target, selector, name ? name : "", object);
}

void CVexoUtil::removeNotifyObserver(engine::Ref* target, const char* name) {
    engine::NotificationCenter::getInstance()->removeObserver(target, name ? name : "");
}

engine::MenuItemSprite* CVexoUtil::createMenuItem(engine::Ref* target, engine::SEL_MenuHandler selector,
                                                  const char* normal, const char* selected,
                                                  const char* disabled) {
    // A null name yields a null sprite without any frame lookup, which is how the optional states
    // are left out.
    auto sprite = [](const char* name) -> engine::Node* {
        return name ? engine::Sprite::createWithSpriteFrameName(name) : nullptr;
    };
    engine::Node* normalSprite = sprite(normal);
    // Only the normal look is required; null selected or disabled sprites are handed on to the
    // item as they are.
    if (normalSprite == nullptr) return nullptr;
    return engine::MenuItemSprite::create(normalSprite, sprite(selected), sprite(disabled), target, selector);
}

engine::SpriteFrame* CVexoUtil::getSpriteFrameByName(const char* name) {
    if (name == nullptr) return nullptr;
    return engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
}

engine::Size CVexoUtil::getScreenSize() {
    return engine::Director::getInstance()->getOpenGLView()->getFrameSize();
}
float CVexoUtil::getScreenWidth() {
    return getScreenSize().width;
}
float CVexoUtil::getScreenHeight() {
    return getScreenSize().height;
}
bool CVexoUtil::isUsingSmallResource() {
    return getScreenHeight() <= 320.0f;
}

// convertToNodeSpaceAR measures from the anchor, so the rectangle has to start at minus the
// anchor's share of the size. A 100 by 40 node with anchor (0.5, 0.5) is tested against x from -50
// to 50 and y from -20 to 20.
bool CVexoUtil::NodeContainTouch(Node* node, engine::Touch* touch) {
    if (node == nullptr || touch == nullptr) return false;
    const engine::Size& s = node->getContentSize();
    const Point& a = node->getAnchorPoint();
    engine::Rect content(-s.width * a.x, -s.height * a.y, s.width, s.height);
    return content.containsPoint(node->convertToNodeSpaceAR(touch->getLocation()));
}

// The scales are tested as not greater than zero, because that form also refuses NaN, which a test
// for zero or less would let through.
bool CVexoUtil::CaptureCurrentScene(const char* path, float scaleX, float scaleY) {
    // A zero scale would make an empty target; both are refused with the negative ones.
    if (!(scaleX > 0.0f) || !(scaleY > 0.0f) || path == nullptr) return false;
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = director->getRunningScene();
    if (scene == nullptr) {
        HC_LOGW("CVexoUtil::CaptureCurrentScene , no running scene");
        return false;
    }
    engine::Size win = director->getWinSize();
    int width = static_cast<int>(win.width * scaleX);
    int height = static_cast<int>(win.height * scaleY);
    // The casts cut off fractions, so a tiny positive scale can still reach zero: a width of 960
    // at 0.001 is 0.96 and becomes 0. At 0.5 it becomes 480.
    if (width <= 0 || height <= 0) return false;
    engine::RenderTexture* target = engine::RenderTexture::create(width, height);
    if (target == nullptr) return false;

    // Taken by value, since the scene's anchor is changed below and has to be put back after
    // drawing.
    Point anchor = scene->getAnchorPoint();
    target->begin();
    scene->setScaleX(scaleX);
    scene->setScaleY(scaleY);
    // With the anchor at the left bottom corner the scene shrinks or grows from the origin and so
    // lines up with the target. The visit has to stay between begin and end to be drawn into the
    // target instead of the screen.
    scene->setAnchorPoint(Point(0, 0));
    scene->visit();
    target->end();
    std::string name(path);
    // The length test keeps the pointer inside names shorter than four characters. Case is
    // ignored, so "a.PNG" is saved as PNG; a name with another ending is saved as JPEG.
    bool png = name.size() >= 4 && strcasecmp(name.c_str() + name.size() - 4, ".png") == 0;
    bool saved = target->saveToFile(
        name, png ? engine::RenderTexture::ImageFormat::PNG : engine::RenderTexture::ImageFormat::JPEG);
    scene->setScale(1.0f);
    scene->setAnchorPoint(anchor);
    return saved;
}

// On success the info holds a local class reference, so each successful lookup has to be matched
// by releaseMethod once the call is done. The callers here return straight away when the lookup
// fails.
bool CVexoUtil::getAndroidMethod(engine::JniMethodInfo& info, const char* className, const char* methodName,
                                 const char* signature) {
    return engine::JniHelper::getStaticMethodInfo(info, className, methodName, signature);
}

void CVexoUtil::releaseMethod(engine::JniMethodInfo& info) {
    engine::JniHelper::deleteLocalClassRef(info);
}

bool CVexoUtil::isAppInstalled(const char* packageName) {
    engine::JniMethodInfo info;
    if (!getAndroidMethod(info, kActivityClass, "isAppInstalled", "(Ljava/lang/String;)Z")) {
        HC_LOGW("CVexoUtil::getAndroidMethod(isAppInstalled) Failed");
        return false;
    }
    jstring name = engine::JniHelper::newString(info.env, packageName);
    jboolean installed = info.env->CallStaticBooleanMethod(info.classID, info.methodID, name);
    // The exception is cleared before further JNI work, and its presence is remembered because the
    // returned boolean means nothing after a throw.
    bool threw = engine::JniHelper::clearException(info.env);
    if (name) info.env->DeleteLocalRef(name);
    releaseMethod(info);
    return !threw && installed == JNI_TRUE;
}

// Asks Java to encode the text instead of using JNI's own UTF functions, which give modified
// UTF-8: there a character beyond U+FFFF takes six bytes, not the standard four. The caller keeps
// ownership of the text reference.
engine::String* CVexoUtil::jstringToEngineString(JNIEnv* env, jstring text) {
    if (env == nullptr || text == nullptr) return engine::String::create();
    jclass stringClass = env->FindClass("java/lang/String");
    jmethodID getBytes =
        stringClass ? env->GetMethodID(stringClass, "getBytes", "(Ljava/lang/String;)[B") : nullptr;
    // A failed class or method lookup leaves a Java exception pending, which must be cleared
    // before other JNI calls are made.
    if (getBytes == nullptr) {
        engine::JniHelper::clearException(env);
        if (stringClass) env->DeleteLocalRef(stringClass);
        return engine::String::create();
    }
    jstring charset = env->NewStringUTF("utf-8");
    jbyteArray bytes = static_cast<jbyteArray>(env->CallObjectMethod(text, getBytes, charset));
    engine::JniHelper::clearException(env);
    std::string utf8;
    if (bytes != nullptr) {
        jsize length = env->GetArrayLength(bytes);
        if (length > 0) {
            jbyte* data = env->GetByteArrayElements(bytes, nullptr);
            if (data) {
                utf8.assign(reinterpret_cast<const char*>(data), static_cast<size_t>(length));
                // JNI_ABORT frees the buffer without copying it back, as the bytes were only read.
                env->ReleaseByteArrayElements(bytes, data, JNI_ABORT);
            }
        }
        env->DeleteLocalRef(bytes);
    }
    if (charset) env->DeleteLocalRef(charset);
    env->DeleteLocalRef(stringClass);
    return engine::String::create(utf8);
}

engine::String* CVexoUtil::getScreenShotsDir() {
    engine::JniMethodInfo info;
    if (!getAndroidMethod(info, kActivityClass, "getSreenShotsDir", "()Ljava/lang/String;")) {
        HC_LOGW("CVexoUtil::getAndroidMethod(getSreenShotsDir) Failed");
        return engine::String::create();
    }
    jstring dir = static_cast<jstring>(info.env->CallStaticObjectMethod(info.classID, info.methodID));
    // After a throw the returned reference must not be used; as null it makes the conversion below
    // give an empty string and skips the delete.
    if (engine::JniHelper::clearException(info.env)) dir = nullptr;
    engine::String* result = jstringToEngineString(info.env, dir);
    if (dir) info.env->DeleteLocalRef(dir);
    releaseMethod(info);
    return result;
}

void CVexoUtil::VibrateMobile(long milliseconds) {
    engine::JniMethodInfo info;
    if (!getAndroidMethod(info, kActivityClass, "Vibrate", "(J)V")) {
        HC_LOGW("CVexoUtil::getAndroidMethod(Vibrate) Failed");
        return;
    }
    // The J in the signature is a 64-bit value, while long has 32 bits on 32-bit Android. Without
    // the cast the variable argument would be passed in the wrong size.
    info.env->CallStaticVoidMethod(info.classID, info.methodID, static_cast<jlong>(milliseconds));
    engine::JniHelper::clearException(info.env);
    releaseMethod(info);
}

void CVexoUtil::CancelVibrateMobile() {
    engine::JniMethodInfo info;
    if (!getAndroidMethod(info, kActivityClass, "CancleVibrate", "()V")) {
        HC_LOGW("CVexoUtil::getAndroidMethod(CancleVibrate) Failed");
        return;
    }
    info.env->CallStaticVoidMethod(info.classID, info.methodID);
    engine::JniHelper::clearException(info.env);
    releaseMethod(info);
}

// Loads the whole source into memory before touching the destination, so an unreadable or empty
// source leaves an existing file as it was.
bool CVexoUtil::CopyFile(const char* source, const char* destination) {
    if (source == nullptr || destination == nullptr || destination[0] == '\0') return false;
    std::string data;
    if (!engine::FileUtils::getInstance()->getFileData(source, data) || data.empty()) return false;

    struct stat st;
    if (::stat(destination, &st) == 0 && !S_ISREG(st.st_mode)) {
        // A device or pipe cannot be renamed over; write it in place and check every step.
        int fd = ::open(destination, O_WRONLY | O_TRUNC);
        if (fd < 0) return false;
        bool ok = writeAllTo(fd, data);
        // close stands first in the condition so that it runs even after a failed write; otherwise
        // the descriptor would leak.
        ok = (::close(fd) == 0) && ok;
        if (!ok) HC_LOGW("CVexoUtil::CopyFile , cannot write %s: %s", destination, std::strerror(errno));
        return ok;
    }
    // The same folder means the same file system, which rename needs. mkstemp overwrites the six X
    // characters in place with a unique ending, hence the writable pointer into the string.
    std::string temp = std::string(destination) + ".tmpXXXXXX";
    int fd = ::mkstemp(&temp[0]);
    if (fd < 0) {
        HC_LOGW("CVexoUtil::CopyFile , cannot create %s: %s", destination, std::strerror(errno));
        return false;
    }
    // Syncing before the rename gets the data to storage before the final name refers to it, so a
    // crash should not leave that name on a partly written file.
    bool ok = writeAllTo(fd, data) && ::fsync(fd) == 0;
    // mkstemp creates the file readable and writable by its owner alone; the mode set after
    // closing lets others read the copy.
    ok = (::close(fd) == 0) && ok;
    ::chmod(temp.c_str(), 0644);
    // rename swaps the file in one step: a reader opening the destination gets either the old
    // content or the complete new one.
    if (ok && ::rename(temp.c_str(), destination) == 0) return true;
    HC_LOGW("CVexoUtil::CopyFile , cannot write %s: %s", destination, std::strerror(errno));
    ::unlink(temp.c_str());
    return false;
}
