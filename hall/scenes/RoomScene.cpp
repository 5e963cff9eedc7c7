#include "hall/scenes/RoomScene.h"

#include <algorithm>
#include <new>
#include <vector>

#include "hall/core/Charset.h"
#include "hall/core/GameConfig.h"
#include "hall/core/GameData.h"
#include "hall/core/GameDelegate.h"
#include "hall/core/HallCore.h"
#include "hall/core/HallInterface.h"
#include "hall/core/IArea.h"
#include "hall/core/ICore.h"
#include "hall/core/IRoom.h"
#include "hall/core/IUserGameInfo.h"
#include "hall/core/SafeFormat.h"
#include "hall/core/StringUtils.h"
#include "hall/scenes/RoomPanel.h"
#include "hall/ui/AudioEngine.h"
#include "hall/ui/CTopBar.h"
#include "hall/ui/CUnTouchedLayer.h"
#include "hall/ui/DepositNotDlg.h"
#include "hall/ui/InfoDialog.h"
#include "hall/ui/MyTableView.h"
#include "hall/ui/StandardButton.h"
#include "hall/ui/Toast.h"
#include "platform/engine/art/AnimationCache.h"
#include "platform/engine/art/SpriteFrame.h"
#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/art/Texture2D.h"
#include "platform/engine/art/TextureCache.h"
#include "platform/engine/base/Array.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/controls/ControlButton.h"
#include "platform/engine/controls/TableViewCell.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/input/Menu.h"
#include "platform/engine/input/MenuItemSprite.h"
#include "platform/engine/input/MenuItemToggle.h"
#include "platform/engine/nodes/LabelTTF.h"
#include "platform/engine/nodes/Scale9Sprite.h"
#include "platform/engine/nodes/Scene.h"
#include "platform/engine/nodes/Sprite.h"
#include "platform/engine/nodes/SpriteBatchNode.h"
#include "platform/engine/services/HttpClient.h"
#include "platform/engine/services/NotificationCenter.h"
#include "platform/engine/services/UserDefault.h"

namespace {

constexpr unsigned int kTouchUpInside = engine::kControlEventTouchUpInside;
constexpr float kNameMaxWidth = 192.0f;
constexpr float kNameBoxHeight = 30.0f;

const char* text(const char* key) {
    return StringUtils::getStringById(key);
}

std::string utf8Of(const std::string& gb) {
    return Charset::convertText(Charset::GBK_TO_UTF8, gb.c_str(), static_cast<long>(gb.size()));
}

GameConfig& config() {
    return GameData::sharedGameData()->getConfig();
}

struct Screen {
    engine::Point origin;
    engine::Size size;
    float rw = 1.0f;
    float rh = 1.0f;
    float left() const { return origin.x; }
    float bottom() const { return origin.y; }
    float right() const { return origin.x + size.width; }
    float top() const { return origin.y + size.height; }
    engine::Point centre() const {
        return engine::Point(origin.x + size.width / 2, origin.y + size.height / 2);
    }
};

Screen screen() {
    engine::Director* director = engine::Director::getInstance();
    Screen s;
    s.origin = director->getVisibleOrigin();
    s.size = director->getVisibleSize();
    s.rw = s.size.width / RoomScene::kDesignWidth;
    s.rh = s.size.height / RoomScene::kDesignHeight;
    return s;
}

// The head picture by the player's sex: a value other than 0 and -1 is the woman's.
const char* headPicture() {
    const int sex = GameData::sharedGameData()->getNickSex();
    return sex != 0 && sex != -1 ? "room_woman.png" : "room_man.png";
}

engine::MenuItemSprite* frameItem(const char* normal, const char* pressed) {
    engine::Sprite* a = engine::Sprite::createWithSpriteFrameName(normal);
    engine::Sprite* b = engine::Sprite::createWithSpriteFrameName(pressed);
    if (!a) return nullptr;
    return engine::MenuItemSprite::create(a, b);
}

}  // namespace

engine::Scene* RoomScene::scene(bool unused) {
    RoomScene* lobby = RoomScene::create(unused);
    if (!lobby) return nullptr;
    engine::Scene* scene = engine::Scene::create();
    if (scene) scene->addChild(lobby);
    return scene;
}

RoomScene* RoomScene::create(bool unused) {
    RoomScene* lobby = new (std::nothrow) RoomScene();
    return engine::finishCreate(lobby, lobby != nullptr && lobby->init(unused));
}

RoomScene::~RoomScene() {
    engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile("room_new.plist");
    engine::TextureCache::getInstance()->removeTextureForKey("room_new.pvr.ccz");
    if (roomPanels_) roomPanels_->release();
    if (areaPanels_) areaPanels_->release();
    if (areaChoiceItems_) areaChoiceItems_->release();
}

void RoomScene::loadSheets() {
    engine::Texture2D::PVRImagesHavePremultipliedAlpha(true);
    // The common sheet first, so that the lobby's own sheets name the textures of their frames.
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile("base_all.plist");
    frames->addSpriteFramesWithFile("room_new.plist");
    frames->addSpriteFramesWithFile("room_panels.plist");
}

bool RoomScene::init(bool) {
    if (!BaseScene::init()) return false;
    setKeypadEnabled(true);
    gameData_ = GameData::sharedGameData();
    loadSheets();
    const Screen s = screen();

    if (engine::Sprite* background = engine::Sprite::create("room_bg.jpg")) {
        background->setPosition(s.centre());
        addChild(background, 0);
    }
    if (engine::Sprite* full = engine::Sprite::create("all_background.jpg")) {
        full->setPosition(s.centre());
        full->setVisible(false);
        addChild(full, 0, kFullBackgroundTag);
    }
    // The bottom art's batch draws from the texture its frames live on (the sheet's texture).
    engine::SpriteFrame* base =
        engine::SpriteFrameCache::getInstance()->spriteFrameByName("room_bottombase.png");
    engine::SpriteBatchNode* batch = base && base->getTexture()
                                         ? engine::SpriteBatchNode::createWithTexture(base->getTexture(), 29)
                                         : engine::SpriteBatchNode::create("room_new.pvr.ccz", 29);
    if (!batch) return false;
    addChild(batch, 1);
    buildBottomArt(batch, s.origin, s.size);

    if (CTopBar* bar = CTopBar::create()) addChild(bar, 1);
    if (config().isOfficialQQSupport()) {
        if (engine::Sprite* frame = engine::Sprite::createWithSpriteFrameName("room_officialqq_bg.png")) {
            frame->setAnchorPoint(engine::Point(0, 1));
            frame->setPosition(engine::Point(s.left() + 15, s.top() - CTopBar::GetTopBarHeight() - 5));
            addChild(frame, 1, kOfficialQQFrameTag);
            if (engine::LabelTTF* qq = engine::LabelTTF::create(text("G_OFFICIALQQ"), "Arial", 22)) {
                const engine::Rect box = frame->boundingBox();
                qq->setPosition(engine::Point(box.getMidX(), box.getMidY()));
                addChild(qq, 1, kOfficialQQTextTag);
            }
        }
    }
    if (engine::Sprite* logo = engine::Sprite::createWithSpriteFrameName("room_toplogo.png")) {
        logo->setAnchorPoint(engine::Point(0.5f, 1.0f));
        logo->setPosition(engine::Point(s.centre().x, s.top()));
        addChild(logo, 1, kTopLogoTag);
    }
    buildHead(s.origin, s.size);
    buildPlayerInfo(s.origin);
    if (config().isNolauncherSupport()) {
        if (engine::ControlButton* back =
                addButton(Button::BackToLauncher, "back_QMR.png", "back_QMR_light.png",
                          control_selector(RoomScene::BackQMRCallback), kTouchPriority)) {
            back->setAnchorPoint(engine::Point(0, 1));
            back->setPosition(engine::Point(s.left() + 10, s.bottom() + s.size.height / 2 + 250));
            addChild(back, 2, kBackToLauncherTag);
        }
    }

    roomPanels_ = engine::Array::createWithCapacity(6);
    if (roomPanels_) roomPanels_->retain();
    if (config().isAreaPanelSupport()) {
        areaPanels_ = engine::Array::createWithCapacity(3);
        if (areaPanels_) areaPanels_->retain();
        createAreaPanels();
    } else if (config().isOfflineSupport()) {
        // The offline room shows before sign-in.
        createRoomPanels();
    }
    bottomMenuTactics();
    buildTopRow();
    getAnnouncement();
    obtainFeedbackStatePeriodically(kFeedbackStateInterval);
    schedule(schedule_selector(RoomScene::updateRoomUserNumbers), kRoomUsersInterval);
    HallInterface::logEvent("scene_room", nullptr);
    engine::HttpClient::getInstance()->setTimeoutForConnect(kHttpConnectTimeout);
    engine::HttpClient::getInstance()->setTimeoutForRead(kHttpReadTimeout);
    return true;
}

void RoomScene::buildBottomArt(engine::Node* batch, const engine::Point& origin,
                               const engine::Size& visible) {
    float leftEnd = origin.x;
    const char* leftPieces[] = {"room_bottombase.png", "room_bottombaseleftline.png"};
    for (const char* name : leftPieces) {
        if (engine::Sprite* piece = engine::Sprite::createWithSpriteFrameName(name)) {
            piece->setAnchorPoint(engine::Point(0, 0));
            piece->setPosition(origin);
            batch->addChild(piece);
            leftEnd = std::max(leftEnd, origin.x + piece->getContentSize().width);
        }
    }
    float rightEnd = origin.x + visible.width;
    if (engine::Sprite* corner = engine::Sprite::createWithSpriteFrameName("room_bottomrightcorner.png")) {
        corner->setAnchorPoint(engine::Point(1, 0));
        corner->setPosition(engine::Point(origin.x + visible.width, origin.y));
        batch->addChild(corner);
        rightEnd -= corner->getContentSize().width;
    }
    if (engine::Sprite* line = engine::Sprite::createWithSpriteFrameName("room_bottombaseline.png")) {
        const float width = line->getContentSize().width;
        if (width > 0 && rightEnd > leftEnd) {
            line->setAnchorPoint(engine::Point(0, 0));
            line->setPosition(engine::Point(leftEnd, origin.y));
            line->setScaleX((rightEnd - leftEnd) / width);
            batch->addChild(line);
        }
    }
}

engine::ControlButton* RoomScene::addButton(Button which, const char* normal, const char* pressed,
                                            engine::SEL_ControlHandler action, int priority) {
    engine::ControlButton* button =
        standardButtonWithTitle(normal, pressed, nullptr, this, action, nullptr, kTouchUpInside, priority);
    if (button) buttons_[which] = button;
    return button;
}

engine::ControlButton* RoomScene::getButton(Button which) const {
    auto it = buttons_.find(which);
    return it == buttons_.end() ? nullptr : it->second;
}

void RoomScene::buildHead(const engine::Point& origin, const engine::Size& visible) {
    (void)visible;
    const char* head = headPicture();
    headButton_ =
        addButton(Button::Head, head, head, control_selector(RoomScene::onHeaderClicked), kTouchPriority);
    if (!headButton_) return;
    const engine::Size size = headButton_->getContentSize();
    headButton_->setPosition(engine::Point(origin.x + 40 + size.width / 2, origin.y + 9 + size.height / 2));
    addChild(headButton_, 2);
    if (engine::Sprite* set = engine::Sprite::createWithSpriteFrameName("room_head_set.png")) {
        set->setAnchorPoint(engine::Point(0, 0));
        set->setPosition(engine::Point(0, 0));
        headButton_->addChild(set, 3);
    }
    memberDiamond_ = engine::Sprite::createWithSpriteFrameName("room_unplayerdiamond.png");
    if (memberDiamond_) {
        memberDiamond_->setAnchorPoint(engine::Point(1, 1));
        memberDiamond_->setPosition(engine::Point(size.width - 8, size.height - 8));
        memberDiamond_->setVisible(false);
        headButton_->addChild(memberDiamond_, 3);
    }
}

void RoomScene::buildPlayerInfo(const engine::Point& origin) {
    if (!headButton_) return;
    const engine::Rect head = headButton_->boundingBox();
    const bool deposit = config().isDepositGame();
    const bool score = config().isScoreGame();

    if (engine::LabelTTF* hint = engine::LabelTTF::create(text("HLS_ROOM_LIMIT_POINT"), "Arial", 20)) {
        hint->setColor(engine::Color3B(255, 234, 0));
        hint->setAnchorPoint(engine::Point(0, 0));
        hint->setPosition(engine::Point(head.getMaxX() + 30, origin.y + 74));
        addChild(hint, 3);
    }

    // The name: the signed-in name, else the not-signed-in text; level with the head's top when
    // both the silver and the score show, a little above its middle for one, at the middle for none.
    std::string name = text("HLS_NOT_LOGIN");
    const std::string gbName = core_ ? core_->getLastGbName() : std::string();
    if ((hallCore_->getFlags() & HallCore::kFlagLoggedOn) && !gbName.empty()) name = utf8Of(gbName);
    nameLabel_ = engine::LabelTTF::create(name, "Arial", 25);
    if (nameLabel_) {
        nameLabel_->setVerticalAlignment(engine::TextVAlignment::Center);
        nameLabel_->setColor(engine::Color3B(250, 220, 190));
        nameLabel_->setAnchorPoint(engine::Point(0, 1));
        if (nameLabel_->getContentSize().width > kNameMaxWidth)
            nameLabel_->setDimensions(engine::Size(kNameMaxWidth, kNameBoxHeight));
        float y = head.getMidY();
        if (deposit && score)
            y = head.getMaxY();
        else if (deposit || score)
            y = head.getMidY() + 0.4f * head.size.height;
        nameLabel_->setPosition(engine::Point(head.getMaxX() + 4, y));
        addChild(nameLabel_, 3, kNameLabelTag);
    }

    // The silver frame over the score frame, right of the head; a lone frame sits at the head's middle.
    engine::SpriteFrame* infoFrame =
        engine::SpriteFrameCache::getInstance()->spriteFrameByName("room_playerinfobg.png");
    const float frameHeight = infoFrame ? infoFrame->getOriginalSize().height : 30.0f;
    float frameY = deposit && score ? head.getMidY() + (frameHeight + 4) / 2 : head.getMidY();
    engine::Node* lastFrame = nullptr;
    auto addFrame = [&](bool withCoin, int z) -> engine::LabelTTF* {
        engine::LabelTTF* label = engine::LabelTTF::create("", "Arial", 20);
        if (!label) return nullptr;
        label->setAnchorPoint(engine::Point(0, 0.5f));
        label->setColor(engine::Color3B(255, 234, 0));
        const float x = head.getMaxX() + 4;
        if (engine::Sprite* frame = engine::Sprite::createWithSpriteFrameName("room_playerinfobg.png")) {
            frame->setAnchorPoint(engine::Point(0, 0.5f));
            frame->setPosition(engine::Point(x, frameY));
            addChild(frame, z);
            lastFrame = frame;
        }
        float labelX = x + 8;
        if (withCoin) {
            if (engine::Sprite* coin = engine::Sprite::createWithSpriteFrameName("room_silver.png")) {
                coin->setAnchorPoint(engine::Point(0, 0.5f));
                coin->setPosition(engine::Point(x, frameY));
                addChild(coin, z);
                labelX = x + coin->getContentSize().width + 4;
            }
        }
        label->setPosition(engine::Point(labelX, frameY));
        addChild(label, z);
        frameY -= frameHeight + 4;
        return label;
    };
    if (deposit) silverLabel_ = addFrame(true, 2);
    if (score) scoreLabel_ = addFrame(false, 3);

    if (config().isDepositSupport()) {
        engine::ControlButton* pay = addButton(Button::Pay, "room_pay_btn.png", "room_pay_btn_sel.png",
                                               control_selector(RoomScene::onPayClicked), kTouchPriority);
        engine::LabelTTF* beside = silverLabel_ ? silverLabel_ : scoreLabel_;
        if (pay) {
            pay->setZoomOnTouchDown(false);
            pay->setAnchorPoint(engine::Point(0, 0.5f));
            // Right of the frame that holds the label, so a longer amount never runs under the button.
            float x = head.getMaxX() + 4;
            if (lastFrame) x = lastFrame->boundingBox().getMaxX() + 4;
            const float y = beside ? beside->getPosition().y : head.getMidY();
            pay->setPosition(engine::Point(x, y));
            addChild(pay, 3);
        }
    }
}

float RoomScene::bottomSlotX(int k, int n, float rw) {
    if (n == 1) return rw * (107 + 461);
    const float step = n > 4 ? rw * 461 / 3 : rw * 461 / static_cast<float>(n - 1);
    const float x = rw * 107 + static_cast<float>(k) * step;
    if (n == 2 && k == 0) return rw * 107 + step - 150;
    return x;
}

void RoomScene::bottomMenuTactics() {
    const Screen s = screen();
    struct Entry {
        bool on;
        Button which;
        const char* picture;
        engine::SEL_ControlHandler action;
    };
    GameConfig& c = config();
    const Entry all[] = {
        {c.isSalarySupport(), Button::Salary, "room_salary_normal.png",
         control_selector(RoomScene::onSalaryClicked)},
        {c.isSafeBoxSupport(), Button::SafeBox, "room_safebox_normal.png",
         control_selector(RoomScene::onSafeboxClicked)},
        {c.isActivitySupport(), Button::Activity, "room_activity_normal.png",
         control_selector(RoomScene::onActivityClicked)},
        {c.isTaskSupport(), Button::Task, "room_task_normal.png", control_selector(RoomScene::onTaskClicked)},
        {c.isRanklistSupport(), Button::RankList, "room_ranklist_normal.png",
         control_selector(RoomScene::onRanklistClicked)},
        {c.isPaySupport(), Button::Shop, "room_pay_normal.png", control_selector(RoomScene::onPayClicked)},
        {c.isGameCenterSupport() && !c.isNoLauncherGame(), Button::GameCenter, "room_gamecenter_normal.png",
         control_selector(RoomScene::onGameCenterClicked)},
        {true, Button::Help, "room_help_normal.png", control_selector(RoomScene::onHelpClicked)},
    };
    std::vector<const Entry*> on;
    for (const Entry& e : all)
        if (e.on) on.push_back(&e);
    const int n = static_cast<int>(on.size());
    const float step = n > 4 ? s.rw * 461 / 3 : (n > 1 ? s.rw * 461 / static_cast<float>(n - 1) : 0.0f);

    engine::Layer* row = engine::Layer::create();
    if (!row) return;
    row->setPosition(engine::Point(s.left() + s.rw * 425, s.bottom()));
    addChild(row, 2);
    bottomRow_ = row;

    engine::Node* panelHolder = nullptr;
    float panelLeft = 0;
    if (n > 4) {
        engine::ControlButton* more =
            addButton(Button::More, "room_more_normal.png", "room_more_normal.png",
                      control_selector(RoomScene::onMoreButtonClicked), kMoreButtonPriority);
        if (more) {
            more->setAnchorPoint(engine::Point(0.5f, 0));
            more->setPosition(engine::Point(bottomSlotX(3, n, s.rw), 5));
            row->addChild(more, 5);
        }
        morePanel_ = CUnTouchedLayer::create();
        if (morePanel_) {
            morePanel_->setPosition(engine::Point(0, 130));
            morePanel_->setVisible(false);
            addChild(morePanel_, 3);
            const float width = static_cast<float>(n - 3) * step + 47;
            const float right = s.right() - 210;
            panelLeft = right - width;
            if (engine::Scale9Sprite* bg =
                    engine::Scale9Sprite::createWithSpriteFrameName("room_more_bg1.png")) {
                bg->setPreferredSize(engine::Size(width, 160));
                bg->setAnchorPoint(engine::Point(1, 0));
                bg->setPosition(engine::Point(right, 0));
                morePanel_->setBackground(bg);
                morePanel_->addChild(static_cast<engine::Node*>(bg));
            }
            if (engine::Sprite* pointer = engine::Sprite::createWithSpriteFrameName("room_more_bg2.png")) {
                pointer->setAnchorPoint(engine::Point(1, 1));
                pointer->setPosition(engine::Point(right - 60, 5));
                morePanel_->addChild(static_cast<engine::Node*>(pointer));
            }
            panelHolder = morePanel_;
        }
    }

    for (int i = 0; i < n; ++i) {
        const Entry& e = *on[static_cast<size_t>(i)];
        engine::ControlButton* button = addButton(e.which, e.picture, e.picture, e.action, kTouchPriority);
        if (!button) continue;
        if (n > 4 && i >= 3) {
            // In the more panel, left to right from its left edge at the row's spacing.
            if (!panelHolder) continue;
            button->setAnchorPoint(engine::Point(0.5f, 0.5f));
            button->setPosition(
                engine::Point(panelLeft + 23.5f + step * (static_cast<float>(i - 3) + 0.5f), 80));
            morePanel_->addChild(button);
        } else {
            button->setAnchorPoint(engine::Point(0.5f, 0));
            button->setPosition(engine::Point(bottomSlotX(i, n, s.rw), 5));
            row->addChild(button);
        }
        if (e.which == Button::Activity) {
            activityBadge_ = engine::Sprite::createWithSpriteFrameName("room_n.png");
            if (activityBadge_) {
                activityBadge_->setPosition(engine::Point(button->getPosition().x + 15, 69));
                activityBadge_->setVisible(false);
                row->addChild(activityBadge_, 7);
            }
        }
        if (e.which == Button::Help) {
            button->setTag(kHelpButtonTag);
            helpButton_ = button;
        }
    }

    engine::ControlButton* start =
        addButton(Button::Start, "room_startgame_normal.png", "room_startgame_press.png",
                  control_selector(RoomScene::onStartGameClicked), kTouchPriority);
    if (start) {
        start->setZoomOnTouchDown(false);
        start->setAnchorPoint(engine::Point(1, 0));
        start->setPosition(engine::Point(s.right() - 35, s.bottom() + 27));
        addChild(start, 3);
    }
}

void RoomScene::buildTopRow() {
    const Screen s = screen();
    GameConfig& c = config();
    const bool share = c.isQrcodeSupport();
    const bool welfare = c.isWelfareSupport();
    const bool checkIn = c.isCheckinSupport();
    const int m = 3 + (share ? 1 : 0) + (checkIn ? 1 : 0) + (welfare ? 1 : 0);
    const float y = s.top() - 18;

    engine::MenuItemSprite* soundOn = frameItem("room_unsilence_normal.png", "room_unsilence_press.png");
    engine::MenuItemSprite* silent = frameItem("room_silence_normal.png", "room_silence_press.png");
    float step = 60;
    if (soundOn && silent) {
        silenceToggle_ = engine::MenuItemToggle::createWithTarget(
            this, menu_selector(RoomScene::onQuite), std::vector<engine::MenuItem*>{soundOn, silent});
    }
    if (silenceToggle_) {
        silenceToggle_->setSelectedIndex(AudioEngine::setData.silenceMode != 0 ? 1 : 0);
        step = silenceToggle_->getContentSize().width + 60;
        silenceToggle_->setAnchorPoint(engine::Point(0.5f, 1));
        silenceToggle_->setPosition(engine::Point(s.left() + 60, y));
        silenceToggle_->setTag(kSilenceToggleTag);
        if (engine::Menu* menu = engine::Menu::createWithItem(silenceToggle_)) {
            menu->setPosition(engine::Point(0, 0));
            addChild(menu, 2, kSilenceMenuTag);
        }
    }
    auto leftSlot = [&](int k) { return engine::Point(s.left() + 60 + static_cast<float>(k) * step, y); };
    auto rightSlot = [&](int k) { return engine::Point(s.right() - 60 - static_cast<float>(k) * step, y); };
    auto place = [&](engine::ControlButton* button, const engine::Point& at, int z, int tag) {
        button->setAnchorPoint(engine::Point(0.5f, 1));
        button->setPosition(at);
        addChild(button, z, tag);
    };

    int i = 1;
    if (share) {
        if (engine::ControlButton* b =
                addButton(Button::Share, "room_share_normal.png", "room_share_press.png",
                          control_selector(RoomScene::onShareClicked), kTouchPriority))
            place(b, leftSlot(1), 1, kShareButtonTag);
        i = 2;
    }
    if (welfare) {
        welfareButton_ =
            addButton(Button::Welfare, "room_welfare_button_up.png", "room_welfare_button_down.png",
                      control_selector(RoomScene::onWelfareClicked), kTouchPriority);
        if (welfareButton_) {
            welfareButton_->setZoomOnTouchDown(false);
            place(welfareButton_, i < (m + 1) / 2 ? leftSlot(i) : rightSlot(m - 3), 1,
                  engine::Node::kInvalidTag);
        }
        ++i;
    }
    if (checkIn) {
        engine::ControlButton* b =
            addButton(Button::CheckIn, "room_qiandao_normal.png", "room_qiandao_press.png",
                      control_selector(RoomScene::onCheckIn), kTouchPriority);
        if (b) {
            place(b, i < (m + 1) / 2 ? leftSlot(i) : rightSlot(m - i - 1), 1, engine::Node::kInvalidTag);
            if (i == 3 && c.isDituiSupport()) {
                // It shares its place with the present button, which decides which of the two shows.
                checkInButton_ = b;
                b->setVisible(false);
            }
        }
        ++i;
    }
    if (c.isDituiSupport()) {
        presentButton_ = addButton(Button::Present, "present_nomal.png", "present_press.png",
                                   control_selector(RoomScene::onPresent), kTouchPriority);
        if (presentButton_) {
            place(presentButton_, rightSlot(2), 1, engine::Node::kInvalidTag);
            presentButton_->setVisible(false);
            if (engine::UserDefault::getInstance()->getIntegerForKey("lingjiang", 0) == 0) {
                presentButton_->setZoomOnTouchDown(false);
                presentButton_->setVisible(true);
            } else if (checkInButton_) {
                checkInButton_->setVisible(true);
            }
        }
    }
    const bool switchUser = c.isAuthLoginSupport() && !c.isNoLauncherGame();
    if (switchUser) {
        if (engine::ControlButton* b =
                addButton(Button::SwitchUser, "room_switchuser_normal.png", "room_switchuser_press.png",
                          control_selector(RoomScene::onSwitchUserClicked), kTouchPriority))
            place(b, rightSlot(1), 1, engine::Node::kInvalidTag);
    }
    if (engine::ControlButton* b =
            addButton(Button::Settings, "room_setting_normal.png", "room_setting_press.png",
                      control_selector(RoomScene::onSettingClicked), kTouchPriority))
        place(b, rightSlot(switchUser ? 0 : 1), 1, engine::Node::kInvalidTag);
}

// ---- dialogs

void RoomScene::removeChildByTagIfAny(int tag) {
    if (engine::Node* child = getChildByTag(tag)) removeChild(child, true);
}

void RoomScene::showDialog(const char* text, OnPositiveClickListener* positive,
                           OnNegativeClickListener* negative) {
    if (getChildByTag(kUpdateDialogTag) || getChildByTag(kExitDialogTag)) return;
    removeChildByTagIfAny(kMessageDialogTag);
    removeChildByTagIfAny(kOldDialogTag);
    InfoDialog* dialog = InfoDialog::create(text, positive, negative);
    if (!dialog) {
        HC_LOGW("network error dialog is null");
        return;
    }
    dialog->setPosition(engine::Point(0, 0));
    addChild(dialog, kDialogZOrder, kMessageDialogTag);
}

void RoomScene::showDepositNotEnoughDialog(const char* text, OnPositiveClickListener* positive,
                                           OnNegativeClickListener* negative) {
    removeChildByTagIfAny(kMessageDialogTag);
    DepositNotDlg* dialog = DepositNotDlg::create(text, positive, negative);
    if (!dialog) return;
    dialog->setPosition(engine::Point(0, 0));
    addChild(dialog, kDialogZOrder, kMessageDialogTag);
}

void RoomScene::showWaitingProcess(float delay, float timeout, int request) {
    if (request == kUpdateUserInfoRequest) return;
    if (getChildByTag(kUpdateDialogTag) || getChildByTag(kExitDialogTag)) return;
    BaseScene::showWaitingProcess(delay, timeout, request);
}

// ---- the room list as a table

engine::Size RoomScene::tableCellSizeForIndex(engine::TableView*, unsigned int) {
    return engine::Size(kCellWidth, screen().size.height);
}

unsigned int RoomScene::numberOfCellsInTableView(engine::TableView*) {
    engine::Array* list = config().isAreaPanelSupport() ? hallCore_->getAreas() : hallCore_->getRooms();
    return list ? static_cast<unsigned int>(list->count()) : 0u;
}

engine::TableViewCell* RoomScene::tableCellAtIndex(engine::TableView* table, unsigned int idx) {
    engine::TableViewCell* cell = table->dequeueCell();
    if (!cell) {
        cell = engine::TableViewCell::create();
        if (!cell) return nullptr;
        const char* bg = config().getRoomConfig().getDefaultRankBg();
        if (NewRoomPanel* tile = NewRoomPanel::create(
                bg, bg, this, control_selector(RoomScene::onRoomPanelClicked), kTouchUpInside)) {
            tile->setAnchorPoint(engine::Point(0, 0.5f));
            tile->setPosition(engine::Point(10, tableCellSizeForIndex(table, idx).height / 2));
            cell->addChild(tile, 0, kTileInCellTag);
        }
    }
    engine::Array* rooms = hallCore_->getRooms();
    NewRoomPanel* tile = dynamic_cast<NewRoomPanel*>(cell->getChildByTag(kTileInCellTag));
    if (tile && rooms && idx < rooms->count()) tile->setRoom(dynamic_cast<IRoom*>(rooms->objectAtIndex(idx)));
    return cell;
}

void RoomScene::tableCellTouched(engine::TableView*, engine::TableViewCell*) {}
void RoomScene::scrollViewDidScroll(engine::ScrollView*) {}
void RoomScene::scrollViewDidZoom(engine::ScrollView*) {}
void RoomScene::myScrollViewDidScroll(MyScrollView*, bool) {}
void RoomScene::myScrollViewDidZoom(MyScrollView*) {}

// ---- rooms

void RoomScene::insertOfflineRoom() {
    if (!hallCore_->findAreaById(kOfflineId)) hallCore_->insertArea(IArea::create(kOfflineId));
    IArea* area = hallCore_->findAreaById(kOfflineId);
    if (!area || (area->getRooms() && area->getRooms()->count() > 0)) return;
    IRoom* room = IRoom::create(kOfflineId);
    if (!room) return;
    room->setLayOrder(1000);
    room->setMinDeposit(0);
    room->setMaxDeposit(100000000);
    if (config().isOfflineDeposit()) room->setOptions(room->getOptions() | RoomPanel::kDepositRoomOption);
    const char* name = text("HLS_ROOM_OFFLINE");
    const std::string gb =
        Charset::convertText(Charset::UTF8_TO_GBK, name, static_cast<long>(std::string(name).size()));
    room->setRoomName(gb.c_str(), static_cast<int>(gb.size()));
    area->addRoom(room);
}

void RoomScene::createRoomPanels() {
    if (config().isOfflineSupport()) insertOfflineRoom();
    createNewRoomPanels();
    setNewRoomPanels();
}

void RoomScene::createNewRoomPanels() {
    engine::Array* rooms = hallCore_->getRooms();
    const size_t count = rooms ? rooms->count() : 0;
    if (roomPanels_) roomPanels_->removeAllObjects();
    if (count == 0 && hallCore_->isRoomsLoaded()) {
        Toast::show(text("HLS_HALL_NO_ROOMS"), Toast::kShort, this);
        return;
    }
    engine::Layer* layer = engine::Layer::create();
    if (!layer) return;
    const Screen s = screen();
    const engine::Point c = s.centre();
    const char* bg = config().getRoomConfig().getDefaultRankBg();
    auto tile = [&](const engine::Point& anchor, const engine::Point& at) -> NewRoomPanel* {
        NewRoomPanel* t = NewRoomPanel::create(bg, bg, this, control_selector(RoomScene::onRoomPanelClicked),
                                               kTouchUpInside);
        if (!t) return nullptr;
        t->setAnchorPoint(anchor);
        t->setPosition(at);
        layer->addChild(t, 2);
        if (roomPanels_) roomPanels_->addObject(t);
        return t;
    };
    if (count == 1) {
        tile(engine::Point(0.5f, 0.5f), c);
    } else if (count == 2) {
        tile(engine::Point(1, 0.5f), engine::Point(c.x - 50, c.y));
        tile(engine::Point(0, 0.5f), engine::Point(c.x + 50, c.y));
    } else if (count == 3) {
        // Made middle first (its size places the others), kept in the array left to right.
        NewRoomPanel* middle = NewRoomPanel::create(
            bg, bg, this, control_selector(RoomScene::onRoomPanelClicked), kTouchUpInside);
        const float half = middle ? middle->getContentSize().width / 2 : 0;
        tile(engine::Point(1, 0.5f), engine::Point(c.x - half - 30, c.y));
        if (middle) {
            middle->setAnchorPoint(engine::Point(0.5f, 0.5f));
            middle->setPosition(c);
            layer->addChild(middle, 2);
            if (roomPanels_) roomPanels_->addObject(middle);
        }
        tile(engine::Point(0, 0.5f), engine::Point(c.x + half + 30, c.y));
    } else {
        MyTableView* table = MyTableView::create(this, s.size);
        if (table) {
            table->setDirection(engine::ScrollViewDirection::Horizontal);
            table->setDelegate(this);
            table->setPosition(s.origin);
            layer->addChild(table);
            table->reloadData();
        }
    }
    removeChildByTagIfAny(kTileLayerTag);
    addChild(layer, 0, kTileLayerTag);
}

void RoomScene::setNewRoomPanels() {
    if (!roomPanels_) return;
    engine::Array* rooms = hallCore_->getRooms();
    const size_t count = rooms ? rooms->count() : 0;
    for (size_t i = 0; i < roomPanels_->count(); ++i) {
        RoomPanel* tile = dynamic_cast<RoomPanel*>(roomPanels_->objectAtIndex(i));
        if (!tile) continue;
        if (i < count) {
            tile->setRoom(dynamic_cast<IRoom*>(rooms->objectAtIndex(i)));
            tile->setVisible(true);
        } else {
            tile->setVisible(false);
        }
    }
}

void RoomScene::onRoomPanelClicked(engine::Ref* sender, unsigned int) {
    AudioEngine::shareAudioEngine()->playPressEffect();
    engine::Node* button = dynamic_cast<engine::Node*>(sender);
    RoomPanel* tile = button ? static_cast<RoomPanel*>(button->getUserData()) : nullptr;
    if (!tile) return;
    const int id = tile->getRoomId();
    if (id == kOfflineId && config().isOfflineSupport()) {
        enterOfflineRoom(id);
        return;
    }
    // Not signed in yet or the rooms not loaded: sign-in starts and the press is replayed after it.
    const int flags = hallCore_->getFlags();
    if (!hallCore_->isRoomsLoaded()) {
        waitingButton_ = 6;
        waitingRoomId_ = id;
        core_->getAreas();
        return;
    }
    if ((flags & HallCore::kFlagHallLost) || !(flags & HallCore::kFlagLoggedOn)) {
        waitingButton_ = 6;
        waitingRoomId_ = id;
        startLogin(false);
        return;
    }
    waitingButton_ = 0;
    enterRoom(id);
}

void RoomScene::enterRoom(int roomId) {
    enterAfterMove_ = false;
    hallCore_->setCurrentRoomById(roomId);
    HC_LOGI("RoomScene: entering room %d", roomId);
    core_->connectRoom(hallCore_->getRoomIp().c_str(), hallCore_->getRoomPort().c_str());
    entryStarted_ = true;
    roomEntered_ = false;
}

void RoomScene::enterOfflineRoom(int roomId) {
    entryStarted_ = true;
    roomEntered_ = false;
    enterAfterMove_ = false;
    hallCore_->setCurrentRoomById(roomId);
    GameDelegate* game = hallCore_->getGameDelegate();
    if (engine::Scene* offline = game ? game->getOfflineScene() : nullptr)
        engine::Director::getInstance()->replaceScene(offline);
}

void RoomScene::startGameScene() {
    roomEntered_ = true;
    if (!entryStarted_) return;
    if (GameDelegate* game = hallCore_->getGameDelegate()) game->onStart();
}

void RoomScene::onEnterRoomOk() {
    startGameScene();
}

void RoomScene::onGetNewTableSucceed() {
    startGameScene();
}

void RoomScene::onEnterCloakingRoomOk() {
    startGameScene();
}

void RoomScene::updateRoomUserNumbers(float) {
    if (hallCore_->isOfflineChosen()) return;
    engine::Array* rooms = hallCore_->getRooms();
    if (!rooms) return;
    std::vector<int> ids;
    for (size_t i = 0; i < rooms->count() && ids.size() < static_cast<size_t>(kMaxRoomUserIds); ++i)
        if (IRoom* room = dynamic_cast<IRoom*>(rooms->objectAtIndex(i))) ids.push_back(room->getRoomId());
    if (!ids.empty()) core_->getRoomUsers(static_cast<int>(ids.size()), ids.data());
}

// ---- on stage

void RoomScene::onEnter() {
    BaseScene::onEnter();
    HC_LOGI("RoomScene: on stage");
    if (hallCore_->needUpdateHall()) {
        hallCore_->gotoUpdate();
        return;
    }
    EnterRoomScene();
}

void RoomScene::EnterRoomScene() {
    core_->destroyRoomClient();
    updateRoomUserNumbers(0);
    getPayActivity();
    const int flags = hallCore_->getFlags();
    if (flags & HallCore::kFlagPasswordReset) {
        startLogin(false);
    } else if (hallCore_->isRoomsLoaded()) {
        onGetRoomsFinished();
    } else if ((flags & HallCore::kFlagVersionChecked) && !areasRequested_ && !hallCore_->isOfflineChosen()) {
        areasRequested_ = true;
        core_->getAreas();
    } else if (!(flags & HallCore::kFlagLoggedOn)) {
        startLogin(false);
    }
    engine::NotificationCenter* centre = engine::NotificationCenter::getInstance();
    centre->addObserver(this, callfuncO_selector(RoomScene::onSafeBoxClick), "RoomScene::onSafeBoxClick",
                        nullptr);
    centre->addObserver(this, callfuncO_selector(RoomScene::onQuiteClick), "RoomScene::onQuiteClick",
                        nullptr);
    hallCore_->CheckVolumeEnable();
}

void RoomScene::onExit() {
    BaseScene::onExit();
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
    engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile("room_button_blingbling.plist");
    engine::AnimationCache::getInstance()->removeAnimationByName("room_qrcode_ani");
}

void RoomScene::onSafeBoxClick(engine::Ref*) {
    enterAfterMove_ = false;
}

void RoomScene::onQuiteClick(engine::Ref*) {
    if (silenceToggle_) silenceToggle_->setSelectedIndex(AudioEngine::setData.silenceMode != 0 ? 1 : 0);
}

// ---- hall events and the interim sign-in

void RoomScene::onCheckVersionSucceed() {
    HC_LOGI("RoomScene: hall version checked");
    if (areasRequested_) return;
    areasRequested_ = true;
    core_->getAreas();
}

void RoomScene::onGetRoomsFinished() {
    areasRequested_ = false;
    if (config().isAreaPanelSupport()) {
        createAreaPanels();
    } else {
        removeChildByTagIfAny(kTileLayerTag);
        createRoomPanels();
    }
    const int flags = hallCore_->getFlags();
    if (flags & HallCore::kFlagUserGameInfo) onQueryUserGameInfo();
    if (flags & HallCore::kFlagLoggedOn)
        hallCore_->queryUserGameInfo();
    else
        startLogin(false);
}

void RoomScene::startLogin(bool signupDone) {
    signupPending_ = signupDone;
    // The hall still checks its version: the version hook starts over from the areas.
    if (core_->needWaitVersion()) return;
    areasRequested_ = false;
    const int flags = hallCore_->getFlags();
    if (flags & (HallCore::kFlagRegistered | HallCore::kFlagPasswordReset)) {
        loginWithLastAccount();
        return;
    }
    signInWithoutCredentials();
}

void RoomScene::signInWithoutCredentials() {
    if (signingIn_) return;
    signingIn_ = true;
    HC_LOGI("RoomScene: quick sign-up");
    hallCore_->clearFlags(HallCore::kFlagRegistered | HallCore::kFlagPasswordReset);
    core_->quickSignup();
}

void RoomScene::loginWithLastAccount() {
    hallCore_->clearFlags(HallCore::kFlagRegistered | HallCore::kFlagPasswordReset);
    HC_LOGI("RoomScene: signed up, logging in");
    signingIn_ = true;
    hallCore_->login(core_->getLastGbName().c_str(), core_->getLastPwd().c_str());
}

void RoomScene::onRegUserOk() {
    waitingButton_ = 0;
    startLogin(true);
}

void RoomScene::onSignUpObjectExist() {
    // A quick sign-up whose account the server already holds: log in with it.
    if (hallCore_->getFlags() & HallCore::kFlagQuickSignUp)
        loginWithLastAccount();
    else
        signingIn_ = false;
}

void RoomScene::onLogonSucceed() {
    signingIn_ = false;
    typedLoginPending_ = false;
    hallCore_->setObtainedFeedbackMsgListOnce(false);
    HC_LOGI("RoomScene: logged on as user %d", core_->getUserId());
    scheduleOnce(schedule_selector(RoomScene::updateLoginedScene), 0);
}

void RoomScene::updateLoginedScene(float) {
    loadSheets();
    if (nameLabel_) {
        nameLabel_->setDimensions(engine::Size());
        nameLabel_->setString(core_->getLastUtf8Name());
        if (nameLabel_->getContentSize().width > kNameMaxWidth)
            nameLabel_->setDimensions(engine::Size(kNameMaxWidth, kNameBoxHeight));
    }
    hallCore_->queryUserGameInfo();
    if (headButton_) {
        const char* head = headPicture();
        const unsigned int states[] = {engine::kControlStateNormal, engine::kControlStateHighlighted};
        for (unsigned int state : states)
            if (engine::Scale9Sprite* picture = engine::Scale9Sprite::createWithSpriteFrameName(head))
                headButton_->setBackgroundSpriteForState(picture, static_cast<engine::ControlState>(state));
    }
}

void RoomScene::onQueryUserGameInfo() {
    IUserGameInfo* info = core_->getUserGameInfo();
    if (!info) return;
    if (silverLabel_)
        silverLabel_->setString(SafeFormat::format(text("HLS_ROOM_DESPOIT_NOTITLE"), info->getDeposit()));
    if (scoreLabel_)
        scoreLabel_->setString(std::string(text("HLS_ROOM_SCORE")) + std::to_string(info->getScore()));
    if (config().isMemberSupport() && memberDiamond_) {
        if (core_->getUserType() & 0x1) {
            if (engine::SpriteFrame* frame =
                    engine::SpriteFrameCache::getInstance()->spriteFrameByName("room_playerdiamond.png"))
                memberDiamond_->setDisplayFrame(frame);
        }
        memberDiamond_->setVisible(true);
    }
}

void RoomScene::onQueryUserGameInfoSucceed() {
    onQueryUserGameInfo();
    engine::Array* rooms = hallCore_->getRooms();
    HC_LOGI("RoomScene: lobby entry reached (%zu rooms)", rooms ? rooms->count() : static_cast<size_t>(0));
    // The room press held back until sign-in was complete.
    if (waitingButton_ == 6) {
        waitingButton_ = 0;
        enterRoom(waitingRoomId_);
    }
    waitingButton_ = 0;
}

void RoomScene::processConnectError() {
    signingIn_ = false;
    areasRequested_ = false;
    waitingButton_ = 0;
    HC_LOGW("RoomScene: connection lost");
    BaseScene::processConnectError();
}

// ---- hooks of the later lobby features

void RoomScene::onHeaderClicked(engine::Ref*, unsigned int) {}
void RoomScene::onMoreButtonClicked(engine::Ref*, unsigned int) {}
void RoomScene::onSalaryClicked(engine::Ref*, unsigned int) {}
void RoomScene::onSafeboxClicked(engine::Ref*, unsigned int) {}
void RoomScene::onActivityClicked(engine::Ref*, unsigned int) {}
void RoomScene::onTaskClicked(engine::Ref*, unsigned int) {}
void RoomScene::onRanklistClicked(engine::Ref*, unsigned int) {}
void RoomScene::onPayClicked(engine::Ref*, unsigned int) {}
void RoomScene::onGameCenterClicked(engine::Ref*, unsigned int) {}
void RoomScene::onHelpClicked(engine::Ref*, unsigned int) {}
void RoomScene::onStartGameClicked(engine::Ref*, unsigned int) {}
void RoomScene::BackQMRCallback(engine::Ref*, unsigned int) {}
void RoomScene::onQuite(engine::Ref*) {}
void RoomScene::onShareClicked(engine::Ref*, unsigned int) {}
void RoomScene::onWelfareClicked(engine::Ref*, unsigned int) {}
void RoomScene::onCheckIn(engine::Ref*, unsigned int) {}
void RoomScene::onPresent(engine::Ref*, unsigned int) {}
void RoomScene::onSwitchUserClicked(engine::Ref*, unsigned int) {}
void RoomScene::onSettingClicked(engine::Ref*, unsigned int) {}
void RoomScene::getAnnouncement() {}
void RoomScene::getPayActivity() {}
void RoomScene::createAreaPanels() {}
void RoomScene::obtainFeedbackState(float) {}

void RoomScene::obtainFeedbackStatePeriodically(float interval) {
    schedule(schedule_selector(RoomScene::obtainFeedbackState), interval, engine::Scheduler::kRepeatForever,
             1.0f);
}
