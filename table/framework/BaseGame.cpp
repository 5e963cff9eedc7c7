/*
 * Runs the part of a table scene that is common to games: the top menu bar, the waiting board,
 * dialogs, toasts, chat bubbles and the trusteeship picture. Children are found again by tag
 * instead of being held in fields, so a tag must stay unique among its siblings and a lookup may
 * give null. Requests go out through the game connection, and its events come back as method calls
 * that update the scene or raise a dialog. A new dialog or panel takes the place of the one with
 * the same tag. init() builds the nodes the other methods look for.
 */
#include "table/framework/BaseGame.h"

#include <cstring>
#include <new>

#include "hall/core/Charset.h"
#include "hall/core/GameData.h"
#include "hall/core/HallInterface.h"
#include "hall/core/SafeFormat.h"
#include "hall/core/StringUtils.h"
#include "hall/ui/AudioEngine.h"
#include "hall/ui/BgLayer.h"
#include "hall/ui/InfoDialog.h"
#include "hall/ui/Toast.h"
#include "hall/ui/UnexpectionLayer.h"
#include "platform/engine/actions/ActionInterval.h"
#include "platform/engine/actions/Animate.h"
#include "platform/engine/art/AnimationCache.h"
#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/art/Texture2D.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/input/Menu.h"
#include "platform/engine/input/MenuItemSprite.h"
#include "platform/engine/input/MenuItemToggle.h"
#include "platform/engine/nodes/LabelTTF.h"
#include "platform/engine/nodes/Sprite.h"
#include "platform/engine/services/NotificationCenter.h"
#include "table/framework/CGameConnect.h"
#include "table/framework/CGameWinApp.h"
#include "table/framework/ChatPlane.h"
#include "table/framework/ChatTip.h"
#include "table/framework/GameListeners.h"
#include "table/framework/SettingUpPlane.h"
#include "table/framework/TableMoneyBox.h"

using engine::Point;

namespace {

const char* const kWidgets = "game_widgets.plist";

struct Edges {
    float left, right, bottom, top;
};

// Turns the visible origin and size into edge positions: origin (0, 60) with size 1280 by 600
// gives left 0, right 1280, bottom 60 and top 660.
Edges visibleEdges() {
    engine::Director* director = engine::Director::getInstance();
    const Point o = director->getVisibleOrigin();
    const engine::Size s = director->getVisibleSize();
    return {o.x, o.x + s.width, o.y, o.y + s.height};
}

engine::Sprite* frameSprite(const char* name) {
    return engine::Sprite::createWithSpriteFrameName(name);
}

void pressSound() {
    AudioEngine::shareAudioEngine()->playPressEffect();
}

// Names and chat text arrive in GBK, while toasts and dialogs are given UTF-8.
std::string utf8OfGbk(const std::string& gbk) {
    return Charset::convertText(Charset::GBK_TO_UTF8, gbk.c_str(), static_cast<long>(gbk.size()));
}

}  // namespace

BaseGame::BaseGame() = default;

BaseGame::~BaseGame() {
    // The connection points back at this scene, so the link is cut before the scene is gone. If
    // another scene has already taken the connection, its link is left alone.
    if (m_pGameConnect && m_pGameConnect->getBaseGame() == this) m_pGameConnect->setBaseGame(nullptr);
    if (m_pRequestWait) m_pRequestWait->release();
}

Point BaseGame::visibleCentre() {
    const Edges e = visibleEdges();
    return Point((e.left + e.right) / 2, (e.bottom + e.top) / 2);
}

bool BaseGame::init() {
    if (!engine::Layer::init()) return false;
    m_pRequestWait = CRequestWait::create(this, GetGameWinApp());
    if (!m_pRequestWait) return false;
    // Keeps the object for as long as the scene lives; the destructor releases it.
    m_pRequestWait->retain();
    setKeypadEnabled(true);

    // Comes before createBase() and the sprites below, which look up their frames by name.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kWidgets);
    engine::Texture2D::PVRImagesHavePremultipliedAlpha(true);
    createBase();
    createMenu();

    const Point c = visibleCentre();
    engine::Sprite* board = frameSprite("loading_board.png");
    // An empty sprite fills in for a missing frame, so the tag still leads to a node and the
    // positions below can be worked out.
    if (!board) board = engine::Sprite::create();
    board->setPosition(c);
    board->setVisible(false);
    addChild(board, 10000, kWaitBoardTag);
    const engine::Size boardSize = board->getContentSize();

    if (engine::LabelTTF* text =
            engine::LabelTTF::create(StringUtils::getStringById("G_UNEXPECTION_TIP"), "Arial", 30)) {
        text->setAnchorPoint(Point(0, 0.5f));
        // Anchored at its left middle, the text starts 70 units inside the board's left edge: on a
        // board 600 wide, 70 - 300 puts it 230 left of the centre.
        text->setPosition(c + Point(70 - boardSize.width / 2, 0));
        text->setColor(engine::Color3B(50, 30, 0));
        text->setVisible(false);
        addChild(text, 10000, kWaitTextTag);
    }

    engine::Sprite* spinner = frameSprite("loading_1.png");
    if (!spinner) spinner = engine::Sprite::create();
    // The spinner's left edge lies 139 units in from the board's right edge and its middle 107
    // above the bottom. With a board of 600 by 300 and a spinner 60 wide, the offset is 300 - 139
    // + 30 = 191 across and 107 - 150 = -43 up.
    spinner->setPosition(c + Point(boardSize.width / 2 - 139 + spinner->getContentSize().width / 2,
                                   107 - boardSize.height / 2));
    spinner->setVisible(false);
    addChild(spinner, 10001, kSpinnerTag);

    createChatTip();

    if (UnexpectionLayer* overlay = UnexpectionLayer::create(nullptr)) {
        addChild(overlay, 10, kTradeOverlayTag);
        overlay->setLabelString(StringUtils::getStringById("G_CREATE_TRADE"));
        overlay->setVisible(false);
    }
    return true;
}

void BaseGame::onEnter() {
    engine::Layer::onEnter();
}

void BaseGame::onExit() {
    engine::Layer::onExit();
}

void BaseGame::setGameConnect(CGameConnect* connect) {
    m_pGameConnect = connect;
    // The link runs both ways, so that the connection knows which scene its events belong to.
    if (connect) connect->setBaseGame(this);
}

// --- building

void BaseGame::createBase() {
    if (BgLayer* bg = BgLayer::create()) {
        bg->setPosition(Point(0, 0));
        addChild(bg, 0);
    }
    engine::Sprite* top = frameSprite("game_topbase.png");
    if (!top) return;
    const Edges e = visibleEdges();
    top->setAnchorPoint(Point(0.5f, 0));
    // The anchor is at the bottom middle, so taking off the height puts the picture's upper edge
    // on the top of the visible area.
    top->setPosition(Point((e.left + e.right) / 2, e.top - top->getContentSize().height));
    addChild(top, 0);
}

// Builds the bar from a table of buttons. A button without its normal or selected frame is left
// out, and the others keep their places because each row carries its own x.
void BaseGame::createMenu() {
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kWidgets);
    engine::Sprite* bar = frameSprite("game_top.png");
    if (!bar) return;
    const Edges e = visibleEdges();
    const float barHeight = bar->getContentSize().height;
    bar->setAnchorPoint(Point(0.5f, 0));
    bar->setPosition(Point((e.left + e.right) / 2, e.top - barHeight));
    addChild(bar, 3, kMenuBarTag);

    struct Item {
        const char* normal;
        const char* selected;
        const char* disabled;
        void (BaseGame::*handler)(engine::Ref*);
        int tag;
        float x;
    };
    const Item items[] = {
        {"game_moneybox.png", "game_moneyboxlight.png", "game_moneyboxdark.png",
         &BaseGame::menuMoneyBoxCallback, kMoneyBoxButtonTag, 199},
        {"game_trusteeship.png", "game_trusteeshiplight.png", nullptr, &BaseGame::menuTrusteeshipCallback,
         engine::Node::kInvalidTag, 321},
        {"game_setting.png", "game_settinglight.png", nullptr, &BaseGame::menuSettingCallback,
         engine::Node::kInvalidTag, 441},
        {"game_quit.png", "game_quitlight.png", "game_quitdark.png", &BaseGame::menuQuitCallback,
         kQuitButtonTag, 563},
        {"game_chat.png", "game_chatlight.png", nullptr, &BaseGame::menuChatCallback,
         engine::Node::kInvalidTag, 78},
    };
    // Both lists grow together, so index i means the same button in each even after one was
    // skipped.
    std::vector<engine::MenuItem*> made;
    std::vector<float> xs;
    for (const Item& it : items) {
        engine::Sprite* normal = frameSprite(it.normal);
        engine::Sprite* selected = frameSprite(it.selected);
        engine::Sprite* disabled = it.disabled ? frameSprite(it.disabled) : nullptr;
        if (!normal || !selected) continue;
        // Copied out of the row, because the click handler outlives this local table.
        auto handler = it.handler;
        // Through the virtual table, so a derived scene's handler runs.
        engine::MenuItemSprite* item = engine::MenuItemSprite::create(
            normal, selected, disabled, [this, handler](engine::Ref* sender) { (this->*handler)(sender); });
        if (!item) continue;
        if (it.tag != engine::Node::kInvalidTag) item->setTag(it.tag);
        made.push_back(item);
        xs.push_back(it.x);
    }
    engine::Menu* menu = engine::Menu::createWithArray(made);
    if (!menu) return;
    menu->setPosition(Point(0, 0));
    bar->addChild(menu, 0, kBarMenuTag);
    // The money box button's height sets the row for all the buttons; it stays 0 when that button
    // was left out.
    float itemHeight = 0;
    if (engine::Node* box = menu->getChildByTag(kMoneyBoxButtonTag))
        itemHeight = box->getContentSize().height;
    for (size_t i = 0; i < made.size(); ++i) {
        made[i]->setAnchorPoint(Point(0, 0));
        // With a bar 120 high and buttons 80 high, 120 - 11 - 80 = 29, so the buttons' upper edges
        // lie 11 below the top of the bar.
        made[i]->setPosition(Point(xs[i], barHeight - 11 - itemHeight));
    }
}

// Places the three bubbles by their upper left corner. Their tags are the ones getChatTagByChair()
// gives, which is how a message finds its bubble later.
void BaseGame::createChatTip() {
    const Edges e = visibleEdges();
    const struct {
        int tag;
        Point at;
    } tips[] = {
        {kOwnChatTipTag, Point(e.left + 100, e.top - 316)},
        {kRightChatTipTag, Point(e.right - 398, e.top - 201)},
        {kTopChatTipTag, Point(e.left + 100, e.top - 201)},
    };
    for (const auto& t : tips) {
        ChatTip* tip = ChatTip::create("game_chatTip.png");
        if (!tip) continue;
        tip->setAnchorPoint(Point(0, 1));
        tip->setPosition(t.at);
        addChild(tip, 10000, t.tag);
    }
}

// --- request wait, heartbeat, background

void BaseGame::scheduleUnexpectCallback(int session) {
    if (m_pRequestWait) m_pRequestWait->scheduleCheck(session);
}

void BaseGame::unexpectionAni() {
    if (m_pRequestWait) m_pRequestWait->show();
}

void BaseGame::stopUnexpectionAni() {
    if (m_pRequestWait) m_pRequestWait->stop();
}

void BaseGame::onWaitBoardShown() {
    if (engine::Node* text = getChildByTag(kWaitTextTag)) text->setVisible(true);
    if (engine::Node* board = getChildByTag(kWaitBoardTag)) board->setVisible(true);
    if (engine::Node* spinner = getChildByTag(kSpinnerTag)) {
        // Stopped first, so that showing the board twice does not run two rotations at once.
        spinner->stopAllActions();
        spinner->setVisible(true);
        // Thirty degrees every 0.1 seconds makes a full turn in 12 steps, or 1.2 seconds.
        spinner->runAction(engine::RepeatForever::create(engine::RotateBy::create(0.1f, -30.0f)));
    }
}

void BaseGame::onWaitBoardHidden() {
    if (engine::Node* spinner = getChildByTag(kSpinnerTag)) {
        spinner->stopAllActions();
        spinner->setVisible(false);
    }
    if (engine::Node* board = getChildByTag(kWaitBoardTag)) board->setVisible(false);
    if (engine::Node* text = getChildByTag(kWaitTextTag)) text->setVisible(false);
}

void BaseGame::onWaitTimedOut() {
    // The wait closes no connection itself: the scene closes the one in its field, however the game
    // stored it there.
    disconnect();
    showDialog(StringUtils::getStringById("G_NETWORKSPEED_SLOW"), GameStartedErrorListener::create(this),
               nullptr);
}

// Runs on the timer that the enter-game events start. Without a connection the beat is skipped,
// but the timer goes on.
void BaseGame::sendPluse(float) {
    if (m_pGameConnect) m_pGameConnect->GC_SendGamePulse();
}

void BaseGame::getTableInfo(float) {
    HC_LOGI("BaseGame:: get Table Info");
    if (m_pGameConnect) m_pGameConnect->GC_GetTableInfo();
}

// This and the next two events do the same: the resync mark comes down and the heartbeat starts.
void BaseGame::onEnterGameOk() {
    m_bResync = false;
    schedule(schedule_selector(BaseGame::sendPluse), kPulseInterval);
}

void BaseGame::OnEnterGameDXXW() {
    m_bResync = false;
    schedule(schedule_selector(BaseGame::sendPluse), kPulseInterval);
}

void BaseGame::OnEnterGameIDLE() {
    m_bResync = false;
    schedule(schedule_selector(BaseGame::sendPluse), kPulseInterval);
}

void BaseGame::pause() {
    if (m_pGameConnect) m_pGameConnect->pause();
}

// The table may have changed during the pause, so its state is asked for again after a short
// delay. The mark stays up until an enter-game event, a new connection or an abort lowers it.
void BaseGame::resume() {
    if (m_pGameConnect) m_pGameConnect->resume();
    m_bResync = true;
    HC_LOGI("Base Game Resume");
    scheduleOnce(schedule_selector(BaseGame::getTableInfo), kTableInfoDelay);
}

// --- connection events

void BaseGame::socketConnect() {
    m_bResync = false;
    // Any reply still awaited belonged to the earlier connection. Clearing the wait lets new
    // requests out, since a request is refused while another reply is awaited.
    if (CGameWinApp* app = GetGameWinApp()) app->GetResponse()->setResponse(WAITING_NOTHING);
    stopUnexpectionAni();
}

void BaseGame::socketError() {
    // A delayed table request must not go out over the failed connection. The waiting board is
    // shown in place of a dialog.
    unschedule(schedule_selector(BaseGame::getTableInfo));
    unexpectionAni();
}

void BaseGame::reconnectionFailed() {
    stopUnexpectionAni();
    showDialog(StringUtils::getStringById("G_RECONNECTION_FAIELD"),
               SocketGracefullyErrorListener::create(this), nullptr);
}

void BaseGame::backToRoom() {
    showDialog(StringUtils::getStringById("G_DISCONNECTION_NOPLAYING"),
               GameStartedErrorListener::create(this), nullptr);
}

// Ends both kinds of waiting, the board and the delayed table request, before the dialog goes up.
void BaseGame::backToLoginScene() {
    stopUnexpectionAni();
    unschedule(schedule_selector(BaseGame::getTableInfo));
    showDialog(StringUtils::getStringById("G_DISCONNECTION"), SocketGracefullyErrorListener::create(this),
               nullptr);
}

void BaseGame::enterGameFailed() {
    disconnect();
    stopUnexpectionAni();
    CGameWinApp* app = GetGameWinApp();
    // The text depends on whether a game is running; without an app object the plain one is used.
    const char* key = app && app->IsGameRunning() ? "G_ENTERGAME_FAILED_PLAYING" : "G_ENTERGAME_FAILED";
    showDialog(StringUtils::getStringById(key), GameStartedErrorListener::create(this), nullptr);
}

void BaseGame::getTableInfoFailed() {
    showDialog(StringUtils::getStringById("G_NETWORKSPEED_SLOW"), GameStartedErrorListener::create(this),
               nullptr);
}

void BaseGame::disconnect() {
    if (m_pGameConnect) m_pGameConnect->disconnect();
}

// --- leaving and the back key

engine::MenuItem* BaseGame::barItem(int tag) {
    // Goes through the bar to the menu inside it. The result is null if either is absent or the
    // tag is not a menu item, and callers then do nothing.
    engine::Node* bar = getChildByTag(kMenuBarTag);
    engine::Node* menu = bar ? bar->getChildByTag(kBarMenuTag) : nullptr;
    return menu ? dynamic_cast<engine::MenuItem*>(menu->getChildByTag(tag)) : nullptr;
}

void BaseGame::menuQuitCallback(engine::Ref* sender) {
    pressSound();
    CGameWinApp* app = GetGameWinApp();
    if (app && app->IsGameRunning()) {
        Toast::show(StringUtils::getStringById("G_DISABLE_BACKTOROOM"), 2, this);
        return;
    }
    // Stays disabled until leaveGameFailed() enables it again, so a second tap cannot send a
    // second request. The back key passes null, which leaves the button as it is.
    if (auto* item = dynamic_cast<engine::MenuItem*>(sender)) item->setEnabled(false);
    leaveGame();
}

void BaseGame::leaveGame() {
    CGameWinApp* app = GetGameWinApp();
    if (!m_pGameConnect || !app) {
        // Nothing can answer: the quit button must not stay dead.
        leaveGameFailed();
        return;
    }
    std::string name;
    // A refusal (another reply awaited) comes back as leaveGameFailed from the request layer.
    m_pGameConnect->GC_LeaveGameEx(name, app->GetUserID(), app->GetChairNO());
}

void BaseGame::leaveGameOk() {
    // The waiting board is taken down before the scene changes.
    stopUnexpectionAni();
    hallStartRoomScene();
}

void BaseGame::leaveGameFailed() {
    if (engine::MenuItem* quit = barItem(kQuitButtonTag)) quit->setEnabled(true);
}

void BaseGame::leaveGameTooFast(int seconds) {
    // Gives the quit button back first, so the player can try again once the wait named in the
    // dialog is over.
    leaveGameFailed();
    showDialog(SafeFormat::format(StringUtils::getStringById("G_NEED_WAIT_FOR_RANDOM"), seconds).c_str(),
               OnPositiveClickListener::create(), nullptr);
}

// The back key answers an open dialog as if its button had been pressed, with the negative button
// taking precedence. A dialog without listeners stays up, and the key goes on to the panels or to
// leaving.
void BaseGame::keyBackClicked() {
    if (auto* dialog = dynamic_cast<InfoDialog*>(getChildByTag(kDialogTag))) {
        // The click may replace the dialog; keep both alive until it returns.
        dialog->retain();
        bool clicked = false;
        if (OnNegativeClickListener* negative = dialog->getNegativeListener()) {
            negative->retain();
            negative->onNegativeClick();
            negative->release();
            clicked = true;
        } else if (OnPositiveClickListener* positive = dialog->getPositiveListener()) {
            positive->retain();
            positive->onPositiveClick();
            positive->release();
            clicked = true;
        }
        // The listener may have put up another dialog, which already removed this one. The parent
        // check then avoids removing it twice.
        if (clicked && dialog->getParent() == this) removeChild(dialog, true);
        dialog->release();
        if (clicked) return;
    }
    onKeyBackClicked();
}

// One press closes one panel, looking for settings, then the money box, then chat. With none open
// it acts as the quit button, including the refusal while a game is running.
void BaseGame::onKeyBackClicked() {
    for (int tag : {kSettingTag, kMoneyBoxTag, kChatTag}) {
        if (engine::Node* panel = getChildByTag(tag)) {
            removeChild(panel, true);
            return;
        }
    }
    menuQuitCallback(nullptr);
}

// --- dialogs and toasts

void BaseGame::showDialog(const char* text, OnPositiveClickListener* positive,
                          OnNegativeClickListener* negative) {
    // Done before the new dialog is made, so the old one goes even when create() fails.
    removeChildByTag(kDialogTag, true);
    InfoDialog* dialog = InfoDialog::create(text ? text : "", positive, negative);
    if (!dialog) return;
    dialog->setPosition(Point(0, 0));
    addChild(dialog, kDialogZ, kDialogTag);
}

// The text comes in as GBK and is converted to UTF-8 here; null shows nothing.
void BaseGame::ShowDialogInfo_UTF8(const char* text) {
    if (!text) return;
    const std::string utf8 =
        Charset::convertText(Charset::GBK_TO_UTF8, text, static_cast<long>(std::strlen(text)));
    showDialog(utf8.c_str(), OnPositiveClickListener::create(), nullptr);
}

void BaseGame::ShowToast_UTF8(const char* text, int len, int duration) {
    if (!text) return;
    // Stops at the terminator or at len, whichever comes first, so a fixed field without a
    // terminator is not read past its end. A length of 5 on "ab" gives 2; a negative length means
    // the text is terminated.
    const long n = len >= 0 ? static_cast<long>(strnlen(text, static_cast<size_t>(len)))
                            : static_cast<long>(std::strlen(text));
    const std::string utf8 = Charset::convertText(Charset::GBK_TO_UTF8, text, n);
    Toast::show(utf8.c_str(), duration, this);
}

// --- menu buttons

void BaseGame::menuMoneyBoxCallback(engine::Ref*) {
    // Takes the trusteeship picture down and clears its flag before the panel opens.
    removeAutoPlay();
    CGameWinApp* app = GetGameWinApp();
    // The amount is that of the player's own seat, or 0 without an app object.
    const int deposit = app ? app->GetDepositByChairNO(app->GetChairNO()) : 0;
    if (engine::Node* panel = TableMoneyBox::create(0, deposit, 0, 0, this)) {
        // The old panel goes only once the new one exists, so a failed create() leaves the old one
        // in place.
        removeChildByTag(kMoneyBoxTag, true);
        panel->setPosition(Point(0, 0));
        addChild(panel, kPanelZ, kMoneyBoxTag);
    }
    // Sent after the panel is added, so the panel is already there when the reply comes.
    if (m_pGameConnect) m_pGameConnect->GC_LookSafeDeposit();
    pressSound();
}

void BaseGame::menuSettingCallback(engine::Ref*) {
    removeAutoPlay();
    if (SettingUpPlane* panel = SettingUpPlane::create(AudioEngine::shareAudioEngine(), 1)) {
        removeChildByTag(kSettingTag, true);
        panel->setPosition(Point(0, 0));
        addChild(panel, kPanelZ, kSettingTag);
    }
    pressSound();
}

void BaseGame::menuChatCallback(engine::Ref*) {
    CGameWinApp* app = GetGameWinApp();
    const int me = app ? app->GetUserID() : 0;
    const bool admin = app && app->IsAdmin(me) > 0;
    // Any nonzero value makes a member, whereas an admin needs a value above zero. Without an app
    // object both are false.
    const bool member = app && app->IsMember(me) != 0;
    if (ChatPlane* panel = ChatPlane::create(admin, member, 9)) {
        removeChildByTag(kChatTag, true);
        panel->setPosition(Point(0, 0));
        addChild(panel, kPanelZ, kChatTag);
        panel->setDelegate(this);
    }
}

void BaseGame::menuTrusteeshipCallback(engine::Ref*) {
    // Remembered before the flag flips, since it decides whether the picture is put up or taken
    // down.
    const bool wasOn = m_bTrusteeship;
    m_bTrusteeship = !m_bTrusteeship;
    if (wasOn) {
        if (engine::Node* animation = getChildByTag(kTgAnimationTag)) {
            animation->stopAllActions();
            removeChild(animation, true);
            removeChildByTag(kTgTipTag, true);
        }
    } else {
        TgAnimation();
    }
    pressSound();
}

void BaseGame::menuArrowCallback(engine::Ref* sender) {
    auto* toggle = dynamic_cast<engine::MenuItemToggle*>(sender);
    engine::Node* bar = getChildByTag(kMenuBarTag);
    if (toggle && bar) {
        const Edges e = visibleEdges();
        const float x = (e.left + e.right) / 2 - 75;
        // A slide still under way is dropped, or two moves would pull the bar at the same time.
        bar->stopAllActions();
        // The bar's anchor is at its bottom, so y = top - height shows all of it and y = top
        // places it just above the view. With the top at 720 and a bar 120 high, these are 600 and
        // 720.
        if (toggle->getSelectedIndex() != 0) {
            HC_LOGI(" click down arrow");
            bar->runAction(engine::MoveTo::create(0.5f, Point(x, e.top - bar->getContentSize().height)));
        } else {
            HC_LOGI(" click up arrow");
            bar->runAction(engine::MoveTo::create(0.5f, Point(x, e.top)));
        }
    }
    pressSound();
}

void BaseGame::pickupMenuBar(bool up) {
    engine::Node* bar = getChildByTag(kMenuBarTag);
    engine::Node* arrowMenu = bar ? bar->getChildByTag(kArrowMenuTag) : nullptr;
    auto* toggle = arrowMenu
                       ? dynamic_cast<engine::MenuItemToggle*>(arrowMenu->getChildByTag(kArrowToggleTag))
                       : nullptr;
    if (!toggle) return;
    const Edges e = visibleEdges();
    const float x = (e.left + e.right) / 2 - 75;
    // Moves only if the toggle shows the opposite state, so a repeated call does not restart the
    // slide.
    if (up && toggle->getSelectedIndex() == 1) {
        HC_LOGI(" BaseGame::pickupMenuBar");
        bar->stopAllActions();
        bar->runAction(engine::MoveTo::create(0.5f, Point(x, e.top)));
        // No tap has turned the toggle here, so its index is set by hand to match where the bar is
        // going.
        toggle->setSelectedIndex(0);
    } else if (!up && toggle->getSelectedIndex() == 0) {
        bar->stopAllActions();
        bar->runAction(engine::MoveTo::create(0.5f, Point(x, e.top - bar->getContentSize().height)));
        toggle->setSelectedIndex(1);
    }
}

// Touches only the money box and quit buttons, the two that createMenu() gives a disabled picture;
// the others stay usable.
void BaseGame::darkMenu(bool dark) {
    if (engine::MenuItem* box = barItem(kMoneyBoxButtonTag)) box->setEnabled(!dark);
    if (engine::MenuItem* quit = barItem(kQuitButtonTag)) quit->setEnabled(!dark);
}

// --- trusteeship

void BaseGame::TgAnimation() {
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("game_tg.plist");
    // Removes an earlier pair first, so a repeated call leaves one picture and one tip.
    removeChildByTag(kTgAnimationTag, true);
    removeChildByTag(kTgTipTag, true);
    engine::Sprite* tip = frameSprite("game_tg_tip.png");
    engine::Sprite* animation = frameSprite("game_tg_1.png");
    if (!tip || !animation) return;
    const Edges e = visibleEdges();
    tip->setAnchorPoint(Point(1, 0));
    tip->setPosition(Point(e.right - 50, e.bottom + 203));
    animation->setAnchorPoint(Point(1, 0));
    // Stands the picture on top of the tip: with a visible bottom of 0 and a tip 40 high, its
    // lower edge is at 203 + 40 = 243.
    animation->setPosition(Point(e.right - 50, tip->getPositionY() + tip->getContentSize().height));
    addChild(animation, 3, kTgAnimationTag);
    addChild(tip, 3, kTgTipTag);
    engine::AnimationCache* cache = engine::AnimationCache::getInstance();
    cache->addAnimationsWithFile("game_tg_animation.plist");
    // The name must match the plist entry letter for letter. If it is not found, the still first
    // frame remains on view.
    if (engine::Animation* frames = cache->animationByName("game_tg_animaion"))
        animation->runAction(engine::RepeatForever::create(engine::Animate::create(frames)));
}

void BaseGame::removeAutoPlay() {
    // The picture is taken as the sign that trusteeship is on; without it nothing changes, the
    // flag included.
    engine::Node* animation = getChildByTag(kTgAnimationTag);
    if (!animation) return;
    m_bTrusteeship = false;
    animation->stopAllActions();
    removeChild(animation, true);
    removeChildByTag(kTgTipTag, true);
}

// --- seats, chat, players

int BaseGame::RUL_GetDrawIndexByChairNO(int chair) {
    CGameWinApp* app = GetGameWinApp();
    if (!app) return -1;
    const int n = app->GetTableChairCount();
    if (n <= 0) return -1;
    const int own = app->GetChairNO();
    // Finds how many seats after the player's own the chair lies. With 3 seats and own chair 2,
    // chair 0 is reached at j = 1. Adding n before the last remainder keeps a negative own chair
    // in range: -1 counts as 2. A chair outside 0 to n - 1 gives -1.
    for (int j = 0; j < n; ++j)
        if (((own + j) % n + n) % n == chair) return j;
    return -1;
}

// Seat 0 is the player's own, the next one gets the top bubble and the one after that the right
// one. An unknown chair or a fourth seat gives 0, which means no bubble.
int BaseGame::getChatTagByChair(int chair) {
    switch (RUL_GetDrawIndexByChairNO(chair)) {
        case 0:
            return kOwnChatTipTag;
        case 1:
            return kTopChatTipTag;
        case 2:
            return kRightChatTipTag;
        default:
            return 0;
    }
}

// The base scene has no player nodes, so the tag is 0 and updatePlayer() does nothing;
// onUserDepositEvent() calls the pair after storing a new amount.
int BaseGame::getPlayerTagByChair(int) {
    return 0;
}

void BaseGame::updatePlayer(int, int) {}

void BaseGame::chatToTable(const char* text) {
    if (m_pGameConnect) m_pGameConnect->GC_ChatToTableEx(text);
}

std::string BaseGame::chatText(const _tagCHAT_FROM_TABLE* record) {
    // The field need not be terminated: read it within its 128 bytes.
    const char* field = record->szChatMsg;
    std::string text(field, strnlen(field, sizeof record->szChatMsg));
    // Cuts up to and including the first '>' and from the last carriage return on: "Ann>hi\r\n"
    // becomes "hi". Searching before the conversion works because the second byte of a GBK pair is
    // at least 0x40, above both characters.
    const size_t gt = text.find('>');
    if (gt != std::string::npos) text.erase(0, gt + 1);
    const size_t cr = text.rfind('\r');
    if (cr != std::string::npos) text.resize(cr);
    return utf8OfGbk(text);
}

void BaseGame::onChatFromTable(_tagCHAT_FROM_TABLE* record) {
    if (!record) return;
    const std::string text = chatText(record);
    // Kind 2 is shown as a toast and kind 8 in the sender's bubble; other kinds are ignored.
    if (record->nKind == 2) {
        Toast::show(text.c_str(), Toast::kShort, this);
        return;
    }
    if (record->nKind != 8) return;
    CGameWinApp* app = GetGameWinApp();
    // A bubble belongs to a seat, so a sender who is not among the known players is skipped.
    if (!app || !app->GetGamePlayerByUserID(record->nUserID)) return;
    // The player's own message goes straight to the own bubble and does not depend on the seat
    // lookup.
    const int tag = record->nUserID == app->GetUserID()
                        ? static_cast<int>(kOwnChatTipTag)
                        : getChatTagByChair(app->GetChairNOByUserID(record->nUserID));
    if (tag == 0) return;
    if (auto* tip = dynamic_cast<ChatTip*>(getChildByTag(tag))) tip->show(text.c_str());
}

void BaseGame::onUserPosition(_tagUser_Position*) {
    stopUnexpectionAni();
    CGameWinApp* app = GetGameWinApp();
    const int table = app ? app->GetTableNO() : 0;
    // The number shown is one more than the stored one: table 4 reads as 5.
    Toast::show(SafeFormat::format(StringUtils::getStringById("G_CHANGETABLE_OK"), table + 1).c_str(),
                Toast::kShort, this);
}

void BaseGame::onUserDepositEvent(_tagUser_DepositEvent* record) {
    if (!record || record->nEvent == 0) return;
    CGameWinApp* app = GetGameWinApp();
    if (!app || !app->IsPlayerEnter(record->nChairNO)) return;
    _tagGAMEPLAYER* player = app->GetGamePlayerByUserID(record->nUserID);
    if (!player) return;
    // Stored before updatePlayer() is called, so that a redraw reads the new amount.
    player->deposit = record->nDeposit;
    updatePlayer(getPlayerTagByChair(record->nChairNO), record->nChairNO);
}

void BaseGame::onPlayerAbort(_tagGAME_ABORT* record) {
    CGameWinApp* app = GetGameWinApp();
    // Someone leaving matters only to a seated player between games; onlookers and a running game
    // are passed over.
    if (!record || !app || app->IsLookOn() || app->IsGameRunning()) return;
    // Lowered before the next check, so it also happens for the player's own leaving and in a
    // random room, where no toast follows.
    m_bResync = false;
    if (record->nUserID == app->GetUserID() || app->IsRandomRoom()) return;
    const std::string name = utf8OfGbk(app->GetUserNameByID(record->nUserID));
    // Widened before adding one, so the largest int cannot overflow.
    const long long seat = static_cast<long long>(record->nTableNO) + 1;
    Toast::show(SafeFormat::format(StringUtils::getStringById("G_PLAYER_ABORT"), name, seat).c_str(), 1,
                this);
}

void BaseGame::onGameAbort(_tagGAME_ABORT* record) {
    CGameWinApp* app = GetGameWinApp();
    if (!record || !app) return;
    app->GameStop();
    m_bResync = false;
    const std::string name = utf8OfGbk(app->GetUserNameByID(record->nUserID));
    std::string text;
    if (record->bForce != 0)
        text = SafeFormat::format(StringUtils::getStringById("G_GAMEABORT_FORCE"), name,
                                  -static_cast<long long>(record->nAmount2),
                                  -static_cast<long long>(record->nAmount1));
    else
        text = SafeFormat::format(StringUtils::getStringById("G_GAMEABORT"), name);
    showDialog(text.c_str(), GameAbortListener::create(this), nullptr);
}

// --- the dialogs' buttons

void BaseGame::onGameAbortPositiveClick() {
    hallStartRoomScene();
}

void BaseGame::onGameStartedErrorPositiveClick() {
    hallStartRoomScene();
}

void BaseGame::onSocketGracefullyErrorPositiveClick() {
    hallStartLoginScene();
}

void BaseGame::onKickedOffPositiveClick() {
    hallStartLoginScene();
}

void BaseGame::onKickedOffIdlePlayerPositiveClick() {
    // Closes the connection before returning to the room, whereas onKickedOffPositiveClick() only
    // moves to the login scene.
    disconnect();
    hallStartRoomScene();
}

void BaseGame::hallStartRoomScene() {
    HallInterface::startRoomScene();
}

void BaseGame::hallStartLoginScene() {
    HallInterface::startLoginScene();
}

void BaseGame::hallStartChargeScene() {
    HallInterface::startChargeScene();
}

// --- observers

void BaseGame::registerBatteryServer(engine::Ref* target) {
    // A target of another class is not registered. The destructor removes no observer, so whoever
    // registers a scene must also call the matching unregister method.
    if (auto* scene = dynamic_cast<BaseGame*>(target))
        engine::NotificationCenter::getInstance()->addObserver(scene, callfuncO_selector(BaseGame::Battery),
                                                               "Battery", nullptr);
}

void BaseGame::registerWifiServer(engine::Ref* target) {
    if (auto* scene = dynamic_cast<BaseGame*>(target))
        engine::NotificationCenter::getInstance()->addObserver(scene, callfuncO_selector(BaseGame::Wifi),
                                                               "Wifi", nullptr);
}

void BaseGame::unregisterBatteryServer(engine::Ref* target) {
    engine::NotificationCenter::getInstance()->removeObserver(target, "Battery");
}

void BaseGame::unregisterWifiServer(engine::Ref* target) {
    engine::NotificationCenter::getInstance()->removeObserver(target, "Wifi");
}
