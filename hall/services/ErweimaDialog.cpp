/*
 * Lays out a dialog with a QR picture and two share buttons, and carries a press through to a
 * recorded result. Each button callback enters press, which schedules the matching share function;
 * that function fills a key and value map, hands it to ShareKit, and the result handler records
 * how it ended. shareReady_ is the gate common to both buttons. The dialog passes itself to
 * ShareKit as the owner of its handlers, which lets onExit cancel them. Timers and handlers both
 * refer to this object, so that cleanup has to happen whenever it leaves the stage.
 */
#include "hall/services/ErweimaDialog.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "hall/core/HallInterface.h"
#include "hall/core/SafeFormat.h"
#include "hall/core/StringUtils.h"
#include "hall/ui/AudioEngine.h"
#include "hall/ui/JniUtils.h"
#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/art/TextureCache.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/input/Menu.h"
#include "platform/engine/input/MenuItemSprite.h"
#include "platform/engine/nodes/LabelTTF.h"
#include "platform/engine/nodes/Scale9Sprite.h"
#include "platform/engine/nodes/Sprite.h"
#include "platform/engine/render/RenderTexture.h"
#include "platform/engine/services/FileUtils.h"
#include "platform/share/ShareKit.h"

using engine::Point;
using engine::share::ShareState;

namespace {

const int kSessionPlatform = 22;
const int kTimelinePlatform = 23;

const char* text(const char* key) {
    return StringUtils::getStringById(key);
}

// string keys HLS_SHARE_WEIXINTIMELINE_CONTENT_%d: 0 1 2 3 4
std::string shareTitle(int n) {
    // The fixed part has 33 characters and a 32-bit int adds at most 11, so the key fits with its
    // terminator.
    char key[64];
    std::snprintf(key, sizeof(key), "HLS_SHARE_WEIXINTIMELINE_CONTENT_%d", n);
    return text(key);
}

// The timeline's count of texts, 1 when the text is not a positive number.
int timelineCount() {
    const char* count = text("HLS_SHARE_WEIXINTIMELINE_CONTENT_COUNT");
    char* end = nullptr;
    const long n = std::strtol(count ? count : "", &end, 10);
    // The whole text must be a number from 1 to 1000: "5" gives 5, while "5 texts", "0" and "1001"
    // give 1. A null text is parsed as empty and also gives 1. The result is never zero, which
    // matters because shareTimeline uses it as a divisor.
    return (end && end != count && *end == '\0' && n > 0 && n <= 1000) ? static_cast<int>(n) : 1;
}

}  // namespace

ErweimaDialog* ErweimaDialog::create() {
    ErweimaDialog* dialog = new (std::nothrow) ErweimaDialog();
    return engine::finishCreate(dialog, dialog != nullptr && dialog->init());
}

bool ErweimaDialog::init() {
    if (!DialogBase::initWithColor(engine::Color4B(0, 0, 0, 127))) return false;
    // Needed for the back key to reach keyBackClicked.
    setKeypadEnabled(true);
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    // Frames are looked up by name below, so the sheets come first. Of these three, onExit here
    // releases only erweima.plist.
    frames->addSpriteFramesWithFile("erweima.plist");
    frames->addSpriteFramesWithFile("h_info_dialog.plist");
    frames->addSpriteFramesWithFile("base_all.plist");

    engine::Director* director = engine::Director::getInstance();
    const Point origin = director->getVisibleOrigin();
    const engine::Size visible = director->getVisibleSize();
    const Point centre(origin.x + visible.width / 2, origin.y + visible.height / 2 + 15);

    engine::Sprite* background = engine::Sprite::createWithSpriteFrameName("h_titledialog_bg.png");
    // The background is required because its size places everything else; the texts, line, box and
    // picture are simply left out when they cannot be made.
    if (!background) return false;
    background->setPosition(centre);
    addChild(background, 0, 1);
    const engine::Size bs = background->getContentSize();

    if (engine::LabelTTF* title = engine::LabelTTF::create(text("HLS_SHARE_TITLE"), "Arial", 42)) {
        title->setColor(engine::Color3B(233, 209, 132));
        title->setPosition(Point(bs.width / 2, bs.height - 40));
        background->addChild(title, 1);
    }
    if (engine::LabelTTF* content =
            engine::LabelTTF::create(text("HLS_ERWEIMA_CONTENT"), "Arial", 25, engine::Size(650, 0),
                                     engine::TextHAlignment::Left, engine::TextVAlignment::Top)) {
        content->setColor(engine::Color3B(50, 30, 0));
        // The label has a fixed width of 650 and a height of 0, so it grows with its wrapped text;
        // the anchor at the top edge makes it grow downwards from 90 below the background's top.
        content->setAnchorPoint(Point(0.5f, 1));
        content->setPosition(Point(bs.width / 2, bs.height - 90));
        background->addChild(content, 1);
    }
    if (engine::Scale9Sprite* line = engine::Scale9Sprite::createWithSpriteFrameName("all_horizonline.png")) {
        line->setPreferredSize(engine::Size(750, 2));
        line->setPosition(Point(bs.width / 2, bs.height / 2 + 40));
        background->addChild(line, 1);
    }
    // Shared by the frame and the QR picture so that they stay concentric. It is in the
    // background's coordinates: a size of 800 by 600 gives (250, 180).
    const Point boxCentre(bs.width / 2 - 150, bs.height / 2 - 120);
    if (engine::Scale9Sprite* box = engine::Scale9Sprite::createWithSpriteFrameName("all_box2.png")) {
        box->setPreferredSize(engine::Size(290, 290));
        box->setPosition(boxCentre);
        background->addChild(box, 1);
    }
    if (engine::Sprite* qr = engine::Sprite::create("qrcode.png")) {
        qr->setPosition(boxCentre);
        background->addChild(qr, 2);
    }

    auto item = [this](const char* up, const char* down, engine::SEL_MenuHandler selector) {
        return engine::MenuItemSprite::create(engine::Sprite::createWithSpriteFrameName(up),
                                              engine::Sprite::createWithSpriteFrameName(down), this,
                                              selector);
    };
    engine::MenuItemSprite* close = item("h_dialog_close_normal.png", "h_dialog_close_press.png",
                                         menu_selector(ErweimaDialog::menuCloseCallback));
    engine::MenuItemSprite* session =
        item("btn_wx_up.png", "btn_wx_down.png", menu_selector(ErweimaDialog::onSharebyWeixinSession));
    engine::MenuItemSprite* timeline =
        item("btn_pyq_up.png", "btn_pyq_down.png", menu_selector(ErweimaDialog::onSharebyWeixinTimeline));
    // The typed null names no item, so the menu starts empty and takes only those buttons that
    // could be created.
    menu_ = engine::Menu::create(static_cast<engine::MenuItem*>(nullptr));
    if (!menu_) return false;
    // With the menu at the origin, button positions are in the dialog's coordinates, unlike the
    // background's children above.
    menu_->setPosition(Point(0, 0));
    // The upper right corner of the background. For a visible area of 1280 by 720 at the origin,
    // centre is (640, 375), and a background of 800 by 600 puts the corner at (1040, 675).
    const Point corner(centre.x + bs.width / 2, centre.y + bs.height / 2);
    if (close) {
        close->setAnchorPoint(Point(1, 1));
        close->setPosition(corner);
        menu_->addChild(close, 0, 1);
    }
    if (session) {
        session->setPosition(Point(centre.x + 200, centre.y - 60));
        menu_->addChild(session, 0, 2);
    }
    if (timeline) {
        timeline->setPosition(Point(centre.x + 200, centre.y - 190));
        menu_->addChild(timeline, 0, 3);
    }
    // The buttons come before the dialog's own claim of every touch.
    menu_->setHandlerPriority(getTouchPriority() - 1);
    addChild(menu_, 3);
    HallInterface::logEvent("event_Erweima", nullptr);
    return true;
}

// Common path of both share buttons. After a press at 0 s the share starts at 0.1 s and the gate
// opens at 1.5 s; a press at 1 s only plays the sound, whichever button it hits.
void ErweimaDialog::press(bool session) {
    AudioEngine::shareAudioEngine()->playPressEffect();
    if (!shareReady_) return;
    // Closed before anything is scheduled, so a second press cannot queue another share.
    shareReady_ = false;
    scheduleOnce(session ? schedule_selector(ErweimaDialog::shareSession)
                         : schedule_selector(ErweimaDialog::shareTimeline),
                 0.1f);
    scheduleOnce(schedule_selector(ErweimaDialog::enableShare), 1.5f);
}

void ErweimaDialog::onSharebyWeixinSession(engine::Ref*) {
    press(true);
}
void ErweimaDialog::onSharebyWeixinTimeline(engine::Ref*) {
    press(false);
}
// Runs on the timer alone; the gate opens whether or not the share has been answered.
void ErweimaDialog::enableShare(float) {
    shareReady_ = true;
}

std::string ErweimaDialog::sharePicturePath() {
    const char* common = JniUtils_getCommonFilePath();
    // Falls back to the engine's writable folder when the common path is null or empty. The next
    // line adds a slash only where it is missing, so "/data/hall" and "/data/hall/" lead to the
    // same file.
    std::string folder = common && *common ? common : engine::FileUtils::getInstance()->getWritablePath();
    if (!folder.empty() && folder.back() != '/') folder += '/';
    const std::string path = folder + text("HLS_GAME_NICKNAME") + "_shareLogoCopy.png";
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // An existing copy is returned as it is, so a changed sharelogo.png shows up only after the
    // old copy has been deleted.
    if (files->isFileExist(path)) return path;
    engine::Sprite* logo = engine::Sprite::create("sharelogo.png");
    HC_LOGI("dstFilePath = %s", path.c_str());
    HC_LOGI("pSprite = %d\n", logo ? 1 : 0);
    if (!logo) return path;
    const engine::Size size = logo->getContentSize();
    engine::RenderTexture* target =
        engine::RenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height));
    if (!target) return path;
    // The target is exactly as large as the logo. With a centred anchor at (0, 0), only the logo's
    // upper right quarter would fall inside it.
    logo->setAnchorPoint(Point(0, 0));
    logo->setPosition(Point(0, 0));
    target->visitNode(logo);
    if (!target->saveToFile(path, engine::RenderTexture::ImageFormat::PNG)) {
        HC_LOGW("ErweimaDialog: the share picture could not be written");
    }
    // The path names where the picture belongs and does not prove that it exists: a missing logo
    // or a failed write returns it too.
    return path;
}

void ErweimaDialog::shareSession(float) {
    // Event 23 marks the start of a chat share; the result handler adds 24 for success or 25 for
    // failure.
    HallInterface::recordHallEvent(23);
    engine::share::ShareContent content;
    // The remainder is 0 to 4, matching the five numbered texts, which the timeline share draws on
    // as well.
    content["title"] = shareTitle(std::rand() % 5);
    content["titleUrl"] = text("HLS_SHARE_OFFICIAL_WEBSITE");
    content["url"] = text("HLS_SHARE_DOWNLOAD_WEBSITE");
    content["siteUrl"] = text("HLS_SHARE_OFFICIAL_WEBSITE");
    content["type"] = "2";
    // The callback captures this dialog, so the last argument matters: it is the key under which
    // onExit cancels the handler.
    engine::share::ShareKit::getInstance()->share(
        kSessionPlatform, content,
        [this](ShareState state, int, const engine::share::ShareContent&, const std::string&) {
            roomShareWeixiSessionResultHandler(state);
        },
        this);
}

void ErweimaDialog::shareTimeline(float) {
    // The timeline's counterpart to event 23; 27 and 28 follow for success and failure.
    HallInterface::recordHallEvent(26);
    engine::share::ShareContent content;
    // The number of texts comes from the string table here, so the numbered keys must run from 0
    // to one less than that count. A count of 1 always picks text 0.
    content["title"] = shareTitle(std::rand() % timelineCount());
    content["url"] = text("HLS_SHARE_DOWNLOAD_WEBSITE");
    // Made before the share call because the content carries only its path, under two keys. The
    // first use may render and write the file right here.
    const std::string picture = sharePicturePath();
    content["imagePath"] = picture;
    content["image"] = picture;
    content["type"] = "2";
    engine::share::ShareKit::getInstance()->share(
        kTimelinePlatform, content,
        [this](ShareState state, int, const engine::share::ShareContent&, const std::string&) {
            roomShareWeixiTimelineResultHandler(state);
        },
        this);
}

// States other than success and failure are ignored, so such a share leaves only its starting
// event. The timeline handler follows the same rule.
void ErweimaDialog::roomShareWeixiSessionResultHandler(ShareState state) {
    if (state == ShareState::Success) {
        HallInterface::recordHallEvent(24);
        HC_LOGI("SHARE_WECHAT_SUCCEED");
    } else if (state == ShareState::Fail) {
        HallInterface::recordHallEvent(25);
        HC_LOGI("SHARE_WECHAT_FAILED");
    }
}

void ErweimaDialog::roomShareWeixiTimelineResultHandler(ShareState state) {
    if (state == ShareState::Success) {
        HallInterface::recordHallEvent(27);
        HC_LOGI("SHARE_WEMOMENT_SUCCEED");
    } else if (state == ShareState::Fail) {
        HallInterface::recordHallEvent(28);
        HC_LOGI("SHARE_WEMOMENT_FAILED");
    }
}

// Also called by the back key with a null sender, so the sender must not be used here.
void ErweimaDialog::menuCloseCallback(engine::Ref*) {
    AudioEngine::shareAudioEngine()->playPressEffect();
    shareReady_ = true;
    // Comes last, since removal may release the final reference to the dialog.
    removeFromParent();
}

void ErweimaDialog::keyBackClicked() {
    menuCloseCallback(nullptr);
}

void ErweimaDialog::onExit() {
    // The timers and share handlers are cancelled before the base class does its own exit work, so
    // neither can call into a dialog that has left the stage.
    unschedule(schedule_selector(ErweimaDialog::shareSession));
    unschedule(schedule_selector(ErweimaDialog::shareTimeline));
    unschedule(schedule_selector(ErweimaDialog::enableShare));
    engine::share::ShareKit::getInstance()->cancelHandlers(this);
    engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile("erweima.plist");
    engine::TextureCache::getInstance()->removeTextureForKey("erweima.pvr.ccz");
    // enableShare has just been unscheduled and can no longer open the gate; without this line, a
    // dialog put back on the stage would ignore its share buttons.
    shareReady_ = true;
    DialogBase::onExit();
}
