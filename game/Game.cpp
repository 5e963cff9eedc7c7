#include "game/Game.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "game/CGameApp.h"
#include "game/CGameNotifyEx.h"
#include "game/CGameRequest.h"
#include "game/CGameTable.h"
#include "game/GameDelegateEx.h"
#include "game/GameManager.h"
#include "hall/core/GameData.h"
#include "hall/core/HallInterface.h"
#include "hall/ui/AudioEngine.h"
#include "network/client/MCClient.h"
#include "platform/engine/art/AnimationCache.h"
#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/art/TextureCache.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/input/Menu.h"
#include "platform/engine/input/MenuItem.h"
#include "platform/engine/nodes/Scene.h"
#include "table/framework/Response.h"

Game* Game::s_sharedGame = nullptr;

namespace {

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
    pCardManager = new GameManager(this);
}

Game::~Game() {
    if (s_sharedGame == this) s_sharedGame = nullptr;
    // The request layer destroys the connection; only then can no record reach the dispatcher.
    setGameConnect(nullptr);
    delete m_pGameRequest;
    m_pGameRequest = nullptr;
    delete m_pGameNotify;
    m_pGameNotify = nullptr;
    delete m_pGameTable;
    m_pGameTable = nullptr;
    CGameApp::purgeVqGameWinApp();
    GameDelegateEx* delegate = GameDelegateEx::sharedLqdzGameDelegate();
    if (delegate->getOpenGame() == this) delegate->setOpenGame(nullptr);
}

bool Game::init() {
    if (!CMJGame::init()) return false;
    createPlayerInfo();
    if (pCardManager) pCardManager->CreateCards();
    createTianJiaoSingDanceAnimation();
    createGang();
    resetWinState();
    setTouchEnabled(true);
    setTouchMode(engine::kTouchesOneByOne);
    setKeypadEnabled(true);
    if (auto* plane = dynamic_cast<CMJTimePlane*>(getChildByTag(kTimePlaneTag))) plane->setDelegate(this);
    m_pGameNotify = new CGameNotifyEx(this);
    m_pGameTable = new CGameTable();
    if (!openGameConnection()) HC_LOGW("Game: the game connection could not be opened");
    HallInterface::logEvent("event_game", nullptr);
    s_sharedGame = this;
    return true;
}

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
}

void Game::onExit() {
    CMJGame::onExit();
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    for (const char* sheet : kExitSheets) frames->removeSpriteFramesFromFile(sheet);
    engine::TextureCache* textures = engine::TextureCache::getInstance();
    for (const char* texture : kExitTextures) textures->removeTextureForKey(texture);
    engine::AnimationCache* animations = engine::AnimationCache::getInstance();
    animations->removeAnimationByName("game_joker_animation");
    char name[64];
    for (int i = 1; i <= 6; ++i) {
        std::snprintf(name, sizeof name, "game_dice%d0_animation", i);
        animations->removeAnimationByName(name);
        std::snprintf(name, sizeof name, "game_dice%d1_animation", i);
        animations->removeAnimationByName(name);
    }
    AudioEngine::shareAudioEngine()->stopBackgroundMusic();
}

CGameWinApp* Game::GetGameWinApp() {
    return CGameApp::sharedVqGameWinApp();
}

CGameApp* Game::GetGameApp() {
    return CGameApp::sharedVqGameWinApp();
}

GameManager* Game::getGameManager() const {
    return static_cast<GameManager*>(pCardManager);
}

TABLE_INFO* Game::tableInfo() {
    return GetGameApp()->GetTableInfo();
}

// --- the widget tree

void Game::createMenu() {
    CMJGame::createMenu();
}

void Game::createPlayer() {
    CMJGame::createPlayer();
}

void Game::createMyPlayerInfo() {
    CMJGame::createMyPlayerInfo();
}

void Game::createButton() {
    CMJGame::createButton();
}

void Game::createCurrentTime() {
    CMJGame::createCurrentTime();
}

void Game::createArrowAnimation() {
    CMJGame::createArrowAnimation();
}

void Game::createPlayerInfo() {}

void Game::createGang() {}

void Game::resume() {
    CMJGame::resume();
}

void Game::menuSettingCallback(engine::Ref* sender) {
    CMJGame::menuSettingCallback(sender);
}

void Game::onKeyBackClicked() {
    CMJGame::onKeyBackClicked();
}

void Game::darkMenu(bool dark) {
    CMJGame::darkMenu(dark);
}

// --- seats

void Game::initUserName() {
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
        if (_tagGAMEPLAYER* player = app->GetGamePlayerByUserID(m_nUserIDs[chair]))
            m_nSexes[chair] = player->nickSex;
    }
}

std::string Game::getUserNameByChairNO(int chair) {
    auto it = m_chairNames.find(chair);
    return it == m_chairNames.end() ? std::string() : it->second;
}

void Game::OPE_HideInfoPlane() {}

bool Game::testClickPlayer(engine::Touch*) {
    return false;
}

CGamePlayerPlane* Game::seatPanel(int) {
    return nullptr;
}

// --- touches

bool Game::isCardReplyAwaited() {
    Response* response = GetGameApp()->GetResponse();
    if (!response) return false;
    const int code = response->getResponse();
    return code >= WAITING_THROW_CARDS && code <= WAITING_HU_CARDS;
}

bool Game::ccTouchBegan(engine::Touch*, engine::Event*) {
    return true;
}

void Game::ccTouchMoved(engine::Touch*, engine::Event*) {}

void Game::ccTouchEnded(engine::Touch*, engine::Event*) {}

engine::MenuItem* Game::claimMenuItem(int tag) {
    engine::Node* menu = getChildByTag(kClaimMenuTag);
    return menu ? dynamic_cast<engine::MenuItem*>(menu->getChildByTag(tag)) : nullptr;
}

bool Game::itemShows(int tag) {
    engine::MenuItem* item = claimMenuItem(tag);
    return item && item->isVisible();
}

bool Game::ownSangOrDanced() {
    CGameApp* app = GetGameApp();
    const int own = app->GetChairNO();
    TABLE_INFO* info = tableInfo();
    return inChairs(own) && info && (info->bSing[own] || info->bDance[own]);
}

bool Game::ownDeclared() {
    CGameApp* app = GetGameApp();
    const int own = app->GetChairNO();
    TABLE_INFO* info = tableInfo();
    return inChairs(own) && info && (info->bSing[own] || info->bDance[own] || info->bTianJiao[own]);
}
