// The lobby's layout: the bottom art, the head and the player's labels, the two button rows.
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
#include "hall/scenes/RoomSceneShared.h"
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

namespace lobby {

// Read from the director on every call, so a caller gets the current visible area. The origin need
// not be zero, which is why positions start from it and not from (0, 0). The ratios rw and rh turn
// design distances into screen ones: a visible width of twice kDesignWidth gives rw = 2.
Screen screen() {
    engine::Director* director = engine::Director::getInstance();
    Screen s;
    s.origin = director->getVisibleOrigin();
    s.size = director->getVisibleSize();
    s.rw = s.size.width / RoomScene::kDesignWidth;
    s.rh = s.size.height / RoomScene::kDesignHeight;
    return s;
}

// Both 0 and -1 give the man's picture; any other value gives the woman's.
const char* headPicture() {
    const int sex = GameData::sharedGameData()->getNickSex();
    return sex != 0 && sex != -1 ? "room_woman.png" : "room_man.png";
}

}  // namespace lobby

namespace {

// Null when the normal frame cannot be made, which lets buildTopRow leave out the silence toggle
// instead of building it from half its items.
engine::MenuItemSprite* frameItem(const char* normal, const char* pressed) {
    engine::Sprite* a = engine::Sprite::createWithSpriteFrameName(normal);
    engine::Sprite* b = engine::Sprite::createWithSpriteFrameName(pressed);
    if (!a) return nullptr;
    return engine::MenuItemSprite::create(a, b);
}

}  // namespace

using namespace lobby;

// The fixed pieces go down first, because their widths tell how much room is left for the line
// that is stretched between them. With the origin at 0, a visible width of 1280, left art 200 wide
// and a corner 100 wide, the line must fill 200 to 1180; a picture 10 wide is then scaled by 98.
void RoomScene::buildBottomArt(engine::Node* batch, const engine::Point& origin,
                               const engine::Size& visible) {
    float leftEnd = origin.x;
    const char* leftPieces[] = {"room_bottombase.png", "room_bottombaseleftline.png"};
    for (const char* name : leftPieces) {
        if (engine::Sprite* piece = engine::Sprite::createWithSpriteFrameName(name)) {
            piece->setAnchorPoint(engine::Point(0, 0));
            piece->setPosition(origin);
            batch->addChild(piece);
            // Both left pieces start at the same point, so the wider one decides where the line
            // begins. A piece that cannot be made leaves the end where it was.
            leftEnd = std::max(leftEnd, origin.x + piece->getContentSize().width);
        }
    }
    // Without the corner picture the line runs on to the right edge of the visible area.
    float rightEnd = origin.x + visible.width;
    if (engine::Sprite* corner = engine::Sprite::createWithSpriteFrameName("room_bottomrightcorner.png")) {
        corner->setAnchorPoint(engine::Point(1, 0));
        corner->setPosition(engine::Point(origin.x + visible.width, origin.y));
        batch->addChild(corner);
        rightEnd -= corner->getContentSize().width;
    }
    if (engine::Sprite* line = engine::Sprite::createWithSpriteFrameName("room_bottombaseline.png")) {
        const float width = line->getContentSize().width;
        // The width is a divisor below, and a gap of zero or less would give the line an empty or
        // mirrored scale.
        if (width > 0 && rightEnd > leftEnd) {
            line->setAnchorPoint(engine::Point(0, 0));
            line->setPosition(engine::Point(leftEnd, origin.y));
            line->setScaleX((rightEnd - leftEnd) / width);
            batch->addChild(line);
        }
    }
}

// Makes the button and records it under its key for getButton, but does not place it: the caller
// sets the position and adds it to a parent. A second button for the same key replaces the first
// in the map. On failure null comes back and the map is left as it was.
engine::ControlButton* RoomScene::addButton(Button which, const char* normal, const char* pressed,
                                            engine::SEL_ControlHandler action, int priority) {
    engine::ControlButton* button =
        standardButtonWithTitle(normal, pressed, nullptr, this, action, nullptr, kTouchUpInside, priority);
    if (button) buttons_[which] = button;
    return button;
}

// Null for a button that was never built, such as one whose feature is switched off in the
// configuration, so callers have to check the result.
engine::ControlButton* RoomScene::getButton(Button which) const {
    auto it = buttons_.find(which);
    return it == buttons_.end() ? nullptr : it->second;
}

// Has to run before buildPlayerInfo, which measures everything from this button and does nothing
// without it. The pressed state uses the same picture as the normal one.
void RoomScene::buildHead(const engine::Point& origin, const engine::Size& visible) {
    (void)visible;
    const char* head = headPicture();
    headButton_ =
        addButton(Button::Head, head, head, control_selector(RoomScene::onHeaderClicked), kTouchPriority);
    if (!headButton_) return;
    const engine::Size size = headButton_->getContentSize();
    // Half the size is added because the position is that of the button's middle. A 100 by 100
    // head gets (90, 59) from the origin, which leaves its lower left corner at (40, 9).
    headButton_->setPosition(engine::Point(origin.x + 40 + size.width / 2, origin.y + 9 + size.height / 2));
    addChild(headButton_, 2);
    if (engine::Sprite* set = engine::Sprite::createWithSpriteFrameName("room_head_set.png")) {
        set->setAnchorPoint(engine::Point(0, 0));
        set->setPosition(engine::Point(0, 0));
        headButton_->addChild(set, 3);
    }
    // A child of the head button, so its position is measured from the head's lower left corner
    // and it moves with the head. It starts hidden and sits 8 in from the top right corner.
    memberDiamond_ = engine::Sprite::createWithSpriteFrameName("room_unplayerdiamond.png");
    if (memberDiamond_) {
        memberDiamond_->setAnchorPoint(engine::Point(1, 1));
        memberDiamond_->setPosition(engine::Point(size.width - 8, size.height - 8));
        memberDiamond_->setVisible(false);
        headButton_->addChild(memberDiamond_, 3);
    }
}

// Places the labels to the right of the head from its bounding box, so the head must already be in
// position. silverLabel_ and scoreLabel_ are set here only for the modes the configuration turns
// on; code that updates them has to allow for null.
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
    // A last name alone does not mean the player is signed in now, so the flag is checked as well.
    // The core holds the name in a GB encoding, and it is converted before it reaches the label.
    if ((hallCore_->getFlags() & HallCore::kFlagLoggedOn) && !gbName.empty()) name = utf8Of(gbName);
    nameLabel_ = engine::LabelTTF::create(name, "Arial", 25);
    if (nameLabel_) {
        nameLabel_->setVerticalAlignment(engine::TextVAlignment::Center);
        nameLabel_->setColor(engine::Color3B(250, 220, 190));
        nameLabel_->setAnchorPoint(engine::Point(0, 1));
        // Only a name that is too wide gets the fixed box; a shorter one keeps its natural size,
        // so its top edge stays tight to the text.
        if (nameLabel_->getContentSize().width > kNameMaxWidth)
            nameLabel_->setDimensions(engine::Size(kNameMaxWidth, kNameBoxHeight));
        // The label is anchored at its top left, so y is its top edge. For a head 100 tall whose
        // middle is at 59, y is 109 with both silver and score, 59 + 40 = 99 with one of them, and
        // 59 with neither.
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
    // The fallback height keeps the two rows apart even when the frame picture is not in the
    // cache.
    const float frameHeight = infoFrame ? infoFrame->getOriginalSize().height : 30.0f;
    // With a frame 30 high, the first of two rows is centred 17 above the head's middle. addFrame
    // then moves down by 34, which puts the second 17 below it, so the pair stays centred on the
    // head.
    float frameY = deposit && score ? head.getMidY() + (frameHeight + 4) / 2 : head.getMidY();
    engine::Node* lastFrame = nullptr;
    // Draws one row at the current frameY and then lowers frameY for the next, so the order of the
    // calls is the order from top to bottom. It also leaves the frame in lastFrame for the pay
    // button. If the label cannot be made, nothing is drawn and frameY does not move.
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
        // The text starts 8 in from the frame's left edge, or 4 past the coin when there is one: a
        // coin 30 wide moves it to x + 34.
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
    // Silver has to come before the score, since addFrame fills the rows from the top.
    if (deposit) silverLabel_ = addFrame(true, 2);
    if (score) scoreLabel_ = addFrame(false, 3);

    if (config().isDepositSupport()) {
        engine::ControlButton* pay = addButton(Button::Pay, "room_pay_btn.png", "room_pay_btn_sel.png",
                                               control_selector(RoomScene::onPayClicked), kTouchPriority);
        // The button is level with the silver row when there is one, else with the score row, else
        // with the head's middle.
        engine::LabelTTF* beside = silverLabel_ ? silverLabel_ : scoreLabel_;
        if (pay) {
            pay->setZoomOnTouchDown(false);
            pay->setAnchorPoint(engine::Point(0, 0.5f));
            // Right of the frame that holds the label, so a longer amount never runs under the button.
            float x = head.getMaxX() + 4;
            // Both rows start at the same x and use the same picture, so whichever frame was drawn
            // last gives the right edge for either.
            if (lastFrame) x = lastFrame->boundingBox().getMaxX() + 4;
            const float y = beside ? beside->getPosition().y : head.getMidY();
            pay->setPosition(engine::Point(x, y));
            addChild(pay, 3);
        }
    }
}

// The x of slot k among n buttons, measured from the row's left edge and not from the screen's.
// The slots run from 107 to 568 in design units: at rw = 1, three buttons stand at 107, 337.5 and
// 568. Above four the spacing stays that of four, because the row then holds three buttons and the
// More button.
float RoomScene::bottomSlotX(int k, int n, float rw) {
    // A lone button takes the rightmost slot. Handling it first also keeps n - 1 below from being
    // a zero divisor.
    if (n == 1) return rw * (107 + 461);
    const float step = n > 4 ? rw * 461 / 3 : rw * 461 / static_cast<float>(n - 1);
    const float x = rw * 107 + static_cast<float>(k) * step;
    // Two buttons would otherwise stand at opposite ends. The first is pulled to 150 left of the
    // second instead: at rw = 1 they are at 418 and 568.
    if (n == 2 && k == 0) return rw * 107 + step - 150;
    return x;
}

// Collects the buttons the configuration allows and shares them out. Up to four stand in the row.
// With more, the first three stay there, the fourth slot goes to the More button, and the rest
// move into the hidden more panel: eight buttons give three in the row and five in the panel.
void RoomScene::bottomMenuTactics() {
    const Screen s = screen();
    struct Entry {
        bool on;
        Button which;
        const char* picture;
        engine::SEL_ControlHandler action;
    };
    GameConfig& c = config();
    // The order here is the order on screen, and it also decides which buttons end up in the more
    // panel. Moving an entry can therefore move another one out of the row.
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
    // Holds pointers into the table above, so the table has to stay alive and in place until the
    // loop below is done.
    std::vector<const Entry*> on;
    for (const Entry& e : all)
        if (e.on) on.push_back(&e);
    // Between 1 and 8, since Help is unconditional.
    const int n = static_cast<int>(on.size());
    // The same spacing as in bottomSlotX. It sizes and fills the more panel, so a change to one
    // formula needs the same change in the other.
    const float step = n > 4 ? s.rw * 461 / 3 : (n > 1 ? s.rw * 461 / static_cast<float>(n - 1) : 0.0f);

    engine::Layer* row = engine::Layer::create();
    if (!row) return;
    // Buttons added to the row are placed relative to this point, which is why bottomSlotX leaves
    // out the screen's left edge.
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
            // Slot 3 is the fourth and last place in the row, the one that the loop below leaves
            // free when n is above four.
            more->setPosition(engine::Point(bottomSlotX(3, n, s.rw), 5));
            row->addChild(more, 5);
        }
        morePanel_ = CUnTouchedLayer::create();
        if (morePanel_) {
            morePanel_->setPosition(engine::Point(0, 130));
            morePanel_->setVisible(false);
            addChild(morePanel_, 3);
            // One step for each button beyond the third, plus a margin of 23.5 on both sides. Six
            // buttons at rw = 1 give 3 steps of about 153.7 plus 47, about 508.
            const float width = static_cast<float>(n - 3) * step + 47;
            const float right = s.right() - 210;
            // The panel is fixed at its right edge and grows to the left, so its left edge is kept
            // for placing the buttons.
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
            // Stays null when the panel could not be made, and the loop then skips the buttons
            // that belong in it.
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
            // The half step centres each button in its share of the panel. The first, at i = 3,
            // lies half a step past the left margin, and the last ends half a step before the
            // right one.
            button->setPosition(
                engine::Point(panelLeft + 23.5f + step * (static_cast<float>(i - 3) + 0.5f), 80));
            morePanel_->addChild(button);
        } else {
            button->setAnchorPoint(engine::Point(0.5f, 0));
            button->setPosition(engine::Point(bottomSlotX(i, n, s.rw), 5));
            row->addChild(button);
        }
        // At most two entries come before Activity, so it is always among the first three and
        // never in the more panel. That is what lets the badge use the button's position while
        // being a child of the row. It starts hidden.
        if (e.which == Button::Activity) {
            activityBadge_ = engine::Sprite::createWithSpriteFrameName("room_n.png");
            if (activityBadge_) {
                activityBadge_->setPosition(engine::Point(button->getPosition().x + 15, 69));
                activityBadge_->setVisible(false);
                row->addChild(activityBadge_, 7);
            }
        }
        // Help is the last entry, so its parent varies: the more panel when there are more than
        // four buttons, the row otherwise. A search by tag has to look in the right one;
        // helpButton_ avoids that.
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
        // Start is placed against the right edge of the screen and added to the scene itself, so
        // the number of buttons in the row does not move it.
        start->setPosition(engine::Point(s.right() - 35, s.bottom() + 27));
        addChild(start, 3);
    }
}

// Lays buttons out from both sides towards the middle, hung by their top edges at one height. The
// silence toggle is built first because its width sets the spacing for both sides.
void RoomScene::buildTopRow() {
    const Screen s = screen();
    GameConfig& c = config();
    const bool share = c.isQrcodeSupport();
    const bool welfare = c.isWelfareSupport();
    const bool checkIn = c.isCheckinSupport();
    // With share, welfare and check-in on, m is 6 and the left side takes slots below (6 + 1) / 2
    // = 3: share gets left 1, welfare left 2, and check-in goes to right slot 6 - 3 - 1 = 2. With
    // one or two of them on, they stay on the left.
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
        // Index 0 is the sound-on item and 1 the silent one, following the order in the vector.
        // onQuite relies on the same order.
        silenceToggle_->setSelectedIndex(AudioEngine::setData.silenceMode != 0 ? 1 : 0);
        // A toggle 80 wide makes the slots 140 apart. Without a toggle the spacing stays at 60.
        step = silenceToggle_->getContentSize().width + 60;
        silenceToggle_->setAnchorPoint(engine::Point(0.5f, 1));
        silenceToggle_->setPosition(engine::Point(s.left() + 60, y));
        silenceToggle_->setTag(kSilenceToggleTag);
        if (engine::Menu* menu = engine::Menu::createWithItem(silenceToggle_)) {
            // With the menu at (0, 0), the toggle's position can be given in scene coordinates
            // like that of the buttons.
            menu->setPosition(engine::Point(0, 0));
            addChild(menu, 2, kSilenceMenuTag);
        }
    }
    // Left slot 0 is the toggle's place, so the optional buttons are counted from 1.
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
        // Comes after the share button is placed, because the glitter finds that button by its tag
        // and copies its position.
        shareGlitterOnEntry();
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
            // i is 3 only when share and welfare are both on. Check-in then lands in right slot 2,
            // the very place the present button takes below; in other cases the two do not meet
            // and check-in stays visible.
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
            // A key that was never stored reads as 0, so the present button shows at first. Any
            // other value leaves it hidden and brings back the check-in button, if that was hidden
            // for it.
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
    // Switch user takes right slot 1 and pushes the settings out to slot 0. Without it the
    // settings move in to slot 1.
    if (engine::ControlButton* b =
            addButton(Button::Settings, "room_setting_normal.png", "room_setting_press.png",
                      control_selector(RoomScene::onSettingClicked), kTouchPriority))
        place(b, rightSlot(switchUser ? 0 : 1), 1, engine::Node::kInvalidTag);
}
