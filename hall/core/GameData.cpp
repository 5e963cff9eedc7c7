/*
 * Keeps the table's players and the visitors in two lists and answers questions about them by user
 * id or chair. Seat, user and room values are not stored here: each getter reads them from the
 * core or the current room at the time of the call and has a fixed fallback when either is absent.
 * The setters for table and chair write both the core and the user's own record, so the two agree.
 * The hardware id is cached outside the object and outlives a purge.
 */
#include "hall/core/GameData.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "hall/core/Charset.h"
#include "hall/core/HallCore.h"
#include "hall/core/ICore.h"
#include "hall/core/IPlayer.h"
#include "hall/core/IRoom.h"
#include "hall/core/PayWrap.h"
#include "hall/ui/JniUtils.h"
#include "platform/engine/base/Log.h"

namespace {

constexpr size_t kHardIdLength = 31;
// One cache for the whole process, shared by separate sessions too. A zero first byte means that
// no id has been picked yet.
char g_hardId[kHardIdLength + 1] = {0};

// The holder itself lives until the program ends. A purge only empties it, so the next
// sharedGameData builds a new session.
std::unique_ptr<GameData>& instance() {
    static std::unique_ptr<GameData> data;
    return data;
}

// An empty range counts as all zeros.
bool allZeroDigits(const char* text, size_t length) {
    for (size_t i = 0; i < length; ++i)
        if (text[i] != '0') return false;
    return true;
}

// Clears the whole field and copies at most width - 1 bytes, so the text is always terminated. A
// 40-byte name in a 32-byte field keeps its first 31 bytes.
void copyText(char* field, size_t width, const std::string& text) {
    std::memset(field, 0, width);
    std::memcpy(field, text.data(), std::min(text.size(), width - 1));
}

}  // namespace

// The pointer is valid until purgeGameData; ask again after a purge instead of keeping it.
GameData* GameData::sharedGameData() {
    std::unique_ptr<GameData>& data = instance();
    if (!data) data.reset(new GameData(ICore::sharedCore(), HallCore::sharedHallCore()));
    return data.get();
}

// Destroys the lists, level names and configuration with the session. Does nothing when no session
// exists.
void GameData::purgeGameData() {
    instance().reset();
}

// The core and the controller are borrowed and may be null. The virtual call here runs GameData's
// own setPayWrap even when a derived class is being built.
GameData::GameData(ICore* core, HallCore* hallCore) : core_(core), hallCore_(hallCore) {
    setPayWrap(PayWrap::create());
}

// Gives back the reference that setPayWrap holds.
GameData::~GameData() {
    if (payWrap_) payWrap_->release();
}

// Only starts the question; the outcome arrives later at the pay bridge's result listener.
void GameData::updateMemberInfo() {
    HC_LOGI("to updateMemberInfo");
    if (hallCore_) hallCore_->updateMemberInfo();
    HC_LOGI("sended updateMemberInfo");
}

void GameData::setPayWrap(PayWrap* wrap) {
    engine::setRetained(payWrap_, wrap);
}

// ---- Player lists ----

void GameData::fillGamePlayer() {
    // Cleared before the player is fetched, so without a current player the list ends empty rather
    // than stale.
    players_.clear();
    IPlayer* p = core_ ? core_->getCurPlayer() : nullptr;
    if (!p) return;
    _tagGAMEPLAYER g;
    // The fields not copied below, unwelcome and know, rely on this to be 0.
    std::memset(&g, 0, sizeof g);
    g.userId = p->getUserId();
    g.userType = p->getUserType();
    g.status = p->getStatus();
    g.tableNo = p->getTableNo();
    g.chairNo = p->getChairNo();
    g.nickSex = p->getNickSex();
    g.portrait = p->getPortrait();
    g.netSpeed = p->getNetSpeed();
    g.clothingId = p->getClothingId();
    g.deposit = p->getDeposit();
    g.playerLevel = p->getPlayerLevel();
    g.score = p->getScore();
    g.breakOff = p->getBreakOff();
    g.win = p->getWin();
    g.loss = p->getLoss();
    g.standOff = p->getStandOff();
    g.bout = p->getBout();
    g.timeCost = p->getTimeCost();
    copyText(g.userName, sizeof g.userName, p->getUserName());
    copyText(g.nickName, sizeof g.nickName, p->getNickName());
    // Derived last, from the copied time: 150 seconds give 2 minutes.
    g.minutes = g.timeCost / 60;
    players_.push_back(g);
}

// Works on a copy so that it can terminate both names and derive the minutes itself, whatever the
// caller left there. A duplicate user id is not refused; lookups then find the earlier record.
void GameData::addGamePlayer(const _tagGAMEPLAYER& player) {
    _tagGAMEPLAYER g = player;
    g.userName[sizeof g.userName - 1] = 0;
    g.nickName[sizeof g.nickName - 1] = 0;
    g.minutes = g.timeCost / 60;
    players_.push_back(g);
}

// Removes the first match among the table players and leaves the visitors alone. It must return
// right after the erase, which invalidates the iterator.
void GameData::removeGamePlayerByUserId(int id) {
    for (auto it = players_.begin(); it != players_.end(); ++it) {
        if (it->userId == id) {
            players_.erase(it);
            return;
        }
    }
}

void GameData::removeGamePlayerByChairNo(int chair) {
    for (auto it = players_.begin(); it != players_.end(); ++it) {
        if (it->chairNo == chair) {
            players_.erase(it);
            return;
        }
    }
}

// The result points into the vector, so it is good only until that list next changes.
const _tagGAMEPLAYER* GameData::findTablePlayer(int id) const {
    for (const _tagGAMEPLAYER& p : players_)
        if (p.userId == id) return &p;
    return nullptr;
}

// A user in both lists is answered from the table record.
const _tagGAMEPLAYER* GameData::findPlayer(int id) const {
    if (const _tagGAMEPLAYER* p = findTablePlayer(id)) return p;
    for (const _tagGAMEPLAYER& p : visitors_)
        if (p.userId == id) return &p;
    return nullptr;
}

// Searches table players only; a visitor's chair number never makes a chair count as taken.
const _tagGAMEPLAYER* GameData::findByChair(int chair) const {
    for (const _tagGAMEPLAYER& p : players_)
        if (p.chairNo == chair) return &p;
    return nullptr;
}

// Hands out a writable record, which setTableNo and setChairNo use to change it in place. Null for
// an unknown id.
_tagGAMEPLAYER* GameData::getGamePlayerByUserID(int id) {
    return const_cast<_tagGAMEPLAYER*>(findPlayer(id));
}

int GameData::getPlayerIDByChairNO(int chair) const {
    const _tagGAMEPLAYER* p = findByChair(chair);
    return p ? p->userId : -1;
}

// Visitors are searched too, so a chair number here does not prove that the user is playing.
int GameData::getChairNOByUserID(int id) const {
    const _tagGAMEPLAYER* p = findPlayer(id);
    return p ? p->chairNo : -1;
}

// A visitor's deposit reads as 0, the same as an unknown user's, because only table players are
// searched.
int GameData::getDepositByUserId(int id) const {
    const _tagGAMEPLAYER* p = findTablePlayer(id);
    return p ? p->deposit : 0;
}

int GameData::getDepositByChairNO(int chair) const {
    const _tagGAMEPLAYER* p = findByChair(chair);
    return p ? p->deposit : 0;
}

bool GameData::isTablePlayer(int id) const {
    return findTablePlayer(id) != nullptr;
}

// The table list is checked first, so isTablePlayer and isVisitor are never both true for one id.
bool GameData::isVisitor(int id) const {
    if (findTablePlayer(id)) return false;
    for (const _tagGAMEPLAYER& p : visitors_)
        if (p.userId == id) return true;
    return false;
}

bool GameData::isPlayerEnter(int chair) const {
    return findByChair(chair) != nullptr;
}

int GameData::isUnwelcome(int id) const {
    const _tagGAMEPLAYER* p = findPlayer(id);
    return p ? p->unwelcome : 0;
}

int GameData::isKnow(int id) const {
    const _tagGAMEPLAYER* p = findPlayer(id);
    return p ? p->know : 0;
}

// The length is bounded by the field because visitors() lets callers fill records without the
// termination that addGamePlayer gives.
std::string GameData::getUserNameByID(int id) const {
    const _tagGAMEPLAYER* p = findPlayer(id);
    return p ? std::string(p->userName, strnlen(p->userName, sizeof p->userName)) : std::string();
}

std::string GameData::getUserNameByChairNO(int chair) const {
    const _tagGAMEPLAYER* p = findByChair(chair);
    return p ? std::string(p->userName, strnlen(p->userName, sizeof p->userName)) : std::string();
}

// User name "bob" with nickname "B" becomes "bob[B]"; without a nickname it stays "bob".
std::string GameData::displayName(const _tagGAMEPLAYER& p) {
    std::string name(p.userName, strnlen(p.userName, sizeof p.userName));
    std::string nick(p.nickName, strnlen(p.nickName, sizeof p.nickName));
    return nick.empty() ? name : name + "[" + nick + "]";
}

std::string GameData::getPlayerNameByChairNO(int chair) const {
    const _tagGAMEPLAYER* p = findByChair(chair);
    return p ? displayName(*p) : std::string();
}

std::string GameData::getPlayerNameByUserID(int id) const {
    const _tagGAMEPLAYER* p = findPlayer(id);
    return p ? displayName(*p) : std::string();
}

// ---- Seat and user ----

int GameData::getUserId() const {
    return core_ ? core_->getUserId() : 0;
}
int GameData::getNickSex() const {
    return core_ ? core_->getNickSex() : 0;
}
// Table and chair fall back to -1, since 0 would look like a real number.
int GameData::getTableNo() const {
    return core_ ? core_->getTableNo() : -1;
}
int GameData::getChairNo() const {
    return core_ ? core_->getChairNo() : -1;
}
int GameData::getRoomTokenID() const {
    return core_ ? core_->getRoomTokenID() : 0;
}
std::string GameData::getLastOperatePwd() const {
    return core_ ? core_->getLastPwd() : std::string();
}

// The core is written first, then the user's record in either list. Without a core neither
// changes.
void GameData::setTableNo(int n) {
    if (!core_) return;
    core_->setTableNo(n);
    if (_tagGAMEPLAYER* own = getGamePlayerByUserID(core_->getUserId())) own->tableNo = n;
}

void GameData::setChairNo(int n) {
    if (!core_) return;
    core_->setChairNo(n);
    if (_tagGAMEPLAYER* own = getGamePlayerByUserID(core_->getUserId())) own->chairNo = n;
}

// ---- Current room ----

namespace {
// Asked anew by each getter, so a change of room shows at the next call.
IRoom* currentRoom(HallCore* hallCore) {
    return hallCore ? hallCore->getCurrentRoom() : nullptr;
}
}  // namespace

int GameData::getRoomId() const {
    IRoom* r = currentRoom(hallCore_);
    return r ? r->getRoomId() : -1;
}
int GameData::getAreaId() const {
    IRoom* r = currentRoom(hallCore_);
    return r ? r->getAreaId() : 0;
}
int GameData::getRoomOptions() const {
    IRoom* r = currentRoom(hallCore_);
    return r ? r->getOptions() : 0;
}
int GameData::getRoomConfigs() const {
    IRoom* r = currentRoom(hallCore_);
    return r ? r->getConfigs() : 0;
}
int GameData::getGameOptions() const {
    IRoom* r = currentRoom(hallCore_);
    return r ? r->getGameOptions() : 0;
}
int GameData::getGameParam() const {
    IRoom* r = currentRoom(hallCore_);
    return r ? r->getGameParam() : 0;
}
int GameData::getGameData() const {
    IRoom* r = currentRoom(hallCore_);
    return r ? r->getGameData() : 0;
}
int GameData::getRoomMinDeposit() const {
    IRoom* r = currentRoom(hallCore_);
    return r ? r->getMinDeposit() : 0;
}
int GameData::getRoomMaxDeposit() const {
    IRoom* r = currentRoom(hallCore_);
    return r ? r->getMaxDeposit() : 0;
}
std::string GameData::getRoomName() const {
    IRoom* r = currentRoom(hallCore_);
    return r ? r->getRoomName() : std::string();
}
std::string GameData::getGameName() const {
    IRoom* r = currentRoom(hallCore_);
    return r ? r->getExeName() : std::string();
}
std::string GameData::getGameIp() const {
    return hallCore_ ? hallCore_->getGameIp() : std::string();
}
std::string GameData::getGamePort() const {
    return hallCore_ ? hallCore_->getGamePort() : std::string();
}

// ---- Device ----

void GameData::resetHardId() {
    // The zero first byte makes the next getHardId ask the device again.
    std::memset(g_hardId, 0, sizeof g_hardId);
}

// For the answers "", "000" and "ab12" the third is taken, giving "ab12" followed by 27 zeros.
std::string GameData::pickHardId(const std::vector<std::string>& answers) {
    std::string id(kHardIdLength, '0');
    for (const std::string& answer : answers) {
        size_t length = strnlen(answer.c_str(), std::min(answer.size(), kHardIdLength));
        if (length == 0 || allZeroDigits(answer.c_str(), length)) continue;
        // Replaces as many characters as it inserts, which keeps the id at 31.
        id.replace(0, length, answer, 0, length);
        break;
    }
    return id;
}

void GameData::getHardId(char* out) {
    // An all-zero id is not accepted as cached, so the device is asked again at each call until a
    // source answers.
    if (g_hardId[0] == 0 || allZeroDigits(g_hardId, kHardIdLength)) {
        void (*const sources[])(char*) = {JniUtils_getWifiId, JniUtils_getImei, JniUtils_getImsi,
                                          JniUtils_getSimSerialNumber, JniUtils_getHallUniqueID};
        std::vector<std::string> answers;
        for (auto source : sources) {
            char answer[32] = {0};
            source(answer);
            answers.emplace_back(answer, strnlen(answer, sizeof answer - 1));
        }
        std::string id = pickHardId(answers);
        std::memcpy(g_hardId, id.data(), kHardIdLength);
        g_hardId[kHardIdLength] = 0;
    }
    // Copies no terminator; the string ends only because the caller's buffer was zeroed.
    std::memcpy(out, g_hardId, kHardIdLength);
    // Device identifiers stay out of the log.
    HC_LOGI("HardId:(%zu characters)", kHardIdLength);
}

// Uses the first source alone, without the fallbacks or padding of getHardId. An empty answer
// leaves the buffer as it was.
void GameData::getPhysAddr(char* out) {
    char answer[32] = {0};
    JniUtils_getWifiId(answer);
    size_t length = strnlen(answer, 15);
    std::memcpy(out, answer, length);
    HC_LOGI("PhysAddr:(%zu characters)", length);
}

void GameData::setGameID(int id) {
    JniUtils_setGameID(id);
}

// ---- Levels ----

void GameData::onGetLevel(const char* text) {
    HC_LOGI("GameData::onGetLevel");
    if (!text) return;
    // Converted before splitting: the second byte of a GBK character can equal '|', which would
    // cut a name in half.
    std::string utf8 = Charset::convertText(1, text, static_cast<long>(std::strlen(text)));
    size_t start = 0;
    // Text after the last bar is not taken: "a|b|c" adds "a" and "b".
    for (size_t bar = utf8.find('|'); bar != std::string::npos; bar = utf8.find('|', start)) {
        levelNames_.push_back(utf8.substr(start, bar - start));
        start = bar + 1;
    }
}

// The rows double from 100 upward and must stay in descending order, because the first one reached
// wins. A deposit of 5000 fails 6400 and stops at 3200, "vicemanager".
void GameData::getDepositLevelAlitas(int deposit, char* out) {
    static const struct {
        int from;
        const char* alias;
    } kLevels[] = {
        {26214400, "numberone"}, {13107200, "supersuper"}, {6553600, "superrich"},    {3276800, "hugerich"},
        {1638400, "rich"},       {819200, "chairman"},     {409600, "vicechairman"},  {204800, "director"},
        {102400, "ceo"},         {51200, "viceceo"},       {25600, "generalmanager"}, {12800, "vicegeneral"},
        {6400, "manager"},       {3200, "vicemanager"},    {1600, "officer"},         {800, "viceofficer"},
        {400, "formalworker"},   {200, "contractlabor"},   {100, "casualworker"},     {0, "waitjob"},
    };
    // Kept for negative deposits, which reach no row since the last starts at 0.
    const char* alias = "liabilities";
    for (const auto& level : kLevels) {
        if (deposit >= level.from) {
            alias = level.alias;
            break;
        }
    }
    // The longest alias, "generalmanager", needs 15 bytes with its terminator; a longer one would
    // overrun callers' buffers.
    std::strcpy(out, alias);
}
