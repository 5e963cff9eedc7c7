/*
 * Runs the table scene: it builds the widgets on top of those of CMJGame, opens the game
 * connection and turns touches into card selections, discards and seat popups. Widgets are mostly
 * looked up by tag when needed, so a missing one shows as null and is skipped. Table data is read
 * from the shared CGameApp, card hits go through the GameManager, and incoming records reach the
 * CGameNotifyEx given to the connection. Setup runs from the constructor through init, where the
 * notifier must exist before the connection opens; the destructor takes the connection down before
 * the notifier.
 */
#include "game/Game.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "game/CGameApp.h"
#include "game/CGameNotifyEx.h"
#include "game/CGamePlayerPlane.h"
#include "game/CGameRequest.h"
#include "game/CGameSetPlane.h"
#include "game/CGameTable.h"
#include "game/CMyWindRain.h"
#include "game/GameAudio.h"
#include "game/GameDelegateEx.h"
#include "game/GameManager.h"
#include "game/InfoPlane.h"
#include "hall/core/GameData.h"
#include "hall/core/HallInterface.h"
#include "hall/ui/AudioEngine.h"
#include "hall/ui/NumberLabel.h"
#include "network/client/MCClient.h"
#include "platform/engine/art/AnimationCache.h"
#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/art/TextureCache.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/input/Menu.h"
#include "platform/engine/input/MenuItem.h"
#include "platform/engine/input/MenuItemSprite.h"
#include "platform/engine/input/MenuItemToggle.h"
#include "platform/engine/input/Touch.h"
#include "platform/engine/nodes/Scene.h"
#include "platform/engine/nodes/Sprite.h"
#include "table/framework/Response.h"
#include "table/mahjong/CMJCard.h"
#include "table/mahjong/MJTableLayout.h"

// Set as the last step of a successful init and cleared by the destructor, so it does not expose a
// half-built scene.
Game* Game::s_sharedGame = nullptr;

namespace {

// Released by onExit. Sheets listed here must be loaded again by whoever next needs them, as
// CMyWindRain::init does with WindRain.plist.
const char* const kExitSheets[] = {"game_widgets.plist",      "game_card_all_new.plist",
                                   "game_leftcard_num.plist", "game_basesilver_num.plist",
                                   "game_clock_digit.plist",  "game_mydeposit_num.plist",
                                   "game_deposit_num.plist",  "game_dice_ani.plist",
                                   "WindRain.plist",          "fengyu_animation.plist"};
const char* const kExitTextures[] = {
    "game_leftcard_num.png",  "game_basesilver_num.png", "game_clock_digit.png",  "game_deposit_num.png",
    "game_mydeposit_num.png", "game_widgets.pvr.ccz",    "game_card_all.pvr.ccz", "game_dice_ani.pvr.ccz",
    "WindRain.pvr.ccz",       "fengyu_animation.pvr.ccz"};

}  // namespace

// --- life

engine::Scene* Game::scene() {
    engine::Scene* s = engine::Scene::create();
    if (!s) return nullptr;
    // If the layer cannot be built, the caller still gets a scene, but an empty one; null means
    // that the scene itself failed.
    if (Game* layer = Game::create()) s->addChild(layer);
    return s;
}

Game* Game::create() {
    Game* g = new (std::nothrow) Game();
    return engine::finishCreate(g, g && g->init());
}

Game* Game::sharedGameScene() {
    return s_sharedGame;
}

Game::Game() {
    GameDelegateEx::sharedLqdzGameDelegate()->setOpenGame(this);
    // Created here because init already uses it to create the cards.
    pCardManager = new GameManager(this);
}

Game::~Game() {
    if (s_sharedGame == this) s_sharedGame = nullptr;
    // The request layer destroys the connection; only then can no record reach the dispatcher.
    setGameConnect(nullptr);
    // The request goes before the notifier, because the client it owns was created with a pointer
    // to that notifier.
    delete m_pGameRequest;
    m_pGameRequest = nullptr;
    delete m_pGameNotify;
    m_pGameNotify = nullptr;
    delete m_pGameTable;
    m_pGameTable = nullptr;
    CGameApp::purgeVqGameWinApp();
    GameDelegateEx* delegate = GameDelegateEx::sharedLqdzGameDelegate();
    // Cleared only while it still names this scene; a newer scene may have registered itself
    // before this one is destroyed, and its entry must stay.
    if (delegate->getOpenGame() == this) delegate->setOpenGame(nullptr);
}

bool Game::init() {
    if (!CMJGame::init()) return false;
    createPlayerInfo();
    if (pCardManager) pCardManager->CreateCards();
    createTianJiaoSingDanceAnimation();
    createGang();
    OPE_InitData();
    setTouchEnabled(true);
    setTouchMode(engine::kTouchesOneByOne);
    setKeypadEnabled(true);
    // createCurrentTime leaves the plane without a delegate, so it is attached here, once the
    // plane can be found by its tag.
    if (auto* plane = dynamic_cast<CMJTimePlane*>(getChildByTag(kTimePlaneTag))) plane->setDelegate(this);
    // Must come before openGameConnection, which hands this pointer to the client.
    m_pGameNotify = new CGameNotifyEx(this);
    m_pGameTable = new CGameTable();
    // A failed connection is logged but does not fail init, so the scene can come up with no
    // request layer.
    if (!openGameConnection()) HC_LOGW("Game: the game connection could not be opened");
    HallInterface::logEvent("event_game", nullptr);
    s_sharedGame = this;
    return true;
}

// Returns false when no client could be made, and then leaves the request pointer and the
// registered connection untouched. On success the request layer takes over the client, and
// setGameConnect publishes it.
bool Game::openGameConnection() {
    CGameApp* app = GetGameApp();
    mc::MCClient* client = mc::MCClientFactory::createClient(app->GetGameIP().c_str(),
                                                             app->GetGamePort().c_str(), m_pGameNotify);
    if (!client) return false;
    m_pGameRequest = new CGameRequest(client);
    setGameConnect(m_pGameRequest);
    return true;
}

void Game::onEnter() {
    CMJGame::onEnter();
    startNoticeBoard();
}

void Game::onExit() {
    CMJGame::onExit();
    // The caches are shared by the whole process, so the table's art would stay in memory after
    // the scene is left.
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    for (const char* sheet : kExitSheets) frames->removeSpriteFramesFromFile(sheet);
    engine::TextureCache* textures = engine::TextureCache::getInstance();
    for (const char* texture : kExitTextures) textures->removeTextureForKey(texture);
    engine::AnimationCache* animations = engine::AnimationCache::getInstance();
    animations->removeAnimationByName("game_joker_animation");
    char name[64];
    // Two names per value: i = 1 gives game_dice10_animation and game_dice11_animation, and i = 6
    // ends with game_dice60_animation and game_dice61_animation.
    for (int i = 1; i <= 6; ++i) {
        std::snprintf(name, sizeof name, "game_dice%d0_animation", i);
        animations->removeAnimationByName(name);
        std::snprintf(name, sizeof name, "game_dice%d1_animation", i);
        animations->removeAnimationByName(name);
    }
    // Music is stopped first, while the audio object that is purged next still exists.
    GameAudio::shareGameAudio()->stopBackgroundMusic();
    GameAudio::purgeGameAudio();
}

CGameWinApp* Game::GetGameWinApp() {
    return CGameApp::sharedVqGameWinApp();
}

CGameApp* Game::GetGameApp() {
    return CGameApp::sharedVqGameWinApp();
}

GameManager* Game::getGameManager() const {
    // The static cast holds because the constructor stores a GameManager in this base-typed
    // pointer; storing another type there would break it.
    return static_cast<GameManager*>(pCardManager);
}

TABLE_INFO* Game::tableInfo() {
    return GetGameApp()->GetTableInfo();
}

// --- the widget tree

namespace {

using mjlayout::visible;
using mjlayout::Visible;
using mjlayout::widget;

// Accepts null, so a claimMenuItem result can be passed straight in.
void hideAndDisable(engine::MenuItem* item) {
    if (!item) return;
    item->setVisible(false);
    item->setEnabled(false);
}

}  // namespace

void Game::createMenu() {
    CMJGame::createMenu();
    // The drawer's third item is trusteeship: tag 130, its dark picture, off until a hand starts.
    engine::Node* side = getChildByTag(kSideMenuTag);
    engine::Node* menu = side ? side->getChildByTag(kSideItemsTag) : nullptr;
    // The item is picked by position, so with fewer than three children there is nothing to
    // change.
    if (!menu || menu->getChildrenCount() < 3) return;
    if (auto* item = dynamic_cast<engine::MenuItemSprite*>(menu->getChildren()[2])) {
        item->setTag(kDrawerTrusteeshipTag);
        item->setDisabledImage(widget("game_trusteeshipdark.png"));
        item->setEnabled(false);
    }
}

// A panel that cannot be created is left out, so code that fetches one through seatPanel has to
// expect null. The layout runs once, after the panels have been added.
void Game::createPlayer() {
    const struct {
        const char* name;
        int drawIndex, tag;
    } seats[] = {{"aaaaa", 3, kOwnPanelTag},
                 {"bbbbb", 2, kRightPanelTag},
                 {"ccccc", 1, kTopPanelTag},
                 {"ddddd", 0, kLeftPanelTag}};
    for (const auto& seat : seats)
        if (CGamePlayerPlane* p = CGamePlayerPlane::createMJPlayer(seat.name, seat.drawIndex, 12345, 0))
            addChild(p, 2, seat.tag);
    layoutPlayers();
}

void Game::createMyPlayerInfo() {
    CMJGame::createMyPlayerInfo();
    const Visible v = visible();
    if (auto* flower = dynamic_cast<engine::Sprite*>(getChildByTag(kFlowerIconTag))) {
        flower->setDisplayFrameWithName("flower.png");
        flower->setVisible(false);
    }
    if (engine::Node* old = getChildByTag(kOwnFlowerCountTag)) {
        // The new label takes over the old one's anchor, position and tag, and so has to read them
        // before the old one is removed. If it cannot be created, the old label stays in use.
        if (NumberLabel* count =
                NumberLabel::create("game_deposit_num.plist", "game_deposit_num.png", "game_deposit_")) {
            count->setAnchorPoint(old->getAnchorPoint());
            count->setPosition(old->getPosition());
            count->setNumber(0);
            old->removeFromParent();
            addChild(count, 2, kOwnFlowerCountTag);
        }
    }
    engine::Node* bar = getChildByTag(kOwnBarTag);
    // The bar's top edge, taken as its y plus its height; without a bar, 50 points above the
    // screen's bottom. The marks are centred between that edge and the bottom, so a bar from 0 to
    // 60 puts them at y 30.
    const float barTop = bar ? bar->getPositionY() + bar->getContentSize().height : v.b + 50;
    const char* const marks[] = {"flag_jiao.png", "flag_sing.png", "flag_dance.png"};
    // The row starts 120 points right of the centre and advances by each mark's width plus 4:
    // marks 40 wide start at 120, 164 and 208. Their tags follow the order of the array.
    float x = v.c.x + 120;
    for (int i = 0; i < 3; ++i) {
        engine::Sprite* mark = widget(marks[i]);
        mark->setAnchorPoint(engine::Point(0, 0.5f));
        mark->setPosition(engine::Point(x, v.b + (barTop - v.b) / 2));
        mark->setVisible(false);
        addChild(mark, 2, kOwnTianJiaoMarkTag + i);
        x += mark->getContentSize().width + 4;
    }
}

void Game::createButton() {
    CMJGame::createButton();
    const Visible v = visible();
    // The two-row background, beside the framework's one-row strip.
    engine::Sprite* left = widget("game_pgcleft2.png");
    engine::Sprite* middle = widget("game_pgcmiddle2.png");
    engine::Sprite* right = widget("game_pgcright2.png");
    left->setAnchorPoint(engine::Point(0, 0));
    left->setPosition(engine::Point(v.l, v.b + 162));
    middle->setAnchorPoint(engine::Point(0.5f, 0));
    middle->setPosition(engine::Point(v.c.x, v.b + 162));
    // The middle piece is stretched to fill what the two ends leave. On a screen 1280 wide with
    // ends of 40 each, that is 1200, so a middle 20 wide gets a scale of 60. The width check
    // avoids a division by zero.
    const float between = (v.r - v.l) - left->getContentSize().width - right->getContentSize().width;
    if (middle->getContentSize().width > 0) middle->setScaleX(between / middle->getContentSize().width);
    right->setAnchorPoint(engine::Point(1, 0));
    right->setPosition(engine::Point(v.r, v.b + 162));
    // The three pieces get consecutive tags in the order left, middle, right; reordering the list
    // would change which tag finds which piece.
    int tag = kTwoRowLeftTag;
    for (engine::Sprite* s : {left, middle, right}) {
        s->setVisible(false);
        addChild(s, 7, tag++);
    }
}

// Adds this game's own choices to the framework's claim menu, so claimMenuItem finds both kinds in
// one place. They start hidden and disabled. The dance item alone has a disabled picture;
// ccTouchEnded switches it on and off as the selection changes.
void Game::createClaimMenu() {
    CMJGame::createClaimMenu();
    engine::Node* menu = getChildByTag(kClaimMenuTag);
    if (!menu) return;
    const struct {
        int tag;
        const char *normal, *selected, *disabled;
        engine::SEL_MenuHandler handler;
    } items[] = {
        {kTianJiaoItemTag, "game_tianjiao_up.png", "game_tianjiao_sel.png", nullptr,
         menu_selector(Game::menuTianJiaoCallback)},
        {kSingItemTag, "game_sing_up.png", "game_sing_sel.png", nullptr,
         menu_selector(Game::menuChangGeCallback)},
        {kQuickTanItemTag, "game_quicktan_up.png", "game_quicktan_sel.png", nullptr,
         menu_selector(Game::menuAutoTanCallback)},
        {kDanceItemTag, "game_dance_up.png", "game_dance_sel.png", "game_dance_bla.png",
         menu_selector(Game::menuTiaoWuCallback_New)},
        {kCancelItemTag, "game_guo.png", "game_guolight.png", nullptr,
         menu_selector(Game::menuCancelChangGeTiaoWuCallback)},
    };
    for (const auto& it : items) {
        engine::MenuItemSprite* item =
            engine::MenuItemSprite::create(widget(it.normal), widget(it.selected),
                                           it.disabled ? widget(it.disabled) : nullptr, this, it.handler);
        if (!item) continue;
        item->setAnchorPoint(engine::Point(0, 0));
        hideAndDisable(item);
        menu->addChild(item, 0, it.tag);
    }
    // Walks a range of tag values, so it relies on the claim tags being numbered from kHuItemTag
    // up to kChiItemTag + 2. Gaps do no harm, since a missing item comes back as null.
    for (int t = kHuItemTag; t <= kChiItemTag + 2; ++t) hideAndDisable(claimMenuItem(t));
}

void Game::createCurrentTime() {
    CGameTimeInfoPlane* plane = CGameTimeInfoPlane::create(nullptr);
    if (!plane) return;
    const Visible v = visible();
    plane->setAnchorPoint(engine::Point(0, 0));
    plane->setPosition(engine::Point(v.r - 140, v.b));
    addChild(plane, 2, kTimePlaneTag);
}

void Game::createArrowAnimation() {
    CMJGame::createArrowAnimation();
}

void Game::createPlayerInfo() {
    InfoPlane* plane = InfoPlane::create();
    if (!plane) return;
    plane->setAnchorPoint(engine::Point(0, 0));
    plane->setPosition(visible().c);
    plane->setVisible(false);
    addChild(plane, 6);
    // A plain pointer: the plane is kept alive by being a child of this scene. It stays hidden
    // until testClickPlayer fills and places it.
    m_pInfoPlane = plane;
}

void Game::createGang() {
    CMyWindRain* layer = CMyWindRain::create();
    if (!layer) return;
    layer->setVisible(false);
    // At order 5 the payment is drawn over the seat panels at 2 and under the info popup at 6.
    addChild(layer, 5);
    m_pWindRain = layer;
}

void Game::resume() {
    CMJGame::resume();
    // While the result dialog is up, coming back to the app leaves the background music off.
    if (!getChildByTag(kResultDialogTag)) GameAudio::shareGameAudio()->resumeBackgroundMusic();
}

void Game::menuSettingCallback(engine::Ref*) {
    removeAutoPlay();
    if (CGameSetPlane* plane = CGameSetPlane::createGameSet(GameAudio::shareGameAudio(), 1)) {
        plane->setPosition(engine::Point(0, 0));
        addChild(plane, 90, kSettingsTag);
    }
    AudioEngine::shareAudioEngine()->playPressEffect();
}

void Game::onKeyBackClicked() {
    // With a result dialog open, the back key closes that dialog and goes no further. The
    // dismissal is reported by hand here, and the framework's own back handling is not reached.
    if (engine::Node* result = getChildByTag(kResultDialogTag)) {
        result->removeFromParent();
        onDialogDissmiss(0);
        return;
    }
    CMJGame::onKeyBackClicked();
}

void Game::darkMenu(bool dark) {
    CMJGame::darkMenu(dark);
}

// --- seats

void Game::initUserName() {
    // Cleared first so that names from an earlier seating do not remain; getUserNameByChairNO
    // reads this map.
    m_chairNames.clear();
    CGameApp* app = GetGameApp();
    for (int chair = 0; chair < kLqdzChairs; ++chair) {
        m_chairNames[chair] = app->GetUserNameByChairNO(chair);
    }
}

void Game::initUserIDSex() {
    CGameApp* app = GetGameApp();
    for (int chair = 0; chair < kLqdzChairs; ++chair) {
        m_nUserIDs[chair] = app->GetPlayerIDByChairNO(chair);
        // The id is stored in any case, but a chair with no player record keeps its previous sex
        // value.
        if (_tagGAMEPLAYER* player = app->GetGamePlayerByUserID(m_nUserIDs[chair]))
            m_nSexes[chair] = player->nickSex;
    }
}

std::string Game::getUserNameByChairNO(int chair) {
    // Uses find rather than the index operator, which would add an empty entry for an unknown
    // chair.
    auto it = m_chairNames.find(chair);
    return it == m_chairNames.end() ? std::string() : it->second;
}

void Game::OPE_HideInfoPlane() {
    if (m_pInfoPlane && m_pInfoPlane->isVisible()) m_pInfoPlane->setVisible(false);
}

CGamePlayerPlane* Game::seatPanel(int tag) {
    return dynamic_cast<CGamePlayerPlane*>(getChildByTag(tag));
}

// Opens, moves or closes the info popup for a tapped seat. True means the touch is used up, and
// ccTouchEnded then stops. A tap outside the visible panels closes the popup and returns false, so
// the same touch can still select a card.
bool Game::testClickPlayer(engine::Touch* touch) {
    if (!touch || !m_pInfoPlane) return false;
    const engine::Point at = convertTouchToNodeSpace(touch);
    const Visible v = visible();
    const bool playing = OPE_GetGameStatus() == kHandRunning;
    struct Seat {
        int tag;
        const char* log;
        engine::Point anchorPlaying, atPlaying, anchorWaiting, atWaiting;
    };
    // Each seat has one popup place for a running hand and one for waiting. On a screen from 0 to
    // 1280, the right seat's popup ends at x 1168 while playing and at 982 while waiting; the left
    // seat's starts at 112 and 298.
    const Seat seats[] = {
        {kOwnPanelTag, " click playerself zone", engine::Point(0.5f, 0), engine::Point(v.c.x, v.b + 156),
         engine::Point(0.5f, 0), engine::Point(v.c.x, v.b + 156)},
        {kRightPanelTag, " click playerright zone", engine::Point(1, 0), engine::Point(v.r - 112, v.b + 156),
         engine::Point(1, 0), engine::Point(v.r - 298, v.b + 156)},
        {kTopPanelTag, " click playerohtertop zone", engine::Point(1, 1), engine::Point(v.r - 234, v.t - 22),
         engine::Point(0.5f, 0), engine::Point(v.c.x, v.b + 156)},
        {kLeftPanelTag, " click playerohterleft zone", engine::Point(0, 0),
         engine::Point(v.l + 112, v.b + 156), engine::Point(0, 0), engine::Point(v.l + 298, v.b + 156)},
    };
    CGameApp* app = GetGameApp();
    for (const Seat& seat : seats) {
        CGamePlayerPlane* panel = seatPanel(seat.tag);
        if (!panel || !panel->isVisible() || !panel->getBoundingBox().containsPoint(at)) continue;
        HC_LOGI("%s", seat.log);
        // The panel's m_nKind is used as a draw index and turned into a chair number, which is
        // what the player lookup and the popup work with.
        const int chair = RUL_GetChairNOByDrawIndex(panel->m_nKind);
        // A second tap on the same seat closes its popup; a tap on another seat falls through and
        // refills it.
        if (m_pInfoPlane->isVisible() && m_pInfoPlane->getSeat() == chair) {
            m_pInfoPlane->setVisible(false);
            return true;
        }
        // The drawer, when open, covers the right-hand seat's popup.
        if (playing && seat.tag == kRightPanelTag && drawerOpen()) {
            m_pInfoPlane->setVisible(false);
            return true;
        }
        m_pInfoPlane->update(app->GetPlayerIDByChairNO(chair), chair);
        m_pInfoPlane->setAnchorPoint(playing ? seat.anchorPlaying : seat.anchorWaiting);
        m_pInfoPlane->setPosition(playing ? seat.atPlaying : seat.atWaiting);
        m_pInfoPlane->setVisible(true);
        return true;
    }
    m_pInfoPlane->setVisible(false);
    return false;
}

engine::MenuItem* Game::drawerItem(int tag) {
    engine::Node* side = getChildByTag(kSideMenuTag);
    engine::Node* menu = side ? side->getChildByTag(kSideItemsTag) : nullptr;
    return menu ? dynamic_cast<engine::MenuItem*>(menu->getChildByTag(tag)) : nullptr;
}

// Index 1 of the toggle is the open state. A missing menu or toggle counts as closed.
bool Game::drawerOpen() {
    engine::Node* side = getChildByTag(kSideMenuTag);
    engine::Node* menu = side ? side->getChildByTag(kSideToggleMenuTag) : nullptr;
    auto* toggle =
        menu ? dynamic_cast<engine::MenuItemToggle*>(menu->getChildByTag(kSideToggleTag)) : nullptr;
    return toggle && toggle->getSelectedIndex() == 1;
}

// --- touches

bool Game::isCardReplyAwaited() {
    Response* response = GetGameApp()->GetResponse();
    if (!response) return false;
    const int code = response->getResponse();
    // A range test, so it depends on the order of the response codes: a code placed between these
    // two would also block card touches.
    return code >= WAITING_THROW_CARDS && code <= WAITING_HU_CARDS;
}

// Returns true on every path, because a refused touch would bring no move or end event, and
// ccTouchEnded also serves taps on the seats. During kPGCHPreThrow the manager's Tan variants
// handle the touch, here and in the two handlers below.
bool Game::ccTouchBegan(engine::Touch* touch, engine::Event*) {
    if (isCardReplyAwaited()) return true;
    GameManager* manager = getGameManager();
    if (!manager) return true;
    nTouchMode = GameAudio::throwMode;
    if (TC_GetPGCH() == kPGCHPreThrow)
        manager->testBeganMaskTan(touch, nTouchMode);
    else
        manager->testBeganMask(touch, nTouchMode);
    return true;
}

void Game::ccTouchMoved(engine::Touch* touch, engine::Event*) {
    if (isCardReplyAwaited() || m_bNoTouch) return;
    GameManager* manager = getGameManager();
    if (!manager) return;
    if (TC_GetPGCH() == kPGCHPreThrow)
        manager->testTouchMovedTan(touch, nTouchMode);
    else
        manager->testTouchMoved(touch, nTouchMode);
}

void Game::ccTouchEnded(engine::Touch* touch, engine::Event*) {
    nTouchMode = GameAudio::throwMode;
    // The order of these checks matters. A finished drag or an awaited reply ends the touch at
    // once. Seat taps come before the m_bNoTouch test, so player popups still work while card
    // touches are blocked. Only a touch that passes all of this cancels automatic play.
    if (touchDragCardEnded(touch) || isCardReplyAwaited()) return;
    if (testClickPlayer(touch)) return;
    if (m_bNoTouch) {
        HC_LOGI("ccTouchEnded ,bNoTouch");
        return;
    }
    removeAutoPlay();
    if (OPE_GetGameStatus() != kHandRunning) return;
    GameManager* manager = getGameManager();
    if (!manager) return;
    if (TC_GetPGCH() == kPGCHPreThrow) {
        // In this phase a tap changes the selection and throws nothing; the result only decides
        // whether the dance item can be pressed.
        const bool valid = manager->testTouchEndTan(touch, nTouchMode) != 0;
        if (engine::MenuItem* dance = claimMenuItem(kDanceItemTag)) dance->setEnabled(valid);
        return;
    }
    const int slot = manager->testTouchEnd(touch, nTouchMode);
    // A throw needs a hit slot, the pointer on the own seat and the manager's agreement. Failing
    // one of them, the tap has done no more than testTouchEnd did.
    if (slot == -1 || TC_GetPointTo() != kOwnArrow || !manager->IN_IsNeedThrow(3)) return;
    CMJCard* card = manager->MJ_GetSelectCardByCardIndex(slot);
    if (!card) return;
    // The id is stored before the branch; a card that MJ_IsHua accepts is played through
    // OPE_HuaOneCard instead of the normal discard.
    nThrowCardID = card->m_nMJID;
    if (manager->MJ_IsHua(nThrowCardID))
        OPE_HuaOneCard(nThrowCardID);
    else
        OPEClickOneCard(nThrowCardID);
}

engine::MenuItem* Game::claimMenuItem(int tag) {
    engine::Node* menu = getChildByTag(kClaimMenuTag);
    return menu ? dynamic_cast<engine::MenuItem*>(menu->getChildByTag(tag)) : nullptr;
}

// An item that does not exist counts as not showing, so callers need no null check.
bool Game::itemShows(int tag) {
    engine::MenuItem* item = claimMenuItem(tag);
    return item && item->isVisible();
}

bool Game::ownSangOrDanced() {
    CGameApp* app = GetGameApp();
    const int own = app->GetChairNO();
    TABLE_INFO* info = tableInfo();
    // The chair is checked before it is used as an index, and the table before it is read. With no
    // valid chair or no table the answer is false.
    return inChairs(own) && info && (info->bSing[own] || info->bDance[own]);
}

// Wider than ownSangOrDanced, as bTianJiao counts too; the chair and table checks are the same.
bool Game::ownDeclared() {
    CGameApp* app = GetGameApp();
    const int own = app->GetChairNO();
    TABLE_INFO* info = tableInfo();
    return inChairs(own) && info && (info->bSing[own] || info->bDance[own] || info->bTianJiao[own]);
}
