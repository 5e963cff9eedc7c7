// The lobby's web services over HTTP: the welfare chain (present count, configuration, the safe box's
// amount, the decision, the application), the pay-activity polls and the activity button's badge, the
// announcement ticker, the promotion award and the device-binding page in the browser. Every query
// value is escaped; the keys are settings and never logged.

#include <json/json.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>

#include "hall/core/GameConfig.h"
#include "hall/core/GameData.h"
#include "hall/core/HallCore.h"
#include "hall/core/ICore.h"
#include "hall/core/IUserGameInfo.h"
#include "hall/core/SafeFormat.h"
#include "hall/scenes/RoomScene.h"
#include "hall/scenes/RoomSceneShared.h"
#include "hall/services/ActivityService.h"
#include "hall/services/WelfareLayer.h"
#include "hall/services/dituiDialog.h"
#include "hall/ui/AudioEngine.h"
#include "hall/ui/JniUtils.h"
#include "hall/ui/Toast.h"
#include "network/util/MD5.h"
#include "platform/engine/actions/ActionInterval.h"
#include "platform/engine/base/JsonText.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/controls/ControlButton.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/nodes/LabelTTF.h"
#include "platform/engine/nodes/LayerColor.h"
#include "platform/engine/nodes/Sprite.h"
#include "platform/engine/services/HttpClient.h"
#include "platform/engine/services/HttpRequest.h"
#include "platform/engine/services/HttpResponse.h"
#include "platform/engine/services/UrlEscape.h"
#include "platform/engine/services/UserDefault.h"

using namespace lobby;

namespace {

// One above the announcement strip, which is added at 0.
constexpr int kWelfareNoticeZ = 1;
constexpr int kWelfareTouchPriority = -130;
// The badge climbs this far and comes down by the same amount, so a complete hop ends where it
// began.
constexpr float kBadgeJump = 20.0f;
// Room for 31 characters and the terminator, which is the longest device value idOf returns.
constexpr size_t kIdBuffer = 32;

// The time as text in milliseconds, made by appending zeros to whole seconds: 1700000000 becomes
// "1700000000000". No multiplication takes place, so a 32-bit time type cannot overflow here.
std::string seconds000(std::time_t seconds) {
    return std::to_string(static_cast<long long>(seconds)) + "000";
}

std::string esc(const std::string& value) {
    return engine::urlEscape(value);
}

// A device value from a filler that writes into a zeroed 32-byte buffer (at most 31 characters).
std::string idOf(void (*fill)(char*)) {
    char buffer[256];
    // Zeroed first, so a filler that writes nothing yields an empty string instead of stack
    // garbage.
    std::memset(buffer, 0, sizeof buffer);
    fill(buffer);
    // strnlen stops at 31, so a longer value is cut there, and the length never depends on finding
    // a terminator.
    return std::string(buffer, strnlen(buffer, kIdBuffer - 1));
}

// idOf takes a plain function pointer and getHardId is a member function, so this wrapper stands
// between them.
void hardIdOf(char* out) {
    GameData::sharedGameData()->getHardId(out);
}

// The answer's JSON object, or false (a failed request, no body, not an object) with its log line.
bool objectOf(engine::HttpResponse* response, const char* what, Json::Value& out) {
    // Callers may pass the client's pointer straight on; a null one is treated like a failed
    // request.
    if (!response) {
        HC_LOGI("!response");
        return false;
    }
    if (!response->isSucceed()) {
        HC_LOGI("%s response failed, error code: %ld, tag:%s", what, response->getResponseCode(),
                response->getHttpRequest() ? response->getHttpRequest()->getTag().c_str() : "");
        return false;
    }
    // The object test matters as much as the parse: looking up a key in a JSON array or number is
    // an error in jsoncpp, and the callers do so without further checks.
    return engine::parseJsonText(response->getResponseDataString(), out) && out.isObject();
}

// Reads a JSON number as an int. A missing key looks up as a null value and gives 0, and so does a
// number sent as text, for which decimalOf exists. A fraction is cut towards zero, so 2.7 gives 2.
int intOf(const Json::Value& object, const char* key) {
    const Json::Value& v = object[key];
    if (v.isInt()) return v.asInt();
    if (v.isUInt() && v.asUInt() <= 0x7fffffffu) return static_cast<int>(v.asUInt());
    if (v.isDouble()) return static_cast<int>(v.asDouble());
    return 0;
}

// A count the service sends as a decimal text (a plain number is read too).
int decimalOf(const Json::Value& object, const char* key) {
    const Json::Value& v = object[key];
    if (v.isString()) {
        const std::string text = v.asString();
        char* end = nullptr;
        const long n = std::strtol(text.c_str(), &end, 10);
        // strtol reads the leading digits, so "12abc" gives 12, while "" and "abc" leave end at
        // the start and give 0. The range test keeps the cast from cutting bits off: with a 64-bit
        // long, "3000000000" gives 0; with a 32-bit long, strtol has already clamped it to
        // 2147483647.
        return end != text.c_str() && n >= -0x7fffffffL && n <= 0x7fffffffL ? static_cast<int>(n) : 0;
    }
    return intOf(object, key);
}

// Accepts true and false as well as whole numbers, where anything but 0 is true. A missing key or
// a text, even "true", counts as false.
bool boolOf(const Json::Value& object, const char* key) {
    const Json::Value& v = object[key];
    if (v.isBool()) return v.asBool();
    if (v.isIntegral()) return v.asLargestInt() != 0;
    return false;
}

std::time_t now() {
    return std::time(nullptr);
}

}  // namespace

namespace {

// Holds the lobby for as long as the request that carries it lives: through its answer, or until the
// client drops the request unanswered (when the client goes first).
struct LobbyHold {
    explicit LobbyHold(engine::Ref* lobby) : lobby(lobby) { lobby->retain(); }
    ~LobbyHold() { lobby->release(); }
    // A copy would release the lobby a second time for a single retain, so copying is ruled out.
    LobbyHold(const LobbyHold&) = delete;
    LobbyHold& operator=(const LobbyHold&) = delete;
    engine::Ref* lobby;
};

}  // namespace

// Sends a GET and hands the answer to done on arrival. The callbacks given to it capture the lobby
// as a bare pointer; that works because the hold stored beside done keeps the lobby alive until
// the request's callback is destroyed. It does not keep the lobby on the stage, so a callback that
// touches the display may still have to ask isRunning. If no request can be created, done is never
// called.
void RoomScene::sendGet(const std::string& url, const char* tag,
                        std::function<void(engine::HttpResponse*)> done) {
    engine::HttpRequest* request = engine::HttpRequest::create();
    if (!request) return;
    request->setRequestType(engine::HttpRequest::Type::Get);
    request->setUrl(url);
    request->setTag(tag);
    // std::function needs a callable that can be copied and LobbyHold cannot be, so copies of the
    // callback share one hold. The lobby is released when the last of them goes.
    auto hold = std::make_shared<LobbyHold>(this);
    request->setResponseCallback([done, hold](engine::HttpClient*, engine::HttpResponse* response) {
        if (done) done(response);
    });
    engine::HttpClient::getInstance()->send(request);
}

// ---- welfare

// The lobby itself is held by each request while it runs (sendGet).
void RoomScene::onRequestStartQuiet(int request) {
    HC_LOGI("onRequestStartQuiet(int request) %d", request);
}

// Like its counterpart for the start, this only writes a log line; no state depends on the two
// being paired.
void RoomScene::onRequestFinishQuiet(int request) {
    HC_LOGI("onRequestFinishQuiet(int request) %d", request);
}

void RoomScene::onWelfareClicked(engine::Ref*, unsigned int) {
    AudioEngine::shareAudioEngine()->playPressEffect();
    hideMorePlanet();
    // The sound and the closing of the extra menu happen for every press; only a press that passes
    // this test starts the queries.
    if (!buttonClickable(kWaitWelfare)) return;
    // Set before the first query, because the later steps read it to tell a press, which must end
    // in a dialog, from a quiet check, which at most shows the notice.
    welfareState_ = kWelfarePressed;
    OnGetWelfareConfig();
}

// Starts the chain without touching welfareState_, so the same steps serve the button and a quiet
// check. Each step starts the next one from its answer; a failed request ends the chain there.
void RoomScene::OnGetWelfareConfig() {
    HC_LOGI("get welfare config");
    if (!config().isWelfareSupport()) return;
    queryWelfarePresentCount();
}

// Builds the signed query shared by the welfare requests. The key is the MD5 of activity, user and
// time joined by bars, for example "12|345|1700000000000". The time comes in as a parameter so
// that the Time field and the key carry the same value; reading the clock twice could put them a
// second apart.
std::string RoomScene::getWelfareUrlParas(std::time_t seconds) const {
    const int actId = config().getWelfareActId();
    const int userId = gameData_ ? gameData_->getUserId() : 0;
    char keyText[96];
    // Two ints of at most 11 characters, two bars and a 64-bit time with its zeros need at most 47
    // characters, so the text fits without being cut.
    std::snprintf(keyText, sizeof keyText, "%d|%d|%s", actId, userId, seconds000(seconds).c_str());
    return "ActId=" + std::to_string(actId) + "&Time=" + seconds000(seconds) + "&Key=" + md5Hex(keyText) +
           "&UserId=" + std::to_string(userId) + "&UserName=" + esc(core_->getLastUtf8Name()) +
           "&SilverLocation=0&DeviceId=" + esc(ActivityService::deviceList()) + "&input_charset=UTF-8";
}

// The path must begin with a slash, as nothing is put between it and the base address.
std::string RoomScene::getWelfareUrl(const char* path, std::time_t seconds) const {
    return ActivityService::welfareBaseUrl(config().isWelfareDebug()) + path + "?" +
           getWelfareUrlParas(seconds);
}

// First step of the chain. Its results have to be stored before the configuration is asked for,
// since the decision in onQueryWelfareConfigSucceed rests on them. When the request fails, the
// earlier values stay and nothing is shown.
void RoomScene::queryWelfarePresentCount() {
    onRequestStartQuiet(kWelfareCheckRequest);
    sendGet(getWelfareUrl("/FloorReward/GetPresent", now()), "GET welfarepresentcount",
            [this](engine::HttpResponse* response) {
                Json::Value answer;
                if (!objectOf(response, "onQueryWelfarePresentCount", answer)) {
                    onRequestFinishQuiet(kWelfareCheckRequest);
                    return;
                }
                // Fields missing from the answer read as 0 or false, which leads to a refusal
                // later on, not to an award.
                presentCount_ = intOf(answer, "Count");
                welfareAllowed_ = boolOf(answer, "status");
                floorRewardCount_ = decimalOf(answer, "floorRewardCount");
                floorRewardUserCount_ = decimalOf(answer, "floorRewardUserCount");
                onQueryWelfarePresentCountComplete();
            });
}

void RoomScene::onQueryWelfarePresentCountComplete() {
    queryWelfareConfig();
}

void RoomScene::queryWelfareConfig() {
    sendGet(getWelfareUrl("/FloorReward/GetFAConfig", now()), "GET welfareconfig",
            [this](engine::HttpResponse* response) {
                Json::Value answer;
                if (!objectOf(response, "onQueryWelfareConfig", answer)) {
                    onRequestFinishQuiet(kWelfareCheckRequest);
                    return;
                }
                // Without a Limit object the lower limit is passed on as 0, so no sum of 0 or more
                // can fall below it and qualify. The daily and upper limits then keep the values
                // of an earlier answer.
                const Json::Value& limit = answer["Limit"];
                int lower = 0;
                if (limit.isObject()) {
                    dailyLimit_ = intOf(limit, "DailyLimitNum");
                    lower = intOf(limit, "LowerLimit");
                    welfareUpper_ = intOf(limit, "UpperLimit");
                }
                const int status = intOf(answer, "Status");
                HC_LOGI("status is %d", status);
                onQueryWelfareConfigComplete(status, lower);
            });
}

// Only status 1 goes on to the decision. With any other status a player who pressed the button is
// told, unless a message dialog is already up, and a quiet check ends without a word.
void RoomScene::onQueryWelfareConfigComplete(int status, int lowerLimit) {
    welfareLower_ = lowerLimit;
    if (status == 1) {
        // The safe box's amount comes back through onQuerySafeDepositSucceed while no safebox is open.
        core_->querySafeDeposit(core_->getUserId());
    } else if (welfareState_ == kWelfarePressed && !getChildByTag(kMessageDialogTag)) {
        showDialog(text("HLS_WELFARE_NOT_OPENED"), nullptr, nullptr);
    }
    // This marks the end of the HTTP part only. With status 1 the decision is still to come, when
    // the safe box's amount arrives.
    onRequestFinishQuiet(kWelfareCheckRequest);
}

// Decides whether the player qualifies: presents must be left, the service must allow it, and safe
// box plus purse must be below the lower limit. With a limit of 1000, amounts of 300 and 500
// qualify, while a sum of exactly 1000 does not. Both outcomes clear welfareAllowed_, so another
// safe box answer cannot grant again until a new present count has been fetched.
void RoomScene::onQueryWelfareConfigSucceed(int safeDeposit) {
    IUserGameInfo* info = core_->getUserGameInfo();
    // If the user's game info is not there, the purse counts as empty.
    const long long purse = info ? info->getDeposit() : 0;
    // In 64 bits: two amounts near the int limit must not wrap into a qualifying sum.
    const long long total = static_cast<long long>(safeDeposit) + purse;
    const bool under = total < static_cast<long long>(welfareLower_);
    if (presentCount_ > 0 && under && welfareAllowed_) {
        // createWelfareLayer takes its page from welfareState_, so the result must be stored
        // before the call; the earlier value is saved because it says whether the button was
        // pressed.
        const int remembered = welfareState_;
        welfareState_ = WelfareLayer::kQualifies;
        welfareAllowed_ = false;
        if (remembered == kWelfarePressed)
            createWelfareLayer();
        else
            createWelfareNotice();
        return;
    }
    // The order of the tests counts. With no presents left the result is kUsedUp whatever the sum.
    // With 2 left and 800 under a limit of 1000, only a missing permission can have led here, so
    // it is kTooMany. With 2 left and 1500, it is kNotQualified.
    const int result = presentCount_ <= 0 ? WelfareLayer::kUsedUp
                       : under            ? WelfareLayer::kTooMany
                                          : WelfareLayer::kNotQualified;
    welfareAllowed_ = false;
    if (welfareState_ == kWelfarePressed) {
        welfareState_ = result;
        createWelfareLayer();
    } else {
        // A quiet check keeps the reason to itself: it records the plain refusal and takes the
        // notice away.
        welfareState_ = WelfareLayer::kNotQualified;
        hideWelfareNotice();
    }
}

// Shows the welfare dialog for the current welfareState_, which the caller must have set to a
// WelfareLayer result beforehand.
void RoomScene::createWelfareLayer() {
    if (welfareNotice_) {
        welfareNotice_->removeFromParentAndCleanup(true);
        // Removing the notice may destroy it, so the pointer is cleared; createWelfareNotice
        // builds a new one when it finds null.
        welfareNotice_ = nullptr;
    }
    // For these two results the fourth argument is the daily limit; for the others it is the
    // number of presents left.
    const bool limits =
        welfareState_ == WelfareLayer::kNotQualified || welfareState_ == WelfareLayer::kUsedUp;
    WelfareLayer* dialog =
        WelfareLayer::create(welfareState_, welfareLower_, welfareUpper_,
                             limits ? dailyLimit_ : presentCount_, floorRewardCount_, dailyLimit_);
    if (!dialog) return;
    dialog->setWelfareListener(this);
    // The old dialog must go before the back key is switched off below. Its leaving switches the
    // key on again, which would undo the change if the order were reversed.
    removeChildByTagIfAny(kWelfareTag);
    dialog->setPosition(engine::Point(0, 0));
    addChild(dialog, WelfareLayer::kLobbyZ, kWelfareTag);
    dialog->setTouchPriority(kWelfareTouchPriority);
    // The dialog gives the back key back when it leaves the stage.
    setKeypadEnabled(false);
    HC_LOGI("RoomScene: welfare dialog shown (state %d)", welfareState_);
}

// Shows the small notice by the welfare button. It is built on first use and kept as a child of
// the lobby, so later calls only make it visible.
void RoomScene::createWelfareNotice() {
    if (!welfareNotice_) {
        // The notice is placed from the button's position and size, so without a button there is
        // nowhere to put it.
        if (!welfareButton_) return;
        engine::Sprite* frame = engine::Sprite::createWithSpriteFrameName("room_welfare_tipframe.png");
        if (!frame) return;
        if (engine::LabelTTF* line = engine::LabelTTF::create(text("HLS_WELFARE_NOTICE"), "Arial", 24)) {
            line->setColor(engine::Color3B(140, 85, 0));
            const engine::Size size = frame->getContentSize();
            line->setPosition(engine::Point(size.width / 2, size.height / 2));
            frame->addChild(line);
        }
        const engine::Size button = welfareButton_->getContentSize();
        const engine::Point at = welfareButton_->getPosition();
        frame->setAnchorPoint(engine::Point(0, 1));
        // The anchor makes this the frame's top left corner. For a button of 100 by 80 at (500,
        // 300) it lands at (530, 244), to the right of and below the button's position.
        frame->setPosition(engine::Point(at.x + 0.3f * button.width, at.y - 0.7f * button.height));
        addChild(frame, kWelfareNoticeZ);
        welfareNotice_ = frame;
    }
    welfareNotice_->setVisible(true);
}

void RoomScene::hideWelfareNotice() {
    // Hidden, not removed, so the next notice can use the same node.
    if (welfareNotice_) welfareNotice_->setVisible(false);
}

// Applies for the award with the same signed query. A failed request leaves the dialog and
// welfareState_ as they were.
void RoomScene::OnApplyWelfare() {
    onRequestStartQuiet(kWelfareApplyRequest);
    sendGet(getWelfareUrl("/FloorReward/SendSilver", now()), "GET applywelfare",
            [this](engine::HttpResponse* response) {
                Json::Value answer;
                if (!objectOf(response, "onQueryApplyWelfare", answer)) {
                    onRequestFinishQuiet(kWelfareApplyRequest);
                    return;
                }
                onQueryApplyWelfareComplete(intOf(answer, "status"));
            });
}

void RoomScene::onQueryApplyWelfareComplete(int status) {
    // The dialog may have been closed while the request ran. It is looked up by tag for that
    // reason, and the cast of a null result is null.
    if (auto* dialog = dynamic_cast<WelfareLayer*>(getChildByTag(kWelfareTag))) dialog->exitLayer();
    welfareState_ = WelfareLayer::kNotQualified;
    HC_LOGI("RoomScene: welfare application answered (status %d)", status);
    // Only a negative status is a refusal.
    if (status < 0) {
        showDialog(text("HLS_WELFARE_UNSATISEFIED"), nullptr, nullptr);
    } else {
        // The amount in the message is the upper limit from the last configuration answer; the
        // application's own answer is read for its status alone.
        showDialog(SafeFormat::format(text("HLS_WELFARE_GET_SUCCEEDED"), welfareUpper_).c_str(), nullptr,
                   nullptr);
        // After a success the user's game info is fetched again, as the amounts held here date
        // from before the award.
        hallCore_->queryUserGameInfo();
    }
    onRequestFinishQuiet(kWelfareApplyRequest);
}

// ---- pay activity

void RoomScene::getPayActivity(float) {
    // Poll number n waits for entry n of the table, and later polls stay on the last entry. With
    // three entries, polls 0, 1 and 2 use their own and poll 3 onwards uses index 2.
    const int n = static_cast<int>(sizeof kPayActivityIntervals / sizeof kPayActivityIntervals[0]);
    const float interval = kPayActivityIntervals[payActivityPolls_ < n ? payActivityPolls_ : n - 1];
    // The counter stops at the int maximum; wrapping to a negative value would pass the test above
    // and index in front of the table.
    if (payActivityPolls_ < 0x7fffffff) ++payActivityPolls_;
    // A shown badge means an award is known: nothing is asked until it is hidden again.
    if (activityBadge_ && !activityBadge_->isVisible()) checkPayActivity();
    // One chain at a time: a new start replaces the timer that runs.
    unschedule(schedule_selector(RoomScene::getPayActivity));
    // The next poll is timed from now, not from the answer, so a lost answer does not stop the
    // polling.
    scheduleOnce(schedule_selector(RoomScene::getPayActivity), interval);
}

// Builds the signed address of the award query. The key is hashed from the plain values, joined by
// bars in this order; escaping is applied only to what goes into the address. As in the welfare
// query, one time value serves both the key and the CreateTime field.
std::string RoomScene::getPayActivityUrl(std::time_t seconds) const {
    const int userId = core_->getUserId();
    const std::string devices = ActivityService::deviceList();
    const std::string key = md5Hex(ActivityService::signKey() + "|" + devices + "|" + std::to_string(userId) +
                                   "|" + seconds000(seconds));
    return ActivityService::baseUrl() +
           "MobileGameActivity/HasAwardByGameAbbr?UID=" + std::to_string(userId) +
           "&UserName=" + esc(core_->getLastUtf8Name()) + "&MobileGameAbbr=" + esc(config().getAppName()) +
           "&MobileDeviceID=" + esc(devices) + "&AppClientID=" + esc(config().getAppClientId()) +
           "&Key=" + key + "&CreateTime=" + seconds000(seconds);
}

void RoomScene::checkPayActivity() {
    // The query names a user, so it is not sent before a name and a positive user id are known.
    if (!config().isActivitySupport() || core_->getLastGbName().empty() || core_->getUserId() <= 0) return;
    sendGet(getPayActivityUrl(now()), "GET pay activity", [this](engine::HttpResponse* response) {
        // The request keeps the lobby in memory, but it may have left the stage by now, and then
        // the badge is left alone.
        if (isRunning() && response) {
            // Hidden first, so a failed or unreadable answer leaves no badge. Only a HasAward that
            // is a real boolean true brings it back; a 1 or a text does not.
            hideActivitN();
            Json::Value answer;
            if (!response->isSucceed()) {
                HC_LOGI("onGetPayActivityCompleted response failed, error code: %ld, tag:%s",
                        response->getResponseCode(), response->getHttpRequest()->getTag().c_str());
            } else if (engine::parseJsonText(response->getResponseDataString(), answer) &&
                       answer.isObject() && answer["HasAward"].isBool() && answer["HasAward"].asBool()) {
                showActivityN();
            }
        }
    });
}

void RoomScene::showActivityN() {
    if (!activityBadge_) return;
    activityBadge_->stopAllActions();
    // Back to its place first: a hop cut short must not leave it in the air.
    activityBadge_->setPosition(activityBadgeHome_);
    activityBadge_->setVisible(true);
    // A lambda, so that each of the two hops in the sequence gets action objects of its own.
    auto hop = [] {
        return engine::Sequence::create(engine::MoveBy::create(0.1f, engine::Point(0, kBadgeJump)),
                                        engine::MoveBy::create(0.1f, engine::Point(0, -kBadgeJump)), nullptr);
    };
    // One round lasts 1.4 s: a second of rest, then four moves of 0.1 s. It repeats until
    // stopAllActions is called.
    activityBadge_->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::DelayTime::create(1.0f), hop(), hop(), nullptr)));
}

// Besides clearing the display, this lets getPayActivity ask the service again, as it does so only
// while the badge is invisible.
void RoomScene::hideActivitN() {
    if (!activityBadge_) return;
    activityBadge_->stopAllActions();
    activityBadge_->setPosition(activityBadgeHome_);
    activityBadge_->setVisible(false);
}

// ---- announcement

void RoomScene::getAnnouncement() {
    // Announcements hang on the same setting as the activity polls.
    if (!config().isActivitySupport()) return;
    sendGet(ActivityService::baseUrl() + "Lottery/GetTelChargeUser?GameCode=" + esc(config().getAppName()),
            "GET pay activity", [this](engine::HttpResponse* response) {
                if (isRunning() && response) {
                    Json::Value answer;
                    if (!response->isSucceed()) {
                        HC_LOGI("onAnnouncementCompleted response failed, error code: %ld, tag:%s",
                                response->getResponseCode(), response->getHttpRequest()->getTag().c_str());
                    } else if (engine::parseJsonText(response->getResponseDataString(), answer) &&
                               answer.isObject() && intOf(answer, "result_code") == 1 &&
                               answer["result_msg"].isString()) {
                        announcementText_ = answer["result_msg"].asString();
                        showAnnouncement();
                    }
                }
            });
}

// The first call builds the strip and starts the scrolling. Later calls only change the text, so
// the line keeps its place and the timer is not scheduled again.
void RoomScene::showAnnouncement() {
    const Screen s = screen();
    if (announcementLabel_) {
        announcementLabel_->setString(announcementText_);
        return;
    }
    engine::LayerColor* strip =
        engine::LayerColor::create(engine::Color4B(0, 0, 0, 127), s.size.width, kAnnouncementHeight);
    engine::LabelTTF* label = engine::LabelTTF::create(announcementText_, "Arial", 28);
    // Both nodes are checked before either is added, so no strip is left without its text.
    if (!strip || !label) return;
    strip->setPosition(engine::Point(s.left(), s.top() - kAnnouncementHeight));
    label->setColor(engine::Color3B(255, 255, 255));
    label->setAnchorPoint(engine::Point(0, 0));
    // Positions are relative to the strip. The text starts just past the right edge and is centred
    // vertically.
    label->setPosition(
        engine::Point(s.size.width, (kAnnouncementHeight - label->getContentSize().height) / 2));
    strip->addChild(label);
    addChild(strip, 0);
    announcementLabel_ = label;
    schedule(schedule_selector(RoomScene::announcementUpdate));
}

void RoomScene::announcementUpdate(float) {
    if (!announcementLabel_) return;
    // One unit to the left per call, with the fraction dropped so the text sits on whole
    // positions.
    float x = static_cast<float>(static_cast<int>(announcementLabel_->getPosition().x - 1));
    // Once the text has passed the left edge entirely it starts again at the right. With a text
    // 300 wide and a screen 1280 wide, it runs from 1280 down to -299, and the next step puts it
    // back at 1280.
    if (x <= -announcementLabel_->getContentSize().width)
        x = static_cast<float>(static_cast<int>(screen().size.width));
    announcementLabel_->setPosition(engine::Point(x, announcementLabel_->getPosition().y));
}

// ---- promotion award

void RoomScene::onPresent(engine::Ref*, unsigned int) {
    AudioEngine::shareAudioEngine()->playPressEffect();
    const std::string url = ActivityService::baseUrl() +
                            "Promote/EActiveAwardPrizes?actid=" + std::to_string(config().getDaituiID()) +
                            "&username=" + esc(core_->getLastUtf8Name());
    showWaitingProcess(1, 15, 0);
    sendGet(url, "GET DITUI", [this](engine::HttpResponse* response) {
        // Done before any check, so the waiting display also goes away after a failed request.
        hideWaitingProcess();
        if (isRunning() && response) {
            if (!response->isSucceed()) {
                HC_LOGI("ondituiCompleted response failed, error code: %ld, tag:%s",
                        response->getResponseCode(), response->getHttpRequest()->getTag().c_str());
            } else {
                // The award counts as claimed only when the service says so; a refusal leaves the
                // present button for another try.
                const bool won = response->getResponseDataString().find("false") == std::string::npos;
                // On success the check-in button takes the present button's place, and the claim
                // is written to the store and flushed at once, so it is not lost if the
                // application ends soon after.
                if (won) {
                    if (presentButton_) presentButton_->setVisible(false);
                    if (checkInButton_) checkInButton_->setVisible(true);
                    engine::UserDefault* store = engine::UserDefault::getInstance();
                    store->setIntegerForKey("lingjiang", 1);
                    store->flush();
                }
                // The dialog appears for a refusal as well and is told the outcome. One left from
                // an earlier press is removed first, so there is at most one under this tag.
                if (dituiDialog* dialog = dituiDialog::create(won)) {
                    Toast::dismiss(this);
                    removeChildByTagIfAny(kPromotionAwardTag);
                    dialog->setPosition(engine::Point(0, 0));
                    addChild(dialog, dituiDialog::kLobbyZ, kPromotionAwardTag);
                }
            }
        }
    });
}

// ---- device binding

std::string RoomScene::deviceBindingUrl(std::time_t seconds, const std::string& name) {
    // A value the device does not supply is an empty string; it adds nothing to the signature and
    // goes out as an empty field.
    const std::string hard = idOf(hardIdOf);
    const std::string imei = idOf(JniUtils_getImei);
    const std::string system = idOf(JniUtils_getSystemId);
    const std::string imsi = idOf(JniUtils_getImsi);
    const std::string sim = idOf(JniUtils_getSimSerialNumber);
    // Plain seconds here, without the three zeros the other queries append.
    const std::string t = std::to_string(static_cast<long long>(seconds));
    // The parts are joined without separators, in an order that differs from the order of the
    // fields in the address. The signature covers the plain values, the address carries the
    // escaped ones.
    const std::string sign =
        md5Hex(ActivityService::bindingSignKey() + name + imei + imsi + sim + system + hard + t);
    return ActivityService::bindingPageUrl() + "?UserName=" + esc(name) + "&ImeiID=" + esc(imei) +
           "&ImsiID=" + esc(imsi) + "&SimSerialNO=" + esc(sim) + "&SystemID=" + esc(system) +
           "&WifiID=" + esc(hard) + "&Time=" + t + "&Sign=" + sign;
}

void RoomScene::onLogonHardidMismatchPositiveClick() {
    if (ActivityService::bindingPageUrl().empty()) {
        HC_LOGW("RoomScene: no device-binding page (the setting account_service_url is empty)");
        return;
    }
    // The clock is read at the press, so each opened page gets a time and signature of its own.
    // The lobby sends no request itself and gets no answer back.
    JniUtils_openBrowser(deviceBindingUrl(now(), core_->getLastLoginUtf8Name()).c_str());
}
