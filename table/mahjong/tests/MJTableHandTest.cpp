// A whole scripted hand on the real mahjong table scene (a least regional game on it, the package's
// art and strings), linked over real TCP to the game stand-in's dealer table on loopback, on a
// stepped clock. The dealer deals stacked hands and wall, its bots throw by a script, and it judges
// every claim and win with the independent oracle (testing/mahjong), never with the client's rules.
//
// The hand: the client starts; dice and deal; the banker (left) throws a tile nobody wants, so the
// own seat catches a second later by the clock; the own throw; the right seat throws a tile the own
// seat may peng or win on while the top seat may also win on it and holds its answer: the own peng
// is held (a wait reply) and sent again when the claim clock runs out, then goes through; the top
// seat lays out a flower; the own seat catches the fourth of a kind, kongs it, its replacement is
// a flower, laid out, whose replacement wins the hand by itself.
//
// Re-entry: the same hand with an abortive close while the own seat is asked about the claim; after
// the re-entry's table state the table (every tile's area and slot, the clock, the claim buttons,
// the scores shown) equals the table of the run that never dropped, and so does the end of the
// hand. A return from the background drops the card notices until the table state has come.

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "hall/core/StringUtils.h"
#include "network/client/MCClient.h"
#include "network/client/MCClientImpl.h"
#include "platform/engine/art/Image.h"
#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/art/TextureCache.h"
#include "platform/engine/base/Settings.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/input/MenuItem.h"
#include "platform/engine/nodes/LabelTTF.h"
#include "platform/engine/nodes/Scene.h"
#include "platform/engine/services/FileUtils.h"
#include "table/mahjong/ArrowAnimation.h"
#include "table/mahjong/CMJCard.h"
#include "table/mahjong/CMJClock.h"
#include "table/mahjong/CMJOperateItem.h"
#include "table/mahjong/CMJPlayerPlane.h"
#include "table/mahjong/CMJTimePlane.h"
#include "testing/EngineTest.h"
#include "testing/TempDir.h"
#include "testing/game/Dealer.h"
#include "testing/game/DealerTable.h"
#include "testing/game/GameRecords.h"
#include "testing/game/GameStandin.h"
#include "testing/mjtable/MiniTable.h"
#include "testing/mjtable/ScriptBot.h"
#include "testing/mjtable/TableProbe.h"
#include "testing/netutil/Bytes.h"
#include "testing/render/RenderFixtures.h"
#include "testing/table/TablePackageFixture.h"
#include "testing/table/TableTestbed.h"
#include "testing/wire/ClientProbe.h"
#include "testing/wire/WireCodec.h"

namespace {

using testing_support::TableHall;
namespace g = testing_support::game;

constexpr int kOwn = TableHall::kChairNo;  // 2; play passes 3 (left, banker) -> 2 -> 1 (right) -> 0 (top)
constexpr int kTop = 0, kRight = 1, kLeft = 3;
constexpr int kThrowSeconds = 15, kClaimSeconds = 10;

int tile(int suit, int value, int copy) {
    return testing_support::scriptTile(suit, value, copy);
}

// The script's tiles.
const int kPengTile = tile(2, 5, 2);  // thrown by the right seat: the own seat pengs it
const int kFourth = tile(0, 1, 3);    // the own catch that makes the kong
const int kOwnFlower = 137;           // the kong's replacement
const int kWinner = tile(1, 9, 2);    // the flower's replacement: the own hand wins
const int kTopFlower = 136;           // caught and laid out by the top seat
const int kBankerThrow = 108, kOwnFirstCatch = 122, kRightCatch = 129, kRightSecond = 110,
          kTopReplacement = 117, kLeftSecond = 115;

class ScriptRules : public testing_support::DealerRules {
public:
    std::vector<int> tiles() const override {
        std::vector<int> t;
        for (int id = 0; id < 152; ++id) t.push_back(id);
        return t;
    }
    ScriptRules() {
        throwSeconds = kThrowSeconds;
        claimSeconds = kClaimSeconds;
    }
};

void dealScript(testing_support::Dealer& d, int banker) {
    std::array<std::vector<int>, 4> hands;
    // Own: three 1s, 4-5-6, 2-3-4 of the second suit, two 5s of the third suit, two 9s of the second.
    hands[kOwn] = {tile(0, 1, 0), tile(0, 1, 1), tile(0, 1, 2), tile(0, 4, 0), tile(0, 5, 0),
                   tile(0, 6, 0), tile(1, 2, 0), tile(1, 3, 0), tile(1, 4, 0), tile(2, 5, 0),
                   tile(2, 5, 1), tile(1, 9, 0), tile(1, 9, 1)};
    // Top: four sets and the last 5 of the third suit: it could win on the peng tile.
    hands[kTop] = {6, 7, 8, 15, 16, 17, 49, 50, 51, 72, 73, 74, tile(2, 5, 3)};
    // Right and left: loose tiles that make nothing.
    hands[kRight] = {kPengTile, 28, 31, 34, 68, 55, 99, 96, 80, 109, 112, 116, 119};
    hands[kLeft] = {11, 23, 26, 30, 36, 58, 61, 65, 82, 88, 101, kBankerThrow, 111, 114};
    std::set<int> used;
    for (const auto& h : hands) used.insert(h.begin(), h.end());
    const std::vector<int> head = {kOwnFirstCatch, kRightCatch, kRightSecond,
                                   kTopFlower,     kLeftSecond, kFourth};
    const std::vector<int> tail = {kWinner, kOwnFlower, kTopReplacement};  // the last is taken first
    used.insert(head.begin(), head.end());
    used.insert(tail.begin(), tail.end());
    std::vector<int> wall = head;
    for (int id = 0; id < 152; ++id)
        if (!used.count(id)) wall.push_back(id);
    wall.insert(wall.end(), tail.begin(), tail.end());
    d.dealStacked(banker, hands, wall);
}

class MJTableHand : public testing_support::TablePackageFixture {
protected:
    void SetUp() override {
        TablePackageFixture::SetUp();
        if (HasFatalFailure()) return;
        CMJCard::ReloadFrames();
        stage = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(stage);
        step(0);
    }

    void TearDown() override {
        closeRun();
        TablePackageFixture::TearDown();
        CMJCard::ReloadFrames();
    }

    // A fresh server, dealer table, hall session and table scene, the table entered and seated.
    void openTable() {
        testing_support::DealerTableOptions o;
        o.roomId = TableHall::kRoomId;
        o.tableNo = TableHall::kTableNo;
        o.rules = std::make_shared<ScriptRules>();
        o.bot = std::make_shared<testing_support::ScriptBot>(
            std::vector<int>{kBankerThrow, kPengTile, kRightSecond, kTopReplacement, kLeftSecond}, nullptr,
            [](int chair, int t) { return chair == kTop && t == kPengTile; });
        o.banker = kLeft;
        o.deal = dealScript;
        // The banker's first throw waits for the client's dice and deal (stepped in a few frames'
        // time), with room for a loaded machine.
        o.openingMs = 2500;
        dealer = std::make_shared<testing_support::DealerTable>(o);
        server.reset(new testing_support::GameStandin(key()));
        server->roomId = TableHall::kRoomId;
        server->tableNo = TableHall::kTableNo;
        server->gameId = TableHall::kGameId;
        server->setDealer(dealer);
        ASSERT_TRUE(server->start());
        bed.reset(new TableHall());
        bed->setRoom(0, 0, static_cast<int>(server->port()) - 20000);
        session.reset(new testing_support::MiniSession(bed->data.get()));
        table = testing_support::MiniTable::create(session.get());
        ASSERT_NE(table, nullptr);
        table->retain();
        stage->addChild(table);
        step(0);
        // The framework's scene takes its taps at its touch end (a variant registers it for touches).
        probe = testing_support::TableProbe(table, testing_support::TableProbe::Taps::SceneTouchEnd);
        notify.reset(new testing_support::MiniNotify(table, session.get()));
        ASSERT_NO_FATAL_FAILURE(linkTable(table, session.get(), notify.get()));
        ASSERT_TRUE(until([&] {
            return startItem() && startItem()->isVisible() &&
                   session->GetResponse()->getResponse() == WAITING_NOTHING;
        })) << "the start menu shows";
    }

    // Ends a run of the hand: the table, its link, the server and the hall session go.
    void closeRun() {
        closeTable();
        if (server) server->stop();
        if (table) {
            table->removeFromParent();
            table->release();
            table = nullptr;
        }
        session.reset();
        bed.reset();
        server.reset();
        dealer.reset();
        step(0);
    }

    void closeTable() { unlinkTable(table, notify); }

    static bool until(const std::function<bool()>& pred, int wallMs = 8000) {
        return testing_support::pumpUntil(pred, wallMs);
    }
    bool received(int32_t id, int n = 1) {
        return until([&] { return server->count(id) >= n; });
    }
    engine::Node* startItem() {
        engine::Node* menu = table->getChildByTag(CMJGame::kStartMenuTag);
        return menu ? menu->getChildByTag(CMJGame::kStartItemTag) : nullptr;
    }
    // --- the script, step by step

    // Start, dice, deal and the first turn: the banker's clock on the left seat.
    void startToFirstTurn() {
        auto* start = dynamic_cast<engine::MenuItem*>(startItem());
        ASSERT_NE(start, nullptr);
        start->activate();
        ASSERT_TRUE(received(g::kStartGameEx));
        ASSERT_TRUE(until([&] { return table->OPE_GetGameStatus() == CMJGame::kHandRunning; }))
            << "the start data starts the hand";
        EXPECT_FALSE(startItem()->isVisible());
        // Dice (one pair, 1 s after its run) and the deal (four steps 0.5 s apart).
        EXPECT_NE(table->getChildByTag(CMJGame::kDiceTag), nullptr);
        ASSERT_TRUE(probe.stepUntil([&] { return probe.clock()->isVisible(); }, 0.1f, 80))
            << "the first turn's clock";
        EXPECT_EQ(table->getChildByTag(CMJGame::kDiceTag), nullptr);
        EXPECT_EQ(table->pointTo(), 0) << "the banker sits on the left";
        EXPECT_EQ(probe.clock()->getDigit(), kThrowSeconds);
        for (int d = 0; d < 4; ++d) EXPECT_EQ(probe.standing(d), d == 0 ? 14 : 13) << "seat " << d;
    }

    // The banker throws a tile nobody may claim: a second later the own seat catches by the clock.
    void ownCatchAndThrow() {
        ASSERT_TRUE(until([&] { return probe.tiles()->TH_IsShow(0); })) << "the banker's throw";
        EXPECT_EQ(table->pointTo(), CMJGame::kOwnArrow);
        EXPECT_EQ(probe.clock()->getDigit(), 1);
        EXPECT_FALSE(table->getChildByTag(CMJGame::kClaimMenuTag)->isVisible());
        step(1.0f);
        ASSERT_TRUE(received(g::kCatchCard));
        ASSERT_TRUE(until([&] { return probe.ownSlotOf(kOwnFirstCatch) >= 0; })) << "the own catch";
        step(0.2f);
        EXPECT_EQ(probe.clock()->getDigit(), kThrowSeconds)
            << "the clock's zero restarted it for the own turn";
        ASSERT_TRUE(probe.tapOwnTile(kOwnFirstCatch));
        ASSERT_TRUE(received(g::kThrowCards));
        ASSERT_TRUE(until([&] { return probe.thrownBy(3, kOwnFirstCatch); })) << "the own throw on the table";
        EXPECT_LT(probe.ownSlotOf(kOwnFirstCatch), 0);
    }

    // The right seat throws the peng tile: the own seat is offered peng, hu and pass.
    void offeredPengAndHu() {
        ASSERT_TRUE(until([&] { return probe.shown(CMJGame::kPengItemTag); })) << "the peng offer";
        EXPECT_TRUE(probe.shown(CMJGame::kHuItemTag));
        EXPECT_TRUE(probe.shown(CMJGame::kGuoItemTag));
        EXPECT_FALSE(probe.shown(CMJGame::kChiItemTag)) << "the own seat is not next after the right seat";
        EXPECT_FALSE(probe.shown(CMJGame::kGangItemTag));
        EXPECT_EQ(probe.clock()->getDigit(), kClaimSeconds);
        EXPECT_EQ(table->pointTo(), 2) << "the top seat is next";
        EXPECT_EQ(table->claim(CMJGame::kPeng).nCardID, kPengTile);
    }

    // The peng is held by a wait reply and sent again when the claim clock runs out.
    void pengHeldThenMade() {
        ASSERT_TRUE(probe.press(CMJGame::kPengItemTag));
        ASSERT_TRUE(received(g::kPengCard));
        ASSERT_TRUE(until([&] { return table->isOperationPending() == 1; })) << "the wait reply";
        EXPECT_EQ(table->pgch(), CMJGame::kPeng);
        EXPECT_FALSE(table->getChildByTag(CMJGame::kClaimMenuTag)->isVisible());
        EXPECT_EQ(server->count(g::kPrePengCard), 1);
        for (int s = 0; s < kClaimSeconds - 1; ++s) step(1.0f);
        until([] { return false; }, 50);
        EXPECT_EQ(server->count(g::kPengCard), 1) << "nothing sent before the clock runs out";
        step(1.0f);
        ASSERT_TRUE(received(g::kPengCard, 2)) << "the held peng is sent again at zero";
        ASSERT_TRUE(until([&] { return table->isOperationPending() == 0; })) << "the peng reply";
        EXPECT_EQ(table->pointTo(), CMJGame::kOwnArrow);
        EXPECT_EQ(probe.clock()->getDigit(), kThrowSeconds);
        auto* arrow = dynamic_cast<ArrowAnimation*>(table->getChildByTag(CMJGame::kArrowTag));
        EXPECT_TRUE(arrow->isVisible()) << "the arrow over the own peng";
        step(0.2f);
        ASSERT_TRUE(probe.tapOwnTile(tile(1, 9, 0)));
        ASSERT_TRUE(received(g::kThrowCards, 2));
        ASSERT_TRUE(until([&] { return probe.thrownBy(3, tile(1, 9, 0)); }));
    }

    // The top seat's flower, then the own catch of the fourth 1: the kong and its flower replacement.
    void kongFlowerAndWin() {
        ASSERT_TRUE(until([&] {
            auto* top = dynamic_cast<CMJPlayerPlane*>(table->getChildByTag(CMJGame::kTopPanelTag));
            return top && top->m_nFlowerCount == 1;
        })) << "the top seat's flower";
        ASSERT_TRUE(until([&] {
            return probe.tiles()->TH_IsShow(0) && table->pointTo() == CMJGame::kOwnArrow;
        })) << "the left seat's throw";
        step(1.0f);
        ASSERT_TRUE(received(g::kCatchCard, 2));
        ASSERT_TRUE(until([&] { return probe.shown(CMJGame::kGangItemTag); })) << "the own kong offer";
        auto* gang = dynamic_cast<CMJOperateItem*>(probe.claimItem(CMJGame::kGangItemTag));
        EXPECT_EQ(gang->getData() % 9, 0) << "a 1 of the first suit";
        ASSERT_TRUE(probe.press(CMJGame::kGangItemTag));
        ASSERT_TRUE(received(g::kAnGangCard));
        ASSERT_TRUE(until([&] { return table->getSavedCaught().nCardID == kOwnFlower; })) << "the kong reply";
        EXPECT_LT(probe.ownSlotOf(kOwnFlower), 0);
        step(0.25f);
        ASSERT_GE(probe.ownSlotOf(kOwnFlower), 0) << "the replacement is caught 0.2 s later";
        EXPECT_FALSE(probe.shown(CMJGame::kHuItemTag));
        ASSERT_TRUE(probe.tapOwnTile(kOwnFlower));
        ASSERT_TRUE(received(g::kHuaCard)) << "a flower is laid out, not thrown";
        ASSERT_TRUE(until([&] { return table->getSavedCaught().nCardID == kWinner; })) << "the flower reply";
        EXPECT_EQ(table->getMyFlowerCount(), 1);
        step(0.25f);
        ASSERT_TRUE(probe.shown(CMJGame::kHuItemTag)) << "the replacement wins the hand";
        ASSERT_TRUE(probe.press(CMJGame::kHuItemTag));
        ASSERT_TRUE(received(g::kHuCard));
        ASSERT_TRUE(until([&] { return table->OPE_GetGameStatus() == CMJGame::kHandEnded; })) << "the result";
        EXPECT_TRUE(table->getChildByTag(CMJGame::kHuMarkTag + 3)->isVisible());
        for (int d = 0; d < 3; ++d) EXPECT_FALSE(table->getChildByTag(CMJGame::kHuMarkTag + d)->isVisible());
        EXPECT_FALSE(probe.clock()->isVisible());
        EXPECT_FALSE(table->getChildByTag(CMJGame::kClaimMenuTag)->isVisible());
    }

    void expectCleanServer() {
        EXPECT_EQ(server->problems(), std::vector<std::string>());
        std::string why;
        EXPECT_TRUE(dealer->accounted(&why)) << why;
        EXPECT_EQ(dealer->phase(), testing_support::Dealer::Phase::Ended);
        const testing_support::DealerHandEnd end = [&] {
            for (const auto& e : dealer->events())
                if (e.kind == testing_support::DealerEvent::End) {
                    testing_support::DealerHandEnd h;
                    h.winner = e.chair;
                    h.huKind = e.kind2;
                    h.huTile = e.tile;
                    return h;
                }
            return testing_support::DealerHandEnd();
        }();
        EXPECT_EQ(end.winner, kOwn);
        EXPECT_EQ(end.huKind, 2);
        EXPECT_EQ(end.huTile, kWinner);
    }

    engine::Scene* stage = nullptr;
    std::shared_ptr<testing_support::DealerTable> dealer;
    std::unique_ptr<TableHall> bed;
    std::unique_ptr<testing_support::MiniSession> session;
    std::unique_ptr<testing_support::MiniNotify> notify;
    testing_support::MiniTable* table = nullptr;  // retained
    testing_support::TableProbe probe{nullptr};
};

TEST_F(MJTableHand, AScriptedHandFromStartToTheWin) {
    ASSERT_NO_FATAL_FAILURE(openTable());
    ASSERT_NO_FATAL_FAILURE(startToFirstTurn());
    ASSERT_NO_FATAL_FAILURE(ownCatchAndThrow());
    ASSERT_NO_FATAL_FAILURE(offeredPengAndHu());
    ASSERT_NO_FATAL_FAILURE(pengHeldThenMade());
    ASSERT_NO_FATAL_FAILURE(kongFlowerAndWin());
    expectCleanServer();
    // The end of the hand on the package's art: every hand laid open, the own hu mark settled, the
    // own peng and kong, the flowers counted.
    step(1.0f);
    auto* time = dynamic_cast<engine::LabelTTF*>(
        table->getChildByTag(CMJGame::kTimePlaneTag)->getChildByTag(CMJTimePlane::kLabelTag));
    ASSERT_NE(time, nullptr);
    time->setString("09:05");
    step(0.0f);
    engine::Image image;
    ASSERT_TRUE(testing_support::renderToImage(stage, 1280, 720, image));
    EXPECT_EQ(testing_support::compareWithGolden(image, HC_SOURCE_DIR, "mj_table_hand_won", 2), "");
}

TEST_F(MJTableHand, ReEntryAfterAnAbortiveCloseRestoresTheTableOfTheRunThatNeverDropped) {
    // The run that never drops.
    ASSERT_NO_FATAL_FAILURE(openTable());
    ASSERT_NO_FATAL_FAILURE(startToFirstTurn());
    ASSERT_NO_FATAL_FAILURE(ownCatchAndThrow());
    ASSERT_NO_FATAL_FAILURE(offeredPengAndHu());
    const testing_support::TableView asked = probe.settle();
    ASSERT_NO_FATAL_FAILURE(pengHeldThenMade());
    ASSERT_NO_FATAL_FAILURE(kongFlowerAndWin());
    const testing_support::TableView ended = probe.view();
    expectCleanServer();
    closeRun();

    // The same hand, its connection reset while the own seat is asked about the claim.
    ASSERT_NO_FATAL_FAILURE(openTable());
    ASSERT_NO_FATAL_FAILURE(startToFirstTurn());
    ASSERT_NO_FATAL_FAILURE(ownCatchAndThrow());
    ASSERT_NO_FATAL_FAILURE(offeredPengAndHu());
    server->abortConnection();
    ASSERT_TRUE(received(g::kEnterGame, 2)) << "the client enters again";
    ASSERT_TRUE(until([&] { return session->IsDXXW() == 1 && probe.shown(CMJGame::kPengItemTag); }))
        << "the re-entry's table state and the claim asked again";
    EXPECT_EQ(server->connections(), 2);
    EXPECT_EQ(probe.settle(), asked);
    ASSERT_NO_FATAL_FAILURE(pengHeldThenMade());
    ASSERT_NO_FATAL_FAILURE(kongFlowerAndWin());
    EXPECT_EQ(probe.view(), ended);
    expectCleanServer();
}

TEST_F(MJTableHand, BackFromTheBackgroundCardNoticesWaitForTheTableState) {
    ASSERT_NO_FATAL_FAILURE(openTable());
    ASSERT_NO_FATAL_FAILURE(startToFirstTurn());
    ASSERT_NO_FATAL_FAILURE(ownCatchAndThrow());
    ASSERT_NO_FATAL_FAILURE(offeredPengAndHu());
    const testing_support::TableView asked = probe.settle();
    table->pause();
    table->resume();
    EXPECT_TRUE(table->IsResync());
    // A card notice that comes before the table state is dropped: the top seat's catch would give
    // it a tile and point the clock at it.
    server->notify(g::kNtfCardCaught, g::cardCaught(kTop, 200, 60, 0));
    until([] { return false; }, 100);
    EXPECT_EQ(probe.view(), asked) << "nothing moved while the table waits for its state";
    step(0.3f);
    EXPECT_EQ(server->count(g::kGetTableInfo), 0);
    EXPECT_EQ(probe.view(), asked);
    step(0.15f);
    ASSERT_TRUE(received(g::kGetTableInfo)) << "the table state is asked for 0.4 s after the return";
    ASSERT_TRUE(until([&] { return !table->IsResync() && probe.shown(CMJGame::kPengItemTag); }));
    EXPECT_EQ(probe.settle(), asked) << "the table from its state";
    ASSERT_NO_FATAL_FAILURE(pengHeldThenMade());
    ASSERT_NO_FATAL_FAILURE(kongFlowerAndWin());
    expectCleanServer();
}

}  // namespace
