// The end-of-hand result dialog on the package's art and strings, over a hand written with the game
// stand-in's coding and settled by the settlement reference: each tab's rows as the dialog draws
// them (text, name, "被 ", fan, signed amount) against the reference, the tabs' chairs, avatars and
// totals, rows reused across tabs, the bar for long lists, the ninth row, the confirm button through
// the touch dispatcher, the swallowing registration, and what leaving the stage releases.

#include "game/ResultPlane.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "game/CGameApp.h"
#include "hall/ui/NumberLabel.h"
#include "platform/engine/art/Image.h"
#include "platform/engine/art/SpriteFrame.h"
#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/input/TouchDispatcher.h"
#include "platform/engine/nodes/LabelTTF.h"
#include "platform/engine/nodes/Scene.h"
#include "platform/engine/nodes/Sprite.h"
#include "testing/EngineTest.h"
#include "testing/TouchDriver.h"
#include "testing/game/GameRecords.h"
#include "testing/game/LqdzSettlement.h"
#include "testing/lqdz/ResultRows.h"
#include "testing/render/RenderFixtures.h"
#include "testing/table/TablePackageFixture.h"
#include "testing/table/TableTestbed.h"

namespace {

namespace g = testing_support::game;
using engine::Point;
using testing_support::TableHall;
using testing_support::TouchDriver;
using P = ResultPlane;

struct Dismissals : OnDialogDismissListener {
    void onDialogDissmiss(int reason) override { reasons.push_back(reason); }
    std::vector<int> reasons;
};

// The own chair is 2: the tabs show chairs 2, 3, 0, 1.
class ResultDialog : public testing_support::TablePackageFixture {
protected:
    void SetUp() override {
        TablePackageFixture::SetUp();
        if (HasFatalFailure()) return;
        bed.reset(new TableHall());
        // Chair 0's name is GBK "张三"; chair 1 is a woman, chair 2 the own "self", chair 3 empty.
        bed->addPlayer(7000, 0, "\xd5\xc5\xc8\xfd").nickSex = 0;
        bed->addPlayer(7001, 1, "Bea").nickSex = 1;
        app = new CGameApp(bed->data.get());
        CGameApp::adoptVqGameWinApp(app);
        // The table's sheet (with the avatars) is loaded by the scene under the dialog.
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("game_widgets.plist");
        stage = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(stage);
        step(0);
    }
    void TearDown() override {
        if (plane) {
            if (plane->getParent()) plane->removeFromParent();
            plane->release();
        }
        engine::Director::getInstance()->reset();
        CGameApp::purgeVqGameWinApp();
        bed.reset();
        TablePackageFixture::TearDown();
    }

    // The server's record of a hand, stored by the game data as the dispatcher does.
    void store(const g::SettlementHand& h, const std::array<std::array<int32_t, 32>, 4>& gains) {
        hand = h;
        g::GameWin w;
        g::LqdzResult v;
        testing_support::settledResult(h, gains, &w, &v);
        std::string b = g::lqdzGameWin(w, v);
        app->GetGameInfoEx()->NTF_GameWin(reinterpret_cast<_tagGAME_WIN_MJ_2*>(&b[0]), 4);
        TABLE_INFO* t = app->GetTableInfo();
        for (int c = 0; c < 4; ++c) {
            t->bTianJiao[c] = h.tianjiao[c];
            t->bSing[c] = h.sing[c];
            t->bDance[c] = h.dance[c];
        }
    }

    // Three successive winners (chair 3 self-drawn, chair 0 on chair 1's discard, chair 2 by
    // self-draw) and a ready chair 1, scaled for two chairs that the server moved less for.
    void threeWinners() {
        g::SettlementHand h;
        h.base = 100;
        h.state = {{1, 32, 2, 2}};
        h.winOrder = {{2, 0, 3, 1}};
        h.feeder = {{1, -1, -1, -1}};
        std::array<std::array<int32_t, 32>, 4> gains{};
        gains[3][1] = 2;
        gains[0][1] = 1;
        gains[0][7] = 1;
        gains[2][1] = 6;  // over the cap
        for (int c = 0; c < 4; ++c) {
            for (int k = 1; k < 32; ++k) h.fans[c] += std::abs(gains[c][k]);
            h.fee[c] = 10;
        }
        h.tianjiao[1] = true;
        h.windUnits = {{0, 2, -2, 0}};
        h.units = g::settlementUnits(h);
        for (int c = 0; c < 4; ++c) h.change[c] = h.base * h.units[c] - h.fee[c];
        h.change[1] = h.change[1] / 2 - h.fee[1];
        h.change[2] = (h.base * h.units[2]) * 3 / 4 - h.fee[2];
        store(h, gains);
    }

    P* open() {
        plane = P::create(app->GetGameInfoEx()->GetGameWinMJ2(), &dismissals);
        if (!plane) return nullptr;
        plane->retain();
        stage->addChild(plane, 100, 89);
        step(0);
        return plane;
    }

    static std::string text(engine::Node* row, int tag) {
        auto* l = dynamic_cast<engine::LabelTTF*>(row->getChildByTag(tag));
        return l ? l->getString() : "(none)";
    }
    static bool shows(engine::Node* row, int tag) {
        engine::Node* n = row->getChildByTag(tag);
        return n && n->isVisible();
    }
    static std::string digits(engine::Node* parent, int tag) {
        auto* l = dynamic_cast<NumberLabel*>(parent->getChildByTag(tag));
        return l ? std::string(l->getDigits().begin(), l->getDigits().end()) : "(none)";
    }
    engine::Node* row(int k) { return plane->list()->getContainer()->getChildByTag(P::kFirstRowTag + k); }
    std::string nameOf(int chair) {
        static const char* const kNames[] = {"张三", "Bea", "self", ""};
        return chair >= 0 ? kNames[chair] : "";
    }

    // What the dialog draws for the selected tab, against the reference's rows of its chair.
    void expectRowsOf(int chair) {
        const std::vector<g::SettlementRow> expected = g::settlementRows(hand, chair);
        ASSERT_EQ(plane->rowCount(), static_cast<int>(expected.size())) << "chair " << chair;
        for (size_t k = 0; k < expected.size(); ++k) {
            SCOPED_TRACE("chair " + std::to_string(chair) + " row " + std::to_string(k));
            const g::SettlementRow& e = expected[k];
            engine::Node* r = row(static_cast<int>(k));
            ASSERT_NE(r, nullptr);
            EXPECT_FLOAT_EQ(r->getPositionY(), 62.0f * k);
            EXPECT_EQ(text(r, P::kRowTextTag), g::settlementText(e.kind));
            EXPECT_EQ(shows(r, P::kRowNameTag), e.chair >= 0);
            if (e.chair >= 0) {
                EXPECT_EQ(text(r, P::kRowNameTag), nameOf(e.chair));
            }
            EXPECT_EQ(shows(r, P::kRowByTag), e.chair >= 0 && e.amount < 0);
            EXPECT_EQ(shows(r, P::kRowFanTag), e.chair >= 0 && e.fan >= 0);
            if (e.chair >= 0) {
                EXPECT_EQ(text(r, P::kRowFanTag), std::to_string(e.fan) + "番");
            }
            const bool plus = e.amount >= 0;
            EXPECT_EQ(shows(r, P::kRowPlusTag), plus);
            EXPECT_EQ(shows(r, P::kRowPlusSignTag), plus);
            EXPECT_EQ(shows(r, P::kRowMinusTag), !plus);
            EXPECT_EQ(shows(r, P::kRowMinusSignTag), !plus);
            EXPECT_EQ(digits(r, plus ? P::kRowPlusTag : P::kRowMinusTag), std::to_string(std::abs(e.amount)));
            EXPECT_EQ(plane->getNumberYinZiList(static_cast<int>(k)),
                      r->getChildByTag(plus ? P::kRowPlusTag : P::kRowMinusTag));
        }
    }

    std::unique_ptr<TableHall> bed;
    CGameApp* app = nullptr;  // the game's instance
    engine::Scene* stage = nullptr;
    P* plane = nullptr;  // retained
    Dismissals dismissals;
    g::SettlementHand hand;
};

TEST_F(ResultDialog, EachTabListsItsChairsRowsAsTheReferenceSettlesThem) {
    threeWinners();
    ASSERT_NE(open(), nullptr);
    const int chairs[] = {2, 3, 0, 1};
    for (int tab : {0, 1, 2, 3, 1, 0}) {
        plane->SettabSelected(tab);
        EXPECT_EQ(plane->selectedTab(), tab);
        expectRowsOf(chairs[tab]);
        // The bottom shows the chair's total and fee.
        const int change = hand.change[chairs[tab]];
        engine::Node* panel = plane->panel();
        EXPECT_EQ(shows(panel, P::kBottomPlusTag), change >= 0);
        EXPECT_EQ(shows(panel, P::kBottomMinusTag), change < 0);
        EXPECT_EQ(digits(panel, change >= 0 ? P::kBottomPlusTag : P::kBottomMinusTag),
                  std::to_string(std::abs(change)));
        EXPECT_EQ(text(panel, P::kFeeTag), "本局服务费：10两银子");
        // Only the selected tab's blue back (with the avatar) shows, its item hidden.
        for (int j = 0; j < 4; ++j) {
            EXPECT_EQ(panel->getChildByTag(P::kFirstTabBackTag + j)->isVisible(), j == tab);
            EXPECT_EQ(panel->getChildByTag(P::kTabMenuTag)->getChildByTag(P::kFirstTabTag + j)->isVisible(),
                      j != tab);
        }
    }
    // The model's scales are the reference's.
    const std::array<float, 4> scale = g::settlementScales(hand);
    for (int c = 0; c < 4; ++c) EXPECT_EQ(plane->model().scale(c), scale[c]) << c;
    EXPECT_NE(scale[1], 1.0f);
}

TEST_F(ResultDialog, TabsShowEachChairsNameAvatarAndChange) {
    threeWinners();
    ASSERT_NE(open(), nullptr);
    const int chairs[] = {2, 3, 0, 1};
    // self (man), nobody (woman), 张三 (man), Bea (sex 1: woman).
    const char* const avatars[] = {"game_man.png", "game_woman.png", "game_man.png", "game_woman.png"};
    for (int tab = 0; tab < 4; ++tab) {
        SCOPED_TRACE(tab);
        EXPECT_EQ(plane->GetChairNOByTabDrawIndex(tab), chairs[tab]);
        engine::Node* player = plane->panel()->getChildByTag(P::kFirstPlayerTag + tab);
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(text(player, 1), nameOf(chairs[tab]));
        EXPECT_EQ(digits(player, 3), std::to_string(std::abs(hand.change[chairs[tab]])));
        auto* avatar = dynamic_cast<engine::Sprite*>(
            plane->panel()->getChildByTag(P::kFirstTabBackTag + tab)->getChildByTag(P::kAvatarTag));
        ASSERT_NE(avatar, nullptr);
        EXPECT_EQ(avatar->getDisplayFrame(),
                  engine::SpriteFrameCache::getInstance()->spriteFrameByName(avatars[tab]));
    }
    EXPECT_EQ(plane->getNumberLabelTab1(),
              plane->panel()->getChildByTag(P::kFirstPlayerTag + 1)->getChildByTag(3));
}

TEST_F(ResultDialog, RowsAreReusedAcrossTabsAndTheBarShowsOnlyForALongList) {
    threeWinners();
    ASSERT_NE(open(), nullptr);
    // Chair 3 won first and pays nobody: its own win and its wind. Chair 0 pays chair 3's win too.
    plane->SettabSelected(1);
    const int shortRows = plane->rowCount();
    engine::Node* first = row(0);
    plane->SettabSelected(2);  // chair 0: a longer list
    const int longRows = plane->rowCount();
    ASSERT_GT(longRows, shortRows);
    plane->SettabSelected(1);
    EXPECT_EQ(row(0), first);  // the same node, by tag
    // The rows left over from the longer list stay above the content, out of view.
    for (int k = shortRows; k < longRows; ++k) {
        ASSERT_NE(row(k), nullptr);
        EXPECT_GE(row(k)->getPositionY(), plane->list()->getContentSize().height);
    }
    EXPECT_FLOAT_EQ(plane->list()->getContentOffset().y, plane->list()->minContainerOffset().y);
    const float viewHeight = plane->list()->getViewSize().height;
    EXPECT_EQ(plane->list()->getVerticalScroller()->isVisible(), 62.0f * shortRows - 2 > viewHeight);

    // Ten rows: taller than the view, the bar shows; rows past eight log and show no amount.
    std::vector<std::string> logs;
    engine::setLogSink([&](engine::LogLevel, const std::string& line) { logs.push_back(line); });
    plane->InitListItemTagInCenter();
    for (int k = 0; k < 10; ++k) plane->AddOneListInCenter(k, k % 4, "自摸", 1, k % 2 ? 100 * k : -100 * k);
    plane->UpDateScrollView();
    engine::setLogSink(nullptr);
    EXPECT_EQ(plane->rowCount(), 10);
    ASSERT_GT(62.0f * 10 - 2, viewHeight);
    EXPECT_TRUE(plane->list()->getVerticalScroller()->isVisible());
    int errors = 0;
    for (const std::string& l : logs) errors += l.find("!!!!!!!!ERROR!!!!!!!!!!!!ERROR") != std::string::npos;
    EXPECT_EQ(errors, 2);
    for (int k = 8; k < 10; ++k) {
        EXPECT_FALSE(shows(row(k), P::kRowPlusTag)) << k;
        EXPECT_FALSE(shows(row(k), P::kRowMinusTag)) << k;
    }
    EXPECT_EQ(digits(row(7), P::kRowPlusTag), "700");
    EXPECT_EQ(plane->getNumberYinZiList(7), row(7)->getChildByTag(P::kRowPlusTag));
    EXPECT_EQ(plane->getNumberYinZiList(8), nullptr);
}

TEST_F(ResultDialog, ConfirmRemovesTheDialogAndTellsTheListenerAndTouchesStopThere) {
    threeWinners();
    ASSERT_NE(open(), nullptr);
    engine::TouchDispatcher* touches = engine::Director::getInstance()->getTouchDispatcher();
    EXPECT_TRUE(touches->isRegistered(plane));
    // A touch on no control is claimed by the dialog.
    EXPECT_TRUE(plane->ccTouchBegan(nullptr, nullptr));
    engine::Node* sure = plane->panel()->getChildByTag(P::kSureMenuTag)->getChildByTag(P::kSureItemTag);
    ASSERT_NE(sure, nullptr);
    const engine::Size s = sure->getContentSize();
    TouchDriver::tap(sure->convertToWorldSpace(Point(s.width / 2, s.height / 2)));
    step(0);
    EXPECT_EQ(plane->getParent(), nullptr);
    EXPECT_EQ(dismissals.reasons, std::vector<int>{0});
    EXPECT_FALSE(touches->isRegistered(plane));
    // Leaving the stage let the dialog's own sheet go; the number sheets stay.
    EXPECT_EQ(engine::SpriteFrameCache::getInstance()->spriteFrameByName("resulttab_yel.png"), nullptr);
    EXPECT_NE(engine::SpriteFrameCache::getInstance()->spriteFrameByName("bigNumPlus_0.png"), nullptr);
}

TEST_F(ResultDialog, NoRecordNoDialog) {
    EXPECT_EQ(P::create(nullptr, &dismissals), nullptr);
}

TEST_F(ResultDialog, Picture) {
    threeWinners();
    ASSERT_NE(open(), nullptr);
    plane->SettabSelected(2);
    engine::Image image;
    ASSERT_TRUE(testing_support::renderToImage(stage, 1280, 720, image));
    EXPECT_EQ(testing_support::compareWithGolden(image, HC_SOURCE_DIR, "result_dialog", 2), "");
}

}  // namespace
