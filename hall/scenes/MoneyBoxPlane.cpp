/*
 * Runs the safebox dialog, which moves money between the safe box and the purse, and the password
 * dialog it opens for a protected take-out. A press checks the typed amount, remembers it in a
 * member and in UserDefault, and sends a request to the SafeBoxListener. The parameterless
 * updateTransferDeposit and updateMoveDeposit finish a save or a take with that remembered amount,
 * then close the dialog. A take-out with a password goes the longer way: onPasswordListener keeps
 * the password and asks for a key, and moveDeposit combines the two and sends the request.
 */
#include "hall/scenes/MoneyBoxPlane.h"

#include <algorithm>
#include <climits>
#include <new>
#include <vector>

#include "hall/core/HallInterface.h"
#include "hall/core/ICore.h"
#include "hall/core/SafeBoxListener.h"
#include "hall/core/SafeFormat.h"
#include "hall/core/StringUtils.h"
#include "hall/ui/AudioEngine.h"
#include "hall/ui/Toast.h"
#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/art/TextureCache.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/input/Menu.h"
#include "platform/engine/input/MenuItemSprite.h"
#include "platform/engine/input/Touch.h"
#include "platform/engine/input/TouchDispatcher.h"
#include "platform/engine/nodes/LabelTTF.h"
#include "platform/engine/nodes/Scale9Sprite.h"
#include "platform/engine/nodes/Sprite.h"
#include "platform/engine/services/NotificationCenter.h"
#include "platform/engine/services/UserDefault.h"

using engine::Point;

namespace {

const char* text(const char* key) {
    return StringUtils::getStringById(key);
}

Point visibleCentre() {
    engine::Director* director = engine::Director::getInstance();
    const Point origin = director->getVisibleOrigin();
    const engine::Size visible = director->getVisibleSize();
    return Point(origin.x + visible.width / 2, origin.y + visible.height / 2);
}

// Both dialogs call this before they make any sprite, because sprites are looked up by frame name
// and the frames must be in the cache by then.
void loadSheets() {
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile("safebox_all.plist");
    frames->addSpriteFramesWithFile("base_all.plist");
    frames->addSpriteFramesWithFile("h_info_dialog.plist");
}

engine::LabelTTF* label(const std::string& s, float size, const engine::Color3B& colour) {
    engine::LabelTTF* l = engine::LabelTTF::create(s, "Arial", size);
    if (l) l->setColor(colour);
    return l;
}

// A menu button on two frames with a caption over its centre.
engine::MenuItemSprite* button(const char* normal, const char* pressed, const char* caption, float size,
                               engine::Ref* target, engine::SEL_MenuHandler action) {
    engine::Sprite* up = engine::Sprite::createWithSpriteFrameName(normal);
    engine::Sprite* down = engine::Sprite::createWithSpriteFrameName(pressed);
    // Both pictures are required here; callers leave out a button that comes back null.
    if (!up || !down) return nullptr;
    engine::MenuItemSprite* item = engine::MenuItemSprite::create(up, down, target, action);
    if (!item) return nullptr;
    // The close button passes no caption, and its size of 0 is then unused.
    if (caption) {
        if (engine::LabelTTF* l = label(caption, size, engine::Color3B(255, 255, 255))) {
            const engine::Size s = item->getContentSize();
            l->setPosition(Point(s.width / 2, s.height / 2));
            item->addChild(l, 1);
        }
    }
    return item;
}

// The place where the finger lifts decides, not where it went down. The box is in the dialog's
// coordinates and the touch in the scene's, so the test needs the dialog to sit unscaled at the
// origin. A missing background counts as outside.
bool endsOutside(engine::Node* self, int backgroundTag, engine::Touch* touch) {
    engine::Node* background = self->getChildByTag(backgroundTag);
    return !background || !background->boundingBox().containsPoint(touch->getLocation());
}

// UserDefault keys for the amount of a running save or take. They are written before the request
// goes out and set to 0 by clearCorrection after success.
const char* const kSaveKey = "saveDeposit";
const char* const kTakeKey = "takeTheDeposit";

}  // namespace

// ---- the password dialog

PasswordPlane* PasswordPlane::create(PasswordListener* listener) {
    PasswordPlane* plane = new (std::nothrow) PasswordPlane(listener);
    return engine::finishCreate(plane, plane != nullptr && plane->build());
}

// Fails without the colour layer or the background; any other part that cannot be made is left
// out.
bool PasswordPlane::build() {
    if (!initWithColor(engine::Color4B(0, 0, 0, 127))) return false;
    setTouchMode(engine::kTouchesOneByOne);
    setTouchEnabled(true);
    loadSheets();
    const Point centre = visibleCentre();
    engine::Sprite* background = engine::Sprite::createWithSpriteFrameName("h_info_dialog_bg.png");
    if (!background) return false;
    background->setPosition(centre);
    addChild(background, 0, kBackgroundTag);

    if (engine::LabelTTF* content = engine::LabelTTF::create(
            text("HLS_SAFEBOX_PASSWORD_CONTENT"), "Arial", 34, engine::Size(550, 124),
            engine::TextHAlignment::Center, engine::TextVAlignment::Center)) {
        content->setColor(engine::Color3B(50, 30, 0));
        content->setPosition(centre + Point(0, 90));
        addChild(content, 1);
    }

    engine::MenuItemSprite* sure =
        button("button_submit_up.png", "button_submit_sel.png", text("HLS_SAFEBOX_SURE"), 32, this,
               menu_selector(PasswordPlane::onSure));
    engine::MenuItemSprite* cancel =
        button("button_submit_up.png", "button_submit_sel.png", text("HLS_SAFEBOX_CANCEL"), 32, this,
               menu_selector(PasswordPlane::onCancel));
    // Collects the buttons that exist, so a missing picture costs one button and not the whole
    // menu.
    std::vector<engine::MenuItem*> items;
    if (sure) {
        sure->setPosition(centre + Point(-130, -110));
        items.push_back(sure);
    }
    if (cancel) {
        cancel->setPosition(centre + Point(130, -110));
        items.push_back(cancel);
    }
    if (engine::Menu* menu = engine::Menu::createWithArray(items)) {
        menu->setPosition(Point(0, 0));
        // One step before the dialog's own priority in registerWithTouchDispatcher. The dialog
        // claims every touch, so the menu and the field have to be asked first.
        menu->setTouchPriority(getTouchPriority() - 4);
        addChild(menu, 2);
    }

    engine::Scale9Sprite* frame = engine::Scale9Sprite::createWithSpriteFrameName("all_editbox.png");
    if (!frame) frame = engine::Scale9Sprite::create();
    field_ = frame ? engine::EditBox::create(engine::Size(380, 80), frame) : nullptr;
    if (field_) {
        field_->setMaxLength(kMaxPasswordLength);
        field_->setInputMode(engine::EditBoxInputMode::Numeric);
        field_->setInputFlag(engine::EditBoxInputFlag::Password);
        field_->setReturnType(engine::KeyboardReturnType::Done);
        field_->setFont("Arial", 36);
        field_->setFontColor(engine::Color3B(50, 30, 0));
        field_->setTouchPriority(getTouchPriority() - 4);
        field_->setDelegate(this);
        field_->setPosition(centre + Point(0, -10));
        addChild(field_, 2, kFieldTag);
    }
    return true;
}

void PasswordPlane::registerWithTouchDispatcher() {
    // The final true makes the dispatcher swallow claimed touches, so they do not reach the
    // safebox dialog underneath.
    engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, getTouchPriority() - 3,
                                                                               true);
}

bool PasswordPlane::ccTouchBegan(engine::Touch*, engine::Event*) {
    return true;
}

void PasswordPlane::ccTouchEnded(engine::Touch* touch, engine::Event*) {
    if (endsOutside(this, kBackgroundTag, touch)) removeFromParent();
}

// Nothing to do on return, as the password is read when the sure button is pressed.
void PasswordPlane::editBoxReturn(engine::EditBox*) {}

// An empty password is ignored and the dialog stays open. It also stays open after a password is
// passed on, so another one can be tried if the take-out does not succeed.
void PasswordPlane::onSure(engine::Ref*) {
    AudioEngine::shareAudioEngine()->playPressEffect();
    // The safebox removes this dialog once the take-out has gone through.
    if (listener_ && field_ && !field_->getText().empty())
        listener_->onPasswordListener(field_->getText().c_str());
}

void PasswordPlane::onCancel(engine::Ref*) {
    AudioEngine::shareAudioEngine()->playPressEffect();
    removeFromParent();
}

// ---- the safebox dialog

MoneyBoxPlane* MoneyBoxPlane::create(int safeDeposit, int gameDeposit, int takeHint, int saveHint,
                                     SafeBoxListener* listener) {
    MoneyBoxPlane* plane = new (std::nothrow) MoneyBoxPlane(listener);
    return engine::finishCreate(
        plane, plane != nullptr && plane->build(safeDeposit, gameDeposit, takeHint, saveHint));
}

// Gives TableMoneyBox a function that makes this dialog, and has to run before a table asks for
// one. The four ints must stay in the order of create's parameters, since the compiler would not
// notice two of them swapped.
void MoneyBoxPlane::installTableMaker() {
    TableMoneyBox::setMaker(
        [](int safe, int game, int take, int save, SafeBoxListener* listener) -> engine::Node* {
            return MoneyBoxPlane::create(safe, game, take, save, listener);
        });
}

// Turns typed text into a plain decimal number from 0 to INT_MAX. Leading white space and one sign
// are skipped, and reading stops at the first character that is not a digit. So " 12a" gives "12",
// "007" gives "7", "abc" gives "0", and "-5" gives "0" with negative set. Empty input stays empty,
// which lets callers tell it from zero.
MoneyBoxPlane::Amount MoneyBoxPlane::normaliseAmount(const std::string& typed) {
    Amount out;
    if (typed.empty()) return out;
    size_t i = 0;
    while (i < typed.size() && (typed[i] == ' ' || (typed[i] >= '\t' && typed[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < typed.size() && (typed[i] == '+' || typed[i] == '-')) negative = typed[i++] == '-';
    int64_t value = 0;
    for (; i < typed.size() && typed[i] >= '0' && typed[i] <= '9'; ++i) {
        value = value * 10 + (typed[i] - '0');
        // Keeps long input from overflowing 64 bits. Once past the cap, value is reset to
        // 2147483648 after each digit, and the next digit takes it past the cap again, so it
        // cannot fall back into range.
        if (value > INT_MAX) value = static_cast<int64_t>(INT_MAX) + 1;  // saturate, stays above the cap
    }
    // "-0" is not treated as negative, because the value has to be above zero.
    if (negative && value > 0) {
        out.negative = true;
        value = 0;
    }
    // Brings the saturated value down to 2147483647, so the text always fits an int.
    if (value > INT_MAX - 1) value = INT_MAX;
    out.text = std::to_string(value);
    return out;
}

int MoneyBoxPlane::amountValue(const std::string& text) {
    const Amount a = normaliseAmount(text);
    // std::stoi cannot throw here: the empty text is handled first, and anything else is digits
    // within int range. Negative input gives 0.
    return a.text.empty() ? 0 : std::stoi(a.text);
}

// Positions are offsets from the screen centre, worked out from the background's size. With an 800
// by 600 background the two columns lie 200 left and right of the centre, and the lower buttons
// 230 below it. The colour layer and the background are required; the other parts may be missing.
bool MoneyBoxPlane::build(int safeDeposit, int gameDeposit, int takeHint, int saveHint) {
    if (!initWithColor(engine::Color4B(0, 0, 0, 127))) return false;
    setTouchMode(engine::kTouchesOneByOne);
    setTouchEnabled(true);
    loadSheets();
    // The safe box balance is kept because later transfers are added to or taken from it. The
    // purse balance is not kept; new values come from the listener.
    safeDeposit_ = safeDeposit;
    const Point centre = visibleCentre();

    engine::Sprite* background = engine::Sprite::createWithSpriteFrameName("h_titledialog_bg.png");
    if (!background) return false;
    background->setPosition(centre);
    addChild(background, 0, kBackgroundTag);
    const engine::Size bs = background->getContentSize();
    const Point top(centre.x, centre.y + bs.height / 2);

    if (engine::LabelTTF* title = label(text("HLS_ROOM_SAFEBOX"), 42, engine::Color3B(233, 209, 132))) {
        title->setPosition(top + Point(0, -40));
        addChild(title, 1);
    }
    if (engine::Scale9Sprite* lower = engine::Scale9Sprite::createWithSpriteFrameName("bg_lower.png")) {
        lower->setContentSize(engine::Size(bs.width * 0.85f, bs.height * 0.55f));
        lower->setPosition(centre + Point(0, -10));
        addChild(lower, 1);
    }
    if (engine::Sprite* swap = engine::Sprite::createWithSpriteFrameName("box_switch.png")) {
        swap->setPosition(centre + Point(0, 60));
        addChild(swap, 2);
    }

    // The two amounts: the safe box on the left, the purse on the right.
    const struct {
        const char* title;
        int tag;
        int amount;
        float x;
    } rows[] = {{"HLS_PLAYERINFO_SAFEBOXDEPOSITTITLE_SAFEBOX", kSafeLabelTag, safeDeposit, -bs.width / 4},
                {"HLS_PLAYERINFO_SAFEBOXDEPOSITTITLE_GAME", kPurseLabelTag, gameDeposit, bs.width / 4}};
    for (const auto& row : rows) {
        if (engine::LabelTTF* t = label(text(row.title), 35, engine::Color3B(50, 30, 0))) {
            t->setPosition(centre + Point(row.x, 95));
            addChild(t, 2);
        }
        if (engine::LabelTTF* a = label(std::to_string(row.amount), 35, engine::Color3B(135, 0, 0))) {
            a->setPosition(centre + Point(row.x, 45));
            // The tag is how showAmount finds this label again when the amount changes.
            addChild(a, 2, row.tag);
        }
    }

    engine::MenuItemSprite* save =
        button("suresave.png", "suresavelight.png", text("HLS_SAFEBOX_BUTTON_SAVE_TITLE"), 32, this,
               menu_selector(MoneyBoxPlane::sureSave));
    engine::MenuItemSprite* take =
        button("suredeposit.png", "suredepositlight.png", text("HLS_SAFEBOX_BUTTON_TAKE_TITLE"), 32, this,
               menu_selector(MoneyBoxPlane::sureDeposit));
    engine::MenuItemSprite* close = button("h_dialog_close_normal.png", "h_dialog_close_press.png", nullptr,
                                           0, this, menu_selector(MoneyBoxPlane::closeBox));
    std::vector<engine::MenuItem*> items;
    if (save) {
        save->setPosition(centre + Point(-bs.width / 4, -bs.height / 2 + 70));
        items.push_back(save);
    }
    if (take) {
        take->setPosition(centre + Point(bs.width / 4, -bs.height / 2 + 70));
        items.push_back(take);
    }
    if (close) {
        close->setPosition(centre + Point(bs.width / 2 - 30, bs.height / 2 - 30));
        items.push_back(close);
    }
    if (engine::Menu* menu = engine::Menu::createWithArray(items)) {
        menu->setPosition(Point(0, 0));
        menu->setTouchPriority(getTouchPriority() - 1);
        addChild(menu, 3);
    }

    engine::Scale9Sprite* frame = engine::Scale9Sprite::createWithSpriteFrameName("all_editbox.png");
    if (!frame) frame = engine::Scale9Sprite::create();
    field_ = frame ? engine::EditBox::create(engine::Size(380, 80), frame) : nullptr;
    if (field_) {
        field_->setMaxLength(kMaxAmountLength);
        field_->setInputMode(engine::EditBoxInputMode::Numeric);
        field_->setReturnType(engine::KeyboardReturnType::Done);
        field_->setFont("Arial", 42);
        field_->setFontColor(engine::Color3B(50, 30, 0));
        field_->setPlaceHolder(text("HLS_SAFEBOX_TIP"));
        field_->setPlaceholderFontColor(engine::Color3B(133, 133, 133));
        field_->setTouchPriority(getTouchPriority() - 1);
        field_->setDelegate(this);
        field_->setPosition(centre + Point(0, -40));
        addChild(field_, 2, kAmountFieldTag);
        // The take hint goes first and is used as it is. The save hint is limited to the purse: a
        // hint of 5000 with 3000 in the purse fills in 3000. With both hints below 1 the field
        // stays empty and shows its placeholder.
        if (takeHint >= 1)
            field_->setText(std::to_string(takeHint));
        else if (saveHint >= 1)
            field_->setText(std::to_string(saveHint < gameDeposit ? saveHint : gameDeposit));
    }

    if (engine::LabelTTF* hint =
            label(text("HLS_SAFEBOX_BUTTON_LITTLE_TIP"), 24, engine::Color3B(140, 85, 0))) {
        hint->setPosition(Point(centre.x, centre.y - bs.height / 2 - 20));
        addChild(hint, 1);
    }
    HallInterface::logEvent("dialog_safebox", nullptr);
    return true;
}

// The dialog registers at a fixed priority, while its menu and field use getTouchPriority() - 1.
// That value has to come out below -10001 for the controls to be asked before the dialog claims
// the touch.
void MoneyBoxPlane::registerWithTouchDispatcher() {
    engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, -10001, true);
}

bool MoneyBoxPlane::ccTouchBegan(engine::Touch*, engine::Event*) {
    return true;
}

void MoneyBoxPlane::ccTouchEnded(engine::Touch* touch, engine::Event*) {
    if (endsOutside(this, kBackgroundTag, touch)) removeFromParent();
}

// Drops both the frames and the texture, as cached frames would otherwise keep the texture in
// memory. The next dialog loads the sheet again through loadSheets. The other two sheets stay
// cached.
void MoneyBoxPlane::onExit() {
    engine::LayerColor::onExit();
    engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile("safebox_all.plist");
    engine::TextureCache::getInstance()->removeTextureForKey("safebox_all.pvr.ccz");
}

void MoneyBoxPlane::showAmount(int tag, int amount) {
    // The text resource is the format string and gets one int, so every translation has to keep
    // exactly that placeholder. If the label was never made, nothing happens.
    if (auto* l = dynamic_cast<engine::LabelTTF*>(getChildByTag(tag)))
        l->setString(SafeFormat::format(text("HLS_SAFEBOX_DEPOSIT_UNIT"), amount));
}

// Takes over a new balance and the password flag. A non-zero flag makes sureDeposit ask for the
// password before it sends a take-out.
void MoneyBoxPlane::updateBoxDeposit(int safeDeposit, int hasPassword) {
    safeDeposit_ = safeDeposit;
    hasPassword_ = hasPassword;
    showAmount(kSafeLabelTag, safeDeposit_);
}

void MoneyBoxPlane::clearCorrection(const char* key) {
    // When the purse is not the hall's, the stored amount is left in place.
    if (!purseIsHall_) return;
    engine::UserDefault* store = engine::UserDefault::getInstance();
    store->setIntegerForKey(key, 0);
    store->flush();
}

// The toast goes on the parent because the dialog is about to disappear and would take its own
// toast with it. Removal can destroy the dialog, so callers must do nothing after this call.
void MoneyBoxPlane::closeWithSuccess() {
    engine::Node* host = getParent();
    if (host) Toast::show(text("HLS_OPERATE_SUCCEED"), Toast::kShort, host);
    removeFromParent();
}

// Finishes a save with the amount remembered by sureSave. The overload with an int is a different
// thing: it just fills the field.
void MoneyBoxPlane::updateTransferDeposit() {
    // Adds in 64 bits and caps the result, so 2147483000 plus 1000 gives 2147483647 instead of
    // overflowing.
    safeDeposit_ =
        static_cast<int>(std::min<int64_t>(INT_MAX, static_cast<int64_t>(safeDeposit_) + saveAmount_));
    showAmount(kSafeLabelTag, safeDeposit_);
    // The second argument tells the listener the direction, 1 for a save and 0 for a take. The
    // returned value is shown as the new purse amount.
    if (listener_) showAmount(kPurseLabelTag, listener_->onUpdateDeposit(saveAmount_, 1));
    clearCorrection(kSaveKey);
    closeWithSuccess();
}

// Finishes a take-out with the amount remembered by sureDeposit, subtracting in 64 bits so that
// the int cannot overflow.
void MoneyBoxPlane::updateMoveDeposit() {
    safeDeposit_ =
        static_cast<int>(std::max<int64_t>(INT_MIN, static_cast<int64_t>(safeDeposit_) - takeAmount_));
    showAmount(kSafeLabelTag, safeDeposit_);
    if (listener_) showAmount(kPurseLabelTag, listener_->onUpdateDeposit(takeAmount_, 0));
    clearCorrection(kTakeKey);
    // The password dialog is still open if the take-out went through it; without a password there
    // is none.
    if (getChildByTag(kPasswordTag)) removeChildByTag(kPasswordTag, true);
    closeWithSuccess();
}

// Second half of a protected take-out. It needs the password kept by onPasswordListener and the
// amount kept by sureDeposit, and it sends the result calculated from key and password in place of
// the password itself.
void MoneyBoxPlane::moveDeposit(int randomKey) {
    if (!listener_) return;
    listener_->onMoveSaveDeposit(takeAmount_,
                                 ICore::sharedCore()->calculateKeyResult(randomKey, password_.c_str()));
}

// Limits the amount to the safe box balance: 900 with 500 in the box fills in 500.
void MoneyBoxPlane::updateEditDeposit(int amount) {
    if (field_) field_->setText(std::to_string(amount < safeDeposit_ ? amount : safeDeposit_));
}

// Fills in the amount without a limit, as the dialog does not hold the purse balance.
void MoneyBoxPlane::updateTransferDeposit(int amount) {
    if (field_) field_->setText(std::to_string(amount));
}

// The relief plane that would take this value belongs to the hall services; no control of this
// dialog opens it, so there is never one to pass the value to.
void MoneyBoxPlane::updatePlaneSalary(int) {}

// Changes nothing by itself; a new balance is taken over through updateBoxDeposit.
void MoneyBoxPlane::queryMoneybox() {
    if (listener_) listener_->onQueryDeposit();
}

// The password must be kept, as the key it is combined with is handed in later through
// moveDeposit. Null becomes an empty password and longer text is cut to the field's own limit.
void MoneyBoxPlane::onPasswordListener(const char* password) {
    password_ = engine::EditBox::truncateUtf8(password ? password : "", PasswordPlane::kMaxPasswordLength);
    if (listener_) listener_->onGetRndKey();
}

void MoneyBoxPlane::editBoxReturn(engine::EditBox* box) {
    if (engine::Node* display = getChildByTag(kNumberDisplayTag)) {
        if (display->isVisible()) removeChild(display, true);
    }
    if (!box) return;
    // Writes the cleaned number back, so the player sees what will be used. A negative entry
    // becomes 0 with a message, and an empty field stays empty.
    const Amount a = normaliseAmount(box->getText());
    if (a.negative) Toast::show(text("HLS_SAFEBOX_NEGATIVE"), Toast::kShort, this);
    box->setText(a.text);
}

// Shared check of both transfer buttons. On an empty or negative entry it shows a message, returns
// false and leaves amount unchanged; otherwise amount is between 0 and INT_MAX.
bool MoneyBoxPlane::takeFieldAmount(int& amount) {
    if (!field_ || field_->getText().empty()) {
        Toast::show(text("HLS_SAFEBOX_TAKE"), Toast::kShort, this);
        return false;
    }
    // A press without the keyboard's return key still gets the field's check.
    const Amount a = normaliseAmount(field_->getText());
    field_->setText(a.text);
    if (a.negative) {
        Toast::show(text("HLS_SAFEBOX_NEGATIVE"), Toast::kShort, this);
        return false;
    }
    // The field was not empty, so a.text holds at least one digit and std::stoi has a number to
    // read.
    amount = std::stoi(a.text);
    return true;
}

void MoneyBoxPlane::sureSave(engine::Ref*) {
    HallInterface::recordHallEvent(43);
    engine::NotificationCenter::getInstance()->postNotification("RoomScene::onSafeBoxClick");
    AudioEngine::shareAudioEngine()->playPressEffect();
    int amount = 0;
    if (!takeFieldAmount(amount)) return;
    // Has to be set before the request, since updateTransferDeposit books this amount and does not
    // read the field again.
    saveAmount_ = amount;
    engine::UserDefault* store = engine::UserDefault::getInstance();
    store->setIntegerForKey(kSaveKey, saveAmount_);
    // Flushed before the request goes out, so the amount is still on the device if the program
    // ends before the answer arrives.
    store->flush();
    if (listener_) listener_->onTransferDeposit(saveAmount_);
}

// Checks and stores the amount as sureSave does, then either opens the password dialog or sends
// the request at once.
void MoneyBoxPlane::sureDeposit(engine::Ref*) {
    HallInterface::recordHallEvent(44);
    AudioEngine::shareAudioEngine()->playPressEffect();
    int amount = 0;
    if (!takeFieldAmount(amount)) return;
    takeAmount_ = amount;
    engine::UserDefault* store = engine::UserDefault::getInstance();
    store->setIntegerForKey(kTakeKey, takeAmount_);
    store->flush();
    if (hasPassword_) {
        // A second press while the password dialog is open does not stack another one on top.
        if (getChildByTag(kPasswordTag)) return;
        // Nothing is sent yet: the request follows when the password dialog calls
        // onPasswordListener. At z 10 it lies above all the controls of this dialog.
        if (PasswordPlane* plane = PasswordPlane::create(this)) addChild(plane, 10, kPasswordTag);
    } else if (listener_) {
        // Without a password there is no key to calculate with, so 0 is sent in its place.
        listener_->onMoveSaveDeposit(takeAmount_, 0);
    }
}

void MoneyBoxPlane::closeBox(engine::Ref*) {
    HallInterface::recordHallEvent(45);
    engine::NotificationCenter::getInstance()->postNotification("RoomScene::onSafeBoxClick");
    AudioEngine::shareAudioEngine()->playPressEffect();
    // Comes last because removal can destroy the dialog.
    removeFromParent();
}
