/*
 * Wires one set of test data into a session, a scene and a tile manager, so a test can deal a hand
 * and inspect it. Values put into the data before deal are what the scene and session hand out.
 * checkTiles then compares the manager's wall, hands, thrown tiles and discards with the tiles'
 * own fields. TileArt changes engine-wide paths, scale and frame, so it must stay alive while a
 * table uses its art.
 */
#include "testing/tiles/TileTable.h"

#include <new>
#include <sstream>

#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/art/TextureCache.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/services/FileUtils.h"
#include "table/mahjong/CMJCard.h"

namespace testing_support {

// play is sized in 32-bit words, a quarter of the record's byte count. start{} zeroes these ids,
// so -1 is set here to keep them from reading as id 0.
TileGameData::TileGameData() : play(CMJCardManager::kPlayDataBytes / 4, 0) {
    start.nJokerID = -1;
    start.nJokerID2 = -1;
    start.nFanID = -1;
}

int TileGameData::GetCardCount(int chair) {
    return chair >= 0 && chair < 4 ? static_cast<int>(chairCards[chair].size()) : 0;
}

int TileGameData::GetMyChairCards(int* out) {
    return GetChairCards(ownChair, out);
}

// No capacity is passed, so out needs room for every tile of the chair; a chair outside 0 to 3
// writes nothing and returns 0.
int TileGameData::GetChairCards(int chair, int* out) {
    if (chair < 0 || chair >= 4) return 0;
    int n = 0;
    for (int id : chairCards[chair]) out[n++] = id;
    return n;
}

// The division drops the remainder, so byte offsets 8 to 11 all write word 2. An offset past the
// record makes at() throw. hasPlay is untouched, so GetMJPlayData stays null until the test sets
// it.
void TileGameData::setPlayWord(int byteOffset, int32_t value) {
    play.at(static_cast<size_t>(byteOffset / 4)) = value;
}

TileScene* TileScene::create(CGameWinApp* app, CMJGameData* data, int ownChair) {
    TileScene* scene = new (std::nothrow) TileScene();
    if (scene) {
        scene->app_ = app;
        scene->data_ = data;
        scene->ownChair = ownChair;
    }
    return engine::finishCreate(scene, scene && scene->init());
}

int TileScene::RUL_GetDrawIndexByChairNO(int chair) {
    if (chair < 0 || chair > 3) return -1;
    if (chair == ownChair) return 3;
    // Adding 3 modulo 4 steps back one chair without going negative: with ownChair 0, chair 3
    // gives 0, chair 1 gives 2 and chair 2 falls through to 1.
    if (chair == (ownChair + 3) % 4) return 0;
    if (chair == (ownChair + 1) % 4) return 2;
    return 1;
}

namespace {
void clearArt() {
    engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
    engine::TextureCache::getInstance()->removeAllTextures();
    CMJCard::ReloadFrames();
}
}  // namespace

TileArt::TileArt(float frameWidth, float frameHeight) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    savedRoot_ = files->getPackageRoot();
    savedSearch_ = files->getSearchPaths();
    files->setPackageRoot(std::string(HC_SOURCE_DIR) + "/res");
    files->setSearchPaths({"mhall", "game"});
    engine::Director::getInstance()->setContentScaleFactor(480.0f / 720.0f);
    setFrame(frameWidth, frameHeight);
    clearArt();
}

TileArt::~TileArt() {
    // Emptied before the paths change back, so art cached from res/ is not found by later code.
    clearArt();
    engine::Director::getInstance()->setContentScaleFactor(1.0f);
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setPackageRoot(savedRoot_);
    files->setSearchPaths(savedSearch_);
}

void TileArt::setFrame(float width, float height) {
    engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    view->setFrameSize(width, height);
    view->setDesignResolutionSize(1280, 720, engine::ResolutionPolicy::NoBorder);
}

std::string TileArt::goldenPath() {
    return std::string(HC_SOURCE_DIR) + "/testing/tiles/tile_layout_golden.txt";
}

TileTable::TileTable(engine::Node* stage, int ownChair) {
    hall.seat(TableHall::kTableNo, ownChair);
    data.ownChair = ownChair;
    session.reset(new TileSession(hall.data.get(), &data));
    scene = TileScene::create(session.get(), &data, ownChair);
    // This reference keeps scene valid without a stage, or after the stage drops it, until the
    // destructor gives it back.
    scene->retain();
    if (stage) stage->addChild(scene);
    manager = new TileManager(scene);
    manager->init();
    manager->CreateCards();
}

// The manager goes before the scene it was built on. session and data are members, so they outlive
// this body and both releases.
TileTable::~TileTable() {
    manager->release();
    scene->removeFromParent();
    scene->release();
}

void TileTable::deal() {
    manager->ResetAllCards();
    manager->WA_InitWallCard();
    manager->IN_DealInitCard();
    for (int d = 0; d < 4; ++d) manager->IN_DealChairCard(d);
    manager->OnSort();
    manager->IN_UpdateHandCard(3);
    manager->OPE_StartPlay();
}

std::string TileTable::checkTiles() const {
    std::ostringstream bad;
    for (int i = 0; i < CMJCardManager::kPoolSize; ++i) {
        CMJCard* t = manager->poolCard(i);
        if (!t) {
            bad << "pool " << i << " empty; ";
            continue;
        }
        int places = 0;
        std::ostringstream where;
        for (int p = 0; p < CMJCardManager::kPoolSize; ++p)
            if (manager->wallCard(p) == t) {
                ++places;
                where << " wall " << p;
                if (t->m_nArea != CMJCard::kAreaWall) where << "(area " << t->m_nArea << ")";
            }
        for (int d = 0; d < 4; ++d) {
            for (int k = 0; k < CMJCardManager::kHandSlots; ++k)
                if (manager->handCard(d, k) == t) {
                    ++places;
                    where << " hand " << d << "/" << k;
                    if (t->m_nArea != CMJCard::kAreaHand && t->m_nArea != CMJCard::kAreaLaidDown)
                        where << "(area " << t->m_nArea << ")";
                    if (t->m_nSeat != d) where << "(seat " << t->m_nSeat << ")";
                    // Only standing tiles must carry their slot as index; other group kinds are
                    // checked for area and seat alone.
                    if (t->m_nGroupKind == CMJCard::kStanding && t->m_nIndex != k)
                        where << "(index " << t->m_nIndex << ")";
                }
            if (manager->thrownCard(d) == t) {
                ++places;
                where << " thrown " << d;
                if (t->m_nArea != CMJCard::kAreaThrown) where << "(area " << t->m_nArea << ")";
            }
            for (int k = 0; k < CMJCardManager::kDiscards; ++k)
                if (manager->discardCard(d, k) == t) {
                    ++places;
                    where << " discard " << d << "/" << k;
                    if (t->m_nArea != CMJCard::kAreaDiscard || t->m_nIndex != k) where << "(area/index)";
                }
        }
        const bool free = t->m_nArea == CMJCard::kAreaFree;
        const std::string w = where.str();
        // Parentheses are written only for mismatches, so a '(' reports a tile that sits in one
        // place with wrong fields. A tile found in both wall and discards is reported because
        // places is 2.
        if ((free && places != 0) || (!free && places != 1) || w.find('(') != std::string::npos)
            bad << "tile " << i << " area " << t->m_nArea << " id " << t->m_nMJID << " in"
                << (w.empty() ? " nothing" : w) << "; ";
    }
    return bad.str();
}

}  // namespace testing_support
