/*
 * Builds the player's own page as one layer and keeps its figures current from replies. init lays
 * out a portrait panel and a panel of caption and value rows, with configuration flags deciding
 * which rows and buttons exist. onEnter then asks for the safe-box amount, and that reply in turn
 * asks for the membership. Renaming swaps a label for a text field, checks the typed name, sends
 * it, and takes the new name from the hidden field once the change has succeeded. Names are GBK in
 * the core and UTF-8 on screen, so they are converted at that border. A recommender can also be
 * bound through a signed HTTP request.
 */
#include "hall/scenes/PlayerInfoScene.h"

#include <json/json.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <new>
#include <vector>

#include "hall/core/Charset.h"
#include "hall/core/GameConfig.h"
#include "hall/core/GameData.h"
#include "hall/core/GameDelegate.h"
#include "hall/core/HallCore.h"
#include "hall/core/HallInterface.h"
#include "hall/core/ICore.h"
#include "hall/core/IUserGameInfo.h"
#include "hall/core/SafeFormat.h"
#include "hall/core/StringUtils.h"
#include "hall/core/UserData.h"
#include "hall/scenes/RoomScene.h"
#include "hall/services/CacheNames.h"
#include "hall/ui/AudioEngine.h"
#include "hall/ui/BackgroundFrames.h"
#include "hall/ui/CCRadioMenu.h"
#include "hall/ui/CTopBar.h"
#include "hall/ui/JniUtils.h"
#include "hall/ui/OnClickListener.h"
#include "hall/ui/StandardButton.h"
#include "pay/PayScene.h"
#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/art/TextureCache.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/base/Settings.h"
#include "platform/engine/controls/ControlButton.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/input/Menu.h"
#include "platform/engine/input/MenuItemSprite.h"
#include "platform/engine/input/TouchDispatcher.h"
#include "platform/engine/nodes/LabelTTF.h"
#include "platform/engine/nodes/Scale9Sprite.h"
#include "platform/engine/nodes/Scene.h"
#include "platform/engine/nodes/Sprite.h"
#include "platform/engine/nodes/SpriteBatchNode.h"
#include "platform/engine/services/HttpClient.h"
#include "platform/engine/services/HttpRequest.h"
#include "platform/engine/services/HttpResponse.h"
#include "platform/engine/services/UrlEscape.h"
#include "platform/engine/services/UserDefault.h"

using engine::Point;

namespace {

constexpr unsigned int kTouchUpInside = engine::kControlEventTouchUpInside;
const engine::Color3B kCaptionColour(220, 165, 110);
const engine::Color3B kValueColour(250, 220, 190);
const engine::Color3B kLevelColour(20, 225, 235);

const char* text(const char* key) {
    return StringUtils::getStringById(key);
}

void pressSound() {
    AudioEngine::shareAudioEngine()->playPressEffect();
}

// The anchor is the middle of the left edge, so the x given to setPosition is where the text
// begins. lineUp and the value column depend on that. The result may be null, and callers either
// skip such a label or give up.
engine::LabelTTF* label(const std::string& s, float size, const engine::Color3B& colour) {
    engine::LabelTTF* l = engine::LabelTTF::create(s.c_str(), "Arial", size);
    if (l) {
        l->setColor(colour);
        l->setAnchorPoint(Point(0, 0.5f));
    }
    return l;
}

// For names coming from the core, which are GBK, before they are shown or compared with UTF-8
// text. Passing them unconverted would garble non-ASCII names.
std::string utf8Of(const std::string& gb) {
    return Charset::convertText(Charset::GBK_TO_UTF8, gb.c_str(), static_cast<long>(gb.size()));
}

// The opposite direction, for text typed into the field before it goes to the core.
std::string gbkOf(const std::string& utf8) {
    return Charset::convertText(Charset::UTF8_TO_GBK, utf8.c_str(), static_cast<long>(utf8.size()));
}

GameConfig& config() {
    return GameData::sharedGameData()->getConfig();
}

// Labels laid out left to right from x on one line; returns the x after the last.
float lineUp(engine::Node* parent, const std::vector<engine::LabelTTF*>& labels, float x, float y) {
    // With x = 100 and labels 30 and 20 wide, they land at 100 and 130 and the result is 150. A
    // null label is skipped and takes up no width, so the rest close up.
    for (engine::LabelTTF* l : labels) {
        if (!l) continue;
        l->setPosition(Point(x, y));
        parent->addChild(l, 2);
        x += l->getContentSize().width;
    }
    return x;
}

}  // namespace

// Null when the layer or the scene could not be made. Callers must check before handing the result
// to the director.
engine::Scene* PlayerInfoScene::scene() {
    PlayerInfoScene* layer = PlayerInfoScene::create();
    if (!layer) return nullptr;
    engine::Scene* scene = engine::Scene::create();
    if (scene) scene->addChild(layer);
    return scene;
}

PlayerInfoScene* PlayerInfoScene::create() {
    PlayerInfoScene* scene = new (std::nothrow) PlayerInfoScene();
    return engine::finishCreate(scene, scene != nullptr && scene->init());
}

PlayerInfoScene::~PlayerInfoScene() = default;

// Returns false when a node that later code relies on cannot be made, such as the portrait, the
// name label or field, or a row's caption. Decoration such as the background, the panels and the
// title is left out instead. Frame sheets have to be loaded before the first sprite is made from a
// frame name.
bool PlayerInfoScene::init() {
    if (!BaseScene::init()) return false;
    setKeypadEnabled(true);
    setTouchEnabled(true);
    // One-by-one mode delivers touches through ccTouchBegan and ccTouchEnded, the pair this layer
    // overrides.
    setTouchMode(engine::kTouchesOneByOne);
    setTouchPriority(kTouchPriority);
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile("player_information.plist");
    frames->addSpriteFramesWithFile("base_all.plist");
    // The sheet's texture is loaded through a batch node that is not shown.
    if (!engine::SpriteBatchNode::create("player_information.pvr.ccz", 29)) return false;

    engine::Director* director = engine::Director::getInstance();
    const Point origin = director->getVisibleOrigin();
    const engine::Size visible = director->getVisibleSize();
    const float cx = origin.x + visible.width / 2;
    const float cy = origin.y + visible.height / 2;
    const float top = origin.y + visible.height;
    GameConfig& cfg = config();
    GameData* data = GameData::sharedGameData();

    if (engine::Sprite* bg = engine::Sprite::create("all_background.jpg")) {
        bg->setPosition(Point(cx, cy));
        addChild(bg, 0);
    }
    if (CTopBar* bar = CTopBar::create()) addChild(bar, 1);
    // The 75 is three gaps of 25: left margin, space between the panels, right margin. For a
    // visible width of 1275, w is 400: the left panel spans 25 to 425 and the right one, twice as
    // wide, 450 to 1250.
    const float w = (visible.width - 75) / 3;
    const float panelY = origin.y + 308;
    const float leftX = origin.x + 25;
    const float rightX = leftX + w + 25;
    if (RectBG* left = RectBG::Create(engine::Size(w, 560))) {
        left->setPosition(Point(leftX + w / 2, panelY));
        addChild(left, 1);
    }
    if (RectBG* right = RectBG::Create(engine::Size(2 * w, 560))) {
        right->setPosition(Point(rightX + w, panelY));
        addChild(right, 1);
    }
    if (engine::LabelTTF* title = engine::LabelTTF::create(text("HLS_PLAYERINFO_TITLE"), "Arial", 42)) {
        title->setColor(engine::Color3B(255, 215, 45));
        title->setAnchorPoint(Point(0.5f, 1));
        title->setPosition(Point(cx, top - 25));
        addChild(title, 4);
    }

    // ---- the left panel: portrait and sex
    const float leftCentre = leftX + w / 2;
    // The tag lets showPortrait find this sprite again and change its frame. Sex 0 picks the man's
    // picture, other values the woman's.
    engine::Sprite* portrait = engine::Sprite::createWithSpriteFrameName(
        data->getNickSex() == 0 ? "player_man.png" : "player_woman.png");
    if (!portrait) return false;
    portrait->setPosition(Point(leftCentre, panelY + 60));
    addChild(portrait, 2, kPortraitTag);
    if (!cfg.isNolauncherSupport()) {
        // The panel is 560 high and centred on panelY, so this is 70 above its lower edge.
        const float baseY = panelY - 280 + 70;
        if (engine::Scale9Sprite* base =
                engine::Scale9Sprite::createWithSpriteFrameName("player_button_bg.png")) {
            base->setContentSize(engine::Size(360, base->getContentSize().height));
            base->setPosition(Point(leftCentre, baseY));
            base->setVisible(!cfg.isNoLauncherGame());
            addChild(base, 2);
        }
        if (!cfg.isNoLauncherGame()) {
            // Both radio items call changeSex, which tells them apart by the tags set below.
            maleItem_ = spriteItem("all_radio_unselect.png", "all_radio_select.png", this,
                                   menu_selector(PlayerInfoScene::changeSex));
            femaleItem_ = spriteItem("all_radio_unselect.png", "all_radio_select.png", this,
                                     menu_selector(PlayerInfoScene::changeSex));
            if (maleItem_ && femaleItem_) {
                maleItem_->setTag(kMaleItemTag);
                femaleItem_->setTag(kFemaleItemTag);
                maleItem_->setPosition(Point(leftCentre - 150, baseY));
                femaleItem_->setPosition(Point(leftCentre + 20, baseY));
                if (CCRadioMenu* radio = CCRadioMenu::create(maleItem_, femaleItem_, nullptr)) {
                    radio->setPosition(Point(0, 0));
                    engine::MenuItem* current = core_->getNickSex() == 0 ? maleItem_ : femaleItem_;
                    radio->setSelectedItem_(current);
                    current->selected();
                    addChild(radio, 3);
                }
                const struct {
                    const char* icon;
                    const char* caption;
                    engine::Color3B colour;
                    float x;
                } sexes[] = {{"player_iconman.png", "HLS_PLAYERINFO_MAN", engine::Color3B(60, 160, 48),
                              leftCentre - 150},
                             {"player_iconwoman.png", "HLS_PLAYERINFO_WOMAN", engine::Color3B(225, 60, 55),
                              leftCentre + 20}};
                for (const auto& s : sexes) {
                    // The caption follows the icon. The content size does not include the scale,
                    // hence the factor 0.5: an icon 48 wide puts the caption at 30 + 24 + 4 = 58
                    // from s.x. Without an icon the caption moves up to 30.
                    float x = s.x + 30;
                    if (engine::Sprite* icon = engine::Sprite::createWithSpriteFrameName(s.icon)) {
                        icon->setAnchorPoint(Point(0, 0.5f));
                        icon->setScale(0.5f);
                        icon->setPosition(Point(x, baseY));
                        addChild(icon, 3);
                        x += icon->getContentSize().width * 0.5f + 4;
                    }
                    if (engine::LabelTTF* l = label(text(s.caption), 33, s.colour)) {
                        l->setPosition(Point(x, baseY));
                        addChild(l, 3);
                    }
                }
            }
        }
    }

    // ---- the right panel: rows of captions and values, 70 points apart
    IUserGameInfo* info = core_->getUserGameInfo();
    const float captionX = rightX + 40;
    // The first row lies 55 below the panel's upper edge, which is panelY + 280. Each row places
    // its items at rowY and then lowers it, so buttons and values must be added before the
    // subtraction.
    float rowY = panelY + 280 - 55;
    // Four rows are unconditional: name, user id, record and win rate. The four flags add one row
    // apiece, so the count runs from 4 to 8 and has to follow the conditions used further down.
    rowBackgrounds_ = 4 + (cfg.isMemberSupport() ? 1 : 0) + (cfg.isDepositGame() ? 1 : 0) +
                      (cfg.isScoreGame() ? 1 : 0) + (cfg.isSafeBoxSupport() ? 1 : 0);
    float valueX = captionX;
    // The values of every row start after the widest caption.
    const char* const captionKeys[] = {
        "HLS_PLAYERINFO_USERNAMETITLE", "HLS_PLAYERINFO_USERIDTITLE",         "HLS_PLAYERINFO_SCORETITLE",
        "HLS_PLAYERINFO_DEPOSITTITLE",  "HLS_PLAYERINFO_SAFEBOXDEPOSITTITLE", "HLS_PLAYERINFO_RECORDTITLE",
        "HLS_PLAYERINFO_WINRATE"};
    // The probes are measured and not added to the layer. Captions of rows that are switched off
    // count too, so the value column does not move with those flags. A caption 140 wide puts the
    // values at least 152 right of captionX.
    for (const char* key : captionKeys)
        if (engine::LabelTTF* probe = engine::LabelTTF::create(text(key), "Arial", 28))
            valueX = std::max(valueX, captionX + probe->getContentSize().width + 12);
    const float rightEdge = rightX + 2 * w - 30;
    // Captures by reference, so it uses the rowY and valueX of the moment it is called. A missing
    // strip behind the value is tolerated, a missing caption reports false.
    auto row = [&](const char* captionKey) {
        if (TextBG* bg = TextBG::create(engine::Size(320, 40))) {
            bg->setPosition(Point(valueX - 10 + 160, rowY));
            addChild(bg, 1);
        }
        if (engine::LabelTTF* c = label(text(captionKey), 28, kCaptionColour)) {
            c->setPosition(Point(captionX, rowY));
            addChild(c, 2);
        } else {
            return false;
        }
        return true;
    };
    // Anchored at its right edge, so titles and pictures of different widths still line up at
    // rightEdge. It can return null, which the callers treat as a failed init.
    auto rightButton = [&](const char* titleKey, engine::SEL_ControlHandler action) {
        engine::ControlButton* b =
            standardButtonWithTitle("player_changename_normal.png", "player_changename_press.png",
                                    text(titleKey), this, action, kTouchUpInside, kButtonPriority);
        if (b) {
            b->setAnchorPoint(Point(1, 0.5f));
            b->setPosition(Point(rightEdge, rowY));
            addChild(b, 3);
        }
        return b;
    };
    // Collects the result of the rows. In the lines below row() stands left of the &&, so it still
    // runs after an earlier failure; with the operands swapped, later rows would be skipped. The
    // verdict falls once, after the last row.
    bool ok = true;

    // name
    ok = row("HLS_PLAYERINFO_USERNAMETITLE") && ok;
    // Kept in UTF-8 because it is both shown here and searched further down to decide about
    // renaming.
    const std::string shownName = utf8Of(core_->getLastGbName());
    nameLabel_ = label(shownName, 28, kValueColour);
    if (!nameLabel_) return false;
    nameLabel_->setPosition(Point(valueX, rowY));
    addChild(nameLabel_, 2);
    {
        engine::Scale9Sprite* frame = engine::Scale9Sprite::createWithSpriteFrameName("all_editbox.png");
        if (!frame) frame = engine::Scale9Sprite::create();
        // The field takes the label's place on the same row and starts hidden; setEditing swaps
        // the two. It starts 10 left of the label to leave room for its frame.
        nameBox_ = frame ? engine::EditBox::create(engine::Size(345, 64), frame) : nullptr;
        if (!nameBox_) return false;
        nameBox_->setAnchorPoint(Point(0, 0.5f));
        nameBox_->setPosition(Point(valueX - 10, rowY));
        nameBox_->setFont("Arial", 28);
        nameBox_->setPlaceHolder(text("HLS_SIGNUP_NAME_HINT"));
        nameBox_->setPlaceholderFontColor(engine::Color3B(133, 133, 133));
        // Matches the upper figure that showNameRefused tells the player.
        nameBox_->setMaxLength(16);
        nameBox_->setReturnType(engine::KeyboardReturnType::Done);
        nameBox_->setInputMode(engine::EditBoxInputMode::SingleLine);
        nameBox_->setDelegate(this);
        nameBox_->setVisible(false);
        addChild(nameBox_, 1, kNameBoxTag);
    }
    // Without this button modifyButton_ stays null, which is why its later uses test it first.
    if (!cfg.isNolauncherSupport()) {
        modifyButton_ =
            rightButton("HLS_PLAYERINFO_MODIFYUSERNAME", control_selector(PlayerInfoScene::editCallback));
        if (!modifyButton_) return false;
    }
    doneButton_ = standardButtonWithTitle(
        "player_changename_normal.png", "player_changename_press.png", text("HLS_PLAYERINFO_MODIFYFINISHED"),
        this, control_selector(PlayerInfoScene::editDoneCallback), kTouchUpInside, kButtonPriority);
    if (!doneButton_) return false;
    doneButton_->setAnchorPoint(Point(0, 0.5f));
    // The field begins at valueX - 10 and is 345 wide; the button follows after a gap of 10.
    doneButton_->setPosition(Point(valueX - 10 + 345 + 10, rowY));
    doneButton_->setVisible(false);
    addChild(doneButton_, 3);
    rowY -= kRowSpacing;

    // user id
    ok = row("HLS_PLAYERINFO_USERIDTITLE") && ok;
    // Shows 0 when there is no user information.
    lineUp(this, {label(SafeFormat::format("%d", info ? info->getUserId() : 0), 28, kValueColour)}, valueX,
           rowY);
    rowY -= kRowSpacing;

    // The level names come from the game. Without a game, or when it returns null, the bracket
    // text is just "()".
    GameDelegate* game = hallCore_ ? hallCore_->getGameDelegate() : nullptr;
    if (cfg.isScoreGame()) {
        ok = row("HLS_PLAYERINFO_SCORETITLE") && ok;
        const int score = info ? info->getScore() : 0;
        const char* level = game ? game->getPointLevel(score) : "";
        lineUp(this,
               {label(SafeFormat::format("%d", score), 28, kValueColour),
                label(SafeFormat::format("(%s)", level ? level : ""), 28, kLevelColour)},
               valueX, rowY);
        rowY -= kRowSpacing;
    }
    if (cfg.isDepositGame()) {
        ok = row("HLS_PLAYERINFO_DEPOSITTITLE") && ok;
        const int deposit = info ? info->getDeposit() : 0;
        const char* level = game ? game->getDepositLevel(deposit) : "";
        lineUp(this,
               {label(SafeFormat::format("%d", deposit), 28, kValueColour),
                label(SafeFormat::format("(%s)", level ? level : ""), 28, kLevelColour)},
               valueX, rowY);
        // The row and its button depend on separate flags: a deposit game can show the amount
        // without offering a purchase.
        if (cfg.isDepositSupport()) {
            payButton_ =
                rightButton("HLS_PAY_DEPOSIT_LAYER_TITLE", control_selector(PlayerInfoScene::onPayClicked));
            if (!payButton_) return false;
        }
        rowY -= kRowSpacing;
    }
    if (cfg.isSafeBoxSupport()) {
        ok = row("HLS_PLAYERINFO_SAFEBOXDEPOSITTITLE") && ok;
        // Stays at 0 until onQuerySafeDepositSucceed finds the label by its tag and writes the
        // amount.
        engine::LabelTTF* safe = label("0", 28, kValueColour);
        if (!safe) return false;
        safe->setPosition(Point(valueX, rowY));
        addChild(safe, 2, kSafeBoxLabelTag);
        rowY -= kRowSpacing;
    }

    // record
    ok = row("HLS_PLAYERINFO_RECORDTITLE") && ok;
    const int wins = info ? info->getWin() : 0;
    const int losses = info ? info->getLoss() : 0;
    const int draws = info ? info->getStandOff() : 0;
    // Six labels make one line: the wins figure and its word, then "/" with the losses and their
    // word, then "/" with the draws and theirs. They are separate because the words have their own
    // colours.
    lineUp(this,
           {label(SafeFormat::format("%d", wins), 28, kValueColour),
            label(text("HLS_PLAYERINFO_WIN"), 28, engine::Color3B(255, 187, 0)),
            label(SafeFormat::format("/%d", losses), 28, kValueColour),
            label(text("HLS_PLAYERINFO_LOSE"), 28, engine::Color3B(95, 210, 15)),
            label(SafeFormat::format("/%d", draws), 28, kValueColour),
            label(text("HLS_PLAYERINFO_PING"), 28, kValueColour)},
           valueX, rowY);
    rowY -= kRowSpacing;

    // win rate
    ok = row("HLS_PLAYERINFO_WINRATE") && ok;
    // The rate is taken over getBout(), not over the sum of the three figures above.
    winRateLabel_ = label(winRateText(wins, info ? info->getBout() : 0), 28, kValueColour);
    if (!winRateLabel_) return false;
    winRateLabel_->setPosition(Point(valueX, rowY));
    addChild(winRateLabel_, 2);
    rowY -= kRowSpacing;

    if (cfg.isMemberSupport()) {
        // Bit 0 marks a member, so types 1, 3 and 5 count and 2 and 4 do not. showMemberLine tests
        // the same bit in the reply.
        const bool member = (core_->getUserType() & 1) != 0;
        if (TextBG* bg = TextBG::create(engine::Size(320, 40))) {
            bg->setPosition(Point(valueX - 10 + 160, rowY));
            addChild(bg, 1);
        }
        float x = captionX;
        if (engine::Sprite* diamond = engine::Sprite::createWithSpriteFrameName(
                member ? "room_playerdiamond.png" : "room_unplayerdiamond.png")) {
            diamond->setAnchorPoint(Point(0, 0.5f));
            diamond->setPosition(Point(x, rowY));
            addChild(diamond, 2);
        }
        engine::LabelTTF* line =
            label(text(member ? "HLS_VIP_TIP_ARE_VIP" : "HLS_VIP_TIP_NOT_VIP"), 22, kValueColour);
        if (!line) return false;
        line->setPosition(Point(valueX, rowY));
        // Holds a general text for now; showMemberLine replaces it with the end date, finding it
        // by this tag.
        addChild(line, 2, kVipLineTag);
        vipButton_ =
            rightButton(member ? "HLS_VIP_TIP_DEPOSIT_BUTTON_TITLEEX" : "HLS_VIP_TIP_DEPOSIT_BUTTON_TITLE",
                        control_selector(PlayerInfoScene::onVipPayClicked));
        if (!vipButton_) return false;
    }
    // The place where a caption missing from one of the rows above makes the whole init fail.
    if (!ok) return false;

    // ---- back
    if (engine::MenuItemSprite* backItem = spriteItem("all_back_normal.png", "all_back_select.png", this,
                                                      menu_selector(PlayerInfoScene::back))) {
        // Anchored at its upper left corner, so it keeps its distance to the screen corner
        // whatever the size of the picture.
        backItem->setAnchorPoint(Point(0, 1));
        backItem->setPosition(Point(origin.x + 30, top - 5));
        if (engine::Menu* menu = engine::Menu::createWithItem(backItem)) {
            menu->setPosition(Point(0, 0));
            addChild(menu, 3);
        }
    }

    // Who may rename: an account the hall generated (its name carries '@', '~' or the mask text), not
    // in a launcher-less game.
    const std::string mask = text("HLS_QR_MASK");
    const bool generated = shownName.find('@') != std::string::npos ||
                           shownName.find('~') != std::string::npos ||
                           (!mask.empty() && shownName.find(mask) != std::string::npos);
    if (generated && !cfg.isNoLauncherGame()) {
        renameAllowed_ = true;
        // Kept in GBK as the core holds it. onModifyUserNameSucceed needs it to remove the old
        // account entry after the core has taken the new name.
        oldName_ = core_->getLastGbName();
    } else {
        renameAllowed_ = false;
        if (modifyButton_) modifyButton_->setVisible(false);
    }
    HallInterface::logEvent("event_playerinfo", nullptr);
    return true;
}

// Runs again when a pushed shop scene is left, so the amount is refreshed after a purchase. The
// request goes out even without a safe-box row, because its reply is what starts the membership
// query.
void PlayerInfoScene::onEnter() {
    BaseScene::onEnter();
    core_->querySafeDeposit(GameData::sharedGameData()->getUserId());
}

// Also runs when a shop is pushed over this scene, not just when it is left for good. The sheet's
// frames are then gone from the cache, and code that looks one up afterwards must load the sheet
// again, as showPortrait does.
void PlayerInfoScene::onExit() {
    BaseScene::onExit();
    engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile("player_information.plist");
    engine::TextureCache::getInstance()->removeTextureForKey("player_information.pvr.ccz");
}

// Claiming the touch is needed to receive ccTouchEnded for it.
bool PlayerInfoScene::ccTouchBegan(engine::Touch*, engine::Event*) {
    return true;
}

// The test of renameAllowed_ matters: setEditing(false) shows the modify button, which would bring
// it back for a player who may not rename. The typed text survives, since the field is just
// hidden.
void PlayerInfoScene::ccTouchEnded(engine::Touch*, engine::Event*) {
    // A touch that no control took abandons an editing under way.
    if (renameAllowed_) setEditing(false);
}

// The field's visibility is the editing state; there is no separate flag that could disagree with
// it.
bool PlayerInfoScene::isEditing() const {
    return nameBox_ && nameBox_->isVisible();
}

// Changes visibility and nothing else. The text in the field must survive, because
// valueCheckAndRequest and onModifyUserNameSucceed read it after the field has been hidden.
void PlayerInfoScene::setEditing(bool editing) {
    if (nameLabel_) nameLabel_->setVisible(!editing);
    if (nameBox_) nameBox_->setVisible(editing);
    if (doneButton_) doneButton_->setVisible(editing);
    if (modifyButton_) modifyButton_->setVisible(!editing);
}

void PlayerInfoScene::back(engine::Ref*) {
    pressSound();
    onKeyBackClicked();
}

// Shared by the back button and the device's back key. If the lobby scene cannot be built, the
// player stays here.
void PlayerInfoScene::onKeyBackClicked() {
    if (engine::Scene* lobby = RoomScene::scene(false)) engine::Director::getInstance()->replaceScene(lobby);
}

// Sends a request when the tapped sex differs from the current one; tapping the chosen item again
// sends nothing. The portrait does not change here but in onRegNickInfoSucceed. A sender without
// the male tag counts as female.
void PlayerInfoScene::changeSex(engine::Ref* item) {
    HallInterface::recordHallEvent(18);
    pressSound();
    const int sex = core_->getNickSex();
    engine::Node* node = dynamic_cast<engine::Node*>(item);
    const bool maleTapped = node && node->getTag() == kMaleItemTag;
    if (sex == 0 && !maleTapped) {
        core_->regNickInfo(1);
    } else if (sex != 0 && maleTapped) {
        core_->regNickInfo(0);
    }
}

// The present name is not copied into the field. The first time it opens empty with its
// placeholder, and after an abandoned edit it still holds what was typed.
void PlayerInfoScene::editCallback(engine::Ref*, unsigned int) {
    HallInterface::recordHallEvent(16);
    pressSound();
    setEditing(true);
}

// Editing ends before the check, so the old name is back on screen while the request is under way
// and remains if it is refused.
void PlayerInfoScene::editDoneCallback(engine::Ref*, unsigned int) {
    pressSound();
    setEditing(false);
    valueCheckAndRequest();
}

// Pushed rather than replaced, so this scene stays alive underneath and comes back when the shop
// is closed.
void PlayerInfoScene::onPayClicked(engine::Ref*, unsigned int) {
    HallInterface::recordHallEvent(80);
    if (engine::Scene* shop = PayScene::scene(1)) engine::Director::getInstance()->pushScene(shop);
}

void PlayerInfoScene::onVipPayClicked(engine::Ref*, unsigned int) {
    if (engine::Scene* shop = PayScene::scene(2)) engine::Director::getInstance()->pushScene(shop);
}

// An early warning on the return key: it neither sends the name nor ends the editing. The done
// button runs the same check again before sending.
void PlayerInfoScene::editBoxReturn(engine::EditBox* box) {
    if (!box || box->getTag() != kNameBoxTag) return;
    const std::string typed = box->getText();
    std::string why;
    if (!core_->checkSignUpName(gbkOf(typed).c_str(), typed.c_str(), why)) showNameRefused();
}

// One message for both name checks; 4 and 16 fill the placeholders of the text.
void PlayerInfoScene::showNameRefused() {
    showDialog(SafeFormat::format(text("HLS_NAMELEN_LIMIT"), 4, 16).c_str(),
               OnPositiveClickListener::create(), nullptr);
}

// The check gets the name in both encodings, the request the GBK form. A missing field gives an
// empty name, which goes through the same check.
void PlayerInfoScene::valueCheckAndRequest() {
    const std::string typed = nameBox_ ? nameBox_->getText() : std::string();
    const std::string gbName = gbkOf(typed);
    std::string why;
    if (core_->checkSignUpName(gbName.c_str(), typed.c_str(), why)) {
        core_->modifyUserName(core_->getUserId(), gbName.c_str());
    } else {
        showNameRefused();
    }
}

// The new name comes from the hidden field, not from an argument. The old account entry is deleted
// and the account saved again under the new name with the same id and password. Renaming is then
// over for this scene.
void PlayerInfoScene::onModifyUserNameSucceed() {
    HallInterface::recordHallEvent(17);
    const std::string typed = nameBox_ ? nameBox_->getText() : std::string();
    if (nameLabel_) nameLabel_->setString(typed.c_str());
    // Saved accounts hold the display (UTF-8) form of a name.
    UserData::deleteUser(utf8Of(oldName_).c_str());
    const std::string gbNew = gbkOf(typed);
    core_->setLastGbName(gbNew.c_str());
    UserData::saveUserList20(typed.c_str(), core_->getUserId(), true, core_->getLastPwd().c_str());
    // Must be false from here on, or the next touch on the layer would show the modify button
    // again through ccTouchEnded. For the same reason the visibility is set piece by piece below
    // instead of by setEditing(false).
    renameAllowed_ = false;
    if (nameBox_) nameBox_->setVisible(false);
    if (doneButton_) doneButton_->setVisible(false);
    if (modifyButton_) modifyButton_->setVisible(false);
    if (nameLabel_) nameLabel_->setVisible(true);
}

void PlayerInfoScene::onModifyUserNameObjectExist() {
    onUserNameExit();
}

// The message is put together before the field is cleared, as it quotes the refused name. The
// core's last name goes back to the login name. renameAllowed_ stays true, so the player can try
// another name.
void PlayerInfoScene::onUserNameExit() {
    const std::string typed = nameBox_ ? nameBox_->getText() : std::string();
    const std::string shown = SafeFormat::format("%s%s", text("HLS_USERNAME_EXIST_EX"), typed.c_str());
    showDialog(shown.c_str(), OnPositiveClickListener::create(), nullptr);
    core_->setLastGbName(core_->getLoginingGbName().c_str());
    if (nameBox_) nameBox_->setText("");
}

void PlayerInfoScene::showPortrait(int sex) {
    // onExit may have removed the frames while a shop was on top, so they are loaded again before
    // the lookup. If the frame is still not found, the old picture stays.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("player_information.plist");
    auto* portrait = dynamic_cast<engine::Sprite*>(getChildByTag(kPortraitTag));
    if (!portrait) return;
    if (engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->spriteFrameByName(
            sex == 0 ? "player_man.png" : "player_woman.png"))
        portrait->setDisplayFrame(frame);
}

// The sex is read back from the core after changeNickSex instead of being remembered from the tap.
// Values other than 0 and 1 leave the portrait alone.
void PlayerInfoScene::onRegNickInfoSucceed() {
    core_->changeNickSex();
    const int sex = core_->getNickSex();
    if (sex == 0 || sex == 1) showPortrait(sex);
}

void PlayerInfoScene::onKickedOffPositiveClick() {
    HallInterface::startLoginScene();
}

// Without a safe-box row the label is not found and the amount is dropped, but the membership
// query still follows. Returning early for a missing label would leave the member line without its
// end date.
void PlayerInfoScene::onQuerySafeDepositSucceed(int safeDeposit, int) {
    if (auto* l = dynamic_cast<engine::LabelTTF*>(getChildByTag(kSafeBoxLabelTag)))
        l->setString(SafeFormat::format("%d", safeDeposit).c_str());
    if (config().isMemberSupport()) core_->queryMember(core_->getUserId());
}

// Same label and same follow-up query; the 0 fills a parameter that is ignored.
void PlayerInfoScene::onQueryBackDepositSucceed(int amount) {
    onQuerySafeDepositSucceed(amount, 0);
}

// Gives the day in the device's time zone as one number, year * 10000 + month * 100 + day, so that
// comparing numbers compares dates. tm_year counts from 1900 and tm_mon from 0: 130, 3 and 9
// become 20300409.
int PlayerInfoScene::localToday() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

// Passes today in as an argument, so showMemberLine itself does not depend on the clock.
void PlayerInfoScene::onQueryMemberSucceed(int flags, int startDate, int endDate) {
    showMemberLine(flags, startDate, endDate, localToday());
}

// Leaves the line as init wrote it unless bit 0 is set, both dates are positive and today lies
// within them. The first and the last day both count as valid.
void PlayerInfoScene::showMemberLine(int flags, int startDate, int endDate, int today) {
    if (!(flags & 1) || startDate <= 0 || endDate <= 0) return;
    if (startDate > today || today > endDate) return;
    auto* line = dynamic_cast<engine::LabelTTF*>(getChildByTag(kVipLineTag));
    if (!line) return;
    // Splits the number back into its parts: 20300409 gives 2030, then 203004 % 100 = 4, then 9.
    line->setString(
        SafeFormat::format(text("HLS_VIP_TIP_VIP_INFO"), endDate / 10000, endDate / 100 % 100, endDate % 100)
            .c_str());
    line->setVisible(true);
}

// 3 wins in 8 bouts give "37.50%". The cast comes before the division, as whole numbers would give
// 0 here. No bouts give "0.00%" instead of a division by zero.
std::string PlayerInfoScene::winRateText(int wins, int bouts) {
    const double rate = bouts > 0 ? static_cast<double>(wins) / bouts * 100.0 : 0.0;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2f%%", rate);
    return buffer;
}

// ---- the recommender binding

std::string PlayerInfoScene::recommenderSign(const std::string& recommender, int userId,
                                             int currentRecommender, const std::string& key) {
    // Recommender 55, user 7 and current recommender 3 are hashed as "55|7|3|" followed by the
    // key. Order and separators are part of the digest, so changing either yields a different
    // sign.
    return hallservices::md5Hex(recommender + "|" + std::to_string(userId) + "|" +
                                std::to_string(currentRecommender) + "|" + key);
}

std::string PlayerInfoScene::recommenderUrl(const std::string& base, const std::string& recommender,
                                            int userId, int currentRecommender, const std::string& sign) {
    // Trailing slashes are removed because the path below starts with one: "base//" becomes
    // "base". The recommender is escaped for the URL, while the sign is made from its raw form.
    std::string b = base;
    while (!b.empty() && b.back() == '/') b.pop_back();
    return b + "/spreader/UpdateUserBind?newSuperiorUserId=" + engine::urlEscape(recommender) +
           "&userId=" + std::to_string(userId) + "&oldSuperiorUserId=" + std::to_string(currentRecommender) +
           "&md5Key=" + sign;
}

// The waiting display goes up first and has to come down on each way out: here when no request can
// be made, otherwise in onSubmitRecommenderCompleted. A null recommender is sent as an empty
// value.
void PlayerInfoScene::submitRecommender(const char* recommender) {
    showWaitingProcess(1.0f, 15.0f, 0);
    const std::string value = recommender ? recommender : "";
    const int userId = core_->getUserId();
    // Read once and used for both the sign and the URL; two reads could differ and the sign would
    // no longer fit the request.
    const int current = JniUtils_getRecommenderID();
    engine::Settings& settings = engine::Settings::instance();
    const std::string sign =
        recommenderSign(value, userId, current, settings.getString("promotion_sign_key"));
    engine::HttpRequest* request = engine::HttpRequest::create();
    if (!request) {
        hideWaitingProcess();
        return;
    }
    request->setRequestType(engine::HttpRequest::Type::Get);
    request->setUrl(
        recommenderUrl(settings.getString("promotion_service_base_url"), value, userId, current, sign));
    request->setTag("submitRecommender");
    retain();  // alive until the reply
    // The callback holds a bare this, which the retain above keeps valid even if the scene is left
    // meanwhile. release() has to be its last step, since it may destroy the layer.
    request->setResponseCallback([this](engine::HttpClient* client, engine::HttpResponse* response) {
        onSubmitRecommenderCompleted(client, response);
        release();
    });
    engine::HttpClient::getInstance()->send(request);
}

// Three outcomes: a failed transfer is just logged, a body that is not a JSON object is ignored,
// and a readable answer leads to a success or failure dialog.
void PlayerInfoScene::onSubmitRecommenderCompleted(engine::HttpClient*, engine::HttpResponse* response) {
    hideWaitingProcess();
    if (!response || !response->isSucceed()) {
        HC_LOGI("submitRecommender failed: %s", response ? response->getErrorBuffer() : "no response");
        return;
    }
    Json::Value root;
    Json::CharReaderBuilder builder;
    std::string errors;
    const std::string body = response->getResponseDataString();
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    // The object test protects the lookup below, because JsonCpp does not accept a member name on
    // an array or a plain number.
    if (!reader->parse(body.data(), body.data() + body.size(), &root, &errors) || !root.isObject()) return;
    const Json::Value& status = root["Status"];
    // A missing Status reads as null and a string "1" is not an integer; both end in the failure
    // dialog.
    if (status.isInt() && status.asInt() == 1) {
        showDialog(text("HLS_RECOMMEND_INFO_SUCCEED"), OnPositiveClickListener::create(), nullptr);
        // The finished state is stored and flushed at once, so it outlasts this scene. The input
        // is hidden as well, while a failed answer leaves it visible for another try.
        engine::UserDefault::getInstance()->setIntegerForKey("hls_recommender_ios_playerinfo_count",
                                                             kRecommenderDone);
        engine::UserDefault::getInstance()->flush();
        if (recommenderBox_) recommenderBox_->setVisible(false);
        if (recommenderControl_) recommenderControl_->setVisible(false);
    } else {
        showDialog(text("HLS_RECOMMEND_INFO_FAILED"), OnPositiveClickListener::create(), nullptr);
    }
}
