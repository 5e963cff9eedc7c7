// The table scene's game channel and side features: the room's lottery over the game channel, the
// notice board, the low-battery settings and sharing to WeChat with the package's picture or a
// screenshot.

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "game/BmPlane.h"
#include "game/CGameApp.h"
#include "game/CGameRequest.h"
#include "game/CSharePlane.h"
#include "game/Game.h"
#include "game/GameDelegateEx.h"
#include "hall/core/StringUtils.h"
#include "hall/ui/CVexoUtil.h"
#include "hall/ui/Toast.h"
#include "platform/engine/actions/ActionInstant.h"
#include "platform/engine/actions/ActionInterval.h"
#include "platform/engine/actions/Animate.h"
#include "platform/engine/art/AnimationCache.h"
#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/base/String.h"
#include "platform/engine/controls/ScrollView.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/input/Menu.h"
#include "platform/engine/input/MenuItemSprite.h"
#include "platform/engine/nodes/LabelTTF.h"
#include "platform/engine/nodes/Sprite.h"
#include "platform/engine/services/FileUtils.h"
#include "platform/engine/services/UserDefault.h"

using engine::Point;
namespace share = engine::share;

namespace {

// Z orders among the scene's children: the lottery and share buttons sit lowest at 3, the notice
// at 85 passes over them, the share picker at 99 covers both, and the lottery dialog at 1001 lies
// above the rest. kNoticeViewZ counts only inside the notice container.
constexpr int kLotteryZ = 3;
constexpr int kLotteryDialogZ = 1001;
constexpr int kLotteryAnimationTag = 0x107;  // the animation's action on the lottery sprite
constexpr int kNoticeZ = 85;
constexpr int kNoticeViewTag = 1000;
constexpr int kNoticeViewZ = 3;
// Timing of the board: one notice scrolls for 20 s. bbsCallback then waits 5 s when more texts are
// queued, or 180 s before the board's own text returns.
constexpr float kNoticeSeconds = 20.0f;
constexpr float kNoticeIdleSeconds = 180.0f;
constexpr float kNoticeQueueSeconds = 5.0f;
constexpr float kNoticeFirstSeconds = 5.0f;
constexpr int kSharePickerZ = 99;
constexpr int kShareOkZ = 4;
// A phone number travels as 11 characters and a NUL.
constexpr unsigned int kPhoneRecordBytes = 12;
// The screenshot's scale: screens larger than this are captured in proportion.
constexpr float kShotWidth = 1196.0f;
constexpr float kShotHeight = 720.0f;

Point visibleOrigin() {
    return engine::Director::getInstance()->getVisibleOrigin();
}

engine::Size visibleSize() {
    return engine::Director::getInstance()->getVisibleSize();
}

std::string text(const char* key) {
    return StringUtils::getStringById(key);
}

// The folder the share pictures go to, ending in '/': the device's screenshots folder, or the
// writable folder when the device names none (a bare name would land in the working folder).
std::string shareFolder() {
    // The device folder may be missing as a null pointer or as an empty string; both end in the
    // fallback below.
    engine::String* dir = CVexoUtil::getScreenShotsDir();
    std::string folder = dir ? std::string(dir->getCString(), dir->length()) : std::string();
    if (folder.empty()) folder = engine::FileUtils::getInstance()->getWritablePath();
    // The slash is added only to a folder that has a name. An empty one stays empty, because a
    // lone "/" would point the pictures at the root folder.
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

}  // namespace

// --- the game channel

int Game::REQ_SendDvrrMsgToServer(unsigned int msgId, unsigned int len, void* data, int ex) {
    // Without a request layer nothing is sent and the result is -1. A non-zero ex picks the Ex
    // form of the send; the senders in this file pass 0 and ignore the result.
    if (!m_pGameRequest) return -1;
    return ex ? m_pGameRequest->SendLqdzMsgToServerEx(msgId, len, data)
              : m_pGameRequest->SendLqdzMsgToServer(msgId, len, data, false);
}

// The unused float is the elapsed time that the scheduler hands to its selectors. The message has
// no payload, hence length 0 with a null pointer.
void Game::sendSearchDXInFo(float) {
    REQ_SendDvrrMsgToServer(LQDZ_MSG_SEARCH_DXINFO, 0, nullptr, 0);
}

void Game::sendAutoManAssist(float) {
    REQ_SendDvrrMsgToServer(LQDZ_MSG_AUTO_ASSIST, 0, nullptr, 0);
}

// --- the lottery

void Game::NTF_MoveMentEnd(_tagROOMMOVEMENTSET* state) {
    if (!state) return;
    // Only a negative state switches the lottery off; 0 already counts as running.
    if (state->nState < 0) {
        m_bLottery = 0;
        OPE_ShowActivityBount(false);
        return;
    }
    // The flag is set even in the middle of a hand, when the button stays hidden, so that
    // showLotteryAfterHand can bring the button up once the hand is over.
    m_bLottery = 1;
    if (!GetGameWinApp()->IsGameRunning()) OPE_ShowActivityBount(true);
}

void Game::NTF_HasPlayLottery(int* drawsLeft) {
    if (!drawsLeft) return;
    HC_LOGI(" case CHOUJIANG_S2C_HASPLAYLOTTERY , times = %d", *drawsLeft);
    m_bLottery = 1;
    // The int argument selects the overload that takes a number of draws: 3 shows the button with
    // a moving sprite, 0 shows the button with a still one. Passing a bool here would animate it
    // regardless of the count.
    if (!GetGameWinApp()->IsGameRunning()) OPE_ShowActivityBount(*drawsLeft);
}

void Game::showLotteryAfterHand() {
    // The number of draws is not kept, so this uses the bool overload and the sprite moves however
    // many draws are left.
    if (m_bLottery) OPE_ShowActivityBount(true);
}

bool Game::createLotteryButton() {
    // Built once and then reused. True promises only the button: the animation sprite may still be
    // null, so its users test it separately.
    if (m_pLotteryButton) return true;
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    // The frames must be in the cache before the sprites below are created by frame name. The
    // third sprite, for the disabled state, looks the same as the normal one.
    frames->addSpriteFramesWithFile("game_activity.plist");
    m_pLotteryButton = engine::MenuItemSprite::create(
        engine::Sprite::createWithSpriteFrameName("game_activity_bount.png"),
        engine::Sprite::createWithSpriteFrameName("game_activity_bountpush.png"),
        engine::Sprite::createWithSpriteFrameName("game_activity_bount.png"), this,
        menu_selector(Game::activityBountCallback));
    engine::Menu* menu = m_pLotteryButton ? engine::Menu::createWithItem(m_pLotteryButton) : nullptr;
    if (!menu) {
        HC_LOGW("Game::createLotteryButton , the lottery button cannot be made");
        // An item without a menu is forgotten, so the next call tries again and the other methods
        // see no button.
        m_pLotteryButton = nullptr;
        return false;
    }
    const Point o = visibleOrigin();
    m_pLotteryButton->setAnchorPoint(Point(0, 1));
    m_pLotteryButton->setPosition(Point(o.x + 10, o.y + visibleSize().height));
    // With the menu at the origin, the item's position is also its position in the scene, which
    // the placing of the animation below relies on.
    menu->setPosition(Point(0, 0));
    addChild(menu, kLotteryZ);
    frames->addSpriteFramesWithFile("game_lottery.plist");
    engine::AnimationCache::getInstance()->addAnimationsWithFile("game_lottery_animation.plist");
    m_pLotteryAnimation = engine::Sprite::createWithSpriteFrameName("game_lottery_1.png");
    if (m_pLotteryAnimation) {
        // Done after the button has its place, since the centre is taken from it. The sprite is a
        // child of the scene, not of the button, so hiding the button does not hide it; both are
        // switched together.
        CVexoUtil::placeNodeOnCenterToAnother(m_pLotteryAnimation, m_pLotteryButton, Point(0, 0));
        addChild(m_pLotteryAnimation, kLotteryZ);
    }
    return true;
}

void Game::animateLottery(bool run) {
    if (!m_pLotteryAnimation) return;
    // Stopping by tag first keeps repeated calls from stacking several endless actions on the
    // sprite, and it leaves other actions alone.
    m_pLotteryAnimation->stopActionByTag(kLotteryAnimationTag);
    if (!run) return;
    engine::Animation* a = engine::AnimationCache::getInstance()->animationByName("game_lottery_animation");
    if (!a) return;
    engine::Action* forever = engine::RepeatForever::create(engine::Animate::create(a));
    forever->setTag(kLotteryAnimationTag);
    m_pLotteryAnimation->runAction(forever);
}

void Game::OPE_ShowActivityBount(bool show) {
    // Only showing may create the button; hiding one that was never made does nothing.
    if (show && !createLotteryButton()) return;
    if (!m_pLotteryButton) return;
    m_pLotteryButton->setVisible(show);
    if (m_pLotteryAnimation) m_pLotteryAnimation->setVisible(show);
    animateLottery(show);
}

void Game::OPE_ShowActivityBount(int draws) {
    if (!createLotteryButton()) return;
    m_pLotteryButton->setVisible(true);
    if (m_pLotteryAnimation) m_pLotteryAnimation->setVisible(true);
    animateLottery(draws > 0);
}

void Game::OPE_StopAniLottery(bool stop) {
    // A false argument does not restart anything. The sprite comes back through either form of
    // OPE_ShowActivityBount, while the button itself stays visible here.
    if (!stop || !m_pLotteryAnimation) return;
    animateLottery(false);
    m_pLotteryAnimation->setVisible(false);
}

void Game::startDisenableLottery(float) {
    // Ends the wait begun in NTF_DealLotteryInfo. Only the button is enabled again; the sprite
    // stays hidden until the next OPE_ShowActivityBount.
    if (m_pLotteryButton) m_pLotteryButton->setEnabled(true);
}

void Game::activityBountCallback(engine::Ref*) {
    // A fixed 32-bit variable, so the payload is 4 bytes whatever type the getter returns.
    int32_t chair = GetGameWinApp()->GetChairNO();
    REQ_SendDvrrMsgToServer(LQDZ_MSG_PLAY_LOTTERY, sizeof chair, &chair, 0);
}

void Game::NTF_DealLotteryInfo(PLAYLOTTERYINFO* info) {
    if (!info) return;
    // The old dialog goes even when no new one follows, so at most one child carries the tag by
    // which NTF_DealLotteryResult finds it.
    removeChildByTag(kLotteryDialogTag, true);
    // A wait and a dialog do not exclude each other: the button can be locked for nWaitSeconds
    // while the dialog opens below.
    if (info->nWaitSeconds > 0) {
        if (m_pLotteryButton) m_pLotteryButton->setEnabled(false);
        OPE_StopAniLottery(true);
        scheduleOnce(schedule_selector(Game::startDisenableLottery), static_cast<float>(info->nWaitSeconds));
    }
    if (info->nRemainingTime < 1) {
        // The value on offer never passes the cap (the product of the two factors).
        const long long cap =
            std::max<long long>(INT_MIN, static_cast<long long>(info->nCapFactors[0]) * info->nCapFactors[1]);
        // With factors 100 and 50 the cap is 5000: a prize of 8000 becomes 5000, one of 3000
        // stays. The product is formed in 64 bits so it cannot overflow, and the INT_MIN floor
        // keeps the cast in range; a cap above the int range is never cast, as no int exceeds it.
        const int value = info->nPrizeValue > cap ? static_cast<int>(cap) : info->nPrizeValue;
        if (BmPlane* dialog = BmPlane::create(value, info->nDrawsLeft)) {
            dialog->setOwner(this);
            addChild(dialog, kLotteryDialogZ, kLotteryDialogTag);
        }
        HC_LOGI("Game::NTF_DealLotteryInfo , myself");
    } else {
        HC_LOGI("pInfo->nRemainingTime > 0 ,pInfo->nRemainingTime = %d", info->nRemainingTime);
    }
}

void Game::planeDidTouched(int tag) {
    if (tag != kLotteryDialogTag) return;  // the time plane's touches mean nothing here
    int32_t chair = GetGameWinApp()->GetChairNO();
    REQ_SendDvrrMsgToServer(LQDZ_MSG_DRAW_LOTTERY, sizeof chair, &chair, 0);
}

void Game::NTF_DealLotteryResult(GOTOLOTTERYRESULT* result) {
    // Results can name another player; those are dropped. The own result is shown only if the
    // dialog is still open, otherwise it is just logged.
    if (!result || result->nUserID != GetGameWinApp()->GetUserID()) return;
    if (auto* dialog = dynamic_cast<BmPlane*>(getChildByTag(kLotteryDialogTag)))
        dialog->showLotteryResult(result->nPrizeKind, result->nAmount);
    HC_LOGI("Game::NTF_DealLotteryResult , myself");
}

void Game::OPE_SendPhoneNumber(const char* number) {
    // Only a number of 11 ASCII digits goes out, in its 12-byte record.
    if (!BmPlane::isPhoneNumber(number)) {
        HC_LOGW("Game::OPE_SendPhoneNumber , not a phone number; nothing sent");
        return;
    }
    // The zero fill supplies the closing NUL: memcpy writes bytes 0 to 10 and byte 11 stays 0.
    char record[kPhoneRecordBytes] = {};
    std::memcpy(record, number, BmPlane::kPhoneDigits);
    REQ_SendDvrrMsgToServer(LQDZ_MSG_PHONE_NUMBER, kPhoneRecordBytes, record, 0);
}

// --- the notice board

void Game::startNoticeBoard() {
    if (m_bNoticeBoardStarted) return;
    m_bNoticeBoardStarted = true;
    // The board's own text first, then the game's tips one after another.
    std::vector<const char*> tips;
    GameDelegateEx::sharedLqdzGameDelegate()->getTips(tips);
    for (const char* tip : tips)
        if (tip && *tip) m_noticeQueue.push_back(tip);
    // Starts with startBBS, not with the queue. When that text ends, bbsCallback finds the tips
    // waiting and goes on with them.
    scheduleOnce(schedule_selector(Game::startBBS), kNoticeFirstSeconds);
}

void Game::OPE_QueueBBS(const char* notice) {
    if (!notice || !*notice) return;
    // The board also counts as idle in the pause between two notices. A text arriving then is
    // shown at once, ahead of those already queued, which follow after it.
    const bool idle = !m_pNoticeContainer || m_pNoticeContainer->getChildrenCount() == 0;
    if (idle) {
        OPE_ShowBBS(notice);
    } else {
        m_noticeQueue.push_back(notice);
    }
}

void Game::OPE_ShowBBS(const char* notice) {
    if (!m_pNoticeContainer) {
        m_pNoticeContainer = engine::Node::create();
        if (!m_pNoticeContainer) return;
        addChild(m_pNoticeContainer, kNoticeZ);
    }
    // Cancels whichever turn is pending, so that no timer replaces this notice halfway. The next
    // turn is set by bbsCallback when the scroll ends.
    unschedule(schedule_selector(Game::startBBS));
    unschedule(schedule_selector(Game::startBBSFromQueue));
    m_pNoticeContainer->removeAllChildrenWithCleanup(true);

    // The cache is tried first and the frame file loaded only on a miss, because the board may
    // come up before the lottery or share button has loaded it.
    engine::Sprite* back = engine::Sprite::createWithSpriteFrameName("game_bbs_bk.png");
    if (!back) {
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("game_activity.plist");
        back = engine::Sprite::createWithSpriteFrameName("game_bbs_bk.png");
    }
    if (!back) return;
    const Point o = visibleOrigin();
    const engine::Size vs = visibleSize();
    back->setAnchorPoint(Point(0.5f, 1));
    back->setPosition(Point(o.x + vs.width / 2, o.y + vs.height));
    m_pNoticeContainer->addChild(back);

    const engine::Size bs = back->getContentSize();
    engine::LabelTTF* label = engine::LabelTTF::create(notice ? notice : "", "Arial", 24);
    engine::ScrollView* view = engine::ScrollView::create(bs);
    if (!label || !view) return;
    label->setColor(engine::Color3B(211, 255, 189));
    label->setAnchorPoint(Point(0, 0));
    label->setPosition(Point(0, (bs.height - label->getContentSize().height) / 2));
    // The background hangs from its top centre, the view is placed by its lower left corner. A 600
    // x 40 background at (640, 720) puts the view at (340, 680).
    view->setPosition(back->getPosition() - Point(bs.width / 2, bs.height));
    view->addChild(label);
    // Shifts the content by the full width, so the text starts just outside the right edge.
    view->setContentOffset(Point(bs.width, 0));
    view->setTouchEnabled(false);
    m_pNoticeContainer->addChild(view, kNoticeViewZ, kNoticeViewTag);
    // The duration is fixed and the path is the label's own width, so longer texts run faster:
    // 2000 units wide moves at 100 per second, 400 at 20.
    label->runAction(engine::Sequence::createWithTwoActions(
        engine::MoveTo::create(kNoticeSeconds, Point(-label->getContentSize().width, label->getPositionY())),
        engine::CallFunc::create([this] { bbsCallback(); })));
}

void Game::bbsCallback() {
    // Runs from the label's own action: the label goes at the end of this frame's step.
    if (m_pNoticeContainer) m_pNoticeContainer->removeAllChildrenWithCleanup(true);
    if (m_noticeQueue.empty()) {
        scheduleOnce(schedule_selector(Game::startBBS), kNoticeIdleSeconds);
    } else {
        scheduleOnce(schedule_selector(Game::startBBSFromQueue), kNoticeQueueSeconds);
    }
}

void Game::startBBSFromQueue(float) {
    if (m_noticeQueue.empty()) return;
    // Copied before the pop, which destroys the queued string; the pointer passed on must stay
    // valid during the call.
    const std::string next = m_noticeQueue.front();
    m_noticeQueue.pop_front();
    OPE_ShowBBS(next.c_str());
}

void Game::startBBS(float) {
    // A notice already on the board is left to finish; this text then simply skips its turn.
    if (!m_pNoticeContainer || m_pNoticeContainer->getChildrenCount() == 0)
        OPE_ShowBBS(StringUtils::getStringById("G_BBS_TEXT"));
}

// --- low battery

void Game::LowPower() {
    // Stored only: the sound settings take them when they are next loaded.
    engine::UserDefault* store = engine::UserDefault::getInstance();
    store->setFloatForKey("background_vol", 0.5f);
    store->setFloatForKey("game_vol", 0.5f);
    store->setIntegerForKey("save_energine", 1);
    store->setIntegerForKey("silence_mode", 1);
    store->setIntegerForKey("screen_bright", 182);
    // Writes the values out now rather than leaving it to a later save, as the battery may run out
    // first.
    store->flush();
}

// --- sharing

Game::ShareOwner::~ShareOwner() {
    // The key is this member's own address, the same one shareToPlatform passes as &m_shareOwner.
    // That is why the struct cannot be copied: a copy would have another address and cancel
    // nothing.
    share::ShareKit::getInstance()->cancelHandlers(this);
}

void Game::showShareBtn(bool show) {
    engine::Node* button = getChildByTag(kShareButtonTag);
    // Created only when it must be shown. The tag belongs to the menu, so the visibility set at
    // the end covers the item inside it.
    if (!button && show) {
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("game_activity.plist");
        engine::MenuItemSprite* item =
            engine::MenuItemSprite::create(engine::Sprite::createWithSpriteFrameName("game_share.png"),
                                           engine::Sprite::createWithSpriteFrameName("game_sharepush.png"),
                                           this, menu_selector(Game::menuShareCallback));
        engine::Menu* menu = item ? engine::Menu::createWithItem(item) : nullptr;
        if (!menu) return;
        const Point o = visibleOrigin();
        item->setAnchorPoint(Point(0, 1));
        // Same left edge as the lottery button, 84 lower: with a visible height of 720 and origin
        // 0 the tops are at 720 and 636.
        item->setPosition(Point(o.x + 10, o.y + visibleSize().height - 84));
        menu->setPosition(Point(0, 0));
        addChild(menu, kLotteryZ, kShareButtonTag);
        button = menu;
    }
    if (button) button->setVisible(show);
}

void Game::menuShareCallback(engine::Ref*) {
    // One picker at a time; further taps are ignored until onShared or the picker itself removes
    // it.
    if (getChildByTag(kSharePlaneTag)) return;
    if (CSharePlane* picker = CSharePlane::create(this)) {
        picker->setPosition(Point(0, 0));
        addChild(picker, kSharePickerZ, kSharePlaneTag);
    }
}

void Game::shareToPlatform(int platform, bool screenshot, bool link, share::ShareHandler handler) {
    // Neither this return nor the one for a missing chat app calls the handler, so a caller must
    // not count on an outcome for every request.
    if (platform != share::kPlatformWeChatSession && platform != share::kPlatformWeChatTimeline) return;
    const bool installed =
        CVexoUtil::isAppInstalled(StringUtils::getStringById("G_SHARE_WEIXIN_PACKAGENAME"));
    HC_LOGI("bInstalled = %d", installed ? 1 : 0);
    if (!installed) {
        HC_LOGI("WeiXin Not Installed");
        Toast::show(StringUtils::getStringById("G_SHARE_NO_WEIXIN"), Toast::kShort, this);
        return;
    }

    share::ShareContent content;
    content["title"] = text("G_SHARE_TITLE");
    content["text"] = text("G_SHARE_TEXT");
    content["comment"] = text("G_SHARE_COMMENT");
    content["siteUrl"] = text("G_SHARE_SITEURL");
    content["site"] = text("G_SHARE_SITE");
    if (link) {
        content["url"] = text("G_SHARE_URL");
        content["type"] = "2";
    } else {
        content["type"] = "1";
    }
    HC_LOGI("bUseUR = %d", link ? 1 : 0);

    const std::string folder = shareFolder();
    bool needShot = screenshot;
    if (!needShot) {
        engine::FileUtils* files = engine::FileUtils::getInstance();
        const std::string source = files->fullPathForFilename("sharepic.jpg");
        const std::string copy = folder + "sharepicCopy.jpg";
        // A copy left by an earlier share is used as it is, without comparing it with the packaged
        // picture.
        bool copied = files->isFileExist(copy);
        if (!copied) copied = !source.empty() && CVexoUtil::CopyFile(source.c_str(), copy.c_str());
        HC_LOGI("bCopyed = %d dstFilePath = %s", copied ? 1 : 0, copy.c_str());
        if (copied) {
            content["imagePath"] = copy;
        } else {
            needShot = true;
        }
    }
    if (needShot) {
        HC_LOGI("bNeedScreenShot");
        const std::string shot = folder + "ScreenShot_Lqdz.jpg";
        const float w = CVexoUtil::getScreenWidth();
        const float h = CVexoUtil::getScreenHeight();
        // Each axis has its own divisor, never below 1: a 1920 x 1080 screen gives about 1.61 and
        // 1.5, a 1000 x 600 one gives 1 and 1.
        const float sx = w > kShotWidth ? w / kShotWidth : 1.0f;
        const float sy = h > kShotHeight ? h / kShotHeight : 1.0f;
        // If the capture fails, imagePath stays unset and the share still goes out with its texts.
        if (CVexoUtil::CaptureCurrentScene(shot.c_str(), sx, sy)) {
            HC_LOGI("ScreenShot OK");
            content["imagePath"] = shot;
        } else {
            HC_LOGI("ScreenShot Failed");
        }
    }
    share::ShareKit::getInstance()->share(platform, content, handler, &m_shareOwner);
}

void Game::shareResultHandler(share::ShareState state, int platform, const share::ShareContent&,
                              const std::string&) {
    // Begin is no outcome; the picker stays for the final state.
    if (state == share::ShareState::Begin) return;
    // The scene is looked up when the result arrives, since a static callback holds no scene of
    // its own and the table may have closed meanwhile.
    if (Game* scene = Game::sharedGameScene()) scene->onShared(state, platform);
}

void Game::onShared(share::ShareState state, int) {
    const bool ok = state == share::ShareState::Success;
    HC_LOGI(ok ? "Shared OK" : "Shared Failed");
    // The picker goes on success and failure alike; an earlier confirmation is removed only when a
    // new one is about to replace it.
    removeChildByTag(kSharePlaneTag, true);
    if (!ok) return;
    removeChildByTag(kShareOkTag, true);
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("game_activity.plist");
    engine::Sprite* done = engine::Sprite::createWithSpriteFrameName("game_ShareOK.png");
    if (!done) return;
    done->setAnchorPoint(Point(0.5f, 0));
    done->setPosition(visibleCentre() + Point(0, 120));
    // Starts with no width and opens sideways in 0.25 s, stays 2 s, closes sideways in 0.25 s with
    // its height kept at 1, then removes itself: 2.5 s in all.
    done->setScaleX(0);
    addChild(done, kShareOkZ, kShareOkTag);
    done->runAction(engine::Sequence::create(
        {engine::ScaleTo::create(0.25f, 1.0f), engine::DelayTime::create(2.0f),
         engine::ScaleTo::create(0.25f, 0.0f, 1.0f), engine::RemoveSelf::create(true)}));
}
