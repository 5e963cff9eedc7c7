/*
 * Runs a minimal mahjong hand from network messages to the table scene. The dispatcher stores the
 * bytes of a start or a result in the game data first, then moves the session on, and only then
 * calls the scene, which reads everything back through the session's game data. Re-entry takes
 * another path: the session stores a whole table state and the players behind it, and the scene
 * rebuilds itself from that without the opening. Two flags tell whether the table and result
 * buffers may be read; while a flag is down, its getters return null or 0.
 */
#include "testing/mjtable/MiniTable.h"

#include <cstring>
#include <new>

#include "platform/engine/base/Log.h"
#include "table/framework/GameRecords.h"
#include "table/mahjong/ArrowAnimation.h"
#include "table/mahjong/CMJCardManager.h"

namespace testing_support {

namespace {

// Byte places of the table state: the head of the start data, the play data behind it, the tile
// counts and the own tiles; and of the start data.
constexpr size_t kHeadBytes = 196;
// In both layouts the four counts take 16 bytes and the own tiles follow them (4852 + 16 = 4868,
// 196 + 16 = 212). Only the head has the same place in both, so a start cannot be copied over in
// one piece.
constexpr size_t kTableCounts = 4852, kTableOwn = 4868;
constexpr size_t kStartCounts = 196, kStartOwn = 212;
constexpr size_t kStartBytes = sizeof(_tagMJ_START_DATA);
constexpr size_t kWinHands = 704;
constexpr size_t kBlockBytes = 60;

int32_t wordAt(const std::string& b, size_t at) {
    int32_t v = 0;
    // Copied rather than cast, as the place need not be aligned. A word past the end reads as 0.
    if (at + 4 <= b.size()) std::memcpy(&v, b.data() + at, 4);
    return v;
}

int tilesAt(const std::string& b, size_t at, int max, int* out) {
    int n = 0;
    for (int i = 0; i < max; ++i) {
        const int32_t id = wordAt(b, at + 4 * static_cast<size_t>(i));
        // A negative id ends the list. 0 is a real tile id, so zeroed bytes would read as tiles,
        // not as an end, and the buffer's length has to be checked before it is stored.
        if (id < 0) break;
        out[n++] = id;
    }
    return n;
}

}  // namespace

MiniGameData::MiniGameData() : table(kTableBytes, '\0') {}

void MiniGameData::ClearTableInfo() {
    // Only the flags drop; the bytes stay until the next take call overwrites them.
    hasTable = false;
    hasWin = false;
}

_tagMJ_START_DATA* MiniGameData::GetMJStartData() {
    return hasTable ? reinterpret_cast<_tagMJ_START_DATA*>(&table[0]) : nullptr;
}

void* MiniGameData::GetMJPlayData() {
    return hasTable ? &table[kHeadBytes] : nullptr;
}

_tagGAME_WIN_MJ* MiniGameData::GetGameWinMJ() {
    return hasWin ? reinterpret_cast<_tagGAME_WIN_MJ*>(&win[0]) : nullptr;
}

int MiniGameData::GetCardCount(int chair) {
    return hasTable && chair >= 0 && chair < 4 ? wordAt(table, kTableCounts + 4 * static_cast<size_t>(chair))
                                               : 0;
}

int MiniGameData::GetMyChairCards(int* out) {
    return hasTable ? tilesAt(table, kTableOwn, 32, out) : 0;
}

int MiniGameData::GetChairCards(int chair, int* out) {
    if (!hasWin || chair < 0 || chair > 3) return 0;
    // Each chair has 32 ids of four bytes, so chair 2 starts at 704 + 2 * 128 = 960. The caller's
    // array needs room for 32.
    return tilesAt(win, kWinHands + 128 * static_cast<size_t>(chair), 32, out);
}

bool MiniGameData::takeStart(const void* data, int len) {
    if (!data || len < static_cast<int>(kStartBytes)) return false;
    const char* b = static_cast<const char*>(data);
    // Zeroing the whole buffer first keeps the last hand's play data out of the new one. Data that
    // is too short is refused above, with the old state left untouched.
    table.assign(kTableBytes, '\0');
    std::memcpy(&table[0], b, kHeadBytes);
    std::memcpy(&table[kTableCounts], b + kStartCounts, 16);
    std::memcpy(&table[kTableOwn], b + kStartOwn, 128);
    hasTable = true;
    hasWin = false;
    return true;
}

bool MiniGameData::takeTableState(const void* data, int len) {
    if (!data || len < kTableBytes) return false;
    // Longer replies are accepted, but only the first kTableBytes are kept; the players behind
    // them are read by the session.
    table.assign(static_cast<const char*>(data), kTableBytes);
    hasTable = true;
    hasWin = false;
    return true;
}

bool MiniGameData::takeWin(const void* data, int len) {
    // The least length is 704 + 512 = 1216 bytes, which lets GetChairCards read all four hands
    // without a further check.
    if (!data || len < static_cast<int>(kWinHands + 4 * 128)) return false;
    win.assign(static_cast<const char*>(data), static_cast<size_t>(len));
    hasWin = true;
    return true;
}

void MiniSession::takePlayers(const void* bytes, unsigned int len, unsigned int head) {
    if (!bytes || len < head + kBlockBytes) return;
    const std::string b(static_cast<const char*>(bytes), len);
    // The count comes from the message, so CountSoloPlayers gets it together with the length and
    // the place of the first record. A result of 0 or less keeps the present players.
    const int claimed = wordAt(b, head + 8);
    const int n = CountSoloPlayers(claimed, len, head + static_cast<unsigned int>(kBlockBytes));
    if (n <= 0) return;
    // The records lie in the local copy b, which ends with this call.
    replaceTablePlayers(reinterpret_cast<const _tagSOLO_PLAYER*>(b.data() + head + kBlockBytes), n);
}

void MiniSession::OnEnterGameOK(void* bytes, unsigned int len) {
    CMJGameWinApp::OnEnterGameOK(bytes, len);
    takePlayers(bytes, len, kEnterInfoBytes);
}

void MiniSession::OnEnterGameDXXW(void* bytes, unsigned int len) {
    CMJGameWinApp::OnEnterGameDXXW(bytes, len);
    data.takeTableState(bytes, static_cast<int>(len));
    // A reply that holds the table state alone has no player block to take.
    if (len > static_cast<unsigned int>(kTableInfoBytes)) takePlayers(bytes, len, kTableInfoBytes);
}

MiniTable::MiniTable(MiniSession* session) : session_(session) {
    pCardManager = new CMJCardManager(this);
}

MiniTable* MiniTable::create(MiniSession* session) {
    MiniTable* t = new (std::nothrow) MiniTable(session);
    // The order matters: t may be null after the nothrow new, and the cards are created only once
    // init has succeeded.
    return engine::finishCreate(t, t && t->init() && t->getCardManager()->CreateCards());
}

void MiniTable::createArrowAnimation() {
    CMJGame::createArrowAnimation();
    // The base call has to come first, since the arrow is looked up among the children by its tag.
    // If none is found, nothing is enabled.
    if (auto* arrow = dynamic_cast<ArrowAnimation*>(getChildByTag(kArrowTag))) arrow->bEnabled = true;
}

void MiniTable::hideStart() {
    if (engine::Node* start = getChildByTag(kStartMenuTag)) start->setVisible(false);
    for (int tag = kOwnReadyTag; tag < kOwnReadyTag + 4; ++tag)
        if (engine::Node* mark = getChildByTag(tag)) mark->setVisible(false);
}

void MiniTable::startHand() {
    // The start data must already be stored and the session running, as OnNotifyReceived sees to,
    // because the steps below work from them.
    hideStart();
    OPE_MarkGameStart();
    // The seats show the hand's banker and their players' information from now on.
    if (CGameWinApp* app = GetGameWinApp())
        for (int chair = 0; chair < nChairCount; ++chair)
            if (chair != app->GetChairNO()) updatePlayer(getPlayerTagByChair(chair), chair);
    OPE_InitData();
    cancleKickoff();
    HideWaitArrangeTable();
    darkMenu(true);
    OPE_MovePlayer();
    OPE_InitMJ();
    OPE_ThrowDice();
}

void MiniTable::OPE_DXXW() {
    CGameWinApp* app = GetGameWinApp();
    // Without a running game there is no hand to rebuild, and the scene is left as it is.
    if (!app || !app->IsGameRunning() || !pCardManager) return;
    OPE_MarkGameStart();
    cancleKickoff();
    HideWaitArrangeTable();
    darkMenu(true);
    // Players are laid out at once here, where startHand uses OPE_MovePlayer; the dice are left
    // out too.
    layoutPlayers();
    resetChatTip();
    hideStart();
    CMJCardManager* m = pCardManager;
    // Cards are reset before the wall and the hands are set up again, so a second re-entry does
    // not build on the first one's cards.
    m->ResetAllCards();
    m->WA_InitWallCard();
    m->WA_ShowWallCard(1);
    m->IN_DealInitCard();
    for (int d = 0; d < 4; ++d) m->IN_DealChairCard(d);
    m->IN_SetPGC();
    m->CA_SetCastoff();
    m->TH_SetThrow();
    m->FL_SetFlower();
    m->OnSort();
    m->OPE_StartPlay();
    m->OPE_CardDXXW(0);
    for (int d = 0; d < 4; ++d) m->IN_UpdateHandCard(d);
    // Nothing counted before the rebuild may carry over into it.
    nMyFlowerCount = 0;
    FL_SetFlower();
    TC_InitTimeClock();
    TC_SetTimeClock();
    OPE_StartTimer();
    OPE_ShowGameInfo(1);
    OPE_UpdateMyPlayerInfo();
    for (int chair = 0; chair < nChairCount; ++chair)
        if (chair != app->GetChairNO()) updatePlayer(getPlayerTagByChair(chair), chair);
    OPE_SetHGPCG();
}

void MiniNotify::OnNotifyReceived(_tagCONTEXT_HEAD* head, REQUEST* request) {
    if (!request || discardOutdateNotify(static_cast<unsigned int>(request->nRequestID))) return;
    // A missing or empty body becomes length 0, which the take calls refuse, so such a message is
    // logged and dropped before session or scene changes.
    const int len = request->nDataLen > 0 && request->pData ? request->nDataLen : 0;
    switch (request->nRequestID) {
        case kGameStart:
            if (!session_->data.takeStart(request->pData, len)) {
                HC_LOGW("MiniNotify: start data of %d bytes dropped", len);
                return;
            }
            session_->NotifyGameStart();
            session_->GameRun();
            table_->startHand();
            return;
        case kGameWin:
            if (!session_->data.takeWin(request->pData, len)) {
                HC_LOGW("MiniNotify: result of %d bytes dropped", len);
                return;
            }
            // Session and scene both get the stored copy, not the request's own bytes. The session
            // is stopped before the scene handles the result.
            session_->NotifyGameWin(reinterpret_cast<_tagGAME_WIN*>(&session_->data.win[0]));
            session_->GameStop();
            table_->NTF_GameWin(session_->data.GetGameWinMJ());
            return;
        default:
            CMJGameNotify::OnNotifyReceived(head, request);
            return;
    }
}

}  // namespace testing_support
