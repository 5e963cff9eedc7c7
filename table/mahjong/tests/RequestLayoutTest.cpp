// Every request of the table as the game stand-in decodes it with its own field tables, and the
// waiting machine of the request layer as one table of cases, over real TCP.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "testing/table/TableLinkFixture.h"

namespace {

using testing_support::DecodedRequest;
using testing_support::TableHall;
using testing_support::TestGameConnect;
namespace g = testing_support::game;

// The value every case expects in hardId when it lists that field, kept in one place so the cases
// agree.
const std::string kHardId(31, '0');

// Fixture for checks on the bytes of a request: a test calls a method of the connection, and the
// server side hands back what it decoded from the socket. The expected values are written by hand
// in the tests, so a field that moves in a client struct shows up as a wrong value or a wrong
// size.
class RequestLayout : public testing_support::TableLinkFixture {
protected:
    void configureServer() override { server->setSilent(true); }

    // Sends through fn and returns the stand-in's reading of the request with this id.
    bool sendAndDecode(int32_t id, const std::function<void()>& fn, DecodedRequest& out) {
        // The count is taken before the call because the same id may already have arrived. Opening
        // the table sends a version check, for example, so with one recorded the helper has to
        // wait for the second.
        const int before = server->count(id);
        fn();
        // On false, out keeps its old content, so callers assert on the result before they read
        // the decoded fields.
        if (!received(id, before + 1)) return false;
        // The newest entry with this id is the one fn has just caused, since the wait above saw
        // the count grow past its earlier value.
        out = server->requestsWith(id).back();
        return true;
    }

    // A record by byte offsets: ints at their offsets, the rest zero.
    template <class T>
    static T record(std::initializer_list<std::pair<size_t, int32_t>> words) {
        // T has to be a plain struct that may be filled by memset and memcpy; a member with a
        // constructor or owned memory would be corrupted. Each offset needs four bytes left inside
        // sizeof T.
        T r;
        std::memset(&r, 0, sizeof r);
        std::string bytes(sizeof r, '\0');
        // Writing by offset instead of by member name keeps the test independent of the struct's
        // declaration: {16, 4} puts the bytes 04 00 00 00 at positions 16 to 19, whichever member
        // lies there.
        for (const auto& w : words) testing_support::putLe32(bytes, w.first, w.second);
        std::memcpy(&r, bytes.data(), sizeof r);
        return r;
    }
};

// One request with the call that produces it and the reading expected on the other side. The
// fields map may be a subset: the save case lists four fields and leaves the user and room to the
// take case, which has the same size.
struct LayoutCase {
    const char* name;
    int32_t id;
    size_t size;
    // Gets the live connection as an argument, so a case that needs nothing else from the test can
    // use a lambda without captures.
    std::function<void(TestGameConnect&)> send;
    std::map<std::string, std::string> fields;
};

// Decoded fields are compared as text, so expected numbers go through here in decimal: -1 becomes
// "-1" and 0xabcd becomes "43981".
std::string n(int v) {
    return std::to_string(v);
}

// Sends the cases one after another over a single connection. Room bits and deposit are set up
// before the table opens, and they hold for the whole run, so the cases may rely on them in any
// order.
TEST_F(RequestLayout, EveryRequestAsTheStandinReadsIt) {
    roomOptions = 1 << 2;   // plays for deposit
    roomConfigs = 1 << 24;  // deposit moves at the table
    // The port is handed over as its distance from 20000, so a server listening on 34567 is passed
    // as 14567.
    bed->setRoom(roomOptions, roomConfigs, static_cast<int>(server->port()) - 20000);
    // An amount found nowhere else in the table, so the deposit field of the take and save cases
    // can be traced to the player's record and not to a call argument.
    bed->data->getGamePlayerByUserID(TableHall::kUserId)->deposit = 777;
    openTable();
    // Opening the table sends a version check of its own. It must be in before the loop starts, or
    // the first case could count that one as its own request.
    ASSERT_TRUE(received(g::kCheckVersion));

    const std::string u = n(TableHall::kUserId), room = n(TableHall::kRoomId), table = n(TableHall::kTableNo),
                      chair = n(TableHall::kChairNo), game = n(TableHall::kGameId);
    // The four ints that many requests start with. Cases with nothing more to expect use this map
    // as it is, the others extend it through withHead.
    const std::map<std::string, std::string> head = {
        {"userId", u}, {"roomId", room}, {"tableNo", table}, {"chairNo", chair}};
    // Takes the case's fields by value and adds the head to that copy. Insert on a map skips keys
    // already present, so a case that names chairNo itself would keep its own value over the one
    // from head.
    auto withHead = [&](std::map<std::string, std::string> more) {
        more.insert(head.begin(), head.end());
        return more;
    };
    // Shared empty argument for the calls that take a string first. Lambdas in the table capture
    // it by reference, so it has to be declared before them and outlive the loop.
    std::string none;
    // Values differ within a case where a mix-up has to show. Leave ex passes 42 and 3, expected
    // in userId and chairNo, while the own user and chair are expected in userId2 and chairNo2.
    // Chat sends 100 characters and expects 62 back, which pins the cut of a text that is too
    // long. Taking and saving share a size of 112 and are told apart by direction, 2 for taking
    // and 1 for saving.
    const LayoutCase cases[] = {
        {"check version",
         g::kCheckVersion,
         60,
         [&](TestGameConnect& c) { c.GC_CheckVersion(none); },
         {{"platform", "AND"}, {"major", "0"}, {"minor", "0"}, {"build", "0"}}},
        {"enter",
         g::kEnterGame,
         108,
         [&](TestGameConnect& c) { c.GC_EnterGame(none); },
         {{"userId", u},
          {"userType", "0"},
          {"gameId", game},
          {"roomId", room},
          {"tableNo", table},
          {"chairNo", chair},
          {"hardId", kHardId},
          {"lookOn", "0"},
          {"userConfig", "1"},
          {"roomToken", n(TableHall::kTokenId)},
          {"netType", "0"}}},
        {"pulse", g::kGamePulse, 16, [](TestGameConnect& c) { c.GC_SendGamePulse(); }, {{"userId", u}}},
        {"leave ex",
         g::kLeaveGameEx,
         96,
         [&](TestGameConnect& c) { c.GC_LeaveGameEx(none, 42, 3); },
         {{"userId", "42"},
          {"roomId", room},
          {"tableNo", table},
          {"chairNo", "3"},
          {"tableNo2", table},
          {"chairNo2", chair},
          {"userId2", u},
          {"hardId", kHardId}}},
        {"leave",
         g::kLeaveGame,
         96,
         [](TestGameConnect& c) { c.GC_LeaveGame(11, 12); },
         {{"a", "11"}, {"roomId", room}, {"tableNo", table}, {"b", "12"}}},
        {"query break", g::kQueryBreak, 32, [](TestGameConnect& c) { c.GC_QueryBreak(); }, head},
        {"table info", g::kGetTableInfo, 32, [](TestGameConnect& c) { c.GC_GetTableInfo(); }, head},
        {"start", g::kStartGame, 32, [&](TestGameConnect& c) { c.GC_StartGame(none); }, head},
        {"start ex", g::kStartGameEx, 32, [&](TestGameConnect& c) { c.GC_StartGameEx(none); }, head},
        {"new table", g::kAskNewTableChair, 32, [&](TestGameConnect& c) { c.GC_AskNewTableChair(none); },
         head},
        {"re-random", g::kAskReRandomTable, 32, [&](TestGameConnect& c) { c.GC_AskReRandomTable(none); },
         head},
        {"chat", g::kChatToTable, 128,
         [](TestGameConnect& c) { c.GC_ChatToTableEx(std::string(100, 'x').c_str()); },
         withHead({{"hardId", kHardId}, {"text", std::string(62, 'x')}})},
        {"welfare config", g::kGetWelfareConfig, 320,
         [&](TestGameConnect& c) { c.GC_GetWelfareConfig(none, 5); }, withHead({{"a", "5"}, {"flags", "1"}})},
        {"apply welfare", g::kApplyWelfare, 136, [&](TestGameConnect& c) { c.GC_ApplyWelfareEx(none, 9, 1); },
         withHead({{"userName", "self"}, {"a", "9"}, {"b", "1"}, {"flags", "1"}, {"hardId", kHardId}})},
        {"lottery", g::kDrawLottery, 428, [](TestGameConnect& c) { c.GC_DrawLottery(); },
         withHead({{"userName", "self"}, {"hardId", kHardId}, {"flags", "3"}})},
        {"look safe",
         g::kLookSafeDeposit,
         76,
         [](TestGameConnect& c) { c.GC_LookSafeDeposit(); },
         {{"userId", u}, {"gameId", game}, {"hardId", kHardId}}},
        {"look back",
         g::kLookBackDeposit,
         76,
         [](TestGameConnect& c) { c.GC_LookBackDeposit(); },
         {{"userId", u}, {"gameId", game}, {"hardId", kHardId}}},
        {"random key",
         g::kTakeRndKey,
         76,
         [](TestGameConnect& c) { c.GC_TakeRndKey(); },
         {{"userId", u}, {"gameId", game}, {"hardId", kHardId}}},
        {"take",
         g::kTakeSafeDeposit,
         112,
         [](TestGameConnect& c) { c.GC_TakeSafeDeposit(300, 8080); },
         {{"userId", u},
          {"gameId", game},
          {"roomId", room},
          {"tableNo", table},
          {"chairNo", chair},
          {"amount", "300"},
          {"keyResult", "8080"},
          {"hardId", kHardId},
          {"deposit", "777"},
          {"direction", "2"}}},
        {"save",
         g::kSaveDeposit,
         112,
         [](TestGameConnect& c) { c.GC_SaveDeposit(200); },
         {{"amount", "200"}, {"keyResult", "0"}, {"deposit", "777"}, {"direction", "1"}}},
        {"take back",
         g::kTakeBackDeposit,
         112,
         [](TestGameConnect& c) { c.GC_TakeBackDeposit(50, 1); },
         {{"amount", "50"}, {"keyResult", "1"}, {"direction", "2"}}},
        {"save back",
         g::kSaveBackDeposit,
         112,
         [](TestGameConnect& c) { c.GC_SaveBackDeposit(60); },
         {{"amount", "60"}, {"keyResult", "0"}, {"direction", "1"}}},
        {"throw one", g::kThrowCards, 108,
         [&](TestGameConnect& c) {
             // Offsets 0 to 12 hold the head, and 20, 24 and 28 hold table, chair and user again,
             // expected as tableNo2, chairNo2 and userId2. The word at 16 stays zero. The ones at
             // 80 and 100 stand behind the expected fields one and count.
             _tagTHROW_CARDS t = record<_tagTHROW_CARDS>({{0, TableHall::kUserId},
                                                          {4, TableHall::kRoomId},
                                                          {8, TableHall::kTableNo},
                                                          {12, TableHall::kChairNo},
                                                          {20, TableHall::kTableNo},
                                                          {24, TableHall::kChairNo},
                                                          {28, TableHall::kUserId},
                                                          {80, 1},
                                                          {100, 1}});
             // The record leaves the array at zero, so each slot is set to -1 before the single
             // tile goes in. The order matters: run after the next line, the loop would wipe the
             // 17 that is expected as tile0.
             for (int i = 0; i < kMJMaxThrowCards; ++i) t.nCardIDs[i] = -1;
             t.nCardIDs[0] = 17;
             c.ThrowCard(none, &t);
         },
         withHead({{"tableNo2", table},
                   {"chairNo2", chair},
                   {"userId2", u},
                   {"one", "1"},
                   {"count", "1"},
                   {"tile0", "17"}})},
        {"catch", g::kCatchCard, 96,
         [&](TestGameConnect& c) {
             // The same seven words as in the throw, without a tile: the expected fields are the
             // head plus the second table, chair and user.
             auto r = record<_tagCATCH_CARD>({{0, TableHall::kUserId},
                                              {4, TableHall::kRoomId},
                                              {8, TableHall::kTableNo},
                                              {12, TableHall::kChairNo},
                                              {20, TableHall::kTableNo},
                                              {24, TableHall::kChairNo},
                                              {28, TableHall::kUserId}});
             c.CatchCard(none, &r);
         },
         withHead({{"tableNo2", table}, {"chairNo2", chair}, {"userId2", u}})},
        {"guo", g::kGuoCard, 40,
         [&](TestGameConnect& c) {
             // The two words after the head come back as a and b; 4 and 9 differ so that a swap
             // would be noticed.
             auto r = record<_tagGUO_CARD>({{0, TableHall::kUserId},
                                            {4, TableHall::kRoomId},
                                            {8, TableHall::kTableNo},
                                            {12, TableHall::kChairNo},
                                            {16, 4},
                                            {20, 9}});
             c.GuoCard(none, &r);
         },
         withHead({{"a", "4"}, {"b", "9"}})},
        {"kong added to a pung", g::kPnGangCard, 64,
         [&](TestGameConnect& c) {
             // After the head come the source chair at 16, the tile at 20, three hand tiles from
             // 24 to 32, the kind at 36 and the replacement pair at 40 and 44. The tiles 5, 4, 6
             // and 7 are all different, so each one is tied to its own offset.
             auto r = record<_tagCOMB_CARD>({{0, TableHall::kUserId},
                                             {4, TableHall::kRoomId},
                                             {8, TableHall::kTableNo},
                                             {12, TableHall::kChairNo},
                                             {16, TableHall::kChairNo},
                                             {20, 5},
                                             {24, 4},
                                             {28, 6},
                                             {32, 7},
                                             {36, 2},
                                             {40, -1},
                                             {44, -1}});
             // The request id is an argument of its own, because one method and one record type
             // serve the three kinds of kong. The cases of the waiting machine go through the
             // other two ids.
             c.GangCard(none, g::kPnGangCard, &r);
         },
         withHead({{"sourceChair", chair},
                   {"tile", "5"},
                   {"hand0", "4"},
                   {"hand1", "6"},
                   {"hand2", "7"},
                   {"kind", "2"},
                   {"replacement", "-1"},
                   {"replacementPos", "-1"}})},
        {"flower", g::kHuaCard, 44,
         [&](TestGameConnect& c) {
             // Only six words are given, up to offset 20. The replacement position behind them
             // keeps the zero from the record, which is why the case expects "0" there and not -1.
             auto r = record<_tagHUA_CARD>({{0, TableHall::kUserId},
                                            {4, TableHall::kRoomId},
                                            {8, TableHall::kTableNo},
                                            {12, TableHall::kChairNo},
                                            {16, 140},
                                            {20, -1}});
             c.HuaCard(none, &r);
         },
         withHead({{"flower", "140"}, {"replacement", "-1"}, {"replacementPos", "0"}})},
        {"hu robbing a kong", g::kHuCard, 48,
         [&](TestGameConnect& c) {
             // Four different values follow the head, 1, 33, 4 and 2, expected in this order as
             // owner chair, tile, kind and robbed kind.
             auto r = record<_tagHU_CARD>({{0, TableHall::kUserId},
                                           {4, TableHall::kRoomId},
                                           {8, TableHall::kTableNo},
                                           {12, TableHall::kChairNo},
                                           {16, 1},
                                           {20, 33},
                                           {24, 4},
                                           {28, 2}});
             c.HuCard(none, &r);
         },
         withHead({{"ownerChair", "1"}, {"tile", "33"}, {"kind", "4"}, {"robbedKind", "2"}})},
        {"system message", g::kSysMsg, 32, [](TestGameConnect& c) { c.SendSysMsg(0xabcd); },
         withHead({{"value", n(0xabcd)}})},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Nothing answers the earlier cases, so a code they stored would still be there. Query
        // break leaves WAITING_QUERY_BREAK, for instance, and a later start would then be refused
        // and not sent.
        response()->set(0, WAITING_NOTHING);
        DecodedRequest d;
        // An assert, not an expect: without a decoded request the checks below would compare an
        // empty result, so the test ends at the first request that does not arrive.
        ASSERT_TRUE(sendAndDecode(
            c.id, [&] { c.send(*connect); }, d));
        EXPECT_EQ(d.size, c.size);
        EXPECT_EQ(d.problem, "");
        // Goes through the expected fields, not the decoded ones, so a decoded field that the case
        // does not list passes unnoticed here.
        for (const auto& f : c.fields) EXPECT_EQ(d.fields[f.first], f.second) << f.first;
    }
    // Looks at the server's own list once after the loop, which also takes in requests that no
    // case waited for, such as those sent while the table opened.
    EXPECT_TRUE(server->problems().empty()) << ::testing::PrintToString(server->problems());
}

// With this room bit the entry request grows from 108 to 244 bytes: 136 more, read back as the
// solo fields. The test fills the player's record with distinct values and looks for each of them
// in that part.
TEST_F(RequestLayout, EnterInASoloRoomCarriesTheOwnPlayerRecord) {
    roomConfigs = 1 << 6;
    bed->setRoom(0, roomConfigs, static_cast<int>(server->port()) - 20000);
    // A reference, so the assignments below change the record held by the table data. They have to
    // be done before GC_EnterGame is called, or the request would carry the old values.
    _tagGAMEPLAYER& own = *bed->data->getGamePlayerByUserID(TableHall::kUserId);
    own.userType = 1;
    own.deposit = 4321;
    own.score = 99;
    // Expected unchanged as secondsPlayed: 7200 goes in and "7200" comes out, with no conversion
    // to minutes or hours on the way.
    own.timeCost = 7200;
    // Copies five bytes, the four letters and the terminator, without a bounds check; a longer
    // test name has to fit the array.
    std::strcpy(own.nickName, "nick");
    openTable();
    ASSERT_TRUE(received(g::kCheckVersion));
    // Drops whatever code the opening left, so the entry starts from the same state as a case of
    // the table above.
    response()->set(0, WAITING_NOTHING);
    std::string none;
    DecodedRequest d;
    ASSERT_TRUE(sendAndDecode(
        g::kEnterGame, [&] { connect->GC_EnterGame(none); }, d));
    // The size tells the two forms of the request apart before any solo field is looked at.
    EXPECT_EQ(d.size, 244u);
    EXPECT_EQ(d.problem, "");
    EXPECT_EQ(d.fields["userType"], "1");
    EXPECT_EQ(d.fields["solo.userId"], n(TableHall::kUserId));
    EXPECT_EQ(d.fields["solo.userName"], "self");
    EXPECT_EQ(d.fields["solo.nickName"], "nick");
    EXPECT_EQ(d.fields["solo.deposit"], "4321");
    EXPECT_EQ(d.fields["solo.score"], "99");
    EXPECT_EQ(d.fields["solo.secondsPlayed"], "7200");
    EXPECT_EQ(d.fields["solo.chairNo"], n(TableHall::kChairNo));
}

}  // namespace

namespace {

// Fixture for the rules on what is awaited: which calls are refused while a code is set, and which
// code and session a sent request leaves behind. Its configureServer replaces the inherited one,
// so the silent setting is not applied here and answers are held back per request id.
class WaitingMachine : public RequestLayout {
public:
    // Every request is recorded and none answered.
    void configureServer() override {
        // An answer arriving during a case could change the waiting code before the test reads it.
        // A new case therefore needs its request id in this list.
        for (int32_t id : {g::kCheckVersion,     g::kEnterGame,       g::kGetTableInfo, g::kThrowCards,
                           g::kAnGangCard,       g::kPnGangCard,      g::kMnGangCard,   g::kPengCard,
                           g::kCatchCard,        g::kPrePengCard,     g::kGuoCard,      g::kSysMsg,
                           g::kStartGameEx,      g::kLeaveGameEx,     g::kLeaveGame,    g::kAskReRandomTable,
                           g::kAskNewTableChair, g::kQueryBreak,      g::kApplyWelfare, g::kDrawLottery,
                           g::kChatToTable,      g::kTakeSafeDeposit, g::kSaveDeposit,  g::kLookSafeDeposit,
                           g::kEnterForeground,  g::kEnterBackground})
            server->setFault(id, testing_support::GameStandin::Fault::Withhold);
    }

    // Changes options and configs of a table that is already open, so each case can have its own
    // room. The port is passed again because setRoom takes the three values together.
    void room(int options, int configs) {
        bed->setRoom(options, configs, static_cast<int>(server->port()) - 20000);
    }
};

// One call, the state it starts from and what must be true afterwards. The loop in the test puts
// the table into a neutral state first, so a case states just its differences.
struct MachineCase {
    const char* name;
    int codeBefore;
    std::function<void(WaitingMachine&)> setup;  // room, look-on, hand running
    std::function<int(TestGameConnect&)> act;
    int32_t id;
    // Kept apart from answer because the two do not go together: a refused catch returns 1 though
    // nothing is sent, and GC_LeaveGameEx returns 0 though its request goes out.
    bool sent;
    int answer;
    // Equal to codeBefore for a refusal, and also for requests that are sent without waiting for a
    // reply, such as a pass or a chat line.
    int codeAfter;
    const char* sceneCall;  // a call the scene must have seen, or null
};

// A throw of a single tile: count 1, tile 3 in the first slot and -1 in the rest. The head stays
// zero, since these tests look at the waiting code and not at the content.
_tagTHROW_CARDS oneTile() {
    _tagTHROW_CARDS t;
    std::memset(&t, 0, sizeof t);
    for (int i = 0; i < kMJMaxThrowCards; ++i) t.nCardIDs[i] = -1;
    t.nCardsCount = 1;
    t.nCardIDs[0] = 3;
    return t;
}

// Gives a record with all bytes zero for cases in which the content plays no part. As with record,
// T must be a plain struct.
template <class T>
T zeroed() {
    T r;
    std::memset(&r, 0, sizeof r);
    return r;
}

// Runs the cases on one open table and checks five things for each: the return value, whether the
// request reached the server, the code left behind, the awaited session and, where given, a call
// to the scene.
TEST_F(WaitingMachine, RefusalsSendsAndCodesAfter) {
    openTable();
    ASSERT_TRUE(received(g::kCheckVersion));
    std::string none;
    auto plain = [](WaitingMachine&) {};
    auto lookOn = [](WaitingMachine& f) { f.app->SetLookOn(1); };
    // The same two bits as in the layout test. Without them a deposit move is turned down for the
    // room and reported to the scene, before any question of waiting comes up.
    auto depositRoom = [](WaitingMachine& f) { f.room(1 << 2, 1 << 24); };
    auto soloRunning = [](WaitingMachine& f) {
        f.room(0, 1 << 6);
        f.app->GameRun();
    };
    // Differs from soloRunning by the chair status alone. That one value turns the foreground
    // request from sent with answer 1 into not sent with answer 0.
    auto soloRunningReady = [](WaitingMachine& f) {
        f.room(0, 1 << 6);
        f.app->GameRun();
        f.app->info.chairStatus[TableHall::kChairNo] = 2;
    };
    // Most calls are refused while another code is set, but a few are not. Table state and
    // re-random are sent anyway and replace the awaited code, while system message and chat are
    // sent and leave it as it was. The pairs of cases for one call, such as start and start
    // refused, show both sides of the rule.
    const MachineCase cases[] = {
        {"catch while a throw is awaited", WAITING_THROW_CARDS, plain,
         [&](TestGameConnect& c) {
             auto r = zeroed<_tagCATCH_CARD>();
             return c.CatchCard(none, &r);
         },
         g::kCatchCard, false, 1, WAITING_THROW_CARDS, nullptr},
        {"table state replaces the throw", WAITING_THROW_CARDS, plain,
         [](TestGameConnect& c) { return c.GC_GetTableInfo(); }, g::kGetTableInfo, true, 1,
         WAITING_GET_TABLE_INFO, nullptr},
        {"throw", WAITING_NOTHING, plain,
         [&](TestGameConnect& c) {
             auto t = oneTile();
             return c.ThrowCard(none, &t);
         },
         g::kThrowCards, true, 1, WAITING_THROW_CARDS, nullptr},
        {"auto throw refused while waiting", WAITING_CATCH_CARDS, plain,
         [&](TestGameConnect& c) {
             // Refused although the awaited code belongs to a catch and not to a throw: any reply
             // still due is enough to hold the automatic throw back.
             auto t = oneTile();
             return c.AutoThrow(none, &t);
         },
         g::kThrowCards, false, 1, WAITING_CATCH_CARDS, nullptr},
        {"auto throw does not wait", WAITING_NOTHING, plain,
         [&](TestGameConnect& c) {
             // Uses the same request id as ThrowCard, but the code stays WAITING_NOTHING, so the
             // next call is not blocked by it.
             auto t = oneTile();
             return c.AutoThrow(none, &t);
         },
         g::kThrowCards, true, 1, WAITING_NOTHING, nullptr},
        {"concealed kong", WAITING_NOTHING, plain,
         [&](TestGameConnect& c) {
             // GangCard chooses the waiting code from the request id it is given: this one leads
             // to WAITING_ANGANG_CARDS, and the next two cases get the codes of the other two
             // kongs with an identical record.
             auto r = zeroed<_tagCOMB_CARD>();
             return c.GangCard(none, g::kAnGangCard, &r);
         },
         g::kAnGangCard, true, 1, WAITING_ANGANG_CARDS, nullptr},
        {"kong added to a pung", WAITING_NOTHING, plain,
         [&](TestGameConnect& c) {
             auto r = zeroed<_tagCOMB_CARD>();
             return c.GangCard(none, g::kPnGangCard, &r);
         },
         g::kPnGangCard, true, 1, WAITING_PNGANG_CARDS, nullptr},
        {"exposed kong", WAITING_NOTHING, plain,
         [&](TestGameConnect& c) {
             auto r = zeroed<_tagCOMB_CARD>();
             return c.GangCard(none, g::kMnGangCard, &r);
         },
         g::kMnGangCard, true, 1, WAITING_MNGANG_CARDS, nullptr},
        {"peng", WAITING_NOTHING, plain,
         [&](TestGameConnect& c) {
             auto r = zeroed<_tagCOMB_CARD>();
             return c.PengCard(none, &r);
         },
         g::kPengCard, true, 1, WAITING_PENG_CARDS, nullptr},
        {"pre-peng refused while waiting", WAITING_HU_CARDS, plain,
         [&](TestGameConnect& c) {
             auto r = zeroed<_tagCOMB_CARD>();
             return c.PrePengCard(none, &r);
         },
         g::kPrePengCard, false, 1, WAITING_HU_CARDS, nullptr},
        {"pass does not wait", WAITING_NOTHING, plain,
         [&](TestGameConnect& c) {
             auto r = zeroed<_tagGUO_CARD>();
             return c.GuoCard(none, &r);
         },
         g::kGuoCard, true, 1, WAITING_NOTHING, nullptr},
        {"system message is never refused", WAITING_THROW_CARDS, plain,
         [](TestGameConnect& c) { return c.SendSysMsg(1); }, g::kSysMsg, true, 1, WAITING_THROW_CARDS,
         nullptr},
        {"start refused counts as done", WAITING_START_GAME, plain,
         [&](TestGameConnect& c) { return c.GC_StartGameEx(none); }, g::kStartGameEx, false, 1,
         WAITING_START_GAME, nullptr},
        {"start", WAITING_NOTHING, plain, [&](TestGameConnect& c) { return c.GC_StartGameEx(none); },
         g::kStartGameEx, true, 1, WAITING_START_GAME, nullptr},
        {"leave refused gives the quit button back", WAITING_ENTER_GAME_DXXW, plain,
         [&](TestGameConnect& c) { return c.GC_LeaveGameEx(none, 1, 2); }, g::kLeaveGameEx, false, 0,
         WAITING_ENTER_GAME_DXXW, "leaveGameFailed()"},
        {"leave", WAITING_NOTHING, plain, [&](TestGameConnect& c) { return c.GC_LeaveGameEx(none, 1, 2); },
         g::kLeaveGameEx, true, 0, WAITING_LEAVE_GAME, nullptr},
        {"plain leave refused", WAITING_ENTER_GAME, plain,
         [](TestGameConnect& c) { return c.GC_LeaveGame(1, 2); }, g::kLeaveGame, false, 1, WAITING_ENTER_GAME,
         nullptr},
        {"plain leave", WAITING_NOTHING, plain, [](TestGameConnect& c) { return c.GC_LeaveGame(1, 2); },
         g::kLeaveGame, true, 1, WAITING_NOTHING, nullptr},
        {"re-random ignores the waiting code", WAITING_GET_TABLE_INFO, plain,
         [&](TestGameConnect& c) { return c.GC_AskReRandomTable(none); }, g::kAskReRandomTable, true, 1,
         WAITING_RERANDOM_TABLE, nullptr},
        {"re-random looking on", WAITING_NOTHING, lookOn,
         [&](TestGameConnect& c) { return c.GC_AskReRandomTable(none); }, g::kAskReRandomTable, false, 0,
         WAITING_NOTHING, nullptr},
        {"new table looking on", WAITING_NOTHING, lookOn,
         [&](TestGameConnect& c) { return c.GC_AskNewTableChair(none); }, g::kAskNewTableChair, false, 0,
         WAITING_NOTHING, nullptr},
        {"new table while waiting", WAITING_THROW_CARDS, plain,
         [&](TestGameConnect& c) { return c.GC_AskNewTableChair(none); }, g::kAskNewTableChair, false, 1,
         WAITING_THROW_CARDS, nullptr},
        {"version while waiting", WAITING_CHECK_VERSION, plain,
         [&](TestGameConnect& c) { return c.GC_CheckVersion(none); }, g::kCheckVersion, false, 0,
         WAITING_CHECK_VERSION, nullptr},
        {"query break", WAITING_NOTHING, plain, [](TestGameConnect& c) { return c.GC_QueryBreak(); },
         g::kQueryBreak, true, 1, WAITING_QUERY_BREAK, nullptr},
        {"query break while waiting", WAITING_LEAVE_GAME, plain,
         [](TestGameConnect& c) { return c.GC_QueryBreak(); }, g::kQueryBreak, false, 0, WAITING_LEAVE_GAME,
         nullptr},
        {"welfare with a choice other than 0 or 1", WAITING_NOTHING, plain,
         [&](TestGameConnect& c) { return c.GC_ApplyWelfareEx(none, 1, 2); }, g::kApplyWelfare, false, 0,
         WAITING_NOTHING, nullptr},
        {"lottery does not wait", WAITING_NOTHING, plain,
         [](TestGameConnect& c) { return c.GC_DrawLottery(); }, g::kDrawLottery, true, 1, WAITING_NOTHING,
         nullptr},
        {"chat while waiting", WAITING_THROW_CARDS, plain,
         [](TestGameConnect& c) { return c.GC_ChatToTableEx("hi"); }, g::kChatToTable, true, 1,
         WAITING_THROW_CARDS, nullptr},
        {"deposit move the room forbids", WAITING_NOTHING, plain,
         [](TestGameConnect& c) { return c.GC_TakeSafeDeposit(10, 1); }, g::kTakeSafeDeposit, false, 0,
         WAITING_NOTHING, "safeBoxFailed(60017,null,0)"},
        {"deposit move while waiting", WAITING_TAKE_RND_KEY, depositRoom,
         [](TestGameConnect& c) { return c.GC_SaveDeposit(10); }, g::kSaveDeposit, false, 0,
         WAITING_TAKE_RND_KEY, nullptr},
        {"deposit move", WAITING_NOTHING, depositRoom,
         [](TestGameConnect& c) { return c.GC_SaveDeposit(10); }, g::kSaveDeposit, true, 1,
         WAITING_SAVE_SAFE_DEPOSIT, nullptr},
        {"look safe looking on", WAITING_NOTHING, lookOn,
         [](TestGameConnect& c) { return c.GC_LookSafeDeposit(); }, g::kLookSafeDeposit, false, 0,
         WAITING_NOTHING, nullptr},
        {"foreground in a running solo hand", WAITING_NOTHING, soloRunning,
         [](TestGameConnect& c) { return c.GC_AppEnterForeground(); }, g::kEnterForeground, true, 1,
         WAITING_NOTHING, nullptr},
        {"no background in a running solo hand", WAITING_NOTHING, soloRunning,
         [](TestGameConnect& c) { return c.GC_AppEnterBackground(); }, g::kEnterBackground, false, 0,
         WAITING_NOTHING, nullptr},
        {"no foreground once the own chair is ready", WAITING_NOTHING, soloRunningReady,
         [](TestGameConnect& c) { return c.GC_AppEnterForeground(); }, g::kEnterForeground, false, 0,
         WAITING_NOTHING, nullptr},
    };
    for (const MachineCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one table, so these lines take back what an earlier setup changed: room
        // bits, looking on, a running hand and the ready chair. A setup that touches anything else
        // needs its own reset here.
        room(0, 0);
        app->SetLookOn(0);
        app->GameStop();
        app->info.chairStatus[TableHall::kChairNo] = 0;
        // The own record is a precondition for the cases, as an entry without it is refused. It is
        // added again just when it is gone, so no second one is created.
        if (!bed->data->getGamePlayerByUserID(TableHall::kUserId))
            bed->addPlayer(TableHall::kUserId, 2, "self");
        // Has to follow the resets, which would otherwise undo it.
        c.setup(*this);
        // Set after the setup so that nothing done there can disturb it. The session 4444 is a
        // marker: if it is still there after the call, the call did not store a session of its
        // own.
        response()->set(4444, c.codeBefore);
        scene->take();
        // The server's record grows over the whole run and several cases share an id, so each case
        // compares with the count from just before its call.
        const int before = server->count(c.id);
        const int pulses = server->count(g::kGamePulse);
        EXPECT_EQ(c.act(*connect), c.answer);
        // Read before the pulse goes out, so the value is the one left by the call under test and
        // nothing later.
        const int codeAfter = response()->getResponse();
        connect->GC_SendGamePulse();  // requests arrive in order: once it is in, the case's one would be
        ASSERT_TRUE(received(g::kGamePulse, pulses + 1));
        EXPECT_EQ(server->count(c.id) - before, c.sent ? 1 : 0);
        EXPECT_EQ(codeAfter, c.codeAfter);
        // Applies when the call started a new wait, as a throw does by going from WAITING_NOTHING
        // to WAITING_THROW_CARDS. The reply is matched by session, so the stored one must be that
        // of the request on the wire.
        if (c.sent && c.codeAfter != c.codeBefore && c.codeAfter != WAITING_NOTHING) {
            testing_support::WireRequest last;
            // Looked up by the case's id, so the pulse sent in between does not get in the way.
            ASSERT_TRUE(server->lastRequest(c.id, last));
            EXPECT_EQ(response()->getSession(), last.session()) << "the awaited session is the request's";
        } else if (c.codeAfter == c.codeBefore) {
            // Reached by refusals and also by requests sent without a wait: a chat line during a
            // throw must leave the throw's session in place, or the reply to the throw would no
            // longer match.
            EXPECT_EQ(response()->getSession(), 4444) << "a refusal keeps the awaited session";
        }
        // A null here means that scene calls are not checked for this case, not that there must be
        // none.
        if (c.sceneCall) {
            EXPECT_TRUE(scene->saw(c.sceneCall)) << ::testing::PrintToString(scene->calls);
        }
    }
}

// The call finds no player record to build the entry from. It returns 0, tells the scene that the
// entry failed and leaves the waiting code alone, so the table is not stuck waiting for a reply to
// a request that was not sent.
TEST_F(WaitingMachine, EnterWithoutTheOwnRecordIsReportedAsARefusedEntry) {
    openTable();
    ASSERT_TRUE(received(g::kCheckVersion));
    // Done after the table has opened, so the opening itself still runs with a complete set of
    // data.
    bed->data->removeGamePlayerByUserId(TableHall::kUserId);
    response()->set(0, WAITING_NOTHING);
    std::string none;
    EXPECT_EQ(connect->GC_EnterGame(none), 0);
    EXPECT_EQ(response()->getResponse(), WAITING_NOTHING);
    EXPECT_TRUE(scene->saw("enterGameFailed()"));
    // Counted from the start of the test, so this also shows that opening the table sent no entry
    // while the version check went unanswered.
    EXPECT_EQ(server->count(g::kEnterGame), 0);
}

// With no connection the throw returns 0, where the same call on a live one returns 1. The code is
// stored all the same, with -1 as the session, and no wait check is left pending.
TEST_F(WaitingMachine, ARequestSentWhileDisconnectedStoresTheCodeWithoutAWaitCheck) {
    // Stopped before the table opens, so that the very first connection attempt has nothing to
    // reach.
    server->stop();
    openTable(false);
    // Waits until the failure has come through to the scene. Calling ThrowCard earlier would test
    // a connection that is still being set up, which is a different state.
    ASSERT_TRUE(until([&] { return scene->saw("backToRoom()"); })) << "the first connection fails";
    auto t = oneTile();
    std::string none;
    EXPECT_EQ(connect->ThrowCard(none, &t), 0);
    EXPECT_EQ(response()->getResponse(), WAITING_THROW_CARDS);
    EXPECT_EQ(response()->getSession(), -1);
    EXPECT_EQ(scene->requestWait()->pendingChecks(), 0u);
}

}  // namespace
