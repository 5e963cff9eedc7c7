/*
 * Turns hook calls into text entries and appends them to the log that each recorder inherits from
 * CallLog, so a test can check calls, arguments and order by comparing strings. Null text pointers
 * are written as empty text, and record pointers only as present or null. The file also writes the
 * string table through which notice texts show their key and arguments.
 */
#include "testing/hallctl/HallRecorders.h"

#include <cstdio>

#include "hall/core/HallCore.h"

namespace testing_support {

namespace {

// Joins the values with commas and no spaces: {5, 0, 2} becomes "5,0,2". An empty list gives an
// empty string.
std::string args(std::initializer_list<long long> values) {
    std::string s;
    for (long long v : values) {
        if (!s.empty()) s += ",";
        s += std::to_string(v);
    }
    return s;
}

}  // namespace

// Matches only the start of an entry, so include the opening parenthesis to single out one method:
// "onNotifyTakeSalary" also counts onNotifyTakeSalaryFailed, while "onNotifyTakeSalary(" does not.
// An empty prefix counts all entries.
int CallLog::count(const std::string& prefix) const {
    int n = 0;
    for (const std::string& c : calls)
        if (c.compare(0, prefix.size(), prefix) == 0) ++n;
    return n;
}

std::string CallLog::joined() const {
    std::string s;
    for (const std::string& c : calls) s += (s.empty() ? "" : " ") + c;
    return s;
}

// The listeners are neither logged nor called, so a dialog is never answered from here.
void RecordingHallScene::showDialog(const char* text, OnPositiveClickListener*, OnNegativeClickListener*) {
    add(std::string("showDialog(") + (text ? text : "") + ")");
}

void RecordingHallScene::showNotice(const HallNotice& notice) {
    // The log entry carries only the text; the copy in notices lets a test check the rest of the
    // notice.
    notices.push_back(notice);
    add("showNotice(" + notice.text + ")");
}

void RecordingHallScene::showWaitingProcess(float delay, float timeout, int flag) {
    char buffer[96];
    // One decimal keeps the entry stable for comparison: 0.5, 10 and 1 give
    // "showWaitingProcess(0.5,10.0,1)".
    std::snprintf(buffer, sizeof buffer, "showWaitingProcess(%.1f,%.1f,%d)", delay, timeout, flag);
    add(buffer);
}

void RecordingHallScene::onQueryMemberSucceed(int a, int b, int c) {
    add("onQueryMemberSucceed(" + args({a, b, c}) + ")");
}
void RecordingHallScene::onQuerySafeDepositSucceed(int a, int b) {
    add("onQuerySafeDepositSucceed(" + args({a, b}) + ")");
}
void RecordingHallScene::onQueryBackDepositSucceed(int d) {
    add("onQueryBackDepositSucceed(" + args({d}) + ")");
}
void RecordingHallScene::onQuerySalaryDepositSucceed(int d) {
    add("onQuerySalaryDepositSucceed(" + args({d}) + ")");
}
void RecordingHallScene::onGetRndKeySucceed(int key) {
    add("onGetRndKeySucceed(" + args({key}) + ")");
}
void RecordingHallScene::onQueryWelfareConfigComplete(int a, int b) {
    add("onQueryWelfareConfigComplete(" + args({a, b}) + ")");
}
void RecordingHallScene::onQueryApplyWelfareComplete(int a) {
    add("onQueryApplyWelfareComplete(" + args({a}) + ")");
}
void RecordingHallScene::onPayResult(_tagPAY_RESULT* result) {
    // The record's fields are not read, so a test can pass any non-null record.
    add(result ? "onPayResult(record)" : "onPayResult(null)");
}
void RecordingHallScene::gotoUpdateVersion(bool forced, const char* address, const char* version) {
    // Null strings leave their place empty but keep the commas: a forced update without either
    // string logs "gotoUpdateVersion(1,,)".
    add("gotoUpdateVersion(" + std::to_string(forced ? 1 : 0) + "," + (address ? address : "") + "," +
        (version ? version : "") + ")");
}
void RecordingHallScene::onGetUserWebSignSucceed(const char* text) {
    add(std::string("onGetUserWebSignSucceed(") + (text ? text : "") + ")");
}

void RecordingGameDelegate::onCreate() {
    HallCore* hall = HallCore::sharedHallCore();
    // Checked during the call itself, because a look at the hall afterwards could not tell whether
    // the delegate was already registered when onCreate ran. A shared hall core must exist by
    // then.
    seenAtCreate = hall->getGameDelegate() == this ? "delegate set" : "delegate missing";
    add("onCreate()");
}

engine::Scene* RecordingGameDelegate::getOfflineScene() {
    // Unlike the other scene getters, this one leaves an entry, so a test can tell that the
    // offline scene was asked for.
    add("getOfflineScene()");
    return offlineScene;
}

void RecordingGameDelegate::onGetAssistSvrOK(int count, _tagASSIST_SERVER* records) {
    add("onGetAssistSvrOK(" + std::to_string(count) + "," + (records ? "records" : "null") + ")");
}

void RecordingPayListener::onQueryWealthResultSucceed(double amount) {
    char buffer[64];
    // Amounts are rounded to two decimals, so 12.5 is logged as
    // "onQueryWealthResultSucceed(12.50)".
    std::snprintf(buffer, sizeof buffer, "onQueryWealthResultSucceed(%.2f)", amount);
    add(buffer);
}

void RecordingPayListener::onQueryWealthResultFailed(int code, const char* text) {
    add("onQueryWealthResultFailed(" + std::to_string(code) + "," + (text ? text : "") + ")");
}

bool writeEchoStringTable(const std::string& path) {
    // Each row holds a key and the suffix that follows it in the text. The suffix must match the
    // number, order and types of the arguments the hall formats with; the two date rows take six
    // integers in a single group.
    static const char* const kKeys[][2] = {
        {"HLS_ROOMSERVER_BUSY", ""},
        {"HLS_MOVESAFEDEPOSIT_NOTENOUGH", ""},
        {"HLS_DEPOSIT_NOTENOUGH", ""},
        {"HLS_SECUREPWD_KEY_ERROR", ""},
        {"HLS_PLAYING_GAME_NOTTRANS", ""},
        {"HLS_OUTPUT_TIMECOST_NOTENOUGH", ""},
        {"HLS_ROOMSCORE_OVERFLOW2", ""},
        {"HLS_VERSION_UPDATING", ""},
        {"HLS_OUTPUT_BOUT_NOTENOUGH", "|%d"},
        {"HLS_EXPERIENCE_NOTENOUGH", "|%d|%d"},
        {"HLS_ROOMSCORE_NOTENOUGH", "|%d|%d"},
        {"HLS_ROOMSCORE_OVERFLOW", "|%d|%d"},
        {"HLS_ROOM_FORBID_PROXYIP", "|%s"},
        {"HLS_ENTERROOM_FORBIDDEN", "|%d-%d-%d %d:%d:%d"},
        {"HLS_FORBID_UNEXPIRATION", "|%d-%d-%d %d:%d:%d"},
        {"HLS_LEVEL_NOTENOUGH_ROOM", "|%s|%s"},
        {"HLS_DEPOSIT_OVERFLOW_ROOM", "|%d|%d"},
        {"HLS_ROOM_NEED_DXXW", ""},
        {"HLS_INPUTLIMIT_TOMORROW", "|%d"},
        {"HLS_INPUTLIMIT_DAILY", "|%d|%d"},
        {"HLS_KEEP_DEPOSIT", "|%d|%d"},
        {"HLS_DEPOSIT_NOTENOUGH_ROOM_1", ""},
        {"HLS_DEPOSIT_NOTENOUGH_ROOM_2", ""},
        {"HLS_DEPOSIT_NOTENOUGH_ROOM_3", ""},
        {"HLS_KICKEDOFF_BYADMIN", ""},
        {"HLS_LOGON_AGAIN", ""},
        {"HLS_NEED_LOGON", ""},
        {"HLS_NOT_SIGNUP_DEVICE", ""},
        {"HLS_BINDUSER_ALREADY", ""},
        {"HLS_HARDID_MISMATCH", ""},
        {"HLS_NOT_QUICK_SIGNUP", ""},
        {"HLS_LOGON_NEED_ACTIVATE", ""},
        {"HLS_TAKESALARYDEPOSIT_NOTENOUGH", ""},
        {"HLS_OFFLINE", ""},
        {"HALL_RECORD_EVENT_73", ""},
    };
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::fputs("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<resources>\n", f);
    // The suffix is passed as an argument, not as part of the format, so its %d and %s reach the
    // file unchanged. With 5 and 7, the text of HLS_KEEP_DEPOSIT later formats as
    // "HLS_KEEP_DEPOSIT|5|7". Keys and suffixes are written without XML escaping, so new rows must
    // not contain & or <.
    for (const auto& k : kKeys) std::fprintf(f, "<string name=\"%s\">%s%s</string>\n", k[0], k[0], k[1]);
    std::fputs("</resources>\n", f);
    // Closing flushes the buffered output, so a write that fails only at this point still makes
    // the function return false.
    return std::fclose(f) == 0;
}

}  // namespace testing_support
