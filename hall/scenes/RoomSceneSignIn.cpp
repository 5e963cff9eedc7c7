// The lobby's sign-in: the credential sources, the login layer's actions, refused logins, the logon
// and the user's game information that completes it, and the connection errors.
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "hall/core/CoreImpl.h"
#include "hall/core/GameConfig.h"
#include "hall/core/HallCore.h"
#include "hall/core/HallInterface.h"
#include "hall/core/HallProtocol.h"
#include "hall/core/ICore.h"
#include "hall/core/IUserGameInfo.h"
#include "hall/core/SafeFormat.h"
#include "hall/core/UserData.h"
#include "hall/scenes/LoginLayer.h"
#include "hall/scenes/MoneyBoxPlane.h"
#include "hall/scenes/QuickSignupResultDialog.h"
#include "hall/scenes/ResetPwdScene.h"
#include "hall/scenes/RoomScene.h"
#include "hall/scenes/RoomSceneShared.h"
#include "hall/scenes/SignupScene.h"
#include "hall/ui/AudioEngine.h"
#include "hall/ui/Base64.h"
#include "hall/ui/HallDialogListeners.h"
#include "hall/ui/JniUtils.h"
#include "hall/ui/PushUtils.h"
#include "hall/ui/Toast.h"
#include "platform/engine/art/SpriteFrame.h"
#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/base/Array.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/controls/ControlButton.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/nodes/LabelTTF.h"
#include "platform/engine/nodes/Scale9Sprite.h"
#include "platform/engine/nodes/Scene.h"
#include "platform/engine/nodes/Sprite.h"
#include "platform/engine/services/UserDefault.h"

using namespace lobby;

namespace {

// Size in bytes of one deciphered credential block, and the most that fieldText reads from a
// field.
constexpr size_t kBlock = 32;

std::string gbkOf(const std::string& utf8) {
    return Charset::convertText(Charset::UTF8_TO_GBK, utf8.c_str(), static_cast<long>(utf8.size()));
}

// The bytes need not be terminated: strnlen stops at the first zero or at 32 bytes, so a field
// filled to its last byte still yields exactly 32 characters instead of running on into what
// follows.
std::string fieldText(const void* bytes) {
    const char* p = static_cast<const char*>(bytes);
    return std::string(p, strnlen(p, kBlock));
}

bool nonEmpty(const char* s) {
    return s && *s;
}

}  // namespace

// Anything but one block leaves the text empty: the login is still sent, and the hall's refusal then
// opens the login layer.
std::string RoomScene::decodeHandOver(const char* base64, bool (*decipher)(char*, const unsigned char*)) {
    // The zeroed extra byte keeps a terminator behind a plain text that fills all 32 bytes.
    char plain[kBlock + 1] = {};
    std::vector<unsigned char> block;
    // A null hand-over gives -1 and so takes the same path as a text that decodes to the wrong
    // length.
    const int n = base64 ? base64Decode(base64, static_cast<unsigned>(strlen(base64)), block) : -1;
    if (n != static_cast<int>(kBlock)) {
        HC_LOGW("RoomScene: a credential hand-over is not one %zu-byte block", kBlock);
        return std::string();
    }
    decipher(plain, block.data());
    return fieldText(plain);
}

// ---- listeners

NextTimeListener* NextTimeListener::create(RoomScene* lobby) {
    // The listener is autoreleased, so the caller must not delete it, and whoever needs it beyond
    // the current frame has to retain it. Null means the allocation failed.
    NextTimeListener* l = new (std::nothrow) NextTimeListener();
    if (!l) return nullptr;
    l->lobby_ = lobby;
    l->autorelease();
    return l;
}

void NextTimeListener::onPositiveClick() {
    if (lobby_) lobby_->onNextTimeClicked();
}

ModifyNowListener* ModifyNowListener::create(RoomScene* lobby) {
    ModifyNowListener* l = new (std::nothrow) ModifyNowListener();
    if (!l) return nullptr;
    l->lobby_ = lobby;
    l->autorelease();
    return l;
}

// In the quick sign-up result dialog the change of account data sits on the negative button, while
// the positive one puts it off through NextTimeListener.
void ModifyNowListener::onNegativeClick() {
    if (lobby_) lobby_->onModifyNowClicked();
}

void RoomScene::onModifyNowClicked() {
    // Takes the same path as a tap on the header; there is no real control event here, hence the
    // null sender and 0.
    onHeaderClicked(nullptr, 0);
}

// ---- the hall's version check and room list

void RoomScene::onCheckVersionSucceed() {
    // A hall that must be updated first goes the update's way, not to sign-in.
    if (hallCore_->needUpdateHall()) {
        hallCore_->gotoUpdate();
        return;
    }
    // A repeated version answer must not ask for the areas twice. The flag is cleared once the
    // rooms arrive, when a sign-in starts and when the connection fails; left set after a lost
    // request, it would block every later request for the list.
    if (areasRequested_) return;
    HC_LOGI("RoomScene: hall version checked, asking for the areas");
    areasRequested_ = true;
    core_->getAreas();
}

void RoomScene::onGetRoomsFinished() {
    // The safebox amounts its dialog saved or took out while the cached purse did not know yet.
    engine::UserDefault* store = engine::UserDefault::getInstance();
    const struct {
        const char* key;
        int direction;
    } corrections[] = {{"saveDeposit", 1}, {"takeTheDeposit", 0}};
    for (const auto& c : corrections) {
        const int value = store->getIntegerForKey(c.key, 0);
        if (value == -1) continue;
        hallCore_->onUpdateDeposit(value, c.direction);
        // The amount is zeroed and flushed right after it is applied, so that the next room list,
        // or a restart, does not count it again: a stored saveDeposit of 500 is passed on once as
        // (500, 1).
        store->setIntegerForKey(c.key, 0);
        store->flush();
    }
    areasRequested_ = false;
    if (config().isAreaPanelSupport()) {
        createAreaPanels();
    } else {
        removeChildByTagIfAny(kTileLayerTag);
        createRoomPanels();
    }
    // The panels exist by now. Game information that is already cached fills the labels at once;
    // then a logged-on user only has it queried afresh, while anyone else goes through the choice
    // of credentials.
    const int flags = hallCore_->getFlags();
    if (flags & HallCore::kFlagUserGameInfo) onQueryUserGameInfo();
    if (flags & HallCore::kFlagLoggedOn)
        hallCore_->queryUserGameInfo();
    else
        startLogin(false);
}

// ---- choosing the credentials

void RoomScene::startLogin(bool signupDone) {
    startLoginNormal(signupDone);
}

// Gate in front of the login, sign-up and password reset actions. On false the player has already
// been shown the reason, so callers just return.
bool RoomScene::versionCanGoHead() {
    if (!core_->needWaitVersion()) return true;
    showDialog(text("HLS_VERSION_UPDATING"), nullptr, nullptr);
    return false;
}

// Picks one credential source, first match wins: typed in the login layer, a just registered or
// reset account, the launcher's hand-over, the inside hand-over, the saved list. With none of them
// the hall is asked for a quick sign-up. signupDone is remembered for onSignupResult, which runs
// only after the user's game information has arrived.
void RoomScene::startLoginNormal(bool signupDone) {
    signupPending_ = signupDone;
    if (!versionCanGoHead()) return;
    areasRequested_ = false;
    const int flags = hallCore_->getFlags();
    std::string name;
    std::string password;
    const char* source = nullptr;
    // Typed credentials stay pending until the hall accepts or refuses them, so a sign-in
    // restarted after a lost connection sends them again instead of falling back to a saved
    // account.
    if (typedLoginPending_) {
        name = typedGbName_;
        password = typedPassword_;
        source = "typed";
    } else if (flags & (HallCore::kFlagRegistered | HallCore::kFlagPasswordReset)) {
        name = core_->getLastGbName();
        password = core_->getLastPwd();
        source = "new account";
    } else if (nonEmpty(JniUtils_getNameFromQmr()) && nonEmpty(JniUtils_getPwdFromQmr()) &&
               launcherHandOvers_ == 0) {
        name = gbkOf(decodeHandOver(JniUtils_getNameFromQmr(), &UserData::decryptInfoFromQmr));
        password = decodeHandOver(JniUtils_getPwdFromQmr(), &UserData::decryptInfoFromQmr);
        // Counted even if decoding gave empty text, so the launcher's hand-over is tried once and
        // a later sign-in moves on to the next source.
        ++launcherHandOvers_;
        source = "launcher";
    } else if (nonEmpty(JniUtils_insideName()) && !core_->getOpenedInside()) {
        name = decodeHandOver(JniUtils_insideName(), &UserData::decryptName);
        password = nonEmpty(JniUtils_insidePwd())
                       ? decodeHandOver(JniUtils_insidePwd(), &UserData::decryptName)
                       : std::string();
        // Marks the inside hand-over as used in the core; the test above then passes it over on
        // the next sign-in.
        core_->setOpenedInside(1);
        source = "inside";
    } else {
        _tagUSERLIST_USER20 records[UserData::kMaxUsers];
        memset(records, 0, sizeof(records));
        int count = 0;
        int lastUserId = 0;
        UserData::getUserList20(count, lastUserId, records);
        if (count > 0) {
            // The account used last is preferred, with the first record as fallback. With ids 7,
            // 9, 12 and lastUserId 9 the second record is chosen; with lastUserId 20 it is the
            // first. The loop is also bounded by kMaxUsers because count comes from outside the
            // array.
            const _tagUSERLIST_USER20* chosen = &records[0];
            for (int i = 0; i < count && i < UserData::kMaxUsers; ++i)
                if (records[i].userId == lastUserId) {
                    chosen = &records[i];
                    break;
                }
            if (chosen->remember == 0) {
                HC_LOGI("RoomScene: the saved account keeps no password; the login layer opens");
                createLoginLayer();
                return;
            }
            // Saved names are UTF-8 while the login takes GBK, hence the conversion; the password
            // is passed on as stored.
            name = gbkOf(fieldText(chosen->name));
            password = fieldText(chosen->password);
            source = "saved account";
        }
    }
    // The flags are spent here whichever source was chosen, so an old registration or reset does
    // not decide a later sign-in.
    hallCore_->clearFlags(HallCore::kFlagRegistered | HallCore::kFlagPasswordReset);
    if (source) {
        HC_LOGI("RoomScene: logging in (%s)", source);
        core_->login(name.c_str(), password.c_str());
    } else {
        HC_LOGI("RoomScene: quick sign-up");
        core_->quickSignup();
    }
}

bool RoomScene::login(const char* name, const char* password) {
    return loginNormal(name, password);
}

// Checks the input locally before anything is sent and returns true only if a login went out. On
// false the login layer stays open under the dialog, so the player can correct the entry.
bool RoomScene::loginNormal(const char* name, const char* password) {
    if (!versionCanGoHead()) return false;
    const std::string typed = name ? name : "";
    const std::string gb = gbkOf(typed);
    std::string message;
    // The name is checked in both encodings, and the check supplies the text shown on refusal.
    if (!core_->checkLoginName(gb.c_str(), typed.c_str(), message)) {
        showDialog(message.c_str(), OnPositiveClickListener::create(), nullptr);
        return false;
    }
    // A null password counts as length 0 and is refused here, so login below never receives null.
    // Both limits are inclusive: 6 and 16 bytes pass, 5 and 17 do not.
    const size_t length = password ? strlen(password) : 0;
    if (length < 6 || length > 16) {
        showDialog(SafeFormat::format(text("HLS_PASSWORDLEN_LIMIT"), 6, 16).c_str(), nullptr, nullptr);
        return false;
    }
    hallCore_->clearFlags(HallCore::kFlagRegistered);
    removeChildByTagIfAny(kLoginLayerTag);
    HC_LOGI("RoomScene: logging in (login layer)");
    core_->login(gb.c_str(), password);
    return true;
}

void RoomScene::createLoginLayer() {
    // The new layer is created before the old one is removed, so a failed creation leaves an open
    // layer in place.
    LoginLayer* layer = LoginLayer::create();
    if (!layer) return;
    removeChildByTagIfAny(kLoginLayerTag);
    layer->setTouchPriority(kLoginLayerPriority);
    layer->setPosition(engine::Point(0, 0));
    addChild(layer, 5, kLoginLayerTag);
    layer->setListener(this);
}

void RoomScene::switchUser() {
    createLoginLayer();
}

void RoomScene::onSwitchUserClicked(engine::Ref*, unsigned int) {
    HallInterface::recordHallEvent(6);
    AudioEngine::shareAudioEngine()->playPressEffect();
    switchUser();
}

// ---- the login layer's actions

void RoomScene::onLoginClicked(const char* name, const char* password) {
    // Stored before the checks in login, in the GBK form that startLoginNormal sends, so that a
    // restarted sign-in can repeat the attempt.
    typedLoginPending_ = true;
    typedGbName_ = gbkOf(name ? name : "");
    typedPassword_ = password ? password : "";
    login(name, password);
}

void RoomScene::onSignUpClicked() {
    if (!versionCanGoHead()) return;
    removeChildByTagIfAny(kLoginLayerTag);
    if (engine::Scene* signup = SignupScene::scene()) engine::Director::getInstance()->pushScene(signup);
}

void RoomScene::onQuickSignUpClicked() {
    if (!versionCanGoHead()) return;
    removeChildByTagIfAny(kLoginLayerTag);
    HC_LOGI("RoomScene: quick sign-up");
    core_->quickSignup();
}

void RoomScene::onLostPwdClicked(const char* name) {
    if (!versionCanGoHead()) return;
    hallCore_->logout();
    removeChildByTagIfAny(kLoginLayerTag);
    if (engine::Scene* reset = ResetPwdScene::scene(name)) engine::Director::getInstance()->pushScene(reset);
}

// ---- refused logins and sign-ups

void RoomScene::onLoginObjectNotExsit() {
    // Refused credentials must not be repeated: with the flag still set, the next startLogin would
    // send the same ones again.
    typedLoginPending_ = false;
    showDialog(text("HLS_USERNAME_NOT_EXIST"), CloseLoginErrBoxListener::create(this), nullptr);
}

void RoomScene::onLoginPasswordWrong() {
    typedLoginPending_ = false;
    showDialog(text("HLS_PASSWORD_WRONG"), CloseLoginErrBoxListener::create(this), nullptr);
}

// Once the refusal has been read, a fresh login layer opens for another try.
void RoomScene::onCloseLoginErrBoxButtonClick() {
    switchUser();
}

// The hall refused a quick sign-up (the name it chose exists): its text, and the login layer to go on
// from.
void RoomScene::onSignUpObjectExist() {
    // No account came of it, so both marks go; otherwise the next successful login would announce
    // a sign-up result.
    signupPending_ = false;
    hallCore_->clearFlags(HallCore::kFlagQuickSignUp);
    const char* refusal = StringUtils::getReturnString(UR_OBJECT_EXIST);
    showDialog(refusal && *refusal ? refusal : text("HLS_OBJECT_EXIST"),
               CloseLoginErrBoxListener::create(this), nullptr);
}

void RoomScene::onRegUserOk() {
    // Drops a button tap that was waiting, then logs the new account in; true makes onSignupResult
    // report the sign-up at the end of that login.
    waitingButton_ = 0;
    startLogin(true);
}

// ---- the logon and the user's game information

int RoomScene::savedRememberFlag(const std::string& utf8Name) {
    _tagUSERLIST_USER20 records[UserData::kMaxUsers];
    memset(records, 0, sizeof(records));
    int count = 0;
    int lastUserId = 0;
    UserData::getUserList20(count, lastUserId, records);
    for (int i = 0; i < count && i < UserData::kMaxUsers; ++i)
        if (fieldText(records[i].name) == utf8Name) return records[i].remember != 0 ? 1 : 0;
    return -1;
}

void RoomScene::loginSucess(int userId) {
    const std::string name = core_->getLastUtf8Name();
    // The password is kept only when the player wants it: the choice made at sign-up, and an account
    // saved without its password stays so.
    const bool remember = core_->impl()->getRememberPassword() && savedRememberFlag(name) != 0;
    const std::string password = remember ? core_->getLastPwd() : std::string();
    UserData::saveUserList20(name.c_str(), userId, remember, password.c_str());
    // A delay of 0 puts the label and head updates on the scheduler's next pass instead of running
    // them inside the hall's answer.
    scheduleOnce(schedule_selector(RoomScene::updateLoginedScene), 0);
}

void RoomScene::onLogonSucceed() {
    typedLoginPending_ = false;
    hallCore_->setObtainedFeedbackMsgListOnce(false);
    HC_LOGI("RoomScene: logged on as user %d", core_->getUserId());
    loginSucess(core_->getUserId());
    if (config().isXingeSupport() && !config().isNoLauncherGame())
        xg_registerPush(std::to_string(core_->getUserId()).c_str());
    if (config().isPaySupport()) HallInterface::payInit(core_->getUserId());
}

void RoomScene::updateLoginedScene(float) {
    loadSheets();
    if (nameLabel_) {
        // Clears the box left by a previous name; otherwise the width measured below would be that
        // box's and not the text's. A name 150 wide then stays unboxed, while one 240 wide is
        // boxed to 192 x 30.
        nameLabel_->setDimensions(engine::Size());
        nameLabel_->setString(core_->getLastUtf8Name());
        if (nameLabel_->getContentSize().width > kNameMaxWidth)
            nameLabel_->setDimensions(engine::Size(kNameMaxWidth, kNameBoxHeight));
    }
    hallCore_->queryUserGameInfo();
    if (headButton_) {
        const char* head = headPicture();
        const unsigned int states[] = {engine::kControlStateNormal, engine::kControlStateHighlighted};
        // Each state gets a sprite of its own, as the button holds one background node per state.
        for (unsigned int state : states)
            if (engine::Scale9Sprite* picture = engine::Scale9Sprite::createWithSpriteFrameName(head))
                headButton_->setBackgroundSpriteForState(picture, static_cast<engine::ControlState>(state));
    }
}

// Redraws the lobby from the cached information without asking the hall, so it can be called after
// any change to the purse. It does nothing while no information is cached.
void RoomScene::onQueryUserGameInfo() {
    IUserGameInfo* info = core_->getUserGameInfo();
    if (!info) return;
    if (silverLabel_)
        silverLabel_->setString(SafeFormat::format(text("HLS_ROOM_DESPOIT_NOTITLE"), info->getDeposit()));
    if (scoreLabel_)
        scoreLabel_->setString(std::string(text("HLS_ROOM_SCORE")) + std::to_string(info->getScore()));
    if (config().isMemberSupport() && memberDiamond_) {
        // Only the lowest bit of the user type counts: 3 switches to the diamond frame, 2 leaves
        // the present frame. The icon is shown in both cases.
        if (core_->getUserType() & 0x1) {
            if (engine::SpriteFrame* frame =
                    engine::SpriteFrameCache::getInstance()->spriteFrameByName("room_playerdiamond.png"))
                memberDiamond_->setDisplayFrame(frame);
        }
        memberDiamond_->setVisible(true);
    }
    // Game updates wait while the hall itself has to be updated.
    if (!hallCore_->needUpdateHall()) DealGameUpdate();
}

// Last step of signing in: the logon schedules updateLoginedScene, which queries the information
// that arrives here. Only now are the sign-up result and a button tapped earlier dealt with, after
// the labels have been refreshed.
void RoomScene::onQueryUserGameInfoSucceed() {
    onQueryUserGameInfo();
    engine::Array* rooms = hallCore_->getRooms();
    HC_LOGI("RoomScene: lobby entry reached (%zu rooms)", rooms ? rooms->count() : static_cast<size_t>(0));
    onSignupResult();
    onWaitingButton();
    OnGetWelfareConfig();
    if (feedbackClient_) {
        FeedbackClientParaGettor gettor;
        FeedbackParas paras = gettor.initFeedbackParas(gameData_);
        paras["curLayer"] = "RoomScene";
        feedbackClient_->setClientParas(paras);
    }
}

void RoomScene::onSignupResult() {
    if (signupPending_) {
        // A quick sign-up chose the name and password itself, so the player is shown both; an
        // ordinary sign-up gets a plain message.
        if (hallCore_->getFlags() & HallCore::kFlagQuickSignUp) {
            HallInterface::recordHallEvent(78);
            removeChildByTagIfAny(kMessageDialogTag);
            if (QuickSignupResultDialog* dialog = QuickSignupResultDialog::create(
                    NextTimeListener::create(this), ModifyNowListener::create(this))) {
                dialog->setPosition(engine::Point(0, 0));
                removeChildByTagIfAny(kQuickSignUpResultTag);
                addChild(dialog, 1000, kQuickSignUpResultTag);
                dialog->setAccountAndPwd(core_->getLastUtf8Name().c_str(), core_->getLastPwd().c_str());
            }
        } else {
            showDialog(text("HLS_SINGUP_SUCCEED"), NextTimeListener::create(this), nullptr);
        }
    }
    // Cleared on every pass, because this answer also comes after later refreshes and the result
    // must be shown only once.
    signupPending_ = false;
    hallCore_->clearFlags(HallCore::kFlagQuickSignUp);
}

// ---- pay results and money answers

void RoomScene::onPayResult(_tagPAY_RESULT* result) {
    if (!result) return;
    IUserGameInfo* info = core_->getUserGameInfo();
    // Kind 0 is a deposit, going to the game purse for target 2 and to the safebox otherwise; kind
    // 1 is score. Other kinds are ignored. Without cached information the label stays as it is,
    // but the toast still appears.
    if (result->kind == 0) {
        if (result->target == 2) {
            if (silverLabel_ && info)
                silverLabel_->setString(
                    SafeFormat::format(text("HLS_ROOM_DESPOIT_NOTITLE"), info->getDeposit()));
            Toast::show(text("HLS_PAYRESULT_DEPOSIT2GAME"), Toast::kLong, this);
        } else {
            Toast::show(text("HLS_PAYRESULT_DEPOSIT2SAFEBOX"), Toast::kLong, this);
        }
    } else if (result->kind == 1) {
        // The package's score text is the label's prefix, as the game information's refresh writes it.
        if (scoreLabel_ && info)
            scoreLabel_->setString(std::string(text("HLS_ROOM_SCORE")) + std::to_string(info->getScore()));
        Toast::show(text("HLS_PAYRESULT_SCORE"), Toast::kLong, this);
    }
}

void RoomScene::onBuyVipResultFailed() {
    showDialog(text("HLS_PAY_FOR_VIP_FAILED"), nullptr, nullptr);
}

void RoomScene::onTakeSalaryDepositSucceed() {
    removeChildByTagIfAny(kSalaryTag);
    Toast::show(text("HLS_SALARY_GOT"), Toast::kShort, this);
    // The salary has just been taken, so an open safebox shows 0 left to collect.
    if (MoneyBoxPlane* box = getSafeBox()) box->updatePlaneSalary(0);
}

void RoomScene::onTransferSafeDepositSucceed() {
    // The open dialog settles its own amounts first, then the lobby's labels are redrawn from the
    // cache. Moves in both directions end here.
    if (MoneyBoxPlane* box = getSafeBox()) box->updateTransferDeposit();
    onQueryUserGameInfo();
}

void RoomScene::onTransferBackDepositSucceed() {
    onTransferSafeDepositSucceed();
}

// ---- connection trouble

void RoomScene::processConnectError() {
    // The answer to a pending area request will not come any more; with the flag left set,
    // onCheckVersionSucceed would not ask again after reconnecting.
    areasRequested_ = false;
    waitingButton_ = 0;
    connectErrorShown_ = true;
    HC_LOGW("RoomScene: connection lost");
    BaseScene::processConnectError();
}

// The lobby opens again and, on entering the stage, signs in again: at once when the hall connection
// is back, else after the client's reconnection (its failure brings this dialog back).
void RoomScene::onConnectErrorPositiveClick() {
    areasRequested_ = false;
    waitingButton_ = 0;
    hallCore_->logout();
    removeChildByTagIfAny(kShopTag);
    BaseScene::onConnectErrorPositiveClick();
}

void RoomScene::onUnexpectionListener() {
    removeChildByTagIfAny(kOldDialogTag);
    connectErrorShown_ = true;
    BaseScene::onUnexpectionListener();
}
