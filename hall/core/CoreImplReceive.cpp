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

// Copies the word out instead of casting the pointer, because a record may start at an address
// that is not aligned for an int32_t. The index counts 4-byte words, so index 2 reads bytes 8 to
// 11. No length is passed in, so the caller must already know that the record holds those bytes.
int32_t word(const char* data, int index) {
    int32_t v;
    memcpy(&v, data + 4 * index, sizeof(v));
    return v;
}

// The text of a field of width bytes at offset, cut at the record's end and at its first zero.
std::string fieldText(const char* data, int length, int offset, int width) {
    // A field that starts at or past the record's end reads as empty text, which also covers a
    // record of length 0.
    if (offset >= length) return std::string();
    // A field cut short by the record's end keeps the bytes that did arrive: width 32 at offset 40
    // in a 50-byte record gives n = 10. strnlen then stops at n, so a field without a terminating
    // zero is not read past its end.
    int n = std::min(width, length - offset);
    const char* p = data + offset;
    return std::string(p, strnlen(p, static_cast<size_t>(n)));
}

// The number of whole records of size bytes after a head, at most the head's count.
int wholeRecords(int count, int length, int headSize, int size) {
    // A zero or negative count, or a record with nothing after its head, gives 0, so callers can
    // use the result as an array size without checking its sign.
    if (count <= 0 || length <= headSize) return 0;
    // The count comes from the record itself, so the bytes present limit it. With a 16-byte head,
    // 100-byte records and a length of 350, (350 - 16) / 100 gives 3: a count of 10 yields 3, a
    // count of 2 stays 2, and the 34 trailing bytes are ignored.
    int fit = (length - headSize) / size;
    return count < fit ? count : fit;
}

// The whole records of T after a head of headSize bytes whose first word counts them.
template <typename T>
std::vector<T> recordsAfter(const char* data, int length, int headSize) {
    // Word 0 is read before any length is checked here, so the record must hold at least its head.
    // The table rows that lead here ensure this by using the head's size as their minimum length.
    const int n = wholeRecords(word(data, 0), length, headSize, sizeof(T));
    std::vector<T> out(static_cast<size_t>(n));
    // The records are copied as raw bytes, so T must be a plain struct laid out exactly as on the
    // wire.
    if (n > 0) memcpy(out.data(), data + headSize, sizeof(T) * n);
    return out;
}

}  // namespace

// Shows the text that belongs to a code, or nothing when getReturnString gives null or no delegate
// is set. The delegate is tested again here because this runs after other delegate calls.
void CoreImpl::generalText(int code) {
    const char* t = StringUtils::getReturnString(static_cast<unsigned>(code));
    if (t && delegate_) delegate_->onOtherMessage(t);
}

// Works out which connection the record came from, handles connection events on the spot, and
// sends everything else through the reply table. The pending session and operation are copied to
// locals first, because a matching reply clears the members before dispatch needs them.
void CoreImpl::onDataReceived(mc::MCClient* client, _tagCONTEXT_HEAD* head, REQUEST* request) {
    if (!request || !delegate_) return;
    const bool hall = client && client == hallClient_;
    // If both members hold the same client, the hall wins, so hall and room are never both true.
    // Both are false for a null or unknown client, which then has session 0 and operation 0.
    const bool room = client && client == roomClient_ && !hall;
    const int pendingSession = hall ? hallSession_ : (room ? roomSession_ : 0);
    const int op = hall ? hallOp_ : (room ? roomOp_ : 0);
    const int code = request->nRequestID;
    const char* data = reinterpret_cast<const char*>(request->pData);
    // Missing data or a non-positive size becomes length 0, and a null pointer becomes an empty
    // string. Rows with a minimum of 0 can therefore build texts from data and length without a
    // null check of their own.
    const int length = (data && request->nDataLen > 0) ? request->nDataLen : 0;
    if (!data) data = "";

    // Connection events return before the reply table. Here r plays the part that a handler's
    // result plays in the table: the general text follows only when it is 1.
    if (EkrIsConnectionEvent(request)) {
        int r = 0;
        if (code == UR_SOCKET_CONNECT) {
            scheduleHeartbeat();
            if (hall) {
                hallWaiting_ = 0;
                r = delegate_->onHideWaitingProcess();
                delegate_->resetRemindUpdate();
                // The version check opens the hall conversation: its reply, handled under
                // OP_HALL_VERSION, calls getServerLists in turn.
                checkVersion();
            } else if (room) {
                roomWaiting_ = 0;
                delegate_->onHideWaitingProcess();
                r = delegate_->onRoomSocketConnected();
            } else {
                // A connect from a client that is neither hall nor room has no delegate call to
                // decide the matter, so the general text is shown.
                r = 1;
            }
        } else if (code == UR_SOCKET_ERROR || code == UR_SOCKET_CLOSED) {
            r = delegate_->onHideWaitingProcess();
            if (hall) {
                hallWaiting_ = 0;
                delegate_->onHallSocketError();
                // The hall's error has its own delegate call, so the result of
                // onHideWaitingProcess is dropped and no general text follows. For the room, the
                // result of onRoomSocketError decides instead.
                r = 0;
            } else if (room) {
                roomWaiting_ = 0;
                r = delegate_->onRoomSocketError();
            }
        }
        if (r == 1) generalText(code);
        return;
    }

    // Session 0 means that nothing is pending, so it never matches, even if the head also carries
    // 0.
    const bool sessionMatch = pendingSession != 0 && head && head->lSession == pendingSession;
    bool matched = false;
    if (request->nMsgType == kMCMsgTypeReply) {
        // The waiting flag is cleared by a reply of any session, while the pending session and
        // operation are cleared only by the reply that matches them.
        if (hall) hallWaiting_ = 0;
        if (room) roomWaiting_ = 0;
        if (sessionMatch) {
            matched = true;
            delegate_->onHideWaitingProcess();
            // The reply ends the wait: a later op-dependent code must not act on this op.
            if (hall) hallSession_ = hallOp_ = 0;
            // The members are cleared before dispatch runs the handler, so a request started from
            // inside the handler can set a new session and operation without having them wiped
            // afterwards. The handler still sees the old operation through the local op.
            if (room) roomSession_ = roomOp_ = 0;
        }
    }
    // sessionMatch is passed beside matched because it can be true for a message that is not a
    // reply. Such a message satisfies Needs::Session but not Needs::AwaitedReply, and it leaves
    // the operation pending.
    dispatch(code, op, matched, data, length, sessionMatch);
}

// ---- The reply table ----

// The record being handled, with the operation that was pending on its connection.
struct CoreImpl::Reply {
    int code;
    int op;
    // Points into the request's own buffer, so a handler has to copy whatever must outlive the
    // call.
    const char* data;
    int length;

    // The :: is needed because inside the struct the name word means this member, which would hide
    // the free function. The read is unchecked: the row's minimum length must cover 4 * (index +
    // 1) bytes.
    int32_t word(int index) const { return ::word(data, index); }
    // The zero-terminated text at offset, within the record.
    std::string text(int offset, int width) const { return fieldText(data, length, offset, width); }
    // An offset equal to the length gives empty text, so a record that ends right after its fixed
    // part is accepted.
    std::string textToEnd(int offset) const { return fieldText(data, length, offset, length - offset); }
    // The whole record, zero-terminated, for receivers that take a text.
    std::string copy() const { return std::string(data, static_cast<size_t>(length)); }
};

namespace {

using Reply = CoreImpl::Reply;

// A delegate operation without arguments, and the ones taking word 0, or words 0 and 1.
template <int (ICoreDelegate::*M)()>
int plain(CoreImpl&, ICoreDelegate& d, const Reply&) {
    // The record is not touched, which is why rows using this can have a minimum length of 0.
    return (d.*M)();
}
// Rows using this need a minimum length of at least 4, since word 0 is read without a check.
template <int (ICoreDelegate::*M)(int)>
int word0(CoreImpl&, ICoreDelegate& d, const Reply& r) {
    return (d.*M)(r.word(0));
}
// Rows using this need a minimum length of at least 8, for the two words.
template <int (ICoreDelegate::*M)(int, int)>
int words01(CoreImpl&, ICoreDelegate& d, const Reply& r) {
    return (d.*M)(r.word(0), r.word(1));
}

using D = ICoreDelegate;
using Then = CoreImpl::Then;
using Needs = CoreImpl::Needs;
// Matches whatever operation is pending, including none, so rows with it work for messages the
// server sends unasked.
constexpr int kAny = CoreImpl::kAnyOp;
// Text shows the general text whatever the handler returns, TextIf1 only when it returns 1, and
// Nothing not at all. With TextIf1 the delegate thus decides, through its return value, whether
// the user also sees the general text.
constexpr Then kText = Then::Text;
constexpr Then kTextIf1 = Then::TextIf1;
constexpr Then kNothing = Then::Nothing;
// The strictest need: the message must be of the reply type and carry the pending session. Session
// asks only for the matching session, and Nothing goes by the code and the pending operation
// alone.
constexpr Needs kAwaited = Needs::AwaitedReply;
constexpr Needs kSession = Needs::Session;
constexpr Needs kNone = Needs::Nothing;
constexpr int kListHead16 = sizeof(_tagLIST_HEAD16);
constexpr int kListHead20 = sizeof(_tagLIST_HEAD20);

// The web signature's query: "uid=" word 0 "&sign=" the text at offset 8.
std::string webSign(const Reply& r) {
    // For word 0 = 7 and a sign of AB this gives uid=7&sign=AB. There is no leading separator, so
    // a caller that appends it to an address must add one. A record that ends before the sign
    // gives an empty value after sign=.
    return "uid=" + std::to_string(r.word(0)) +
           "&sign=" + r.text(offsetof(_tagWEB_SIGN, sign), sizeof(_tagWEB_SIGN::sign));
}

}  // namespace

// One row per code and pending operation. A code whose rows do not name the pending operation, and a
// code with no row, go to the general text. A record shorter than its row's minimum is refused (one
// log line) and shows nothing.
const CoreImpl::ReplyRule CoreImpl::kReplyRules[] = {
    // Success of an awaited request: only a reply whose session is the pending one.
    {UR_OPERATE_SUCCEED, OP_AREAS, kAwaited, kListHead16, kTextIf1,
     [](CoreImpl&, D& d, const Reply& r) {
         // The row's minimum covers the head, so word 0 can be read. An answer without areas still
         // reaches the delegate, as an empty array.
         int n = wholeRecords(r.word(0), r.length, kListHead16, sizeof(_tagAREA));
         engine::Array* areas = engine::Array::createWithCapacity(static_cast<size_t>(n));
         for (int i = 0; i < n; ++i)
             areas->addObject(IArea::createWithData(r.data + kListHead16 + sizeof(_tagAREA) * i, sizeof(_tagAREA)));
         return d.onGetAreasSucceed(areas);
     }},
    {UR_OPERATE_SUCCEED, OP_ROOMS, kAwaited, kListHead16, kText,
     [](CoreImpl& c, D&, const Reply& r) {
         // onGetRooms calls the delegate itself, so there is no result to pass on. The 0 has no
         // effect, because this row shows the general text in any case.
         c.onGetRooms(r.data, r.length);
         return 0;
     }},
    // The room server answers enter-room with 70000 or 69996.
    {UR_OPERATE_SUCCEED, OP_ENTER_ROOM, kAwaited, 0, kText, nullptr},
    {UR_OPERATE_SUCCEED, OP_SAFE_QUERY, kAwaited, 12, kTextIf1,
     [](CoreImpl&, D& d, const Reply& r) { return d.onQuerySafeDepositSucceed(r.word(1), r.word(2)); }},
    {UR_OPERATE_SUCCEED, OP_BACK_QUERY, kAwaited, 8, kTextIf1,
     [](CoreImpl&, D& d, const Reply& r) { return d.onQueryBackDepositSucceed(r.word(1)); }},
    {UR_OPERATE_SUCCEED, OP_SALARY_QUERY, kAwaited, 12, kTextIf1,
     [](CoreImpl&, D& d, const Reply& r) { return d.onQuerySalaryDepositSucceed(r.word(2)); }},
    {UR_OPERATE_SUCCEED, OP_MOVE_SAFE, kAwaited, 0, kTextIf1, plain<&D::onMoveSafeDepositSucceed>},
    {UR_OPERATE_SUCCEED, OP_MOVE_BACK, kAwaited, 0, kTextIf1, plain<&D::onMoveBackDepositSucceed>},
    {UR_OPERATE_SUCCEED, OP_TRANSFER_SAFE, kAwaited, 0, kTextIf1, plain<&D::onTransferSafeDepositSucceed>},
    {UR_OPERATE_SUCCEED, OP_TRANSFER_BACK, kAwaited, 0, kTextIf1, plain<&D::onTransferBackDepositSucceed>},
    {UR_OPERATE_SUCCEED, OP_TAKE_SALARY, kAwaited, 0, kTextIf1, plain<&D::onTakeSalaryDepositSucceed>},
    {UR_OPERATE_SUCCEED, OP_RNDKEY, kAwaited, 4, kTextIf1, word0<&D::onGetRndKeySucceed>},
    {UR_OPERATE_SUCCEED, OP_HALL_VERSION, kAwaited, sizeof(_tagINTERNAL_VERSION), kTextIf1,
     [](CoreImpl& c, D& d, const Reply& r) {
         storeVersionReplyTime();
         // Cleared first so that no bytes of an earlier version record remain where the copy does
         // not write.
         memset(&c.hallVersion_, 0, sizeof(c.hallVersion_));
         copyHallRecord(c.hallVersion_, r.data, static_cast<size_t>(r.length));
         const char* message = nullptr;
         // The check comes after the new record is stored, and the status is set before the server
         // lists are requested and the delegate hears of success. The message that versionCheck
         // can hand back is not used here.
         d.setHallUpdateStatus(c.versionCheck(message, false));
         c.getServerLists();
         return d.onCheckVersionSucceed();
     }},
    {UR_OPERATE_SUCCEED, OP_DOWNLOAD_SERVERS, kAwaited, kListHead20, kText,
     [](CoreImpl& c, D&, const Reply& r) {
         // The list is saved before gotoUpdateVersion is called, so the update step starts with
         // the servers just received in place. An empty list is saved too, with a count of 0.
         std::vector<_tagSERVER> servers = recordsAfter<_tagSERVER>(r.data, r.length, kListHead20);
         ServerLists::saveDownloadSvr(static_cast<int>(servers.size()), servers.data());
         c.gotoUpdateVersion();
         return 0;
     }},
    {UR_OPERATE_SUCCEED, OP_QUERY_USERNAME, kAwaited, 0, kTextIf1, plain<&D::onQueryUserNameSucceed>},
    {UR_OPERATE_SUCCEED, OP_WEALTH_QUERY, kAwaited, 16, kTextIf1,
     [](CoreImpl&, D& d, const Reply& r) {
         // The value is a double in bytes 8 to 15, hence the minimum of 16. It is copied out
         // because the buffer may not be aligned for a double.
         double wealth;
         memcpy(&wealth, r.data + 8, sizeof(wealth));
         return d.onQueryWealthSucceed(wealth);
     }},
    {UR_OPERATE_SUCCEED, OP_WEALTH_EXCHANGE, kAwaited, 0, kTextIf1, plain<&D::onExchangeWealthSucceed>},
    {UR_OPERATE_SUCCEED, OP_RENAME, kAwaited, 0, kTextIf1, plain<&D::onModifyUserNameSucceed>},
    {UR_OPERATE_SUCCEED, OP_GAMEINFO, kAwaited, sizeof(_tagUSER_GAMEINFO), kTextIf1,
     [](CoreImpl& c, D& d, const Reply& r) {
         memcpy(&c.gameInfo_, r.data, sizeof(c.gameInfo_));
         return d.onQueryUserGameInfoSucceed();
     }},
    {UR_OPERATE_SUCCEED, OP_NEW_TABLE, kAwaited, 12, kTextIf1,
     [](CoreImpl&, D& d, const Reply& r) { return d.onGetNewTableSucceed(r.word(1), r.word(2)); }},
    {UR_OPERATE_SUCCEED, OP_ASK_ENTER_GAME, kAwaited, 12, kTextIf1,
     [](CoreImpl&, D& d, const Reply& r) { return d.onAskEnterGameSucceed(r.word(1), r.word(2)); }},
    {UR_OPERATE_SUCCEED, OP_WEB_SIGN, kAwaited, 8, kTextIf1,
     [](CoreImpl& c, D& d, const Reply& r) {
         // The signature joins an existing query with & and starts a new one with ?. An address
         // ending in page?a=1 continues with &uid=7, while one ending in page continues with
         // ?uid=7. The GR_USER_ACTIVATE row stores the address in hallWeb_ just before it asks for
         // this signature.
         c.hallWeb_ += c.hallWeb_.find('?') != std::string::npos ? "&" : "?";
         c.hallWeb_ += webSign(r);
         return d.onGetWebSignSucceed(c.hallWeb_.c_str());
     }},
    {UR_OPERATE_SUCCEED, OP_USER_WEB_SIGN, kAwaited, 8, kTextIf1,
     [](CoreImpl&, D& d, const Reply& r) { return d.onGetUserWebSignSucceed(webSign(r).c_str()); }},
    {UR_OPERATE_SUCCEED, OP_RESET_PASSWORD, kAwaited, 0, kTextIf1, plain<&D::onResetPasswordSucceed>},
    {UR_OPERATE_SUCCEED, OP_REG_NICK, kAwaited, 0, kTextIf1, plain<&D::onRegNickInfoSucceed>},
    {UR_OPERATE_SUCCEED, OP_QUICK_SIGNUP, kAwaited, 64, kTextIf1,
     [](CoreImpl&, D& d, const Reply& r) {
         // Two 32-byte fields make up the minimum of 64. The strings are temporaries that die when
         // the call returns, so the delegate must copy them to keep them.
         return d.onQuickSignUpSucceed(r.text(0, 32).c_str(), r.text(32, 32).c_str(), 16);
     }},
    {UR_OPERATE_SUCCEED, OP_USER_ATTRIBUTE, kAwaited, 16, kTextIf1,
     [](CoreImpl&, D& d, const Reply& r) {
         // Word 0 is not passed on, but it still counts towards the minimum: words 0 to 3 take 16
         // bytes.
         return d.onUpdateSpecifyUserInfoSucceed(r.word(1), r.word(2), r.word(3));
     }},
    {UR_OPERATE_SUCCEED, OP_MEMBER, kAwaited, 20, kTextIf1,
     [](CoreImpl&, D& d, const Reply& r) { return d.onQueryMemberSucceed(r.word(1), r.word(3), r.word(4)); }},
    {UR_OPERATE_SUCCEED, OP_GAME_VERSION, kAwaited, 16, kText,
     [](CoreImpl& c, D&, const Reply& r) {
         // The minimum of 16 may be less than the whole struct, so it is cleared first and the
         // fields a short record does not reach read as zero. The record is stored before
         // getUpdateServer is called.
         memset(&c.gameVersion_, 0, sizeof(c.gameVersion_));
         copyHallRecord(c.gameVersion_, r.data, static_cast<size_t>(r.length));
         c.getUpdateServer();
         return 0;
     }},
    {UR_OPERATE_SUCCEED, OP_ASSIST_SERVERS, kAwaited, kListHead20, kText,
     [](CoreImpl&, D& d, const Reply& r) {
         int n = wholeRecords(r.word(0), r.length, kListHead20, sizeof(_tagASSIST_SERVER));
         // Ownership passes to the delegate, so this must stay a new[] array and must not be freed
         // here. With no records, or when the allocation fails, the delegate gets a count of 0 and
         // a null pointer, so the count never promises more than the array holds.
         _tagASSIST_SERVER* servers = n > 0 ? new (std::nothrow) _tagASSIST_SERVER[n] : nullptr;
         if (servers) memcpy(servers, r.data + kListHead20, sizeof(_tagASSIST_SERVER) * n);
         d.onGetAssistSvrOK(servers ? n : 0, servers);  // the delegate frees the array
         return 0;
     }},

    // Codes that depend on the pending operation.
    {UR_OBJECT_NOT_EXIST, OP_QUERY_USERNAME, kNone, 0, kTextIf1, plain<&D::onQueryUserNameObjectNotExsit>},
    {UR_OBJECT_NOT_EXIST, OP_RNDKEY, kNone, 0, kTextIf1, plain<&D::onGetRndKeyObjectNotExsit>},
    {UR_OBJECT_NOT_EXIST, OP_MOVE_SAFE, kNone, 0, kTextIf1, plain<&D::onMoveSafeDepositObjectNotExsit>},
    {UR_OBJECT_NOT_EXIST, OP_MOVE_BACK, kNone, 0, kTextIf1, plain<&D::onMoveBackDepositObjectNotExsit>},
    {UR_OBJECT_NOT_EXIST, OP_RESET_PASSWORD, kNone, 0, kTextIf1, plain<&D::onMoveResetPasswordObjectNotExsit>},
    {UR_OBJECT_NOT_EXIST, OP_SIGNUP, kNone, 0, kTextIf1, plain<&D::onSignUpObjectNotExsit>},
    {UR_OBJECT_NOT_EXIST, OP_LOGIN, kNone, 0, kTextIf1, plain<&D::onLoginObjectNotExsit>},
    {UR_OBJECT_NOT_EXIST, OP_GAMEINFO, kNone, 0, kTextIf1, plain<&D::onQueryGameUserInfoObjectNotExsit>},
    {UR_OBJECT_EXIST, OP_SIGNUP, kNone, 0, kTextIf1, plain<&D::onSignUpObjectExist>},
    {UR_OBJECT_EXIST, OP_QUICK_SIGNUP, kNone, 0, kTextIf1, plain<&D::onQuickSignUpObjectExist>},
    {UR_OBJECT_EXIST, OP_RENAME, kNone, 0, kTextIf1, plain<&D::onModifyUserNameObjectExist>},
    {UR_OBJECT_EXIST, OP_ENTER_ROOM, kNone, 0, kTextIf1, plain<&D::onEnterRoomObjectExist>},
    {UR_INVALID_PARAM, OP_MOVE_SAFE, kNone, 0, kTextIf1, plain<&D::onMoveSafeDepositInvalidParam>},
    {UR_INVALID_PARAM, OP_MOVE_BACK, kNone, 0, kTextIf1, plain<&D::onMoveBackDepositInvalidParam>},
    {GR_DEPOSIT_NOT_ENOUGH, OP_MOVE_SAFE, kSession, 0, kTextIf1, plain<&D::onMoveSafeDepositNotEnough>},
    {GR_DEPOSIT_NOT_ENOUGH, OP_MOVE_BACK, kSession, 0, kTextIf1, plain<&D::onMoveBackDepositNotEnough>},
    {GR_DEPOSIT_NOT_ENOUGH, OP_TRANSFER_SAFE, kSession, 0, kTextIf1, plain<&D::onTransferSafeDepositNotEnough>},
    {GR_DEPOSIT_NOT_ENOUGH, OP_TRANSFER_BACK, kSession, 0, kTextIf1, plain<&D::onTransferBackDepositNotEnough>},
    {GR_DEPOSIT_NOT_ENOUGH, OP_TAKE_SALARY, kSession, 0, kTextIf1, plain<&D::onTakeSalaryDepositNotEnough>},
    {GR_DEPOSIT_NOT_ENOUGH, OP_ENTER_ROOM, kSession, 8, kTextIf1, words01<&D::onEnterRoomDepositNotEnough>},
    {GR_DEPOSIT_NOT_ENOUGH, OP_NEW_TABLE, kSession, 0, kTextIf1, plain<&D::onGetNewTableDepositNotEnough>},
    {GR_NO_THIS_FUNCTION, OP_ENTER_ROOM, kNone, 0, kTextIf1, plain<&D::onEnterRoomNoThisFunction>},
    {GR_HARDID_MISMATCH, OP_RESET_PASSWORD, kNone, 0, kTextIf1, plain<&D::onResetPasswordHardIdMisMatch>},
    {GR_HARDID_MISMATCH, OP_LOGIN, kNone, 0, kTextIf1, plain<&D::onLoginHardIdMisMatch>},
    {GR_HARDID_MISMATCH, OP_ENTER_ROOM, kNone, 0, kTextIf1, plain<&D::onEnterRoomHardIdMisMatch>},
    {GR_CONTINUE_PWD_WRONG, OP_MOVE_SAFE, kNone, 0, kTextIf1, plain<&D::onMoveSafeDepositContinuePwdWrong>},
    {GR_CONTINUE_PWD_WRONG, OP_LOGIN, kNone, 0, kTextIf1, plain<&D::onLogonContinuePwdWrong>},

    // Room entry: a player without a table or chair asks for one, and the general text follows.
    {GR_ENTER_ROOM_OK, kAny, kNone, sizeof(_tagENTER_ROOM_OK) + 128, kTextIf1,
     [](CoreImpl& c, D& d, const Reply& r) { return c.roomEntered(d, r, false); }},
    {GR_CLOAKING_ROOM_OK, kAny, kNone, sizeof(_tagENTER_ROOM_OK) + 128, kTextIf1,
     [](CoreImpl& c, D& d, const Reply& r) { return c.roomEntered(d, r, true); }},

    // Codes with one operation each.
    {GR_USER_INFO_DATA_ERROR, kAny, kNone, 0, kTextIf1, plain<&D::onUpdateSpecifyUserInfoDataError>},
    {GR_PASSWORD_WRONG, kAny, kNone, 0, kTextIf1, plain<&D::onLoginPasswordWrong>},
    {GR_REG_USER_OK, kAny, kNone, 4, kTextIf1,
     [](CoreImpl& c, D& d, const Reply& r) {
         // The account is saved before the delegate is told, so it is already in the user list
         // when onRegUserOk runs.
         std::string name = c.getLastUtf8Name();
         UserData::saveUserList20(name.c_str(), r.word(0), c.rememberPassword_, c.lastPassword_.c_str());
         return d.onRegUserOk();
     }},
    {GR_ADMIN_MSG_TO_ROOM, kAny, kNone, kAdminMsgTextOffset, kTextIf1,
     [](CoreImpl&, D& d, const Reply& r) {
         // The value's offset is given in bytes while word takes an index, hence the division by
         // 4. The offset must be a multiple of 4 for this to hit the right word.
         return d.onAdminMsgToRoom(r.textToEnd(kAdminMsgTextOffset).c_str(), r.word(kAdminMsgValueOffset / 4));
     }},
    {GR_KICKED_BY_ADMIN_A, kAny, kNone, 0, kTextIf1, plain<&D::onKickedOffByAdmin>},
    {GR_EXPERIENCE_NOT_ENOUGH, kAny, kNone, 8, kTextIf1, words01<&D::onExperienceNotEnough>},
    {GR_LEVEL_NOT_ENOUGH, kAny, kNone, 8, kTextIf1, words01<&D::onLevelNotEnough>},
    {GR_ROOM_FULL, kAny, kNone, 0, kTextIf1, plain<&D::onRoomFull>},
    {GR_NO_CHAIRS, kAny, kNone, 0, kTextIf1, plain<&D::onNoChairs>},
    {GR_IP_FORBIDDEN, kAny, kNone, 0, kTextIf1, plain<&D::onIpForbidden>},
    {GR_CONTINUE_REG, kAny, kNone, 0, kTextIf1, plain<&D::onContinueReg>},
    {GR_NO_RIGHTS_TO_ENTER, kAny, kNone, 0, kTextIf1, plain<&D::onNoRightsToEnter>},
    {GR_PLAYING_GAME, kAny, kNone, 0, kTextIf1, plain<&D::onPlayingGame>},
    {GR_SYSTEM_LOCKED, kAny, kNone, 0, kText, plain<&D::onSystemLocked>},
    {GR_FORBID_WORD, kAny, kNone, 0, kTextIf1, plain<&D::onForbidWord>},
    {GR_DEPOSIT_OVERFLOW, kAny, kNone, 8, kTextIf1, words01<&D::onDepositOverFlow>},
    {GR_ERROR_INFORMATION, kAny, kNone, 0, kTextIf1,
     [](CoreImpl&, D& d, const Reply& r) { return d.onErrorInformation(r.op, r.copy().c_str(), r.length); }},
    {GR_INVALID_WORD, kAny, kNone, 0, kTextIf1, plain<&D::onInvalidWord>},
    {GR_ROOM_FORBID_IP, kAny, kNone, 0, kTextIf1,
     [](CoreImpl&, D& d, const Reply& r) { return d.onRoomForbidIp(r.copy().c_str(), r.length); }},
    {GR_SCORE_NOT_ENOUGH, kAny, kNone, 8, kTextIf1, words01<&D::onSocreNotEnough>},
    {GR_SCORE_OVERFLOW, kAny, kNone, 8, kText, words01<&D::onScoreOverflow>},
    {GR_NEED_LOGON, kAny, kNone, 0, kTextIf1, plain<&D::onNeedLogon>},
    {GR_ROOM_NOT_EXIST, kAny, kNone, 0, kTextIf1, plain<&D::onRoomNotExist>},
    {GR_ROOM_NEED_DXXW, kAny, kNone, 4, kTextIf1, word0<&D::onRoomNeedDXXW>},
    {GR_OLD_HALL_BUILD, kAny, kNone, 0, kNothing,
     [](CoreImpl& c, D& d, const Reply&) {
         // The state is set before the update server is requested, so it is already in place for
         // whatever that request leads to. This row shows no general text, whatever the delegate
         // returns.
         c.updateState_ = 1;
         c.getUpdateServer();
         return d.onOldHallBuildNo();
     }},
    {GR_FORBID_NO_DIANXIN_IP, kAny, kNone, 0, kTextIf1, plain<&D::onForbidNoDianXinIp>},
    {GR_FORBID_ENTER_ROOM, kAny, kNone, 4, kTextIf1, word0<&D::onForbidEnterRoom>},
    {GR_FORBID_SAME_HARDID, kAny, kNone, 0, kTextIf1, plain<&D::onForbidSameHardId>},
    {GR_FORBID_SAME_IP_IN_ROOM, kAny, kNone, 0, kTextIf1, plain<&D::onForbidSameIpInRoom>},
    {GR_ROOM_DIANXIN, kAny, kNone, 0, kTextIf1, plain<&D::onRoomDianXin>},
    {GR_SCREEN_NOT_ENOUGH, kAny, kNone, 0, kTextIf1, plain<&D::onScreenNotEnough>},
    {GR_WIN_SYSTEM_NOT_ENOUGH, kAny, kNone, 0, kTextIf1, plain<&D::onWinSystemNotEnough>},
    {GR_WIN_SYSTEM_NOT_SUPPORT, kAny, kNone, 0, kTextIf1, plain<&D::onWinSystemNotSupport>},
    {GR_FORBID_PROXY, kAny, kNone, 0, kTextIf1, plain<&D::onForbidProxy>},
    {GR_OLD_GAME_VERSION_A, kAny, kNone, 0, kText, plain<&D::onOldGameVersion>},
    {GR_OLD_GAME_VERSION_B, kAny, kNone, 0, kText, plain<&D::onOldGameVersion>},
    {GR_FORBID_PROXY_IP, kAny, kNone, 4, kText,
     [](CoreImpl&, D& d, const Reply& r) { return d.onForbidProxyIp(static_cast<unsigned int>(r.word(0))); }},
    {GR_ROOM_SCORE_NOT_ENOUGH, kAny, kNone, 0, kNothing,
     [](CoreImpl&, D& d, const Reply&) { return d.onOtherMessage(StringUtils::getStringById("HLS_ROOMSCORE_NOTENOUGH2")); }},
    {GR_PLAY_SCORE_OVERFLOW, kAny, kNone, 8, kText, words01<&D::onPlayScoreOverflow>},
    {GR_BOUT_NOT_ENOUGH, kAny, kNone, 4, kTextIf1, word0<&D::onBoutNotEnough>},
    {GR_TIME_COST_NOT_ENOUGH, kAny, kNone, 4, kTextIf1, word0<&D::onTimeCostNotEnough>},
    {GR_ROOM_NEED_SIGNUP, kAny, kNone, 0, kTextIf1, plain<&D::onRoomNeedSignup>},
    {GR_MATCH_SCORE_NOT_ENOUGH, kAny, kNone, 0, kTextIf1, plain<&D::onMatchScoreNotEnough>},
    {GR_OLD_GAME_VERSION_C, kAny, kNone, 0, kText, plain<&D::onOldGameVersion>},
    {GR_USER_ACTIVATE, kAny, kNone, sizeof(_tagUSER_ACTIVATE), kNothing,
     [](CoreImpl& c, D&, const Reply& r) {
         _tagUSER_ACTIVATE activate;
         memcpy(&activate, r.data, sizeof(activate));
         // hallWeb_ must be replaced before getWebSign is called, since the OP_WEB_SIGN reply
         // appends the signature to it. The assignment also discards a signature appended to an
         // earlier address.
         c.hallWeb_ = r.text(offsetof(_tagUSER_ACTIVATE, webAddress), sizeof(activate.webAddress));
         c.getWebSign(activate);
         return 0;
     }},
    {GR_FORBID_VIRTUAL, kAny, kNone, 0, kTextIf1, plain<&D::onForbidVirtual>},
    {GR_NOT_MOBILE_USER, kAny, kNone, 0, kTextIf1, plain<&D::onNotMobileUser>},
    {GR_INPUT_LIMIT_DAILY, kAny, kNone, 8, kTextIf1, words01<&D::onInputLimitDaily>},
    {GR_SERVICE_BUSY, kAny, kNone, 0, kTextIf1, plain<&D::onServiceBusy>},
    {GR_LOGON_SUCCEED, kAny, kNone, sizeof(_tagLOGON_SUCCEED), kTextIf1,
     [](CoreImpl& c, D& d, const Reply& r) {
         // The logon record and the name are stored first, so a delegate that asks for them inside
         // onLogonSucceed gets the new ones.
         c.onLogonSucceed(r.data, r.length);
         return d.onLogonSucceed();
     }},
    {GR_KEEP_DEPOSIT_LIMIT, kAny, kNone, 8, kTextIf1, words01<&D::onKeepDepositLimit>},
    {GR_NOT_QUICK_REG_USER, kAny, kNone, 0, kTextIf1, plain<&D::onNotQuickRegUser>},
    {GR_NEW_GAME_VERSION_A, kAny, kNone, 0, kText, plain<&D::onNewGameVersion>},
    {GR_NEW_GAME_VERSION_B, kAny, kNone, 0, kText, plain<&D::onNewGameVersion>},
    {GR_NEW_GAME_VERSION_C, kAny, kNone, 0, kText, plain<&D::onNewGameVersion>},
    {GR_NEW_GAME_VERSION_D, kAny, kNone, 0, kText, plain<&D::onNewGameVersion>},
    {GR_USER_LOCKED, kAny, kNone, 0, kText, plain<&D::onUserLocked>},
    {GR_USER_FORBIDDEN, kAny, kNone, 0, kText, plain<&D::onUserForbidden>},
    {GR_FORBID_EXPIRATION, kAny, kNone, 0, kText, plain<&D::onForbidExpiration>},
    {GR_FORBID_UNEXPIRATION, kAny, kNone, 4, kTextIf1, word0<&D::onForbidUnexpiration>},
    {GR_KICKED_LOGON_AGAIN, kAny, kNone, 0, kTextIf1, plain<&D::onKickedOffLogonAgain>},
    {GR_KICKED_BY_ADMIN_B, kAny, kNone, 0, kTextIf1, plain<&D::onKickedOffByAdmin>},
    {GR_HALL_SERVERS_PUSH, kAny, kNone, kListHead20, kText,
     [](CoreImpl&, D&, const Reply& r) {
         // A pushed list needs no pending request, so it can arrive at any time. It is handed to
         // saveHallSvr without a delegate call.
         std::vector<_tagSERVER> servers = recordsAfter<_tagSERVER>(r.data, r.length, kListHead20);
         ServerLists::saveHallSvr(static_cast<int>(servers.size()), servers.data());
         return 0;
     }},
    {GR_ROOM_USERS, kAny, kNone, kListHead20, kNothing,
     [](CoreImpl& c, D&, const Reply& r) {
         // onGetRoomUsers reads the count in word 0 unchecked and relies on this row's minimum for
         // it.
         c.onGetRoomUsers(r.data, r.length);
         return 0;
     }},
    {GR_GAME_LEVEL, kAny, kNone, 4, kTextIf1,
     [](CoreImpl&, D& d, const Reply& r) { return d.onGetGameLevelOk(r.textToEnd(4).c_str()); }},
    {GR_SYSTEM_MESSAGE, kAny, kNone, 0, kTextIf1,
     [](CoreImpl&, D& d, const Reply& r) { return d.onSystemMessage(r.copy().c_str(), r.length); }},
    {GR_MATCH_FINISHED, kAny, kNone, 0, kTextIf1, plain<&D::onMatchFinished>},
    {GR_PAY_RESULT, kAny, kNone, sizeof(_tagPAY_RESULT), kText,
     [](CoreImpl&, D& d, const Reply& r) {
         // The delegate gets a pointer to this local copy, which is valid only during the call.
         _tagPAY_RESULT pay;
         memcpy(&pay, r.data, sizeof(pay));
         return d.onPayResult(&pay);
     }},
};

// Lists the code and operation of each row in table order, so the table's coverage can be
// inspected without exposing the handlers. Rows for any operation appear with kAnyOp as their
// second value.
std::vector<std::pair<int, int>> CoreImpl::replyRows() {
    std::vector<std::pair<int, int>> rows;
    for (const ReplyRule& rule : kReplyRules) rows.emplace_back(rule.code, rule.op);
    return rows;
}

// The first match in table order wins. A kAny row placed above a row that names an operation for
// the same code would hide it, so specific rows must come first.
const CoreImpl::ReplyRule* CoreImpl::findReplyRule(int code, int op) {
    for (const ReplyRule& rule : kReplyRules)
        if (rule.code == code && (rule.op == op || rule.op == kAnyOp)) return &rule;
    return nullptr;
}

void CoreImpl::dispatch(int code, int op, bool matched, const char* data, int length, bool sessionMatch) {
    const ReplyRule* rule = findReplyRule(code, op);
    // An unmet need is treated like a missing row, so the user still gets the general text. A
    // success reply with a foreign session, for instance, never runs the handler of the pending
    // operation.
    if (rule && rule->needs == Needs::AwaitedReply && !matched) rule = nullptr;
    if (rule && rule->needs == Needs::Session && !sessionMatch) rule = nullptr;
    if (!rule) {
        generalText(code);
        return;
    }
    // This check is what makes the handlers' unchecked reads valid, so a handler that reads
    // further needs a larger minimum in its row. For example, GR_DEPOSIT_NOT_ENOUGH during
    // OP_ENTER_ROOM reads two words: with a matching session, 4 bytes are refused and 8 are
    // accepted.
    if (length < rule->minLength) {
        HC_LOGW("CoreImpl::onDataReceived: code %d (op %d) refused, %d bytes of %d", code, op, length,
                rule->minLength);
        return;
    }
    const Reply reply{code, op, data, length};
    // A row without a handler counts as result 0, so only Then::Text makes it show anything.
    const int r = rule->call ? rule->call(*this, *delegate_, reply) : 0;
    if (rule->then == Then::Text || (rule->then == Then::TextIf1 && r == 1)) generalText(code);
}

// 70000 and 69996: keeps the enter-room and player records; a player without a table or chair asks
// for one (1: the general text follows), otherwise the delegate hears of the entry.
int CoreImpl::roomEntered(ICoreDelegate& d, const Reply& r, bool cloaking) {
    inRoom_ = 1;
    // Must come before the test below, which reads the table and chair numbers from the player
    // record stored here.
    onEnterRoomOk(r.data, r.length);
    d.fillGamePlayer();
    // Either number being -1 is enough: table 3 with chair -1 still asks. The delegate's entry
    // call is then skipped, and the 1 makes the TextIf1 row show the general text.
    if (player_.tableNo == -1 || player_.chairNo == -1) {
        if (cloaking)
            askEnterGame(d.getCurrentRoomId());
        else
            getNewTable(d.getCurrentAreaId(), d.getCurrentRoomId(), -1);
        return 1;
    }
    return cloaking ? d.onEnterCloakingRoomOk() : d.onEnterRoomOk();
}

void CoreImpl::onLogonSucceed(const char* data, int length) {
    // Called from the GR_LOGON_SUCCEED row, whose minimum guarantees a full _tagLOGON_SUCCEED. The
    // name becomes lastName_ only here, so a refused logon does not replace the earlier one
    // through this path.
    copyHallRecord(logon_, data, static_cast<size_t>(length));
    lastName_ = loginName_;
}

bool CoreImpl::onEnterRoomOk(const char* data, int length) {
    // The record is the enter-room struct followed directly by 128 bytes of player data. If either
    // part is incomplete, both members keep their old contents and the result is false.
    if (length < static_cast<int>(sizeof(enterRoom_)) + 128) return false;
    memcpy(&enterRoom_, data, sizeof(enterRoom_));
    // Only 128 bytes arrive for the player, so clearing first keeps fields beyond them from
    // holding data of an earlier room. player_ must be at least 128 bytes in size.
    memset(&player_, 0, sizeof(player_));
    memcpy(&player_, data + sizeof(enterRoom_), 128);
    return true;
}

void CoreImpl::onGetRooms(const char* data, int length) {
    int n = wholeRecords(word(data, 0), length, sizeof(_tagLIST_HEAD16), sizeof(_tagROOM));
    engine::Array* rooms = engine::Array::createWithCapacity(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const char* p = data + sizeof(_tagLIST_HEAD16) + sizeof(_tagROOM) * i;
        // insertByLayOrder chooses each room's place in the array, so the order in which the
        // server sent the rooms need not be the order the delegate sees.
        IRoom::insertByLayOrder(rooms, IRoom::createWithData(p, sizeof(_tagROOM)));
    }
    // Called for an empty list as well, so the delegate gets an answer to its request even when
    // there are no rooms.
    delegate_->onGetRoomsSucceed(rooms);
}

void CoreImpl::onGetRoomUsers(const char* data, int length) {
    // The count is limited to the whole records that arrived, so a truncated record gives a
    // shorter list, and one with only a head gives an empty one.
    std::vector<UserItem> items = recordsAfter<UserItem>(data, length, sizeof(_tagLIST_HEAD20));
    delegate_->onGetRoomUsersOk(items);
}
