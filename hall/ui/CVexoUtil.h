#pragma once
// Static helpers for screen layout and a few services of the game's own Java activity.
//
// Layout works in the parent's space with the node's content size (unscaled) and anchor point: a
// node is placed so that a chosen part of it (an edge or a corner, given as a reference anchor) lies
// on a point, whatever its own anchor is. Main (GL) thread only.

#include <jni.h>

#include <string>

#include "platform/engine/base/Geometry.h"
#include "platform/engine/base/Ref.h"

namespace engine {
class MenuItemSprite;
class Node;
class SpriteFrame;
class String;
class Touch;
struct JniMethodInfo;
}  // namespace engine

class CVexoUtil {
public:
    // Reference anchors: the part of a node that goes on the point.
    static const engine::Point kCenter, kBottom, kLeft, kRight, kTop, kLeftTop, kLeftBottom, kRightBottom,
        kRightTop;

    // Points of a node in its parent's space.
    static engine::Point getNodeCenter(engine::Node* node);
    static engine::Point getNodeLeft(engine::Node* node);
    static engine::Point getNodeRight(engine::Node* node);
    static engine::Point getNodeTop(engine::Node* node);
    static engine::Point getNodeBottom(engine::Node* node);
    static engine::Point getNodeLeftTop(engine::Node* node);
    static engine::Point getNodeLeftBottom(engine::Node* node);
    static engine::Point getNodeRightTop(engine::Node* node);
    static engine::Point getNodeRightBottom(engine::Node* node);

    // The position that puts part `reference` of the node on `point`.
    static engine::Point getPositionOnPoint(engine::Node* node, const engine::Point& point,
                                            const engine::Point& reference);
    static engine::Point getCenterOnPoint(engine::Node* node, const engine::Point& point);
    static engine::Point getBottomOnPoint(engine::Node* node, const engine::Point& point);

    static void placeNodeCenterOnPoint(engine::Node* node, const engine::Point& point,
                                       const engine::Point& offset);
    static void placeNodeLeftOnPoint(engine::Node* node, const engine::Point& point,
                                     const engine::Point& offset);
    static void placeNodeRightOnPoint(engine::Node* node, const engine::Point& point,
                                      const engine::Point& offset);
    static void placeNodeTopOnPoint(engine::Node* node, const engine::Point& point,
                                    const engine::Point& offset);
    static void placeNodeBottomOnPoint(engine::Node* node, const engine::Point& point,
                                       const engine::Point& offset);
    static void placeNodeLeftTopOnPoint(engine::Node* node, const engine::Point& point,
                                        const engine::Point& offset);
    static void placeNodeLeftBottomOnPoint(engine::Node* node, const engine::Point& point,
                                           const engine::Point& offset);
    static void placeNodeRightBottomOnPoint(engine::Node* node, const engine::Point& point,
                                            const engine::Point& offset);
    static void placeNodeRightTopOnPoint(engine::Node* node, const engine::Point& point,
                                         const engine::Point& offset);

    // Against another node (both in the same parent space).
    static void placeNodeOnCenterToAnother(engine::Node* node, engine::Node* other,
                                           const engine::Point& offset);
    static void placeNodeOnLeftToAnother(engine::Node* node, engine::Node* other,
                                         const engine::Point& offset);
    static void placeNodeOnRightToAnother(engine::Node* node, engine::Node* other,
                                          const engine::Point& offset);
    static void placeNodeOnTopToAnother(engine::Node* node, engine::Node* other, const engine::Point& offset);
    static void placeNodeOnBottomToAnother(engine::Node* node, engine::Node* other,
                                           const engine::Point& offset);
    static void placeNodeOnLeftTopToAnother(engine::Node* node, engine::Node* other,
                                            const engine::Point& offset);
    static void placeNodeOnRightTopToAnother(engine::Node* node, engine::Node* other,
                                             const engine::Point& offset);
    static void placeNodeOnLeftBottomToAnother(engine::Node* node, engine::Node* other,
                                               const engine::Point& offset);

    static void addNotifyObserver(engine::Ref* target, engine::SEL_CallFuncO selector, const char* name,
                                  engine::Ref* object);
    static void removeNotifyObserver(engine::Ref* target, const char* name);
    // A sprite item of the named frames (three states when disabled is given, else two); null when
    // the normal frame is missing.
    static engine::MenuItemSprite* createMenuItem(engine::Ref* target, engine::SEL_MenuHandler selector,
                                                  const char* normal, const char* selected,
                                                  const char* disabled);
    static engine::SpriteFrame* getSpriteFrameByName(const char* name);

    // The device's frame size in pixels.
    static engine::Size getScreenSize();
    static float getScreenWidth();
    static float getScreenHeight();
    // Screens at most 320 pixels high.
    static bool isUsingSmallResource();

    // Whether the touch lies inside the node's content, in the node's own space (scale, rotation and
    // parents respected).
    static bool NodeContainTouch(engine::Node* node, engine::Touch* touch);
    // Renders the running scene, scaled, into a picture file named `path` in the writable folder
    // (the type follows the name). False for a scale that is not positive, without a running scene,
    // or when the picture cannot be saved; the scene keeps its scale and anchor either way.
    static bool CaptureCurrentScene(const char* path, float scaleX, float scaleY);

    static bool getAndroidMethod(engine::JniMethodInfo& info, const char* className, const char* methodName,
                                 const char* signature);
    static void releaseMethod(engine::JniMethodInfo& info);
    static bool isAppInstalled(const char* packageName);
    // UTF-8 of a Java string as a new autoreleased engine string; empty for null or no bytes.
    static engine::String* jstringToEngineString(JNIEnv* env, jstring text);
    // Autoreleased; empty when the activity lacks the method.
    static engine::String* getScreenShotsDir();
    static void VibrateMobile(long milliseconds);
    static void CancelVibrateMobile();

    // Copies a whole file (the source may lie in the package). A regular destination is written to a
    // temporary file beside it and renamed into place; every write and the close are checked. False
    // for an unreadable or empty source or any failed write; no destination appears then.
    static bool CopyFile(const char* source, const char* destination);

    CVexoUtil() = default;
    ~CVexoUtil() = default;
};
