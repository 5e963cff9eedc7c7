/*
 * Stands between the network core and whoever shows the results: the current scene, the hosted
 * game and the pay bridge's listener. Requests pass down to the core, and its answers come back
 * through the on... methods, which update flags and lists here before telling the receiver. Rooms
 * load one area at a time, each answer triggering the next request. The membership poll alternates
 * questions and timed waits until the user is a member, the count runs out or an answer stays
 * away. init has to supply the game and the session data first; without them, or without a scene,
 * events meant for these are mostly dropped.
 */
#include "hall/core/HallCore.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>

#include "hall/core/Charset.h"
#include "hall/core/GameConfig.h"
#include "hall/core/GameData.h"
#include "hall/core/GameDelegate.h"
#include "hall/core/HallSceneHooks.h"
#include "hall/core/IArea.h"
#include "hall/core/ICore.h"
#include "hall/core/IRoom.h"
#include "hall/core/IUserGameInfo.h"
#include "hall/core/PayWrap.h"
#include "hall/core/PayWrapResultListener.h"
#include "hall/core/StringUtils.h"
#include "hall/ui/JniUtils.h"
#include "hall/ui/PushUtils.h"
#include "platform/engine/base/Array.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/director/Scheduler.h"
#include "platform/engine/services/UserDefault.h"

namespace {

// Owns the creation reference of the shared controller. Controllers from create are not recorded
// here.
HallCore* g_hallCore = nullptr;

constexpr int kRoomPortOffset = 1000;
// Used as it stands when the room stores port 0; the offset is not added to it.
constexpr int kDefaultRoomPort = 31629;
constexpr int kGamePortOffset = 20000;
constexpr int kLayOrderStep = 1000;
constexpr float kMemberPollDelay = 3.0f;
constexpr float kAlreadyMemberDelay = 0.5f;
// An unanswered membership question ends the poll after the hall's own waiting time.
constexpr float kMemberAnswerWait = 15.0f;
// Each timer has its own key, so one can be cancelled while others on the same target keep
// running.
const char* const kMemberPollKey = "HallCore.memberPoll";
const char* const kMemberAnswerKey = "HallCore.memberAnswer";
const char* const kVipSucceedKey = "HallCore.vipSucceed";

// A port outside 1 to 65535 becomes an empty text. The 64-bit parameter lets callers add an offset
// without overflow before the range is checked.
std::string portText(int64_t port) {
    if (port < 1 || port > 65535) return std::string();
    return std::to_string(port);
}

// Looked up for each event, because the pay bridge can be replaced at any time. Null when the
// session, the bridge or the listener is missing.
PayWrapResultListener* payListener(GameData* data) {
    PayWrap* wrap = data ? data->getPayWrap() : nullptr;
    return wrap ? wrap->getResultListener() : nullptr;
}

}  // namespace

// The new controller has no game or session data until init is called.
HallCore* HallCore::sharedHallCore() {
    if (!g_hallCore) {
        g_hallCore = new HallCore(ICore::sharedCore());
    }
    return g_hallCore;
}

void HallCore::purgeHallCore() {
    if (g_hallCore) {
        // The timers' callbacks capture this object, so they have to go before it is released.
        engine::Director::getInstance()->getScheduler()->unscheduleAllForTarget(g_hallCore);
        g_hallCore->release();
        g_hallCore = nullptr;
    }
}

// The caller must retain the result to keep it beyond the current autorelease pool.
HallCore* HallCore::create(ICore* core) {
    HallCore* hc = new HallCore(core);
    hc->autorelease();
    return hc;
}

// The core is borrowed: it is used without null checks and not released in the destructor.
HallCore::HallCore(ICore* core) : core_(core) {}

// Releases what setAreas and setCurrentRoomById hold. The game, the session data and the scene are
// plain pointers owned elsewhere.
HallCore::~HallCore() {
    if (areas_) areas_->release();
    if (currentRoom_) currentRoom_->release();
}

void HallCore::init(GameDelegate* delegate) {
    init(delegate, GameData::sharedGameData());
}

// Both pointers are kept without taking ownership, so they must outlive their use here. A null
// session is allowed and switches off the calls that depend on it.
void HallCore::init(GameDelegate* delegate, GameData* data) {
    gameDelegate_ = delegate;
    gameData_ = data;
    connectErrorUnshown_ = false;  // a new start: no connection has failed yet
}

GameDelegate* HallCore::game() const {
    return gameDelegate_;
}

// ---- Dialogs ----

void HallCore::showDialog(const char* text, OnPositiveClickListener* positive,
                          OnNegativeClickListener* negative) {
    // Without a scene the dialog is dropped and neither listener is called.
    if (scene_) scene_->showDialog(text, positive, negative);
}

void HallCore::showNotice(const HallNotice& notice) {
    if (scene_) scene_->showNotice(notice);
}

// Tells the caller whether a scene took the notice, where showNotice drops it silently.
bool HallCore::showOnScene(const HallNotice& notice) {
    if (!scene_) return false;
    scene_->showNotice(notice);
    return true;
}

// ---- Account ----

void HallCore::login(const char* gbName, const char* password) {
    HC_LOGI("HallCore::login %s", gbName ? gbName : "");
    // Clears the logged-on flag first, so that it can only be set again by the answer to a login.
    logout();
    core_->login(gbName, password);
}

// A local step: nothing is sent to the core. The push registration is touched only when the
// configuration supports it and the game is not of the no-launcher kind.
void HallCore::logout() {
    clearFlags(kFlagLoggedOn);
    GameConfig* config = gameData_ ? &gameData_->getConfig() : nullptr;
    if (config && config->isXingeSupport() && !config->isNoLauncherGame()) xg_registerPush("");
}

// The registered flag stays down until onRegUserOk. The quick flag is set or cleared on each call,
// so an earlier quick sign-up cannot colour a later ordinary one.
void HallCore::signUp(const char* gbName, const char* password, int sex, int recommender, int kind) {
    clearFlags(kFlagRegistered);
    if (kind == 16)
        addFlags(kFlagQuickSignUp);
    else
        clearFlags(kFlagQuickSignUp);
    core_->signUp(gbName, password, sex, recommender, kind);
}

void HallCore::queryUserGameInfo() {
    // Down until onQueryUserGameInfoSucceed raises it, so old information is not taken for the new
    // answer.
    clearFlags(kFlagUserGameInfo);
    core_->queryUserGameInfo(core_->getUserId());
}

// ---- Areas and rooms ----

void HallCore::setAreas(engine::Array* areas) {
    engine::setRetained(areas_, areas);
}

// Lists the rooms of all areas by ascending lay order. When an order is taken, the later room
// moves on in steps of 1000: three rooms with order 5 get the keys 5, 1005 and 2005. The array is
// a new one, empty without areas, so callers may change it.
engine::Array* HallCore::getRooms() const {
    engine::Array* result = engine::Array::create();
    if (!areas_) return result;
    // Keys stay in 64 bits: repeated steps of 1000 on a large lay order would overflow an int.
    std::map<int64_t, IRoom*> byKey;
    for (engine::Ref* a : *areas_) {
        IArea* area = dynamic_cast<IArea*>(a);
        // The cast gives null for an element of another type, and an area may not have its rooms
        // yet; both are passed over.
        if (!area || !area->getRooms()) continue;
        for (engine::Ref* r : *area->getRooms()) {
            IRoom* room = dynamic_cast<IRoom*>(r);
            if (!room) continue;
            int64_t key = room->getLayOrder();
            while (byKey.count(key)) key += kLayOrderStep;
            byKey[key] = room;
        }
    }
    // The map iterates in key order, which does the sorting.
    for (auto& entry : byKey) result->addObject(entry.second);
    return result;
}

// The first match in area order wins. The result is not retained for the caller.
IRoom* HallCore::getRoomById(int id) const {
    if (!areas_) return nullptr;
    for (engine::Ref* a : *areas_) {
        IArea* area = dynamic_cast<IArea*>(a);
        if (!area || !area->getRooms()) continue;
        for (engine::Ref* r : *area->getRooms()) {
            IRoom* room = dynamic_cast<IRoom*>(r);
            if (room && room->getRoomId() == id) return room;
        }
    }
    return nullptr;
}

// An unknown id clears the current room and returns null. The room is retained, so it survives a
// new area list that no longer contains it.
IRoom* HallCore::setCurrentRoomById(int id) {
    IRoom* room = getRoomById(id);
    engine::setRetained(currentRoom_, room);
    return currentRoom_;
}

IArea* HallCore::findAreaById(int id) const {
    if (!areas_) return nullptr;
    for (engine::Ref* a : *areas_) {
        IArea* area = dynamic_cast<IArea*>(a);
        if (area && area->getAreaId() == id) return area;
    }
    return nullptr;
}

// Area names are stored in the server's encoding, so each is converted before the exact comparison
// with the UTF-8 name.
IArea* HallCore::findAreaByName(const char* utf8Name) const {
    if (!areas_ || !utf8Name) return nullptr;
    for (engine::Ref* a : *areas_) {
        IArea* area = dynamic_cast<IArea*>(a);
        if (!area) continue;
        std::string gb = area->getAreaName();
        if (Charset::convertText(1, gb.c_str(), static_cast<long>(gb.size())) == utf8Name) return area;
    }
    return nullptr;
}

void HallCore::insertArea(IArea* area) {
    if (!area) return;
    // Allows an area to be added before the server's list has arrived.
    if (!areas_) setAreas(engine::Array::create());
    areas_->addObject(area);
}

// Sends at most one request per call and continues when onGetRoomsSucceed calls it again. With
// area ids 0, 7 and 9 the first call asks for 7, the second for 9, and the third finishes.
void HallCore::getRoomsFromNetwork() {
    while (areas_ && areaCursor_ >= 0 && static_cast<size_t>(areaCursor_) < areas_->count()) {
        IArea* area = dynamic_cast<IArea*>(areas_->objectAtIndex(static_cast<size_t>(areaCursor_)));
        // Advanced before the request goes out, so the call made by its answer starts at the next
        // area.
        ++areaCursor_;
        if (!area) break;
        if (area->getAreaId() != 0) {
            core_->getRooms(area->getAreaId());
            // Leaves here while an answer is outstanding; the finishing steps below belong to the
            // call that finds no area left.
            return;
        }
    }
    // Set before the scene is told, so its handler already sees the rooms as loaded.
    roomsLoaded_ = true;
    core_->getLevel();
    if (scene_) scene_->onGetRoomsFinished();
}

std::string HallCore::getRoomIp() const {
    return currentRoom_ ? currentRoom_->getGameIp() : std::string();
}

// The room server and the game server share one address and differ only in port.
std::string HallCore::getGameIp() const {
    return getRoomIp();
}

// A stored port of 3000 gives "4000", and 0 gives the default. The text is empty without a current
// room or when the sum leaves the port range.
std::string HallCore::getRoomPort() const {
    if (!currentRoom_) return std::string();
    if (currentRoom_->getPort() == 0) return std::to_string(kDefaultRoomPort);
    return portText(static_cast<int64_t>(currentRoom_->getPort()) + kRoomPortOffset);
}

// Here 0 is not special: it gives "20000". A stored 45536 would reach 65536 and so yields an empty
// text.
std::string HallCore::getGamePort() const {
    if (!currentRoom_) return std::string();
    return portText(static_cast<int64_t>(currentRoom_->getGamePort()) + kGamePortOffset);
}

// The first room of the first area speaks for the whole hall. The answer is 1 while there is no
// such room.
int HallCore::getUnitSalary() const {
    IArea* first = (areas_ && areas_->count()) ? dynamic_cast<IArea*>(areas_->objectAtIndex(0)) : nullptr;
    if (!first || !first->getRooms() || first->getRooms()->empty()) return 1;
    IRoom* room = dynamic_cast<IRoom*>(first->getRooms()->objectAtIndex(0));
    return room ? room->getUnitSalary() : 1;
}

// Without a current room the request carries area 0 and room -1.
void HallCore::getFinished() {
    if (currentRoom_)
        core_->getFinished(currentRoom_->getAreaId(), currentRoom_->getRoomId());
    else
        core_->getFinished(0, -1);
}

void HallCore::getAssistSvr() {
    core_->getAssistSvr();
}

IUserGameInfo* HallCore::getUserGameInfo() {
    return core_->getUserGameInfo();
}

void HallCore::updateUserGameInfo(IUserGameInfo* info, unsigned bits) {
    core_->updateUserGameInfo(info, bits);
}

void HallCore::updateAppVersion(_tagINTERNAL_VERSION* version) {
    core_->updateAppVersion(version);
}

void HallCore::gotoUpdate() {
    core_->gotoUpdate();
}

// The update hooks are optional; an unset one makes the call do nothing.
void HallCore::cleanupDownloadPath() {
    if (updateHooks_.cleanupDownloadPath) updateHooks_.cleanupDownloadPath(true);
}

void HallCore::onResume() {
    if (scene_) scene_->onResume();
}

void HallCore::gotoShowUpdateInfo() {
    if (scene_) scene_->gotoShowUpdateInfo();
}

// Status 1 gives 1 regardless of the stored reminder, status 2 follows the reminder, and other
// values give 0.
int HallCore::needUpdateHall() {
    if (hallUpdateStatus_ == 1) return 1;
    if (hallUpdateStatus_ == 2) return remindUpdate();
    return 0;
}

// The scene is not retained, so it has to be replaced, or set to null, before it is destroyed.
void HallCore::setCurrentScene(HallSceneHooks* scene) {
    scene_ = scene;
    // Delivers a connection error that came while no scene was set. The lost flag is tested as
    // well, because a logon since then has cleared it and made the error outdated.
    if (scene_ && connectErrorUnshown_ && (flags_ & kFlagHallLost)) {
        // Cleared before the call, so the error is shown once even if its handler sets another
        // scene.
        connectErrorUnshown_ = false;
        scene_->processConnectError();
    }
}

// ---- Membership poll ----

void HallCore::updateMemberInfo() {
    // Reset even when a poll is running, which gives a new purchase the full number of tries.
    memberPolls_ = 0;
    if (core_->getUserType() & 1) {
        // Success is reported from a one-shot timer half a second later, not from inside this
        // call, so the caller returns before its listener runs.
        engine::Director::getInstance()->getScheduler()->schedule(
            [this](float) { buyVipSucceeded(); }, this, 0.0f, 0, kAlreadyMemberDelay, false, kVipSucceedKey);
        HC_LOGI("already be vip");
        return;
    }
    // One poll at a time: a purchase during a running poll restarts its count only.
    if (memberPollActive_) return;
    // Set before the question, so a second call meanwhile does not start a parallel poll.
    memberPollActive_ = true;
    askMember();
}

// The user may have become a member during the pause between questions; then no further one is
// sent.
void HallCore::pollMember() {
    if (core_->getUserType() & 1) {
        endMemberPoll();
        return;
    }
    askMember();
}

// The timer starts before the question is sent, so even an immediate answer finds it there to
// cancel.
void HallCore::askMember() {
    engine::Director::getInstance()->getScheduler()->schedule(
        [this](float) { memberPollUnanswered(); }, this, 0.0f, 0, kMemberAnswerWait, false, kMemberAnswerKey);
    core_->updateUserSpecifyInfo(core_->getUserId(), 2);
}

// Also called when no poll is running, as on a lost connection. The timer that reports an existing
// membership is left alone.
void HallCore::endMemberPoll() {
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    scheduler->unschedule(kMemberPollKey, this);
    scheduler->unschedule(kMemberAnswerKey, this);
    memberPollActive_ = false;
    memberPolls_ = 0;
}

void HallCore::memberPollUnanswered() {
    HC_LOGW("membership poll: no answer from the hall server");
    // The poll is closed before the failure is reported, so a listener that starts a new one at
    // once does not have it wiped out.
    endMemberPoll();
    memberPollGaveUp();
}

void HallCore::buyVipSucceeded() {
    if (PayWrapResultListener* l = payListener(gameData_)) l->onBuyVipResultSucceed();
}

// The pay listener has precedence; the scene is told only when there is no listener.
void HallCore::memberPollGaveUp() {
    if (PayWrapResultListener* l = payListener(gameData_)) {
        l->onBuyVipResultFailed();
        return;
    }
    if (scene_) scene_->onBuyVipResultFailed();
    HC_LOGI("paymain is null");
}

// Bit 0 of the third value decides. When set, the poll ends, the core and the user's own record
// are brought up to date, and the listener hears of success. Otherwise another question is
// scheduled, until the limit is reached.
int HallCore::onUpdateSpecifyUserInfoSucceed(int first, int second, int third) {
    (void)first;
    (void)second;
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    // The answer has come, so its waiting time must not run on and end the poll during the pause
    // before the next question.
    scheduler->unschedule(kMemberAnswerKey, this);
    if (third & 1) {
        endMemberPoll();
        core_->updateUserMemberInfo();
        // The record exists only if the user is in one of the player lists, so null is an ordinary
        // case here.
        _tagGAMEPLAYER* own = gameData_ ? gameData_->getGamePlayerByUserID(core_->getUserId()) : nullptr;
        if (own)
            own->userType |= 1;
        else
            HC_LOGI("gameplayer is NULL");
        HC_LOGI("pay for vip succeed 2");
        core_->refreshMember(core_->getUserId(), currentRoom_ ? currentRoom_->getRoomId() : -1, third);
        memberPolls_ = 0;
        // The open shop hears that the card it sold is there.
        buyVipSucceeded();
        return 0;
    }
    // Compares the count before this answer: with a limit of 5, the first five negative answers
    // each lead to another question and the sixth gives up.
    int before = memberPolls_++;
    if (before < kMemberPollLimit) {
        HC_LOGI("updateMemberInfo time: %d", memberPolls_);
        // An answer can also arrive with no poll marked as running; marking it makes a later
        // purchase join this one.
        memberPollActive_ = true;
        // Runs once, three seconds after the answer. The next question thus waits for the previous
        // answer and they do not pile up.
        scheduler->schedule([this](float) { pollMember(); }, this, 0.0f, 0, kMemberPollDelay, false,
                            kMemberPollKey);
        return 0;
    }
    HC_LOGI("Time out");
    endMemberPoll();
    memberPollGaveUp();
    return 0;
}

// ---- Safe box ----

void HallCore::onTransferDeposit(int amount) {
    core_->transferSafeDeposit(amount);
}

void HallCore::onMoveSaveDeposit(int amount, int keyResult) {
    core_->moveSaveDeposit(amount, keyResult);
}

void HallCore::onGetRndKey() {
    core_->getRndKey();
}

// Direction 0 adds, 1 subtracts, and other values leave the deposit alone. Returns the resulting
// deposit, or 0 when there is no user information.
int HallCore::onUpdateDeposit(int amount, int direction) {
    IUserGameInfo* info = core_->getUserGameInfo();
    if (!info) return 0;
    int64_t deposit = info->getDeposit();
    if (direction == 0) deposit += amount;
    if (direction == 1) deposit -= amount;
    // The sum is formed in 64 bits and then clamped: 2000000000 plus 500000000 is stored as
    // 2147483647.
    deposit = std::max<int64_t>(INT_MIN, std::min<int64_t>(INT_MAX, deposit));
    info->setDepoist(static_cast<int>(deposit));
    core_->updateUserGameInfo(info);
    return info->getDeposit();
}

void HallCore::onQueryDeposit() {
    core_->querySafeDeposit(core_->getUserId());
}

// ---- Device questions ----

int HallCore::getHardId(char* out) {
    // Without session data the buffer stays as the caller left it, and the result is 0 all the
    // same.
    if (gameData_) gameData_->getHardId(out);
    return 0;
}
int HallCore::getRecommenderID() {
    return JniUtils_getRecommenderID();
}
int HallCore::getImei(char* out) {
    JniUtils_getImei(out);
    return 0;
}
int HallCore::getImsi(char* out) {
    JniUtils_getImsi(out);
    return 0;
}
int HallCore::getSimSerialNumber(char* out) {
    JniUtils_getSimSerialNumber(out);
    return 0;
}
int HallCore::getSystemId(char* out) {
    JniUtils_getSystemId(out);
    return 0;
}
int HallCore::getSysVer() {
    return JniUtils_getSysVer();
}
// Like getHardId, returns 0 whether or not anything was written, so the buffer tells the outcome.
int HallCore::getPhysAddr(char* out) {
    if (gameData_) gameData_->getPhysAddr(out);
    return 0;
}
int HallCore::getVersionInfo(int& major, int& minor, int& build) {
    JniUtils_getVersionInfo(major, minor, build);
    return 0;
}
int HallCore::onWhetherNeedUpdate(const char* name, int build) {
    return JniUtils_ifUpdate(name, build) ? 1 : 0;
}
int HallCore::isSimulator() {
    return JniUtils_isSimulator() ? 1 : 0;
}
int HallCore::getCurrentAreaId() {
    return currentRoom_ ? currentRoom_->getAreaId() : 0;
}
// Gives 0 without a room, where GameData::getRoomId gives -1.
int HallCore::getCurrentRoomId() {
    return currentRoom_ ? currentRoom_->getRoomId() : 0;
}
// Turns the reminder back on and flushes, so the choice is written out at once.
int HallCore::resetRemindUpdate() {
    engine::UserDefault* defaults = engine::UserDefault::getInstance();
    defaults->setIntegerForKey("remindupdate", 1);
    defaults->flush();
    return 0;
}
// A missing entry counts as 1, so the reminder is on until another value is stored.
int HallCore::remindUpdate() {
    return engine::UserDefault::getInstance()->getIntegerForKey("remindupdate", 1) == 1 ? 1 : 0;
}
int HallCore::NeedInsideUpdate() {
    return updateHooks_.needInsideUpdate && updateHooks_.needInsideUpdate() ? 1 : 0;
}
// A missing hook and a null answer both become an empty text, so callers need no null check.
const char* HallCore::GetVersionNumber() {
    const char* v = updateHooks_.versionNumber ? updateHooks_.versionNumber() : nullptr;
    return v ? v : "";
}
int HallCore::fillGamePlayer() {
    if (gameData_) gameData_->fillGamePlayer();
    return 0;
}
const char* HallCore::getCommonFilePath() {
    return JniUtils_getCommonFilePath();
}
const char* HallCore::getCommonUslPath() {
    return JniUtils_getCommonUslPath();
}
const char* HallCore::getBackupCommonFilePath() {
    return JniUtils_getBackupCommonFilePath();
}
const char* HallCore::getBackupCommonUslPath() {
    return JniUtils_getBackupCommonUslPath();
}
int HallCore::getHallUniqueID(char* out) {
    JniUtils_getHallUniqueID(out);
    return 0;
}
// Only stores the value; needUpdateHall interprets it.
int HallCore::setHallUpdateStatus(int status) {
    hallUpdateStatus_ = status;
    return 0;
}

// ---- Connection events ----

int HallCore::onRoomSocketConnected() {
    // The connection alone does not seat the user: entering the room is a separate request, sent
    // once the socket is up.
    if (currentRoom_)
        core_->enterRoom(currentRoom_->getAreaId(), currentRoom_->getRoomId(), currentRoom_->getGameVid());
    return 0;
}
// Unlike a hall error, this one sets no flag and is not kept for a later scene.
int HallCore::onRoomSocketError() {
    if (scene_) scene_->processConnectError();
    return 0;
}
int HallCore::onHallSocketConnected() {
    // Withdraws an error not yet shown. The lost flag stays until a logon succeeds.
    connectErrorUnshown_ = false;
    return 0;
}
int HallCore::onHallSocketError() {
    HC_LOGI("HallCore::onHallSocketError()");
    addFlags(kFlagHallLost);
    endMemberPoll();  // its answer cannot come on a lost connection
    if (scene_)
        scene_->processConnectError();
    else
        connectErrorUnshown_ = true;
    return 0;
}
int HallCore::onMsgSendFailed(int) {
    return 0;
}
int HallCore::onHideWaitingProcess() {
    if (scene_) scene_->hideWaitingProcess();
    return 0;
}
int HallCore::onShowWaitingProcess(int, int delay, int timeout) {
    if (scene_) scene_->showWaitingProcess(static_cast<float>(delay), static_cast<float>(timeout), 0);
    return 0;
}

// ---- Events to the scene, to the game and to the pay bridge ----

int HallCore::onSystemMessage(const char*, int) {
    return 0;
}

// Removes each stretch from '<' to the next '>': "Win <b>10</b> coins" becomes "Win 10 coins". A
// '<' without a closing '>' is ordinary text, so "a < b" is unchanged.
std::string HallCore::stripMarkup(const std::string& text) {
    std::string result;
    size_t at = 0;
    for (;;) {
        size_t open = text.find('<', at);
        size_t close = open == std::string::npos ? std::string::npos : text.find('>', open + 1);
        // Covers both endings, no further '<' and one that is never closed. The rest is then
        // appended from the last cut.
        if (close == std::string::npos) break;
        result.append(text, at, open - at);
        at = close + 1;
    }
    result.append(text, at, std::string::npos);
    return result;
}

int HallCore::onAdminMsgToRoom(const char* text, int) {
    GameDelegate* g = game();
    if (!g || !text) return 0;
    std::string utf8 = Charset::convertText(1, text, static_cast<long>(std::strlen(text)));
    // The text is a temporary that ends with this statement, so the game has to copy what it wants
    // to keep.
    g->onNotifyAdminMsgToRoom(stripMarkup(utf8).c_str());
    return 0;
}

int HallCore::onLogonSucceed() {
    // All flags change before the scene is told. The version check counts as open again, and an
    // earlier connection loss as settled.
    flags_ = (flags_ & ~(kFlagVersionChecked | kFlagHallLost)) | kFlagLoggedOn;
    if (scene_) scene_->onLogonSucceed();
    return 0;
}

int HallCore::onQueryWelfareConfigComplete(int a, int b) {
    if (scene_) scene_->onQueryWelfareConfigComplete(a, b);
    return 0;
}
int HallCore::onQueryWelfarePresentCountComplete() {
    if (scene_) scene_->onQueryWelfarePresentCountComplete();
    return 0;
}
int HallCore::onQueryApplyWelfareComplete(int a) {
    if (scene_) scene_->onQueryApplyWelfareComplete(a);
    return 0;
}

// The scene hears of the areas before their rooms are requested, so the list may still be without
// rooms in its handler.
int HallCore::onGetAreasSucceed(engine::Array* areas) {
    setAreas(areas);
    if (scene_) scene_->onGetAreasSucceed();
    // The cursor still points past the previous list; without this reset the new areas would not
    // be asked from the start.
    areaCursor_ = 0;
    roomsLoaded_ = false;
    getRoomsFromNetwork();
    return 0;
}

// An answer holds the rooms of one area, so the first room's area id places them all. Rooms of an
// unknown area are dropped.
int HallCore::onGetRoomsSucceed(engine::Array* rooms) {
    if (rooms && !rooms->empty()) {
        IRoom* first = dynamic_cast<IRoom*>(rooms->objectAtIndex(0));
        IArea* area = first ? findAreaById(first->getAreaId()) : nullptr;
        if (area) area->addRoom(rooms);
    }
    // Goes on even after an empty answer; otherwise one area without rooms would stop the loading.
    getRoomsFromNetwork();
    return 0;
}

int HallCore::onQuerySafeDepositSucceed(int a, int b) {
    if (scene_) scene_->onQuerySafeDepositSucceed(a, b);
    return 0;
}
int HallCore::onQueryBackDepositSucceed(int deposit) {
    if (scene_) scene_->onQueryBackDepositSucceed(deposit);
    return 0;
}
// Goes to the scene or, when there is none, to the game, but not to both.
int HallCore::onQuerySalaryDepositSucceed(int deposit) {
    if (scene_)
        scene_->onQuerySalaryDepositSucceed(deposit);
    else if (GameDelegate* g = game())
        g->onNotifyQuerySalary(deposit);
    return 0;
}
int HallCore::onMoveSafeDepositSucceed() {
    if (scene_) scene_->onMoveSafeDepositSucceed();
    return 0;
}
int HallCore::onMoveBackDepositSucceed() {
    if (scene_) scene_->onMoveBackDepositSucceed();
    return 0;
}
int HallCore::onTransferSafeDepositSucceed() {
    if (scene_) scene_->onTransferSafeDepositSucceed();
    return 0;
}
int HallCore::onTransferBackDepositSucceed() {
    if (scene_) scene_->onTransferBackDepositSucceed();
    return 0;
}
// Chooses its receiver like the salary query. This event carries no amount, so the game gets 0.
int HallCore::onTakeSalaryDepositSucceed() {
    if (scene_)
        scene_->onTakeSalaryDepositSucceed();
    else if (GameDelegate* g = game())
        g->onNotifyTakeSalary(0);
    return 0;
}
int HallCore::onGetRndKeySucceed(int key) {
    if (scene_) scene_->onGetRndKeySucceed(key);
    return 0;
}
int HallCore::onCheckVersionSucceed() {
    // Stays up until the next successful logon clears it.
    addFlags(kFlagVersionChecked);
    if (scene_) scene_->onCheckVersionSucceed();
    return 0;
}
int HallCore::onQueryUserNameSucceed() {
    if (scene_) scene_->onQueryUserNameSucceed();
    return 0;
}
// Wealth events concern the pay bridge alone; the scene is not told.
int HallCore::onQueryWealthSucceed(double wealth) {
    if (PayWrapResultListener* l = payListener(gameData_)) l->onQueryWealthResultSucceed(wealth);
    return 0;
}
int HallCore::onExchangeWealthSucceed() {
    if (PayWrapResultListener* l = payListener(gameData_)) l->onExchangeWealthResultSucceed();
    return 0;
}
int HallCore::onModifyUserNameSucceed() {
    if (scene_) scene_->onModifyUserNameSucceed();
    return 0;
}
int HallCore::onQueryUserGameInfoSucceed() {
    addFlags(kFlagUserGameInfo);
    if (scene_) scene_->onQueryUserGameInfoSucceed();
    return 0;
}
// The seat is written through the session data, which updates the core and the user's record,
// before the scene hears of it and may read it.
int HallCore::onGetNewTableSucceed(int table, int chair) {
    if (gameData_) {
        gameData_->setTableNo(table);
        gameData_->setChairNo(chair);
    }
    if (scene_) scene_->onGetNewTableSucceed();
    return 0;
}
int HallCore::onAskEnterGameSucceed(int table, int chair) {
    return onGetNewTableSucceed(table, chair);
}
int HallCore::onGetUserWebSignSucceed(const char* text) {
    if (scene_) scene_->onGetUserWebSignSucceed(text);
    return 0;
}
int HallCore::onResetPasswordSucceed() {
    if (scene_) scene_->onResetPasswordSucceed();
    return 0;
}
int HallCore::onRegNickInfoSucceed() {
    if (scene_) scene_->onRegNickInfoSucceed();
    return 0;
}
// Follows up with a full sign-up under the name and password received here. The registration type
// is passed on as the kind, so 16 raises the quick flag.
int HallCore::onQuickSignUpSucceed(const char* gbName, const char* password, int regType) {
    signUp(gbName, password, 0, JniUtils_getRecommenderID(), regType);
    return 0;
}
int HallCore::onQueryMemberSucceed(int a, int b, int c) {
    HC_LOGI("begin:%d", b);
    HC_LOGI("begin:%d", c);
    if (scene_) scene_->onQueryMemberSucceed(a, b, c);
    return 0;
}
int HallCore::onEnterRoomOk() {
    if (scene_) scene_->onEnterRoomOk();
    return 0;
}
int HallCore::onEnterCloakingRoomOk() {
    if (scene_) scene_->onEnterCloakingRoomOk();
    return 0;
}
int HallCore::onRegUserOk() {
    addFlags(kFlagRegistered);
    if (scene_) scene_->onRegUserOk();
    return 0;
}
// The text is split and stored by the session data; the scene is not notified.
int HallCore::onGetGameLevelOk(const char* text) {
    if (gameData_) gameData_->onGetLevel(text);
    return 0;
}
int HallCore::onNeedEnterGame() {
    return 0;
}
int HallCore::onSignUpObjectExist() {
    if (scene_) scene_->onSignUpObjectExist();
    return 0;
}
// Quick and ordinary sign-up share one handler in the scene.
int HallCore::onQuickSignUpObjectExist() {
    return onSignUpObjectExist();
}
int HallCore::onModifyUserNameObjectExist() {
    if (scene_) scene_->onModifyUserNameObjectExist();
    return 0;
}
int HallCore::onContinueReg() {
    if (scene_) scene_->onContinueReg();
    return 0;
}
int HallCore::onGetRoomUsersOk(std::vector<UserItem>&) {
    return 0;
}
int HallCore::onQueryUserNameObjectNotExsit() {
    if (scene_) scene_->onQueryUserNameObjectNotExsit();
    return 0;
}
int HallCore::onLoginObjectNotExsit() {
    if (scene_) scene_->onLoginObjectNotExsit();
    return 0;
}
int HallCore::onQueryGameUserInfoObjectNotExsit() {
    return 0;
}
// Runs the update hook if one is set. The other onOld... events below are accepted without action.
int HallCore::onOldGameVersion() {
    if (updateHooks_.checkVersion) updateHooks_.checkVersion();
    return 0;
}
int HallCore::onOldHallBuildNo() {
    return 0;
}
int HallCore::onOldExeMinorVer() {
    return 0;
}
int HallCore::onOldExeMajorVer() {
    return 0;
}
int HallCore::onOldExeBuildNo() {
    return 0;
}
int HallCore::onGetDXXWRoomOk() {
    return 0;
}
int HallCore::onUpdateSpecifyUserInfoDataError() {
    // The server refused the membership question: that poll is over.
    endMemberPoll();
    if (scene_) scene_->onUpdateSpecifyUserInfoDataError();
    return 0;
}
int HallCore::onLoginPasswordWrong() {
    if (scene_) scene_->onLoginPasswordWrong();
    return 0;
}
int HallCore::gotoUpdateVersion(bool forced, const char* address, const char* version) {
    if (scene_) scene_->gotoUpdateVersion(forced, address, version);
    return 0;
}
// Kind 1 replaces the score, kind 0 with target 2 replaces the deposit. The total is the new
// balance, not an amount to add.
int HallCore::onPayResult(_tagPAY_RESULT* result) {
    if (result) {
        IUserGameInfo* info = core_->getUserGameInfo();
        if (info) {
            if (result->kind == 1)
                info->setScore(result->total);
            else if (result->kind == 0 && result->target == 2)
                info->setDepoist(result->total);
            core_->updateUserGameInfo(info);
        }
    }
    // Told last, so the scene already reads the new balance. It receives a null result as well and
    // must cope with it.
    if (scene_) scene_->onPayResult(result);
    return 0;
}
// Takes over the array, which must come from new[]. It is freed even when no game is set.
int HallCore::onGetAssistSvrOK(int count, _tagASSIST_SERVER* servers) {
    if (GameDelegate* g = game()) g->onGetAssistSvrOK(count, servers);
    delete[] servers;
    return 0;
}
