/*
 * Builds the sign-in panel from sprite sheet pictures and keeps its two text boxes in step with
 * the accounts saved on the device. Entering the scene reads the records into accounts_ and fills
 * the boxes; returning from the name box looks the typed name up in the same array, and the
 * drop-down list is made from it. Button handlers pass the boxes' texts to the listener. The two
 * arrows and the list child form one state, switched together when the list opens and closes. The
 * handlers use both boxes unchecked, which holds because init fails without them.
 */
#include "hall/scenes/LoginLayer.h"

#include <cstring>
#include <new>
#include <string>

#include "hall/core/HallInterface.h"
#include "hall/core/StringUtils.h"
#include "hall/ui/AudioEngine.h"
#include "hall/ui/StandardButton.h"
#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/controls/ControlButton.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/input/Menu.h"
#include "platform/engine/input/MenuItemLabel.h"
#include "platform/engine/input/MenuItemSprite.h"
#include "platform/engine/nodes/LabelTTF.h"
#include "platform/engine/nodes/LayerColor.h"
#include "platform/engine/nodes/Scale9Sprite.h"
#include "platform/engine/nodes/Sprite.h"

using engine::Point;

namespace {

const char* text(const char* key) {
    return StringUtils::getStringById(key);
}

// A NUL-padded 32-byte field as text.
std::string field(const uint8_t* bytes) {
    // The limit of 32 matters for a field that uses all its bytes: it then has no NUL, and a plain
    // C string read would run on into the next member.
    return std::string(reinterpret_cast<const char*>(bytes),
                       strnlen(reinterpret_cast<const char*>(bytes), 32));
}

engine::ControlButton* arrowButton(engine::Ref* target, engine::SEL_ControlHandler action, float rotation) {
    engine::Scale9Sprite* up =
        engine::Scale9Sprite::createWithSpriteFrameName("h_login_arrow_down_normal.png");
    engine::Scale9Sprite* down =
        engine::Scale9Sprite::createWithSpriteFrameName("h_login_arrow_down_press.png");
    // The normal picture is required, while a missing pressed picture merely leaves the button
    // without a highlighted look.
    if (!up) return nullptr;
    engine::ControlButton* button = engine::ControlButton::create(up);
    if (!button) return nullptr;
    if (down) button->setBackgroundSpriteForState(down, engine::kControlStateHighlighted);
    button->setAdjustBackgroundImage(false);
    button->setRotation(rotation);
    button->addTargetWithActionForControlEvents(target, action, engine::kControlEventTouchUpInside);
    return button;
}

}  // namespace

LoginLayer* LoginLayer::create() {
    LoginLayer* layer = new (std::nothrow) LoginLayer();
    // The null test comes first, so init is not called when the allocation failed.
    return engine::finishCreate(layer, layer != nullptr && layer->init());
}

// Lays everything out from the background's rectangle bg, so moving the background moves the
// panel's parts with it. A picture or label that cannot be made is left out, but a missing edit
// box makes the whole init fail.
bool LoginLayer::init() {
    if (!LayerColor::initWithColor(engine::Color4B(0, 0, 0, 77))) return false;
    setTouchMode(engine::kTouchesOneByOne);
    setTouchEnabled(true);
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile("loagin_layer.plist");
    frames->addSpriteFramesWithFile("h_info_dialog.plist");
    frames->addSpriteFramesWithFile("base_all.plist");

    engine::Director* director = engine::Director::getInstance();
    const Point origin = director->getVisibleOrigin();
    const engine::Size visible = director->getVisibleSize();
    const Point centre(origin.x + visible.width / 2, origin.y + visible.height / 2);

    engine::Rect bg(centre.x - 400, centre.y - 320, 800, 600);
    if (engine::Sprite* background = engine::Sprite::createWithSpriteFrameName("h_titledialog_bg.png")) {
        background->setPosition(centre - Point(0, 20));
        addChild(background, 0, kBackgroundTag);
        bg = background->boundingBox();
    }
    if (engine::LabelTTF* title = engine::LabelTTF::create(text("HLS_LOGIN_TITLE"), "Arial", 42)) {
        title->setColor(engine::Color3B(233, 209, 132));
        title->setAnchorPoint(Point(0.5f, 1));
        title->setPosition(Point(bg.getMidX(), bg.getMaxY() - 25));
        addChild(title, 1);
    }

    if (engine::ControlButton* login = standardButtonWithTitle(
            "h_login_loginbutton_normal.png", "h_login_loginbutton_press.png", text("HLS_BUTTONTITLE_LOGIN"),
            this, control_selector(LoginLayer::onLoginClicked), engine::kControlEventTouchUpInside, 0)) {
        login->setAnchorPoint(Point(0.5f, 0.5f));
        login->setPosition(Point(bg.getMidX(), bg.getMinY() + 200));
        addChild(login, 1, kLoginTag);
    }
    if (engine::Sprite* base = engine::Sprite::createWithSpriteFrameName("h_login_button_base.png")) {
        // Stretches the strip to 800 wide whatever the picture's width, so a 400 wide picture gets
        // a scale of 2. The test avoids a division by zero.
        if (base->getContentSize().width > 0) base->setScaleX(800.0f / base->getContentSize().width);
        base->setPosition(Point(bg.getMidX(), bg.getMinY() + 75));
        addChild(base, 0);
    }
    const struct {
        const char* title;
        engine::SEL_ControlHandler action;
        float dx;
        int tag;
    } lower[] = {
        {"HLS_BUTTONTITLE_REGISTER", control_selector(LoginLayer::onRegisterClicked), -220, kSignUpTag},
        {"HLS_BUTTONTITLE_QUICKREGISTER", control_selector(LoginLayer::onQuickRegisterClicked), 220,
         kQuickSignUpTag},
    };
    for (const auto& b : lower) {
        if (engine::ControlButton* button =
                standardButtonWithTitle("all_button_normal.png", "all_button_press.png", text(b.title), this,
                                        b.action, engine::kControlEventTouchUpInside, 0)) {
            button->setAnchorPoint(Point(0.5f, 0.5f));
            button->setPosition(Point(bg.getMidX() + b.dx, bg.getMinY() + 75));
            addChild(button, 1, b.tag);
        }
    }

    // The two boxes, the name above the password, right of their captions.
    const float boxX = bg.getMidX() + 60;
    // With bg's top at 640 the name box is centred at 470 and the password box at 380.
    const float nameY = bg.getMaxY() - 170;
    const float passwordY = nameY - 90;
    const struct {
        engine::EditBox** box;
        const char* caption;
        float y;
        int tag;
        // The open list is added at z 6, so the name box at 7 stays above it while the password
        // box at 0 is covered by it.
        int z;
    } boxes[] = {
        {&nameBox_, "HLS_LOGIN_USERID", nameY, kNameTag, 7},
        {&passwordBox_, "HLS_LOGIN_PASSWORD", passwordY, kPasswordTag, 0},
    };
    for (const auto& b : boxes) {
        engine::Scale9Sprite* frame = engine::Scale9Sprite::createWithSpriteFrameName("all_editbox.png");
        if (!frame) frame = engine::Scale9Sprite::create();
        engine::EditBox* box = frame ? engine::EditBox::create(engine::Size(440, 64), frame) : nullptr;
        // Everything after this loop, and the handlers too, may rely on both boxes being there.
        if (!box) return false;
        box->setInputMode(engine::EditBoxInputMode::SingleLine);
        box->setFontColor(engine::Color3B(0, 0, 0));
        box->setDelegate(this);
        box->setPosition(Point(boxX, b.y));
        addChild(box, b.z, b.tag);
        *b.box = box;
        if (engine::LabelTTF* caption = engine::LabelTTF::create(text(b.caption), "Arial", 34)) {
            caption->setColor(engine::Color3B(50, 30, 0));
            caption->setAnchorPoint(Point(1, 0.5f));
            // Half the box width is 220, so the right-anchored caption ends 10 left of the box.
            caption->setPosition(Point(boxX - 220 - 10, b.y));
            addChild(caption, 1);
        }
    }
    passwordBox_->setInputFlag(engine::EditBoxInputFlag::Password);

    // The lost-password link: an underlined label as a menu item.
    if (engine::LabelTTF* link = engine::LabelTTF::create(text("HLS_LOGIN_LOST_PWS_TITLE"), "Arial", 30)) {
        const engine::Color3B green(15, 130, 0);
        link->setColor(green);
        // The underline is a child of the label, two units high at its lower edge, so it moves
        // with the link.
        if (engine::LayerColor* line = engine::LayerColor::create(engine::Color4B(15, 130, 0, 255),
                                                                  link->getContentSize().width, 2)) {
            line->setPosition(Point(0, 0));
            link->addChild(line);
        }
        if (engine::MenuItemLabel* item =
                engine::MenuItemLabel::create(link, this, menu_selector(LoginLayer::onLostPwdClicked))) {
            // Puts the link's right end level with the right end of the boxes, 70 below the middle
            // of the password box.
            item->setPosition(Point(boxX + 220 - link->getContentSize().width / 2, passwordY - 70));
            if (engine::Menu* menu = engine::Menu::create(item, nullptr)) {
                menu->setPosition(Point(0, 0));
                addChild(menu, 0, kLostPasswordMenuTag);
            }
        }
    }

    // The arrows inside the name box's right end; exactly one shows.
    arrowDown_ = arrowButton(this, control_selector(LoginLayer::onArrowDownClicked), 0);
    arrowUp_ = arrowButton(this, control_selector(LoginLayer::onArrowUpClicked), 180);
    for (engine::ControlButton* arrow : {arrowDown_, arrowUp_}) {
        if (!arrow) continue;
        // The arrow ends 5 inside the box. With boxX at 700 the box ends at 920, so a 50 wide
        // arrow is centred at 890.
        arrow->setPosition(Point(boxX + 220 - 5 - arrow->getContentSize().width / 2, nameY));
        addChild(arrow, 8);
    }
    if (arrowUp_) arrowUp_->setVisible(false);

    engine::Sprite* closeUp = engine::Sprite::createWithSpriteFrameName("h_dialog_close_normal.png");
    engine::Sprite* closeDown = engine::Sprite::createWithSpriteFrameName("h_dialog_close_press.png");
    if (closeUp) {
        if (engine::MenuItemSprite* close = engine::MenuItemSprite::create(
                closeUp, closeDown, nullptr, this, menu_selector(LoginLayer::onCloseLoginLayer))) {
            close->setAnchorPoint(Point(1, 1));
            close->setPosition(Point(bg.getMaxX() - 10, bg.getMaxY() - 5));
            closeMenu_ = engine::Menu::create(close, nullptr);
            if (closeMenu_) {
                closeMenu_->setPosition(Point(0, 0));
                // This menu is not among the children that setTouchPriority adjusts, so it keeps
                // its fixed priority when the layer's changes.
                closeMenu_->setTouchPriority(kCloseMenuPriority);
                addChild(closeMenu_, 8);
            }
        }
    }
    return true;
}

// Lower numbers are asked first, so the controls must stay below the layer, which claims each
// touch it is offered. With -200 the buttons and boxes get -201 and the arrows -202. The list is
// not handled here: it takes its priority from the layer at the moment it is opened.
void LoginLayer::setTouchPriority(int priority) {
    Layer::setTouchPriority(priority);
    for (int tag : {kLoginTag, kQuickSignUpTag, kSignUpTag, kNameTag, kPasswordTag, kLostPasswordMenuTag})
        if (engine::Node* child = getChildByTag(tag)) {
            if (auto* control = dynamic_cast<engine::Layer*>(child)) control->setTouchPriority(priority - 1);
        }
    if (arrowDown_) arrowDown_->setTouchPriority(priority - 2);
    if (arrowUp_) arrowUp_->setTouchPriority(priority - 2);
}

// Runs on each entry to the scene, so with saved accounts the boxes are filled again and replace
// what was typed before.
void LoginLayer::onEnter() {
    LayerColor::onEnter();
    readAccounts();
}

bool LoginLayer::readAccounts() {
    // Clears records left from an earlier read, so that unused slots have an empty name, which
    // editBoxReturn relies on to skip them.
    memset(accounts_, 0, sizeof(accounts_));
    int count = 0;
    int lastUserId = 0;
    UserData::getUserList20(count, lastUserId, accounts_);
    if (count <= 0) return false;
    // The first record is the fallback when no record has the last user's id. With ids 5, 8, 9 and
    // last id 8, the second record is shown.
    const _tagUSERLIST_USER20* shown = &accounts_[0];
    // Bounded by the array as well as by count, so a larger count cannot lead past the last slot.
    for (int i = 0; i < count && i < UserData::kMaxUsers; ++i)
        if (accounts_[i].userId == lastUserId) {
            shown = &accounts_[i];
            break;
        }
    fillFrom(*shown);
    return true;
}

void LoginLayer::fillFrom(const _tagUSERLIST_USER20& record) {
    if (nameBox_) nameBox_->setText(field(record.name));
    // A password is shown when the record's remember flag is set; otherwise the box is emptied, so
    // that no other account's password stays in it.
    if (passwordBox_) passwordBox_->setText(record.remember != 0 ? field(record.password) : std::string());
}

// Touch end does nothing, so a tap beside the panel does not close it.
bool LoginLayer::ccTouchBegan(engine::Touch*, engine::Event*) {
    return true;
}
void LoginLayer::ccTouchMoved(engine::Touch*, engine::Event*) {}
void LoginLayer::ccTouchEnded(engine::Touch*, engine::Event*) {}
void LoginLayer::ccTouchCancelled(engine::Touch*, engine::Event*) {}

void LoginLayer::onLoginClicked(engine::Ref*, unsigned int) {
    AudioEngine::shareAudioEngine()->playPressEffect();
    HallInterface::recordHallEvent(14);
    // The texts are passed on unchecked, even when empty. A listener that needs them later should
    // copy them, as the pointers are meant for this call. Nothing here touches the layer
    // afterwards, because the listener may close it.
    if (listener_) listener_->onLoginClicked(nameBox_->getText().c_str(), passwordBox_->getText().c_str());
}

void LoginLayer::onRegisterClicked(engine::Ref*, unsigned int) {
    AudioEngine::shareAudioEngine()->playPressEffect();
    HallInterface::recordHallEvent(9);
    if (listener_) listener_->onSignUpClicked();
}

void LoginLayer::onQuickRegisterClicked(engine::Ref*, unsigned int) {
    AudioEngine::shareAudioEngine()->playPressEffect();
    HallInterface::recordHallEvent(10);
    if (listener_) listener_->onQuickSignUpClicked();
}

void LoginLayer::onLostPwdClicked(engine::Ref*) {
    AudioEngine::shareAudioEngine()->playPressEffect();
    HallInterface::recordHallEvent(7);
    if (listener_) listener_->onLostPwdClicked(nameBox_->getText().c_str());
}

// Hangs the list from the name box, left edges aligned, and expects the list's anchor at (0, 0).
// With the name box at y 470 and a list 200 high, y is 240 and the top 440, just above the box's
// lower edge at 438, so the name box overlaps the seam.
void LoginLayer::placeList(engine::Node* list) {
    const engine::Size& size = list->getContentSize();
    list->setPosition(Point(nameBox_->getPosition().x - nameBox_->getContentSize().width / 2,
                            nameBox_->getPosition().y - size.height - 30));
}

void LoginLayer::onArrowDownClicked(engine::Ref*, unsigned int) {
    AudioEngine::shareAudioEngine()->playPressEffect();
    if (arrowDown_) arrowDown_->setVisible(false);
    if (arrowUp_) arrowUp_->setVisible(true);
    // Removes a list that is still open, so at most one child carries the list tag.
    if (engine::Node* open = getChildByTag(kListTag)) removeChild(open, true);
    DropDownBox* list = DropDownBox::create(this, accounts_);
    if (!list) return;
    // Puts the list before the arrows and boxes, so a touch on a row does not go to the password
    // box beneath it.
    list->setTouchPriority(getTouchPriority() - 4);
    list->setAnchorPoint(Point(0, 0));
    placeList(list);
    addChild(list, 6, kListTag);
}

// Also works with no list open, in which case it just resets the arrows.
void LoginLayer::closeList() {
    if (arrowDown_) arrowDown_->setVisible(true);
    if (arrowUp_) arrowUp_->setVisible(false);
    if (engine::Node* open = getChildByTag(kListTag)) removeChild(open, true);
}

void LoginLayer::onArrowUpClicked(engine::Ref*, unsigned int) {
    AudioEngine::shareAudioEngine()->playPressEffect();
    closeList();
}

void LoginLayer::onCloseLoginLayer(engine::Ref*) {
    AudioEngine::shareAudioEngine()->playPressEffect();
    // Must stay the last statement, since removal can destroy the layer. The listener is not told.
    removeFromParent();
}

// Leaving the name box replaces the password with the one saved for that name, or empties it if
// the name is unknown or its password is not remembered. This keeps one account's password from
// being sent with another's name. Leaving either box also closes the list.
void LoginLayer::editBoxReturn(engine::EditBox* box) {
    if (box == nameBox_ && passwordBox_) {
        std::string password;
        for (const _tagUSERLIST_USER20& record : accounts_)
            if (field(record.name) == nameBox_->getText() && record.name[0] != 0) {
                if (record.remember != 0) password = field(record.password);
                break;
            }
        passwordBox_->setText(password);
    }
    if (getChildByTag(kListTag)) closeList();
}

// Called for a row chosen in the list. A null or empty name leaves both boxes as they are, but the
// arrows are switched back in either case. The list node itself is not removed here.
void LoginLayer::onDropDownBox(const char* name, bool hasPassword, const char* password) {
    if (name && *name) {
        nameBox_->setText(std::string(name, strnlen(name, 32)));
        passwordBox_->setText(hasPassword && password ? std::string(password, strnlen(password, 32))
                                                      : std::string());
    }
    if (arrowUp_) arrowUp_->setVisible(false);
    if (arrowDown_) arrowDown_->setVisible(true);
}

// The position depends on the height, so a resized list has to be placed again. Shrinking from 200
// to 150 moves y from 240 to 290 and keeps the top at 440.
void LoginLayer::onDeleteItem(engine::Size& newSize) {
    engine::Node* list = getChildByTag(kListTag);
    if (!list || !list->isVisible()) return;
    list->setContentSize(newSize);
    placeList(list);
}

// Matters when the deleted account is the one in the name box: the boxes then go to a remaining
// account, or are emptied if there is none. The stored list is read again, so the account must
// already be gone from it, or it could be filled in once more.
void LoginLayer::onDeleteItemName(const char* name) {
    if (!name || nameBox_->getText() != name) return;
    if (!readAccounts()) {
        nameBox_->setText("");
        passwordBox_->setText("");
    }
}
