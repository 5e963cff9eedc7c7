/*
 * Runs one table of four chairs as a game server, with a bot in each chair that no user has taken.
 * A request is checked and turned into a call on the dealer; the dealer's listener collects the
 * resulting events in pending_, and forward turns them into notices, hiding from each chair the
 * tiles it may not see. Bots then move, either at once inside the request or, when paced, on a
 * thread that sleeps until dueMs_. Requests and that thread share the state under mutex_. A hand
 * starts when all four chairs are ready, and play waits until each has decided on tianjiao.
 */
#include "testing/game/DealerTable.h"

#include <algorithm>
#include <chrono>

#include "testing/game/GameStandin.h"
#include "testing/game/LqdzDeclarations.h"

namespace testing_support {

using namespace game;

namespace {

// Sent in place of a tile that the receiving chair may not see, such as another chair's catch or
// kong replacement.
constexpr int kHidden = 200;

// The steady clock never jumps back, so a due time stays valid when the system's wall clock is
// changed.
long long nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Writes the low byte first, so 0x01020304 becomes 04 03 02 01 and -1 becomes four FF bytes.
// Nothing is appended: the caller must pass a string that already holds at least at + 4 bytes.
void putWord(std::string& b, size_t at, int32_t v) {
    for (size_t i = 0; i < 4; ++i)
        b[at + i] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
}

std::array<int32_t, 64> countWords(const std::vector<int>& tiles) {
    const LqdzCounts c = lqdzCounts(tiles);
    std::array<int32_t, 64> out{};
    for (size_t i = 0; i < 64; ++i) out[i] = c[i];
    return out;
}

// Four little-endian words.
std::string unitWords(const std::array<int32_t, 4>& units) {
    std::string b(16, '\0');
    for (size_t i = 0; i < 4; ++i)
        for (size_t k = 0; k < 4; ++k)
            b[4 * i + k] = static_cast<char>((static_cast<uint32_t>(units[i]) >> (8 * k)) & 0xff);
    return b;
}

// The notice id also serves as the key under which the rules are asked for a kong's units. Kinds
// that are not melds give 0.
int32_t meldNotice(DealerEvent::Kind k) {
    switch (k) {
        case DealerEvent::Peng:
            return kNtfCardPeng;
        case DealerEvent::Chi:
            return kNtfCardChi;
        case DealerEvent::MnGang:
            return kNtfMnGang;
        case DealerEvent::AnGang:
            return kNtfAnGang;
        case DealerEvent::PnGang:
            return kNtfPnGang;
        default:
            return 0;
    }
}

}  // namespace

// The four chairs begin as bots that are already started, so a hand waits only for the users who
// take a chair.
DealerTable::DealerTable(DealerTableOptions options) : options_(std::move(options)) {
    if (!options_.rules) options_.rules = std::make_shared<DealerRules>();
    if (!options_.bot) options_.bot = std::make_shared<DealerBot>();
    banker_ = options_.banker;
    for (int c = 0; c < 4; ++c) {
        chairs_[c].userId = 90001 + c;
        chairs_[c].name = "bot" + std::to_string(c + 1);
        chairs_[c].started = true;
        deposits_[c] = options_.deposit;
    }
    // Started last, once the fields that the loop reads are set. With both times at zero there is
    // no thread, and bots move inside the request that lets them.
    if (options_.openingMs > 0 || options_.botMoveMs > 0) thread_ = std::thread([this] { botLoop(); });
}

DealerTable::~DealerTable() {
    halt();
}

// The flag is set under the mutex so that the loop cannot miss it between its test and its wait.
// The lock is released before the join, because the loop needs it to wake up and leave. A second
// call finds no thread to join, so the destructor may follow an explicit halt.
void DealerTable::halt() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

int DealerTable::seat(int userId, const std::string& gbName) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A user who already has a chair gets the same one again, so asking twice does not use up two
    // chairs.
    for (int c = 0; c < 4; ++c)
        if (chairs_[c].remote && chairs_[c].userId == userId) return c;
    for (int c = 0; c < 4; ++c) {
        if (chairs_[c].remote) continue;
        // The lowest chair still held by a bot is taken, and the bot's id, name and state are
        // dropped. Its deposit stays, since deposits belong to the chair number.
        chairs_[c] = Chair();
        chairs_[c].userId = userId;
        chairs_[c].name = gbName;
        chairs_[c].remote = true;
        return c;
    }
    return -1;
}

std::vector<SoloPlayer> DealerTable::players() const {
    std::vector<SoloPlayer> out;
    for (int c = 0; c < 4; ++c) {
        SoloPlayer p;
        p.userId = chairs_[c].userId;
        p.tableNo = options_.tableNo;
        p.chairNo = c;
        p.userName = chairs_[c].name;
        p.nickName = chairs_[c].name.substr(0, 15);
        p.deposit = deposits_[c];
        p.status = chairs_[c].started ? kUserStarted : 0;
        out.push_back(p);
    }
    return out;
}

// Patches a copy of an encoded table state in place. Each chair has one word per flag and a block
// of 64 counts of 4 bytes, hence the step of 256: for chair 2 the decision is at 6148 + 8 = 6156
// and the counts start at 6452 + 512 = 6964. The last block ends at 7476, so the state must be at
// least that long.
std::string DealerTable::withDecisions(std::string state) const {
    if (!options_.rules->tianjiaoPhase()) return state;
    // The table's tianjiao decisions (-1 undecided) and flags, the sing and dance flags and each
    // dancer's laid-open counts, at their table-state offsets.
    for (size_t c = 0; c < 4; ++c) {
        const int chair = static_cast<int>(c);
        putWord(state, 6148 + 4 * c, tianjiao_[c]);
        // An undecided chair (-1) shows as not declared here; only the decision word tells the two
        // apart.
        putWord(state, 6132 + 4 * c, tianjiao_[c] == 1 ? 1 : 0);
        if (!dealer_) continue;
        putWord(state, 6164 + 4 * c, dealer_->declared(chair, Dealer::Declaration::Sing) ? 1 : 0);
        putWord(state, 6180 + 4 * c, dealer_->declared(chair, Dealer::Declaration::Dance) ? 1 : 0);
        const std::array<int32_t, 64> counts = countWords(dealer_->laidOpen(chair));
        for (size_t i = 0; i < 64; ++i) putWord(state, 6452 + 256 * c + 4 * i, counts[i]);
    }
    return state;
}

// Bots, and users whose connection is not known yet, are skipped silently, so callers can loop
// over all four chairs.
void DealerTable::sendCard(GameStandin& server, int chair, int32_t id, const std::string& record) {
    if (chairs_[chair].remote && chairs_[chair].conn) server.wire().push(chairs_[chair].conn, id, record);
}

// Returns false only for requests that are not the table's, so that the caller can deal with them.
// The checks run in a fixed order: entering, ownership of the chair, start and table state, a hand
// in play, the tianjiao decision, and at last the moves. Each later stage relies on the earlier
// ones, for example on dealer_ being set.
bool DealerTable::handle(GameStandin& server, const WireRequest& r, const DecodedRequest& d) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Kept for the bot thread, which has no request of its own to take the server from.
    server_ = &server;
    const int32_t id = d.id;
    const int chair = static_cast<int>(d.integer("chairNo"));
    const bool inRange = chair >= 0 && chair < 4;
    const bool playing = dealer_ && dealer_->phase() != Dealer::Phase::Ended;

    if (id == kEnterGame) {
        const int userId = static_cast<int>(d.integer("userId"));
        // The range test comes first because the chair number indexes chairs_. A user may re-enter
        // their own chair, but not one held by another user.
        if (!inRange || d.integer("tableNo") != options_.tableNo ||
            (chairs_[chair].remote && chairs_[chair].userId != userId)) {
            server.report("request 200110: no seat at table " + std::to_string(d.integer("tableNo")) +
                          ", chair " + std::to_string(chair) + " for user " + std::to_string(userId));
            server.answer(r, kEnterRefused, std::string());
            return true;
        }
        if (!chairs_[chair].remote) {  // entered without a seat from the room: taken as it comes
            chairs_[chair] = Chair();
            chairs_[chair].userId = userId;
            chairs_[chair].name = "player" + std::to_string(chair + 1);
            chairs_[chair].remote = true;
            // The dealer keeps its own remote flag, and a hand may be running: without this it
            // would go on playing the chair as a bot.
            if (dealer_) dealer_->setRemote(chair, true);
        }
        // Replaced at each entry and each accepted request, so after a reconnect the notices
        // follow the newest connection.
        chairs_[chair].conn = r.conn;
        const std::vector<SoloPlayer> p = players();
        // Someone who enters during a hand gets the whole table state, then any claim question
        // still open to the chair. Otherwise the reply holds only who is ready and who sits where.
        if (playing) {
            server.answer(r, kEnterDxxw, withDecisions(tableInfo(dealer_->tableStateFor(chair), &p)));
            askAgain(server, chair, r.conn);
            return true;
        }
        std::array<int32_t, 8> status{{0, 0, 0, 0, 0, 0, 0, 0}};
        for (int c = 0; c < 4; ++c) status[c] = chairs_[c].started ? kUserStarted : 0;
        server.answer(r, kOk, enterInfo(status) + playerBlock(p));
        // Tells the newcomer alone which other chairs have already started.
        for (int c = 0; c < 4; ++c)
            if (c != chair && chairs_[c].started)
                server.wire().push(r.conn, kNtfStartGame,
                                   startGameNotice(chairs_[c].userId, options_.roomId, options_.tableNo, c));
        return true;
    }

    const bool card = id == kStartGameEx || id == kGetTableInfo || id == kThrowCards ||
                      id == kThrowCardsVariant || id == kCatchCard || id == kGuoCard || id == kPrePengCard ||
                      id == kPreGangCard || id == kPreChiCard || id == kPengCard || id == kChiCard ||
                      id == kMnGangCard || id == kAnGangCard || id == kPnGangCard || id == kHuCard ||
                      id == kHuaCard || id == kTianJiao || id == kPreThrow;
    if (!card) return false;
    // The user id must match as well as the chair, so one client cannot move for another. The
    // range test again guards the indexing.
    if (!inRange || !chairs_[chair].remote || chairs_[chair].userId != d.integer("userId")) {
        server.report("request " + std::to_string(id) + ": chair " + std::to_string(chair) +
                      " is not the user's");
        server.answer(r, kOperateFailed, std::string());
        return true;
    }
    chairs_[chair].conn = r.conn;

    if (id == kStartGameEx) {
        chairs_[chair].started = true;
        // Answered before the hand may start, so that the client reads its reply ahead of the
        // start record.
        server.answer(r, kOk, std::string());
        bool all = true;
        for (const Chair& c : chairs_) all = all && c.started;
        // A repeated start request during a hand changes nothing, because playing is still true
        // then.
        if (all && !playing) startHand(server);
        return true;
    }
    if (id == kGetTableInfo) {
        // Before the first hand there is no dealer, so a default state is sent.
        TableState idle;
        server.answer(r, kOk,
                      dealer_ ? withDecisions(tableInfo(dealer_->tableStateFor(chair))) : tableInfo(idle));
        if (playing) askAgain(server, chair, r.conn);
        return true;
    }
    if (id == kPrePengCard || id == kPreGangCard || id == kPreChiCard) return true;  // announcements only
    if (!playing) {
        server.answer(r, kOperateFailed, std::string());
        return true;
    }
    if (id == kTianJiao) {
        // Zero and one are both final, so a chair decides once per hand; only -1 is open.
        if (tianjiao_[chair] >= 0) {
            server.answer(r, kOperateFailed, std::string());
            return true;
        }
        // 1 declares (refused when the dealt hand does not wait: the chair is still to decide); a
        // pass (0) or the timer's decision (2) passes.
        pending_.clear();
        // The dealer is asked only for choice 1. The event it emits is not forwarded, since the
        // notice below is sent directly.
        if (d.integer("choice") == 1 && dealer_->declareTianJiao(chair) != Dealer::Act::Ok) {
            server.answer(r, kOperateFailed, std::string());
            return true;
        }
        // Any choice other than 1 is stored as 0, so the timer's 2 reads as a pass.
        tianjiao_[chair] = d.integer("choice") == 1 ? 1 : 0;
        server.answer(r, kOk, std::string());
        for (int c = 0; c < 4; ++c)
            sendCard(
                server, c, kNtfTianJiao,
                lqdzTianJiao(chairs_[chair].userId, options_.roomId, options_.tableNo, chair, tianjiao_));
        // The last decision sets the bots going; until then no chair can move.
        if (decided()) afterMove(server);
        return true;
    }
    if (!decided()) {  // play begins once every chair has decided
        server.answer(r, kOperateFailed, std::string());
        return true;
    }
    if (id == kPreThrow) {  // accepted when the throw may sing or dance: the choice is the client's
        const bool may = dealer_->mayDeclareWith(chair, static_cast<int>(d.integer("tile0")));
        server.answer(r, may ? kOk : kOperateFailed, may ? r.record : std::string());
        return true;
    }

    // Events from an earlier move would otherwise be sent a second time, since forward does not
    // empty the list.
    pending_.clear();
    Dealer::Act act = Dealer::Act::Refused;
    // Searches from the newest event back and checks the chair, because a single call can also
    // emit events of other chairs. The pointer is good only until pending_ changes.
    auto last = [&](DealerEvent::Kind k) -> const DealerEvent* {
        for (auto it = pending_.rbegin(); it != pending_.rend(); ++it)
            if (it->kind == k && it->chair == chair) return &*it;
        return nullptr;
    };
    switch (id) {
        case kCatchCard:
            act = dealer_->catchTile(chair);
            if (act == Dealer::Act::Ok) {
                const DealerEvent* e = last(DealerEvent::Catch);
                server.answer(r, kOk, cardCaught(chair, e->tile, e->wallPos, e->flags));
            } else {
                server.answer(r, act == Dealer::Act::Ended ? kOperateEnd : kOperateFailed, std::string());
            }
            break;
        case kThrowCards:
        case kThrowCardsVariant: {
            // Kind 7 sings, 6 dances with the marked tiles (their counts, of the hand left after the
            // throw); the dealer judges both and tells them in the throw notice.
            const int kind = static_cast<int>(d.integer("kind"));
            const int thrown = static_cast<int>(d.integer("tile0"));
            const bool declarations = options_.rules->tianjiaoPhase();
            const Dealer::Declaration with = !declarations ? Dealer::Declaration::None
                                             : kind == 7   ? Dealer::Declaration::Sing
                                             : kind == 6   ? Dealer::Declaration::Dance
                                                           : Dealer::Declaration::None;
            // A copy of the hand without one instance of the thrown tile, because the marked
            // counts describe what is left after the throw.
            std::vector<int> rest = dealer_->seat(chair).hand, shown;
            if (std::find(rest.begin(), rest.end(), thrown) != rest.end())
                rest.erase(std::find(rest.begin(), rest.end(), thrown));
            LqdzCounts marked{};
            // The test on the declaration is part of the loop condition, so the counts are read
            // only for a dance; otherwise marked stays all zero.
            for (size_t i = 0; i < 64 && with == Dealer::Declaration::Dance; ++i)
                marked[i] = static_cast<int>(d.integer("tanCount" + std::to_string(i)));
            // Fills shown with the tiles behind the counts. If that fails, the throw is refused
            // before it reaches the dealer, and the hand stays as it was.
            const bool held = with != Dealer::Declaration::Dance || lqdzLayOpenTiles(rest, marked, &shown);
            act = held ? dealer_->throwTile(chair, thrown, with, shown) : Dealer::Act::Refused;
            server.answer(r, act == Dealer::Act::Refused ? kOperateFailed : kOk,
                          act == Dealer::Act::Refused ? std::string() : r.record);
            break;
        }
        case kGuoCard:
            act = dealer_->pass(chair);  // answered below, after the claim it let through
            break;
        case kPengCard:
        case kChiCard:
            act = id == kPengCard ? dealer_->peng(chair)
                                  : dealer_->chi(chair, static_cast<int>(d.integer("hand0")),
                                                 static_cast<int>(d.integer("hand1")));
            server.answer(r,
                          act == Dealer::Act::Ok     ? kOk
                          : act == Dealer::Act::Wait ? kOperateWait
                                                     : kOperateFailed,
                          std::string());
            break;
        case kMnGangCard:
        case kAnGangCard:
        case kPnGangCard: {
            const int tile = static_cast<int>(d.integer("tile"));
            act = id == kMnGangCard   ? dealer_->kongDiscard(chair)
                  : id == kAnGangCard ? dealer_->kongConcealed(chair, tile)
                                      : dealer_->kongAdded(chair, tile);
            // Other chairs may still rob this added kong, so its outcome is not known. The request
            // is stored and answered with wait; forward finishes it when the kong stands, a win
            // comes or the hand ends.
            if (act == Dealer::Act::Ok && dealer_->phase() == Dealer::Phase::Rob) {
                robWait_ = r;
                robWaiting_ = true;
                robChair_ = chair;
                server.answer(r, kOperateWait, std::string());
                break;
            }
            const DealerEvent* e = nullptr;
            for (DealerEvent::Kind k : {DealerEvent::MnGang, DealerEvent::AnGang, DealerEvent::PnGang})
                if (!e) e = last(k);
            // An added kong robbed at once by a bot, the hand played on: the kong is over for it.
            if (act == Dealer::Act::Ok && !e) act = Dealer::Act::Ended;
            if (act == Dealer::Act::Ok && e) {
                // The reply carries the kong's units at words 4-7.
                std::string reply = cardCaught(chair, e->replacement, e->replacementPos, e->flags);
                // Bytes 16 to 31 are swapped for 16 new ones, so the length of the reply does not
                // change.
                reply.replace(16, 16,
                              unitWords(options_.rules->kongUnits(meldNotice(e->kind), chair, e->fromChair)));
                server.answer(r, kOk, reply);
            } else
                server.answer(r,
                              act == Dealer::Act::Ended  ? kOperateEnd
                              : act == Dealer::Act::Wait ? kOperateWait
                                                         : kOperateFailed,
                              std::string());
            break;
        }
        case kHuCard:
            act = dealer_->hu(chair);
            // A win can end the hand or let the others play on, so Ok and Ended both count as
            // success here.
            server.answer(r,
                          act == Dealer::Act::Ended || act == Dealer::Act::Ok ? kOk
                          : act == Dealer::Act::Wait                          ? kOperateWait
                                                                              : kOperateFailed,
                          std::string());
            break;
        case kHuaCard: {
            act = dealer_->layFlower(chair, static_cast<int>(d.integer("flower")));
            const DealerEvent* e = last(DealerEvent::Flower);
            if (act == Dealer::Act::Ok && e)
                server.answer(r, kOk, cardCaught(chair, e->replacement, e->replacementPos, e->flags));
            else
                server.answer(r, kOperateFailed, std::string());
            break;
        }
        default:
            server.answer(r, kOperateFailed, std::string());
            break;
    }
    // Copied so that an event added to pending_ while these are sent cannot disturb the loop.
    const std::vector<DealerEvent> events = pending_;
    for (const DealerEvent& e : events) forward(server, e, chair);
    // A pass is echoed once the claims on its tile are settled, after the claim that it let through,
    // so that the passer's clock follows the claimer before it runs out and would catch (and does not
    // catch while another chair's claim on the tile is still open).
    if (id == kGuoCard && act != Dealer::Act::Refused)
        passEchoes_.push_back({r.conn, r.record, dealer_->current(), dealer_->tileInPlay()});
    echoPasses(server);
    // Comes after the notices, so that clients hear of this move before any bot's reply to it.
    afterMove(server);
    return true;
}

// A pass is held back only while the question it answered is still open, which is recognised by
// the same current chair and the same tile in play. Once either differs, or the phase is no longer
// Claims or Rob, the stored record goes back to the connection that sent it.
void DealerTable::echoPasses(GameStandin& server) {
    const Dealer::Phase ph = dealer_->phase();
    const bool open = ph == Dealer::Phase::Claims || ph == Dealer::Phase::Rob;
    std::vector<PassEcho> still;
    for (const PassEcho& p : passEchoes_) {
        if (open && p.from == dealer_->current() && p.tile == dealer_->tileInPlay())
            still.push_back(p);
        else
            server.wire().push(p.conn, kNtfCardGuo, p.record);
    }
    passEchoes_ = still;
}

void DealerTable::askAgain(GameStandin& server, int chair, int conn) {
    // A question the chair has not answered (it left, or it asked for the table state) is asked again.
    const Dealer::Phase ph = dealer_->phase();
    // A zero offer means that nothing is open to this chair. The phase is tested too, since only
    // these two phases have a question to repeat.
    if (!dealer_->offer(chair) || (ph != Dealer::Phase::Claims && ph != Dealer::Phase::Rob)) return;
    std::array<int32_t, 4> flags{{0, 0, 0, 0}};
    for (int c = 0; c < 4; ++c) flags[c] = dealer_->offer(c);
    const int from = dealer_->current(), tile = dealer_->tileInPlay();
    // The claim flags travel in the throw notice, so the question is repeated by sending that
    // notice again, without a declaration or laid-open tiles.
    if (ph == Dealer::Phase::Claims)
        server.wire().push(conn, options_.rules->throwNoticeId(),
                           options_.rules->throwRecord(chairs_[from].userId, from, flags, tile, 0, {},
                                                       std::array<int32_t, 64>{}));
    else
        server.wire().push(conn, kNtfPreGangOk, preGangOk(from, from, tile, 2, flags));
}

// Sends one event to the connected chairs and, for the end of a hand, settles the table. The
// requester is the chair whose request caused the event, or -1 for a bot's move; it gets no notice
// of its own meld or flower, which its reply already covered.
void DealerTable::forward(GameStandin& server, const DealerEvent& e, int requester) {
    // An added kong that waited for a client: its answer comes with the outcome.
    if (robWaiting_ &&
        (e.kind == DealerEvent::PnGang || e.kind == DealerEvent::End || e.kind == DealerEvent::Win)) {
        // Cleared first so that the stored request is finished only once. If the kong stands, the
        // notice serves as its answer; a win or the end of the hand answers it with kOperateEnd.
        robWaiting_ = false;
        if (e.kind != DealerEvent::PnGang) server.answer(robWait_, kOperateEnd, std::string());
        requester = -1;  // the kong's own chair gets the notice too: its wait answer said nothing more
    }
    for (int c = 0; c < 4; ++c) {
        if (!chairs_[c].remote || !chairs_[c].conn) continue;
        const bool own = c == e.chair;
        switch (e.kind) {
            case DealerEvent::Catch:
                // The catcher sees the tile and its flags; the others get 200 and no flags, but
                // the same wall position.
                sendCard(server, c, kNtfCardCaught,
                         cardCaught(e.chair, own ? e.tile : kHidden, e.wallPos, own ? e.flags : 0));
                break;
            case DealerEvent::Throw:
                sendCard(server, c, options_.rules->throwNoticeId(),
                         options_.rules->throwRecord(chairs_[e.chair].userId, e.chair, e.claimFlags, e.tile,
                                                     e.kind2, e.laidOpen, countWords(e.laidOpen)));
                break;
            case DealerEvent::Peng:
            case DealerEvent::Chi:
            case DealerEvent::MnGang:
            case DealerEvent::AnGang:
            case DealerEvent::PnGang: {
                if (own && c == requester) break;  // its reply told it
                Comb m;
                m.userId = chairs_[e.chair].userId;
                m.roomId = options_.roomId;
                m.tableNo = options_.tableNo;
                m.chair = e.chair;
                m.sourceChair = e.fromChair;
                m.tile = e.tile;
                for (size_t i = 0; i < 3 && i < e.fromHand.size(); ++i) m.fromHand[i] = e.fromHand[i];
                // A negative replacement means none was drawn and is passed on as it is. A real
                // one is hidden from all but its owner.
                m.replacement = e.replacement >= 0 && !own ? kHidden : e.replacement;
                m.replacementPos = e.replacementPos;
                std::string record = combCard(m);
                // Only kong notices carry the 16 bytes of units after the meld record.
                if (e.kind == DealerEvent::MnGang || e.kind == DealerEvent::AnGang ||
                    e.kind == DealerEvent::PnGang)
                    record += unitWords(options_.rules->kongUnits(meldNotice(e.kind), e.chair, e.fromChair));
                sendCard(server, c, meldNotice(e.kind), record);
                break;
            }
            case DealerEvent::Flower:
                if (own && c == requester) break;  // its reply told it
                sendCard(server, c, kNtfCardHua,
                         huaCard(chairs_[e.chair].userId, options_.roomId, options_.tableNo, e.chair, e.tile,
                                 own ? e.replacement : kHidden, e.replacementPos));
                break;
            case DealerEvent::PreGang:
                if (!own)
                    sendCard(server, c, kNtfPreGangOk,
                             preGangOk(e.chair, e.chair, e.tile, e.kind2, e.claimFlags));
                break;
            case DealerEvent::Win: {
                // Every chair lays the winner's hand down; while play goes on, the turn follows.
                const int32_t sys = options_.rules->systemMessageId();
                sendCard(server, c, sys,
                         winMessage(e.chair, e.fromChair, e.kind2, e.tile, dealer_->layOpenList()));
                // If the phase is Catch after a win, the hand goes on, and the clients must be
                // told whose turn it is.
                if (dealer_->phase() == Dealer::Phase::Catch)
                    sendCard(server, c, sys, systemMessage(kSysMsgTurn, dealer_->current()));
                break;
            }
            case DealerEvent::End:
                // Worked out from the deposits before they move, so it must be sent before the
                // update below.
                sendCard(server, c, kNtfGameWin, options_.rules->resultRecord(dealer_->gameWin(deposits_)));
                break;
            default:
                break;
        }
    }
    // Settling the hand stands outside the loop over the chairs so that it happens once, not once
    // per connected client.
    if (e.kind != DealerEvent::End) return;
    // The hand is over: the deposits move, the winner deals next, the bots are ready again.
    const GameWin w = dealer_->gameWin(deposits_);
    // Called with mutex_ held: a callback that uses handsPlayed, phase, events, accounted or
    // deposits on this table would lock it twice.
    if (options_.watchResult) options_.watchResult(w);
    for (int c = 0; c < 4; ++c) deposits_[c] += w.depositChange[c];
    const DealerHandEnd& end = dealer_->handEnd();
    // Without a winner the deal moves to the chair one lower, wrapping round: from 2 to 1 and from
    // 0 to 3.
    banker_ = end.winner >= 0 ? end.winner : (banker_ + 3) % 4;
    ++hands_;
    // Users have to ask for the next hand themselves. The notices below tell them that the bots
    // are ready.
    for (int c = 0; c < 4; ++c) chairs_[c].started = !chairs_[c].remote;
    for (int c = 0; c < 4; ++c) {
        if (chairs_[c].remote) continue;
        for (int to = 0; to < 4; ++to)
            sendCard(server, to, kNtfStartGame,
                     startGameNotice(chairs_[c].userId, options_.roomId, options_.tableNo, c));
    }
}

void DealerTable::startHand(GameStandin& server) {
    // The seed grows by one with each finished hand, so hands differ within a session, yet the
    // same options give the same seeds again.
    dealer_.reset(new Dealer(options_.rules, options_.seed + static_cast<uint32_t>(hands_), options_.bot));
    for (int c = 0; c < 4; ++c) dealer_->setRemote(c, chairs_[c].remote);
    // Runs inside the dealer's calls and only stores the event; sending waits until the call has
    // returned and the request has its answer. The watcher is called under mutex_, like the result
    // watcher.
    dealer_->setListener([this](const DealerEvent& e) {
        pending_.push_back(e);
        if (options_.watchEvent) options_.watchEvent(e);
    });
    pending_.clear();
    // A caller can supply its own deal, for example a fixed one; it must leave the dealer dealt
    // with the given banker.
    if (options_.deal)
        options_.deal(*dealer_, banker_);
    else
        dealer_->deal(banker_);
    // Events of the deal are dropped, because each chair learns its hand from the start record
    // instead.
    pending_.clear();
    for (int c = 0; c < 4; ++c)
        sendCard(server, c, kNtfGameStart, options_.rules->startRecord(dealer_->startDataFor(c)));
    // Bots that do not declare tianjiao pass at once; those that do declare it after the opening
    // (at once when not paced), each told to every chair like a player's decision; the players'
    // decisions are awaited.
    for (int c = 0; c < 4; ++c)
        tianjiao_[c] =
            options_.rules->tianjiaoPhase() && (chairs_[c].remote || dealer_->botWantsTianJiao(c)) ? -1 : 0;
    // When paced, the bots' declarations are left to the thread after the opening. Otherwise they
    // are made here, before the check whether everyone has decided.
    if (botsToDeclare()) {
        if (options_.openingMs > 0) {
            dueMs_ = nowMs() + options_.openingMs;
            wake_.notify_all();
            return;
        }
        botsTianJiao(server);
    }
    // With a user still to decide, nothing is scheduled here: the request that brings the last
    // decision calls afterMove.
    if (!decided()) return;
    if (options_.openingMs > 0) {
        dueMs_ = nowMs() + options_.openingMs;
        wake_.notify_all();
    } else {
        afterMove(server);
    }
}

// Lets the bots move after a change. When paced it only sets a due time and wakes the thread.
void DealerTable::afterMove(GameStandin& server) {
    if (!dealer_) return;
    // A due time that is already set is kept, so a decision made 1 s into a 4 s opening neither
    // shortens nor extends it. The second test holds the bots back during an opening even if their
    // own moves take no time.
    if (options_.botMoveMs > 0 || dueMs_ >= 0) {
        if (dueMs_ < 0) dueMs_ = nowMs() + options_.botMoveMs;
        wake_.notify_all();
        return;
    }
    // Without pacing, bots play on until botStep reports that it did nothing. The list is cleared
    // before each step so that events are sent once.
    while (true) {
        pending_.clear();
        if (!dealer_->botStep()) break;
        const std::vector<DealerEvent> events = pending_;
        for (const DealerEvent& e : events) forward(server, e, -1);
    }
}

// Holds the mutex except while waiting, so requests get in only during the waits. After each wait
// the loop starts over and reads stopping_ and dueMs_ afresh, which also covers wake-ups without
// cause.
void DealerTable::botLoop() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stopping_) {
        // A negative due time means that nothing is planned, so the thread sleeps until it is
        // notified.
        if (dueMs_ < 0) {
            wake_.wait(lock);
            continue;
        }
        const long long wait = dueMs_ - nowMs();
        if (wait > 0) {
            wake_.wait_for(lock, std::chrono::milliseconds(wait));
            continue;
        }
        // Cleared before acting, so a turn with nothing to do leaves the thread asleep until a
        // request or a new hand sets a time again.
        dueMs_ = -1;
        if (!dealer_ || !server_) continue;
        if (botsToDeclare()) {
            botsTianJiao(*server_);
            // If users have yet to decide, no time is set; the last decision does that through
            // afterMove.
            if (decided()) dueMs_ = nowMs() + options_.botMoveMs;
            continue;
        }
        if (!decided()) continue;
        pending_.clear();
        if (!dealer_->botStep()) continue;
        const std::vector<DealerEvent> events = pending_;
        for (const DealerEvent& e : events) forward(*server_, e, -1);
        echoPasses(*server_);
        // One step per due time gives each bot move its own pause. After the end of a hand nothing
        // is planned until the next one starts.
        if (dealer_->phase() != Dealer::Phase::Ended) dueMs_ = nowMs() + options_.botMoveMs;
    }
}

bool DealerTable::botsToDeclare() const {
    for (int c = 0; c < 4; ++c)
        if (tianjiao_[c] < 0 && !chairs_[c].remote) return true;
    return false;
}

// Settles each open bot chair: a refused declaration counts as a pass, so none stays at -1 and
// botsToDeclare is false afterwards. Each notice carries all four decisions as they stand at that
// moment.
void DealerTable::botsTianJiao(GameStandin& server) {
    for (int c = 0; c < 4; ++c) {
        if (tianjiao_[c] >= 0 || chairs_[c].remote) continue;
        pending_.clear();
        tianjiao_[c] = dealer_->declareTianJiao(c) == Dealer::Act::Ok ? 1 : 0;
        for (int to = 0; to < 4; ++to)
            sendCard(server, to, kNtfTianJiao,
                     lqdzTianJiao(chairs_[c].userId, options_.roomId, options_.tableNo, c, tianjiao_));
    }
}

int DealerTable::handsPlayed() {
    std::lock_guard<std::mutex> lock(mutex_);
    return hands_;
}

Dealer::Phase DealerTable::phase() {
    std::lock_guard<std::mutex> lock(mutex_);
    return dealer_ ? dealer_->phase() : Dealer::Phase::Idle;
}

// Returns a copy, which the caller can read after the lock is released while the bots play on.
std::vector<DealerEvent> DealerTable::events() {
    std::lock_guard<std::mutex> lock(mutex_);
    return dealer_ ? dealer_->events() : std::vector<DealerEvent>();
}

// Before the first hand this is true, and why is left untouched.
bool DealerTable::accounted(std::string* why) {
    std::lock_guard<std::mutex> lock(mutex_);
    return !dealer_ || dealer_->accounted(why);
}

std::array<int32_t, 4> DealerTable::deposits() {
    std::lock_guard<std::mutex> lock(mutex_);
    return deposits_;
}

}  // namespace testing_support
