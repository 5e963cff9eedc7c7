/*
 * Builds the requests of the hall protocol and sends them over two connections, one to the hall
 * and one to a room. A request method fills a zeroed record from its arguments, the login record,
 * the delegate and the config, then hands it to a send helper. For an awaited request the
 * operation code is stored first, and the session number the client returns is stored after the
 * send, so each connection tracks one pending operation at a time. Connection methods create,
 * replace and drop the clients and stop the heartbeat timer with them. init must supply the
 * delegate and config first, since without them ids and versions go out as zeros.
 */
#include "hall/core/CoreImpl.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "hall/core/BaseGameConfig.h"
#include "hall/core/Charset.h"
#include "hall/core/ICoreDelegate.h"
#include "hall/core/ServerLists.h"
#include "network/client/protobuf_codec.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/director/Scheduler.h"
#include "platform/engine/services/UserDefault.h"

namespace {

// The timer is identified by this key together with the object, so schedule and unschedule must
// both use it.
const char* const kHeartbeatKey = "CoreImpl::serverPluse";
constexpr float kHeartbeatSeconds = 60.0f;
// Used when the server list gives port 0. The offset is still added, so the connection goes to
// 30626 + 1000 = 31626.
constexpr int kDefaultHallPort = 30626;
constexpr int kHallPortOffset = 1000;

// Process-wide: the latency of the last version check is shared by every client. Microseconds of
// the monotonic clock: the wall clock may jump.
int64_t g_versionSentUs = 0;
// Holds 0 until the first reply is stamped; latencyBetween compares the two stamps to tell whether
// a reply belongs to the latest check.
int64_t g_versionRepliedUs = 0;

int64_t now() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Copies the text's bytes without terminator, cut to the field's width.
void putText(char* field, size_t width, const char* text) {
    // A null text leaves the field as it was, which means all zeros in the freshly cleared records
    // used here.
    if (!text) return;
    // strnlen stops at the field's width, so a text that fills the field is stored without a
    // terminating zero, and a reader must bound itself by the width.
    size_t n = strnlen(text, width);
    memcpy(field, text, n);
}

void putText(char* field, size_t width, const std::string& text) {
    memcpy(field, text.data(), std::min(width, text.size()));
}

// Takes a long so that a sum is checked before it is narrowed: a listed port of 65000 becomes
// 66000 with the offset and is refused here.
bool validPort(long port) {
    return port >= 1 && port <= 65535;
}

}  // namespace

CoreImpl* CoreImpl::sharedCoreImpl() {
    static CoreImpl* shared = new (std::nothrow) CoreImpl();  // kept for the life of the process
    return shared;
}

// The caller must retain the object to keep it past the current autorelease pool; the result is
// null when allocation fails.
CoreImpl* CoreImpl::create() {
    CoreImpl* c = new (std::nothrow) CoreImpl();
    if (c) c->autorelease();
    return c;
}

// The record members have no initializers in the class, so reset is what gives them defined
// contents.
CoreImpl::CoreImpl() {
    reset();
}

// The heartbeat callback captures this, and both clients were created with this object as their
// notify target. The timer and the clients therefore have to go before the object does.
CoreImpl::~CoreImpl() {
    engine::Director::getInstance()->getScheduler()->unschedule(kHeartbeatKey, this);
    if (hallClient_) hallClient_->destroy();
    if (roomClient_) roomClient_->destroy();
}

// Clears the plain records only; clients, pending operations and remembered names are not touched.
// memset is valid here only while these records stay plain data without strings or virtual
// methods.
void CoreImpl::reset() {
    memset(&gameInfo_, 0, sizeof(gameInfo_));
    memset(&logon_, 0, sizeof(logon_));
    memset(&enterRoom_, 0, sizeof(enterRoom_));
    memset(&hallVersion_, 0, sizeof(hallVersion_));
    memset(&gameVersion_, 0, sizeof(gameVersion_));
    memset(&player_, 0, sizeof(player_));
}

// Both pointers are borrowed: the destructor releases neither, so they must outlive their use
// here. The player and login records are cleared so that a new delegate does not start with the
// previous user's id, while game info, room and version records keep their contents.
void CoreImpl::init(ICoreDelegate* delegate, BaseGameConfig* config) {
    delegate_ = delegate;
    config_ = config;
    memset(&player_, 0, sizeof(player_));
    memset(&logon_, 0, sizeof(logon_));
}

int CoreImpl::gameId() const {
    return config_ ? config_->getGameId() : 0;
}

// The zeros are written first so that callers get 0.0.0 rather than unset values when there is no
// config.
void CoreImpl::getHallVersion(int& major, int& minor, int& build) const {
    major = minor = build = 0;
    if (config_) config_->getHallVersion(major, minor, build);
}

// Without a delegate the field is left alone, so callers pass one that is already zeroed.
void CoreImpl::fillHardId(char* field) {
    if (delegate_) delegate_->getHardId(field);
}

// ---- Connections ----

void CoreImpl::createHallClient() {
    // There is one hall connection at a time. A repeated call does nothing until destroyClients
    // has cleared the pointer, even if the existing client is disconnected.
    if (hallClient_) return;
    char host[32] = {0};
    int port = 0;
    int group = 6;
    // Without a key table no request can be framed: a connection would only fail and reconnect.
    if (!zv::mobile_proxy::protobuf_codec::settingKeyUsable()) {
        HC_LOGE(
            "CoreImpl::createHallClient: the setting transport_key is missing or not a hex key of at "
            "least 16 bytes; the hall connection is not started");
        if (delegate_) delegate_->onHallSocketError();
        return;
    }
    ServerLists::getHallSvr(host, port, group);
    // Forces a terminator, because the host is read as a C string below even if all 32 bytes were
    // filled.
    host[sizeof(host) - 1] = 0;
    // Stored before the address is checked, so later requests carry this group even when the
    // connection is refused just below.
    agentGroup_ = group;
    long target = hallPortFor(port);
    if (!validPort(target) || host[0] == 0) {
        HC_LOGW("CoreImpl::createHallClient: no usable hall server (port %ld)", target);
        if (delegate_) delegate_->onHallSocketError();
        return;
    }
    std::string portText = std::to_string(target);
    HC_LOGI("hall server %s:%s", host, portText.c_str());
    hallClient_ = mc::MCClientFactory::createClient(host, portText.c_str(), this);
    if (!hallClient_ && delegate_) delegate_->onHallSocketError();
}

// Maps a listed port to the one actually dialled: 30000 gives 31000 and 0 gives 31626. The result
// is not range checked here; createHallClient does that with validPort.
long CoreImpl::hallPortFor(int listedPort) {
    return static_cast<long>(listedPort == 0 ? kDefaultHallPort : listedPort) + kHallPortOffset;
}

// Replaces any room connection with a new one. The old room is told first, because the leave
// request needs the old client, and that client is gone even if the new address is then refused.
void CoreImpl::connectRoom(const char* host, const char* port) {
    if (roomClient_) {
        if (delegate_) leaveRoom(delegate_->getCurrentAreaId(), delegate_->getCurrentRoomId());
        roomClient_->destroy();
        roomClient_ = nullptr;
    }
    char* end = nullptr;
    long p = port ? strtol(port, &end, 10) : 0;
    // The order of the tests matters: end is still null when port is null, so it may be
    // dereferenced only after the port check. An empty port fails because end equals port, and
    // "80a" fails because parsing stops at the "a".
    if (!host || !*host || !port || end == port || *end != 0 || !validPort(p)) {
        HC_LOGW("CoreImpl::connectRoom: refused address (port %s)", port ? port : "null");
        if (delegate_) delegate_->onRoomSocketError();
        return;
    }
    // Shown before the client is created, so that a failed creation below can hide it again and
    // then report the error.
    if (delegate_) delegate_->onShowWaitingProcess(0, 1, 15);
    roomClient_ = mc::MCClientFactory::createClient(host, port, this);
    if (!roomClient_ && delegate_) {
        delegate_->onHideWaitingProcess();
        delegate_->onRoomSocketError();
    }
}

// Sends the leave request while the client still exists, then drops it. Only the waiting flag is
// cleared; the pending operation and session stay until clearStatus or the next request.
void CoreImpl::destroyRoomClient() {
    if (!roomClient_) return;
    if (delegate_) leaveRoom(delegate_->getCurrentAreaId(), delegate_->getCurrentRoomId());
    roomClient_->destroy();
    roomClient_ = nullptr;
    roomWaiting_ = 0;
}

// The client objects stay alive and the pointers valid, so hasHallClient and hasRoomClient still
// answer true afterwards. Use destroyClients to drop them.
void CoreImpl::disconnectClients() {
    engine::Director::getInstance()->getScheduler()->unschedule(kHeartbeatKey, this);
    if (hallClient_) hallClient_->disconnect();
    if (roomClient_) roomClient_->disconnect();
}

// Unlike destroyRoomClient, this sends no leave request. Clearing the pointers turns later sends
// into no-ops and lets createHallClient build a new client.
void CoreImpl::destroyClients() {
    engine::Director::getInstance()->getScheduler()->unschedule(kHeartbeatKey, this);
    if (hallClient_) hallClient_->destroy();
    if (roomClient_) roomClient_->destroy();
    hallClient_ = roomClient_ = nullptr;
    hallWaiting_ = roomWaiting_ = 0;
}

// Forgets which replies are pending but leaves the two waiting flags alone; destroyClients resets
// those.
void CoreImpl::clearStatus() {
    hallSession_ = hallOp_ = 0;
    roomSession_ = roomOp_ = 0;
}

void CoreImpl::scheduleHeartbeat() {
    // Scheduling again keeps the one timer and its phase.
    engine::Director::getInstance()->getScheduler()->schedule([this](float dt) { serverPluse(dt); }, this,
                                                              kHeartbeatSeconds, false, kHeartbeatKey);
}

// Reports the failed operation first, then shows a waiting display with operation 0 while the
// client reconnects. The request itself is not queued here for another try. The client must not be
// null; the callers check that.
void CoreImpl::sendFailed(mc::MCClient* client, int op) {
    if (delegate_) {
        delegate_->onMsgSendFailed(op);
        delegate_->onShowWaitingProcess(0, 1, 15);
    }
    client->reconnection(1);
}

// For an awaited request the caller must have stored the operation in hallOp_ already, since it is
// used for both the failure report and the waiting display. Without a client the call returns
// silently and no wait begins.
void CoreImpl::sendHallRequest(int id, char* data, int size, bool wait) {
    if (!hallClient_) return;
    int session = hallClient_->sendRequest(id, data, size, wait);
    if (session == -1) {
        // A failed request that nobody waits for is dropped without a report or a reconnect.
        if (wait) sendFailed(hallClient_, hallOp_);
        return;
    }
    // Only awaited requests record their session. A pulse or list request sent in between must not
    // replace the session that the pending reply is matched against.
    if (wait) {
        hallWaiting_ = 1;
        hallSession_ = session;
        if (delegate_) delegate_->onShowWaitingProcess(hallOp_, 1, static_cast<int>(getWaitingTimeOver(id)));
    }
}

// Works like sendHallRequest with the room's own pending state, except that the waiting time is 15
// for every request id.
void CoreImpl::sendRoomRequest(int id, char* data, int size, bool wait) {
    if (!roomClient_) return;
    int session = roomClient_->sendRequest(id, data, size, wait);
    if (session == -1) {
        // No wait is stored for a request that never left.
        if (wait) sendFailed(roomClient_, roomOp_);
        return;
    }
    if (wait) {
        roomWaiting_ = 1;
        roomSession_ = session;
        if (delegate_) delegate_->onShowWaitingProcess(roomOp_, 1, 15);
    }
}

// Sends on the room connection without setting the waiting flag or showing a waiting display.
// Unlike sendRoomRequest it stores the session of every request that was sent, awaited or not.
// Returns that session, or -1 when there is no client or the send failed.
int CoreImpl::sendDirectRoom(int id, char* data, int size, bool wait) {
    if (!roomClient_) return -1;
    int session = roomClient_->sendRequest(id, data, size, wait);
    if (session == -1) {
        if (wait) sendFailed(roomClient_, roomOp_);
        return -1;
    }
    roomSession_ = session;
    return session;
}

// One request id gets 25 seconds and all others 15; sendHallRequest passes the value on to the
// waiting display.
float CoreImpl::getWaitingTimeOver(int id) {
    return id == GR_WAIT_LONG ? 25.0f : 15.0f;
}

void CoreImpl::serverPluse(float) {
    serverHallPluse();
    serverRoomPluse();
}

// The hall pulse has no record at all, and it goes straight to the client so the pending operation
// and session stay as they are.
void CoreImpl::serverHallPluse() {
    if (hallClient_) hallClient_->sendRequest(GR_SERVER_PULSE, nullptr, 0, false);
}

// The room pulse names the user and the room, with room 0 when there is no delegate. Like the hall
// pulse, it bypasses the pending state.
void CoreImpl::serverRoomPluse() {
    if (!roomClient_) return;
    _tagROOM_PULSE r = {};
    r.userId = logon_.userId;
    r.roomId = delegate_ ? delegate_->getCurrentRoomId() : 0;
    roomClient_->sendRequest(GR_SERVER_PULSE, reinterpret_cast<char*>(&r), sizeof(r), false);
}

// ---- Hall requests ----

void CoreImpl::checkVersion() {
    _tagCHECK_VERSION r = {};
    getHallVersion(r.major, r.minor, r.build);
    r.gameId = gameId();
    // Copies three letters; the rest of the field stays zero from the record's initialization.
    putText(r.platform, sizeof(r.platform), "AND");
    awaitHall(OP_HALL_VERSION, GR_CHECK_VERSION, r);
    // Stamped after the send call returns. Until a newer reply time is stored, the older reply
    // stamp is not later than this one and latencyMs gives 0.
    g_versionSentUs = now();
}

// Not awaited, so it can run beside a pending hall operation without replacing it. getUpdateServer
// uses the same request id and differs in kind, flags and in being awaited.
void CoreImpl::getServerLists() {
    _tagGET_SERVERS r = {};
    r.gameId = gameId();
    r.kind = 1;
    r.agentGroup = agentGroup_;
    r.flags = 0x801;
    sendHallRequest(GR_GET_SERVERS, reinterpret_cast<char*>(&r), sizeof(r), false);
}

void CoreImpl::getUpdateServer() {
    _tagGET_SERVERS r = {};
    r.gameId = gameId();
    r.kind = 3;
    r.agentGroup = agentGroup_;
    r.flags = 0x800;
    awaitHall(OP_DOWNLOAD_SERVERS, GR_GET_SERVERS, r);
}

void CoreImpl::gotoUpdate() {
    // Starting an awaited request would overwrite the pending operation, so nothing is sent while
    // another reply is due. The call is not remembered for later.
    if (!hallWaiting_) getUpdateServer();
}

void CoreImpl::fetchAreas() {
    _tagGET_AREAS r = {};
    r.gameId = gameId();
    r.agentGroup = agentGroup_;
    r.flags = 0x800;
    int major = 0, minor = 0, build = 0;
    if (delegate_) delegate_->getVersionInfo(major, minor, build);
    // Packs major into the high 16 bits and minor into the low 16: version 3.7 becomes 0x00030007.
    // A minor above 65535 would spill into the major part. The shift is done unsigned to avoid
    // signed overflow.
    r.appVersion = static_cast<int32_t>((static_cast<uint32_t>(major) << 16) | static_cast<uint32_t>(minor));
    awaitHall(OP_AREAS, GR_GET_AREAS, r);
}

void CoreImpl::fetchRooms(int areaId) {
    _tagGET_ROOMS r = {};
    r.areaId = areaId;
    r.gameId = gameId();
    r.agentGroup = agentGroup_;
    r.flags = 0x802;
    awaitHall(OP_ROOMS, GR_GET_ROOMS, r);
}

// The reply is not awaited, so neither the pending operation nor the waiting display changes.
void CoreImpl::getDXXWRoom(int value) {
    _tagGET_DXXW_ROOM r = {};
    r.agentGroup = agentGroup_;
    r.value = value;
    r.gameId = gameId();
    sendHallRequest(GR_GET_DXXW_ROOM, reinterpret_cast<char*>(&r), sizeof(r), false);
}

void CoreImpl::getRoomUsers(int n, const int* roomIds) {
    // Clamps the count to 0..256: a negative count sends an empty list, and ids after the 256th
    // are dropped silently. A null list also counts as empty.
    n = std::max(0, std::min(n, 256));
    if (!roomIds) n = 0;
    // The record is a fixed head followed directly by 4 bytes for each room id, so three ids add
    // 12 bytes. The count in the head must agree with the ids that follow it.
    std::vector<char> buf(sizeof(_tagGET_ROOM_USERS) + 4 * static_cast<size_t>(n), 0);
    _tagGET_ROOM_USERS head = {};
    head.agentGroup = agentGroup_;
    head.count = n;
    memcpy(buf.data(), &head, sizeof(head));
    if (n > 0) memcpy(buf.data() + sizeof(head), roomIds, 4 * static_cast<size_t>(n));
    sendHallRequest(GR_GET_ROOM_USERS, buf.data(), static_cast<int>(buf.size()), false);
}

void CoreImpl::getLevel() {
    _tagGET_LEVEL r = {};
    r.gameId = gameId();
    sendHallRequest(GR_GET_LEVEL, reinterpret_cast<char*>(&r), sizeof(r), false);
}

void CoreImpl::getAssistSvr() {
    _tagGET_ASSIST_SVR r = {};
    r.gameId = gameId();
    r.agentGroup = agentGroup_;
    awaitHall(OP_ASSIST_SERVERS, GR_GET_ASSIST_SVR, r);
}

// Sends the login and remembers the account. The name goes to loginName_, while signUp,
// resetPassword and modifyUserName store theirs in lastName_, so an attempted login does not
// replace that one.
void CoreImpl::login(const char* gbName, const char* password) {
    _tagLOGON_USER r = {};
    r.agentGroup = agentGroup_;
    r.kind = 1;
    r.flags = (delegate_ && delegate_->isSimulator()) ? 0x20 : 0;
    putText(r.name, sizeof(r.name), gbName);
    putText(r.password, sizeof(r.password), password);
    if (delegate_) {
        delegate_->getHardId(r.hardId);
        delegate_->getSystemId(r.systemId);
        delegate_->getImei(r.imei);
        r.sysVer = delegate_->getSysVer();
        r.recommenderId = delegate_->getRecommenderID();
    }
    int major = 0, minor = 0, build = 0;
    getHallVersion(major, minor, build);
    r.hallBuild = build;
    // The round trip of the last version check, or 0 if that check has not been answered yet.
    r.latencyMs = latencyMs();
    r.runCount = engine::UserDefault::getInstance()->getIntegerForKey("mhall_run_count", 0);
    r.gameId = gameId();
    // Uses the same high and low 16-bit packing as fetchAreas, but with the config's hall version
    // instead of the delegate's; the build number travels in its own field.
    r.hallVersion = static_cast<int32_t>((static_cast<uint32_t>(major) << 16) | static_cast<uint32_t>(minor));
    // Stored before sending, so the values are kept even if the request fails. They are the full
    // texts, although the record's fields may have been cut. A null pointer becomes an empty text,
    // as a std::string cannot be assigned from null.
    loginName_ = gbName ? gbName : "";
    lastPassword_ = password ? password : "";
    awaitHall(OP_LOGIN, GR_LOGON_USER, r);
}

// Not awaited, and the local login record is kept; this only notifies the hall.
void CoreImpl::logoff() {
    _tagLOGOFF_USER r = {};
    r.userId = logon_.userId;
    r.agentGroup = agentGroup_;
    if (delegate_) {
        delegate_->getHardId(r.hardId);
        delegate_->getSystemId(r.systemId);
        delegate_->getImei(r.imei);
    }
    sendHallRequest(GR_LOGOFF_USER, reinterpret_cast<char*>(&r), sizeof(r), false);
}

// Identifies the account by the stored login id and by lastName_, so both should be set before the
// call.
void CoreImpl::getRndKey() {
    _tagGET_RNDKEY r = {};
    r.kind = 1;
    r.userId = logon_.userId;
    putText(r.name, sizeof(r.name), lastName_);
    fillHardId(r.hardId);
    r.flags = 0x800;
    awaitHall(OP_RNDKEY, GR_GET_RNDKEY, r);
}

void CoreImpl::getWebSign(const _tagUSER_ACTIVATE& activate) {
    _tagGET_WEB_SIGN r = {};
    r.word0 = activate.word0;
    // The token is copied as raw bytes, zeros included, so the source token must be at least as
    // wide as the record's.
    memcpy(r.token, activate.token, sizeof(r.token));
    fillHardId(r.hardId);
    awaitHall(OP_WEB_SIGN, GR_GET_WEB_SIGN, r);
}

// Reuses the record of getWebSign with other contents: the user id in the first word and the last
// password as text in the token field. Its own request id and operation keep the two replies
// apart.
void CoreImpl::getUserWebSign() {
    _tagGET_WEB_SIGN r = {};
    r.word0 = logon_.userId;
    putText(reinterpret_cast<char*>(r.token), sizeof(r.token), lastPassword_);
    fillHardId(r.hardId);
    awaitHall(OP_USER_WEB_SIGN, GR_GET_USER_WEB_SIGN, r);
}

void CoreImpl::signUp(const char* gbName, const char* password, int nickSex, int recommenderId, int regType) {
    _tagSIGNUP_USER r = {};
    r.agentGroup = agentGroup_;
    r.nickSex = nickSex;
    // The simulator bit 0x20 is merged into the caller's registration type, so a type of 1 is sent
    // as 0x21 on a simulator.
    r.regType = regType | ((delegate_ && delegate_->isSimulator()) ? 0x20 : 0);
    putText(r.name, sizeof(r.name), gbName);
    putText(r.password, sizeof(r.password), password);
    if (delegate_) {
        r.sysVer = delegate_->getSysVer();
        delegate_->getHardId(r.hardId);
        delegate_->getSystemId(r.systemId);
        delegate_->getImei(r.imei);
        delegate_->getImsi(r.imsi);
        delegate_->getSimSerialNumber(r.simSerial);
    }
    r.recommenderId = recommenderId;
    r.gameId = gameId();
    // Replaces the remembered name and password before the server has answered; a refused sign-up
    // leaves the new values in place here.
    lastName_ = gbName ? gbName : "";
    lastPassword_ = password ? password : "";
    awaitHall(OP_SIGNUP, GR_SIGNUP_USER, r);
}

void CoreImpl::resetPassword(const char* gbName, const char* password) {
    _tagRESET_PASSWORD r = {};
    r.agentGroup = agentGroup_;
    putText(r.name, sizeof(r.name), gbName);
    putText(r.password, sizeof(r.password), password);
    if (delegate_) {
        delegate_->getHardId(r.hardId);
        delegate_->getSystemId(r.systemId);
        delegate_->getImei(r.imei);
        delegate_->getImsi(r.imsi);
        delegate_->getSimSerialNumber(r.simSerial);
    }
    r.gameId = gameId();
    // As in signUp, the new name and password are remembered at the time of sending, not when the
    // reply comes.
    lastName_ = gbName ? gbName : "";
    lastPassword_ = password ? password : "";
    awaitHall(OP_RESET_PASSWORD, GR_RESET_PASSWORD, r);
}

void CoreImpl::quickSignup() {
    _tagQUICK_SIGNUP r = {};
    r.agentGroup = agentGroup_;
    r.gameId = gameId();
    r.flags = 0x800;
    if (delegate_) {
        r.recommenderId = delegate_->getRecommenderID();
        // Adds to the base flags instead of replacing them, giving 0x820 on a simulator and 0x800
        // elsewhere.
        if (delegate_->isSimulator()) r.flags |= 0x20;
        delegate_->getHardId(r.hardId);
        delegate_->getSystemId(r.systemId);
        delegate_->getImei(r.imei);
    }
    awaitHall(OP_QUICK_SIGNUP, GR_QUICK_SIGNUP, r);
}

void CoreImpl::regNickInfo(int sex) {
    _tagREG_NICK_INFO r = {};
    r.userId = logon_.userId;
    // The nickname is resent unchanged from the login record, so only the sex comes from the
    // caller. Copying the full width requires both fields to have the same layout.
    memcpy(r.nickName, logon_.nickName, sizeof(r.nickName));
    r.sex = sex;
    fillHardId(r.hardId);
    awaitHall(OP_REG_NICK, GR_REG_NICK_INFO, r);
}

void CoreImpl::modifyUserName(int userId, const char* gbName) {
    _tagMODIFY_USERNAME r = {};
    r.agentGroup = agentGroup_;
    r.gameId = gameId();
    r.userId = userId;
    putText(r.name, sizeof(r.name), gbName);
    fillHardId(r.hardId);
    // The remembered name changes as soon as the request is built, before the server accepts the
    // new one.
    lastName_ = gbName ? gbName : "";
    awaitHall(OP_RENAME, GR_MODIFY_USERNAME, r);
}

// Only asks about a name, so unlike modifyUserName it leaves the remembered one alone.
void CoreImpl::queryUserName(const char* gbName) {
    _tagQUERY_USERNAME r = {};
    r.agentGroup = agentGroup_;
    putText(r.name, sizeof(r.name), gbName);
    fillHardId(r.hardId);
    awaitHall(OP_QUERY_USERNAME, GR_QUERY_USERNAME, r);
}

// The three deposit queries share one record type. This one leaves the game id at 0, while the
// salary and back queries fill it in.
void CoreImpl::querySafeDeposit(int userId) {
    _tagQUERY_DEPOSIT r = {};
    r.userId = userId;
    fillHardId(r.hardId);
    awaitHall(OP_SAFE_QUERY, GR_QUERY_SAFE_DEPOSIT, r);
}

void CoreImpl::queryUserGameInfo(int userId) {
    _tagQUERY_USER_GAMEINFO r = {};
    r.userId = userId;
    r.gameId = gameId();
    r.flags = 0x800;
    fillHardId(r.hardId);
    awaitHall(OP_GAMEINFO, GR_QUERY_USER_GAMEINFO, r);
}

void CoreImpl::querySalaryDeposit(int userId) {
    _tagQUERY_DEPOSIT r = {};
    r.userId = userId;
    fillHardId(r.hardId);
    r.gameId = gameId();
    awaitHall(OP_SALARY_QUERY, GR_QUERY_SALARY_DEPOSIT, r);
}

void CoreImpl::queryBackDeposit(int userId) {
    _tagQUERY_DEPOSIT r = {};
    r.userId = userId;
    fillHardId(r.hardId);
    r.gameId = gameId();
    awaitHall(OP_BACK_QUERY, GR_QUERY_BACK_DEPOSIT, r);
}

void CoreImpl::queryMember(int userId) {
    _tagQUERY_MEMBER r = {};
    r.userId = userId;
    fillHardId(r.hardId);
    awaitHall(OP_MEMBER, GR_QUERY_MEMBER, r);
}

// Acts on the logged-in user. The key result is sent as given, so the caller has to compute it
// beforehand; neither it nor the amount is checked here.
void CoreImpl::moveSaveDeposit(int amount, int keyResult) {
    _tagMOVE_DEPOSIT r = {};
    r.userId = logon_.userId;
    r.gameId = gameId();
    r.amount = amount;
    r.keyResult = keyResult;
    fillHardId(r.hardId);
    awaitHall(OP_MOVE_SAFE, GR_MOVE_SAFE_DEPOSIT, r);
}

// Leaves the record's second game id at 0, whereas transferBackDeposit sets both.
void CoreImpl::transferSafeDeposit(int amount) {
    _tagTRANSFER_DEPOSIT r = {};
    r.userId = logon_.userId;
    r.gameId = gameId();
    r.amount = amount;
    fillHardId(r.hardId);
    r.one = 1;
    awaitHall(OP_TRANSFER_SAFE, GR_TRANSFER_SAFE_DEPOSIT, r);
}

void CoreImpl::takeSalaryDeposit(int userId, int amount) {
    _tagTAKE_SALARY r = {};
    r.userId = userId;
    r.gameId = gameId();
    r.amount = amount;
    fillHardId(r.hardId);
    awaitHall(OP_TAKE_SALARY, GR_TAKE_SALARY_DEPOSIT, r);
}

// The second parameter is unnamed because it is not used; it keeps the signature parallel to
// moveSaveDeposit.
void CoreImpl::moveBackDeposit(int amount, int) {
    _tagMOVE_DEPOSIT r = {};
    r.userId = logon_.userId;
    r.gameId = gameId();
    r.amount = amount;
    r.keyResult = 0;  // the back deposit takes no key answer
    fillHardId(r.hardId);
    awaitHall(OP_MOVE_BACK, GR_MOVE_BACK_DEPOSIT, r);
}

void CoreImpl::transferBackDeposit(int amount) {
    _tagTRANSFER_DEPOSIT r = {};
    r.userId = logon_.userId;
    r.gameId = gameId();
    r.gameId2 = gameId();
    r.amount = amount;
    fillHardId(r.hardId);
    r.one = 1;
    awaitHall(OP_TRANSFER_BACK, GR_TRANSFER_BACK_DEPOSIT, r);
}

// Shares its record with exchangeWealth; the amount stays 0 in a query.
void CoreImpl::queryWealth(int userId) {
    _tagWEALTH r = {};
    r.userId = userId;
    fillHardId(r.hardId);
    awaitHall(OP_WEALTH_QUERY, GR_QUERY_WEALTH, r);
}

void CoreImpl::exchangeWealth(int userId, double amount) {
    _tagWEALTH r = {};
    r.userId = userId;
    fillHardId(r.hardId);
    r.amount = amount;
    awaitHall(OP_WEALTH_EXCHANGE, GR_EXCHANGE_WEALTH, r);
}

void CoreImpl::httpGetRequest(int kind, const char* url, int opCode) {
    size_t length = url ? strlen(url) : 0;
    size_t head = sizeof(_tagHTTP_GET_HEAD);
    // The buffer is at least 1100 bytes and grows for a long URL. It starts zeroed, so the extra
    // byte after the URL is its terminator and any unused tail is zeros.
    std::vector<char> buf(std::max<size_t>(1100, length + head + 1), 0);
    _tagHTTP_GET_HEAD h = {};
    h.kind = kind;
    fillHardId(h.hardId);
    // The size includes the terminator: a 50-character URL is sent as 51, and a null URL as 1.
    h.urlSize = static_cast<int32_t>(length + 1);
    memcpy(buf.data(), &h, head);
    if (length) memcpy(buf.data() + head, url, length);
    // The operation comes from the caller, so replies to this one request id can be told apart by
    // purpose. awaitHall does not fit because the record's size varies.
    storeHallPending(opCode);
    sendHallRequest(GR_HTTP_GET, buf.data(), static_cast<int>(buf.size()), true);
}

void CoreImpl::updateUserSpecifyInfo(int userId, long kind) {
    _tagUPDATE_SPECIFY_INFO r = {};
    r.userId = userId;
    fillHardId(r.hardId);
    r.kind = static_cast<int32_t>(kind);
    awaitHall(OP_USER_ATTRIBUTE, GR_UPDATE_SPECIFY_INFO, r);
}

// ---- Room requests ----

void CoreImpl::enterRoom(int areaId, int roomId, int gameVid) {
    _tagENTER_ROOM r = {};
    r.userId = logon_.userId;
    r.areaId = areaId;
    r.gameId = gameId();
    r.gameVid = gameVid;
    r.roomId = roomId;
    int major = 0, minor = 0, build = 0;
    r.flags = 0x800;
    if (delegate_) {
        delegate_->getVersionInfo(major, minor, build);
        // Added on top of 0x800, so the flags become 0x4800 when the delegate asks for it.
        if (delegate_->remindUpdate()) r.flags |= 0x4000;
        delegate_->getHardId(r.hardId);
        delegate_->getSystemId(r.systemId);
        delegate_->getImei(r.imei);
        delegate_->getPhysAddr(r.physAddr);
    }
    r.appMajor = major;
    r.appMinor = minor;
    memcpy(r.uniqueId, logon_.uniqueId, sizeof(r.uniqueId));
    const engine::Size& frame = engine::Director::getInstance()->getOpenGLView()->getFrameSize();
    // Packs the frame size into one value, width in the low 16 bits and height in the high 16:
    // 1920 by 1080 gives 0x04380780. The mask keeps a larger width out of the height's bits.
    uint32_t w = static_cast<uint32_t>(frame.width) & 0xFFFFu;
    uint32_t h = static_cast<uint32_t>(frame.height);
    r.screen = static_cast<int32_t>(w | (h << 16));
    r.appBuild = build;
    // Cleared before the request goes out, so leaveRoom sends nothing until an entry has set it
    // again.
    inRoom_ = 0;
    storeRoomPending(OP_ENTER_ROOM);
    sendRoomRequest(GR_ENTER_ROOM, reinterpret_cast<char*>(&r), sizeof(r), true);
}

void CoreImpl::leaveRoom(int areaId, int roomId) {
    // Only a user who is in a room has something to leave. This lets connectRoom and
    // destroyRoomClient call the method without checking first.
    if (!inRoom_) return;
    _tagLEAVE_ROOM r = {};
    r.userId = logon_.userId;
    r.areaId = areaId;
    r.gameId = gameId();
    r.roomId = roomId;
    fillHardId(r.hardId);
    // Not awaited, because callers destroy the connection right afterwards.
    sendRoomRequest(GR_LEAVE_ROOM, reinterpret_cast<char*>(&r), sizeof(r), false);
}

void CoreImpl::getNewTable(int areaId, int roomId, int value) {
    _tagGET_NEW_TABLE r = {};
    r.userId = logon_.userId;
    r.roomId = roomId;
    r.areaId = areaId;
    r.gameId = gameId();
    // The current table comes from the player record, so that record must be up to date before
    // asking for a new one.
    r.tableNo = player_.tableNo;
    r.value = value;
    r.minDeposit = -200000;
    storeRoomPending(OP_NEW_TABLE);
    sendDirectRoom(GR_GET_NEW_TABLE, reinterpret_cast<char*>(&r), sizeof(r), true);
}

void CoreImpl::askEnterGame(int roomId) {
    _tagASK_ENTER_GAME r = {};
    r.userId = logon_.userId;
    r.roomId = roomId;
    r.gameId = gameId();
    r.latencyMs = latencyMs();
    // sendDirectRoom reports a failed send under roomOp_, so the operation has to be stored first.
    storeRoomPending(OP_ASK_ENTER_GAME);
    sendDirectRoom(GR_ASK_ENTER_GAME, reinterpret_cast<char*>(&r), sizeof(r), true);
}

void CoreImpl::refreshMember(int userId, int roomId, int flags) {
    _tagREFRESH_MEMBER r = {};
    r.userId = userId;
    r.roomId = roomId;
    r.flags = flags;
    fillHardId(r.hardId);
    sendRoomRequest(GR_REFRESH_MEMBER, reinterpret_cast<char*>(&r), sizeof(r), false);
}

void CoreImpl::checkGameVersion() {
    _tagCHECK_GAME_VERSION r = {};
    r.userId = logon_.userId;
    r.gameId = gameId();
    r.roomId = delegate_ ? delegate_->getCurrentRoomId() : 0;
    r.kind = 16;
    storeRoomPending(OP_GAME_VERSION);
    sendRoomRequest(GR_CHECK_GAME_VERSION, reinterpret_cast<char*>(&r), sizeof(r), true);
}

void CoreImpl::getFinished(int areaId, int roomId) {
    // The request is sent only in player status 14; in every other status the call does nothing.
    if (player_.status != 14) return;
    _tagGAME_FINISHED r = {};
    r.userId = logon_.userId;
    r.roomId = roomId;
    r.areaId = areaId;
    r.gameId = gameId();
    r.tableNo = player_.tableNo;
    r.chairNo = player_.chairNo;
    fillHardId(r.hardId);
    // Not awaited, yet sendDirectRoom still replaces the stored room session, while the pending
    // room operation stays the same.
    sendDirectRoom(GR_GAME_FINISHED, reinterpret_cast<char*>(&r), sizeof(r), false);
}

// ---- Session state ----

int CoreImpl::onUpdateDeposit(int amount, int direction) {
    // Changes the local balance only and sends nothing. From 1000, an amount of 200 gives 1200
    // with direction 0 and 800 with direction 1. Any other direction just returns the current
    // balance.
    if (direction == 0) gameInfo_.deposit += amount;
    if (direction == 1) gameInfo_.deposit -= amount;
    return gameInfo_.deposit;
}

// The name is kept in GBK as it was sent, and converted at each call; an empty name or a failed
// conversion gives an empty text.
std::string CoreImpl::getLastUtf8Name() const {
    return Charset::convertText(Charset::GBK_TO_UTF8, lastName_.c_str(), static_cast<long>(lastName_.size()));
}

std::string CoreImpl::getLastLoginUtf8Name() const {
    return Charset::convertText(Charset::GBK_TO_UTF8, loginName_.c_str(),
                                static_cast<long>(loginName_.size()));
}

int CoreImpl::latencyMs() {
    return latencyBetween(g_versionSentUs, g_versionRepliedUs);
}

int CoreImpl::latencyBetween(int64_t sentUs, int64_t repliedUs) {
    // A reply older than the check (one is pending) measures nothing.
    if (repliedUs <= sentUs) return 0;
    // Whole milliseconds, rounded down: stamps 120900 microseconds apart give 120.
    const int64_t ms = (repliedUs - sentUs) / 1000;
    // Capped before the cast, because a very long gap would not fit in an int.
    return ms > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(ms);
}

// Falls back to an empty text rather than null, so callers can use the result as a string without
// a delegate.
const char* CoreImpl::getCommonFilePath() const {
    return delegate_ ? delegate_->getCommonFilePath() : "";
}
const char* CoreImpl::getCommonUslPath() const {
    return delegate_ ? delegate_->getCommonUslPath() : "";
}
const char* CoreImpl::getBackupCommonFilePath() const {
    return delegate_ ? delegate_->getBackupCommonFilePath() : "";
}
const char* CoreImpl::getBackupCommonUslPath() const {
    return delegate_ ? delegate_->getBackupCommonUslPath() : "";
}
// Without a delegate it returns 0 and leaves out untouched, so the caller should initialize the
// buffer.
int CoreImpl::getHallUniqueID(char* out) const {
    return delegate_ ? delegate_->getHallUniqueID(out) : 0;
}

// The counterpart of the stamp in checkVersion, from the same monotonic clock; latencyMs stays 0
// until this has run after a check.
void CoreImpl::storeVersionReplyTime() {
    g_versionRepliedUs = now();
}
