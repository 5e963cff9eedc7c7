// The receive path of the hall protocol client: one delegate call per record or connection event,
// then, where the code's row says so, the code's general text through onOtherMessage.

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "hall/core/Charset.h"
#include "hall/core/CoreImpl.h"
#include "hall/core/IArea.h"
#include "hall/core/ICoreDelegate.h"
#include "hall/core/IRoom.h"
#include "hall/core/ServerLists.h"
#include "hall/core/StringUtils.h"
#include "hall/core/UserData.h"
#include "platform/engine/base/Array.h"
#include "platform/engine/base/Log.h"

namespace {

int32_t word(const char* data, int index) {
    int32_t v;
    memcpy(&v, data + 4 * index, sizeof(v));
    return v;
}

// The text of a field of width bytes at offset, cut at the record's end and at its first zero.
std::string fieldText(const char* data, int length, int offset, int width) {
    if (offset >= length) return std::string();
    int n = std::min(width, length - offset);
    const char* p = data + offset;
    return std::string(p, strnlen(p, static_cast<size_t>(n)));
}

// The number of whole records of size bytes after a head, at most the head's count.
int wholeRecords(int count, int length, int headSize, int size) {
    if (count <= 0 || length <= headSize) return 0;
    int fit = (length - headSize) / size;
    return count < fit ? count : fit;
}

// The whole records of T after a head of headSize bytes whose first word counts them.
template <typename T>
std::vector<T> recordsAfter(const char* data, int length, int headSize) {
    const int n = wholeRecords(word(data, 0), length, headSize, sizeof(T));
    std::vector<T> out(static_cast<size_t>(n));
    if (n > 0) memcpy(out.data(), data + headSize, sizeof(T) * n);
    return out;
}

enum class Then { Nothing, Text, TextIf1 };

}  // namespace

void CoreImpl::generalText(int code) {
    const char* t = StringUtils::getReturnString(static_cast<unsigned>(code));
    if (t && delegate_) delegate_->onOtherMessage(t);
}

void CoreImpl::onDataReceived(mc::MCClient* client, _tagCONTEXT_HEAD* head, REQUEST* request) {
    if (!request || !delegate_) return;
    const bool hall = client && client == hallClient_;
    const bool room = client && client == roomClient_ && !hall;
    const int pendingSession = hall ? hallSession_ : (room ? roomSession_ : 0);
    const int op = hall ? hallOp_ : (room ? roomOp_ : 0);
    const int code = request->nRequestID;
    const char* data = reinterpret_cast<const char*>(request->pData);
    const int length = (data && request->nDataLen > 0) ? request->nDataLen : 0;
    if (!data) data = "";

    if (EkrIsConnectionEvent(request)) {
        int r = 0;
        if (code == UR_SOCKET_CONNECT) {
            scheduleHeartbeat();
            if (hall) {
                hallWaiting_ = 0;
                r = delegate_->onHideWaitingProcess();
                delegate_->resetRemindUpdate();
                checkVersion();
            } else if (room) {
                roomWaiting_ = 0;
                delegate_->onHideWaitingProcess();
                r = delegate_->onRoomSocketConnected();
            } else {
                r = 1;
            }
        } else if (code == UR_SOCKET_ERROR || code == UR_SOCKET_CLOSED) {
            r = delegate_->onHideWaitingProcess();
            if (hall) {
                hallWaiting_ = 0;
                delegate_->onHallSocketError();
                r = 0;
            } else if (room) {
                roomWaiting_ = 0;
                r = delegate_->onRoomSocketError();
            }
        }
        if (r == 1) generalText(code);
        return;
    }

    const bool sessionMatch = pendingSession != 0 && head && head->lSession == pendingSession;
    bool matched = false;
    if (request->nMsgType == kMCMsgTypeReply) {
        if (hall) hallWaiting_ = 0;
        if (room) roomWaiting_ = 0;
        if (sessionMatch) {
            matched = true;
            delegate_->onHideWaitingProcess();
            // The reply ends the wait: a later op-dependent code must not act on this op.
            if (hall) hallSession_ = hallOp_ = 0;
            if (room) roomSession_ = roomOp_ = 0;
        }
    }
    dispatch(code, op, matched, data, length, sessionMatch);
}

void CoreImpl::dispatch(int code, int op, bool matched, const char* data, int length, bool sessionMatch) {
    ICoreDelegate* d = delegate_;
    Then then = Then::TextIf1;
    int r = 0;
    auto shortRecord = [&](int needed) {
        if (length >= needed) return false;
        HC_LOGW("CoreImpl::onDataReceived: code %d refused, %d bytes of %d", code, length, needed);
        return true;
    };

    switch (code) {
        case UR_OPERATE_SUCCEED:
            if (!matched) {
                then = Then::Text;
                break;
            }
            onSucceed(op, data, length);
            return;

        case UR_OBJECT_NOT_EXIST:
            switch (op) {
                case OP_QUERY_USERNAME:
                    r = d->onQueryUserNameObjectNotExsit();
                    break;
                case OP_RNDKEY:
                    r = d->onGetRndKeyObjectNotExsit();
                    break;
                case OP_MOVE_SAFE:
                    r = d->onMoveSafeDepositObjectNotExsit();
                    break;
                case OP_MOVE_BACK:
                    r = d->onMoveBackDepositObjectNotExsit();
                    break;
                case OP_RESET_PASSWORD:
                    r = d->onMoveResetPasswordObjectNotExsit();
                    break;
                case OP_SIGNUP:
                    r = d->onSignUpObjectNotExsit();
                    break;
                case OP_LOGIN:
                    r = d->onLoginObjectNotExsit();
                    break;
                case OP_GAMEINFO:
                    r = d->onQueryGameUserInfoObjectNotExsit();
                    break;
                default:
                    then = Then::Text;
            }
            break;
        case UR_OBJECT_EXIST:
            switch (op) {
                case OP_SIGNUP:
                    r = d->onSignUpObjectExist();
                    break;
                case OP_QUICK_SIGNUP:
                    r = d->onQuickSignUpObjectExist();
                    break;
                case OP_RENAME:
                    r = d->onModifyUserNameObjectExist();
                    break;
                case OP_ENTER_ROOM:
                    r = d->onEnterRoomObjectExist();
                    break;
                default:
                    then = Then::Text;
            }
            break;
        case UR_INVALID_PARAM:
            switch (op) {
                case OP_MOVE_SAFE:
                    r = d->onMoveSafeDepositInvalidParam();
                    break;
                case OP_MOVE_BACK:
                    r = d->onMoveBackDepositInvalidParam();
                    break;
                default:
                    then = Then::Text;
            }
            break;
        case GR_DEPOSIT_NOT_ENOUGH:
            if (!sessionMatch) {
                then = Then::Text;
                break;
            }
            switch (op) {
                case OP_MOVE_SAFE:
                    r = d->onMoveSafeDepositNotEnough();
                    break;
                case OP_MOVE_BACK:
                    r = d->onMoveBackDepositNotEnough();
                    break;
                case OP_TRANSFER_SAFE:
                    r = d->onTransferSafeDepositNotEnough();
                    break;
                case OP_TRANSFER_BACK:
                    r = d->onTransferBackDepositNotEnough();
                    break;
                case OP_TAKE_SALARY:
                    r = d->onTakeSalaryDepositNotEnough();
                    break;
                case OP_ENTER_ROOM:
                    if (shortRecord(8)) return;
                    r = d->onEnterRoomDepositNotEnough(word(data, 0), word(data, 1));
                    break;
                case OP_NEW_TABLE:
                    r = d->onGetNewTableDepositNotEnough();
                    break;
                default:
                    then = Then::Text;
            }
            break;
        case 60017:
            if (op == OP_ENTER_ROOM)
                r = d->onEnterRoomNoThisFunction();
            else
                then = Then::Text;
            break;
        case 60027:
            switch (op) {
                case OP_RESET_PASSWORD:
                    r = d->onResetPasswordHardIdMisMatch();
                    break;
                case OP_LOGIN:
                    r = d->onLoginHardIdMisMatch();
                    break;
                case OP_ENTER_ROOM:
                    r = d->onEnterRoomHardIdMisMatch();
                    break;
                default:
                    then = Then::Text;
            }
            break;
        case 60029:
            switch (op) {
                case OP_MOVE_SAFE:
                    r = d->onMoveSafeDepositContinuePwdWrong();
                    break;
                case OP_LOGIN:
                    r = d->onLogonContinuePwdWrong();
                    break;
                default:
                    then = Then::Text;
            }
            break;

        case GR_ENTER_ROOM_OK:
        case GR_CLOAKING_ROOM_OK: {
            if (shortRecord(static_cast<int>(sizeof(_tagENTER_ROOM_OK)) + 128)) return;
            inRoom_ = 1;
            onEnterRoomOk(data, length);
            d->fillGamePlayer();
            if (player_.tableNo == -1 || player_.chairNo == -1) {
                if (code == GR_ENTER_ROOM_OK)
                    getNewTable(d->getCurrentAreaId(), d->getCurrentRoomId(), -1);
                else
                    askEnterGame(d->getCurrentRoomId());
                then = Then::Text;
            } else {
                r = code == GR_ENTER_ROOM_OK ? d->onEnterRoomOk() : d->onEnterCloakingRoomOk();
            }
            break;
        }

        case 1010:
            r = d->onUpdateSpecifyUserInfoDataError();
            break;
        case 1020:
            r = d->onLoginPasswordWrong();
            break;
        case GR_REG_USER_OK: {
            if (shortRecord(4)) return;
            std::string name = getLastUtf8Name();
            UserData::saveUserList20(name.c_str(), word(data, 0), rememberPassword_, lastPassword_.c_str());
            r = d->onRegUserOk();
            break;
        }
        case 50803: {
            if (shortRecord(kAdminMsgTextOffset)) return;
            std::string text = fieldText(data, length, kAdminMsgTextOffset, length - kAdminMsgTextOffset);
            r = d->onAdminMsgToRoom(text.c_str(), word(data, kAdminMsgValueOffset / 4));
            break;
        }
        case 50839:
            r = d->onKickedOffByAdmin();
            break;
        case 60006:
            if (shortRecord(8)) return;
            r = d->onExperienceNotEnough(word(data, 0), word(data, 1));
            break;
        case 60008:
            if (shortRecord(8)) return;
            r = d->onLevelNotEnough(word(data, 0), word(data, 1));
            break;
        case 60009:
            r = d->onRoomFull();
            break;
        case 60010:
            r = d->onNoChairs();
            break;
        case 60012:
            r = d->onIpForbidden();
            break;
        case 60013:
            r = d->onContinueReg();
            break;
        case 60014:
            r = d->onNoRightsToEnter();
            break;
        case 60018:
            r = d->onPlayingGame();
            break;
        case 60019:
            d->onSystemLocked();
            then = Then::Text;
            break;
        case 60020:
            r = d->onForbidWord();
            break;
        case 60030:
            if (shortRecord(8)) return;
            r = d->onDepositOverFlow(word(data, 0), word(data, 1));
            break;
        case 60031: {
            std::string copy(data, static_cast<size_t>(length));
            r = d->onErrorInformation(op, copy.c_str(), length);
            break;
        }
        case 60032:
            r = d->onInvalidWord();
            break;
        case 60033: {
            std::string copy(data, static_cast<size_t>(length));
            r = d->onRoomForbidIp(copy.c_str(), length);
            break;
        }
        case 60036:
            if (shortRecord(8)) return;
            r = d->onSocreNotEnough(word(data, 0), word(data, 1));
            break;
        case 60037:
            if (shortRecord(8)) return;
            d->onScoreOverflow(word(data, 0), word(data, 1));
            then = Then::Text;
            break;
        case 60039:
            r = d->onNeedLogon();
            break;
        case 60040:
            r = d->onRoomNotExist();
            break;
        case 60041:
            if (shortRecord(4)) return;
            r = d->onRoomNeedDXXW(word(data, 0));
            break;
        case GR_OLD_HALL_BUILD:
            updateState_ = 1;
            getUpdateServer();
            d->onOldHallBuildNo();
            return;
        case 60045:
            r = d->onForbidNoDianXinIp();
            break;
        case 60046:
            if (shortRecord(4)) return;
            r = d->onForbidEnterRoom(word(data, 0));
            break;
        case 60047:
            r = d->onForbidSameHardId();
            break;
        case 60048:
            r = d->onForbidSameIpInRoom();
            break;
        case 60051:
            r = d->onRoomDianXin();
            break;
        case 60052:
            r = d->onScreenNotEnough();
            break;
        case 60053:
            r = d->onWinSystemNotEnough();
            break;
        case 60054:
            r = d->onWinSystemNotSupport();
            break;
        case 60056:
            r = d->onForbidProxy();
            break;
        case 60057:
        case 60065:
        case 60077:
            d->onOldGameVersion();
            then = Then::Text;
            break;
        case 60066:
            if (shortRecord(4)) return;
            d->onForbidProxyIp(static_cast<unsigned int>(word(data, 0)));
            then = Then::Text;
            break;
        case 60067:
            d->onOtherMessage(StringUtils::getStringById("HLS_ROOMSCORE_NOTENOUGH2"));
            return;
        case 60068:
            if (shortRecord(8)) return;
            d->onPlayScoreOverflow(word(data, 0), word(data, 1));
            then = Then::Text;
            break;
        case 60070:
            if (shortRecord(4)) return;
            r = d->onBoutNotEnough(word(data, 0));
            break;
        case 60071:
            if (shortRecord(4)) return;
            r = d->onTimeCostNotEnough(word(data, 0));
            break;
        case 60074:
            r = d->onRoomNeedSignup();
            break;
        case 60075:
            r = d->onMatchScoreNotEnough();
            break;
        case GR_USER_ACTIVATE: {
            if (shortRecord(static_cast<int>(sizeof(_tagUSER_ACTIVATE)))) return;
            _tagUSER_ACTIVATE activate;
            memcpy(&activate, data, sizeof(activate));
            hallWeb_ =
                fieldText(data, length, offsetof(_tagUSER_ACTIVATE, webAddress), sizeof(activate.webAddress));
            getWebSign(activate);
            return;
        }
        case 60083:
            r = d->onForbidVirtual();
            break;
        case 60085:
            r = d->onNotMobileUser();
            break;
        case 60086:
            if (shortRecord(8)) return;
            r = d->onInputLimitDaily(word(data, 0), word(data, 1));
            break;
        case 60087:
            r = d->onServiceBusy();
            break;
        case GR_LOGON_SUCCEED:
            if (shortRecord(static_cast<int>(sizeof(_tagLOGON_SUCCEED)))) return;
            onLogonSucceed(data, length);
            r = d->onLogonSucceed();
            break;
        case 60092:
            if (shortRecord(8)) return;
            r = d->onKeepDepositLimit(word(data, 0), word(data, 1));
            break;
        case 60093:
            r = d->onNotQuickRegUser();
            break;
        case 60096:
        case 60097:
        case 60098:
        case 60105:
            d->onNewGameVersion();
            then = Then::Text;
            break;
        case 60100:
            d->onUserLocked();
            then = Then::Text;
            break;
        case 60101:
            d->onUserForbidden();
            then = Then::Text;
            break;
        case 60102:
            d->onForbidExpiration();
            then = Then::Text;
            break;
        case 60103:
            if (shortRecord(4)) return;
            r = d->onForbidUnexpiration(word(data, 0));
            break;
        case 80103:
            r = d->onKickedOffLogonAgain();
            break;
        case 80104:
            r = d->onKickedOffByAdmin();
            break;
        case GR_HALL_SERVERS_PUSH: {
            if (shortRecord(static_cast<int>(sizeof(_tagLIST_HEAD20)))) return;
            std::vector<_tagSERVER> servers = recordsAfter<_tagSERVER>(data, length, sizeof(_tagLIST_HEAD20));
            ServerLists::saveHallSvr(static_cast<int>(servers.size()), servers.data());
            then = Then::Text;
            break;
        }
        case GR_ROOM_USERS:
            if (shortRecord(static_cast<int>(sizeof(_tagLIST_HEAD20)))) return;
            onGetRoomUsers(data, length);
            return;
        case 80703: {
            if (shortRecord(4)) return;
            std::string text = fieldText(data, length, 4, length - 4);
            r = d->onGetGameLevelOk(text.c_str());
            break;
        }
        case 80800: {
            std::string copy(data, static_cast<size_t>(length));
            r = d->onSystemMessage(copy.c_str(), length);
            break;
        }
        case 111150:
            r = d->onMatchFinished();
            break;
        case GR_PAY_RESULT: {
            if (shortRecord(static_cast<int>(sizeof(_tagPAY_RESULT)))) return;
            _tagPAY_RESULT pay;
            memcpy(&pay, data, sizeof(pay));
            d->onPayResult(&pay);
            then = Then::Text;
            break;
        }
        default:
            then = Then::Text;
    }

    if (then == Then::Text || (then == Then::TextIf1 && r == 1)) generalText(code);
}

// Code 10 with its session matched; returns false when the record was refused.
bool CoreImpl::onSucceed(int op, const char* data, int length) {
    ICoreDelegate* d = delegate_;
    const int code = UR_OPERATE_SUCCEED;
    Then then = Then::TextIf1;
    int r = 0;
    auto shortRecord = [&](int needed) {
        if (length >= needed) return false;
        HC_LOGW("CoreImpl::onDataReceived: reply of op %d refused, %d bytes of %d", op, length, needed);
        return true;
    };

    switch (op) {
        case OP_AREAS: {
            if (shortRecord(static_cast<int>(sizeof(_tagLIST_HEAD16)))) return false;
            int n = wholeRecords(word(data, 0), length, sizeof(_tagLIST_HEAD16), sizeof(_tagAREA));
            engine::Array* areas = engine::Array::createWithCapacity(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i) {
                const char* p = data + sizeof(_tagLIST_HEAD16) + sizeof(_tagAREA) * i;
                areas->addObject(IArea::createWithData(p, sizeof(_tagAREA)));
            }
            r = d->onGetAreasSucceed(areas);
            break;
        }
        case OP_ROOMS:
            if (shortRecord(static_cast<int>(sizeof(_tagLIST_HEAD16)))) return false;
            onGetRooms(data, length);
            then = Then::Text;
            break;
        case OP_SAFE_QUERY:
            if (shortRecord(12)) return false;
            r = d->onQuerySafeDepositSucceed(word(data, 1), word(data, 2));
            break;
        case OP_BACK_QUERY:
            if (shortRecord(8)) return false;
            r = d->onQueryBackDepositSucceed(word(data, 1));
            break;
        case OP_SALARY_QUERY:
            if (shortRecord(12)) return false;
            r = d->onQuerySalaryDepositSucceed(word(data, 2));
            break;
        case OP_MOVE_SAFE:
            r = d->onMoveSafeDepositSucceed();
            break;
        case OP_MOVE_BACK:
            r = d->onMoveBackDepositSucceed();
            break;
        case OP_TRANSFER_SAFE:
            r = d->onTransferSafeDepositSucceed();
            break;
        case OP_TRANSFER_BACK:
            r = d->onTransferBackDepositSucceed();
            break;
        case OP_TAKE_SALARY:
            r = d->onTakeSalaryDepositSucceed();
            break;
        case OP_RNDKEY:
            if (shortRecord(4)) return false;
            r = d->onGetRndKeySucceed(word(data, 0));
            break;
        case OP_HALL_VERSION: {
            if (shortRecord(static_cast<int>(sizeof(_tagINTERNAL_VERSION)))) return false;
            storeVersionReplyTime();
            memset(&hallVersion_, 0, sizeof(hallVersion_));
            copyHallRecord(hallVersion_, data, static_cast<size_t>(length));
            const char* message = nullptr;
            int status = versionCheck(message, false);
            d->setHallUpdateStatus(status);
            getServerLists();
            r = d->onCheckVersionSucceed();
            break;
        }
        case OP_DOWNLOAD_SERVERS: {
            if (shortRecord(static_cast<int>(sizeof(_tagLIST_HEAD20)))) return false;
            std::vector<_tagSERVER> servers = recordsAfter<_tagSERVER>(data, length, sizeof(_tagLIST_HEAD20));
            ServerLists::saveDownloadSvr(static_cast<int>(servers.size()), servers.data());
            gotoUpdateVersion();
            then = Then::Text;
            break;
        }
        case OP_QUERY_USERNAME:
            r = d->onQueryUserNameSucceed();
            break;
        case OP_WEALTH_QUERY: {
            if (shortRecord(16)) return false;
            double wealth;
            memcpy(&wealth, data + 8, sizeof(wealth));
            r = d->onQueryWealthSucceed(wealth);
            break;
        }
        case OP_WEALTH_EXCHANGE:
            r = d->onExchangeWealthSucceed();
            break;
        case OP_RENAME:
            r = d->onModifyUserNameSucceed();
            break;
        case OP_GAMEINFO:
            if (shortRecord(static_cast<int>(sizeof(_tagUSER_GAMEINFO)))) return false;
            memcpy(&gameInfo_, data, sizeof(gameInfo_));
            r = d->onQueryUserGameInfoSucceed();
            break;
        case OP_NEW_TABLE:
            if (shortRecord(12)) return false;
            r = d->onGetNewTableSucceed(word(data, 1), word(data, 2));
            break;
        case OP_ASK_ENTER_GAME:
            if (shortRecord(12)) return false;
            r = d->onAskEnterGameSucceed(word(data, 1), word(data, 2));
            break;
        case OP_WEB_SIGN:
        case OP_USER_WEB_SIGN: {
            if (shortRecord(8)) return false;
            std::string sign =
                fieldText(data, length, offsetof(_tagWEB_SIGN, sign), sizeof(_tagWEB_SIGN::sign));
            std::string s = "uid=" + std::to_string(word(data, 0)) + "&sign=" + sign;
            if (op == OP_WEB_SIGN) {
                hallWeb_ += hallWeb_.find('?') != std::string::npos ? "&" : "?";
                hallWeb_ += s;
                r = d->onGetWebSignSucceed(hallWeb_.c_str());
            } else {
                r = d->onGetUserWebSignSucceed(s.c_str());
            }
            break;
        }
        case OP_RESET_PASSWORD:
            r = d->onResetPasswordSucceed();
            break;
        case OP_REG_NICK:
            r = d->onRegNickInfoSucceed();
            break;
        case OP_QUICK_SIGNUP: {
            if (shortRecord(64)) return false;
            std::string name = fieldText(data, length, 0, 32);
            std::string password = fieldText(data, length, 32, 32);
            r = d->onQuickSignUpSucceed(name.c_str(), password.c_str(), 16);
            break;
        }
        case OP_USER_ATTRIBUTE:
            if (shortRecord(16)) return false;
            r = d->onUpdateSpecifyUserInfoSucceed(word(data, 1), word(data, 2), word(data, 3));
            break;
        case OP_MEMBER:
            if (shortRecord(20)) return false;
            r = d->onQueryMemberSucceed(word(data, 1), word(data, 3), word(data, 4));
            break;
        case OP_GAME_VERSION:
            if (shortRecord(16)) return false;
            memset(&gameVersion_, 0, sizeof(gameVersion_));
            copyHallRecord(gameVersion_, data, static_cast<size_t>(length));
            getUpdateServer();
            then = Then::Text;
            break;
        case OP_ASSIST_SERVERS: {
            if (shortRecord(static_cast<int>(sizeof(_tagLIST_HEAD20)))) return false;
            int n = wholeRecords(word(data, 0), length, sizeof(_tagLIST_HEAD20), sizeof(_tagASSIST_SERVER));
            _tagASSIST_SERVER* servers = n > 0 ? new (std::nothrow) _tagASSIST_SERVER[n] : nullptr;
            if (servers) memcpy(servers, data + sizeof(_tagLIST_HEAD20), sizeof(_tagASSIST_SERVER) * n);
            d->onGetAssistSvrOK(servers ? n : 0, servers);  // the delegate frees the array
            then = Then::Text;
            break;
        }
        default:
            then = Then::Text;
    }
    if (then == Then::Text || (then == Then::TextIf1 && r == 1)) generalText(code);
    return true;
}

void CoreImpl::onLogonSucceed(const char* data, int length) {
    copyHallRecord(logon_, data, static_cast<size_t>(length));
    lastName_ = loginName_;
}

bool CoreImpl::onEnterRoomOk(const char* data, int length) {
    if (length < static_cast<int>(sizeof(enterRoom_)) + 128) return false;
    memcpy(&enterRoom_, data, sizeof(enterRoom_));
    memset(&player_, 0, sizeof(player_));
    memcpy(&player_, data + sizeof(enterRoom_), 128);
    return true;
}

void CoreImpl::onGetRooms(const char* data, int length) {
    int n = wholeRecords(word(data, 0), length, sizeof(_tagLIST_HEAD16), sizeof(_tagROOM));
    engine::Array* rooms = engine::Array::createWithCapacity(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const char* p = data + sizeof(_tagLIST_HEAD16) + sizeof(_tagROOM) * i;
        IRoom::insertByLayOrder(rooms, IRoom::createWithData(p, sizeof(_tagROOM)));
    }
    delegate_->onGetRoomsSucceed(rooms);
}

void CoreImpl::onGetRoomUsers(const char* data, int length) {
    std::vector<UserItem> items = recordsAfter<UserItem>(data, length, sizeof(_tagLIST_HEAD20));
    delegate_->onGetRoomUsersOk(items);
}
