/*
 * Builds and reads little-endian game records as byte strings, records what a table scene is told,
 * and sets up a hall session with one seated player. The dispatcher's calls reach
 * RecordingTableScene, which logs most of them as text in arrival order and passes waiting states
 * to its CRequestWait. Its timers and requests go through a borrowed connection that may be null,
 * so it must be detached before that connection is destroyed. TableHall owns the session objects
 * from which the tests build their app, and it has to outlive that app.
 */
#include "testing/table/TableTestbed.h"

#include <cstring>

#include "hall/core/IArea.h"
#include "hall/core/IRoom.h"
#include "hall/ui/OnClickListener.h"
#include "platform/engine/base/Array.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/director/Scheduler.h"

namespace testing_support {

namespace {

engine::Scheduler* scheduler() {
    return engine::Director::getInstance()->getScheduler();
}

// A bare scheduler target: the scene's timers hang on it, so they can be cancelled together
// without touching timers of other targets.
class TimerTarget : public engine::Ref {};

std::string gbkText(const char* text) {
    return text ? std::string(text) : std::string("(null)");
}

}  // namespace

// A read that would run past the end gives INT32_MIN instead of failing. Being negative, it also
// ends loops that read on while values are at least 0. The bytes are taken as unsigned so that
// none is sign-extended: 39 30 00 00 (hex) gives 0x3039, which is 12345.
int32_t le32(const std::string& r, size_t at) {
    if (at + 4 > r.size()) return INT32_MIN;
    const auto* p = reinterpret_cast<const unsigned char*>(r.data()) + at;
    return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                                uint32_t(p[3]) << 24);
}

// Grows the record with zeros when the field lies beyond its end, so fields may be written in any
// order. For 3600 (0x0E10) the bytes are 10 0E 00 00 in hex.
void putLe32(std::string& r, size_t at, int32_t value) {
    if (r.size() < at + 4) r.resize(at + 4, '\0');
    const uint32_t v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) r[at + i] = static_cast<char>((v >> (8 * i)) & 0xff);
}

// The text ends at the first NUL, after size bytes or at the end of the record, whichever comes
// first, so an unterminated field is read without overrunning.
std::string textAt(const std::string& r, size_t at, size_t size) {
    if (at >= r.size()) return std::string();
    const size_t room = std::min(size, r.size() - at);
    const char* p = r.data() + at;
    return std::string(p, strnlen(p, room));
}

// Writes no terminator: the text ends properly only if the byte after it is already zero, and a
// shorter text written over a longer one leaves the old tail.
void putText(std::string& r, size_t at, const std::string& text) {
    if (r.size() < at + text.size()) r.resize(at + text.size(), '\0');
    std::memcpy(&r[at], text.data(), text.size());
}

std::string soloPlayerBytes(int userId, int chair, int table, const std::string& gbkName, int deposit,
                            int score) {
    std::string r(136, '\0');
    putLe32(r, 0, userId);
    putLe32(r, 12, table);
    putLe32(r, 16, chair);
    // At most 31 bytes are kept, filling 36 to 66, so byte 67 stays zero and terminates the name.
    // The cut counts bytes, so it can split a two-byte GBK character.
    putText(r, 36, gbkName.substr(0, 31));
    putLe32(r, 84, deposit);
    putLe32(r, 92, score);
    putLe32(r, 116, 3600);
    return r;
}

void TestGameInfo::NTF_StartGame(_tagSTART_GAME* record) {
    const int chair = record->head.nChairNO;
    // Sets one bit and keeps the chair's other status bits; a chair outside 0 to 7 is ignored.
    if (chair >= 0 && chair < 8) chairStatus[chair] |= 2;
}

// The stored copy has the full size of the start record whatever comes in: shorter input leaves a
// zero tail, longer input is cut.
void TestGameInfo::setStartBytes(const std::string& bytes) {
    start.assign(sizeof(_tagMJ_START_DATA), '\0');
    std::memcpy(&start[0], bytes.data(), std::min(bytes.size(), start.size()));
    hasStart = true;
}

void TestGameApp::OnEnterGameOK(void* data, unsigned int len) {
    CMJGameWinApp::OnEnterGameOK(data, len);
    enterLengths.push_back(len);
}

// The base class handles the data first. A null or too short record still has its length logged,
// but leaves the start data as it was.
void TestGameApp::OnEnterGameDXXW(void* data, unsigned int len) {
    CMJGameWinApp::OnEnterGameDXXW(data, len);
    enterLengths.push_back(len);
    // The table state begins with the start data.
    if (data && len >= sizeof(_tagMJ_START_DATA))
        info.setStartBytes(std::string(static_cast<const char*>(data), sizeof(_tagMJ_START_DATA)));
}

TestGameNotify::TestGameNotify(RecordingTableScene* scene, CGameWinApp* app)
    : CMJGameNotify(scene), app_(app) {}

RecordingTableScene::RecordingTableScene(CGameWinApp* app) : app_(app) {
    wait_ = CRequestWait::create(this, app);
    wait_->retain();
    timers_ = new TimerTarget();
}

// The timer callbacks capture this scene, so they are cancelled before anything they use is
// released.
RecordingTableScene::~RecordingTableScene() {
    scheduler()->unscheduleAllForTarget(timers_);
    timers_->release();
    wait_->release();
}

// The connection is borrowed, not owned. Passing null detaches both the scene and the wait object,
// and must happen before the connection is destroyed.
void RecordingTableScene::setGameConnect(CGameConnect* connect) {
    connect_ = connect;
    wait_->setGameConnect(connect);
    if (connect) connect->setBaseGame(this);
}

// Hands over the log and leaves it empty, so the next check sees only later calls.
std::vector<std::string> RecordingTableScene::take() {
    std::vector<std::string> out;
    out.swap(calls);
    return out;
}

// Matches the whole entry, arguments included, whereas count() matches by prefix:
// count("NTF_CardsThrow(2,") finds the throws of chair 2 whatever the tile.
bool RecordingTableScene::saw(const std::string& call) const {
    for (const std::string& c : calls)
        if (c == call) return true;
    return false;
}

int RecordingTableScene::count(const std::string& prefix) const {
    int n = 0;
    for (const std::string& c : calls)
        if (c.compare(0, prefix.size(), prefix) == 0) ++n;
    return n;
}

void RecordingTableScene::scheduleUnexpectCallback(int session) {
    wait_->scheduleCheck(session);
}

void RecordingTableScene::stopUnexpectionAni() {
    add("stopUnexpectionAni()");
    wait_->stop();
}

void RecordingTableScene::socketConnect() {
    add("socketConnect()");
    resync = false;
    app_->GetResponse()->setResponse(WAITING_NOTHING);
    wait_->stop();
}

void RecordingTableScene::socketError() {
    add("socketError()");
    // Cancels a table request still pending from resume(), so that it is not sent after the link
    // has failed.
    scheduler()->unschedule("getTableInfo", timers_);
    wait_->show();
}

void RecordingTableScene::reconnectionFailed() {
    add("reconnectionFailed()");
    wait_->stop();
}

void RecordingTableScene::backToRoom() {
    add("backToRoom()");
}

void RecordingTableScene::backToLoginScene() {
    add("backToLoginScene()");
    wait_->stop();
    scheduler()->unschedule("getTableInfo", timers_);
}

void RecordingTableScene::enterGameFailed() {
    add("enterGameFailed()");
    if (connect_) connect_->disconnect();
    wait_->stop();
}

void RecordingTableScene::leaveGameOk() {
    add("leaveGameOk()");
    wait_->stop();
}

void RecordingTableScene::startHeartbeat() {
    scheduler()->schedule(
        [this](float) {
            ++pulses;
            // The connection is looked up when the timer fires, not when it is set, so a detached
            // scene still counts the pulse but sends nothing.
            if (connect_) connect_->GC_SendGamePulse();
        },
        timers_, 60.0f, false, "sendPluse");
}

void RecordingTableScene::onEnterGameOk() {
    add("onEnterGameOk()");
    resync = false;
    startHeartbeat();
}

void RecordingTableScene::OnEnterGameDXXW() {
    add("OnEnterGameDXXW()");
    resync = false;
    startHeartbeat();
}

void RecordingTableScene::OnEnterGameIDLE() {
    add("OnEnterGameIDLE()");
    resync = false;
    startHeartbeat();
}

void RecordingTableScene::pause() {
    if (connect_) connect_->pause();
}

void RecordingTableScene::resume() {
    if (connect_) connect_->resume();
    // Stays set until the link connects again or one of the enter callbacks arrives.
    resync = true;
    // The request goes out once, after a delay of 0.4 seconds, because the repeat count is 0. Its
    // key lets socketError() and backToLoginScene() cancel it.
    scheduler()->schedule(
        [this](float) {
            if (connect_) connect_->GC_GetTableInfo();
        },
        timers_, 0.0f, 0, 0.4f, false, "getTableInfo");
}

void RecordingTableScene::onNotify(REQUEST* reply, int waitingCode) {
    // A length of -1 marks a null reply, which keeps it apart from a reply with no data (0).
    add("onNotify(" + std::to_string(reply ? reply->nDataLen : -1) + "," + std::to_string(waitingCode) + ")");
    app_->GetResponse()->setResponse(WAITING_NOTHING);
}

void RecordingTableScene::safeBoxFailed(unsigned int code, void* data, int len) {
    add("safeBoxFailed(" + std::to_string(code) + "," + (data ? "data" : "null") + "," + std::to_string(len) +
        ")");
}

void RecordingTableScene::OnAfterGetWelConfig(int ok, int, void*, int len) {
    add("OnAfterGetWelConfig(" + std::to_string(ok) + "," + std::to_string(len) + ")");
}

void RecordingTableScene::OnAfterApplyWel(int ok, int, int, void*, int len) {
    add("OnAfterApplyWel(" + std::to_string(ok) + "," + std::to_string(len) + ")");
}

void RecordingTableScene::onStartFailed(int shortfall, int excess) {
    add("onStartFailed(" + std::to_string(shortfall) + "," + std::to_string(excess) + ")");
}

void RecordingTableScene::showDialog(const char* text, OnPositiveClickListener* positive,
                                     OnNegativeClickListener* negative) {
    add("showDialog(" + gbkText(text) + (positive ? ",positive" : "") + (negative ? ",negative" : "") + ")");
    // Stands in for the user pressing the positive button at once. The dialog is logged first, so
    // whatever the handler logs comes after it; the negative listener is only noted, never called.
    if (positive) positive->onPositiveClick();
}

void RecordingTableScene::ShowDialogInfo_UTF8(const char* text) {
    add("ShowDialogInfo_UTF8(" + gbkText(text) + ")");
}

void RecordingTableScene::ShowToast_UTF8(const char* text, int len, int duration) {
    // Takes exactly len bytes, so the text needs no terminator; with a null text the length is
    // ignored.
    add("ShowToast_UTF8(" + std::string(text ? text : "", text ? static_cast<size_t>(len) : 0) + "," +
        std::to_string(duration) + ")");
}

void RecordingTableScene::onGameAbort(_tagGAME_ABORT* record) {
    add("onGameAbort(" + std::to_string(record->nChairNO) + ")");
}

void RecordingTableScene::onPlayerAbort(_tagGAME_ABORT* record) {
    add("onPlayerAbort(" + std::to_string(record->nUserID) + ")");
}

void RecordingTableScene::onUserPosition(_tagUser_Position*) {
    add("onUserPosition()");
    wait_->stop();
}

void RecordingTableScene::RSP_CardsThrow(_tagTHROW_OK* reply) {
    // Only this reply may be null; the catch, hua and gang replies below are read without a check.
    add(std::string("RSP_CardsThrow(") + (reply ? "data" : "null") + ")");
}

void RecordingTableScene::RSP_CardsCatch(_tagCARD_CAUGHT* reply) {
    add("RSP_CardsCatch(" + std::to_string(reply->nCardID) + ")");
}

void RecordingTableScene::RSP_CardsHua(_tagCARD_CAUGHT* reply) {
    add("RSP_CardsHua(" + std::to_string(reply->nCardID) + ")");
}

void RecordingTableScene::RSP_CardsGang(int code, _tagCARD_CAUGHT* reply) {
    add("RSP_CardsGang(" + std::to_string(code) + "," + std::to_string(reply->nCardID) + ")");
}

void RecordingTableScene::NTF_StartGame(_tagSTART_GAME* record) {
    add("NTF_StartGame(" + std::to_string(record->head.nChairNO) + ")");
}

void RecordingTableScene::NTF_PlayerEnter(_tagSOLO_PLAYER* player) {
    add("NTF_PlayerEnter(" + std::to_string(player->nUserID) + ")");
}

void RecordingTableScene::NTF_CardsThrow(_tagCARDS_THROW* record) {
    add("NTF_CardsThrow(" + std::to_string(record->nChairNO) + "," + std::to_string(record->nCardID) + ")");
}

void RecordingTableScene::NTF_CardCaught(_tagCARD_CAUGHT* record) {
    add("NTF_CardCaught(" + std::to_string(record->nChairNO) + "," + std::to_string(record->nCardID) + ")");
}

void RecordingTableScene::onWaitTimedOut() {
    // Passes the string's key, not its text, so the log entry reads
    // showDialog(G_NETWORKSPEED_SLOW).
    showDialog("G_NETWORKSPEED_SLOW", nullptr, nullptr);
}

// The order matters: the core wraps impl, the hall takes the core, and the game data takes both
// before the hall is initialised with it. seat() comes before addPlayer(), which copies the table
// number from the player record.
TableHall::TableHall() {
    impl = CoreImpl::create();
    impl->retain();
    core.reset(new ICore(impl));
    hall = HallCore::create(core.get());
    hall->retain();
    data.reset(new GameData(core.get(), hall));
    hall->init(&game, data.get());
    data->getConfig().loadConfigureText(
        "{\"mconfig\":{\"appversioninfo\":{\"gameid\":" + std::to_string(kGameId) + "}}}");
    impl->logonRecord().userId = kUserId;
    impl->enterRoomRecord().roomTokenId = kTokenId;
    seat(kTableNo, kChairNo);
    setRoom(0, 0);
    addPlayer(kUserId, kChairNo, "self");
}

// Takes things down in reverse: the hall's timers first, then the data that was given the core and
// hall, then the hall, the core and impl.
TableHall::~TableHall() {
    scheduler()->unscheduleAllForTarget(hall);
    data.reset();
    hall->release();
    core.reset();
    impl->release();
}

// Replaces the hall's whole area list with one area holding one room, then makes that room
// current. Calling it again discards earlier changes to the room, such as a new minimum deposit.
void TableHall::setRoom(int options, int configs, int gamePort) {
    _tagROOM r;
    std::memset(&r, 0, sizeof r);
    r.roomId = kRoomId;
    r.areaId = 3;
    r.options = options;
    r.configs = configs;
    r.gamePort = gamePort;
    std::strcpy(r.gameIp, "127.0.0.1");
    _tagAREA a;
    std::memset(&a, 0, sizeof a);
    a.areaId = 3;
    IArea* area = IArea::createWithRecord(a);
    area->addRoom(IRoom::createWithRecord(r));
    engine::Array* areas = engine::Array::create();
    areas->addObject(area);
    hall->setAreas(areas);
    hall->setCurrentRoomById(kRoomId);
}

void TableHall::seat(int table, int chair) {
    impl->playerRecord().tableNo = table;
    impl->playerRecord().chairNo = chair;
}

_tagGAMEPLAYER& TableHall::addPlayer(int userId, int chair, const char* gbkName, int deposit) {
    _tagGAMEPLAYER p;
    std::memset(&p, 0, sizeof p);
    p.userId = userId;
    p.chairNo = chair;
    p.tableNo = impl->playerRecord().tableNo;
    p.deposit = deposit;
    // Copies at most one byte less than the field; the zeroed record supplies the terminator.
    std::strncpy(p.userName, gbkName, sizeof p.userName - 1);
    data->addGamePlayer(p);
    // Looks the player up again because p is a local that ends here; the id must therefore be
    // found, as the result is dereferenced unchecked.
    return *data->getGamePlayerByUserID(userId);
}

}  // namespace testing_support
