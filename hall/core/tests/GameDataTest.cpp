/*
 * Tests the session data of the hall: the device id, the players and visitors at a table, seat and
 * table numbers, level names, deposit aliases and the room getters. The HardId and DepositLevel
 * tests call static functions with plain tables of input. The SessionData tests use the fixture's
 * data, core and hall objects, since a seat change has to reach both the core and the player's own
 * record.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "hall/core/GameData.h"
#include "platform/engine/base/Log.h"
#include "testing/hallctl/HallCoreFixture.h"

class SessionData : public testing_support::HallCoreFixture {};

// The first answer that is neither empty nor all zeros within its first 31 characters wins. It is
// then cut to 31 or padded on the right with zeros: imsi9 has 5 characters and gets 26. With no
// usable answer the result is 31 zeros.
TEST(HardId, FirstUsableAnswerPaddedToThirtyOneCharacters) {
    const std::string zeros(31, '0');
    struct Case {
        const char* name;
        std::vector<std::string> answers;
        std::string want;
    };
    const Case cases[] = {
        {"MAC wins", {"00:1a:2b:3c", "imei"}, "00:1a:2b:3c" + std::string(20, '0')},
        {"twelve zeros are no MAC", {"000000000000", "862345"}, "862345" + std::string(25, '0')},
        {"empty answers skipped", {"", "", "imsi9", "sim"}, "imsi9" + std::string(26, '0')},
        {"a long answer is cut", {std::string(40, 'a')}, std::string(31, 'a')},
        {"all zero over its first 31 only", {std::string(31, '0') + "9", "x"}, "x" + std::string(30, '0')},
        {"the hall id last", {"", "0", "00", "", "hall-id"}, "hall-id" + std::string(24, '0')},
        {"nothing usable", {"", "0", "", "000", ""}, zeros},
        {"no answers", {}, zeros},
    };
    for (const Case& c : cases) EXPECT_EQ(GameData::pickHardId(c.answers), c.want) << c.name;
}

TEST_F(SessionData, DeviceWithoutAnswersGivesZeroIdKeptOutOfTheLog) {
    // Clears the id first, so that one kept from an earlier test can't decide this one.
    GameData::resetHardId();
    std::string logged;
    engine::setLogSink([&](engine::LogLevel, const std::string& line) { logged += line + "\n"; });
    // Room for 31 characters and the terminator. getHardId receives only a pointer, so the caller
    // has to supply enough space.
    char out[32] = {0};
    data->getHardId(out);
    char mac[16] = {0};
    data->getPhysAddr(mac);
    engine::setLogSink(nullptr);
    EXPECT_EQ(std::string(out), std::string(31, '0'));
    EXPECT_EQ(mac[0], 0);
    EXPECT_NE(logged.find("HardId:"), std::string::npos);
    // The log has to mention the id's label without ever printing its value.
    EXPECT_EQ(logged.find(std::string(out)), std::string::npos);
}

namespace {
_tagGAMEPLAYER player(int id, int chair, const char* name, const char* nick = "") {
    _tagGAMEPLAYER p;
    // Zeroing first matters for the copies below: strncpy writes at most size - 1 bytes, so the
    // last byte stays zero and a long name is cut but still terminated.
    std::memset(&p, 0, sizeof p);
    p.userId = id;
    p.chairNo = chair;
    p.deposit = id * 10;
    p.timeCost = 185;
    std::strncpy(p.userName, name, sizeof p.userName - 1);
    std::strncpy(p.nickName, nick, sizeof p.nickName - 1);
    return p;
}
}  // namespace

// ann and bob share chair 0 and user 1 is also a visitor at chair 3, so each lookup has to choose:
// the record added first wins, and table players come before visitors.
TEST_F(SessionData, PlayerLookupsFirstMatchTablePlayersBeforeVisitors) {
    data->addGamePlayer(player(1, 0, "ann", "A"));
    data->addGamePlayer(player(2, 0, "bob"));
    data->visitors().push_back(player(1, 3, "ann-visiting"));
    data->visitors().push_back(player(9, 2, "vic"));

    EXPECT_EQ(data->getPlayerIDByChairNO(0), 1);
    // A nickname follows the name in brackets; bob has none, so his name stands alone.
    EXPECT_EQ(data->getPlayerNameByChairNO(0), "ann[A]");
    EXPECT_EQ(data->getPlayerNameByUserID(2), "bob");
    EXPECT_EQ(data->getChairNOByUserID(1), 0);
    EXPECT_EQ(data->getChairNOByUserID(9), 2);
    EXPECT_FALSE(data->isVisitor(1));
    EXPECT_TRUE(data->isVisitor(9));
    EXPECT_TRUE(data->isTablePlayer(2));
    EXPECT_EQ(data->getDepositByUserId(9), 0);  // visitors have no deposit here
    EXPECT_EQ(data->getDepositByChairNO(0), 10);
    EXPECT_EQ(data->getUserNameByID(9), "vic");
    // Only the visitor vic has chair 2, so the search by chair does not look at visitors, while
    // the search by user id does.
    EXPECT_EQ(data->getPlayerIDByChairNO(2), -1);
    EXPECT_EQ(data->getChairNOByUserID(77), -1);
    EXPECT_EQ(data->getUserNameByChairNO(5), "");
    // A timeCost of 185 becomes 3 minutes: 185 / 60 with the remainder dropped.
    EXPECT_EQ(data->getGamePlayerByUserID(2)->minutes, 3);

    // Removes only the first match on the chair, so bob is found there next.
    data->removeGamePlayerByChairNo(0);
    EXPECT_EQ(data->getPlayerIDByChairNO(0), 2);
    data->clearGamePlayer();
    EXPECT_FALSE(data->isPlayerEnter(0));
    EXPECT_EQ(data->getChairNOByUserID(1), 3);  // now only the visitor record
}

TEST_F(SessionData, SeatChangesReachTheOwnRecordWhenThereIsOne) {
    data->setTableNo(12);  // no own record: only the core
    EXPECT_EQ(data->getTableNo(), 12);
    data->addGamePlayer(player(core->getUserId(), 1, "me"));
    data->setChairNo(3);
    EXPECT_EQ(data->getChairNo(), 3);
    EXPECT_EQ(data->getChairNOByUserID(core->getUserId()), 3);
    hall->onGetNewTableSucceed(40, 2);
    EXPECT_EQ(data->getTableNo(), 40);
    EXPECT_EQ(data->getChairNOByUserID(core->getUserId()), 2);
}

// Each call appends to the names already held. Text after the last bar is dropped, as with three,
// and empty or null text adds nothing.
TEST_F(SessionData, LevelNamesKeepOnlyPiecesEndedByABar) {
    data->onGetLevel("one|two|three");
    EXPECT_EQ(data->getLevelNames(), (std::vector<std::string>{"one", "two"}));
    data->onGetLevel("x|y|");
    EXPECT_EQ(data->getLevelNames(), (std::vector<std::string>{"one", "two", "x", "y"}));
    data->onGetLevel("");
    data->onGetLevel(nullptr);
    EXPECT_EQ(data->getLevelNames().size(), 4u);
}

TEST(DepositLevel, AliasOfTheFirstBoundReached) {
    // The rows sit at the borders: 99 is below the bound at 100, and 26214399 is one short of the
    // top one. The smallest int is written as a subtraction because 2147483648 does not fit an int
    // literal.
    struct Case {
        int deposit;
        const char* alias;
    } cases[] = {{99, "waitjob"},
                 {100, "casualworker"},
                 {-1, "liabilities"},
                 {0, "waitjob"},
                 {26214400, "numberone"},
                 {26214399, "supersuper"},
                 {25600, "generalmanager"},
                 {2147483647, "numberone"},
                 {-2147483647 - 1, "liabilities"}};
    for (const Case& c : cases) {
        // Exactly enough for generalmanager, 14 characters and the terminator. A longer alias
        // needs a larger buffer at the callers.
        char out[15] = {0};
        GameData::getDepositLevelAlitas(c.deposit, out);
        EXPECT_STREQ(out, c.alias) << c.deposit;
    }
}

TEST_F(SessionData, RoomGettersWithoutACurrentRoom) {
    // Without a room the id is -1, while the other numbers are 0 and the texts empty, so only the
    // id tells a missing room from one with zero values.
    EXPECT_EQ(data->getRoomId(), -1);
    EXPECT_EQ(data->getAreaId(), 0);
    EXPECT_EQ(data->getRoomMinDeposit(), 0);
    EXPECT_EQ(data->getRoomName(), "");
    EXPECT_EQ(data->getGamePort(), "");
}
