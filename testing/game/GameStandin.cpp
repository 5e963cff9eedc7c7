/*
 * Answers the client's game requests in tests, with replies that a test can script or break. A
 * decoded request enters at handle, which records it, checks its head and then offers it to the
 * custom answer for its id, to the dealer table when there is no custom answer, and to builtIn
 * when no table takes it. Faults set for an id can drop the request, cut its connection or shift
 * the reply's session before that. The dealer table, faults, custom answers, last requests and the
 * catch position are guarded by lock_, which is released before callbacks, table calls or sends.
 */
#include "testing/game/GameStandin.h"

#include "testing/game/DealerTable.h"

namespace testing_support {

using namespace game;

namespace {

constexpr int32_t kNotEnough = 60005;
// Added to the request's session under Fault::WrongSession: a request of session 7 is answered as
// session 1007.
constexpr int32_t kWrongSessionShift = 1000;

// The ids that claimAnswer can hold back or refuse. Catching, passing and the pre-claims are not
// among them.
bool isClaim(int32_t id) {
    return id == kPengCard || id == kChiCard || id == kMnGangCard || id == kAnGangCard || id == kPnGangCard ||
           id == kHuaCard || id == kHuCard;
}

}  // namespace

GameStandin::GameStandin(std::string key) : Standin(std::move(key), Decoder(decodeGameRequest)) {}

GameStandin::~GameStandin() {
    // A virtual call in a destructor resolves to this class's own stop(), so the table is halted
    // while table_ and lock_ still exist.
    stop();
}

void GameStandin::stop() {
    // dealerTable() returns a copy of the pointer, which keeps the table alive through halt() and
    // leaves lock_ free meanwhile.
    if (std::shared_ptr<DealerTable> table = dealerTable()) table->halt();
    Standin::stop();
}

void GameStandin::setDealer(std::shared_ptr<DealerTable> table) {
    std::lock_guard<std::mutex> lock(lock_);
    table_ = std::move(table);
}

std::shared_ptr<DealerTable> GameStandin::dealerTable() {
    std::lock_guard<std::mutex> lock(lock_);
    return table_;
}

// A positive times counts the requests hit; zero or less keeps the fault until Fault::None clears
// it. A new fault replaces the id's earlier one.
void GameStandin::setFault(int32_t id, Fault fault, int times) {
    std::lock_guard<std::mutex> lock(lock_);
    if (fault == Fault::None)
        faults_.erase(id);
    else
        faults_[id] = FaultRule{fault, times};
}

void GameStandin::onAnswer(int32_t id, Answer answer) {
    std::lock_guard<std::mutex> lock(lock_);
    answers_[id] = std::move(answer);
}

// Gives the latest request with this id, including one that a fault left unanswered. Without one,
// out stays untouched.
bool GameStandin::lastRequest(int32_t id, WireRequest& out) {
    std::lock_guard<std::mutex> lock(lock_);
    auto it = last_.find(id);
    if (it == last_.end()) return false;
    out = it->second;
    return true;
}

void GameStandin::answer(const WireRequest& r, int32_t code, const std::string& record,
                         int32_t sessionShift) {
    wire().sendRecord(r.conn, 2, code, r.session() + sessionShift, record);
}

void GameStandin::abortConnection() {
    // Zero means there is no connection to reset.
    int conn = lastConnection();
    if (conn) wire().resetConnection(conn);
}

void GameStandin::handle(WireServer& s, const WireRequest& r, const DecodedRequest& d) {
    (void)s;
    Fault fault = Fault::None;
    Answer custom;
    std::shared_ptr<DealerTable> table;
    {
        // Everything needed is copied out in this one scope, because a custom answer may call
        // setFault or onAnswer, which take the same non-recursive mutex.
        std::lock_guard<std::mutex> lock(lock_);
        table = table_;
        last_[r.requestId()] = r;
        auto f = faults_.find(r.requestId());
        if (f != faults_.end()) {
            fault = f->second.fault;
            // With times 2 the first request leaves 1, the second leaves 0 and erases the rule,
            // and the third is handled normally. The fault is read beforehand because erasing
            // invalidates f.
            if (f->second.times > 0 && --f->second.times == 0) faults_.erase(f);
        }
        auto a = answers_.find(r.requestId());
        if (a != answers_.end()) custom = a->second;
    }
    // Runs before the fault is applied, so a request that gets no reply is still checked.
    checkHead(d);
    switch (fault) {
        case Fault::Withhold:
            return;
        case Fault::Close:
            wire().closeConnection(r.conn);
            return;
        case Fault::Reset:
            wire().resetConnection(r.conn);
            return;
        case Fault::WrongSession: {
            // The shift goes into a copy, so replies built from it carry the wrong session while
            // last_ keeps the request as received.
            WireRequest shifted = r;
            shifted.envelope.session = r.session() + kWrongSessionShift;
            if (custom)
                custom(*this, shifted, d);
            else if (!table || !table->handle(*this, shifted, d))
                builtIn(shifted, d);
            return;
        }
        case Fault::None:
            break;
    }
    if (custom)
        custom(*this, r, d);
    else if (!table || !table->handle(*this, r, d))
        builtIn(r, d);
}

// An expected id of 0 switches its check off. Table and chair use a negative value for that, since
// 0 is a valid number there. Fields absent from the record are skipped.
void GameStandin::checkHead(const DecodedRequest& d) {
    if (userId && d.fields.count("userId")) expect(d.integer("userId") == userId, d, "user id");
    if (gameId && d.fields.count("gameId")) expect(d.integer("gameId") == gameId, d, "game id");
    if (roomId && d.fields.count("roomId")) expect(d.integer("roomId") == roomId, d, "room id");
    if (tableNo >= 0 && d.fields.count("tableNo")) expect(d.integer("tableNo") == tableNo, d, "table number");
    if (chairNo >= 0 && d.fields.count("chairNo")) expect(d.integer("chairNo") == chairNo, d, "chair number");
    // The card records repeat the table, chair and user after the head.
    if (d.fields.count("tableNo2")) {
        // The repeats are compared with the record's own head, so they are checked even when no
        // table or chair is expected.
        expect(d.integer("tableNo2") == d.integer("tableNo"), d, "second table number");
        expect(d.integer("chairNo2") == d.integer("chairNo"), d, "second chair number");
        expect(d.integer("userId2") == d.integer("userId"), d, "second user id");
    }
    if (d.fields.count("hardId")) expect(!d.text("hardId").empty(), d, "hardware id");
}

std::string GameStandin::emptyTableState() const {
    TableState t;
    t.start.head.status = kStatusPlaying;
    return tableInfo(t);
}

// Hands out catchTiles in order, then -1: a list of 5 and 9 gives 5, 9, -1, -1.
int GameStandin::nextCatchTile() {
    std::lock_guard<std::mutex> lock(lock_);
    return nextCatch_ < catchTiles.size() ? catchTiles[nextCatch_++] : -1;
}

void GameStandin::builtIn(const WireRequest& r, const DecodedRequest& d) {
    const int32_t id = d.id;
    const int32_t chair = static_cast<int32_t>(d.integer("chairNo"));
    // Decided before the switch below, so a refused win sends no end-of-hand notice and a refused
    // kong uses up no tile.
    if (isClaim(id)) {
        switch (claimAnswer) {
            case Claim::Wait:
                answer(r, kOperateWait, std::string());
                return;
            case Claim::End:
                answer(r, kOperateEnd, std::string());
                return;
            case Claim::Fail:
                answer(r, kOperateFailed, std::string());
                return;
            case Claim::Ok:
                break;
        }
    }
    switch (id) {
        case kCheckVersion:
            expect(d.text("platform") == "AND", d, "platform text");
            answer(r, versionCode, std::string());
            break;
        case kEnterGame: {
            switch (enter) {
                case Enter::Normal:
                    answer(r, kOk, enterInfo(userStatus) + playerBlock(players));
                    break;
                case Enter::ReEnter:
                    answer(r, kEnterDxxw,
                           (tableState.empty() ? emptyTableState() : tableState) + playerBlock(players));
                    break;
                case Enter::Idle:
                    answer(r, kEnterIdle, enterInfo(userStatus) + playerBlock(players));
                    break;
                case Enter::Refused:
                    answer(r, kEnterRefused, std::string());
                    break;
            }
            break;
        }
        case kStartGameEx:
            // The reply goes out before the start notice, which is left out when no start data is
            // set.
            answer(r, kOk, std::string());
            if (!startData.empty()) notify(kNtfGameStart, startData);
            break;
        case kThrowCards:
        case kThrowCardsVariant:
            answer(r, kOk, r.record);
            notify(kNtfCardsThrow, cardsThrow(static_cast<int32_t>(d.integer("userId")), chair, throwFlags,
                                              static_cast<int32_t>(d.integer("tile0"))));
            break;
        case kCatchCard:
            answer(r, kOk, cardCaught(chair, nextCatchTile(), 0, catchFlags));
            break;
        case kGuoCard:
            // A pass gets no reply, only the notice carrying its own record back.
            notify(kNtfCardGuo, r.record);
            break;
        case kMnGangCard:
        case kAnGangCard:
        case kPnGangCard:
        case kHuaCard:
            // Kongs and flowers draw their replacement from the same list as ordinary catches, so
            // a test must list the tiles in the order of both.
            answer(r, kOk, cardCaught(chair, nextCatchTile(), 0, catchFlags));
            break;
        case kPengCard:
        case kChiCard:
            answer(r, kOk, std::string());
            break;
        case kHuCard:
            answer(r, kOk, std::string());
            notify(kNtfGameWin, gameWin(result));
            break;
        case kGetTableInfo:
            answer(r, kOk, tableState.empty() ? emptyTableState() : tableState);
            break;
        case kLeaveGameEx:
        case kAskNewTableChair:
        case kAskReRandomTable:
            answer(r, kOk, std::string());
            break;
        case kLookSafeDeposit:
        case kLookBackDeposit:
            answer(r, kOk, safeBoxAmounts(safeBox, safeBoxSecond));
            break;
        case kTakeRndKey:
            answer(r, kOk, randomKey(rndKey));
            break;
        case kTakeSafeDeposit:
        case kTakeBackDeposit:
        case kSaveDeposit:
        case kSaveBackDeposit: {
            const bool take = id == kTakeSafeDeposit || id == kTakeBackDeposit;
            expect(d.integer("direction") == (take ? 2 : 1), d, "deposit direction");
            if (!take) expect(d.integer("keyResult") == 0, d, "key result of a save");
            // A wrong key result is refused before the amount is looked at, and the box stays
            // unchanged.
            if (take && checkKeyResult && d.integer("keyResult") != keyResult) {
                answer(r, 1011, std::string());
                break;
            }
            const int64_t amount = d.integer("amount");
            // A withdrawal is limited by the box, a save by the deposit the request itself states.
            const int64_t limit = take ? safeBox : d.integer("deposit");
            if (amount <= 0 || amount > limit) {
                answer(r, kNotEnough, std::string());
                break;
            }
            // With 500 in the box, taking 200 leaves 300 and saving 200 makes 700; taking 501 was
            // refused above. The reply reports the new amount.
            safeBox += static_cast<int32_t>(take ? -amount : amount);
            answer(r, kOk, safeBoxAmounts(safeBox, safeBoxSecond));
            break;
        }
        // Other ids, such as kGamePulse, get no reply.
        default:
            break;
    }
}

}  // namespace testing_support
