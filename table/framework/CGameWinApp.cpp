/*
 * Answers the table's questions about players, seats and room settings from the hall's session
 * data, and writes the server's table records back into that data. Player lists from the wire pass
 * through CountSoloPlayers, which limits how many are read, then through
 * SetGamePlayerBySoloPlayer, which turns each into the hall's player form, and replaceTablePlayers
 * swaps them in. Single-player events and the end of a hand change individual records found by
 * user id. Names for a running hand are a snapshot, so NotifyGameStart has to run before
 * getUserName can return any. The session pointer may be null, and each accessor then gives a
 * neutral value.
 */
#include "table/framework/CGameWinApp.h"

#include <climits>
#include <cstring>

#include "hall/core/GameData.h"
#include "platform/engine/base/Log.h"
#include "table/framework/CGameInfo.h"

namespace {

// One row of the score table; from is inclusive, and the title's bytes are GBK, so a two-character
// title takes four bytes.
struct ScoreBand {
    int from;
    const char* title;
};
// Like ScoreBand, with an ASCII alias for the same band, so both texts are always chosen by one
// lookup rule.
struct DepositBand {
    int from;
    const char* title;
    const char* alias;
};

// Bands from the top: the first whose lower bound the value reaches. GBK texts.
const ScoreBand kScoreBands[] = {
    {433200, "\xca\xd7\xb8\xbb"},                  // 首富
    {343200, "\xb3\xac\xbc\xb6\xb8\xbb\xba\xc0"},  // 超级富豪
    {258200, "\xb4\xf3\xb8\xbb\xba\xc0"},          // 大富豪
    {178200, "\xb8\xbb\xba\xc0"},                  // 富豪
    {103200, "\xb4\xf3\xb2\xc6\xd6\xf7"},          // 大财主
    {68200, "\xb2\xc6\xd6\xf7"},                   // 财主
    {51950, "\xcd\xc1\xba\xc0"},                   // 土豪
    {36950, "\xca\xbf\xc9\xf0"},                   // 士绅
    {23200, "\xcf\xe7\xc9\xf0"},                   // 乡绅
    {10700, "\xd4\xb1\xcd\xe2"},                   // 员外
    {6200, "\xb5\xd8\xd6\xf7"},                    // 地主
    {4600, "\xb1\xa3\xb3\xa4"},                    // 保长
    {3200, "\xbc\xd7\xb3\xa4"},                    // 甲长
    {2000, "\xd0\xa1\xb5\xd8\xd6\xf7"},            // 小地主
    {1000, "\xb8\xbb\xc5\xa9"},                    // 富农
    {500, "\xd6\xd0\xc5\xa9"},                     // 中农
    {300, "\xc6\xb6\xc5\xa9"},                     // 贫农
    {150, "\xb5\xe8\xbb\xa7"},                     // 佃户
    {50, "\xb3\xa4\xb9\xa4"},                      // 长工
    {INT_MIN, "\xb6\xcc\xb9\xa4"},                 // 短工
};
// The row at 0 separates an empty deposit from a debt: 0 to 99 falls in "waitjob", while -1 passes
// it and reaches the INT_MIN row, "liabilities".
const DepositBand kDepositBands[] = {
    {26214400, "\xca\xc0\xbd\xe7\xca\xd7\xb8\xbb", "numberone"},           // 世界首富
    {13107200, "\xb3\xac\xbc\xb6\xb4\xf3\xb8\xbb\xba\xc0", "supersuper"},  // 超级大富豪
    {6553600, "\xb3\xac\xbc\xb6\xb8\xbb\xba\xc0", "superrich"},            // 超级富豪
    {3276800, "\xb4\xf3\xb8\xbb\xba\xc0", "hugerich"},                     // 大富豪
    {1638400, "\xb8\xbb\xba\xc0", "rich"},                                 // 富豪
    {819200, "\xb6\xad\xca\xc2\xb3\xa4", "chairman"},                      // 董事长
    {409600, "\xb8\xb1\xb6\xad\xca\xc2\xb3\xa4", "vicechairman"},          // 副董事长
    {204800, "\xb6\xad\xca\xc2", "director"},                              // 董事
    {102400, "\xd7\xdc\xb2\xc3", "ceo"},                                   // 总裁
    {51200, "\xb8\xb1\xd7\xdc\xb2\xc3", "viceceo"},                        // 副总裁
    {25600, "\xd7\xdc\xbe\xad\xc0\xed", "generalmanager"},                 // 总经理
    {12800, "\xb8\xb1\xd7\xdc\xbe\xad\xc0\xed", "vicegeneral"},            // 副总经理
    {6400, "\xbe\xad\xc0\xed", "manager"},                                 // 经理
    {3200, "\xb8\xb1\xbe\xad\xc0\xed", "vicemanager"},                     // 副经理
    {1600, "\xd6\xf7\xb9\xdc", "officer"},                                 // 主管
    {800, "\xb8\xb1\xd6\xf7\xb9\xdc", "viceofficer"},                      // 副主管
    {400, "\xd5\xfd\xca\xbd\xb9\xa4", "formalworker"},                     // 正式工
    {200, "\xba\xcf\xcd\xac\xb9\xa4", "contractlabor"},                    // 合同工
    {100, "\xc1\xd9\xca\xb1\xb9\xa4", "casualworker"},                     // 临时工
    {0, "\xb4\xfd\xd2\xb5", "waitjob"},                                    // 待业
    {INT_MIN, "\xb8\xba\xd5\xae", "liabilities"},                          // 负债
};

// Copies text into out, cut to capacity - 1 bytes and NUL-terminated.
void copyText(char* out, size_t capacity, const char* text) {
    // A capacity of 0 must stop here, because capacity - 1 is unsigned and would wrap to a huge
    // length.
    if (!out || capacity == 0) return;
    // strncpy writes no NUL when the text fills the space, hence the forced one below. It also
    // pads shorter texts with zeros, so the whole capacity is written and the caller's buffer must
    // really be that large.
    std::strncpy(out, text, capacity - 1);
    out[capacity - 1] = '\0';
}

// Relies on rows sorted by falling lower bound; a row out of order would hide those after it. A
// score of 1999 misses the 2000 row and stops at the 1000 row. The result refers into the table
// itself, so it stays valid as long as the table does.
template <class Band, size_t N>
const Band& bandOf(const Band (&bands)[N], int value) {
    for (const Band& b : bands)
        if (value >= b.from) return b;
    // Not reached with the two tables here, as their last rows start at INT_MIN; it gives a table
    // without such a row a defined result.
    return bands[N - 1];
}

// A fixed text field as a string, read only within the field.
std::string fieldText(const char* field, size_t size) {
    // strnlen stops at the field's end, so a field filled to its last byte without a NUL is not
    // read past.
    return std::string(field, strnlen(field, size));
}

}  // namespace

CGameWinApp::CGameWinApp() : CGameWinApp(GameData::sharedGameData()) {}

// The pointer is only stored, so the session data must outlive this object.
CGameWinApp::CGameWinApp(GameData* data) : m_pGameData(data) {}

void CGameWinApp::getScoreLevel(int score, char* out) {
    // 9 is the longest score title, four GBK characters or 8 bytes, plus the NUL. A longer title
    // added to the table would be cut, possibly inside a character.
    copyText(out, 9, bandOf(kScoreBands, score).title);
}

void CGameWinApp::getDepositLevel(int deposit, char* out) {
    // 11 holds the longest deposit title, five GBK characters or 10 bytes, plus the NUL.
    copyText(out, 11, bandOf(kDepositBands, deposit).title);
}

void CGameWinApp::getDepositLevelAlitas(int deposit, char* out) {
    // 15 holds the longest alias, "generalmanager" with 14 letters, plus the NUL.
    copyText(out, 15, bandOf(kDepositBands, deposit).alias);
}

void CGameWinApp::OnEnterGameOK(void*, unsigned int) {}

// Unlike a plain OK, this reply marks the hand as running. GameRun is virtual, so a derived
// class's version is the one called.
void CGameWinApp::OnEnterGameDXXW(void*, unsigned int) {
    GameRun();
}

void CGameWinApp::OnEnterGameIDLE(void*, unsigned int) {
    GameRun();
}

int CGameWinApp::GetUserID() {
    return m_pGameData ? m_pGameData->getUserId() : 0;
}
int CGameWinApp::GetChairNO() {
    // -1 rather than 0 when there is no session data, since 0 is a valid chair.
    return m_pGameData ? m_pGameData->getChairNo() : -1;
}
int CGameWinApp::GetRoomID() {
    return m_pGameData ? m_pGameData->getRoomId() : -1;
}
int CGameWinApp::GetTableNO() {
    return m_pGameData ? m_pGameData->getTableNo() : -1;
}
int CGameWinApp::GetAreaID() {
    return m_pGameData ? m_pGameData->getAreaId() : 0;
}
std::string CGameWinApp::GetGameIP() {
    return m_pGameData ? m_pGameData->getGameIp() : std::string();
}
std::string CGameWinApp::GetGamePort() {
    return m_pGameData ? m_pGameData->getGamePort() : std::string();
}
std::string CGameWinApp::GetRoomName() {
    return m_pGameData ? m_pGameData->getRoomName() : std::string();
}
std::string CGameWinApp::GetGameName() {
    return m_pGameData ? m_pGameData->getGameName() : std::string();
}
int CGameWinApp::GetRoomOptions() {
    return m_pGameData ? m_pGameData->getRoomOptions() : 0;
}
int CGameWinApp::GetRoomConfigs() {
    return m_pGameData ? m_pGameData->getRoomConfigs() : 0;
}
int CGameWinApp::GetGameOptions() {
    return m_pGameData ? m_pGameData->getGameOptions() : 0;
}
int CGameWinApp::GetGameParam() {
    return m_pGameData ? m_pGameData->getGameParam() : 0;
}
int CGameWinApp::GetGameData() {
    return m_pGameData ? m_pGameData->getGameData() : 0;
}
int CGameWinApp::GetRoomTokenID() {
    return m_pGameData ? m_pGameData->getRoomTokenID() : 0;
}
int CGameWinApp::GetGameID() {
    return m_pGameData ? m_pGameData->getConfig().getGameId() : 0;
}
// NotifyGameWin, NTF_UserClothing and NTF_UserBeMember change the player through this pointer and
// store nothing back, so it has to point at the session's own record. Callers must expect null for
// an unknown id.
_tagGAMEPLAYER* CGameWinApp::GetGamePlayerByUserID(int userId) {
    return m_pGameData ? m_pGameData->getGamePlayerByUserID(userId) : nullptr;
}
int CGameWinApp::GetPlayerIDByChairNO(int chair) {
    return m_pGameData ? m_pGameData->getPlayerIDByChairNO(chair) : -1;
}
int CGameWinApp::GetDepositByChairNO(int chair) {
    return m_pGameData ? m_pGameData->getDepositByChairNO(chair) : -1;
}
int CGameWinApp::GetChairNOByUserID(int userId) {
    return m_pGameData ? m_pGameData->getChairNOByUserID(userId) : -1;
}
std::string CGameWinApp::GetUserNameByChairNO(int chair) {
    return m_pGameData ? m_pGameData->getUserNameByChairNO(chair) : std::string();
}
std::string CGameWinApp::GetPlayerNameByChairNO(int chair) {
    return m_pGameData ? m_pGameData->getPlayerNameByChairNO(chair) : std::string();
}
std::string CGameWinApp::GetUserNameByID(int userId) {
    return m_pGameData ? m_pGameData->getUserNameByID(userId) : std::string();
}
std::string CGameWinApp::GetPlayerNameByUserID(int userId) {
    return m_pGameData ? m_pGameData->getPlayerNameByUserID(userId) : std::string();
}
int CGameWinApp::IsUnwelcome(int userId) {
    return m_pGameData ? m_pGameData->isUnwelcome(userId) : 0;
}
int CGameWinApp::IsKnow(int userId) {
    return m_pGameData ? m_pGameData->isKnow(userId) : 0;
}
int CGameWinApp::IsVisitor(int userId) {
    return m_pGameData && m_pGameData->isVisitor(userId) ? 1 : 0;
}
int CGameWinApp::IsTablePlayer(int userId) {
    return m_pGameData && m_pGameData->isTablePlayer(userId) ? 1 : 0;
}
int CGameWinApp::IsPlayerEnter(int chair) {
    return m_pGameData && m_pGameData->isPlayerEnter(chair) ? 1 : 0;
}
std::string CGameWinApp::GetLevelByID(int index) {
    // Accepts 0 to 20; the size check below is still needed because the hall's list may hold fewer
    // names.
    if (!m_pGameData || index < 0 || index > 20) return std::string();
    const std::vector<std::string>& names = m_pGameData->getLevelNames();
    return static_cast<size_t>(index) < names.size() ? names[index] : std::string();
}

int CGameWinApp::IsTakeDepositInGame() {
    // The conditional applies to the whole && chain. All three must hold: not looking on, a
    // deposit room, and bit 24 of the room configs.
    return !IsLookOn() && IsPlayDeposit() && ((GetRoomConfigs() >> 24) & 1) ? 1 : 0;
}

int CGameWinApp::IsAllowAskExit() {
    if (IsRandomRoom()) return 0;
    CGameInfo* info = GetGameInfo();
    // The base GetGameInfo returns null, which gives 0 here, so exit can be asked for only in a
    // class that supplies the info.
    return info && info->GetStatusWord(1) <= 1 ? 1 : 0;
}

int CGameWinApp::IsMember(int userId) {
    _tagGAMEPLAYER* p = GetGamePlayerByUserID(userId);
    // Three separate bits of userType are tested here and in the two methods below: 0, 12 and 13.
    // A userType of 0x1001 is thus a member and an admin but not a super admin; an unknown user is
    // none of them.
    return p ? p->userType & 1 : 0;
}
int CGameWinApp::IsAdmin(int userId) {
    _tagGAMEPLAYER* p = GetGamePlayerByUserID(userId);
    return p ? (p->userType >> 12) & 1 : 0;
}
int CGameWinApp::IsSuperAdmin(int userId) {
    _tagGAMEPLAYER* p = GetGamePlayerByUserID(userId);
    return p ? (p->userType >> 13) & 1 : 0;
}

// Reads the snapshot taken at the start of the hand, so a player who has since left still has a
// name. Using find keeps a lookup of a missing chair from adding an entry.
std::string CGameWinApp::getUserName(int chair) {
    auto it = m_mapUserNames.find(chair);
    return it == m_mapUserNames.end() ? std::string() : it->second;
}

void CGameWinApp::NotifyGameStart() {
    // Clearing first drops entries left from an earlier hand with more chairs; the loop then
    // overwrites or adds one entry per chair.
    m_mapUserNames.clear();
    const int chairs = GetTableChairCount();
    for (int chair = 0; chair < chairs; ++chair) m_mapUserNames[chair] = GetUserNameByChairNO(chair);
}

int CGameWinApp::NotifyGameWin(_tagGAME_WIN* win) {
    const int chairs = GetTableChairCount();
    // The chair count is returned even without a record, so the result does not tell whether
    // anything was applied.
    if (!win) return chairs;
    // The record has room for eight chairs.
    const int covered = chairs < 8 ? chairs : 8;
    for (int c = 0; c < covered; ++c) {
        // Skips empty chairs and those whose bit is set in the mask: a dwSkipMask of 5 leaves out
        // chairs 0 and 2.
        if (!IsPlayerEnter(c) || (win->dwSkipMask >> c) & 1) continue;
        _tagGAMEPLAYER* p = GetGamePlayerByUserID(GetPlayerIDByChairNO(c));
        if (!p) {
            HC_LOGW("CGameWinApp::NotifyGameWin, no player record for chair %d", c);
            continue;
        }
        p->playerLevel = win->nLevelIDs[c];
        // The level name is kept by the hall's level table; the record's copy is not stored.
        p->score = static_cast<int>(static_cast<int64_t>(win->nOldScores[c]) + win->nScoreDiffs[c]);
        // Both this and the score sum are formed in 64 bits, because overflow of int addition is
        // undefined. They are set from the old values in the record, not added to the player's
        // current ones, whereas bout and the win, draw and loss counters below grow with each
        // call.
        p->deposit = static_cast<int>(static_cast<int64_t>(win->nOldDeposits[c]) + win->nDepositDiffs[c]);
        p->bout += 1;
        // The room's stake decides the outcome: in a deposit room, a score gain of 4 with a
        // deposit change of 0 counts as a draw.
        const int v = IsPlayDeposit() ? win->nDepositDiffs[c] : win->nScoreDiffs[c];
        if (v > 0)
            p->win += 1;
        else if (v == 0)
            p->standOff += 1;
        else
            p->loss += 1;
    }
    return chairs;
}

void CGameWinApp::SetSoloPlayerByGamePlayer(_tagSOLO_PLAYER* solo, const _tagGAMEPLAYER* p) {
    if (!solo || !p) return;
    solo->nUserID = p->userId;
    solo->nUserType = p->userType;
    solo->nStatus = p->status;
    solo->nTableNO = p->tableNo;
    solo->nChairNO = p->chairNo;
    solo->nNickSex = p->nickSex;
    solo->nPortrait = p->portrait;
    solo->nNetSpeed = p->netSpeed;
    solo->nClothingID = p->clothingId;
    // The length is that of the destination field, so the source field must be at least as long.
    // The last byte is then overwritten with a NUL, which cuts a name that fills the field.
    std::memcpy(solo->szUserName, p->userName, sizeof solo->szUserName);
    solo->szUserName[sizeof solo->szUserName - 1] = '\0';
    std::memcpy(solo->szNickName, p->nickName, sizeof solo->szNickName);
    solo->szNickName[sizeof solo->szNickName - 1] = '\0';
    solo->nDeposit = p->deposit;
    solo->nPlayerLevel = p->playerLevel;
    solo->nScore = p->score;
    solo->nBreakOff = p->breakOff;
    solo->nWin = p->win;
    solo->nLoss = p->loss;
    solo->nStandOff = p->standOff;
    solo->nBout = p->bout;
    solo->nTimeCost = p->timeCost;
}

void CGameWinApp::SetGamePlayerBySoloPlayer(_tagGAMEPLAYER* p, const _tagSOLO_PLAYER* solo) {
    if (!p || !solo) return;
    // Callers pass an uninitialised local, and the solo record does not supply every field;
    // zeroing gives the rest a defined value.
    std::memset(p, 0, sizeof *p);
    p->userId = solo->nUserID;
    p->userType = solo->nUserType;
    p->status = solo->nStatus;
    p->tableNo = solo->nTableNO;
    p->chairNo = solo->nChairNO;
    p->nickSex = solo->nNickSex;
    p->portrait = solo->nPortrait;
    p->netSpeed = solo->nNetSpeed;
    p->clothingId = solo->nClothingID;
    // Done in two steps because the fields may differ in size and the received name may lack a
    // NUL: first a read bounded by the source, then a copy bounded by the destination.
    const std::string name = fieldText(solo->szUserName, sizeof solo->szUserName);
    copyText(p->userName, sizeof p->userName, name.c_str());
    const std::string nick = fieldText(solo->szNickName, sizeof solo->szNickName);
    copyText(p->nickName, sizeof p->nickName, nick.c_str());
    p->deposit = solo->nDeposit;
    p->playerLevel = solo->nPlayerLevel;
    p->score = solo->nScore;
    p->breakOff = solo->nBreakOff;
    p->win = solo->nWin;
    p->loss = solo->nLoss;
    p->standOff = solo->nStandOff;
    p->bout = solo->nBout;
    p->timeCost = solo->nTimeCost;
    // Derived here, as the solo record carries only the time cost; integer division drops the
    // rest, so 150 gives 2.
    p->minutes = solo->nTimeCost / 60;
}

// Takes the smallest of the claimed count, the chair count and the whole records received. With 4
// claimed, 4 chairs and bytes for two and a half records behind the head, the result is 2.
int CGameWinApp::CountSoloPlayers(int claimed, unsigned int len, unsigned int headBytes) {
    // Also protects the subtraction below, which is unsigned and would wrap if len were smaller
    // than the head.
    if (claimed <= 0 || len <= headBytes) return 0;
    const unsigned int received = (len - headBytes) / sizeof(_tagSOLO_PLAYER);
    int count = claimed;
    const int chairs = GetTableChairCount();
    if (count > chairs) count = chairs;
    if (static_cast<unsigned int>(count) > received) count = static_cast<int>(received);
    // A mismatch is only logged; the records that did arrive whole are still used.
    if (count != claimed)
        HC_LOGW("CGameWinApp, %d player records claimed, %d taken (%u bytes)", claimed, count, len);
    return count < 0 ? 0 : count;
}

// Does not check count against the data, so it must come from CountSoloPlayers. m_nPlayerCount is
// left to the caller.
void CGameWinApp::replaceTablePlayers(const _tagSOLO_PLAYER* players, int count) {
    if (!m_pGameData) return;
    m_pGameData->clearGamePlayer();
    for (int i = 0; i < count; ++i) {
        _tagGAMEPLAYER p;
        SetGamePlayerBySoloPlayer(&p, &players[i]);
        m_pGameData->addGamePlayer(p);
    }
}

void CGameWinApp::NTF_PlayerEnter(_tagSOLO_PLAYER* player) {
    // While a hand runs, newcomers are ignored unless bit 12 of the room configs allows them.
    if (IsGameRunning() && !((GetRoomConfigs() >> 12) & 1)) return;
    if (!player || player->nUserID <= 0 || !m_pGameData) return;
    if (!isChairOfTable(player->nChairNO)) {
        HC_LOGW("CGameWinApp::NTF_PlayerEnter, chair %d is not at the table", player->nChairNO);
        return;
    }
    _tagGAMEPLAYER p;
    SetGamePlayerBySoloPlayer(&p, player);
    m_pGameData->addGamePlayer(p);
    if (!IsPlayerEnter(player->nChairNO)) m_nPlayerCount += 1;
}

void CGameWinApp::NTF_PlayerAbort(_tagGAME_ABORT* abort) {
    if (!abort || !m_pGameData) return;
    _tagGAMEPLAYER* p = GetGamePlayerByUserID(abort->nUserID);
    // An abort for an unknown user, or for a player recorded at a different table, changes neither
    // the list nor the count.
    if (!p || p->tableNo != abort->nTableNO) return;
    m_pGameData->removeGamePlayerByUserId(abort->nUserID);
    m_nPlayerCount -= 1;
}

void CGameWinApp::NTF_UserPosition(_tagUser_Position* position, unsigned int len) {
    // The head must be complete before nPlayerCount is read from it.
    if (!position || len < sizeof(_tagUser_Position)) return;
    const int count = CountSoloPlayers(position->nPlayerCount, len, sizeof(_tagUser_Position));
    // position + 1 is the first byte behind the head, which matches the head size given to
    // CountSoloPlayers.
    replaceTablePlayers(reinterpret_cast<const _tagSOLO_PLAYER*>(position + 1), count);
}

void CGameWinApp::resetDataBySoloTable(_tagSOLO_TABLE* table, unsigned int len) {
    if (!table || len < sizeof(_tagSOLO_TABLE) || !m_pGameData) return;
    const int own = GetUserID();
    const int chairs =
        GetTableChairCount() < kSoloTableMaxChairs ? GetTableChairCount() : kSoloTableMaxChairs;
    // The index in nUserIDs is the chair: finding the own id at index 2 makes the own chair 2. If
    // the id is absent, the previous chair stays while the table number and players are still
    // replaced.
    for (int chair = 0; chair < chairs; ++chair) {
        if (table->nUserIDs[chair] == own) {
            m_pGameData->setChairNo(chair);
            break;
        }
    }
    m_pGameData->setTableNo(table->nTableNO);
    m_nTableNO = table->nTableNO;
    const int count = CountSoloPlayers(table->nPlayerCount, len, sizeof(_tagSOLO_TABLE));
    // Uses the limited count, not the claimed one, so it matches the number of records handed to
    // replaceTablePlayers.
    m_nPlayerCount = count;
    replaceTablePlayers(reinterpret_cast<const _tagSOLO_PLAYER*>(table + 1), count);
}

bool CGameWinApp::NTF_UserClothing(_tagUser_Clothing* rec) {
    // Only a rough range check; the comparison with the player's recorded chair below is what ties
    // the message to a seat.
    if (!rec || rec->nChairNO < 0 || rec->nChairNO > 7 || rec->nClothingID < 0) return false;
    _tagGAMEPLAYER* p = GetGamePlayerByUserID(rec->nUserID);
    if (!p || p->chairNo != rec->nChairNO || p->clothingId == rec->nClothingID) return false;
    // In a cloaking room, another player's change is not even stored, unless this user is looking
    // on. The own change always passes.
    if (IsCloakingRoom() && rec->nUserID != GetUserID() && !IsLookOn()) return false;
    p->clothingId = rec->nClothingID;
    // A visitor's clothing is stored as well, but it asks for no redraw.
    return !IsVisitor(rec->nUserID);
}

int CGameWinApp::NTF_UserBeMember(_tagUser_Bemember* rec) {
    if (!rec || rec->nChairNO < 0 || rec->nChairNO > 7) return 0;
    _tagGAMEPLAYER* p = GetGamePlayerByUserID(rec->nUserID);
    if (!p || p->chairNo != rec->nChairNO) return 0;
    // Kept so that a repeated message reports no change: 0x1000 with bMember set becomes 0x1001
    // and returns 1, and the same message again returns 0. Only bit 0 is touched, so the admin
    // bits survive.
    const int before = p->userType;
    if (rec->bMember)
        p->userType |= 1;
    else
        p->userType &= ~1;
    return p->userType != before ? 1 : 0;
}
