// The application object and the game data: titles, the enter, re-entry and table-state replies
// with their length rules, the start data's pieces, the end-of-hand record and the status words.
// Records are written with the game stand-in's own coding (testing/game) and by byte offsets.

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "game/CGameApp.h"
#include "hall/core/Charset.h"
#include "testing/game/GameRecords.h"
#include "testing/hallctl/HallCoreFixture.h"
#include "testing/table/TableTestbed.h"

namespace {

namespace g = testing_support::game;
using testing_support::le32;
using testing_support::putLe32;
using testing_support::TableHall;

// Feeds hand-built records to a real CGameApp and checks what its table, enter info and last
// result hold afterwards. Data goes in as raw bytes, either through the app's reply handlers
// together with a length or straight into the NTF_ methods of its CGameInfoEx, and is read back
// through getters, raw struct bytes or the hall's chair-to-player lookup. The app works on the
// hall's data object, so the hall must exist first, and players brought by a reply show up in the
// hall. Tests that try several replies build a new hall and app for each, because one stored reply
// would hide that the next was refused.
class VariantData : public testing_support::HallPackageFixture {
protected:
    // The app is constructed over the hall's data object, so the hall has to be built before it.
    void SetUp() override {
        HallPackageFixture::SetUp();
        hall.reset(new TableHall());
        app.reset(new CGameApp(hall->data.get()));
    }
    // Reverse order of SetUp: the hall keeps ownership of the data the app was given as a raw
    // pointer, so the app goes first.
    void TearDown() override {
        app.reset();
        hall.reset();
        HallPackageFixture::TearDown();
    }

    // Copies the whole struct as raw bytes, so that pieces can be compared by offset without
    // relying on member names. It is a snapshot: changes made to the table afterwards do not show
    // in it.
    std::string tableBytes() const {
        return std::string(reinterpret_cast<const char*>(app->GetTableInfo()), sizeof(TABLE_INFO));
    }
    // Ids start at 7000 and follow the chair, so an expected list tells which records were taken:
    // players(3) gives users 7000, 7001 and 7002 on chairs 0 to 2, named p0 to p2.
    std::vector<g::SoloPlayer> players(int n) const {
        std::vector<g::SoloPlayer> out;
        for (int c = 0; c < n; ++c) {
            g::SoloPlayer p;
            p.userId = 7000 + c;
            p.chairNo = c;
            p.tableNo = TableHall::kTableNo;
            p.userName = "p" + std::to_string(c);
            out.push_back(p);
        }
        return out;
    }
    // The table's players as user ids, in the hall's order.
    std::vector<int> tablePlayers() const {
        std::vector<int> ids;
        for (int c = 0; c < 8; ++c) {
            const int id = hall->data->getPlayerIDByChairNO(c);
            // A chair without a positive id adds no entry, so the list closes up over empty
            // chairs. All eight chair numbers are asked although the game seats four, which would
            // show a player stored past chair 3.
            if (id > 0) ids.push_back(id);
        }
        return ids;
    }

    // Declared before the app so that destruction in reverse member order also takes the app down
    // first.
    std::unique_ptr<TableHall> hall;
    std::unique_ptr<CGameApp> app;
};

// The app writes titles in GBK while the expected literals are compared as UTF-8. The length comes
// from strlen, so the text must be zero-terminated.
std::string utf8(const char* gbk) {
    return Charset::convertText(Charset::GBK_TO_UTF8, gbk, static_cast<long>(std::strlen(gbk)));
}

// A score takes the title of the highest threshold it has reached: 299 is still on the step that
// begins at 100, and 300 moves to the next. Scores below 100, negative ones and INT_MIN included,
// stay on the first title, and there is no upper end after 866400.
TEST_F(VariantData, ScoreTitlesByTheLowestThresholdReached) {
    const struct {
        int score;
        const char* title;
    } cases[] = {{INT_MIN, "布衣"},  {-5, "布衣"},       {99, "布衣"},     {100, "秀才"},    {299, "秀才"},
                 {300, "举人"},      {600, "进士"},      {1000, "县令"},   {2000, "通判"},   {4000, "知府"},
                 {6400, "道台"},     {9200, "太守"},     {12400, "都督"},  {21400, "御史"},  {46400, "提督"},
                 {73900, "巡按"},    {103900, "天官"},   {136400, "总督"}, {206400, "尚书"}, {356400, "太师"},
                 {516400, "大将军"}, {686399, "大将军"}, {686400, "宰相"}, {866399, "宰相"}, {866400, "皇上"},
                 {INT_MAX, "皇上"}};
    for (const auto& c : cases) {
        char out[9];
        // Filled with a non-zero byte so that a title written without its terminator comes out as
        // wrong text instead of being ended by a zero that happened to be there.
        std::memset(out, 'x', sizeof out);
        app->getScoreLevel(c.score, out);
        EXPECT_EQ(utf8(out), c.title) << c.score;
    }
}

TEST_F(VariantData, FixedAnswers) {
    EXPECT_EQ(app->GetTableChairCount(), 4);
    EXPECT_EQ(app->GetChairCardsCount(), 32);
    EXPECT_EQ(app->GetUserConfig(), 0);
    EXPECT_EQ(app->IsSilence(), 0);
    EXPECT_EQ(app->IsRejectPassSound(), 0);
    // The casts go from the one CGameInfoEx object to its bases, with the pointer adjusted where a
    // base needs it, so equality shows that the three getters hand out the same object and not
    // separate copies.
    EXPECT_EQ(app->GetGameInfo(), static_cast<CGameInfo*>(app->GetGameInfoEx()));
    EXPECT_EQ(app->GetMJGameData(), static_cast<CMJGameData*>(app->GetGameInfoEx()));
    EXPECT_FALSE(app->GetGameInfoEx()->IsFanJoker());
    // A new app waits for no answer, so both the session and the waiting code start at their idle
    // values.
    EXPECT_EQ(app->GetResponse()->getSession(), 0);
    EXPECT_EQ(app->GetResponse()->getResponse(), WAITING_NOTHING);
}

// The fixed part and the player block are judged separately. From 1096 bytes on the status words
// are stored, whatever follows; the players are replaced only if the block's head is whole and the
// records it announces, capped at four, are really there. Otherwise the table keeps the players it
// had.
TEST_F(VariantData, EnterReplyTakesOnlyWhatItHolds) {
    // Chairs 0 and 2 carry the value 2, which reads as ready; chair 2 is the one looked at below
    // to tell whether the fixed part was stored.
    std::array<int32_t, 8> status{{2, 0, 2, 0, 0, 0, 0, 0}};
    const std::string info = g::enterInfo(status);
    const std::vector<int> kept = {TableHall::kUserId};
    // Writes the announced count at offset 8 of the block independently of the records that
    // follow, so the two can disagree: block(9, 3) announces nine players and carries three. Since
    // nine is capped at four and only three are there, that block is refused.
    auto block = [&](int claimed, int records) {
        std::string b = g::playerBlock(players(records));
        putLe32(b, 8, claimed);
        return b;
    };
    const struct {
        const char* name;
        std::string reply;
        bool stored;
        std::vector<int> players;  // the table's players after the reply
    } cases[] = {
        {"one byte short of the fixed part", info.substr(0, 1095), false, kept},
        {"the fixed part alone", info, true, kept},
        {"a block cut short", info + block(0, 0).substr(0, 59), true, kept},
        {"an empty block", info + block(0, 0), true, {}},
        {"two players announced, one there", info + block(2, 1), true, kept},
        {"two players", info + block(2, 2), true, {7000, 7001}},
        {"nine announced: four taken", info + block(9, 4), true, {7000, 7001, 7002, 7003}},
        {"nine announced, three there", info + block(9, 3), true, kept},
        {"a negative count", info + block(-1, 2), true, kept},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        hall.reset(new TableHall());
        app.reset(new CGameApp(hall->data.get()));
        std::string reply = c.reply;
        // An allocation of exactly the reply, so that a read past it is caught under ASan.
        std::unique_ptr<char[]> bytes(new char[reply.size() + 1]);
        std::memcpy(bytes.get(), reply.data(), reply.size());
        app->OnEnterGameOK(bytes.get(), static_cast<unsigned int>(reply.size()));
        // A new app has no chair ready, so a 1 here can only come from the reply's status words.
        EXPECT_EQ(app->GetGameInfoEx()->IsChairReady(2), c.stored ? 1 : 0);
        EXPECT_EQ(tablePlayers(), c.players);
    }
}

// Chair 1 is banker with 14 tiles and 40 tiles are left in the wall; the test reads these two
// values back to see whether the state was stored. ownTile is the value under test: 9 and the
// hidden tile 200 are accepted, 108 is one past the last tile id, 107.
std::string tableState(int ownTile) {
    g::TableState t;
    t.start.head.status = g::kStatusPlaying;
    t.start.head.banker = 1;
    t.start.head.currentChair = 1;
    t.start.tileCounts = {{13, 14, 13, 13}};
    t.start.ownTiles = {0, 5, ownTile};
    t.wallLeft = 40;
    return g::tableInfo(t);
}

// A table state is taken whole or not at all: one byte under 7476, or one bad tile id, leaves the
// count and the wall at 0. A player block behind it is optional, and a cut one is ignored without
// spoiling the state.
TEST_F(VariantData, ReEntryTakesAWholeCheckedTableState) {
    const std::string good = tableState(9);
    const struct {
        const char* name;
        std::string reply;
        bool stored;
        bool playersReplaced;
    } cases[] = {
        {"short", good.substr(0, 7475), false, false},
        {"a tile id out of range", tableState(108), false, false},
        {"the hidden tile", tableState(200), true, false},
        {"exactly the state", good, true, false},
        {"with its players", good + g::playerBlock({}), true, true},
        {"with a cut player block", good + g::playerBlock({}).substr(0, 30), true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        hall.reset(new TableHall());
        app.reset(new CGameApp(hall->data.get()));
        std::string reply = c.reply;
        // The row's empty block is swapped for one with four players, so that the replaced list
        // has ids and names to check.
        if (c.playersReplaced) reply = good + g::playerBlock(players(4));
        // Sized to the reply without a spare byte, so ASan reports a read beyond the given length.
        std::unique_ptr<char[]> bytes(new char[reply.size()]);
        std::memcpy(bytes.get(), reply.data(), reply.size());
        app->OnEnterGameDXXW(bytes.get(), static_cast<unsigned int>(reply.size()));
        EXPECT_EQ(app->IsGameRunning(), 1) << "the framework marks the game running whatever came";
        EXPECT_EQ(app->GetGameInfoEx()->GetCardCount(1), c.stored ? 14 : 0);
        EXPECT_EQ(app->GetTableInfo()->nWallLeft, c.stored ? 40 : 0);
        if (c.playersReplaced) {
            EXPECT_EQ(tablePlayers(), (std::vector<int>{7000, 7001, 7002, 7003}));
            EXPECT_EQ(app->getUserName(3), "p3") << "the chair-to-name map is rebuilt";
        } else {
            EXPECT_EQ(tablePlayers(), std::vector<int>{TableHall::kUserId});
        }
    }
}

// A start data with a distinct value in every piece, by byte offsets.
std::string markedStart() {
    g::StartData s;
    s.head.status = g::kStatusPlaying;
    s.head.banker = 2;
    s.head.currentChair = 2;
    s.head.tianjiaoSeconds = 12;
    s.tileCounts = {{13, 13, 14, 13}};
    // Fourteen equal tiles for the own hand, matching the 14 that tileCounts gives chair 2; the
    // remaining slots are what the -1 after the last tile is checked on.
    s.ownTiles = std::vector<int>(14, 3);
    std::string b = g::startData(s);
    for (int c = 0; c < 4; ++c) {
        putLe32(b, 932 + 4 * c, c == 1 ? 2 : 0);    // win kinds
        putLe32(b, 948 + 4 * c, c == 1 ? 17 : -1);  // won tiles
        putLe32(b, 972 + 4 * c, 500 + c);
        putLe32(b, 988 + 4 * c, c == 0);            // tianjiao
        putLe32(b, 1004 + 4 * c, c == 3);           // sing
        putLe32(b, 1020 + 4 * c, c == 2);           // dance
        // Each chair has a row of 64 words here, and word 5 of it is set to the chair number plus
        // one. For chair 2 that is offset 1292 + 512 + 20 = 1824 with the value 3, so a row copied
        // to the wrong chair would differ.
        putLe32(b, 1292 + 256 * c + 4 * 5, c + 1);  // lay-open counts
    }
    putLe32(b, 916, 916);
    putLe32(b, 964, 0);
    putLe32(b, 968, 33);
    putLe32(b, 1036, 44);
    return b;
}

// The start data is not one block in the table: its pieces land at scattered offsets, with fields
// between them that a start does not carry and must not touch.
TEST_F(VariantData, GameStartCopiesItsPiecesAndKeepsTheRest) {
    TABLE_INFO* t = app->GetTableInfo();
    // Values planted before the start. The first four lie in fields the start data has no piece
    // for and must survive; the old win count and the started bit of chair 3 must be cleared.
    t->bOffline[1] = 1;
    t->nTianJiaoDecision[0] = -1;
    t->nWallLeft = 55;
    t->playData[0] = 9;
    app->GetGameInfoEx()->GetGameWinMJ2()->nHuCount = 3;
    app->GetEnterInfo()->dwUserStatus[3] = 2 | 0x40;
    std::string start = markedStart();
    app->GetGameInfoEx()->NTF_GameStart(reinterpret_cast<_tagMJ_START_DATA*>(&start[0]));

    const std::string table = tableBytes();
    // Source offset, table offset and length of each piece. The sources follow one another without
    // a gap from 0 to 1292 + 1024 = 2316, so the whole start data is compared. The targets leave
    // holes, such as the word at 6112 between the pieces at 6104 and 6116, where the wall count
    // lives.
    const struct {
        size_t from, to, bytes;
    } pieces[] = {{0, 0, 196},      {196, 4852, 16},  {212, 4868, 128},  {340, 4228, 576},  {916, 4804, 16},
                  {932, 6056, 16},  {948, 6072, 16},  {964, 6104, 8},    {972, 6116, 16},   {988, 6132, 16},
                  {1004, 6164, 16}, {1020, 6180, 16}, {1036, 6196, 256}, {1292, 6452, 1024}};
    for (const auto& p : pieces)
        EXPECT_EQ(table.substr(p.to, p.bytes), start.substr(p.from, p.bytes)) << "piece at " << p.from;
    EXPECT_EQ(le32(table, 6012), 1) << "offline flags stay";
    EXPECT_EQ(le32(table, 6148), -1) << "tianjiao decisions stay";
    EXPECT_EQ(le32(table, 6112), 55) << "the wall count stays";
    EXPECT_EQ(t->playData[0], 9) << "the play data stays";
    EXPECT_EQ(app->GetGameInfoEx()->GetGameWinMJ2()->nHuCount, 0) << "the last result is cleared";
    EXPECT_EQ(app->GetEnterInfo()->dwUserStatus[3], 0x40) << "only the started bit is cleared";
    CGameInfoEx* info = app->GetGameInfoEx();
    EXPECT_EQ(info->GetTianJiaoSecond(), 12);
    EXPECT_EQ(info->GetBanker(), 2);
    EXPECT_EQ(info->IsGamePlaying(), 1);
    EXPECT_EQ(info->GetCardCount(2), 14);
    // Chairs outside 0 to 3 answer 0 and do not index the counts.
    EXPECT_EQ(info->GetCardCount(4), 0);
    EXPECT_EQ(info->GetCardCount(-1), 0);
    int own[32];
    EXPECT_EQ(info->GetMyChairCards(own), 14);
    EXPECT_EQ(own[13], 3);
    // The slot after the last tile reads -1, which marks the end of the hand.
    EXPECT_EQ(own[14], -1);
}

// With all 32 slots in use there is no -1 to stop at, so the count has to end with the array.
TEST_F(VariantData, AFullRowOfOwnTilesCountsThirtyTwo) {
    for (int i = 0; i < 32; ++i) app->GetTableInfo()->nChairCards[i] = i;
    int out[32];
    EXPECT_EQ(app->GetGameInfoEx()->GetMyChairCards(out), 32);
    EXPECT_EQ(out[31], 31);
}

// The number of entries stored follows the second argument, not the count inside the record: the
// record says 4 at offset 580, the call says 2, and 2 are kept.
TEST_F(VariantData, GameWinStoresTheHeadAndItsEntries) {
    g::GameWin w;
    w.hands[1] = {1, 2, 3};
    w.winOrder = {{0, 1, 0, 2}};
    std::string rec = g::gameWin(w);
    putLe32(rec, 580, 4);
    CGameInfoEx* info = app->GetGameInfoEx();
    // Marks the game as playing first, so that the status 0 read afterwards shows the end record
    // resetting it.
    app->GetTableInfo()->startHead[56] = 1;  // playing
    info->NTF_GameWin(reinterpret_cast<_tagGAME_WIN_MJ_2*>(&rec[0]), 2);
    EXPECT_EQ(info->GetStatus(), 0u);
    EXPECT_EQ(info->GetWinEntryCount(), 2);
    EXPECT_EQ(info->GetWinEntries()[1].nWinOrder, 1);
    // The record gives chair 3 win order 2; reading 0 shows that entries past the given count stay
    // cleared.
    EXPECT_EQ(info->GetWinEntries()[3].nWinOrder, 0) << "an entry the count left out is not kept";
    int hand[32];
    EXPECT_EQ(info->GetChairCards(1, hand), 3);
    EXPECT_EQ(hand[2], 3);
    EXPECT_EQ(info->GetChairCards(0, hand), 0);
    EXPECT_EQ(info->GetChairCards(4, hand), 0);
}

// Ready is the value 2 in a chair's status word. A start notice sets it, an abort clears it, and
// both serve eight chairs, so 7 is the last valid number, while 8 and -1 read as not ready.
TEST_F(VariantData, StatusWords) {
    CGameInfoEx* info = app->GetGameInfoEx();
    _tagSTART_GAME start;
    std::memset(&start, 0, sizeof start);
    start.head.nChairNO = 3;
    info->NTF_StartGame(&start);
    EXPECT_EQ(info->IsChairReady(3), 1);
    EXPECT_EQ(info->IsChairReady(2), 0);
    EXPECT_EQ(info->IsChairReady(8), 0);
    EXPECT_EQ(info->IsChairReady(-1), 0);
    for (int chair : {8, -1, 100}) info->OnPlayerAbort(chair);
    EXPECT_EQ(app->GetEnterInfo()->dwUserStatus[3], 2) << "chairs outside 0-7 change nothing";
    info->OnPlayerAbort(3);
    EXPECT_EQ(info->IsChairReady(3), 0);
    start.head.nChairNO = 7;
    info->NTF_StartGame(&start);
    EXPECT_EQ(app->GetEnterInfo()->dwUserStatus[7], 2);

    // The user-position notice brings the eight status words.
    std::string pos(68, '\0');
    // Chair 1 gets the ready value and the others 0x40, which does not count as ready. Chair 7 was
    // ready from the step before, so its 0 below shows that the notice replaces the words instead
    // of adding bits to them.
    for (int c = 0; c < 8; ++c) putLe32(pos, 20 + 4 * c, c == 1 ? 2 : 0x40);
    app->NTF_UserPosition(reinterpret_cast<_tagUser_Position*>(&pos[0]),
                          static_cast<unsigned int>(pos.size()));
    EXPECT_EQ(info->IsChairReady(1), 1);
    EXPECT_EQ(info->IsChairReady(7), 0);
    EXPECT_EQ(app->GetEnterInfo()->dwUserStatus[4], 0x40);
}

}  // namespace
