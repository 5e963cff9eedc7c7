/*
 * Builds the sign-up form in init and drives registration as a chain of answers. A submit checks
 * the agreement toggle and the name, then asks the hall about the name; the password and the sex
 * are read when the hall reports the name free, and signUp follows. The check button sends the
 * same query, so nameCheck_ tells the two answers apart. Dialogs share one tag, so a new one
 * replaces the old. After a successful registration the scene logs out and leaves once its dialog
 * is confirmed.
 */
#include "hall/scenes/SignupScene.h"

#include <new>

#include "hall/core/Charset.h"
#include "hall/core/HallCore.h"
#include "hall/core/HallInterface.h"
#include "hall/core/ICore.h"
#include "hall/core/SafeFormat.h"
#include "hall/core/StringUtils.h"
#include "hall/ui/AudioEngine.h"
#include "hall/ui/BackgroundFrames.h"
#include "hall/ui/CCRadioMenu.h"
#include "hall/ui/CTopBar.h"
#include "hall/ui/HallDialogListeners.h"
#include "hall/ui/InfoDialog.h"
#include "hall/ui/JniUtils.h"
#include "hall/ui/StandardButton.h"
#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/art/TextureCache.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/base/Settings.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/input/Menu.h"
#include "platform/engine/input/MenuItemSprite.h"
#include "platform/engine/input/MenuItemToggle.h"
#include "platform/engine/nodes/LabelTTF.h"
#include "platform/engine/nodes/Scale9Sprite.h"
#include "platform/engine/nodes/Scene.h"
#include "platform/engine/nodes/Sprite.h"
#include "platform/engine/nodes/SpriteBatchNode.h"
#include "platform/engine/web/WebView.h"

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

// The agree-and-submit answer to the privacy question.
class MyOnPositiveClickListener : public OnPositiveClickListener {
public:
    static MyOnPositiveClickListener* create(SignupScene* scene) {
        MyOnPositiveClickListener* l = new (std::nothrow) MyOnPositiveClickListener();
        if (!l) return nullptr;
        // The scene pointer is plain and not retained. The dialog that gets this listener is added
        // as a child of that same scene.
        l->scene_ = scene;
        l->autorelease();
        return l;
    }
    void onPositiveClick() override {
        // The tick must come before the submit: menuSubmitCallback reads the toggle again, and at
        // index 0 it would ask the same question once more.
        if (scene_->getPrivacyToggle()) scene_->getPrivacyToggle()->setSelectedIndex(1);
        scene_->menuSubmitCallback(nullptr);
    }

private:
    SignupScene* scene_ = nullptr;
};

// Confirms the success dialog by calling the virtual onSignUpOKClick, so a subclass of the scene
// can choose another way out.
class OnSignupOKClickListener : public OnPositiveClickListener {
public:
    static OnSignupOKClickListener* create(SignupScene* scene) {
        OnSignupOKClickListener* l = new (std::nothrow) OnSignupOKClickListener();
        if (!l) return nullptr;
        l->scene_ = scene;
        l->autorelease();
        return l;
    }
    void onPositiveClick() override { scene_->onSignUpOKClick(); }

private:
    SignupScene* scene_ = nullptr;
};

}  // namespace

engine::Scene* SignupScene::scene() {
    SignupScene* layer = SignupScene::create();
    if (!layer) return nullptr;
    engine::Scene* scene = engine::Scene::create();
    if (scene) scene->addChild(layer);
    return scene;
}

SignupScene* SignupScene::create() {
    SignupScene* scene = new (std::nothrow) SignupScene();
    return engine::finishCreate(scene, scene != nullptr && scene->init());
}

bool SignupScene::init() {
    if (!BaseScene::init()) return false;
    setKeypadEnabled(true);
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    // The frames have to be in the cache before the rows and buttons below look them up by name.
    frames->addSpriteFramesWithFile("signup.plist");
    frames->addSpriteFramesWithFile("base_all.plist");
    engine::SpriteBatchNode* batch = engine::SpriteBatchNode::create("signup.pvr.ccz", 29);
    if (!batch) return false;
    addChild(batch, 1);

    engine::Director* director = engine::Director::getInstance();
    const Point origin = director->getVisibleOrigin();
    const engine::Size visible = director->getVisibleSize();
    const float cx = origin.x + visible.width / 2;
    const float top = origin.y + visible.height;

    if (engine::Sprite* bg = engine::Sprite::create("all_background.jpg")) {
        bg->setPosition(Point(cx, origin.y + visible.height / 2));
        addChild(bg, 0);
    }
    if (CTopBar* bar = CTopBar::create()) addChild(bar, 1);
    if (CDialogBG* frame = CDialogBG::Create(engine::Size(visible.width - 50, 560))) {
        frame->setPosition(Point(cx, origin.y + 308));
        addChild(frame, 0);
    }
    if (engine::LabelTTF* title = caption(text("HLS_SIGNUP_TITLE"), 42, engine::Color3B(255, 215, 45))) {
        title->setAnchorPoint(Point(0.5f, 1));
        title->setPosition(Point(cx, top - 25));
        addChild(title, 1);
    }

    // The name and password rows.
    const float boxX = cx + 20;
    // The other rows hang off this height. Above the visible origin the name is at 470, the
    // password at 380, the sex row at 300 and the privacy row at 220, so moving the name row moves
    // them all.
    const float nameY = origin.y + 470;
    const float passwordY = nameY - 90;
    // Each row carries the address of the member it fills, so one loop can build both boxes and
    // still set nameBox_ and passwordBox_. A row whose box cannot be made is skipped and its
    // member stays null, which is why later code tests the members.
    const struct {
        engine::EditBox** box;
        const char* hint;
        const char* caption;
        float y;
        int tag;
    } rows[] = {
        {&nameBox_, "HLS_SIGNUP_NAME_HINT", "HLS_LOGIN_USERID", nameY, kNameTag},
        {&passwordBox_, "HLS_SIGNUP_PWD1_HINT", "HLS_LOGIN_PASSWORD", passwordY, kPasswordTag},
    };
    for (const auto& r : rows) {
        engine::Scale9Sprite* frame = engine::Scale9Sprite::createWithSpriteFrameName("all_editbox.png");
        // Without the frame art an empty sprite stands in, so the player can still type.
        if (!frame) frame = engine::Scale9Sprite::create();
        engine::EditBox* box = frame ? engine::EditBox::create(engine::Size(354, 56), frame) : nullptr;
        if (!box) continue;
        box->setPlaceHolder(text(r.hint));
        box->setFont("Arial", 26);
        box->setFontColor(engine::Color3B(0, 0, 0));
        box->setPlaceholderFontColor(engine::Color3B(133, 133, 133));
        // 16 is also the upper limit named in the length dialogs for the name and for the
        // password.
        box->setMaxLength(16);
        box->setReturnType(engine::KeyboardReturnType::Done);
        box->setInputMode(engine::EditBoxInputMode::SingleLine);
        box->setDelegate(this);
        box->setPosition(Point(boxX, r.y));
        addChild(box, 1, r.tag);
        *r.box = box;
        if (engine::LabelTTF* c = caption(text(r.caption), 36, engine::Color3B(220, 165, 110))) {
            c->setAnchorPoint(Point(1, 0.5f));
            // The box is 354 wide and centred on boxX, so 177 reaches its left edge and 10 more is
            // the gap. The caption is anchored at its right end and grows leftwards, away from the
            // box.
            c->setPosition(Point(boxX - 177 - 10, r.y));
            addChild(c, 1);
        }
    }
    if (nameBox_) nameBox_->setMargins(18, 0);
    if (passwordBox_) {
        passwordBox_->setInputFlag(engine::EditBoxInputFlag::Password);
        passwordBox_->setMargins(0, 0);
    }

    // The buttons and the toggle are gathered here and go into one menu. An item that could not be
    // made is left out, and the rest still work.
    std::vector<engine::MenuItem*> items;
    if (engine::MenuItemSprite* check = spriteItem("signup_check_normal.png", "signup_check_select.png", this,
                                                   menu_selector(SignupScene::menuCheckUserName))) {
        check->setAnchorPoint(Point(0, 0.5f));
        check->setPosition(Point(boxX + 177 + 15, nameY));
        if (engine::LabelTTF* l =
                caption(text("HLS_SIGNUP_VALIDATENAME"), 20, engine::Color3B(245, 225, 190))) {
            l->setPosition(Point(check->getContentSize().width / 2, check->getContentSize().height / 2));
            check->addChild(l, 1);
        }
        items.push_back(check);
    }
    if (engine::MenuItemSprite* submit = spriteItem("signup_submit_normal.png", "signup_submit_select.png",
                                                    this, menu_selector(SignupScene::menuSubmitCallback))) {
        submit->setAnchorPoint(Point(0.5f, 0));
        submit->setPosition(Point(cx, origin.y + 50));
        if (engine::LabelTTF* l = caption(text("HLS_SIGNUP_SUBMIT"), 32, engine::Color3B(245, 225, 190))) {
            l->setPosition(Point(submit->getContentSize().width / 2, submit->getContentSize().height / 2));
            submit->addChild(l, 1);
        }
        items.push_back(submit);
    }
    // The privacy row: the toggle, "read" and the terms button.
    const float privacyY = passwordY - 160;
    // These two are only the faces of the toggle and need no target of their own. The order passed
    // below matters: unticked becomes index 0 and ticked index 1, which the submit check and the
    // agree listener rely on.
    engine::MenuItemSprite* unticked =
        spriteItem("all_check_unselect.png", "all_check_unselect.png", nullptr, nullptr);
    engine::MenuItemSprite* ticked =
        spriteItem("all_check_select.png", "all_check_select.png", nullptr, nullptr);
    if (unticked && ticked) {
        privacyToggle_ = engine::MenuItemToggle::createWithTarget(
            this, menu_selector(SignupScene::menuPrivacyCheckCallback), unticked, ticked, nullptr);
        if (privacyToggle_) {
            privacyToggle_->setPosition(Point(cx - 200, privacyY));
            items.push_back(privacyToggle_);
        }
    }
    if (engine::Sprite* readed = engine::Sprite::createWithSpriteFrameName("signup_readed.png")) {
        readed->setScale(0.7f);
        readed->setAnchorPoint(Point(0, 0.5f));
        readed->setPosition(Point(cx - 170, privacyY));
        addChild(readed, 1);
    }
    if (engine::MenuItemSprite* privacy = spriteItem("signup_privacy_normal.png", "signup_privacy_select.png",
                                                     this, menu_selector(SignupScene::menuPrivacyCallback))) {
        privacy->setScale(0.7f);
        privacy->setAnchorPoint(Point(0, 0.5f));
        privacy->setPosition(Point(cx, privacyY));
        items.push_back(privacy);
    }
    if (engine::MenuItemSprite* back = spriteItem("all_back_normal.png", "all_back_select.png", this,
                                                  menu_selector(SignupScene::menuBackCallBack))) {
        back->setAnchorPoint(Point(0, 1));
        back->setPosition(Point(origin.x + 30, top - 5));
        items.push_back(back);
    }
    engine::Menu* menu = engine::Menu::createWithArray(items);
    if (!menu) return false;
    // The menu sits at the origin, so the item positions above can be given in the scene's own
    // coordinates.
    menu->setPosition(Point(0, 0));
    addChild(menu, 1);

    // The sex row: two radio items, the male one selected.
    maleItem_ = spriteItem("all_radio_unselect.png", "all_radio_select.png", this,
                           menu_selector(SignupScene::radioCheck));
    femaleItem_ = spriteItem("all_radio_unselect.png", "all_radio_select.png", this,
                             menu_selector(SignupScene::radioCheck));
    const float sexY = passwordY - 80;
    if (maleItem_ && femaleItem_) {
        maleItem_->setPosition(Point(cx - 150, sexY));
        femaleItem_->setPosition(Point(cx + 80, sexY));
        // The sex items go into a radio menu of their own rather than the common one, so that
        // choosing one can release the other without touching the buttons.
        if (CCRadioMenu* radio = CCRadioMenu::create(maleItem_, femaleItem_, nullptr)) {
            radio->setPosition(Point(0, 0));
            // The menu's record of the choice and the item's highlighted look are set separately;
            // both are needed for the male item to start out chosen and to look it.
            radio->setSelectedItem_(maleItem_);
            maleItem_->selected();
            addChild(radio, 1);
        }
        const struct {
            const char* picture;
            const char* caption;
            engine::Color3B colour;
            float x;
        } sexes[] = {{"signup_man.png", "HLS_PLAYERINFO_MAN", engine::Color3B(60, 160, 48), cx - 110},
                     {"signup_woman.png", "HLS_PLAYERINFO_WOMAN", engine::Color3B(225, 59, 55), cx + 120}};
        for (const auto& s : sexes) {
            if (engine::Sprite* p = engine::Sprite::createWithSpriteFrameName(s.picture)) {
                p->setPosition(Point(s.x, sexY));
                addChild(p, 1);
            }
            if (engine::LabelTTF* l = caption(text(s.caption), 32, s.colour)) {
                l->setAnchorPoint(Point(0, 0.5f));
                l->setPosition(Point(s.x + 30, sexY));
                addChild(l, 1);
            }
        }
    }
    // The privacy page: the screen below the top bar, in pixels, hidden until asked for.
    webView_ = engine::WebView::create();
    if (webView_) {
        engine::GLView* view = director->getOpenGLView();
        const engine::Size frame = view->getFrameSize();
        // The web view is placed in frame pixels while the bar height is in design units, hence
        // the scale. A bar of 80 units at a scale of 1.5 gives y = 120, and a frame 720 pixels
        // high leaves 600 for the page.
        const int y = static_cast<int>(CTopBar::GetTopBarHeight() * view->getScaleY());
        webView_->setWebViewRect(0, y, static_cast<int>(frame.width), static_cast<int>(frame.height) - y);
        webView_->setVisible(false);
        addChild(webView_);
    }
    HallInterface::logEvent("scene_regist", nullptr);
    return true;
}

// The result lets the back handlers spend one press on closing the page: only when nothing was
// showing do they leave the scene.
bool SignupScene::hideWebView() {
    if (!webView_ || !webView_->isVisible()) return false;
    webView_->setVisible(false);
    return true;
}

void SignupScene::onExit() {
    BaseScene::onExit();
    // The sign-up art is dropped when the scene leaves the stage. The base_all.plist frames, also
    // loaded in init, stay in the cache.
    engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile("signup.plist");
    engine::TextureCache::getInstance()->removeTextureForKey("signup.pvr.ccz");
}

std::string SignupScene::typedName() const {
    return nameBox_ ? nameBox_->getText() : std::string();
}

// The hall is asked about names in GBK, where a Chinese character takes two bytes instead of the
// three it takes in UTF-8. The name rule is given both forms.
std::string SignupScene::gbkName() const {
    const std::string name = typedName();
    return Charset::convertText(Charset::UTF8_TO_GBK, name.c_str(), static_cast<long>(name.size()));
}

bool SignupScene::lettersAndDigits(const std::string& utf8) {
    const std::string gb =
        Charset::convertText(Charset::UTF8_TO_GBK, utf8.c_str(), static_cast<long>(utf8.size()));
    // ASCII text has the same length in both encodings: "abc1" is four bytes in each. A Chinese
    // character is three bytes against two, so it is refused here before the byte loop.
    if (gb.size() != utf8.size()) return false;
    for (unsigned char c : utf8)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
    return true;
}

void SignupScene::showDialog(const char* text, OnPositiveClickListener* positive,
                             OnNegativeClickListener* negative) {
    // Removing the old dialog first keeps at most one under kDialogTag, so a quick second message
    // does not stack on the first.
    if (engine::Node* old = getChildByTag(kDialogTag)) removeChild(old, true);
    InfoDialog* dialog = InfoDialog::create(text, positive, negative);
    if (!dialog) return;
    dialog->setPosition(Point(0, 0));
    addChild(dialog, kDialogZ, kDialogTag);
}

void SignupScene::menuCheckUserName(engine::Ref*) {
    AudioEngine::shareAudioEngine()->playPressEffect();
    const std::string gb = gbkName();
    std::string message;
    if (!core_->checkSignUpName(gb.c_str(), typedName().c_str(), message)) {
        showDialog(SafeFormat::format(text("HLS_NAMELEN_LIMIT"), 4, 16).c_str(), nullptr, nullptr);
        return;
    }
    // The flag is raised after the name has passed the rule and just before the query. A refused
    // name sends no query and must not leave a check pending, or the answer to a later submit
    // would be taken for it.
    nameCheck_ = true;
    core_->queryUserName(gb.c_str());
}

void SignupScene::menuSubmitCallback(engine::Ref*) {
    HallInterface::logEvent("button_regist_submit", nullptr);
    AudioEngine::shareAudioEngine()->playPressEffect();
    // Index 0 is the unticked face. The question's positive answer ticks the toggle and calls this
    // method again, which then goes on to onSignupSubmit. Without a toggle there is nothing to ask
    // and the submit goes straight on.
    if (privacyToggle_ && privacyToggle_->getSelectedIndex() == 0) {
        showDialog(text("HLS_SURE_PRIVACY"), MyOnPositiveClickListener::create(this),
                   OnNegativeClickListener::create());
        return;
    }
    onSignupSubmit();
}

// Starts the registration with the name query alone and leaves nameCheck_ as it is. The work
// continues in onQueryUserNameObjectNotExsit when the name is free, or in onQueryUserNameSucceed
// when it is taken.
void SignupScene::onSignupSubmit() {
    const std::string gb = gbkName();
    std::string message;
    if (!core_->checkSignUpName(gb.c_str(), typedName().c_str(), message)) {
        showDialog(SafeFormat::format(text("HLS_NAMELEN_LIMIT"), 4, 16).c_str(), nullptr, nullptr);
        return;
    }
    core_->queryUserName(gb.c_str());
}

// The hall has no such user, so the name is free. After the check button that is the whole result
// and a dialog says so; after a submit the password is checked and the registration is sent.
void SignupScene::onQueryUserNameObjectNotExsit() {
    if (nameCheck_) {
        nameCheck_ = false;
        showDialog(text("HLS_CHECK_USER_NAME"), nullptr, nullptr);
        return;
    }
    const std::string gb = gbkName();
    const std::string password = passwordBox_ ? passwordBox_->getText() : std::string();
    std::string message;
    if (!core_->checkPassword(gb.c_str(), password.c_str(), message)) {
        showDialog(message.c_str(), nullptr, nullptr);
        return;
    }
    // The letters-and-digits rule holds at submit too, not only on the return key.
    if (!lettersAndDigits(password)) {
        showDialog(text("HLS_SIGNUP_PWD_CANNOT_INPUT"), nullptr, nullptr);
        if (passwordBox_) passwordBox_->setText("");
        return;
    }
    engine::MenuItem* selected = nullptr;
    // The items have a parent only if the radio menu was made and took them in. The static cast
    // relies on that: nothing else may become their parent.
    if (maleItem_ && maleItem_->getParent())
        selected = static_cast<CCRadioMenu*>(maleItem_->getParent())->getSelection();
    // 0 stands for the male item and 1 for the female one. With no radio menu or no selection the
    // value falls back to 0.
    const int sex = (selected == nullptr || selected == maleItem_) ? 0 : 1;
    hallCore_->signUp(gb.c_str(), password.c_str(), sex, JniUtils_getRecommenderID(), 0);
}

// Common end for a taken name, whether the query or the registration found it. It clears the
// pending check so that the next submit's answer is not mistaken for one.
void SignupScene::onUserNameExit() {
    nameCheck_ = false;
    // The message quotes the typed name, so it is built before the box is emptied.
    showDialog(SafeFormat::format("%s%s", typedName().c_str(), text("HLS_USERNAME_EXIST")).c_str(), nullptr,
               nullptr);
    if (nameBox_) nameBox_->setText("");
}

// Success of the query means a user with this name was found, so for a sign-up it is the refusal.
void SignupScene::onQueryUserNameSucceed() {
    onUserNameExit();
}

// The name can still be taken between the query and the registration; the player then gets the
// same dialog and an empty name box.
void SignupScene::onSignUpObjectExist() {
    HallInterface::recordHallEvent(82);
    onUserNameExit();
}

// The session is logged out before the dialog appears, and the scene stays until the player
// confirms it. The listener then leads through onSignUpOKClick to popSelf.
void SignupScene::onRegUserOk() {
    HallInterface::recordHallEvent(77);
    hallCore_->logout();
    showDialog(text("HLS_SINGUP_SUCCEED"), OnSignupOKClickListener::create(this), nullptr);
}

void SignupScene::onSignUpOKClick() {
    popSelf();
}

void SignupScene::onSignupOkPositiveClick() {
    popSelf();
}

void SignupScene::onConnectErrorPositiveClick() {
    popSelf();
}

void SignupScene::onKeyBackClicked() {
    if (!hideWebView()) popSelf();
}

void SignupScene::menuBackCallBack(engine::Ref*) {
    AudioEngine::shareAudioEngine()->playPressEffect();
    if (!hideWebView()) popSelf();
}

void SignupScene::processConnectError() {
    // The web view lies over the scene's own drawing, so the page has to go before the error
    // dialog or it would cover it.
    hideWebView();
    BaseScene::processConnectError();
}

void SignupScene::popSelf() {
    engine::Director::getInstance()->popScene();
}

void SignupScene::menuPrivacyCallback(engine::Ref*) {
    AudioEngine::shareAudioEngine()->playPressEffect();
    const std::string address = privacyAddress();
    // An empty address means no account service is configured, and the tap does nothing beyond its
    // sound. With an address but no web view, the device's browser opens the page.
    if (address.empty()) return;
    if (webView_) {
        webView_->setVisible(true);
        webView_->loadURL(address);
    } else {
        JniUtils_openBrowser(address.c_str());
    }
}

std::string SignupScene::privacyAddress() {
    const std::string base = engine::Settings::instance().getString("account_service_url");
    // Stops a missing base from producing a bare path that looks like an address; the caller tests
    // for the empty result.
    if (base.empty()) return std::string();
    return base + "/agreement.html?mode=1";
}

// The toggle changes its index by itself, and submit reads it from there, so only the sound is
// left to do.
void SignupScene::menuPrivacyCheckCallback(engine::Ref*) {
    AudioEngine::shareAudioEngine()->playPressEffect();
}

void SignupScene::radioCheck(engine::Ref*) {
    AudioEngine::shareAudioEngine()->playPressEffect();
}

// Early feedback when a box is left with the return key. A breach of the name or password rule
// leaves the text for correction, while a password with other characters is cleared. Each failed
// password test returns or ends the method, so one dialog appears per return.
void SignupScene::editBoxReturn(engine::EditBox* box) {
    std::string message;
    if (box == nameBox_) {
        if (!core_->checkSignUpName(gbkName().c_str(), typedName().c_str(), message))
            showDialog(SafeFormat::format(text("HLS_NAMELEN_LIMIT"), 4, 16).c_str(), nullptr, nullptr);
        return;
    }
    if (box != passwordBox_) return;
    const std::string password = passwordBox_->getText();
    if (!core_->checkPassword1(gbkName().c_str(), password.c_str(), message)) {
        showDialog(SafeFormat::format(text("HLS_PASSWORDLEN_LIMIT"), 6, 16).c_str(), nullptr, nullptr);
        return;
    }
    if (!lettersAndDigits(password)) {
        showDialog(text("HLS_SIGNUP_PWD_CANNOT_INPUT"), nullptr, nullptr);
        passwordBox_->setText("");
    }
}
