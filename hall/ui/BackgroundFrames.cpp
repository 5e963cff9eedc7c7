/*
 * Builds panel backgrounds by stretching a nine-slice picture to a given size. Four layer classes
 * differ only in class, factory name, frame and insets, so one macro writes them, and their init
 * adds the picture as a child. The two sprite classes load the frame into themselves instead. Each
 * factory hands the object and the result of init to finishCreate, and a picture that cannot be
 * made turns that result false.
 */
#include "hall/ui/BackgroundFrames.h"

#include <new>

#include "platform/engine/art/SpriteFrameCache.h"

using engine::Rect;
using engine::Size;

namespace {

// Insets are whole numbers times 2000/2001, kept exact as the art was cut with them.
const Rect kDialogInsets(29.985008f, 29.985008f, 44.977512f, 44.977512f);
// For example 39 * 2000/2001 is about 38.9805 and 42 * 2000/2001 about 41.9790.
const Rect kRectInsets(38.980511f, 38.980511f, 41.979012f, 41.979012f);
const Rect kInRectInsets(20.989506f, 20.989506f, 107.946030f, 107.946030f);
const Rect kTextInsets(11.994003f, 11.994003f, 47.976013f, 47.976013f);
// These insets are used as whole numbers, without the factor above.
const Rect kRoundInsets(21, 21, 156, 156);
const Rect kFeedbackInsets(14.992504f, 14.992504f, 59.970016f, 59.970016f);

bool addStretched(engine::Layer* layer, const char* frame, const Rect& insets, const Size& size) {
    engine::Scale9Sprite* picture = engine::Scale9Sprite::createWithSpriteFrameName(frame, insets);
    if (picture == nullptr) return false;
    picture->setContentSize(size);
    layer->addChild(picture);
    return true;
}

}  // namespace

// The null test keeps init from running on a failed allocation. Inside init the && makes the base
// layer initialise before a child is added to it.
#define HC_LAYER_FRAME(CLASS, CREATE, FRAME, INSETS)                               \
    CLASS* CLASS::CREATE(const Size& size) {                                       \
        CLASS* frame = new (std::nothrow) CLASS();                                 \
        return engine::finishCreate(frame, frame != nullptr && frame->init(size)); \
    }                                                                              \
    bool CLASS::init(const Size& size) {                                           \
        return Layer::init() && addStretched(this, FRAME, INSETS, size);           \
    }
HC_LAYER_FRAME(CDialogBG, Create, "base_bg2.png", kDialogInsets)
HC_LAYER_FRAME(RectBG, Create, "base_bg3.png", kRectInsets)
HC_LAYER_FRAME(InRectBG, Create, "all_box.png", kInRectInsets)
HC_LAYER_FRAME(TextBG, create, "player_text_bg.png", kTextInsets)
#undef HC_LAYER_FRAME

RoundRectBG* RoundRectBG::Create(const Size& size) {
    RoundRectBG* frame = new (std::nothrow) RoundRectBG();
    return engine::finishCreate(frame, frame != nullptr && frame->init(size));
}

bool RoundRectBG::init(const Size& size) {
    // The sheet has to be loaded before the next step, which looks the frame up by name.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("base_all.plist");
    if (!initWithSpriteFrameName("all_dialog2.png", kRoundInsets)) return false;
    setContentSize(size);
    return true;
}

FeedbackMsgGB* FeedbackMsgGB::Create(const Size& size) {
    FeedbackMsgGB* frame = new (std::nothrow) FeedbackMsgGB();
    return engine::finishCreate(frame, frame != nullptr && frame->init(size));
}

bool FeedbackMsgGB::init(const Size& size) {
    if (!initWithSpriteFrameName("feedback_msg_bk.png", kFeedbackInsets)) return false;
    setContentSize(size);
    return true;
}
