#pragma once
// GoogleTest fixture: the regional game's real table scene (GameSceneFixture) against the game
// stand-in's dealer table, which seats the client at the hall session's chair and plays the other
// three chairs; the test gives the table's options (rules, bots, banker, a stacked deal). The table
// is played as a player does (TableProbe: taps through the host's input), on a stepped clock that
// does not run while a reply is awaited, so that the clock's time at each step of a hand is the
// same however fast the network answers.
//
// The scripted hands (testing_support::scripted) name the chairs by their seats at the hall
// session's chair and write tiles as suit, value and copy; scriptedTable() gives the regional rules,
// ScriptBot's bots and the left seat as banker.

#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "game/Game.h"
#include "game/GameManager.h"
#include "game/ResultPlane.h"
#include "testing/TouchDriver.h"
#include "testing/game/DealerTable.h"
#include "testing/game/LqdzDealerRules.h"
#include "testing/game/LqdzSettlement.h"
#include "testing/lqdz/GameSceneFixture.h"
#include "testing/lqdz/ResultRows.h"
#include "testing/mjtable/ScriptBot.h"
#include "testing/mjtable/TableProbe.h"

namespace testing_support {

namespace scripted {

// The own chair is the hall session's (2); play passes 3 (left, the banker) -> 2 -> 1 (right) ->
// 0 (top).
constexpr int kOwn = TableHall::kChairNo;
constexpr int kTop = 0, kRight = 1, kLeft = 3;

// A suited tile: suit 0-2, value 1-9, copy 0-3.
inline int tile(int suit, int value, int copy) {
    return scriptTile(suit, value, copy);
}
// Tiles written as "svc" triples (suit, value, copy), separated by spaces.
inline std::vector<int> tiles(const char* spec) {
    std::vector<int> out;
    for (const char* p = spec; p[0] && p[1] && p[2]; p += p[3] ? 4 : 3)
        out.push_back(tile(p[0] - '0', p[1] - '0', p[2] - '0'));
    return out;
}

}  // namespace scripted

class GameDealerFixture : public GameSceneFixture {
protected:
    // The dealer table's options; the room and table are the hall session's.
    virtual DealerTableOptions dealerOptions() = 0;

    void configureServer() override {
        DealerTableOptions o = dealerOptions();
        o.roomId = TableHall::kRoomId;
        o.tableNo = TableHall::kTableNo;
        dealer = std::make_shared<DealerTable>(o);
        server->setDealer(dealer);
        server->userId = 0;  // the dealer seats and checks the chairs
        server->chairNo = -1;
    }

    void TearDown() override {
        probe = TableProbe(nullptr);
        GameSceneFixture::TearDown();
    }

    // The regional rules with the clock's seconds of the scripted hands.
    static std::shared_ptr<LqdzDealerRules> regionalRules() {
        auto rules = std::make_shared<LqdzDealerRules>();
        rules->throwSeconds = 15;
        rules->claimSeconds = 10;
        return rules;
    }

    // A scripted hand at the table: the regional rules, the left seat deals, the bots throw by the
    // script and win where wins says (ScriptBot).
    static DealerTableOptions scriptedTable(std::vector<int> botThrows,
                                            std::function<void(Dealer&, int)> deal,
                                            ScriptBot::ChairTile wins = nullptr) {
        DealerTableOptions o;
        o.rules = regionalRules();
        o.bot = std::make_shared<ScriptBot>(std::move(botThrows), std::move(wins));
        o.banker = scripted::kLeft;
        o.deal = std::move(deal);
        return o;
    }

    // Enters the table and reads it with the declaration items beside the claim buttons.
    void openRun() {
        openGame();
        probe = TableProbe(table, TableProbe::Taps::HostInput,
                           {Game::kTianJiaoItemTag, Game::kSingItemTag, Game::kQuickTanItemTag,
                            Game::kDanceItemTag, Game::kCancelItemTag});
    }
    // A tap on the start button; the start request goes out.
    void pressStart() {
        engine::Node* menu = table->getChildByTag(CMJGame::kStartMenuTag);
        engine::Node* start = menu ? menu->getChildByTag(CMJGame::kStartItemTag) : nullptr;
        ASSERT_TRUE(start && start->isVisible());
        TouchDriver::tap(TableProbe::centreOf(start));
        ASSERT_TRUE(received(game::kStartGameEx));
    }

    // Steps the clock by dt until pred holds; before each step the clients and the dealer catch up
    // with each other (the bots move at once, within the dealer's answer to a request) and the
    // test's other seats play what they were told, so pred is judged, and the clock moves, only
    // where the hand waits for the clock or a player.
    bool playUntil(const std::function<bool()>& pred, float dt = 0.1f, int n = 150) {
        for (int i = 0; i < n; ++i) {
            if (!caughtUp()) return false;
            if (pred()) return true;
            step(dt);
        }
        return caughtUp() && pred();
    }
    // catchUp() until the other seats (others: plays what they were told, true when they had
    // anything to play) have nothing left.
    bool caughtUp() {
        for (int k = 0; k < 100; ++k) {
            if (!catchUp()) return false;
            if (!others || !others()) return true;
        }
        return false;
    }
    std::function<bool()> others;
    int sent(int32_t id) { return server->count(id); }
    // The latest request with this id as the stand-in decoded it (id 0 when there is none).
    DecodedRequest last(int32_t id) {
        std::vector<DecodedRequest> all = server->requestsWith(id);
        return all.empty() ? DecodedRequest() : all.back();
    }

    std::shared_ptr<DealerTable> dealer;
    TableProbe probe{nullptr};
};

// The dealer table of a scripted hand, the result it sends watched for the reference's settlement.
class PlayOnTable : public GameDealerFixture {
protected:
    // The scripted table (scriptedTable) on the fixture's rules, its result watched.
    DealerTableOptions watched(std::vector<int> botThrows, std::function<void(Dealer&, int)> deal,
                               ScriptBot::ChairTile wins = nullptr) {
        DealerTableOptions o = scriptedTable(std::move(botThrows), std::move(deal), std::move(wins));
        o.rules = rules;
        o.watchResult = [this](const game::GameWin& w) {
            std::lock_guard<std::mutex> lock(mutex);
            result = w;
            ended = true;
        };
        return o;
    }
    int seatOf(int chair) { return table->RUL_GetDrawIndexByChairNO(chair); }
    GameManager* manager() { return table->getGameManager(); }

    // The hand's end: the result dialog follows with every chair's list as the settlement reference
    // gives it, the winners in the order given.
    void expectTheReferencesResult(const std::array<int32_t, 4>& winOrder) {
        ASSERT_TRUE(playUntil([&] { return table->OPE_GetGameStatus() == CMJGame::kHandEnded; }))
            << "the hand's end";
        step(1.6f);
        auto* plane = dynamic_cast<ResultPlane*>(table->getChildByTag(Game::kResultDialogTag));
        ASSERT_NE(plane, nullptr) << "the result dialog";
        ASSERT_TRUE(until([&] {
            std::lock_guard<std::mutex> lock(mutex);
            return ended;
        }));
        game::GameWin w;
        {
            std::lock_guard<std::mutex> lock(mutex);
            w = result;
        }
        const game::SettlementHand hand = rules->settlement(w).hand;
        EXPECT_EQ(hand.winOrder, winOrder);
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(resultRows(plane->model().rowsOf(c)), resultRows(game::settlementRows(hand, c)))
                << "chair " << c;
            EXPECT_EQ(plane->model().depositChange(c), hand.change[c]) << "chair " << c;
        }
        std::string why;
        EXPECT_TRUE(dealer->accounted(&why)) << why;
        EXPECT_EQ(server->problems(), std::vector<std::string>());
        EXPECT_EQ(server->count(game::kGetTableInfo), 0) << "nothing was refused";
    }

    std::shared_ptr<LqdzDealerRules> rules = regionalRules();
    std::mutex mutex;
    game::GameWin result;
    bool ended = false;
};

}  // namespace testing_support
