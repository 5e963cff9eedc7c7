#pragma once
// The daily check-in: the state of the current check-in period as the activity service last told it,
// the two requests of that service (the period query and today's check-in) with their key, the
// parsers of their replies, the per-user cache of the day's query reply under ".checkinRecord/" of
// the writable folder and the user defaults that tell a new day. One instance lives in the hall
// controller for the process (installed by the start-up); main thread only.

#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "hall/core/ICheckIn.h"

class HallCore;
namespace engine {
class HttpResponse;
}

// One day of the check-in period.
struct Reward {
    int ContinueJoinNum = 0;  // the day's number in the period
    bool IsCheck = false;     // the day on which the player can or did check in
    bool IsRewarded = false;  // its reward was given
    std::string ItemCode;
    int SilverNum = 0;  // the amount of the reward
    int Type = 0;       // 1 silver, 6 score
};

// What a check-in request carries besides the time.
struct CheckInRequestValues {
    std::string baseUrl;  // ends with "/"
    int actId = 0;
    int userId = 0;
    std::string userName;  // UTF-8, escaped when the address is made
    std::string deviceId;
};

class CheckIn : public ICheckIn {
public:
    enum RequestType { kQueryPeriod = 1, kAddCheckIn = 2 };

    CheckIn() = default;
    void CleanCheckInInfo() override;

    // The instance the hall controller holds; one is installed when it holds none yet.
    static CheckIn& of(HallCore* hall);

    // Reply parsers. A text that is not a JSON object changes nothing.
    void parseGetCheckInData(const char* json);
    void parseAddCheckInData(const char* json);

    // The per-user cache of the day's query reply.
    static const char* GetCheckInFolderName() { return ".checkinRecord"; }
    // Relative to the writable folder: ".checkinRecord/checkinRecord_<user id>.json".
    void GetCheckInRecordFilePath(std::string& out) const;
    // The writable folder + ".checkinRecord".
    void GetCheckInRecordFolderPath(std::string& out) const;
    // The cached text, empty when there is none or it cannot be read.
    std::string GetCurrentCheckInInfo() const;
    bool AddRecordFileForCurrent(const char* text) const;
    void RemoveCurrentRecord() const;
    // Marks the cached reply as checked in today: "Status" 3 and the day to check rewarded.
    bool ModifyCurrentRecord(std::string& text) const;
    bool OnAddCheckInSucceeded() const;

    // Day keys in the user defaults.
    bool IsNewDay() const;
    void SetLastCheckInDay() const;
    // "%04d%02d%02d" of the local time's raw fields: years since 1900, month 0-11, day 1-31.
    static std::string dayKey(std::time_t t);

    // The text key of a query status.
    static const char* statusTextKey(int status);

    // The request address of a type (kQueryPeriod or kAddCheckIn), empty for any other.
    static std::string genCheckInUrl(int type, const CheckInRequestValues& values, std::time_t seconds);
    // Sends the GET request of a type with the tag "GET CHECKIN"; the reply (a failed one too) goes
    // to done on the main thread. False when the type has no address.
    static bool sendRequest(int type, const CheckInRequestValues& values,
                            std::function<void(engine::HttpResponse*)> done);
    // The check-in button's cycle: on a new day the cache is dropped; a cached reply is parsed and
    // ready(true) comes at once; otherwise the state is cleaned and the period is asked for, and its
    // reply is parsed and cached before ready(true). ready(false) when the query failed.
    void openPeriod(const CheckInRequestValues& values, std::function<void(bool)> ready);
    // Today's check-in: the reply is parsed; a success marks the cache and the day. done(true) when a
    // reply with a body arrived, done(false) when the request failed (the state is unchanged).
    void checkInToday(const CheckInRequestValues& values, std::function<void(bool)> done);
    // The values from the hall: the activity service's base address (setting
    // "checkin_service_base_url"), the configured activity id, the signed-in player and the device id.
    static CheckInRequestValues currentRequestValues(HallCore* hall);
    // Lower-case hex MD5 of "<actid>|<user id>|<seconds>000".
    static std::string requestKey(int actId, int userId, std::time_t seconds);
    // The fixed private-network address every request names as the client's.
    static const char* requestIp() { return "192.168.1.100"; }

    // The wall clock (seconds since the epoch); tests put their own in, null restores the system's.
    static std::time_t now();
    static void setClock(std::function<std::time_t()> clock);

    // The user whose cache file is used (the signed-in player).
    void setUserId(int userId) { userId_ = userId; }
    int userId() const { return userId_; }

    int queryStatus = -1;
    int addStatus = -1;
    int totalJoinNumber = 0;
    int silverNumber = 0;
    std::string queryMessage;
    std::string addMessage;
    std::vector<Reward> rewards;
    int firstCheckedIndex = -1;

private:
    int userId_ = 0;
};
