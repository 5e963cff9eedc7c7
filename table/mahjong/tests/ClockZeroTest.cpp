// The turn clock at zero (the ladder of held claims, the own turn and the own catch) and trusteeship
// playing on the third clock second, on the real clock of a headless table; what the table sends is
// read by the game stand-in.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/engine/input/Touch.h"
#include "table/mahjong/tests/MJFlowFixture.h"

namespace {

using testing_support::DecodedRequest;
using testing_support::FlowTable;
using testing_support::MJFlowFixture;
namespace game = testing_support::game;

// 13 or 14 own tiles without a kong, a pung or a flower: no own option at the first turn.
const std::vector<int> kPlain = {3, 13, 23, 33, 40, 50, 60, 70, 80, 90, 100, 5, 16};
// Added only for the banker, who starts with 14 tiles and has to throw first.
const int kFourteenth = 26;
constexpr int kFlower = 140;

// One way for the clock to reach zero: a dealt hand, a state arranged by setUp, and the single
// request expected afterwards. check then inspects that request together with the table.
struct ZeroCase {
    const char* name;
    // The hand: own chair banker (the own seat has to throw) or the left chair banker.
    bool ownBanker;
    // Puts kFlower in place of one plain tile, so the hand size stays the same.
    bool flowerInHand;
    // The state when the clock runs out.
    std::function<void(FlowTable*, MJFlowFixture*)> setUp;
    int32_t sent;  // request id, 0 for none
    std::function<void(FlowTable*, const DecodedRequest&)> check;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const ZeroCase& c, std::ostream* os) {
    *os << c.name;
}

// Shared ground for both suites: a table already entered, hands known to offer no claim, and
// helpers that shorten the wait for the clock.
class ClockFixture : public MJFlowFixture {
protected:
    void SetUp() override {
        MJFlowFixture::SetUp();
        enterTable();
        // No replies come back, so the checks see the state that sending the request itself left
        // behind.
        server->setSilent(true);
    }
    std::vector<int> hand(bool ownBanker, bool flower) {
        std::vector<int> h = kPlain;
        // Replacing a slot rather than adding one keeps the hand at 13 or 14 tiles.
        if (flower) h[5] = kFlower;
        if (ownBanker) h.push_back(kFourteenth);
        return h;
    }
    // Lets the clock run out from one second.
    void runOut() {
        // The steps add up to 1.05 seconds, just past the single second left on the clock.
        table->TC_SetDigit(1);
        step(0.5f);
        step(0.5f);
        step(0.05f);
    }
    // Fills a claim slot from scratch, so nothing of an earlier claim remains. tiles must not be
    // longer than nCardIDs, because the copy is not bounded by it.
    static void setClaim(FlowTable* t, int kind, int chair, int tile, std::vector<int> tiles) {
        _tagMJ_PGCH& c = t->claim(kind);
        c = _tagMJ_PGCH{};
        c.nChairNO = chair;
        c.nCardID = tile;
        // Unused entries need -1, since 0 is a valid tile id.
        for (int& id : c.nCardIDs) id = -1;
        for (size_t i = 0; i < tiles.size(); ++i) c.nCardIDs[i] = tiles[i];
        c.bEnable = 1;
    }
};

// Runs once for every row of kZeroCases.
class ClockZero : public ClockFixture, public ::testing::WithParamInterface<ZeroCase> {};

// The tile the left seat throws, shown on its thrown place.
void leftSeatThrows(FlowTable* t, int tile) {
    // Goes through the card manager's own notification handler, so the throw is registered the way
    // a played one would be. Chair 3 is the left seat.
    _tagCARDS_THROW r{};
    r.nChairNO = 3;
    r.nCardID = tile;
    t->getCardManager()->NTF_CardsThrow(&r);
}

// The first four rows hold a claim, marked by a pending operation together with a PGCH kind. The
// others cover the own turn, the own catch and two situations in which the clock must do nothing.
const ZeroCase kZeroCases[] = {
    {"held peng is sent again", false, false,
     [](FlowTable* t, MJFlowFixture*) {
         // Both marks are needed for a held claim. Tiles 82 and 91 are further copies of 73, as
         // copies lie nine ids apart.
         t->setOperationPending(1);
         t->TC_SetPGCH(CMJGame::kPeng);
         _tagMJ_PGCH& c = t->claim(CMJGame::kPeng);
         c.nChairNO = 0;
         c.nCardID = 73;
         for (int& id : c.nCardIDs) id = -1;
         c.nCardIDs[0] = 82;
         c.nCardIDs[1] = 91;
     },
     game::kPengCard,
     [](FlowTable* t, const DecodedRequest& d) {
         EXPECT_EQ(d.integer("tile"), 73);
         EXPECT_EQ(d.integer("hand0"), 82);
         // The held kind is cleared on sending, while the pending mark stays.
         EXPECT_EQ(t->TC_GetPGCH(), 0);
         EXPECT_EQ(t->isOperationPending(), 1) << "pending until the peng reply";
     }},
    {"held kong of a discard is sent without its announcement", false, false,
     [](FlowTable* t, MJFlowFixture*) {
         t->setOperationPending(1);
         t->TC_SetPGCH(CMJGame::kGang);
         _tagMJ_PGCH& c = t->claim(CMJGame::kGang);
         c.nChairNO = 0;
         c.nCardID = 73;
         for (int& id : c.nCardIDs) id = -1;
         c.nCardIDs[0] = 82;
         c.nCardIDs[1] = 91;
         // A kong of a discard takes three tiles from the hand, so a third copy joins the two used
         // for the peng.
         c.nCardIDs[2] = 100;
     },
     game::kMnGangCard,
     [](FlowTable* t, const DecodedRequest& d) {
         EXPECT_EQ(d.integer("tile"), 73);
         EXPECT_EQ(d.integer("hand2"), 100);
         // Unlike the peng, the kong clears the pending mark as soon as it is sent.
         EXPECT_EQ(t->isOperationPending(), 0);
         EXPECT_EQ(t->TC_GetPGCH(), 0);
     }},
    {"held hu is sent", false, false,
     [](FlowTable* t, MJFlowFixture*) {
         t->setOperationPending(1);
         t->TC_SetPGCH(CMJGame::kHu);
         _tagMJ_PGCH& c = t->claim(CMJGame::kHu);
         c.nChairNO = 0;
         c.nCardID = 73;
         // The hu claim is enabled and carries no hand tiles.
         c.bEnable = 1;
     },
     game::kHuCard,
     [](FlowTable* t, const DecodedRequest& d) {
         EXPECT_EQ(d.integer("kind"), 1);
         EXPECT_EQ(d.integer("ownerChair"), 0);
         EXPECT_EQ(t->isOperationPending(), 0);
     }},
    {"held chi is given up for the own catch", false, false,
     [](FlowTable* t, MJFlowFixture*) {
         // The throw has to come first, so that there is a discard to pass over when the clock is
         // set to the own seat.
         leftSeatThrows(t, 41);
         t->TC_SetPointTo(CMJGame::kOwnArrow);
         t->setOperationPending(1);
         t->TC_SetPGCH(CMJGame::kChi);
     },
     game::kCatchCard,
     [](FlowTable* t, const DecodedRequest&) {
         // The chi itself is not sent: both marks are cleared and the catch is the only request.
         EXPECT_EQ(t->isOperationPending(), 0);
         EXPECT_EQ(t->TC_GetPGCH(), 0);
         // runOut set the clock to 1, so 15 proves that it was started again.
         EXPECT_EQ(t->TC_GetDigit(), 15) << "the throw time";
     }},
    {"own turn runs out: the tile in slot 0 is thrown and trusteeship takes over", true, false,
     [](FlowTable* t, MJFlowFixture*) { ASSERT_EQ(t->TC_GetPointTo(), CMJGame::kOwnArrow); },
     game::kThrowCards,
     [](FlowTable* t, const DecodedRequest& d) {
         EXPECT_EQ(d.integer("tile0"), t->getCardManager()->IN_GetCardIDByIndex(3, 0));
         // The table remembers the tile it sent as its current throw.
         EXPECT_EQ(d.integer("tile0"), t->getThrowCardID());
         EXPECT_TRUE(t->trusteeship());
         // The animation node is the visible sign that trusteeship is on.
         EXPECT_NE(t->getChildByTag(BaseGame::kTgAnimationTag), nullptr);
     }},
    {"own turn runs out with trusteeship on: it stays on", true, false,
     [](FlowTable* t, MJFlowFixture*) { t->menuTrusteeshipCallback(nullptr); }, game::kThrowCards,
     [](FlowTable* t, const DecodedRequest&) { EXPECT_TRUE(t->trusteeship()); }},
    {"own turn runs out with a flower in the hand: the flower is laid out", true, true,
     [](FlowTable*, MJFlowFixture*) {}, game::kHuaCard,
     [](FlowTable* t, const DecodedRequest& d) {
         // The flower request replaces the throw for this timeout. The exact request list in
         // Ladder would show a throw sent beside it.
         EXPECT_EQ(d.integer("flower"), kFlower);
         EXPECT_TRUE(t->trusteeship());
     }},
    {"own seat next after the left seat's throw: the own catch", false, false,
     [](FlowTable* t, MJFlowFixture*) {
         // Same position as the held chi row but without a claim, so the catch follows directly.
         leftSeatThrows(t, 41);
         t->TC_SetPointTo(CMJGame::kOwnArrow);
     },
     game::kCatchCard,
     [](FlowTable* t, const DecodedRequest&) {
         EXPECT_EQ(t->TC_IsSound(), 1);
         EXPECT_EQ(t->TC_GetDigit(), 15);
     }},
    {"the clock on another seat: nothing", false, false,
     [](FlowTable* t, MJFlowFixture*) {
         // Chair 2 is neither the own seat nor the one that threw, so the own client stays quiet.
         leftSeatThrows(t, 41);
         t->TC_SetPointTo(2);
     },
     0, nullptr},
    {"a looker-on: nothing", true, false, [](FlowTable*, MJFlowFixture* f) { f->lookOn(); }, 0, nullptr},
};

// Deals, arranges the state, lets the clock run out, and compares everything sent since then with
// the one expected request.
TEST_P(ClockZero, Ladder) {
    const ZeroCase& c = GetParam();
    dealHand(c.ownBanker ? kOwnChair : kLeftChair, hand(c.ownBanker, c.flowerInHand));
    c.setUp(table, this);
    // Taken after setUp, so requests caused by the preparation are not blamed on the clock.
    const std::vector<DecodedRequest> before = server->requests();
    runOut();
    if (c.sent) {
        ASSERT_TRUE(received(c.sent)) << c.name;
    }
    // Gives surplus requests time to arrive. Without this pause a second send, or a send in a row
    // that expects none, could go unseen.
    settle();
    std::vector<int32_t> sent;
    const std::vector<DecodedRequest> all = server->requests();
    for (size_t i = before.size(); i < all.size(); ++i) sent.push_back(all[i].id);
    // Comparing whole lists catches duplicates and extra kinds as well as a missing request.
    EXPECT_EQ(sent, c.sent ? std::vector<int32_t>{c.sent} : std::vector<int32_t>{});
    if (c.sent && c.check) c.check(table, last(c.sent));
    // Holds for every row, including those that send nothing.
    EXPECT_EQ(table->getChildByTag(CMJGame::kClaimMenuTag)->isVisible(), false);
    EXPECT_TRUE(server->problems().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, ClockZero, ::testing::ValuesIn(kZeroCases),
                         [](const ::testing::TestParamInfo<ZeroCase>& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // suffixes, so the spoken case names cannot be used.
                             return "Case" + std::to_string(info.index);
                         });

// Trusteeship plays the own turn on the third second of the clock, not before.
class Trusteeship : public ClockFixture {};

// Starting at 15, the throw is due when the third full second has passed, long before the clock
// reaches zero.
TEST_F(Trusteeship, ThrowsTheFirstNonJokerTileOnTheThirdSecond) {
    dealHand(kOwnChair, hand(true, false));
    table->menuTrusteeshipCallback(nullptr);
    ASSERT_TRUE(table->trusteeship());
    table->TC_SetDigit(15);
    // Read before the throw, which may change the hand.
    const int expected = table->getCardManager()->IN_GetFirstNotJokerCardID();
    for (int second = 1; second <= 2; ++second) {
        step(1.0f);
        // A short pause, so that a throw sent too early would be counted in this second.
        settle(50);
        EXPECT_EQ(server->count(game::kThrowCards), 0) << "second " << second;
    }
    step(1.0f);
    ASSERT_TRUE(received(game::kThrowCards));
    EXPECT_EQ(last(game::kThrowCards).integer("tile0"), expected);
    EXPECT_EQ(table->getAutoPlayCount(), 0);
}

TEST_F(Trusteeship, PassesOnTheThirdSecondWhenTheGuoButtonShows) {
    dealHand(kLeftChair, hand(false, false));
    // The clock points at another seat, so the only thing left for trusteeship to play is the
    // pass.
    table->TC_SetPointTo(2);
    setClaim(table, CMJGame::kGuo, kLeftChair, 41, {});
    table->OPE_EnableOperate(CMJGame::kGuo, 1);
    table->menuTrusteeshipCallback(nullptr);
    table->TC_SetDigit(10);
    step(1.0f);
    step(1.0f);
    settle(50);
    EXPECT_EQ(server->count(game::kGuoCard), 0);
    step(1.0f);
    ASSERT_TRUE(received(game::kGuoCard));
    // The pass names the tile of the prepared claim.
    EXPECT_EQ(last(game::kGuoCard).integer("b"), 41);
    EXPECT_FALSE(table->claimItem(CMJGame::kGuoItemTag)->isVisible());
    // Waits once more before the final count, to catch a throw that follows the pass.
    settle();
    EXPECT_EQ(server->count(game::kThrowCards), 0) << "not the own turn";
}

TEST_F(Trusteeship, OffPlaysNothingAndAnOwnTouchSwitchesItOff) {
    dealHand(kOwnChair, hand(true, false));
    table->TC_SetDigit(15);
    // Four seconds go past the third, where trusteeship would have thrown.
    step(1.0f, 4);
    settle(50);
    EXPECT_EQ(server->count(game::kThrowCards), 0);

    table->menuTrusteeshipCallback(nullptr);
    // Restarts the count, as the seconds above have already used up part of the clock.
    table->TC_SetDigit(15);
    step(1.0f);
    // Comes after one second, while the automatic throw is still two seconds away.
    table->ccTouchEnded(engine::Touch::create(0, engine::Point(1, 1)), nullptr);
    EXPECT_FALSE(table->trusteeship());
    EXPECT_EQ(table->getChildByTag(BaseGame::kTgAnimationTag), nullptr);
    // Runs well beyond the third second, so a throw left scheduled despite the touch would appear.
    step(1.0f, 4);
    settle(50);
    EXPECT_EQ(server->count(game::kThrowCards), 0);
}

}  // namespace
