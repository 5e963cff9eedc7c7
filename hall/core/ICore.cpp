/*
 * Puts one object in front of CoreImpl. The request operations hand their arguments on unchanged
 * and return nothing; their outcomes come back through the ICoreDelegate given to init. The
 * session operations work on records inside the client through the references it returns, so a
 * value set here is what the client itself holds from then on. getUserGameInfo and getCurPlayer
 * differ: they return copies, and a change to a copy does not reach the session by itself.
 */
#include "hall/core/ICore.h"

#include <new>

#include "hall/core/CoreImpl.h"
#include "hall/core/IPlayer.h"
#include "hall/core/IUserGameInfo.h"

ICore* ICore::sharedCore() {
    // Initialised once, on the first call, and never deleted, so ~ICore does not run for this
    // object and its retain on the shared client lasts as long as the process. A null from a
    // failed allocation is kept too: later calls return it without trying again.
    static ICore* shared = new (std::nothrow) ICore(CoreImpl::sharedCoreImpl());  // for the process
    return shared;
}

ICore::ICore(CoreImpl* impl) : impl_(impl) {
    // A null client is accepted here and in the destructor, but the forwarding operations
    // dereference impl_ without a check, so they need a facade built around a real client.
    if (impl_) impl_->retain();
}

ICore::~ICore() {
    // Balances the constructor's retain. The client lives on if someone else still holds a
    // reference.
    if (impl_) impl_->release();
}

void ICore::init(ICoreDelegate* delegate, BaseGameConfig* config) {
    impl_->init(delegate, config);
}
void ICore::createHallClient() {
    impl_->createHallClient();
}
void ICore::connectRoom(const char* host, const char* port) {
    impl_->connectRoom(host, port);
}
void ICore::destroyRoomClient() {
    impl_->destroyRoomClient();
}
void ICore::disconnectClients() {
    impl_->disconnectClients();
}
void ICore::destroyClients() {
    impl_->destroyClients();
}
void ICore::clearStatus() {
    impl_->clearStatus();
}

void ICore::checkVersion() {
    impl_->checkVersion();
}
bool ICore::needUpdateVersion() const {
    return impl_->needUpdateVersion();
}
bool ICore::needWaitVersion() const {
    return impl_->needWaitVersion();
}
void ICore::updateAppVersion(_tagINTERNAL_VERSION* v) {
    impl_->updateAppVersion(v);
}
void ICore::gotoUpdateVersion() {
    impl_->gotoUpdateVersion();
}
void ICore::gotoUpdate() {
    impl_->gotoUpdate();
}
void ICore::getUpdateServer() {
    impl_->getUpdateServer();
}
void ICore::getServerLists() {
    impl_->getServerLists();
}

void ICore::login(const char* gbName, const char* password) {
    impl_->login(gbName, password);
}
void ICore::logoff() {
    impl_->logoff();
}
void ICore::signUp(const char* gbName, const char* password, int nickSex, int recommenderId, int regType) {
    impl_->signUp(gbName, password, nickSex, recommenderId, regType);
}
void ICore::quickSignup() {
    impl_->quickSignup();
}
void ICore::regNickInfo(int sex) {
    impl_->regNickInfo(sex);
}
void ICore::resetPassword(const char* gbName, const char* password) {
    impl_->resetPassword(gbName, password);
}
void ICore::modifyUserName(int userId, const char* gbName) {
    impl_->modifyUserName(userId, gbName);
}
void ICore::queryUserName(const char* gbName) {
    impl_->queryUserName(gbName);
}
int ICore::checkUserName(const char* gbName, const char* typed, std::string& out, bool strict) {
    return impl_->checkUserName(gbName, typed, out, strict);
}
int ICore::checkLoginName(const char* gbName, const char* typed, std::string& out) {
    return impl_->checkLoginName(gbName, typed, out);
}
int ICore::checkSignUpName(const char* gbName, const char* typed, std::string& out) {
    return impl_->checkSignUpName(gbName, typed, out);
}
int ICore::checkPassword(const char* gbName, const char* password, std::string& out) {
    return impl_->checkPassword(gbName, password, out);
}
int ICore::checkPassword1(const char* gbName, const char* password, std::string& out) {
    return impl_->checkPassword1(gbName, password, out);
}
void ICore::setLastGbName(const char* name) {
    impl_->setLastGbName(name);
}
std::string ICore::getLastGbName() const {
    return impl_->getLastGbName();
}
std::string ICore::getLoginingGbName() const {
    return impl_->getLoginingGbName();
}
std::string ICore::getLastPwd() const {
    return impl_->getLastPwd();
}
std::string ICore::getLastUtf8Name() const {
    return impl_->getLastUtf8Name();
}
std::string ICore::getLastLoginUtf8Name() const {
    return impl_->getLastLoginUtf8Name();
}
int ICore::getOpenedInside() const {
    return impl_->getOpenedInside();
}
void ICore::setOpenedInside(int value) {
    impl_->setOpenedInside(value);
}
void ICore::setRememberPassword(bool remember) {
    impl_->setRememberPassword(remember);
}

void ICore::getAreas() {
    // The list is not returned here; it arrives as the array passed to
    // ICoreDelegate::onGetAreasSucceed, as the rooms do through onGetRoomsSucceed.
    impl_->fetchAreas();
}
void ICore::getRooms(int areaId) {
    impl_->fetchRooms(areaId);
}
void ICore::getRoomUsers(int n, int* roomIds) {
    impl_->getRoomUsers(n, roomIds);
}
void ICore::getDXXWRoom(int value) {
    impl_->getDXXWRoom(value);
}
void ICore::getLevel() {
    impl_->getLevel();
}
void ICore::enterRoom(int areaId, int roomId, int gameVid) {
    impl_->enterRoom(areaId, roomId, gameVid);
}
void ICore::leaveRoom(int areaId, int roomId) {
    impl_->leaveRoom(areaId, roomId);
}
void ICore::getNewTable(int areaId, int roomId, int value) {
    impl_->getNewTable(areaId, roomId, value);
}
void ICore::askEnterGame(int roomId) {
    impl_->askEnterGame(roomId);
}
void ICore::getFinished(int areaId, int roomId) {
    impl_->getFinished(areaId, roomId);
}
void ICore::refreshMember(int userId, int roomId, int flags) {
    impl_->refreshMember(userId, roomId, flags);
}

void ICore::querySafeDeposit(int userId) {
    impl_->querySafeDeposit(userId);
}
void ICore::queryBackDeposit(int userId) {
    impl_->queryBackDeposit(userId);
}
void ICore::querySalaryDeposit(int userId) {
    impl_->querySalaryDeposit(userId);
}
void ICore::queryUserGameInfo(int userId) {
    impl_->queryUserGameInfo(userId);
}
void ICore::takeSalaryDeposit(int userId, int amount) {
    impl_->takeSalaryDeposit(userId, amount);
}
void ICore::transferSafeDeposit(int amount) {
    impl_->transferSafeDeposit(amount);
}
void ICore::transferBackDeposit(int amount) {
    impl_->transferBackDeposit(amount);
}
void ICore::getRndKey() {
    impl_->getRndKey();
}
void ICore::moveSaveDeposit(int amount, int keyResult) {
    // keyResult has to be worked out by the caller beforehand, since it is passed on as given;
    // calculateKeyResult produces a value of this kind.
    impl_->moveSaveDeposit(amount, keyResult);
}
void ICore::moveBackDeposit(int amount, int keyResult) {
    impl_->moveBackDeposit(amount, keyResult);
}
void ICore::queryWealth(int userId) {
    impl_->queryWealth(userId);
}
void ICore::exchangeWealth(int userId, double amount) {
    // The amount is a double, unlike the int deposits, and so matches the wealth reported by
    // onQueryWealthSucceed.
    impl_->exchangeWealth(userId, amount);
}
void ICore::queryMember(int userId) {
    impl_->queryMember(userId);
}
void ICore::updateUserSpecifyInfo(int userId, long kind) {
    impl_->updateUserSpecifyInfo(userId, kind);
}
int ICore::calculateKeyResult(int key, const char* password) {
    // A static function of CoreImpl, so the result depends on no state of this facade's client.
    // The key that onGetRndKeySucceed delivers goes in, and the result is the keyResult for
    // moveSaveDeposit or moveBackDeposit.
    return CoreImpl::calculateKeyResult(key, password);
}

void ICore::getUserWebSign() {
    impl_->getUserWebSign();
}
void ICore::httpGetRequest(int kind, const char* url, int opCode) {
    impl_->httpGetRequest(kind, url, opCode);
}
void ICore::getAssistSvr() {
    impl_->getAssistSvr();
}

IUserGameInfo* ICore::getUserGameInfo() {
    // The caller gets a snapshot: later changes to the client's record do not show in it, and
    // edits to it reach the session only through updateUserGameInfo.
    return IUserGameInfo::createWithRecord(impl_->userGameInfo());
}

void ICore::updateUserGameInfo(IUserGameInfo* info) {
    // 0xFF is the sum of the eight bits 0x1 to 0x80, so all eight fields are copied.
    updateUserGameInfo(info, 0xFF);
}

// Copies the selected fields from info into the client's own record and leaves the others as they
// were. With flags 0x21, which is 0x20 + 0x1, only win and deposit change; flags 0 changes
// nothing, and bits above 0x80 are ignored. Values are replaced, not added, so a caller with a
// difference must compute the new total first.
void ICore::updateUserGameInfo(IUserGameInfo* info, unsigned flags) {
    if (!info) return;
    _tagUSER_GAMEINFO& g = impl_->userGameInfo();
    const _tagUSER_GAMEINFO& s = info->record();
    if (flags & 0x1) g.deposit = s.deposit;
    if (flags & 0x2) g.score = s.score;
    if (flags & 0x4) g.bout = s.bout;
    if (flags & 0x8) g.breakOff = s.breakOff;
    if (flags & 0x10) g.loss = s.loss;
    if (flags & 0x20) g.win = s.win;
    if (flags & 0x40) g.standOff = s.standOff;
    if (flags & 0x80) g.timeCost = s.timeCost;
}

IPlayer* ICore::getCurPlayer() {
    // Copies the whole player record, so setTableNo or setChairNo on the returned player alters
    // the copy only. Use the methods of the same names on this class to move the session's player.
    return IPlayer::createWithRecord(impl_->playerRecord());
}
int ICore::getUserId() const {
    return impl_->logonRecord().userId;
}
int ICore::getRegisterGroup() const {
    return impl_->logonRecord().registerGroup;
}
const char* ICore::getUniqueID() const {
    // Points into the logon record instead of at a copy, so the text changes if that record is
    // rewritten; copy it to keep it.
    return impl_->logonRecord().uniqueId;
}
int ICore::getNickSex() const {
    return impl_->logonRecord().nickSex;
}
int ICore::getUserType() const {
    // The stored word as it is. IPlayer::getUserType adds bit 11 to its own record's word, so a
    // stored 1 reads as 1 here but as 0x801 there.
    return impl_->logonRecord().userType;
}
void ICore::updateUserMemberInfo() const {
    // Sets bit 0 and keeps the other bits: 4 becomes 5, and 5 stays 5, so repeated calls do no
    // harm. The method can be const because only the client's record changes, not the impl_
    // pointer.
    impl_->logonRecord().userType |= 1;
}
void ICore::changeNickSex() {
    int32_t& sex = impl_->logonRecord().nickSex;
    // The reference makes this write land in the logon record. 0 becomes 1 and any other value
    // becomes 0, so a stored 2 also turns into 0. No request is sent from here.
    sex = sex == 0 ? 1 : 0;
}
int ICore::getTableNo() const {
    return impl_->playerRecord().tableNo;
}
int ICore::getChairNo() const {
    return impl_->playerRecord().chairNo;
}
void ICore::setTableNo(int value) {
    // Changes the local player record only; the table is not requested from the server here, which
    // is what getNewTable is for.
    impl_->playerRecord().tableNo = value;
}
void ICore::setChairNo(int value) {
    impl_->playerRecord().chairNo = value;
}
int ICore::getRoomTokenID() const {
    return impl_->enterRoomRecord().roomTokenId;
}
int ICore::getAgentGroup() const {
    return impl_->getAgentGroup();
}
