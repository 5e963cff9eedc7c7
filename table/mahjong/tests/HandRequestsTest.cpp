// Every card request of the mahjong table as the game stand-in decodes it off the wire with its own
// field tables (byte layout of the protocol), and the claim handlers that send them.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "table/mahjong/CMJOperateItem.h"
#include "table/mahjong/tests/MJFlowFixture.h"

namespace {

using testing_support::DecodedRequest;
using testing_support::MJFlowFixture;
namespace game = testing_support::game;

// Tiles used below: the four "1" of the first suit (0, 9, 18, 27), its 2 (1) and 3 (2), the second
// suit's 5s (40, 49, 58, 67) and 3, 4, 6, 7 (38, 39, 41, 42).
const std::vector<int> kOwnHand = {0, 9, 18, 27, 1, 2, 38, 39, 41, 42, 49, 58, 67, 100};

class HandRequests : public MJFlowFixture {
protected:
    // Silence starts only after enterTable(), so entering still runs against a server that
    // answers. The hand dealt last has 14 tiles, which leaves the own seat with a tile to throw;
    // the self-drawn hu and the concealed kong tests build on that.
    void SetUp() override {
        MJFlowFixture::SetUp();
        enterTable();
        server->setSilent(true);  // recorded, not answered: each case clears the wait itself
        dealHand(kOwnChair, kOwnHand);
    }
    // A claim record as another seat's throw leaves it.
    void setClaim(int kind, int chair, int tile, std::vector<int> tiles, int gangKind = 0) {
        // A reference into the table, so the assignment below wipes whatever an earlier case left
        // there, the enable flag and the gang kind included.
        _tagMJ_PGCH& c = table->claim(kind);
        c = _tagMJ_PGCH{};
        c.nChairNO = chair;
        c.nCardID = tile;
        // Unused slots hold -1, not 0, because 0 is a real tile id. A peng with two own tiles
        // therefore goes out with hand2 = -1. The copy below has no bounds check: tiles must fit
        // into nCardIDs.
        for (int& id : c.nCardIDs) id = -1;
        for (size_t i = 0; i < tiles.size(); ++i) c.nCardIDs[i] = tiles[i];
        c.nCardsCount = static_cast<int>(tiles.size());
        c.bEnable = 1;
        c.dwGangKind = gangKind;
    }
    // The fields the stand-in read, without the head it checks itself.
    static std::map<std::string, int64_t> fieldsOf(const DecodedRequest& d) {
        // Keeps only what differs between requests. The result is compared as a whole map, so a
        // field that is missing or one too many fails a case just as a wrong value does.
        std::map<std::string, int64_t> out;
        for (const auto& f : d.fields)
            if (f.first != "userId" && f.first != "roomId" && f.first != "tableNo" && f.first != "chairNo" &&
                f.first != "tableNo2" && f.first != "chairNo2" && f.first != "userId2")
                out[f.first] = d.integer(f.first);
        return out;
    }
};

// Runs every case against the same claim records, so the expected fields show which record a
// request reads: chair left and tile 40 come from peng, chi, hu or guo, chair top and tile 76 from
// gang.
TEST_F(HandRequests, EveryRequestRecordAsTheStandInReadsIt) {
    using Fields = std::map<std::string, int64_t>;
    // One request: send issues it on the table and returns the result of the call, id is the
    // message the server must then have recorded, and fields is its complete content apart from
    // the head.
    struct Case {
        const char* what;
        std::function<int(testing_support::FlowTable*)> send;
        int32_t id;
        Fields fields;
    };
    const Case cases[] = {
        {"throw",
         [](auto* t) { return t->REQ_ThrowCard(41); },
         game::kThrowCards,
         {{"one", 1}, {"kind", 0}, {"count", 1}, {"tile0", 41}}},
        {"catch", [](auto* t) { return t->REQ_CatchCard(); }, game::kCatchCard, {}},
        {"flower",
         [](auto* t) { return t->REQ_HuaCard(140); },
         game::kHuaCard,
         {{"flower", 140}, {"replacement", 0}, {"replacementPos", 0}}},
        {"pass", [](auto* t) { return t->REQ_GuoCard(); }, game::kGuoCard, {{"a", kLeftChair}, {"b", 40}}},
        {"peng announced",
         [](auto* t) { return t->REQ_PrePengCard(); },
         game::kPrePengCard,
         {{"sourceChair", kLeftChair},
          {"tile", 40},
          {"hand0", 49},
          {"hand1", 58},
          {"hand2", -1},
          {"kind", 0},
          {"replacement", 0},
          {"replacementPos", 0}}},
        {"peng",
         [](auto* t) { return t->REQ_PengCard(); },
         game::kPengCard,
         {{"sourceChair", kLeftChair},
          {"tile", 40},
          {"hand0", 49},
          {"hand1", 58},
          {"hand2", -1},
          {"kind", 0},
          {"replacement", 0},
          {"replacementPos", 0}}},
        {"kong of a discard announced",
         [](auto* t) { return t->REQ_PreMnGangCard(); },
         game::kPreGangCard,
         {{"sourceChair", kTopChair},
          {"tile", 76},
          {"hand0", 85},
          {"hand1", 94},
          {"hand2", 103},
          {"kind", 1},
          {"replacement", 0},
          {"replacementPos", 0}}},
        {"kong of a discard",
         [](auto* t) {
             // The call also fills comb with the record it sent: the claimed tile as nCardID, and
             // the own tiles in nBaseIDs, the last of them 103.
             _tagCOMB_CARD comb{};
             const int sent = t->REQ_MnGangCard(&comb);
             EXPECT_EQ(comb.nCardID, 76);
             EXPECT_EQ(comb.nBaseIDs[2], 103);
             return sent;
         },
         game::kMnGangCard,
         {{"sourceChair", kTopChair},
          {"tile", 76},
          {"hand0", 85},
          {"hand1", 94},
          {"hand2", 103},
          {"kind", 0},
          {"replacement", 0},
          {"replacementPos", 0}}},
        {"kong added announced",
         [](auto* t) {
             // The three ids are the caller's and replace the 85, 94, 103 of the gang record,
             // while chair and tile still come from that record. The announcement shares its
             // message id with the kong of a discard; only kind tells them apart, 2 here and 1
             // there.
             int ids[3] = {59, 68, 77};
             return t->REQ_PrePnGangCard(ids);
         },
         game::kPreGangCard,
         {{"sourceChair", kTopChair},
          {"tile", 76},
          {"hand0", 59},
          {"hand1", 68},
          {"hand2", 77},
          {"kind", 2},
          {"replacement", 0},
          {"replacementPos", 0}}},
        {"kong added",
         [](auto* t) {
             // Unlike its announcement, the final request names the own seat as source. A null
             // comb is accepted when the caller does not want the sent record back.
             int ids[3] = {59, 68, 77};
             return t->REQ_PnGangCard(ids, nullptr);
         },
         game::kPnGangCard,
         {{"sourceChair", kOwnChair},
          {"tile", 76},
          {"hand0", 59},
          {"hand1", 68},
          {"hand2", 77},
          {"kind", 0},
          {"replacement", 0},
          {"replacementPos", 0}}},
        {"chi announced",
         [](auto* t) { return t->REQ_PreChiCard(); },
         game::kPreChiCard,
         {{"sourceChair", kLeftChair},
          {"tile", 40},
          {"hand0", 41},
          {"hand1", 42},
          {"hand2", -1},
          {"kind", 0},
          {"replacement", 0},
          {"replacementPos", 0}}},
        {"chi",
         [](auto* t) {
             // Deliberately not the 41 and 42 of the chi record: the final request must carry the
             // tiles of the run the player picked, whereas the announcement above takes those of
             // the record.
             int ids[2] = {38, 39};
             return t->REQ_ChiCard(ids);
         },
         game::kChiCard,
         {{"sourceChair", kLeftChair},
          {"tile", 40},
          {"hand0", 38},
          {"hand1", 39},
          {"hand2", -1},
          {"kind", 0},
          {"replacement", 0},
          {"replacementPos", 0}}},
        {"self-drawn hu",
         [](auto* t) { return t->REQ_ZiMoHu(); },
         game::kHuCard,
         {{"ownerChair", kOwnChair}, {"tile", 40}, {"kind", 2}, {"robbedKind", 0}}},
        {"hu on a discard",
         [](auto* t) { return t->REQ_FangChongHu(); },
         game::kHuCard,
         {{"ownerChair", kLeftChair}, {"tile", 40}, {"kind", 1}, {"robbedKind", 0}}},
        {"hu robbing a kong",
         [](auto* t) {
             // Has to be set inside send, because the loop rewrites the hu record with gang kind 0
             // just before. With 2 in it the same call sends kind 4 instead of 1 and passes the 2
             // on as robbedKind.
             t->claim(CMJGame::kHu).dwGangKind = 2;
             return t->REQ_FangChongHu();
         },
         game::kHuCard,
         {{"ownerChair", kLeftChair}, {"tile", 40}, {"kind", 4}, {"robbedKind", 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setClaim(CMJGame::kPeng, kLeftChair, 40, {49, 58});
        setClaim(CMJGame::kChi, kLeftChair, 40, {41, 42});
        setClaim(CMJGame::kGang, kTopChair, 76, {85, 94, 103});
        setClaim(CMJGame::kHu, kLeftChair, 40, {});
        setClaim(CMJGame::kGuo, kLeftChair, 40, {});
        // The silent server never answers, so the previous case's request would still be awaited
        // and this one would be refused.
        response()->set(0, WAITING_NOTHING);
        // Some cases share a message id. The third hu case, for instance, starts with before = 2
        // and waits for the third record, so last() cannot return that of an earlier case.
        const int before = server->count(c.id);
        // A true result alone proves little, since a refused request also returns 1; the wait for
        // the record below shows that it was really sent.
        EXPECT_TRUE(c.send(table));
        ASSERT_TRUE(received(c.id, before + 1));
        const DecodedRequest d = last(c.id);
        EXPECT_EQ(d.problem, "");
        EXPECT_EQ(fieldsOf(d), c.fields);
    }
    // The head of every record (user 5001, room 21, table 7, chair 2, twice in the throw and the
    // catch) was checked by the stand-in.
    EXPECT_EQ(server->problems(), std::vector<std::string>());
}

// Only tile 9 is passed in; the other three copies of the 1 are looked up in the hand. They are
// compared as a set because their order in the record does not matter.
TEST_F(HandRequests, AConcealedKongSendsTheOtherThreeTilesOfItsKind) {
    response()->set(0, WAITING_NOTHING);
    _tagCOMB_CARD comb{};
    EXPECT_TRUE(table->REQ_AnGangCard(9, &comb));
    ASSERT_TRUE(received(game::kAnGangCard));
    const DecodedRequest d = last(game::kAnGangCard);
    EXPECT_EQ(d.problem, "");
    EXPECT_EQ(d.integer("sourceChair"), kOwnChair);
    EXPECT_EQ(d.integer("tile"), 9);
    const std::set<int64_t> others = {d.integer("hand0"), d.integer("hand1"), d.integer("hand2")};
    EXPECT_EQ(others, (std::set<int64_t>{0, 18, 27}));
    EXPECT_EQ(comb.nCardID, 9) << "the sent record is kept for the kong reply";
    EXPECT_TRUE(server->problems().empty());
}

TEST_F(HandRequests, AWaitingRequestIsNotSentWhileAnotherReplyIsAwaited) {
    response()->set(77, WAITING_CATCH_CARDS);
    EXPECT_EQ(table->REQ_ThrowCard(41), 1) << "a refusal counts as done";
    // Counting right after the call could miss a request still on its way, so the zero is checked
    // only after settling.
    settle();
    EXPECT_EQ(server->count(game::kThrowCards), 0);
}

// The claim handlers: what each sends, in order, and the voice of the own player.
TEST_F(HandRequests, PengSendsTheAnnouncementThenTheClaimAndHidesTheButtons) {
    setClaim(CMJGame::kPeng, kLeftChair, 40, {49, 58});
    table->OPE_EnableOperate(CMJGame::kPeng, 1);
    table->OPE_EnableOperate(CMJGame::kGuo, 1);
    ASSERT_TRUE(table->claimItem(CMJGame::kPengItemTag)->isVisible());
    response()->set(0, WAITING_NOTHING);
    table->menuPengCallback(table->claimItem(CMJGame::kPengItemTag));
    ASSERT_TRUE(received(game::kPengCard));
    const std::vector<DecodedRequest> all = server->requests();
    std::vector<int32_t> ids;
    // Other recorded requests are dropped, which leaves just the order of announcement and claim
    // to compare.
    for (const DecodedRequest& d : all)
        if (d.id == game::kPrePengCard || d.id == game::kPengCard) ids.push_back(d.id);
    EXPECT_EQ(ids, (std::vector<int32_t>{game::kPrePengCard, game::kPengCard}));
    EXPECT_EQ(table->voices, std::vector<std::string>{"5001:peng0"});
    EXPECT_FALSE(table->claimItem(CMJGame::kPengItemTag)->isVisible());
    EXPECT_FALSE(table->claimItem(CMJGame::kGuoItemTag)->isVisible());
    EXPECT_FALSE(table->getChildByTag(CMJGame::kClaimMenuTag)->isVisible());
}

// The chi record is left without own tiles, so the two that are sent must come from the hand
// through the chosen option. With 40 claimed, option 2 needs a tile on either side: 39 and 41.
TEST_F(HandRequests, ChiSendsTheOwnTwoTilesOfTheChosenOption) {
    // The left seat threw the 5 of the second suit (40); the own hand holds 3, 4, 6, 7 of it.
    setClaim(CMJGame::kChi, kLeftChair, 40, {});
    table->TC_SetPointTo(CMJGame::kOwnArrow);
    table->OPE_EnableOperate(CMJGame::kChi, 1);
    // Options: 4-5-6 is the middle one (2), 5-6-7 the first (1), 3-4-5 the last (3).
    std::map<int, engine::Node*> byOption;
    // Which button shows which option is not assumed; they are keyed by their data. Three entries
    // afterwards prove that the three options differ.
    for (int i = 0; i < 3; ++i) {
        auto* item = dynamic_cast<CMJOperateItem*>(table->claimItem(CMJGame::kChiItemTag + i));
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->isVisible()) << i;
        byOption[item->getData()] = item;
    }
    ASSERT_EQ(byOption.size(), 3u);
    auto* middle = dynamic_cast<CMJOperateItem*>(byOption[2]);
    EXPECT_EQ(middle->getCard(0)->m_nMJID, 39);
    EXPECT_EQ(middle->getCard(2)->m_nMJID, 41);
    response()->set(0, WAITING_NOTHING);
    table->menuChiCallback(byOption[2]);
    ASSERT_TRUE(received(game::kChiCard));
    EXPECT_EQ(server->count(game::kPreChiCard), 1);
    const DecodedRequest d = last(game::kChiCard);
    EXPECT_EQ((std::set<int64_t>{d.integer("hand0"), d.integer("hand1")}), (std::set<int64_t>{39, 41}));
    EXPECT_EQ(table->getChiOption(), 2);
    EXPECT_EQ(table->TC_GetPGCH(), CMJGame::kChi);
    EXPECT_EQ(table->voices, std::vector<std::string>{"5001:chi0"});
}

TEST_F(HandRequests, ChiIsNotSentWhenTheClockPointsElsewhereOrTheHandLacksTheTiles) {
    setClaim(CMJGame::kChi, kLeftChair, 40, {});
    response()->set(0, WAITING_NOTHING);
    table->TC_SetPointTo(2);
    auto* item = dynamic_cast<CMJOperateItem*>(table->claimItem(CMJGame::kChiItemTag));
    // The buttons were not enabled here, so the item gets its tile and option by hand. The clock
    // is then what stops the request.
    item->setItemData(40, 2);
    table->menuChiCallback(item);
    // Clock on the own seat, but a run the hand cannot make (the 8 and 9 of that suit).
    table->TC_SetPointTo(CMJGame::kOwnArrow);
    // 43 = 36 + 7 is the 8 of the second suit. Option 1 makes the claimed tile the lowest of the
    // run, so the others would lie above it, where the hand has nothing: its highest tile of that
    // suit is the 7 (42).
    setClaim(CMJGame::kChi, kLeftChair, 43, {});
    EXPECT_EQ(table->OPE_ChiOneCard(1), 0);
    settle();
    EXPECT_EQ(server->count(game::kChiCard), 0);
    EXPECT_EQ(server->count(game::kPreChiCard), 0);
}

TEST_F(HandRequests, KongButtonOnTheOwnTurnSendsAConcealedKongAndOutsideItAKongOfTheDiscard) {
    // Own turn (banker, clock on the own seat): the four 1s are a concealed kong.
    ASSERT_EQ(table->TC_GetPointTo(), CMJGame::kOwnArrow);
    auto* item = dynamic_cast<CMJOperateItem*>(table->claimItem(CMJGame::kGangItemTag));
    ASSERT_TRUE(item->isVisible()) << "the first turn offers the own kong";
    // Any of the four 1s may stand for the kong: 0, 9, 18 and 27 all leave 0.
    EXPECT_EQ(item->getData() % 9, 0);
    response()->set(0, WAITING_NOTHING);
    table->menuGangCallback(item);
    ASSERT_TRUE(received(game::kAnGangCard));
    EXPECT_EQ(table->getLastComb().nCardID, item->getData());

    // Another seat's turn: the gang record's discard.
    table->TC_SetPointTo(2);
    setClaim(CMJGame::kGang, kTopChair, 76, {85, 94, 103});
    // The concealed kong is still unanswered; without this the second press would be refused.
    response()->set(0, WAITING_NOTHING);
    table->menuGangCallback(item);
    ASSERT_TRUE(received(game::kMnGangCard));
    EXPECT_EQ(last(game::kPreGangCard).integer("kind"), 1);
    EXPECT_EQ(last(game::kMnGangCard).integer("tile"), 76);
    EXPECT_EQ(table->voices, (std::vector<std::string>{"5001:gang0", "5001:gang0"}));
}

TEST_F(HandRequests, HuButtonSendsSelfDrawnOnTheOwnTurnAndOnADiscardOtherwise) {
    setClaim(CMJGame::kHu, kLeftChair, 40, {});
    response()->set(0, WAITING_NOTHING);
    // The handler gets no item: the hand and the hu record decide. Although the record names the
    // left chair, a hand that still has to throw makes it a self-drawn hu with the own chair as
    // owner.
    table->menuHuCallback(nullptr);
    ASSERT_TRUE(received(game::kHuCard));
    EXPECT_EQ(last(game::kHuCard).integer("kind"), 2) << "the own seat has to throw: self-drawn";
    EXPECT_EQ(last(game::kHuCard).integer("ownerChair"), kOwnChair);

    // Once the own tile is thrown (slot 0 empty), the hu is on the discard.
    table->getCardManager()->MJ_ArrangeToLeft(3);
    ASSERT_FALSE(table->getCardManager()->IN_IsNeedThrow(3));
    response()->set(0, WAITING_NOTHING);
    table->menuHuCallback(nullptr);
    ASSERT_TRUE(received(game::kHuCard, 2));
    EXPECT_EQ(last(game::kHuCard).integer("kind"), 1);
    EXPECT_EQ(last(game::kHuCard).integer("ownerChair"), kLeftChair);

    // A disabled hu record sends nothing.
    table->claim(CMJGame::kHu).bEnable = 0;
    // Cleared so that the disabled record, and not a pending reply, is what holds the request
    // back. The count stays at the two sent above.
    response()->set(0, WAITING_NOTHING);
    table->menuHuCallback(nullptr);
    settle();
    EXPECT_EQ(server->count(game::kHuCard), 2);
}

TEST_F(HandRequests, ALookerOnSendsNoClaim) {
    app->SetLookOn(1);
    setClaim(CMJGame::kPeng, kLeftChair, 40, {49, 58});
    setClaim(CMJGame::kHu, kLeftChair, 40, {});
    // Enabled claims, no awaited reply and a hand with four 1s: apart from looking on, the peng,
    // hu and kong buttons have what they need to send.
    response()->set(0, WAITING_NOTHING);
    table->menuPengCallback(nullptr);
    table->menuHuCallback(nullptr);
    table->menuGuoCallback(nullptr);
    table->menuGangCallback(table->claimItem(CMJGame::kGangItemTag));
    settle();
    for (int32_t id : {game::kPrePengCard, game::kPengCard, game::kHuCard, game::kGuoCard, game::kAnGangCard})
        EXPECT_EQ(server->count(id), 0) << id;
}

}  // namespace
