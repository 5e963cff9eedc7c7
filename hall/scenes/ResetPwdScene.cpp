/*
 * Runs the form that sets a new password for an account. A submit converts the typed name to GBK,
 * has the core check name and password, and sends the request. The success answer comes back
 * through onResetPasswordSucceed(), which opens a dialog whose ResetPwdSucceed listener calls the
 * scene again to leave. Every exit pops the scene, so it has to be pushed above another one; the
 * support item also replaces the scene beneath with a help scene. CustomLayer is a separate pop-up
 * picture that closes when touched outside.
 */
#include "hall/scenes/ResetPwdScene.h"

#include <new>
#include <vector>

#include "hall/core/Charset.h"
#include "hall/core/HallCore.h"
#include "hall/core/HallInterface.h"
#include "hall/core/ICore.h"
#include "hall/core/SafeFormat.h"
#include "hall/core/StringUtils.h"
#include "hall/ui/AudioEngine.h"
#include "hall/ui/BackgroundFrames.h"
#include "hall/ui/CTopBar.h"
#include "hall/ui/InfoDialog.h"
#include "hall/ui/StandardButton.h"
#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/art/TextureCache.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/director/GLView.h"
#include "platform/engine/input/Menu.h"
#include "platform/engine/input/MenuItemSprite.h"
#include "platform/engine/input/Touch.h"
#include "platform/engine/input/TouchDispatcher.h"
#include "platform/engine/nodes/LabelTTF.h"
#include "platform/engine/nodes/Scale9Sprite.h"
#include "platform/engine/nodes/Scene.h"
#include "platform/engine/nodes/Sprite.h"
#include "platform/engine/nodes/SpriteBatchNode.h"

using engine::Point;

namespace {

const char* text(const char* key) {
    return StringUtils::getStringById(key);
}

engine::LabelTTF* caption(const char* s, float size, const engine::Color3B& colour) {
    engine::LabelTTF* l = engine::LabelTTF::create(s, "Arial", size);
    if (l) l->setColor(colour);
    return l;
}

// The function-local static gives the setter and the support item one shared slot, created on
// first use and so independent of static initialisation order. It starts null, meaning no help
// scene is available.
ResetPwdScene::HelpMaker& helpMaker() {
    static ResetPwdScene::HelpMaker maker = nullptr;
    return maker;
}

}  // namespace

// ---- the success listener

ResetPwdSucceed* ResetPwdSucceed::create(ResetPwdScene* scene) {
    ResetPwdSucceed* l = new (std::nothrow) ResetPwdSucceed(scene);
    // The creator keeps no reference of its own, so whoever receives the listener must retain it
    // before the autorelease pool drains.
    if (l) l->autorelease();
    return l;
}

ResetPwdSucceed::ResetPwdSucceed(ResetPwdScene* scene) : scene_(scene) {
    // The listener can be called well after the request, so it keeps the scene alive for as long
    // as it exists itself. The destructor gives this reference back.
    HC_SAFE_RETAIN(scene_);
}

ResetPwdSucceed::~ResetPwdSucceed() {
    HC_SAFE_RELEASE(scene_);
}

void ResetPwdSucceed::onPositiveClick() {
    if (scene_) scene_->onResetPwdSucceed();
}

// ---- the scene

void ResetPwdScene::setHelpMaker(HelpMaker maker) {
    // The maker is shared by all instances and read at the moment the support item is tapped, so a
    // change also affects a scene already on screen.
    helpMaker() = maker;
}

// Returns null when either the layer or the wrapping scene cannot be made; callers must test
// before pushing it.
engine::Scene* ResetPwdScene::scene(const char* name) {
    ResetPwdScene* layer = ResetPwdScene::create(name);
    if (!layer) return nullptr;
    engine::Scene* scene = engine::Scene::create();
    if (scene) scene->addChild(layer);
    return scene;
}

ResetPwdScene* ResetPwdScene::create(const char* name) {
    ResetPwdScene* scene = new (std::nothrow) ResetPwdScene();
    return engine::finishCreate(scene, scene != nullptr && scene->init(name));
}

// Builds the whole form. A null name leaves the name box empty. A missing batch node or edit box
// makes it fail, while other missing pictures, captions and items are left out.
bool ResetPwdScene::init(const char* name) {
    if (!BaseScene::init()) return false;
    setKeypadEnabled(true);
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile("base_all.plist");
    frames->addSpriteFramesWithFile("pwd_reset.plist");
    frames->addSpriteFramesWithFile("signup.plist");
    // Children of a batch node must use its texture, so just the two sprites from this sheet go
    // into it. Labels, boxes and menus are added to the scene instead.
    engine::SpriteBatchNode* batch = engine::SpriteBatchNode::create("pwd_reset.pvr.ccz", 29);
    if (!batch) return false;
    addChild(batch, 1);

    engine::Director* director = engine::Director::getInstance();
    const Point origin = director->getVisibleOrigin();
    const engine::Size visible = director->getVisibleSize();
    engine::GLView* view = director->getOpenGLView();
    const engine::Size frameSize = view->getFrameSize();
    const float sx = visible.width * view->getScaleX();
    const float sy = visible.height * view->getScaleY();
    // The factor compares the real frame with the visible area after view scaling. A frame 720
    // high over a visible height of 640 at scale 1 gives 720 / 640 = 1.125, and an offset of 160
    // becomes 180. The test for 0 avoids a division by zero and falls back to unscaled offsets.
    horizontalFactor_ = sx > 0 ? frameSize.width / sx : 1;
    verticalFactor_ = sy > 0 ? frameSize.height / sy : 1;
    const float f = verticalFactor_;
    const float cx = origin.x + visible.width / 2;
    const float cy = origin.y + visible.height / 2;
    const float top = origin.y + visible.height;

    if (engine::Sprite* bg = engine::Sprite::create("all_background.jpg")) {
        bg->setPosition(Point(cx, cy));
        addChild(bg, 0);
    }
    if (CTopBar* bar = CTopBar::create()) addChild(bar, 1);
    if (CDialogBG* frame = CDialogBG::Create(engine::Size(visible.width - 50, 560))) {
        frame->setPosition(Point(cx, origin.y + 308));
        addChild(frame, 0);
    }
    if (engine::LabelTTF* title =
            caption(text("HLS_SIGNUP_RESETPASSWORD"), 42, engine::Color3B(255, 215, 45))) {
        title->setAnchorPoint(Point(0.5f, 1));
        title->setPosition(Point(cx, top - 25));
        addChild(title, 1);
    }
    if (engine::Sprite* more = engine::Sprite::createWithSpriteFrameName("reset_more_static.png")) {
        more->setPosition(Point(cx - 228, cy - 279 * f));
        batch->addChild(more);
    }
    if (engine::Sprite* explain = engine::Sprite::createWithSpriteFrameName("reset_explain.png")) {
        explain->setPosition(Point(cx - 189, cy - 279 * f));
        batch->addChild(explain);
    }
    const struct {
        const char* key;
        float y;
    } captions[] = {{"HLS_LOGIN_USERID", 160}, {"HLS_LOGIN_PASSWORD", 33}};
    for (const auto& c : captions) {
        if (engine::LabelTTF* l = caption(text(c.key), 36, engine::Color3B(220, 165, 110))) {
            // Captions are anchored at their right edge, so texts of any length end at the same x,
            // 13 points left of the edit boxes, which begin at cx - 176.
            l->setAnchorPoint(Point(1, 0.5f));
            l->setPosition(Point(cx - 189, cy + c.y * f));
            addChild(l, 1);
        }
    }

    // Each row holds the address of the member to fill, so one loop builds both boxes. The y is a
    // box's top edge: at factor 1 the name box spans 190 down to 134, centred on 162, close to its
    // caption's 160.
    const struct {
        engine::EditBox** box;
        const char* hint;
        float y;
        int tag;
    } rows[] = {{&nameBox_, "HLS_SIGNUP_NAME_HINT", 190, -1},
                {&passwordBox_, "HLS_SIGNUP_PWD1_HINT", 65, kPasswordTag}};
    for (const auto& r : rows) {
        engine::Scale9Sprite* frame = engine::Scale9Sprite::createWithSpriteFrameName("all_editbox.png");
        // An empty frame replaces a missing picture, so lost artwork alone does not cost the
        // player the input box.
        if (!frame) frame = engine::Scale9Sprite::create();
        engine::EditBox* box = frame ? engine::EditBox::create(engine::Size(354, 56), frame) : nullptr;
        // Both boxes are required, because the lines after the loop use them without a null test.
        if (!box) return false;
        box->setAnchorPoint(Point(0, 1));
        box->setPosition(Point(cx - 176, cy + r.y * f));
        box->setPlaceHolder(text(r.hint));
        box->setFont("Arial", 26);
        box->setFontColor(engine::Color3B(0, 0, 0));
        box->setPlaceholderFontColor(engine::Color3B(133, 133, 133));
        // Matches the upper limit of 16 quoted in the name and password messages.
        box->setMaxLength(16);
        box->setReturnType(engine::KeyboardReturnType::Done);
        box->setMargins(18, 0);
        box->setDelegate(this);
        addChild(box, 1, r.tag);
        *r.box = box;
    }
    nameBox_->setText(name ? name : "");
    passwordBox_->setInputFlag(engine::EditBoxInputFlag::Password);
    passwordBox_->setInputMode(engine::EditBoxInputMode::SingleLine);

    std::vector<engine::MenuItem*> items;
    if (engine::MenuItemSprite* submit = spriteItem("signup_submit_normal.png", "signup_submit_select.png",
                                                    this, menu_selector(ResetPwdScene::menuSubmitCallback))) {
        submit->setAnchorPoint(Point(0.5f, 1));
        submit->setPosition(Point(cx, cy - 144 * f));
        if (engine::LabelTTF* l = caption(text("HLS_SIGNUP_SUBMIT"), 32, engine::Color3B(245, 225, 190))) {
            // The label is a child of the item, so half the item's size is its centre in the
            // item's own space.
            l->setPosition(Point(submit->getContentSize().width / 2, submit->getContentSize().height / 2));
            submit->addChild(l, 1);
        }
        items.push_back(submit);
    }
    if (engine::MenuItemSprite* support =
            spriteItem("reset_support_normal.png", "reset_support_select.png", this,
                       menu_selector(ResetPwdScene::menuSupportCallback))) {
        support->setAnchorPoint(Point(0, 1));
        support->setPosition(Point(cx + 83, cy - 279 * f));
        supportWidth_ = support->getContentSize().width;
        items.push_back(support);
    }
    if (engine::Menu* menu = engine::Menu::createWithArray(items)) {
        // With the menu at the origin, the items' positions read directly as scene coordinates.
        menu->setPosition(Point(0, 0));
        addChild(menu, 1);
    }
    if (engine::MenuItemSprite* back = spriteItem("all_back_normal.png", "all_back_select.png", this,
                                                  menu_selector(ResetPwdScene::menuBackCallBack))) {
        back->setAnchorPoint(Point(0, 1));
        back->setPosition(Point(origin.x + 30, top - 5));
        if (engine::Menu* menu = engine::Menu::createWithItem(back)) {
            menu->setPosition(Point(0, 0));
            // The back item has a menu of its own so that it can have its own priority. At -131 it
            // comes ahead of a CustomLayer, which registers at -129.
            menu->setTouchPriority(-131);
            addChild(menu, 1);
        }
    }
    HallInterface::logEvent("event_resetpwd", nullptr);
    return true;
}

void ResetPwdScene::onExit() {
    BaseScene::onExit();
    // Releases the sheet that belongs to this screen. base_all.plist and signup.plist stay loaded;
    // the former also serves the quick sign-up dialog.
    engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile("pwd_reset.plist");
    engine::TextureCache::getInstance()->removeTextureForKey("pwd_reset.pvr.ccz");
}

// The core calls take the name in GBK while the edit box delivers UTF-8. The length passed is in
// bytes, not characters: two common Chinese characters are 6 bytes here and become 4 in GBK. A
// missing box gives an empty name.
std::string ResetPwdScene::gbkName() const {
    const std::string name = nameBox_ ? nameBox_->getText() : std::string();
    return Charset::convertText(Charset::UTF8_TO_GBK, name.c_str(), static_cast<long>(name.size()));
}

// Pops whichever scene is on top of the stack, so it must be called while this scene is the
// running one.
void ResetPwdScene::popSelf() {
    engine::Director::getInstance()->popScene();
}

void ResetPwdScene::showDialog(const char* message, OnPositiveClickListener* positive,
                               OnNegativeClickListener* negative) {
    // Removing the previous dialog by its tag first keeps at most one on screen. If the new one
    // cannot be created, the old one is gone all the same.
    if (engine::Node* old = getChildByTag(kDialogTag)) removeChild(old, true);
    InfoDialog* dialog = InfoDialog::create(message, positive, negative);
    if (!dialog) return;
    dialog->setPosition(Point(0, 0));
    addChild(dialog, kDialogZ, kDialogTag);
}

// Name first, then password: the first refusal shows its dialog and ends the submit without
// sending anything. The text the check leaves in message is not shown; the player sees the length
// limits instead, 4 to 16 for the name and 6 to 16 for the password.
void ResetPwdScene::menuSubmitCallback(engine::Ref*) {
    AudioEngine::shareAudioEngine()->playPressEffect();
    const std::string gb = gbkName();
    const std::string typed = nameBox_ ? nameBox_->getText() : std::string();
    const std::string password = passwordBox_ ? passwordBox_->getText() : std::string();
    std::string message;
    if (!core_->checkLoginName(gb.c_str(), typed.c_str(), message)) {
        showDialog(SafeFormat::format(text("HLS_NAMELEN_LIMIT"), 4, 16).c_str(),
                   OnPositiveClickListener::create(), nullptr);
        return;
    }
    if (!core_->checkPassword(gb.c_str(), password.c_str(), message)) {
        showDialog(SafeFormat::format(text("HLS_PASSWORDLEN_LIMIT"), 6, 16).c_str(),
                   OnPositiveClickListener::create(), nullptr);
        return;
    }
    // Cleared before the request goes out, so a flag left by an earlier reset cannot be taken for
    // the success of this one.
    hallCore_->clearFlags(HallCore::kFlagPasswordReset);
    core_->resetPassword(gb.c_str(), password.c_str());
}

// Both boxes report to this delegate, but leaving the name box checks nothing. The null test
// covers a null box arriving while passwordBox_ is null too, which the comparison alone would let
// through. Nothing is sent from here.
void ResetPwdScene::editBoxReturn(engine::EditBox* box) {
    if (box != passwordBox_ || !passwordBox_) return;
    std::string message;
    if (!core_->checkPassword1(gbkName().c_str(), passwordBox_->getText().c_str(), message))
        showDialog(SafeFormat::format(text("HLS_PASSWORDLEN_LIMIT"), 6, 16).c_str(),
                   OnPositiveClickListener::create(), nullptr);
}

void ResetPwdScene::onResetPasswordSucceed() {
    // Set before the dialog opens, so the success stays recorded even if the player leaves with
    // the back key instead of confirming.
    hallCore_->addFlags(HallCore::kFlagPasswordReset);
    showDialog(text("HLS_RESET_PWD_SUCCEED"), ResetPwdSucceed::create(this), nullptr);
}

// Reached through the dialog's listener, so the scene stays up until the player has confirmed the
// message.
void ResetPwdScene::onResetPwdSucceed() {
    HallInterface::recordHallEvent(8);
    popSelf();
}

// The pop comes first, so the replacement hits the scene beneath: a stack of login and reset
// becomes login, then help. Going back from help therefore does not return to this form. Without a
// maker, or when it returns null, the player simply lands on the scene beneath. After the pop no
// member of this scene is used.
void ResetPwdScene::menuSupportCallback(engine::Ref*) {
    engine::Director* director = engine::Director::getInstance();
    director->popScene();
    if (helpMaker())
        if (engine::Scene* help = helpMaker()(0)) director->replaceScene(help);
}

void ResetPwdScene::menuBackCallBack(engine::Ref*) {
    AudioEngine::shareAudioEngine()->playPressEffect();
    popSelf();
}

// Leaves the same way as the on-screen back item, without the press sound.
void ResetPwdScene::onKeyBackClicked() {
    popSelf();
}

// Confirming the connection error abandons the form, and whatever was typed is lost with it.
void ResetPwdScene::onConnectErrorPositiveClick() {
    popSelf();
}

// ---- the support pop-up

CustomLayer* CustomLayer::create(float x, float y, float dx, float, float, float scale) {
    CustomLayer* layer = new (std::nothrow) CustomLayer();
    return engine::finishCreate(layer, layer != nullptr && layer->init(x, y, dx, scale));
}

// Loads no sprite sheet itself, so the picture's frame must already be in the cache; otherwise
// init() fails and no layer is made.
bool CustomLayer::init(float x, float y, float dx, float scale) {
    if (!engine::Layer::init()) return false;
    setTouchMode(engine::kTouchesOneByOne);
    setTouchEnabled(true);
    engine::Director* director = engine::Director::getInstance();
    const Point origin = director->getVisibleOrigin();
    const engine::Size visible = director->getVisibleSize();
    const Point centre(origin.x + visible.width / 2, origin.y + visible.height / 2);
    engine::Sprite* picture = engine::Sprite::createWithSpriteFrameName("reset_support_qq.png");
    if (!picture) return false;
    picture->setAnchorPoint(Point(0, 0));
    // The position is the picture's lower-left corner, measured from the visible centre, with y
    // counting downwards and scaled. For a centre of (480, 320), x 83, dx 100, y 279 and scale 1
    // it is (83 + 480 + 100 + 5, 320 - 279) = (668, 41).
    picture->setPosition(Point(x + centre.x + dx + 5, centre.y - y * scale));
    addChild(picture, 1, kPictureTag);
    return true;
}

void CustomLayer::registerWithTouchDispatcher() {
    // Registers with a fixed priority, and the last argument makes claimed touches stop here, so
    // items behind the pop-up do not react to them.
    engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, -129, true);
}

bool CustomLayer::ccTouchBegan(engine::Touch* touch, engine::Event*) {
    engine::Node* picture = getChildByTag(kPictureTag);
    // A touch off the picture closes the pop-up, as does any touch when the picture is missing.
    // The test compares a screen location with a box in layer coordinates, so the layer has to
    // stay at the origin. The touch is claimed in either case, so the closing tap does not also
    // press something underneath.
    if (!picture || !picture->boundingBox().containsPoint(touch->getLocation())) removeFromParent();
    return true;
}
