#pragma once
// A game server for tests and for running the client locally, on the test wire server (127.0.0.1).
// Every request is decoded with the stand-in's own field tables (GameRecords.h) and checked; what
// did not match is in problems(). Replies carry the request's session (message type 2), notices are
// pushed with message type 1.
//
// Built-in answers (scripted mode; configure the public fields before start(), or in configure()):
//
//   300002 version check    versionCode (10; 212000 too old, 212003 too new)
//   200110 enter            by `enter`: Normal 10 with the enter info, the player block and `players`;
//                           ReEnter 210210 with tableState (or an empty running table) and the players;
//                           Idle 210220 like Normal; Refused 210078 without data
//   201020 heartbeat        none (counted)
//   201165 start            10; then, when startData is set, notice 211040 with it
//   221080 throw            10 with the request echoed; notice 221170 with the tile and throwFlags
//   229000 catch            10 with _tagCARD_CAUGHT: the next of catchTiles (or -1), catchFlags
//   229005 pass             notice 229165 with the request echoed
//   229025 peng, 229030 chi, 229045/229047/229049 kongs, 229060 flower, 229080 hu
//                           by claimAnswer: Ok 10 (kongs and flower: a _tagCARD_CAUGHT with the next
//                           of catchTiles), Wait 210050, End 229101, Fail 10100; a hu answered Ok is
//                           followed by notice 211080 with `result`
//   201140 table state      10 with tableState
//   201125 leave            10; 201300 new table and 201302 re-random: 10
//   200040-200046 safe box  10 with the box (safeBox) and the random key; a move of more than the
//                           box or the game deposit fails with 60005, a take-out with the wrong key
//                           result (checkKeyResult) with 1011
//
// Per request id, setFault() withholds the answer, answers with a wrong session, closes or resets the
// connection; onAnswer() replaces the built-in answer. Withheld requests can be answered later
// through lastRequest() and answer().

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "testing/game/GameRecords.h"
#include "testing/standins/Standin.h"

namespace testing_support {

class DealerTable;

class GameStandin : public Standin {
public:
    explicit GameStandin(std::string key);
    ~GameStandin() override;
    // Stops the dealer table's paced bots, then the server.
    void stop();

    enum class Enter { Normal, ReEnter, Idle, Refused };
    enum class Claim { Ok, Wait, End, Fail };
    enum class Fault {
        None,
        Withhold,      // recorded, not answered
        WrongSession,  // answered with the session plus 1000
        Close,         // the connection is closed instead of answered
        Reset,         // the connection is reset (abortive close) instead of answered
    };

    // Checked in every request that carries them (0 / empty: not checked).
    int userId = 0;
    int gameId = 0;
    int roomId = 0;
    int tableNo = -1;  // -1: not checked
    int chairNo = -1;

    int32_t versionCode = game::kOk;
    Enter enter = Enter::Normal;
    std::array<int32_t, 8> userStatus{{0, 0, 0, 0, 0, 0, 0, 0}};
    std::vector<game::SoloPlayer> players;
    std::string tableState;  // TABLE_INFO for re-entry and 201140; empty: an empty running table
    std::string startData;   // sent as 211040 after the start reply when set
    std::array<int32_t, 4> throwFlags{{0, 0, 0, 0}};
    std::vector<int> catchTiles;  // handed out in order by catch, kong and flower answers
    int32_t catchFlags = 0;
    Claim claimAnswer = Claim::Ok;
    game::GameWin result;
    int32_t safeBox = 5000;
    int32_t safeBoxSecond = 0;
    int32_t rndKey = 123456;
    // When set, a take-out must carry this key result (the test works it out from the random key
    // and the password by hand); any other is refused with 1011.
    bool checkKeyResult = false;
    int32_t keyResult = 0;

    // The next `times` requests with this id (-1: all of them) get the fault; None clears it.
    void setFault(int32_t id, Fault fault, int times = -1);
    // Replaces the built-in answer for this id (the fault, if any, still applies first).
    using Answer = std::function<void(GameStandin&, const WireRequest&, const DecodedRequest&)>;
    void onAnswer(int32_t id, Answer answer);

    // The latest request with this id (false before any).
    bool lastRequest(int32_t id, WireRequest& out);
    // A reply to a request: its session (shifted by `sessionShift`), message type 2.
    void answer(const WireRequest& r, int32_t code, const std::string& record, int32_t sessionShift = 0);
    // A notice to the latest connection.
    void notify(int32_t id, const std::string& record) { push(id, record); }
    // Resets the latest connection (an abortive close).
    void abortConnection();
    int connections() { return wire().acceptedCount(); }
    // Adds a line to problems().
    void report(const std::string& text) { problem(text); }

    // Dealer mode: a table that plays real hands with bot seats (DealerTable.h) answers the enter,
    // start, table-state and card requests; the rest keep their built-in answers. Null: scripted.
    void setDealer(std::shared_ptr<DealerTable> table);
    std::shared_ptr<DealerTable> dealerTable();

protected:
    void handle(WireServer& s, const WireRequest& r, const DecodedRequest& d) override;

private:
    void builtIn(const WireRequest& r, const DecodedRequest& d);
    void checkHead(const DecodedRequest& d);
    std::string emptyTableState() const;
    int nextCatchTile();

    struct FaultRule {
        Fault fault = Fault::None;
        int times = -1;
    };
    std::mutex lock_;  // faults, answers, last requests
    std::map<int32_t, FaultRule> faults_;
    std::map<int32_t, Answer> answers_;
    std::map<int32_t, WireRequest> last_;
    std::shared_ptr<DealerTable> table_;
    size_t nextCatch_ = 0;
};

}  // namespace testing_support
