// The hall client on loopback stand-ins: the rooms it fetches advertise the game stand-in (game
// address and game port + 20000), the room stand-in seats it at the dealer table, and the game
// stand-in then lets it in at that table and chair with the bots beside it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "hall/core/CoreImpl.h"
#include "testing/game/DealerSeating.h"
#include "testing/game/DealerTable.h"
#include "testing/game/GameStandin.h"
#include "testing/game/tests/TablePlayer.h"
#include "testing/standins/HallBedTest.h"

namespace {

using testing_support::HallTestbed;

class DealerSeatingTest : public testing_support::HallBedTest {
protected:
    void TearDown() override {
        if (game) game->stop();
        HallBedTest::TearDown();
    }
    bool until(const std::string& call, int n = 1) {
        return HallTestbed::pump([&] { return bed_->delegate.count(call) >= n; });
    }
    std::unique_ptr<testing_support::GameStandin> game;
};

TEST_F(DealerSeatingTest, TheRoomSeatsTheClientAtTheAdvertisedDealerTable) {
    addTester();
    ASSERT_TRUE(bed_->startRoom());
    std::vector<testing_support::StandinRoom> rooms(1);
    rooms[0].roomId = 21;
    rooms[0].port = bed_->room.port() - 1000;
    rooms[0].gameVid = 9;
    rooms[0].name = "room21";
    // As the main command's stand-ins start it, without the pace of a person's table.
    testing_support::DealerTableOptions o;
    o.tableNo = 6;
    std::string why;
    game = testing_support::startDealerGame(bed_->room.wire().key(), bed_->room, rooms, 0, o, &why);
    ASSERT_TRUE(game) << why;
    auto table = game->dealerTable();
    testing_support::StandinArea area;
    area.areaId = 11;
    area.name = "area11";
    area.rooms = rooms;
    bed_->hall.areas.push_back(area);
    ASSERT_TRUE(bed_->startHall());
    ASSERT_TRUE(bed_->connectHall());

    CoreImpl& core = *bed_->core;
    core.login("tester", "secret99");
    ASSERT_TRUE(until("onLogonSucceed"));
    core.fetchRooms(11);
    ASSERT_TRUE(until("onGetRoomsSucceed"));
    ASSERT_EQ(bed_->delegate.lastRoomGames.size(), 1u);
    const std::string listed = bed_->delegate.lastRoomGames[0];
    EXPECT_EQ(listed, "127.0.0.1:" + std::to_string(game->port() - 20000));

    core.connectRoom("127.0.0.1", std::to_string(bed_->room.port()).c_str());
    ASSERT_TRUE(until("onRoomSocketConnected"));
    core.enterRoom(11, 21, 9);  // no seat in the answer: the client asks for a table
    ASSERT_TRUE(until("onGetNewTableSucceed"));
    EXPECT_EQ(bed_->delegate.argsOf("onGetNewTableSucceed"), std::vector<std::string>{"6,0"});

    // The game connection goes where the room record points.
    const int port = std::stoi(listed.substr(listed.find(':') + 1)) + 20000;
    testing_support::TablePlayer p(port, 4242, 21, 6, 0, HallTestbed::kGameId);
    ASSERT_TRUE(HallTestbed::pump([&] { return p.connected(); }));
    p.enter();
    ASSERT_TRUE(HallTestbed::pump([&] {
        p.play();
        return p.enterCode != 0;
    }));
    EXPECT_EQ(p.enterCode, 10);
    namespace g = testing_support::game;
    ASSERT_EQ(p.enterReply.size(), g::kEnterInfoSize + g::kPlayerBlockSize + 4 * g::kSoloPlayerSize);
    const g::SoloPlayer own = g::readSoloPlayer(p.enterReply, g::kEnterInfoSize + g::kPlayerBlockSize);
    EXPECT_EQ(own.userId, 4242);
    EXPECT_EQ(own.tableNo, 6);
    EXPECT_EQ(own.chairNo, 0);
    // A second user gets the next free chair; the table is full after four.
    EXPECT_EQ(table->seat(5001, "b"), 1);
    EXPECT_EQ(table->seat(4242, "tester"), 0);
    EXPECT_TRUE(game->problems().empty()) << game->problems().front();
    EXPECT_TRUE(bed_->room.problems().empty()) << bed_->room.problems().front();
}

}  // namespace
