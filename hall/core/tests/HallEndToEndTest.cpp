// One session over real loopback TCP: from the hall list to a seat at a table, with a kick-off and a
// reconnect after the hall server restarts.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hall/core/CoreImpl.h"
#include "hall/core/HallRecords.h"
#include "hall/core/ServerLists.h"
#include "platform/engine/services/FileUtils.h"
#include "testing/standins/HallBedTest.h"

using testing_support::HallTestbed;
using testing_support::StandinArea;
using testing_support::StandinRoom;

namespace {

class HallEndToEnd : public testing_support::HallBedTest {
protected:
    void SetUp() override {
        HallBedTest::SetUp();
        addTester();
        bed_->hall.deposit = 1500;
        ASSERT_TRUE(bed_->startRoom());
        StandinRoom seated;
        seated.roomId = 21;
        // Listed 1000 below the real port, the form in which the server lists carry ports.
        // enterRoom() skips the list and connects to the real port.
        seated.port = bed_->room.port() - 1000;
        seated.gameVid = 9;
        seated.name = "room21";
        StandinRoom other = seated;
        other.roomId = 22;
        other.layOrder = 5;
        StandinArea area;
        area.areaId = 11;
        area.name = "area11";
        // Room 22, with lay order 5, is sent first on purpose: the test expects 21 before 22, so
        // the client has to sort.
        area.rooms = {other, seated};
        bed_->hall.areas.push_back(area);
        bed_->delegate.currentAreaId = 11;
        bed_->delegate.currentRoomId = 21;
    }
    // Counts from the start of the test, so waiting for a repeat needs a higher n.
    bool until(const std::string& call, int n = 1) {
        return HallTestbed::pump([&] { return bed_->delegate.count(call) >= n; });
    }

    void enterRoom() {
        CoreImpl& core = *bed_->core;
        // Taken before connecting, so that a second entry in the same test waits for its own
        // connection and not for the earlier one.
        int connected = bed_->delegate.count("onRoomSocketConnected");
        core.connectRoom("127.0.0.1", std::to_string(bed_->room.port()).c_str());
        ASSERT_TRUE(until("onRoomSocketConnected", connected + 1));
        core.enterRoom(11, 21, 9);
    }

    std::string listFile() {
        std::string data;
        engine::FileUtils::getInstance()->getFileData(bed_->dir.file("GameHall.hsl"), data);
        return data;
    }
};

TEST_F(HallEndToEnd, FromTheHallListToASeat) {
    CoreImpl& core = *bed_->core;
    ASSERT_TRUE(bed_->startHall());
    // Done after startHall() because the list must name the port the server really got. The same
    // entry is sent twice, which makes the new file longer than the fixture and the change visible
    // by size.
    bed_->hall.configure([&] {
        int listed = static_cast<int>(bed_->hall.port()) - 1000;
        bed_->hall.hallServers = {{"127.0.0.1", listed, 8}, {"127.0.0.1", listed, 8}};
    });
    // Read before connecting, since the new list may arrive at once afterwards.
    std::string fixture = listFile();
    ASSERT_TRUE(bed_->connectHall());
    EXPECT_EQ(bed_->delegate.argsOf("setHallUpdateStatus"), std::vector<std::string>{"0"});
    // The pushed hall list (two entries) replaces the fixture list (one) in the writable folder.
    ASSERT_TRUE(HallTestbed::pump([&] { return listFile().size() > fixture.size(); }));
    char host[32] = {0};
    int port = 0, group = 0;
    ServerLists::getHallSvr(host, port, group);
    // Group 8 is found just in the pushed entries, so the lookup already works with the new list.
    EXPECT_EQ(group, 8);
    EXPECT_EQ(port + 1000, bed_->hall.port());

    core.login("tester", "secret99");
    ASSERT_TRUE(until("onLogonSucceed"));
    EXPECT_EQ(core.getLastGbName(), "tester");
    core.fetchAreas();
    ASSERT_TRUE(until("onGetAreasSucceed"));
    EXPECT_EQ(bed_->delegate.lastAreas, std::vector<int>{11});
    core.fetchRooms(11);
    ASSERT_TRUE(until("onGetRoomsSucceed"));
    EXPECT_EQ(bed_->delegate.lastRooms, (std::vector<int>{21, 22}));
    core.queryUserGameInfo(core.logonRecord().userId);
    ASSERT_TRUE(until("onQueryUserGameInfoSucceed"));
    EXPECT_EQ(core.userGameInfo().deposit, 1500);

    // A seat is set before the entry, so the client comes in seated at table 5 and has no need to
    // ask for a table.
    bed_->room.configure([&] {
        bed_->room.seatTable = 5;
        bed_->room.seatChair = 1;
    });
    enterRoom();
    ASSERT_TRUE(until("onEnterRoomOk"));
    EXPECT_TRUE(core.isInRoom());
    EXPECT_EQ(core.playerRecord().tableNo, 5);
    EXPECT_EQ(core.enterRoomRecord().roomTokenId, 777);
    EXPECT_EQ(bed_->room.count(30520), 0);
    EXPECT_EQ(bed_->delegate.count("fillGamePlayer"), 1);

    // The kick-off comes from the hall server while the player is in a room, so the hall
    // connection has to stay open beside the room's.
    bed_->hall.kickOff();
    ASSERT_TRUE(until("onKickedOffLogonAgain"));
    // front() is evaluated only if the check fails, and then the list is not empty.
    EXPECT_TRUE(bed_->hall.problems().empty()) << bed_->hall.problems().front();
    EXPECT_TRUE(bed_->room.problems().empty()) << bed_->room.problems().front();
}

TEST_F(HallEndToEnd, UnseatedEntryAsksForATable) {
    CoreImpl& core = *bed_->core;
    ASSERT_TRUE(bed_->startHall());
    ASSERT_TRUE(bed_->connectHall());
    core.login("tester", "secret99");
    ASSERT_TRUE(until("onLogonSucceed"));

    enterRoom();  // seat -1: the client asks for a new table
    ASSERT_TRUE(until("onGetNewTableSucceed"));
    EXPECT_EQ(bed_->delegate.argsOf("onGetNewTableSucceed"), std::vector<std::string>{"12,2"});
    // An entry without a seat ends in the table answer and must not be reported as a finished
    // entry as well.
    EXPECT_EQ(bed_->delegate.count("onEnterRoomOk"), 0);

    bed_->room.configure([&] { bed_->room.cloaking = true; });  // the cloaking answer asks to enter instead
    enterRoom();
    ASSERT_TRUE(until("onAskEnterGameSucceed"));
    EXPECT_EQ(bed_->delegate.count("onEnterCloakingRoomOk"), 0);
    EXPECT_TRUE(bed_->room.problems().empty()) << bed_->room.problems().front();
}

TEST_F(HallEndToEnd, ReconnectsAfterTheHallServerRestarts) {
    CoreImpl& core = *bed_->core;
    ASSERT_TRUE(bed_->startHall());
    ASSERT_TRUE(bed_->connectHall());
    // Kept because the server has to return on the same port, the one the client will try again.
    uint16_t port = bed_->hall.port();
    bed_->hall.stop();
    // The client must have noticed the loss before the server is back, or the login would go to
    // the dead connection.
    ASSERT_TRUE(until("onHallSocketError"));
    ASSERT_TRUE(bed_->hall.start(port));

    // The failed login asks the connection for one new attempt; the new connection checks its version
    // again and the login goes through.
    core.login("tester", "secret99");
    // Read without waiting: the failed send is reported during the login call itself.
    EXPECT_EQ(bed_->delegate.argsOf("onMsgSendFailed"), std::vector<std::string>{"1"});
    // The first check was that of connectHall(), so the second one belongs to the new connection.
    // A login before it would be too early.
    ASSERT_TRUE(until("onCheckVersionSucceed", 2));
    core.login("tester", "secret99");
    ASSERT_TRUE(until("onLogonSucceed"));
    EXPECT_EQ(bed_->hall.count(30002), 2);
}

}  // namespace
