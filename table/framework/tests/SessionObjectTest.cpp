/*
 * Checks the session object of a table by driving TestGameApp over a TableHall and comparing its
 * answers with the hall's player records. The tests cover the title tables at their band edges,
 * the forwarded room and seat values, and the notices that change players, results and seats.
 * Several messages are built as raw bytes at fixed offsets and cast to their structs, so those
 * offsets must stay in step with the struct layouts.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "testing/hall/IconvOracle.h"
#include "testing/hallctl/HallCoreFixture.h"
#include "testing/table/TableTestbed.h"

using testing_support::IconvOracle;
using testing_support::TableHall;
using testing_support::TestGameApp;

namespace {

class SessionObject : public testing_support::HallPackageFixture {
protected:
    void SetUp() override {
        HallPackageFixture::SetUp();
        bed.reset(new TableHall());
        app.reset(new TestGameApp(bed->data.get()));
    }
    void TearDown() override {
        // The app was given a pointer to the bed's data, so it goes before the bed, and both go
        // before the base fixture that was set up first.
        app.reset();
        bed.reset();
        HallPackageFixture::TearDown();
    }

    static std::string gbk(const char* utf8) {
        IconvOracle toGbk("CP936", "UTF-8");
        std::string out;
        EXPECT_TRUE(toGbk.convert(utf8, out)) << utf8;
        return out;
    }

    std::unique_ptr<TableHall> bed;
    std::unique_ptr<TestGameApp> app;
};

// One row of a title table: the lowest value that gets the title. A band ends just below the next
// row's bound, so rows must be in rising order for checkBands to find the upper edge.
struct Band {
    int from;  // INT_MIN: the bottom band
    const char* utf8;
};

// The bands at each edge: the bound gives the band, one below it the band before.
template <class Fn>
void checkBands(const Band* bands, size_t n, size_t outSize, Fn title) {
    IconvOracle toGbk("CP936", "UTF-8");
    ASSERT_TRUE(toGbk.ok());
    for (size_t i = 0; i < n; ++i) {
        std::string want;
        ASSERT_TRUE(toGbk.convert(bands[i].utf8, want));
        // outSize counts the NUL, so the converted title may have at most outSize - 1 bytes. This
        // checks the expected table itself before the code is asked.
        ASSERT_LT(want.size(), outSize) << bands[i].utf8 << " fits its buffer with the NUL";
        // A band is probed at both ends: the row for 50 followed by the one for 150 gives the
        // probes 50 and 149. The last row has no next bound and gets INT_MAX.
        std::vector<int> probes;
        if (bands[i].from == INT_MIN) {
            // The bottom band has no lower bound to test. -1 lies inside it in each table here,
            // because the next band starts at 50 or at 0.
            probes = {INT_MIN, -1};
        } else {
            probes = {bands[i].from};
            if (i + 1 < n) probes.push_back(bands[i + 1].from - 1);
        }
        if (i + 1 == n) probes.push_back(INT_MAX);
        for (int v : probes) {
            // The eight spare bytes let a title that is slightly too long be reported by the
            // length check instead of being written outside the vector.
            std::vector<char> out(outSize + 8, 'x');
            title(v, out.data());
            EXPECT_EQ(std::string(out.data()), want) << v;
            EXPECT_LE(std::strlen(out.data()), outSize - 1) << v;
        }
    }
}

TEST_F(SessionObject, ScoreTitlesAtTheirEdges) {
    const Band bands[] = {{INT_MIN, "短工"}, {50, "长工"},       {150, "佃户"},        {300, "贫农"},
                          {500, "中农"},     {1000, "富农"},     {2000, "小地主"},     {3200, "甲长"},
                          {4600, "保长"},    {6200, "地主"},     {10700, "员外"},      {23200, "乡绅"},
                          {36950, "士绅"},   {51950, "土豪"},    {68200, "财主"},      {103200, "大财主"},
                          {178200, "富豪"},  {258200, "大富豪"}, {343200, "超级富豪"}, {433200, "首富"}};
    // The longest titles have four GBK characters of two bytes each, so 9 bytes hold them with the
    // NUL.
    checkBands(bands, sizeof bands / sizeof bands[0], 9,
               [&](int v, char* out) { app->getScoreLevel(v, out); });
}

TEST_F(SessionObject, DepositTitlesAndAliasesAtTheirEdges) {
    const Band bands[] = {
        {INT_MIN, "负债"},     {0, "待业"},         {100, "临时工"},       {200, "合同工"},
        {400, "正式工"},       {800, "副主管"},     {1600, "主管"},        {3200, "副经理"},
        {6400, "经理"},        {12800, "副总经理"}, {25600, "总经理"},     {51200, "副总裁"},
        {102400, "总裁"},      {204800, "董事"},    {409600, "副董事长"},  {819200, "董事长"},
        {1638400, "富豪"},     {3276800, "大富豪"}, {6553600, "超级富豪"}, {13107200, "超级大富豪"},
        {26214400, "世界首富"}};
    // The longest title, 超级大富豪, takes five times two bytes plus the NUL, which makes 11.
    checkBands(bands, sizeof bands / sizeof bands[0], 11,
               [&](int v, char* out) { app->getDepositLevel(v, out); });
    const Band aliases[] = {
        {INT_MIN, "liabilities"}, {0, "waitjob"},         {100, "casualworker"},     {200, "contractlabor"},
        {400, "formalworker"},    {800, "viceofficer"},   {1600, "officer"},         {3200, "vicemanager"},
        {6400, "manager"},        {12800, "vicegeneral"}, {25600, "generalmanager"}, {51200, "viceceo"},
        {102400, "ceo"},          {204800, "director"},   {409600, "vicechairman"},  {819200, "chairman"},
        {1638400, "rich"},        {3276800, "hugerich"},  {6553600, "superrich"},    {13107200, "supersuper"},
        {26214400, "numberone"}};
    // The longest alias, generalmanager, has 14 letters and needs 15 bytes with the NUL.
    checkBands(aliases, sizeof aliases / sizeof aliases[0], 15,
               [&](int v, char* out) { app->getDepositLevelAlitas(v, out); });
}

TEST_F(SessionObject, AccessorsForwardTheHallSession) {
    // The first word sets bits 2 and 14, the second bits 1, 6 and 24. The room checks below depend
    // on these words, with the cloaking check as the one that must find nothing.
    bed->setRoom(0x4004, (1 << 1) | (1 << 6) | (1 << 24), 45);
    EXPECT_EQ(app->GetUserID(), TableHall::kUserId);
    EXPECT_EQ(app->GetRoomID(), TableHall::kRoomId);
    EXPECT_EQ(app->GetTableNO(), TableHall::kTableNo);
    EXPECT_EQ(app->GetChairNO(), TableHall::kChairNo);
    EXPECT_EQ(app->GetGameID(), TableHall::kGameId);
    EXPECT_EQ(app->GetRoomTokenID(), TableHall::kTokenId);
    EXPECT_EQ(app->GetGamePort(), "20045");
    EXPECT_EQ(app->GetGameIP(), "127.0.0.1");
    EXPECT_EQ(app->IsPlayDeposit(), 1);
    EXPECT_EQ(app->IsForbidDesert(), 1);
    EXPECT_EQ(app->IsRandomRoom(), 1);
    EXPECT_EQ(app->IsSoloRoom(), 1);
    EXPECT_EQ(app->IsCloakingRoom(), 0);
    EXPECT_EQ(app->IsTakeDepositInGame(), 1);
    app->SetLookOn(1);
    EXPECT_EQ(app->IsTakeDepositInGame(), 0) << "never while looking on";
    EXPECT_EQ(app->IsAllowAskExit(), 0) << "never in a random room";
    EXPECT_EQ(app->GetUserConfig(), 1);
    EXPECT_EQ(app->GetResponse()->getResponse(), WAITING_NOTHING);
}

TEST_F(SessionObject, LevelNamesOnlyForIndexesZeroToTwenty) {
    std::string text;
    // The list has 22 names, L0 to L21, so index 21 does exist in the text. Its empty answer
    // therefore comes from the upper limit of 20 and not from a list that is too short.
    for (int i = 0; i < 22; ++i) text += "L" + std::to_string(i) + "|";
    bed->data->onGetLevel(text.c_str());
    EXPECT_EQ(app->GetLevelByID(0), "L0");
    EXPECT_EQ(app->GetLevelByID(20), "L20");
    EXPECT_EQ(app->GetLevelByID(21), "");
    EXPECT_EQ(app->GetLevelByID(-1), "");
}

TEST_F(SessionObject, MemberBitChangesOnlyWhenItDiffers) {
    _tagGAMEPLAYER& other = bed->addPlayer(6001, 1, "other");
    other.userType = 1;
    // An answer of 1 means that the record changed. The member value is a yes or no kept in bit 0,
    // so 5 turns 0x100 into 0x101 and not into 0x105.
    struct Case {
        int typeBefore;
        int user, chair, member;
        int answer;
        int typeAfter;
    } cases[] = {
        {1, 6001, 1, 1, 0, 1},          // already a member
        {1, 6001, 1, 0, 1, 0},          // cleared
        {0x100, 6001, 1, 5, 1, 0x101},  // any non-zero sets; other bits stay
        {1, 6001, 2, 0, 0, 1},          // chair of another seat
        {1, 6001, 8, 0, 0, 1},          // no such chair
        {1, 6001, -1, 0, 0, 1},         // no such chair
        {1, 7777, 1, 0, 0, 1},          // no record
    };
    for (const auto& c : cases) {
        // Set again for each case, because a notice that is accepted changes the record.
        other.userType = c.typeBefore;
        _tagUser_Bemember rec{c.user, c.chair, c.member};
        EXPECT_EQ(app->NTF_UserBeMember(&rec), c.answer) << c.user << "/" << c.chair << "/" << c.member;
        EXPECT_EQ(bed->data->getGamePlayerByUserID(6001)->userType, c.typeAfter);
    }
}

TEST_F(SessionObject, ClothingRedrawsOnlyRealChanges) {
    bed->addPlayer(6001, 1, "other").clothingId = 3;
    // The player wears 3 before each case, so 3 is no change, and -1 is not taken either. Bit 3 of
    // the room's configs stops the redraw for a player but not for someone looking on. A wrong
    // chair, a chair off the table and an unknown user are ignored.
    struct Case {
        int configs, lookOn;
        int user, chair, clothing;
        bool redraw;
    } cases[] = {
        {0, 0, 6001, 1, 4, true},      {0, 0, 6001, 1, 3, false}, {0, 0, 6001, 1, -1, false},
        {0, 0, 6001, 2, 4, false},     {0, 0, 6001, 9, 4, false}, {1 << 3, 0, 6001, 1, 4, false},
        {1 << 3, 1, 6001, 1, 4, true}, {0, 0, 4242, 1, 4, false},
    };
    for (const auto& c : cases) {
        bed->data->getGamePlayerByUserID(6001)->clothingId = 3;
        bed->setRoom(0, c.configs);
        app->SetLookOn(c.lookOn);
        _tagUser_Clothing rec{c.user, c.chair, c.clothing};
        EXPECT_EQ(app->NTF_UserClothing(&rec), c.redraw) << c.configs << "/" << c.chair << "/" << c.clothing;
    }
}

TEST_F(SessionObject, GameWinCountsResultsAndSkipsMaskedChairs) {
    bed->setRoom(1 << 2, 0);  // plays for deposit
    bed->addPlayer(6000, 0, "a");
    bed->addPlayer(6001, 1, "b");
    bed->addPlayer(6003, 3, "d");
    // Values per chair stand in blocks of 4-byte entries: the old score from byte 96, the old
    // deposit from 128, the score change from 160, the deposit change from 192 and the level from
    // 256. The mask of skipped chairs is the last value, at 420, which makes 424 bytes.
    std::string win(424, '\0');
    auto put = [&](size_t at, int v) { testing_support::putLe32(win, at, v); };
    for (int c = 0; c < 4; ++c) {
        put(96 + 4 * c, 100);
        put(128 + 4 * c, 1000);
        put(256 + 4 * c, 7);
    }
    put(160 + 0, 5);
    put(192 + 0, -30);  // chair 0: score up, deposit down: a loss in a deposit room
    put(192 + 4, 0);    // chair 1: deposit unchanged: a draw
    put(192 + 8, 50);   // chair 2: the own seat
    put(192 + 12, 20);  // chair 3: masked
    put(420, 1 << 3);
    EXPECT_EQ(app->NotifyGameWin(reinterpret_cast<_tagGAME_WIN*>(&win[0])), 4);
    const _tagGAMEPLAYER* a = bed->data->getGamePlayerByUserID(6000);
    // Old value plus change: 100 + 5 = 105 for the score and 1000 - 30 = 970 for the deposit.
    EXPECT_EQ(a->score, 105);
    EXPECT_EQ(a->deposit, 970);
    EXPECT_EQ(a->loss, 1);
    EXPECT_EQ(a->bout, 1);
    EXPECT_EQ(a->playerLevel, 7);
    EXPECT_EQ(bed->data->getGamePlayerByUserID(6001)->standOff, 1);
    const _tagGAMEPLAYER* own = bed->data->getGamePlayerByUserID(TableHall::kUserId);
    EXPECT_EQ(own->win, 1);
    EXPECT_EQ(own->deposit, 1050);
    const _tagGAMEPLAYER* d = bed->data->getGamePlayerByUserID(6003);
    // Had chair 3 not been masked, it would show one bout and a deposit of 1000 + 20 = 1020.
    EXPECT_EQ(d->bout, 0);
    EXPECT_EQ(d->deposit, 1000);
}

TEST_F(SessionObject, PlayerEnterAndAbortKeepTheTable) {
    const std::string rec = testing_support::soloPlayerBytes(6001, 1, TableHall::kTableNo, "b");
    app->NTF_PlayerEnter(reinterpret_cast<_tagSOLO_PLAYER*>(const_cast<char*>(rec.data())));
    ASSERT_NE(bed->data->getGamePlayerByUserID(6001), nullptr);
    EXPECT_EQ(app->GetPlayerIDByChairNO(1), 6001);

    // Chairs count from 0, so 4 is the first one past the end of a table with four chairs.
    std::string far = testing_support::soloPlayerBytes(6009, 4, TableHall::kTableNo, "z");
    app->NTF_PlayerEnter(reinterpret_cast<_tagSOLO_PLAYER*>(&far[0]));
    EXPECT_EQ(bed->data->getGamePlayerByUserID(6009), nullptr) << "chair 4 is not at a 4-chair table";

    app->GameRun();
    std::string late = testing_support::soloPlayerBytes(6002, 3, TableHall::kTableNo, "c");
    app->NTF_PlayerEnter(reinterpret_cast<_tagSOLO_PLAYER*>(&late[0]));
    EXPECT_EQ(bed->data->getGamePlayerByUserID(6002), nullptr) << "ignored while a hand runs";
    // The same record is sent again with the hand still running, so bit 12 of the configs is all
    // that makes the difference.
    bed->setRoom(0, 1 << 12);
    app->NTF_PlayerEnter(reinterpret_cast<_tagSOLO_PLAYER*>(&late[0]));
    EXPECT_NE(bed->data->getGamePlayerByUserID(6002), nullptr) << "unless the room lets players join";

    _tagGAME_ABORT other{};
    other.nUserID = 6001;
    other.nTableNO = TableHall::kTableNo + 1;
    app->NTF_PlayerAbort(&other);
    EXPECT_NE(bed->data->getGamePlayerByUserID(6001), nullptr) << "another table's leaver";
    other.nTableNO = TableHall::kTableNo;
    app->NTF_PlayerAbort(&other);
    EXPECT_EQ(bed->data->getGamePlayerByUserID(6001), nullptr);
}

TEST_F(SessionObject, PositionAndSoloTableCapPlayerCounts) {
    // The number taken is the smallest of the claimed count, the records present and the four
    // chairs, and not below 0: 9 claimed with 9 records gives 4, 3 claimed with one record gives
    // 1, and -5 gives 0.
    struct Case {
        int claimed;
        int records;  // player records actually in the message
        int taken;
    } cases[] = {{2, 2, 2}, {4, 4, 4}, {9, 9, 4}, {3, 1, 1}, {-5, 2, 0}, {INT_MAX, 2, 2}};
    // INT_MAX is among the claims because a byte size worked out as count times record size would
    // overflow an int; the two real records must still be taken.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.claimed);
        std::string pos(68, '\0');
        testing_support::putLe32(pos, 8, 9);
        testing_support::putLe32(pos, 12, 1);
        testing_support::putLe32(pos, 16, c.claimed);
        // i % 4 keeps the chairs valid, so surplus players are dropped by the count and not for a
        // bad chair. With nine records the chairs repeat from the fifth on.
        for (int i = 0; i < c.records; ++i) pos += testing_support::soloPlayerBytes(7000 + i, i % 4, 9, "p");
        // The real message size goes along with the record, which is how a claimed count that is
        // too high can be noticed.
        app->NTF_UserPosition(reinterpret_cast<_tagUser_Position*>(&pos[0]),
                              static_cast<unsigned>(pos.size()));
        EXPECT_EQ(static_cast<int>(bed->data->tablePlayers().size()), c.taken);

        std::string solo(64, '\0');
        testing_support::putLe32(solo, 4, 11);
        testing_support::putLe32(solo, 8, c.claimed);
        // User ids stand one per chair from byte 12. The own id in the entry of chair 3 is what
        // makes GetChairNO answer 3 below.
        testing_support::putLe32(solo, 12 + 4 * 3, TableHall::kUserId);
        for (int i = 0; i < c.records; ++i)
            solo += testing_support::soloPlayerBytes(7100 + i, i % 4, 11, "q");
        app->resetDataBySoloTable(reinterpret_cast<_tagSOLO_TABLE*>(&solo[0]),
                                  static_cast<unsigned>(solo.size()));
        EXPECT_EQ(app->GetPlayerCount(), c.taken);
        EXPECT_EQ(static_cast<int>(bed->data->tablePlayers().size()), c.taken);
        EXPECT_EQ(app->GetTableNO(), 11);
        EXPECT_EQ(app->GetChairNO(), 3);
        // The solo table moved the own seat to table 11, chair 3, so it is put back before the
        // next case.
        bed->seat(TableHall::kTableNo, TableHall::kChairNo);
    }
}

TEST_F(SessionObject, StartOfAHandKeepsTheNamesByChair) {
    bed->addPlayer(6000, 0, "a");
    bed->addPlayer(6003, 3, "d");
    // The names are taken at this call, so the players have to be seated before it.
    app->NotifyGameStart();
    EXPECT_EQ(app->getUserName(0), "a");
    // Chair 1 is empty and chair 4 does not exist; both give an empty name.
    EXPECT_EQ(app->getUserName(1), "");
    EXPECT_EQ(app->getUserName(2), "self");
    EXPECT_EQ(app->getUserName(3), "d");
    EXPECT_EQ(app->getUserName(4), "");
    bed->data->removeGamePlayerByUserId(6000);
    EXPECT_EQ(app->getUserName(0), "a") << "the map is the hand's, not the table's";
}

}  // namespace
