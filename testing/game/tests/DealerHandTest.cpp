// A hand played to its end over real TCP by the client's own table protocol (CMJGameConnect sends,
// CMJGameNotify routes the answers through its waiting states into a recording table scene) against
// the game stand-in's dealer table with three bots. The test plays the client's seat as a simple
// player would: throw the least connected tile, win when the server offers it, pass other claims,
// catch when its turn comes. Its view of its own tiles, kept from what the scene was told, must be
// the hand the result shows; no request may fail and the dealer must account for every tile.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "testing/game/Dealer.h"
#include "testing/game/DealerTable.h"
#include "testing/table/SeatPlayer.h"
#include "testing/table/TableLinkFixture.h"

namespace {

using testing_support::le32;
using testing_support::putLe32;
using testing_support::TableHall;
namespace g = testing_support::game;

constexpr int kChair = TableHall::kChairNo;

// A client record of the request layer filled by byte offsets.
template <class T>
T record(const std::vector<std::pair<size_t, int32_t>>& words) {
    std::string bytes(sizeof(T), '\0');
    for (const auto& w : words) putLe32(bytes, w.first, w.second);
    T r;
    std::memcpy(&r, bytes.data(), sizeof r);
    return r;
}

std::string bytesOf(const void* p, size_t n) {
    return std::string(static_cast<const char*>(p), n);
}

// The scene as the recording one, keeping the card records it is handed.
using HandScene = testing_support::InboxScene<testing_support::RecordingTableScene>;

// The variant's part of the dispatcher: the start data and the end of the hand.
class HandNotify : public testing_support::TestGameNotify {
public:
    HandNotify(HandScene* scene, testing_support::TestGameApp* app)
        : TestGameNotify(scene, app), scene_(scene), app_(app) {}
    void OnNotifyReceived(_tagCONTEXT_HEAD* head, REQUEST* request) override {
        const std::string data =
            request->pData ? bytesOf(request->pData, static_cast<size_t>(request->nDataLen)) : "";
        if (request->nRequestID == g::kNtfGameStart) {
            app_->GameRun();
            app_->info.setStartBytes(data);
            app_->NotifyGameStart();
            scene_->inbox.push_back({"start", data});
        } else if (request->nRequestID == g::kNtfGameWin) {
            app_->GameStop();
            scene_->inbox.push_back({"win", data});
        } else {
            TestGameNotify::OnNotifyReceived(head, request);
        }
    }

private:
    HandScene* scene_;
    testing_support::TestGameApp* app_;
};

class DealerHand : public testing_support::TableLinkFixture, public testing_support::SeatPlayer {
protected:
    DealerHand() : SeatPlayer(kChair) {}
    void configureServer() override {
        testing_support::DealerTableOptions o;
        o.seed = seed;
        o.roomId = TableHall::kRoomId;
        o.tableNo = TableHall::kTableNo;
        table = std::make_shared<testing_support::DealerTable>(o);
        server->setDealer(table);
        // The chairs of the bots carry their own user ids.
        server->userId = 0;
        server->chairNo = -1;
    }
    void SetUp() override {
        TableLinkFixture::SetUp();
        notify.reset();
        scene.reset(new HandScene(app.get()));
        notify.reset(new HandNotify(static_cast<HandScene*>(scene.get()), app.get()));
    }
    HandScene& hand() { return *static_cast<HandScene*>(scene.get()); }

    std::string none;
    void throwTile() override {
        const int tile = testing_support::DealerBot().chooseThrow(tiles);
        tiles.erase(std::find(tiles.begin(), tiles.end(), tile));
        std::vector<std::pair<size_t, int32_t>> w = {{0, TableHall::kUserId},
                                                     {4, TableHall::kRoomId},
                                                     {8, TableHall::kTableNo},
                                                     {12, kChair},
                                                     {20, TableHall::kTableNo},
                                                     {24, kChair},
                                                     {28, TableHall::kUserId},
                                                     {80, 1},
                                                     {100, 1}};
        for (int i = 0; i < 64; ++i) w.push_back({104 + 4 * static_cast<size_t>(i), i == 0 ? tile : -1});
        auto r = record<_tagTHROW_CARDS>(w);
        EXPECT_TRUE(connect->ThrowCard(none, &r));
    }
    void catchTile() override {
        auto r = record<_tagCATCH_CARD>({{0, TableHall::kUserId},
                                         {4, TableHall::kRoomId},
                                         {8, TableHall::kTableNo},
                                         {12, kChair},
                                         {20, TableHall::kTableNo},
                                         {24, kChair},
                                         {28, TableHall::kUserId}});
        EXPECT_TRUE(connect->CatchCard(none, &r));
    }
    void hu(int owner, int tile, int kind) override {
        auto r = record<_tagHU_CARD>({{0, TableHall::kUserId},
                                      {4, TableHall::kRoomId},
                                      {8, TableHall::kTableNo},
                                      {12, kChair},
                                      {16, owner},
                                      {20, tile},
                                      {24, kind}});
        EXPECT_TRUE(connect->HuCard(none, &r));
    }
    void pass(int thrower, int tile) override {
        auto r = record<_tagGUO_CARD>({{0, TableHall::kUserId},
                                       {4, TableHall::kRoomId},
                                       {8, TableHall::kTableNo},
                                       {12, kChair},
                                       {16, thrower},
                                       {20, tile}});
        EXPECT_TRUE(connect->GuoCard(none, &r));
    }

    // Plays what the scene was told since the last call; true once the hand has ended.
    bool play() {
        auto& inbox = hand().inbox;
        for (; seen < inbox.size(); ++seen) {
            const std::string& what = inbox[seen].first;
            const std::string& d = inbox[seen].second;
            if (what == "start") {
                startTiles(d);
                if (le32(d, 44) == kChair) bankerMove((le32(d, 60) & g::kClaimHu) != 0);
            } else if (what == "win") {
                result = d;
                ++seen;
                return true;
            } else {
                playCard(what, d);
            }
        }
        return false;
    }

    uint32_t seed = 5;
    std::shared_ptr<testing_support::DealerTable> table;
    size_t seen = 0;
    std::string result;
};

TEST_F(DealerHand, TheClientsTableProtocolPlaysDealerHandsToTheirEnd) {
    enterTable();
    EXPECT_EQ(app->enterLengths.size(), 1u);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("hand " + std::to_string(round));
        const int starts = scene->count("RSP_StartGame()");
        EXPECT_TRUE(connect->GC_StartGameEx(none));
        ASSERT_TRUE(until([&] { return scene->count("RSP_StartGame()") > starts; }));
        result.clear();
        ASSERT_TRUE(until([&] { return play(); }, 20000));

        // Nothing the client sent was refused: no failure reply made it ask for the table state.
        EXPECT_EQ(server->count(g::kGetTableInfo), 0);
        EXPECT_EQ(response()->getResponse(), 0);
        std::string why;
        EXPECT_TRUE(table->accounted(&why)) << why;
        EXPECT_EQ(table->handsPlayed(), round + 1);
        // The result shows the client's seat holding what the client was told it holds.
        std::vector<int> shown;
        for (int i = 0; i < 32 && le32(result, 704 + 128 * kChair + 4 * static_cast<size_t>(i)) >= 0; ++i)
            shown.push_back(le32(result, 704 + 128 * kChair + 4 * static_cast<size_t>(i)));
        std::vector<int> held = tiles;
        std::sort(held.begin(), held.end());
        EXPECT_EQ(shown, held);
    }
    // Every catch of the client went through its waiting state and was answered.
    EXPECT_EQ(scene->count("RSP_CardsCatch("), server->count(g::kCatchCard));
    EXPECT_GT(server->count(g::kThrowCards), 0);
    EXPECT_TRUE(server->problems().empty()) << server->problems().front();
}

}  // namespace
