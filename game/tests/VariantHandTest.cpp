// A hand of the regional game played to its end over real TCP by the game's own request layer and
// dispatcher against the game stand-in's dealer with the game's rules and three bots: every chair
// decides tianjiao before play begins; the client's dealt hand waits on the 5p, so its first throw
// (its first caught tile) is a dance laying the 5p open (code 32), and from then on it throws what it
// catches (code 21), as a declared chair must. The notices come back under the game's ids, the dance
// as kind 8 with the laid-open tile; the end of the hand, in the game's layout, shows the client's
// seat holding what the client was told it holds, and nothing was refused.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "testing/game/Dealer.h"
#include "testing/game/DealerTable.h"
#include "testing/game/LqdzDealerRules.h"
#include "testing/lqdz/LqdzLinkFixture.h"
#include "testing/lqdz/LqdzSeat.h"

namespace {

using testing_support::le32;
using testing_support::TableHall;
namespace g = testing_support::game;

constexpr int kChair = TableHall::kChairNo;

using HandScene = testing_support::LqdzInboxScene;

class VariantHand : public testing_support::LqdzLinkFixture, public testing_support::SeatPlayer {
protected:
    VariantHand() : SeatPlayer(kChair) {}
    void configureServer() override {
        testing_support::DealerTableOptions o;
        o.seed = 11;
        o.roomId = TableHall::kRoomId;
        o.tableNo = TableHall::kTableNo;
        o.rules = std::make_shared<testing_support::LqdzDealerRules>();
        o.deal = [](testing_support::Dealer& d, int banker) {
            // The client's thirteen, 123m 456m 789m 123p 5p, wait on the 5p; chair 1 holds the three
            // other 5p, so the client's wait is never fed. The rest is shuffled by the seed.
            std::vector<int> own, fives, rest;
            for (int id = 0; id < 108; ++id) {
                const int suit = id / 36, value = id % 9 + 1, copy = id % 36 / 9;
                if (copy == 0 && (suit == 0 || (suit == 1 && (value <= 3 || value == 5))))
                    own.push_back(id);
                else if (suit == 1 && value == 5)
                    fives.push_back(id);
                else
                    rest.push_back(id);
            }
            std::shuffle(rest.begin(), rest.end(), std::mt19937(11));
            std::array<std::vector<int>, 4> hands;
            hands[kChair] = own;
            hands[1] = fives;
            for (int c = 0; c < 4; ++c)
                while (hands[c].size() < (c == banker ? 14u : 13u)) {
                    hands[c].push_back(rest.back());
                    rest.pop_back();
                }
            d.dealStacked(banker, hands, rest);
        };
        table = std::make_shared<testing_support::DealerTable>(o);
        server->setDealer(table);
        server->userId = 0;
        server->chairNo = -1;
    }
    void SetUp() override {
        LqdzLinkFixture::SetUp();
        notify.reset();
        scene.reset(new HandScene(app.get()));
        notify.reset(new CGameNotifyEx(scene.get(), app.get()));
    }
    HandScene& hand() { return *static_cast<HandScene*>(scene.get()); }

    static _tagTABLE_HEAD head() {
        return {TableHall::kUserId, TableHall::kRoomId, TableHall::kTableNo, kChair};
    }
    static _tagTHROW_CARDS_KAI throwRecord(int tile, int kind) {
        return testing_support::lqdzThrowRecord(head(), tile, kind);
    }
    void throwTile() override {
        // The caught tile: the dance leaves the dealt hand, and a declared chair throws nothing else.
        const int tile = tiles.back();
        tiles.pop_back();
        ++throws;
        if (throws == 1) {
            auto t = throwRecord(tile, LQDZ_THROW_DANCE);
            for (int id : tiles)
                if (testing_support::dealerTileIndex(id) == 15) laidOpen = id;
            t.nTanCounts[15] = 1;
            EXPECT_EQ(connect->ThrowCardKai2(none, &t), 1);
        } else {
            auto t = throwRecord(tile, LQDZ_THROW_PLAIN);
            EXPECT_EQ(connect->ThrowCardKai(none, &t), 1);
        }
    }
    void catchTile() override {
        _tagCATCH_CARD r = testing_support::lqdzCatchRecord(head());
        EXPECT_TRUE(connect->CatchCard(none, &r));
    }
    void hu(int owner, int tile, int kind) override {
        _tagHU_CARD r = testing_support::lqdzHuRecord(head(), owner, tile, kind);
        EXPECT_TRUE(connect->HuCard(none, &r));
    }
    void pass(int thrower, int tile) override {
        _tagGUO_CARD r = testing_support::lqdzGuoRecord(head(), thrower, tile);
        EXPECT_TRUE(connect->GuoCard(none, &r));
    }

    // The own throws as the notices told them: their kinds, and the tile a dance laid open.
    void ownThrow(const std::string& d) override {
        kinds.push_back(le32(d, 64));
        if (le32(d, 64) == LQDZ_THROW_PRE) tan = le32(d, 340);
    }

    bool play() {
        auto& inbox = hand().inbox;
        for (; seen < inbox.size(); ++seen) {
            const std::string what = inbox[seen].first;
            const std::string d = inbox[seen].second;
            if (what == "start") {
                startTiles(d);
                banker = le32(d, 44) == kChair;
                bankerHu = (le32(d, 60) & g::kClaimHu) != 0;
                int unused = 0;
                _tagCOMB_CARD r;
                std::memset(&r, 0, sizeof r);
                r.head = head();
                r.dwFlags = LQDZ_TIANJIAO_PASS;
                EXPECT_EQ(connect->TianJiao(none, GS_LQDZ_TIANJIAO, &r, nullptr, unused), 1);
            } else if (what == "tianjiao") {
                bool open = false;
                for (int c = 0; c < 4; ++c) open = open || le32(d, 24 + 4 * c) < 0;
                if (!open && banker) bankerMove(bankerHu);
            } else if (what == "won") {
                won[static_cast<size_t>(d[0])] = true;
            } else if (what == "turn") {
                next = d[0] == kChair;
                if (next && !won[kChair]) catchTile();
            } else if (what == "win") {
                ++seen;
                return true;
            } else {
                playCard(what, d);
            }
        }
        return false;
    }

    std::string none;
    std::shared_ptr<testing_support::DealerTable> table;
    std::vector<int> kinds;  // of the client's own throws, as the notices told them
    size_t seen = 0;
    bool banker = false, bankerHu = false;
    int throws = 0, laidOpen = -1, tan = -1;
};

TEST_F(VariantHand, TheGamesTableClassesPlayADealerHandToItsEnd) {
    openTable();
    ASSERT_TRUE(until([&] { return scene->saw("onEnterGameOk()"); }));
    EXPECT_EQ(app->GetGameInfoEx()->IsChairReady((kChair + 1) % 4), 1) << "the bots are ready in ENTER_INFO";
    EXPECT_TRUE(connect->GC_StartGameEx(none));
    ASSERT_TRUE(until([&] { return play(); }, 20000));

    EXPECT_EQ(server->count(g::kTianJiao), 1);
    EXPECT_EQ(scene->count("NTF_TianJiao("), 1) << "the bots passed at once: one notice, the client's";
    EXPECT_EQ(app->GetGameInfoEx()->GetTianJiaoSecond(), 10);
    EXPECT_EQ(server->count(g::kGetTableInfo), 0) << "nothing was refused";
    EXPECT_EQ(server->count(g::kThrowCards), 0);
    EXPECT_EQ(response()->getResponse(), WAITING_NOTHING);
    std::string why;
    EXPECT_TRUE(table->accounted(&why)) << why;
    ASSERT_GE(throws, 2) << "the seed's hand gives the client a dance and a throw after it";
    ASSERT_GE(kinds.size(), 2u);
    EXPECT_EQ(kinds[0], LQDZ_THROW_PRE) << "a dance is told as kind 8";
    EXPECT_EQ(kinds[1], LQDZ_THROW_PLAIN);
    EXPECT_EQ(tan, laidOpen) << "with the tile laid open";
    EXPECT_EQ(scene->count("RSP_CardsThrow2("), 1);
    // The end in the game's layout: the own hand as the client holds it, three winners at most
    // (play goes on after a win).
    CGameInfoEx* info = app->GetGameInfoEx();
    int shown[32];
    const int n = info->GetChairCards(kChair, shown);
    std::vector<int> held = tiles;
    std::sort(held.begin(), held.end());
    EXPECT_EQ(std::vector<int>(shown, shown + n), held);
    EXPECT_EQ(info->GetWinEntryCount(), 4);
    const _tagGAME_WIN_MJ_2* win = info->GetGameWinMJ2();
    int winners = 0;
    for (int c = 0; c < 4; ++c) {
        const int32_t state = win->nFinalStates[c];
        winners += state == 1 || state == 2 || state == 4;
    }
    EXPECT_EQ(win->nHuCount, winners);
    EXPECT_LE(winners, 3);
    EXPECT_EQ(app->IsGameRunning(), 0);
    EXPECT_TRUE(server->problems().empty()) << server->problems().front();
}

TEST_F(VariantHand, PlayWaitsForTheTianjiaoDecisionAndAReEntryShowsItOpen) {
    openTable();
    ASSERT_TRUE(until([&] { return scene->saw("onEnterGameOk()"); }));
    EXPECT_TRUE(connect->GC_StartGameEx(none));
    ASSERT_TRUE(
        until([&] { return scene->saw("NTF_GameStart(banker 0)") || scene->count("NTF_GameStart(") > 0; }));

    // A throw before the decision is refused; the client then asks for the table state.
    auto t = throwRecord(tiles.empty() ? 0 : tiles.front(), LQDZ_THROW_PLAIN);
    EXPECT_EQ(connect->ThrowCardKai(none, &t), 1);
    ASSERT_TRUE(received(g::kGetTableInfo));
    ASSERT_TRUE(until([&] { return scene->count("OnEnterGameDXXW()") > 0; }));
    const TABLE_INFO* state = app->GetTableInfo();
    for (int c = 0; c < 4; ++c) EXPECT_EQ(state->nTianJiaoDecision[c], c == kChair ? -1 : 0) << "chair " << c;

    // Declared: told to every chair, and the table state shows it.
    _tagCOMB_CARD r;
    std::memset(&r, 0, sizeof r);
    r.head = {TableHall::kUserId, TableHall::kRoomId, TableHall::kTableNo, kChair};
    r.dwFlags = LQDZ_TIANJIAO_DECLARE;
    int unused = 0;
    EXPECT_EQ(connect->TianJiao(none, GS_LQDZ_TIANJIAO, &r, nullptr, unused), 1);
    ASSERT_TRUE(until([&] { return scene->count("NTF_TianJiao(") > 0; }));
    EXPECT_EQ(response()->getResponse(), WAITING_NOTHING) << "the own decision's notice ends its wait";
    EXPECT_TRUE(connect->GC_GetTableInfo());
    ASSERT_TRUE(until([&] { return scene->count("OnEnterGameDXXW()") > 1; }));
    EXPECT_EQ(state->nTianJiaoDecision[kChair], 1);
    EXPECT_EQ(state->bTianJiao[kChair], 1);
    EXPECT_TRUE(server->problems().empty()) << server->problems().front();
}

}  // namespace
