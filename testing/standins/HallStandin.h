#pragma once
// A hall server for tests and for running the client locally: version check, the hall and download
// server lists (the hall list is pushed as notice 80691), login (normal, quick sign-up, sign-up),
// password reset (30141, the account's password replaced),
// areas, rooms per area, user game info, heartbeat, and kick-offs and notices on demand. Requests are
// decoded with the stand-ins' own tables and checked against the configured game and device.
// Configure before start(), or through configure() while running.

#include <functional>
#include <string>
#include <vector>

#include "testing/standins/Standin.h"

namespace testing_support {

struct StandinAccount {
    std::string gbName;
    std::string password;
    int userId = 0;
    std::string uniqueId;    // sent back in the enter-room request
    bool generated = false;  // made by a quick sign-up and not yet registered by the client
};

struct StandinRoom {
    int roomId = 0;
    int layOrder = 0;
    std::string host = "127.0.0.1";
    int port = 0;      // the client connects to port + 1000
    int gamePort = 0;  // the game server: gamePort + 20000
    std::string name;
    int gameVid = 0;
};

struct StandinArea {
    int areaId = 0;
    std::string name;
    std::vector<StandinRoom> rooms;
};

struct StandinServer {
    std::string host;
    int port = 0;
    int group = 0;
};

class HallStandin : public Standin {
public:
    explicit HallStandin(std::string key) : Standin(std::move(key), false) {}
    ~HallStandin() override { stop(); }

    int gameId = 0;
    int agentGroup = 6;     // what the client's requests must carry
    int versionStatus = 0;  // the fourth word of the version reply
    std::string hardId;     // when set, every hard id field must equal it
    std::vector<StandinAccount> accounts;
    std::vector<StandinArea> areas;
    std::vector<StandinServer> hallServers;      // pushed after the hall-list request
    std::vector<StandinServer> downloadServers;  // the reply to the download-list request
    int deposit = 0;
    int score = 0;
    // The safe box: 30161 answers (safeBox, safeBoxSecond), 30120 the random key; a save (30181)
    // moves from `deposit`, a take-out (30180) back, each failing with 60005 past what there is; with
    // checkKeyResult a take-out must carry keyResult (worked out by the test from the random key and
    // the password) and is otherwise refused with 1011.
    int safeBox = 0;
    int safeBoxSecond = 0;
    int rndKey = 0;
    bool checkKeyResult = false;
    int keyResult = 0;
    // The salary waiting: 30163 answers it, a take (30182) of at most it moves it into `deposit`
    // (more fails with 60005).
    int salary = 0;

    // The Varkon balance of the wealth query (30190); an exchange (30191) of at most it moves
    // amount x 100 silver into `deposit`, more is refused with the error information (60031) carrying
    // `varkonRefusal` (GBK).
    double varkon = 0;
    std::string varkonRefusal = "varkon";

    // Answers to the membership question (30210), used in turn, the last one repeating; with none the
    // question is recorded and not answered.
    enum class MemberAnswer {
        NotYet,   // success, user type without the member bit
        Member,   // success, member bit set
        Refused,  // result code 1010
        Silent,   // no answer
        Drop,     // the connection is closed
    };
    std::vector<MemberAnswer> memberAnswers;
    // The membership query (30165): success with the flags and the dates (yyyymmdd), by default no
    // membership; without answerMember it is recorded and not answered.
    bool answerMember = true;
    int memberFlags = 0;
    int memberStart = 0;
    int memberEnd = 0;
    // The web signature (30122) for an account whose password the request carries; other requests
    // get 1020.
    std::string webSign = "standin-web-sign";
    // Sex registrations (30143) answer success; a rename (30144) to a name that exists answers 1001,
    // otherwise the account of the user id takes the name.

    // Notices to the latest connection.
    void kickOff() { push(80103, std::string()); }
    void kickOffByAdmin() { push(50839, std::string()); }
    void systemMessage(const std::string& gbText) { push(80800, gbText + std::string(1, '\0')); }
    // A payment has arrived (115600): the new total of the purse (kind 0, target 2), the safe box
    // (kind 0, another target) or the score (kind 1).
    void payResult(int target, int kind, int total) {
        push(115600, RecordBuilder(112).word(4, target).word(8, kind).word(24, total).bytes());
    }

    static std::string serverList(const std::vector<StandinServer>& servers);
    // The user id the next new account gets is one above this (set before start()).
    void setLastUserId(int id) { nextUserId_ = id; }

protected:
    void handle(WireServer& s, const WireRequest& r, const DecodedRequest& d) override;

private:
    // The last account signed up under gbName, or null.
    const StandinAccount* findAccount(const std::string& gbName) const;

    int nextUserId_ = 5000;
    size_t memberAsked_ = 0;
};

class RoomStandin : public Standin {
public:
    explicit RoomStandin(std::string key) : Standin(std::move(key), true) {}
    ~RoomStandin() override { stop(); }

    int gameId = 0;
    int userId = 0;  // the enter-room request must carry these when set
    std::string uniqueId;
    bool cloaking = false;  // answer enter-room with 69996 (then 30521) instead of 70000 (then 30520)
    int seatTable = -1;     // -1: no seat in the enter-room answer
    int seatChair = -1;
    int newTable = 12;  // the table and chair of the new-table and enter-game answers
    int newChair = 2;
    int roomToken = 777;
    int status = 0;
    // When set, the new-table and enter-game answers seat the asking user where it says (a dealer
    // table of the game stand-in, testing/game/DealerSeating.h); false keeps newTable and newChair.
    std::function<bool(int userId, int& table, int& chair)> seat;

protected:
    void handle(WireServer& s, const WireRequest& r, const DecodedRequest& d) override;
};

}  // namespace testing_support
