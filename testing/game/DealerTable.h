#pragma once
// A dealer table inside the game stand-in: the clients that enter take their chairs (the room
// stand-in reserves them through seat()), the other chairs are bots, and hands are dealt by the
// Dealer when every player has started. The table answers the client's start, table-state, card and
// claim requests and sends each chair the notices of the hand; the version check, heartbeat and safe
// box stay the GameStandin's.
//
// Answers: enter 10 with the enter info (bots started) and the four players, or 210210 with the
// chair's table state while its hand runs (followed by the throw or pre-kong notice again when the
// chair had a claim to answer, as is a table-state answer); start 10, then 211040 with each chair's start
// data when all have started; throw 10 (the record echoed) and 221170 to every chair; catch 10 with the
// caught tile, 229160 to every chair (the tile hidden as 200 from the others), 229101 when the wall is empty;
// pass: 229165 to the passer once the claims on the tile are settled; peng and chi 10, kongs 10 with
// the replacement tile (an added kong that a client may rob waits with 210050); hu 10; every refused move
// 10100 (the client then asks for the table state, 201140, answered with it). Other chairs' melds arrive as
// 229185, 229190, 229195, 229197 and 229199, an added kong as 229180 first, and the end of the hand as
// 211080.
//
// With rules that have a tianjiao phase (the regional game's, LqdzDealerRules.h) every chair
// decides (229810, answered 10 and told to every chair as 229810; a declaration of a hand that does
// not wait is refused) before play begins: bots that declare do so after the opening, the others pass
// silently; card requests before that are refused. A pre-throw (229811) is answered 10 with the
// request when the throw may sing or dance. A throw of kind 7 sings, of kind 6 dances with the counts
// of the tiles it lays open; the dealer judges both and every move of a declared chair (Dealer.h), and
// the throw notice carries the thrower's kind and laid-open tiles under the rules' id. The table state
// carries the tianjiao decisions and flags, the sing and dance flags and each dancer's laid-open counts.
//
// With rules that play after a win, every win goes to every chair as system message 3 and, while
// play goes on, the turn as message 4 naming the next chair in play (under the rules' system message
// id); a hu that lets play go on is answered 10, and an added kong robbed at once by a bot 229101.
//
// Bots move at once, or paced: openingMs after the start data, botMoveMs before each move (a
// thread of the table then makes the moves).

#include <array>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "testing/game/Dealer.h"
#include "testing/game/GameRecords.h"
#include "testing/wire/WireServer.h"

namespace testing_support {

class GameStandin;
struct DecodedRequest;

struct DealerTableOptions {
    uint32_t seed = 1;
    int roomId = 1;
    int tableNo = 1;
    int openingMs = 0;
    int botMoveMs = 0;
    int32_t deposit = 10000;  // of every chair at the first hand
    std::shared_ptr<DealerRules> rules = std::make_shared<DealerRules>();
    std::shared_ptr<const DealerBot> bot = std::make_shared<DealerBot>();
    int banker = 0;  // of the first hand
    // Deals a hand in place of the seeded shuffle (a scripted hand: Dealer::dealStacked).
    std::function<void(Dealer&, int banker)> deal;
    // Watchers of the table (the host's session report): every event of a hand as the dealer makes
    // it, and the result of a finished hand as the chairs are sent it. Called under the table's
    // lock on the thread that made the move: they must not call the table.
    std::function<void(const DealerEvent&)> watchEvent;
    std::function<void(const game::GameWin&)> watchResult;
};

class DealerTable {
public:
    explicit DealerTable(DealerTableOptions options);
    ~DealerTable();
    DealerTable(const DealerTable&) = delete;
    DealerTable& operator=(const DealerTable&) = delete;

    // The chair of a user at this table: the one it has, else the first free one (counted from
    // chair 0); -1 when every chair is taken.
    int seat(int userId, const std::string& gbName);
    int tableNo() const { return options_.tableNo; }

    // Ends the paced bots' thread (for good): the game stand-in does so before it stops its server.
    void halt();

    // Answers the request when it is the table's (true).
    bool handle(GameStandin& server, const WireRequest& r, const DecodedRequest& d);

    // Observation for tests (a copy of the state under the table's lock).
    int handsPlayed();
    Dealer::Phase phase();
    std::vector<DealerEvent> events();
    bool accounted(std::string* why);
    std::array<int32_t, 4> deposits();

private:
    struct Chair {
        int userId = 0;
        std::string name;
        bool remote = false;
        bool started = false;
        int conn = 0;
    };

    std::vector<game::SoloPlayer> players() const;
    void startHand(GameStandin& server);
    void forward(GameStandin& server, const DealerEvent& e, int requester);
    void askAgain(GameStandin& server, int chair, int conn);
    void afterMove(GameStandin& server);
    // Sends the echoes of passes whose tile's claims are settled.
    void echoPasses(GameStandin& server);
    void botLoop();
    void sendCard(GameStandin& server, int chair, int32_t id, const std::string& record);
    // A table state with the tianjiao decisions and flags of the rules' tianjiao phase.
    std::string withDecisions(std::string state) const;
    // Bots still to declare their tianjiao, and their declarations made (told to every chair).
    bool botsToDeclare() const;
    void botsTianJiao(GameStandin& server);
    bool decided() const {
        for (int32_t d : tianjiao_)
            if (d < 0) return false;
        return true;
    }

    DealerTableOptions options_;
    std::mutex mutex_;
    std::array<Chair, 4> chairs_;
    std::unique_ptr<Dealer> dealer_;
    std::array<int32_t, 4> deposits_;
    int banker_ = 0;
    int hands_ = 0;
    std::vector<DealerEvent> pending_;  // events of the move being made
    WireRequest robWait_;               // an added kong waiting for a client that may rob it
    bool robWaiting_ = false;
    int robChair_ = -1;
    // Passes not echoed yet: another chair's claim on the tile (from, tile) was still open.
    struct PassEcho {
        int conn;
        std::string record;
        int from;
        int tile;
    };
    std::vector<PassEcho> passEchoes_;
    std::array<int32_t, 4> tianjiao_{{0, 0, 0, 0}};  // -1 while a chair has not decided

    // Paced bots.
    GameStandin* server_ = nullptr;
    std::thread thread_;
    std::condition_variable wake_;
    bool stopping_ = false;
    long long dueMs_ = -1;  // steady-clock time of the next bot move, -1 none
};

}  // namespace testing_support
