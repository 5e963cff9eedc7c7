// The game's requests as the game stand-in decodes them with its own field tables, the outgoing
// renumbering, and the waiting machine with the game's codes as one table, over real TCP.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "testing/lqdz/LqdzLinkFixture.h"

namespace {

namespace g = testing_support::game;
using testing_support::DecodedRequest;
using testing_support::GameStandin;
using testing_support::TableHall;

std::string n(int v) {
    return std::to_string(v);
}

// The struct is zeroed first, so fields not set here go out as 0. The whole _tagTHROW_CARDS_KAI is
// always built; methods that take only the inner part are handed &t.throwCards.
_tagTHROW_CARDS_KAI throwKai(int kind, int tile) {
    _tagTHROW_CARDS_KAI t;
    std::memset(&t, 0, sizeof t);
    t.throwCards.head = {TableHall::kUserId, TableHall::kRoomId, TableHall::kTableNo, TableHall::kChairNo};
    t.throwCards.nTableNO = TableHall::kTableNo;
    t.throwCards.nChairNO = TableHall::kChairNo;
    t.throwCards.nUserID = TableHall::kUserId;
    t.throwCards.nFlag = 1;
    t.throwCards.nThrowKind = kind;
    t.throwCards.nCardsCount = 1;
    // This fill has to come before slot 0 is set, or it would overwrite the tile. Afterwards slot
    // 0 holds the thrown tile and the other slots hold -1 instead of the zeros memset left.
    for (int& id : t.throwCards.nCardIDs) id = -1;
    t.throwCards.nCardIDs[0] = tile;
    // One nonzero count in the middle of the array shows where the array lies on the wire: the
    // dance case expects tanCount5 as 2 and its neighbour tanCount6 as 0, so a shift by one entry
    // would fail.
    if (kind == LQDZ_THROW_DANCE) t.nTanCounts[5] = 2;
    return t;
}

_tagCOMB_CARD decision(int choice) {
    _tagCOMB_CARD r;
    std::memset(&r, 0, sizeof r);
    r.head = {TableHall::kUserId, TableHall::kRoomId, TableHall::kTableNo, TableHall::kChairNo};
    r.dwFlags = choice;
    return r;
}

_tagBUTTON_PRESS button(int code) {
    _tagBUTTON_PRESS b;
    b.head = {TableHall::kUserId, TableHall::kRoomId, TableHall::kTableNo, TableHall::kChairNo};
    b.nButton = code;
    return b;
}

class VariantRequests : public testing_support::LqdzLinkFixture {
protected:
    void configureServer() override { server->setSilent(true); }

    // Waits for one more request with this id than there was before fn ran, then copies the newest
    // one out. Several cases share an id, so waiting for "at least one" would let an earlier
    // case's request pass for this one's. On false, out is left untouched.
    bool sendAndDecode(int32_t id, const std::function<void()>& fn, DecodedRequest& out) {
        // Must be read before fn() sends; read afterwards it could already include the new
        // request, and the wait for before + 1 would not end well.
        const int before = server->count(id);
        fn();
        if (!received(id, before + 1)) return false;
        out = server->requestsWith(id).back();
        return true;
    }
};

struct LayoutCase {
    const char* name;
    int32_t id;
    size_t size;
    std::function<void(CGameRequest&)> send;
    std::map<std::string, std::string> fields;
};

TEST_F(VariantRequests, EveryRequestAsTheStandinReadsIt) {
    openTable();
    ASSERT_TRUE(received(g::kCheckVersion));
    const std::map<std::string, std::string> head = {{"userId", n(TableHall::kUserId)},
                                                     {"roomId", n(TableHall::kRoomId)},
                                                     {"tableNo", n(TableHall::kTableNo)},
                                                     {"chairNo", n(TableHall::kChairNo)}};
    // Adds the four head fields to a case's own ones. map::insert keeps a key that is already
    // there, so a case could give its own value for a head field and it would win.
    auto withHead = [&](std::map<std::string, std::string> more) {
        more.insert(head.begin(), head.end());
        return more;
    };
    std::string none;
    int unused = 0;
    const LayoutCase cases[] = {
        {"tianjiao decision", g::kTianJiao, 64,
         [&](CGameRequest& c) {
             auto r = decision(LQDZ_TIANJIAO_DECLARE);
             c.TianJiao(none, GS_LQDZ_TIANJIAO, &r, nullptr, unused);
         },
         withHead({{"choice", "1"}})},
        {"dance throw with its marked tiles", g::kThrowCardsVariant, 616,
         [&](CGameRequest& c) {
             // The dance kind is expected at 616 bytes against 108 for the other one-tile throws,
             // because the tan counts and a second user id follow the throw itself.
             auto t = throwKai(LQDZ_THROW_DANCE, 40);
             c.ThrowCardKai(none, &t);
         },
         withHead({{"kind", "6"},
                   {"count", "1"},
                   {"tile0", "40"},
                   {"tanCount5", "2"},
                   {"tanCount6", "0"},
                   {"one", "1"},
                   {"userId2", n(TableHall::kUserId)}})},
        {"sing throw", g::kThrowCardsVariant, 108,
         [&](CGameRequest& c) {
             // Starts from the same full struct as the dance case, yet 108 bytes are expected, so
             // the part with the tan counts must stay behind.
             auto t = throwKai(LQDZ_THROW_SING, 41);
             c.ThrowCardKai2(none, &t);
         },
         withHead({{"kind", "7"}, {"count", "1"}, {"tile0", "41"}})},
        {"throw after a choice", g::kThrowCardsVariant, 108,
         [&](CGameRequest& c) {
             auto t = throwKai(LQDZ_THROW_PLAIN, 42);
             c.ThrowCard2(none, &t.throwCards);
         },
         withHead({{"kind", "0"}, {"tile0", "42"}})},
        {"pre-throw", g::kPreThrow, 108,
         [&](CGameRequest& c) {
             auto t = throwKai(LQDZ_THROW_PRE, 43);
             c.PreThrowCardEx(none, &t.throwCards);
         },
         withHead({{"kind", "8"}, {"count", "1"}, {"tile0", "43"}})},
        {"declaration button", g::kButtonPress, 20,
         [&](CGameRequest& c) {
             auto b = button(LQDZ_BUTTON_DANCE);
             c.PressButton(none, &b);
         },
         withHead({{"button", "3"}})},
        {"channel message without data",
         g::kChannelMsg,
         20,
         [](CGameRequest& c) { c.SendLqdzMsgToServer(LQDZ_MSG_AUTO_ASSIST, 0, nullptr, false); },
         {{"roomId", n(TableHall::kRoomId)},
          {"userId", n(TableHall::kUserId)},
          {"msgId", n(LQDZ_MSG_AUTO_ASSIST)},
          {"dataLen", "0"},
          {"data", ""}}},
        {"channel message with the own chair",
         g::kChannelMsg,
         24,
         [](CGameRequest& c) {
             // The expected data is the chair as a four-byte little-endian integer written in hex:
             // chair 2 gives 02000000. The body grows from the 20 bytes of the message without
             // data to 20 + 4 = 24.
             int32_t chair = TableHall::kChairNo;
             c.SendLqdzMsgToServer(LQDZ_MSG_PLAY_LOTTERY, 4, &chair, false);
         },
         {{"msgId", n(LQDZ_MSG_PLAY_LOTTERY)}, {"dataLen", "4"}, {"data", "02000000"}}},
        {"framework's system message goes out as 229800", g::kSysMsgVariant, 32,
         [](CGameRequest& c) { c.SendSysMsg(LQDZ_SYSMSG_OFFLINE); },
         withHead({{"value", n(LQDZ_SYSMSG_OFFLINE)}})},
        {"framework's throw goes out as 222080", g::kThrowCardsVariant, 108,
         [&](CGameRequest& c) {
             auto t = throwKai(LQDZ_THROW_PLAIN, 44);
             c.ThrowCard(none, &t.throwCards);
         },
         withHead({{"tile0", "44"}})},
        {"framework's automatic throw too", g::kThrowCardsVariant, 104,
         [&](CGameRequest& c) {
             auto t = throwKai(LQDZ_THROW_PLAIN, 45);
             // throwKai set the count to 1, so it is cleared here. The expected size falls from
             // 108 to 104, which fits one four-byte tile id less, although slot 0 of the struct
             // still holds 45.
             t.throwCards.nCardsCount = 0;
             c.AutoThrow(none, &t.throwCards);
         },
         withHead({{"count", "0"}})},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A request that waits for its answer leaves its code behind, and the next one would then
        // be refused without being sent. Clearing the code before each case keeps the cases
        // independent of their order.
        response()->set(0, WAITING_NOTHING);
        DecodedRequest d;
        ASSERT_TRUE(sendAndDecode(
            c.id, [&] { c.send(*connect); }, d));
        EXPECT_EQ(d.size, c.size);
        EXPECT_EQ(d.problem, "");
        // Indexing the map gives an empty string for a name the decoder did not produce, so a
        // missing field is reported as a mismatch under its own name.
        for (const auto& f : c.fields) EXPECT_EQ(d.fields[f.first], f.second) << f.first;
    }
    // These counts cover everything since the server started, so they stand after the loop and
    // hold for all cases together.
    EXPECT_EQ(server->count(g::kThrowCards), 0) << "no throw goes out under the framework's id";
    EXPECT_EQ(server->count(g::kSysMsg), 0) << "no system message either";
    EXPECT_TRUE(server->problems().empty()) << ::testing::PrintToString(server->problems());
}

class VariantWaiting : public VariantRequests {
protected:
    // Replaces the parent's setup instead of adding to it, so setSilent is not called here; the
    // fault is set id by id. The test compares the code and the session a request leaves behind,
    // and an answer arriving in between could change them.
    void configureServer() override {
        for (int32_t id : {g::kCheckVersion, g::kTianJiao, g::kThrowCardsVariant, g::kPreThrow,
                           g::kButtonPress, g::kChannelMsg})
            server->setFault(id, GameStandin::Fault::Withhold);
    }
};

// The waiting code is set to codeBefore, act makes the call, and then three things are compared
// separately: the return value, whether a request reached the server, and the code left behind.
// They need separate fields because a refused call may still return 1.
struct MachineCase {
    const char* name;
    int codeBefore;
    std::function<int(CGameRequest&)> act;
    int32_t id;
    bool sent;
    int answer;
    int codeAfter;
};

TEST_F(VariantWaiting, RefusalsSendsAndCodesAfter) {
    openTable();
    ASSERT_TRUE(received(g::kCheckVersion));
    std::string none;
    int unused = 0;
    auto tianjiao = [&](CGameRequest& c) {
        auto r = decision(LQDZ_TIANJIAO_BY_TIMER);
        return c.TianJiao(none, GS_LQDZ_TIANJIAO, &r, nullptr, unused);
    };
    auto kai = [&](CGameRequest& c) {
        auto t = throwKai(LQDZ_THROW_PLAIN, 3);
        return c.ThrowCardKai(none, &t);
    };
    auto kai2 = [&](CGameRequest& c) {
        auto t = throwKai(LQDZ_THROW_DANCE, 3);
        return c.ThrowCardKai2(none, &t);
    };
    auto throw2 = [&](CGameRequest& c) {
        auto t = throwKai(LQDZ_THROW_SING, 3);
        return c.ThrowCard2(none, &t.throwCards);
    };
    auto pre = [&](CGameRequest& c) {
        auto t = throwKai(LQDZ_THROW_PRE, 3);
        return c.PreThrowCardEx(none, &t.throwCards);
    };
    auto press = [&](CGameRequest& c) {
        auto b = button(LQDZ_BUTTON_CANCEL);
        return c.PressButton(none, &b);
    };
    // The comparison turns the returned session into a bool, which becomes 1 or 0 as the int that
    // act returns.
    auto channel = [](CGameRequest& c) {
        return c.SendLqdzMsgToServer(LQDZ_MSG_SEARCH_DXINFO, 0, nullptr, false) > 0;
    };
    // A session number differs from call to call, so a positive one is reduced to 1. Zero and
    // negative results pass through unchanged, which lets the refused case expect exactly -1.
    auto channelEx = [](CGameRequest& c) {
        const int session = c.SendLqdzMsgToServerEx(LQDZ_MSG_SEARCH_DXINFO, 0, nullptr);
        return session > 0 ? 1 : session;
    };
    const MachineCase cases[] = {
        {"tianjiao", WAITING_NOTHING, tianjiao, g::kTianJiao, true, 1, WAITING_GAME_TIANJIAO},
        {"tianjiao while a throw is awaited counts as sent", WAITING_THROW_CARDS, tianjiao, g::kTianJiao,
         false, 1, WAITING_THROW_CARDS},
        {"plain throw", WAITING_NOTHING, kai, g::kThrowCardsVariant, true, 1, WAITING_THROW_CARDS},
        {"plain throw refused keeps the tile", WAITING_GAME_TIANJIAO, kai, g::kThrowCardsVariant, false, 0,
         WAITING_GAME_TIANJIAO},
        {"throw after a choice", WAITING_NOTHING, kai2, g::kThrowCardsVariant, true, 1, WAITING_THROW_CARDS2},
        {"throw after a choice refused counts as sent", WAITING_PRE_THROW_CARDS, kai2, g::kThrowCardsVariant,
         false, 1, WAITING_PRE_THROW_CARDS},
        {"sing throw", WAITING_NOTHING, throw2, g::kThrowCardsVariant, true, 1, WAITING_THROW_CARDS2},
        {"sing throw while the table state is awaited", WAITING_GET_TABLE_INFO, throw2, g::kThrowCardsVariant,
         false, 1, WAITING_GET_TABLE_INFO},
        {"pre-throw", WAITING_NOTHING, pre, g::kPreThrow, true, 1, WAITING_PRE_THROW_CARDS},
        {"pre-throw refused counts as sent", WAITING_THROW_CARDS2, pre, g::kPreThrow, false, 1,
         WAITING_THROW_CARDS2},
        {"button never waits", WAITING_NOTHING, press, g::kButtonPress, true, 1, WAITING_NOTHING},
        {"button while waiting", WAITING_THROW_CARDS, press, g::kButtonPress, false, 1, WAITING_THROW_CARDS},
        {"channel message checks nothing", WAITING_THROW_CARDS, channel, g::kChannelMsg, true, 1,
         WAITING_THROW_CARDS},
        {"waiting channel message refused", WAITING_THROW_CARDS, channelEx, g::kChannelMsg, false, -1,
         WAITING_THROW_CARDS},
        {"waiting channel message keeps the code", WAITING_NOTHING, channelEx, g::kChannelMsg, true, 1,
         WAITING_NOTHING},
    };
    for (const MachineCase& c : cases) {
        SCOPED_TRACE(c.name);
        // 4444 is a marker for the awaited session. If a call does not take over the wait, the
        // marker is still there at the end of the case.
        response()->set(4444, c.codeBefore);
        const int before = server->count(c.id);
        const int pulses = server->count(g::kGamePulse);
        EXPECT_EQ(c.act(*connect), c.answer);
        // Read before the pulse below is sent, so the value is what the case's own call left.
        const int codeAfter = response()->getResponse();
        connect->GC_SendGamePulse();  // requests arrive in order: once it is in, the case's one would be
        ASSERT_TRUE(received(g::kGamePulse, pulses + 1));
        EXPECT_EQ(server->count(c.id) - before, c.sent ? 1 : 0);
        EXPECT_EQ(codeAfter, c.codeAfter);
        testing_support::WireRequest last;
        // Says which sent requests take over the awaited session. The button never does, and the
        // channel message sent during WAITING_THROW_CARDS leaves 4444 in place. The waiting
        // channel message sent from WAITING_NOTHING does store its session, although the code
        // stays WAITING_NOTHING.
        if (c.sent && c.id != g::kButtonPress &&
            !(c.id == g::kChannelMsg && c.codeBefore != WAITING_NOTHING)) {
            ASSERT_TRUE(server->lastRequest(c.id, last));
            EXPECT_EQ(response()->getSession(), last.session()) << "the awaited session is the request's";
        } else {
            EXPECT_EQ(response()->getSession(), 4444) << "the awaited session stays";
        }
    }
}

TEST_F(VariantWaiting, ARequestThatDoesNotGoOutLeavesNoWaitAndTakesTheDisconnectionPath) {
    // Stopped before the table opens, so that even the first connection attempt fails.
    server->stop();
    openTable(false);
    // The first failure reports backToRoom() too. It has to be over before the cases start, or it
    // could be taken for the result of the "between hands" case.
    ASSERT_TRUE(until([&] { return scene->saw("backToRoom()"); })) << "the first connection fails";
    std::string none;
    int unused = 0;
    const struct {
        const char* name;
        bool running;
        const char* path;
    } cases[] = {{"between hands", false, "backToRoom()"}, {"in a hand", true, "socketError()"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.running)
            app->GameRun();
        else
            app->GameStop();
        // Called before the send so that saw() further down judges this case's calls and not those
        // of an earlier failure.
        scene->take();
        response()->set(0, WAITING_NOTHING);
        auto r = decision(LQDZ_TIANJIAO_PASS);
        EXPECT_EQ(connect->TianJiao(none, GS_LQDZ_TIANJIAO, &r, nullptr, unused), 0);
        EXPECT_EQ(response()->getResponse(), WAITING_NOTHING) << "nothing would ever answer it";
        EXPECT_EQ(response()->getSession(), 0);
        EXPECT_TRUE(scene->saw(c.path)) << ::testing::PrintToString(scene->calls);
        EXPECT_EQ(scene->requestWait()->pendingChecks(), 0u);
        auto t = throwKai(LQDZ_THROW_SING, 3);
        // A call refused because of a pending wait returns 1 from this method, as the "throw after
        // a choice refused" case shows. The 0 here therefore also tells that the failed TianJiao
        // left no wait behind.
        EXPECT_EQ(connect->ThrowCardKai2(none, &t), 0);
        EXPECT_EQ(response()->getResponse(), WAITING_NOTHING) << "so the next request is not refused";
    }
}

}  // namespace
