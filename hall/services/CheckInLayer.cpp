/*
 * Shows the check-in period to the player, sends today's check-in and plays the reward. A lobby
 * button press asks the hall's CheckIn object for the period, and once that is ready the dialog is
 * built from its fields. The receive item sends the request; its reply is parsed into the same
 * CheckIn object, then the lobby side reads addStatus there and swaps the dialog for the reward
 * animation or turns it into the failure view. Requests finish later through callbacks, so the
 * dialog and the lobby are retained while one is pending, and isRunning() is tested before the
 * screen is touched.
 */
#include "hall/services/CheckInLayer.h"

#include <memory>
#include <new>
#include <utility>

#include "hall/core/GameConfig.h"
#include "hall/core/GameData.h"
#include "hall/core/HallCore.h"
#include "hall/core/HallInterface.h"
#include "hall/core/SafeFormat.h"
#include "hall/core/StringUtils.h"
#include "hall/scenes/RoomScene.h"
#include "hall/services/CheckIn.h"
#include "hall/ui/AudioEngine.h"
#include "hall/ui/NumberLabel.h"
#include "platform/engine/actions/ActionEase.h"
#include "platform/engine/actions/ActionInstant.h"
#include "platform/engine/actions/ActionInterval.h"
#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/art/Texture2D.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/input/Menu.h"
#include "platform/engine/input/MenuItemSprite.h"
#include "platform/engine/nodes/LabelTTF.h"
#include "platform/engine/nodes/Scale9Sprite.h"
#include "platform/engine/nodes/SpriteBatchNode.h"
#include "platform/engine/services/HttpRequest.h"
#include "platform/engine/services/HttpResponse.h"

using engine::Point;

namespace {

const char* text(const char* key) {
    return StringUtils::getStringById(key);
}

// The state belongs to the hall, not to a dialog, so it can still be read after the dialog has
// been removed.
CheckIn& hallCheckIn() {
    return CheckIn::of(HallCore::sharedHallCore());
}

// Adds the visible origin because the visible area need not start at 0,0: an origin of (0, 40)
// with a size of 960 x 560 gives (480, 320).
Point visibleCentre() {
    engine::Director* director = engine::Director::getInstance();
    const Point origin = director->getVisibleOrigin();
    const engine::Size visible = director->getVisibleSize();
    return Point(origin.x + visible.width / 2, origin.y + visible.height / 2);
}

// Returns null when the normal frame is not in the frame cache, so callers test the result and
// leave the item out.
engine::MenuItemSprite* frameItem(const char* normal, const char* pressed, engine::Ref* target,
                                  engine::SEL_MenuHandler selector) {
    engine::Sprite* n = engine::Sprite::createWithSpriteFrameName(normal);
    engine::Sprite* p = engine::Sprite::createWithSpriteFrameName(pressed);
    if (!n) return nullptr;
    return engine::MenuItemSprite::create(n, p, target, selector);
}

engine::LabelTTF* label(const std::string& s, float size, const engine::Color3B& colour,
                        const Point& anchor) {
    engine::LabelTTF* l = engine::LabelTTF::create(s.c_str(), "Arial", size);
    if (!l) return nullptr;
    l->setAnchorPoint(anchor);
    l->setColor(colour);
    return l;
}

}  // namespace

// ---- the dialog

CheckInLayer* CheckInLayer::create(RoomScene* lobby) {
    // The nothrow form gives null when memory runs out, hence the null test ahead of init.
    CheckInLayer* layer = new (std::nothrow) CheckInLayer();
    return engine::finishCreate(layer, layer != nullptr && layer->init(lobby));
}

bool CheckInLayer::init(RoomScene* lobby) {
    if (!DialogBase::initWithColor(engine::Color4B(0, 0, 0, 127))) return false;
    lobby_ = lobby;
    // Set before the sheets below are loaded, so that the colours of the .pvr.ccz pictures,
    // already multiplied by their alpha, are blended correctly.
    engine::Texture2D::PVRImagesHavePremultipliedAlpha(true);
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    // Sprites further down are looked up by frame name, so the sheets have to be registered first.
    frames->addSpriteFramesWithFile("checkin.plist");
    frames->addSpriteFramesWithFile("h_info_dialog.plist");
    frames->addSpriteFramesWithFile("base_all.plist");  // the titled frame and the close item
    engine::SpriteBatchNode* batch = engine::SpriteBatchNode::create("checkin.pvr.ccz", 29);
    if (!batch) return false;
    addChild(batch, 1, kBatchTag);

    const Point c = visibleCentre();
    engine::Sprite* frame = engine::Sprite::createWithSpriteFrameName("h_titledialog_bg.png");
    // f is the anchor for the board and the cells; it falls back to the visible centre when the
    // frame picture is absent, and frameSize then stays zero.
    Point f = c;
    engine::Size frameSize;
    if (frame) {
        frame->setPosition(c);
        addChild(frame, 0);
        f = frame->getPosition();
        frameSize = frame->getContentSize();
    }
    if (engine::Sprite* title = engine::Sprite::createWithSpriteFrameName("checkin_bg_title.png")) {
        title->setPosition(Point(c.x, c.y + frameSize.height * 5 / 11));
        // A sheet whose picture is not the batch's own texture draws the heading beside the batch.
        if (title->getTexture() == batch->getTexture()) {
            batch->addChild(title);
        } else {
            // The same z as the batch, so the heading stays above the frame and the board at z 0.
            addChild(title, 1);
        }
    }
    if (engine::Scale9Sprite* board =
            engine::Scale9Sprite::createWithSpriteFrameName("checkin_bg.png", engine::Rect(21, 21, 21, 21))) {
        board->setPreferredSize(engine::Size(864, 282));
        board->setPosition(f + Point(0, -20));
        addChild(board, 0);
    }

    const CheckIn& state = hallCheckIn();
    const int n = static_cast<int>(state.rewards.size());
    if (n > 0) {
        int offset = 0;
        int count = n;
        // Up to five days fit on one page and start at offset 0. A longer period shows the page of
        // five holding firstCheckedIndex: with 7 days and index 6 the offset is 6 / 5 * 5 = 5 and
        // the count is 2, while index 3 gives offset 0 and count 5.
        if (n >= 6) {
            offset = state.firstCheckedIndex / 5 * 5;  // -1 gives 0
            if (offset < 0) offset = 0;
            count = n - offset < 5 ? n - offset : 5;
        }
        // Day numbers are counted on from the first reward, not read from each one, which relies
        // on the period's days being consecutive: a first day of 1 and offset 5 label the page
        // from 6.
        const int firstDay = state.rewards[0].ContinueJoinNum + offset;
        for (int i = 0; i < count && i < 5; ++i) {
            const Reward& r = state.rewards[offset + i];
            // IsRewarded is tested first, so a day that has both flags is drawn as checked and not
            // as still to check.
            const int type = r.IsRewarded ? CCheckInCell::kChecked
                                          : (r.IsCheck ? CCheckInCell::kToCheck : CCheckInCell::kNotReached);
            CCheckInCell* cell = CCheckInCell::create(firstDay + i, r.SilverNum, r.Type, type);
            if (!cell) continue;
            cell->setAnchorPoint(Point(0.5f, 0));
            // The sum reduces to 170 * (i - 2) from the frame's centre: cells 0 to 4 stand at
            // -340, -170, 0, 170 and 340. A shorter page keeps the same places and so fills from
            // the left.
            cell->setPosition(Point(f.x + 170 * (i - 2.5f) + 85, f.y - 135));
            // Tags run from kFirstCellTag in page order; showSorry uses that range to take the
            // cells away.
            addChild(cell, 1, kFirstCellTag + i);
        }
    }

    HC_LOGI("checkin state %d", state.queryStatus);
    if (engine::LabelTTF* status = label(text(CheckIn::statusTextKey(state.queryStatus)), 33,
                                         engine::Color3B(50, 31, 0), Point(0, 1))) {
        // The label is anchored at its top left corner, so longer texts grow to the right from 50
        // units inside the frame's left edge.
        status->setPosition(Point(f.x - frameSize.width / 2 + 50, c.y + 180));
        addChild(status, 1);
    }

    menu_ = engine::Menu::create();
    if (!menu_) return false;
    menu_->setPosition(Point(0, 0));
    if (engine::MenuItemSprite* close = frameItem("h_dialog_close_normal.png", "h_dialog_close_press.png",
                                                  this, menu_selector(CheckInLayer::menuCloseCallback))) {
        close->setAnchorPoint(Point(1, 1));
        close->setPosition(Point(c.x + 470, c.y + 305));
        menu_->addChild(close);
    }
    if (engine::MenuItemSprite* receive = frameItem("checkin_btn_normal.png", "checkin_btn_press.png", this,
                                                    menu_selector(CheckInLayer::menuReceiveCallback))) {
        receive->setPosition(Point(c.x, c.y - 220));
        // The item is created in every state and only hidden when the query status is not 1, so
        // check-in is offered for that status alone.
        receive->setVisible(state.queryStatus == 1);
        menu_->addChild(receive, 0, kReceiveTag);
    }
    addChild(menu_, 1);
    return true;
}

// Returns true whether or not the menu takes the touch, which keeps the dialog modal: touches
// beside its items are claimed too. While the menu is already following a touch, a further one is
// claimed but its start is not passed on.
bool CheckInLayer::ccTouchBegan(engine::Touch* touch, engine::Event* event) {
    if (menuTouched_) return true;
    menuTouched_ = menu_ && menu_->ccTouchBegan(touch, event);
    return true;
}

void CheckInLayer::ccTouchMoved(engine::Touch* touch, engine::Event* event) {
    // menuTouched_ becomes true only when menu_ exists and accepted the touch, so no null test is
    // needed here or in the two handlers below.
    if (menuTouched_) menu_->ccTouchMoved(touch, event);
}

void CheckInLayer::ccTouchEnded(engine::Touch* touch, engine::Event* event) {
    if (!menuTouched_) return;
    // Cleared before the menu is told, because ending the touch can run an item's callback, and
    // the close and OK callbacks remove this dialog.
    menuTouched_ = false;
    menu_->ccTouchEnded(touch, event);
}

void CheckInLayer::ccTouchCancelled(engine::Touch* touch, engine::Event* event) {
    if (!menuTouched_) return;
    menuTouched_ = false;
    menu_->ccTouchCancelled(touch, event);
}

void CheckInLayer::onExit() {
    DialogBase::onExit();
}

void CheckInLayer::menuCloseCallback(engine::Ref*) {
    AudioEngine::shareAudioEngine()->playPressEffect();
    // Has to stay the last step: removal can drop the last reference to the dialog, so no member
    // may be used after it.
    removeFromParentAndCleanup(true);
}

void CheckInLayer::menuOkCallback(engine::Ref*) {
    AudioEngine::shareAudioEngine()->playPressEffect();
    removeFromParentAndCleanup(true);
}

void CheckInLayer::menuReceiveCallback(engine::Ref*) {
    AudioEngine::shareAudioEngine()->playPressEffect();
    addCheckIn();
}

// Takes a reference to the dialog for the length of the request, since the player can close it
// before the reply comes. It is given back exactly once: by the callback after handling the reply,
// or below when nothing was sent.
void CheckInLayer::addCheckIn() {
    HallCore* hall = HallCore::sharedHallCore();
    retain();  // alive until the reply has been handled
    const bool sent = CheckIn::sendRequest(CheckIn::kAddCheckIn, CheckIn::currentRequestValues(hall),
                                           [this](engine::HttpResponse* response) {
                                               onAddCheckInCompleted(nullptr, response);
                                               release();
                                           });
    if (!sent) {
        // With no request there is no callback to give the reference back, and the overlay has not
        // been shown yet.
        release();
        return;
    }
    if (lobby_) lobby_->showWaitingProcess(1, 15, RoomScene::kWaitCheckIn);
}

void CheckInLayer::onAddCheckInCompleted(engine::HttpClient*, engine::HttpResponse* response) {
    // Done ahead of the early returns, so the overlay also goes away when the request failed or
    // the dialog was closed meanwhile.
    if (lobby_) lobby_->hideWaitingProcess();
    // A dialog that is no longer running has left the screen, so the reply is not processed
    // further.
    if (!isRunning() || !response) return;
    if (!response->isSucceed()) {
        HC_LOGI("onAddCheckInCompleted response failed, error code: %ld, tag:%s", response->getResponseCode(),
                response->getHttpRequest()->getTag().c_str());
        // A failed request leaves the dialog as it was, with the receive item still there for
        // another try.
        return;
    }
    const std::string body = response->getResponseDataString();
    if (body.empty()) return;
    CheckIn& state = hallCheckIn();
    state.parseAddCheckInData(body.c_str());
    // Only status 1 counts as success. The cached reply is then marked as checked in and the day
    // is stored, so a later opening today can be served from the cache with the new state.
    if (state.addStatus == 1) {
        state.OnAddCheckInSucceeded();
        state.SetLastCheckInDay();
    }
    // This call may remove the dialog from the lobby; the reference taken in addCheckIn keeps the
    // object alive until the callback's release.
    if (lobby_) onLobbyCheckInCompleted(lobby_);
}

// Turns the open dialog into the failure view. The menu itself is kept, because the close item
// lives in it and the OK item is added to it.
void CheckInLayer::showSorry(const char* message) {
    // Covers all five possible cell tags, 2 to 6, although a short page has used only the first of
    // them.
    for (int tag = kFirstCellTag; tag < kFirstCellTag + 5; ++tag) removeChildByTag(tag, true);
    if (menu_) menu_->removeChildByTag(kReceiveTag, true);
    const Point c = visibleCentre();
    if (engine::Sprite* sorry = engine::Sprite::createWithSpriteFrameName("checkin_sorry.png")) {
        sorry->setAnchorPoint(Point(0, 1));
        sorry->setPosition(Point(c.x - 81, c.y + 116));
        addChild(sorry, 1);
    }
    // A null message becomes an empty text, as std::string cannot be built from a null pointer.
    if (engine::LabelTTF* l =
            label(message ? message : "", 32, engine::Color3B(247, 255, 191), Point(0.5f, 1))) {
        l->setPosition(Point(c.x, c.y - 69));
        addChild(l, 1);
    }
    if (engine::MenuItemSprite* ok = frameItem("checkin_ok_normal.png", "checkin_ok_press.png", this,
                                               menu_selector(CheckInLayer::menuOkCallback))) {
        ok->setPosition(Point(c.x, c.y - 220));
        if (menu_) menu_->addChild(ok);
    }
}

std::string CheckInLayer::genCheckInUrl(int type) {
    // The time comes from CheckIn::now(), so a clock installed with setClock also decides the
    // address made here.
    return CheckIn::genCheckInUrl(type, CheckIn::currentRequestValues(HallCore::sharedHallCore()),
                                  CheckIn::now());
}

std::string CheckInLayer::getBaseUrl() {
    return CheckIn::currentRequestValues(HallCore::sharedHallCore()).baseUrl;
}

// ---- the lobby's side

void CheckInLayer::onLobbyButton(RoomScene* lobby) {
    // Recorded before the checks below, so a press that leads nowhere is counted as well.
    HallInterface::recordHallEvent(20);
    AudioEngine::shareAudioEngine()->playPressEffect();
    HallCore* hall = HallCore::sharedHallCore();
    if (!lobby->buttonClickable(RoomScene::kWaitCheckIn)) return;
    if (!hall->getGameData() || !hall->getGameData()->getConfig().isCheckinSupport()) return;
    CheckIn& state = CheckIn::of(hall);
    // A cached answer opens the dialog at once; a query waits under the overlay.
    auto progress = std::make_shared<std::pair<bool, bool>>(false, false);  // answered, overlay shown
    // Keeps the lobby alive until the period is answered; the callback releases it on success and
    // failure alike.
    lobby->retain();
    // The callback can run inside openPeriod, when the cache answers, or after this function has
    // returned. The pair is therefore shared and not a plain local: the late callback still needs
    // it.
    state.openPeriod(CheckIn::currentRequestValues(hall), [lobby, progress](bool ok) {
        progress->first = true;
        if (progress->second) lobby->hideWaitingProcess();
        // The player may have left the lobby during the query, and then no dialog is opened on it.
        if (ok && lobby->isRunning()) onCheckInLayerShow(lobby);
        lobby->release();
    });
    // With a cached answer the first flag is already true here, so no overlay appears that nobody
    // would hide. Otherwise the second flag is set, which tells the later callback to hide it.
    if (!progress->first) {
        progress->second = true;
        lobby->showWaitingProcess(1, 15, RoomScene::kWaitCheckIn);
    }
}

void CheckInLayer::onCheckInLayerShow(RoomScene* lobby) {
    if (CheckInLayer* dialog = CheckInLayer::create(lobby)) {
        dialog->setPosition(Point(0, 0));
        // onLobbyCheckInCompleted finds the dialog again through this tag, so both must use the
        // same one.
        lobby->addChild(dialog, kLobbyZ, kLobbyTag);
    }
}

void CheckInLayer::onLobbyCheckInCompleted(RoomScene* lobby) {
    const CheckIn& state = hallCheckIn();
    // Null when the lobby has no dialog under the tag; both outcomes below allow for that.
    CheckInLayer* dialog = dynamic_cast<CheckInLayer*>(lobby->getChildByTag(kLobbyTag));
    if (state.addStatus == 1) {
        HallInterface::recordHallEvent(21);
        if (dialog) dialog->removeFromParentAndCleanup(true);
        const int i = state.firstCheckedIndex;
        // The index is -1 when no day was found, and the list may be empty; in those cases the
        // dialog closes without a reward animation.
        if (i >= 0 && i < static_cast<int>(state.rewards.size())) {
            showCheckInSuccessLayer(lobby, state.rewards[i].SilverNum, state.rewards[i].Type);
        }
        return;
    }
    if (dialog) dialog->showSorry(state.addMessage.c_str());
}

void CheckInLayer::showCheckInSuccessLayer(RoomScene* lobby, int silver, int type) {
    // Takes away an animation that is still running, so two never overlap; leaving the scene also
    // stops its sound through onExit.
    lobby->removeChildByTag(kSuccessTag, true);
    if (CheckinSuccessLayer* layer = CheckinSuccessLayer::create(silver, type)) {
        layer->setPosition(Point(0, 0));
        lobby->addChild(layer, kSuccessZ, kSuccessTag);
    }
}

// ---- one day

CCheckInCell* CCheckInCell::create(int day, int amount, int rewardType, int cellType) {
    CCheckInCell* cell = new (std::nothrow) CCheckInCell();
    return engine::finishCreate(cell, cell != nullptr && cell->init(day, amount, rewardType, cellType));
}

bool CCheckInCell::init(int day, int amount, int rewardType, int cellType) {
    const char* plane = nullptr;
    const char* icon = nullptr;
    switch (cellType) {
        case kNotReached:
            plane = "checkin_plane_notcheck.png";
            icon = "checkin_icon_disable.png";
            break;
        case kChecked:
            plane = "checkin_plane_checked.png";
            icon = "checkin_icon_enable.png";
            break;
        case kToCheck:
            plane = "checkin_plane_tocheck.png";
            icon = "checkin_icon_enable.png";
            break;
        default:
            // An unknown cell type fails the creation, and the dialog then skips that day.
            return false;
    }
    if (!initWithSpriteFrameName(plane)) return false;
    const engine::Size size = getContentSize();
    const float w = size.width;
    const float h = size.height;
    // Checked days and the day to check share the bright text colours; days not yet reached are
    // grey.
    const bool reached = cellType != kNotReached;
    const engine::Color3B grey(231, 225, 214);
    if (engine::LabelTTF* dayLabel = label(SafeFormat::format(text("HLS_CHECKIN_DAY"), day), 24,
                                           reached ? engine::Color3B(238, 253, 199) : grey, Point(0.5f, 1))) {
        dayLabel->setPosition(Point(w / 2, 220));
        addChild(dayLabel);
        dayLabel_ = dayLabel;
    }
    if (engine::Sprite* i = engine::Sprite::createWithSpriteFrameName(icon)) {
        i->setPosition(Point(w / 2, h / 2 + 5));
        addChild(i);
    }
    std::string amountText;
    if (rewardType == 1) amountText = SafeFormat::format(text("HLS_CHECKIN_DEPOSITE"), amount);
    if (rewardType == 6) amountText = SafeFormat::format(text("HLS_CHECKIN_SCORE"), amount);
    // Other reward types get no amount text, and amountLabel_ stays null for them.
    if (rewardType == 1 || rewardType == 6) {
        if (engine::LabelTTF* a =
                label(amountText, 27, reached ? engine::Color3B(255, 219, 53) : grey, Point(0.5f, 0))) {
            a->setPosition(Point(w / 2, 23));
            addChild(a);
            amountLabel_ = a;
        }
    }
    cover_ = engine::Sprite::createWithSpriteFrameName("checkin_cover.png");
    if (cover_) {
        cover_->setAnchorPoint(Point(0, 0));
        cover_->setPosition(Point(0, 0));
        const engine::Size cs = cover_->getContentSize();
        // Guards the divisions below. The cover is stretched to 101% of the cell's width and 95%
        // of its height: a cell 160 wide with a cover picture 100 wide gives a horizontal scale of
        // 1.616.
        if (cs.width > 0 && cs.height > 0) {
            cover_->setScaleX(w * 1.01f / cs.width);
            cover_->setScaleY(h * 0.95f / cs.height);
        }
        // Created for every cell type but shown only on checked days. It is added after the texts
        // and the icon, so it lies over them.
        cover_->setVisible(cellType == kChecked);
        addChild(cover_);
    }
    if (cellType == kToCheck) {
        if (engine::Sprite* mark = engine::Sprite::createWithSpriteFrameName("checkin_icon_tocheck.png")) {
            mark->setAnchorPoint(Point(1, 0));
            mark->setPosition(Point(w - 5, 5));
            addChild(mark);
        }
    }
    return true;
}

// ---- the reward animation

SuccessLabel* SuccessLabel::create(int amount, int rewardType) {
    SuccessLabel* l = new (std::nothrow) SuccessLabel();
    return engine::finishCreate(l, l != nullptr && l->init(amount, rewardType));
}

// Lines up the plus sign, the digits and the picture of the reward's kind from left to right, each
// starting where the previous one ends. With widths of 30, 80 and 60 the digits start at 30, the
// kind at 110 and the total is 170. A missing piece takes up no room.
bool SuccessLabel::init(int amount, int rewardType) {
    if (!engine::Sprite::init()) return false;
    // Loaded here as well, so the label does not depend on the dialog having registered the sheet.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("checkin.plist");
    float width = 0;
    float height = 0;
    if (engine::Sprite* add = engine::Sprite::createWithSpriteFrameName("success_add.png")) {
        add->setAnchorPoint(Point(0, 0));
        add->setPosition(Point(0, 0));
        addChild(add);
        width += add->getContentSize().width;
    }
    const std::string digits = std::to_string(amount);
    NumberLabel* number = NumberLabel::createWithString(digits.c_str(), "success_number.plist",
                                                        "success_number.png", "success_");
    float digitsRight = width;
    if (number) {
        number->setAnchorPoint(Point(0, 0));
        number->setPosition(Point(width, 0));
        addChild(number);
        digitsRight = width + number->getContentSize().width;
        width = digitsRight;
        height = number->getContentSize().height;
    }
    // Types 1 and 5 share the deposit picture and 6 has the score picture; any other type shows
    // only the plus sign and the number.
    const char* kind = rewardType == 1 || rewardType == 5 ? "success_deposit.png"
                       : rewardType == 6                  ? "success_score.png"
                                                          : nullptr;
    if (kind) {
        if (engine::Sprite* k = engine::Sprite::createWithSpriteFrameName(kind)) {
            k->setAnchorPoint(Point(0, 0));
            k->setPosition(Point(digitsRight, 0));
            addChild(k);
            width += k->getContentSize().width;
            // Set only once the picture exists, so getKindFrame() stays empty when the frame could
            // not be found.
            kindFrame_ = kind;
        }
    }
    // Gives the sprite the size of the whole row, which the layer's centre anchor needs to place
    // it in the middle. The height is that of the digits alone.
    setContentSize(engine::Size(width, height));
    return true;
}

CheckinSuccessLayer* CheckinSuccessLayer::create(int amount, int rewardType) {
    CheckinSuccessLayer* l = new (std::nothrow) CheckinSuccessLayer();
    return engine::finishCreate(l, l != nullptr && l->init(amount, rewardType));
}

bool CheckinSuccessLayer::init(int amount, int rewardType) {
    if (!engine::Layer::init()) return false;
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("h_info_dialog.plist");
    label_ = SuccessLabel::create(amount, rewardType);
    if (!label_) return false;
    label_->setAnchorPoint(Point(0.5f, 0.5f));
    label_->setPosition(visibleCentre());
    // Starts at nothing, so the first frame does not flash the label at full size before the
    // action begins.
    label_->setScale(0);
    addChild(label_);
    // Grows to full size within one second, overshooting slightly before it settles, and then the
    // layer removes itself. The action runs on label_, a child of this layer, so the captured
    // pointer is used while the layer still holds it. The closing nullptr ends the argument list.
    label_->runAction(engine::Sequence::create(
        engine::EaseBackOut::create(engine::ScaleTo::create(1.0f, 1.0f)),
        engine::CallFunc::create([this] { removeFromParentAndCleanup(true); }), nullptr));
    return true;
}

void CheckinSuccessLayer::onEnter() {
    engine::Layer::onEnter();
    // The id is kept because onExit needs it to stop exactly this sound.
    effectId_ = AudioEngine::shareAudioEngine()->playHallEffect("chouma", true);
}

void CheckinSuccessLayer::onExit() {
    // Reached both when the animation ends by itself and when the layer is replaced or the lobby
    // goes, so the sound does not outlast the picture.
    AudioEngine::shareAudioEngine()->stopEffect(effectId_);
    engine::Layer::onExit();
}
