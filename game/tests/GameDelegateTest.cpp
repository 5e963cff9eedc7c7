// The game delegate: the titles of scores and deposits at every band boundary, with the package's own
// texts; the quick-start room from the hall's session; the help texts and tips; and the table notices
// with and without an open table (the table being the framework's scene on loopback).

#include "game/GameDelegateEx.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "hall/core/ICore.h"
#include "hall/core/IRoom.h"
#include "hall/core/IUserGameInfo.h"
#include "hall/core/StringUtils.h"
#include "hall/ui/InfoDialog.h"
#include "platform/engine/base/Array.h"
#include "platform/engine/nodes/LabelTTF.h"
#include "platform/engine/services/FileUtils.h"
#include "table/framework/GameListeners.h"
#include "testing/hallctl/HallCoreFixture.h"
#include "testing/lqdz/GameSceneFixture.h"

namespace {

// The lobby's offline room.
constexpr int kOffline = -2000;

GameDelegateEx* game() {
    return GameDelegateEx::sharedLqdzGameDelegate();
}

// The package's tables as the application loads them: the hall's first, the game's by onCreate.
class GameDelegatePackage : public testing_support::HallPackageFixture {
protected:
    void SetUp() override {
        HallPackageFixture::SetUp();
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setPackageRoot(HC_SOURCE_DIR "/res/");
        files->setSearchPaths({"mhall", "game"});
        game()->onCreate();
    }
    void TearDown() override {
        engine::FileUtils::getInstance()->setSearchPaths({});
        HallPackageFixture::TearDown();
    }
    static std::string text(const char* key) { return StringUtils::valueForKey(key, "<missing>"); }
};

TEST_F(GameDelegatePackage, ScoreTitlesChangeAtEachThreshold) {
    // Each threshold and the score just below it.
    const struct {
        int score;
        int level;
    } cases[] = {
        {INT_MIN, 0}, {-1, 0},      {0, 0},       {99, 0},      {100, 1},     {299, 1},     {300, 2},
        {599, 2},     {600, 3},     {999, 3},     {1000, 4},    {1999, 4},    {2000, 5},    {3999, 5},
        {4000, 6},    {6399, 6},    {6400, 7},    {9199, 7},    {9200, 8},    {12399, 8},   {12400, 9},
        {21399, 9},   {21400, 10},  {46399, 10},  {46400, 11},  {73899, 11},  {73900, 12},  {103899, 12},
        {103900, 13}, {136399, 13}, {136400, 14}, {206399, 14}, {206400, 15}, {356399, 15}, {356400, 16},
        {516399, 16}, {516400, 17}, {686399, 17}, {686400, 18}, {866399, 18}, {866400, 19}, {INT_MAX, 19},
    };
    for (const auto& c : cases) {
        const std::string key = "G_POINT_LEVEL_" + std::to_string(c.level);
        EXPECT_EQ(GameDelegateEx::pointLevelKey(c.score), key) << c.score;
        EXPECT_EQ(game()->getPointLevel(c.score), text(key.c_str())) << c.score;
    }
    // The package's texts: the lowest and the highest title.
    EXPECT_EQ(std::string(game()->getPointLevel(99)), "布衣");
    EXPECT_EQ(std::string(game()->getPointLevel(866400)), "皇上");
}

TEST_F(GameDelegatePackage, DepositTitlesDoubleFromOneHundred) {
    std::vector<std::pair<int, int>> cases = {{INT_MIN, 1}, {-1, 1}, {0, 2}, {99, 2}, {INT_MAX, 21}};
    // Level n (3 to 21) starts at 100 x 2^(n - 3): its bound and the deposit just below it.
    for (int level = 3; level <= 21; ++level) {
        const int bound = 100 << (level - 3);
        cases.push_back({bound - 1, level - 1});
        cases.push_back({bound, level});
    }
    cases.push_back({26214400 * 2, 21});  // no level past 21
    for (const auto& c : cases) {
        const std::string key = "G_DEPOSIT_LEVEL_" + std::to_string(c.second);
        EXPECT_EQ(GameDelegateEx::depositLevelKey(c.first), key) << c.first;
        EXPECT_EQ(game()->getDepositLevel(c.first), text(key.c_str())) << c.first;
    }
    EXPECT_EQ(std::string(game()->getDepositLevel(-1)), "负债");
    EXPECT_EQ(std::string(game()->getDepositLevel(99)), "待业");
    EXPECT_EQ(std::string(game()->getDepositLevel(100)), "临时工");
    EXPECT_EQ(std::string(game()->getDepositLevel(26214400)), "世界首富");
}

TEST_F(GameDelegatePackage, HelpTextsAndTenTipsComeFromTheGamesTable) {
    EXPECT_EQ(game()->getHelpRuleContent(), text("G_HELP_RULE"));
    EXPECT_EQ(game()->getHelpQuestionContent(), text("G_HELP_QUESTION"));
    EXPECT_EQ(game()->getHelpIntroductionContent(), text("G_HELP_INTRODUCTION"));
    EXPECT_FALSE(std::string(game()->getHelpRuleContent()).empty());

    std::vector<const char*> tips = {"kept"};
    game()->getTips(tips);
    ASSERT_EQ(tips.size(), 11u);
    EXPECT_STREQ(tips[0], "kept");
    for (int i = 0; i < 10; ++i) {
        const std::string key = "Z_TIPS_" + std::to_string(i);
        EXPECT_EQ(tips[i + 1], text(key.c_str())) << key;
        EXPECT_NE(std::string(tips[i + 1]), "") << key;
    }
}

// Rooms given as (id, minimum, maximum), in the order the lobby lists them.
struct RoomSpec {
    int id, min, max;
};

engine::Array* roomsOf(const std::vector<RoomSpec>& specs) {
    engine::Array* rooms = engine::Array::create();
    for (const RoomSpec& s : specs) {
        IRoom* room = IRoom::create(s.id);
        room->setMinDeposit(s.min);
        room->setMaxDeposit(s.max);
        rooms->addObject(room);
    }
    return rooms;
}

TEST_F(GameDelegatePackage, QuickStartTakesTheRichestRoomThatHoldsTheDeposit) {
    const std::vector<RoomSpec> hall = {
        {11, 1000, 50000}, {12, 100, 20000}, {13, 20000, 2000000}, {14, 0, 1000000}, {15, 5000, 9000}};
    const struct {
        int deposit;
        int room;
    } cases[] = {
        {50, kOffline},                     // below every minimum; room 14 (minimum 0) never counts
        {100, 12},                          // a minimum exactly reached
        {999, 12},          {1000, 11},     // 12 fits too, 11 has the larger minimum
        {6000, 15},                         // 15 (5000) before 11 (1000) and 12 (100)
        {9001, 11},                         // just past 15's maximum
        {20000, 13},                        // 13's minimum reached: the richest room first
        {50000, 13},        {2000000, 13},  // a maximum exactly reached
        {2000001, kOffline}                 // past every maximum
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GameDelegateEx::quickStartRoomFor(roomsOf(hall), c.deposit), c.room) << c.deposit;

        // Through the hall's session, as the lobby asks.
        _tagUSER_GAMEINFO record{};
        record.deposit = c.deposit;
        ICore::sharedCore()->updateUserGameInfo(IUserGameInfo::createWithRecord(record), 0x1);
        EXPECT_EQ(game()->GetQuickStartRoomID(roomsOf(hall)), c.room) << c.deposit;
    }
}

TEST_F(GameDelegatePackage, QuickStartWithoutACandidateIsTheOfflineRoom) {
    EXPECT_EQ(game()->GetQuickStartRoomID(nullptr), kOffline);
    EXPECT_EQ(GameDelegateEx::quickStartRoomFor(engine::Array::create(), 500), kOffline);
    EXPECT_EQ(GameDelegateEx::quickStartRoomFor(roomsOf({{1, 0, 1000}, {2, 0, 5000}}), 500), kOffline);
    // Orders the lobby's array in place, largest minimum first.
    engine::Array* rooms = roomsOf({{1, 100, 900}, {2, 300, 900}, {3, 200, 900}, {4, 300, 900}});
    EXPECT_EQ(GameDelegateEx::quickStartRoomFor(rooms, 250), 3);
    std::vector<int> order;
    for (size_t i = 0; i < rooms->count(); ++i)
        order.push_back(static_cast<IRoom*>(rooms->objectAtIndex(i))->getRoomId());
    EXPECT_EQ(order, (std::vector<int>{2, 4, 3, 1}));
}

// Without a table the notices, pause and resume do nothing (and need no scene).
TEST_F(GameDelegatePackage, WithoutATableTheTableNoticesDoNothing) {
    ASSERT_EQ(game()->getOpenGame(), nullptr);
    game()->onPause();
    game()->onResume();
    game()->onNotifyKickedOffAgainLogin();
    game()->onNotifyKickedOffByAdmin();
    game()->onNotifyAdminMsgToRoom("text");
    game()->onNotifyAdminMsgToRoom(nullptr);
}

// The real table scene registers itself with the delegate.
class GameDelegateTable : public testing_support::GameSceneFixture {
protected:
    void expectKickOff(void (GameDelegateEx::*notice)(), const char* key);
};

// A kick-off notice closes the connection and shows its text with the button that leaves for the login.
void GameDelegateTable::expectKickOff(void (GameDelegateEx::*notice)(), const char* key) {
    openGame();
    int conn = -1;
    ASSERT_TRUE(server->wire().waitConnection(conn));
    ASSERT_EQ(game()->getOpenGame(), table);
    (game()->*notice)();
    auto* dialog = dynamic_cast<InfoDialog*>(table->getChildByTag(BaseGame::kDialogTag));
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->getTextLabel(), nullptr);
    EXPECT_EQ(dialog->getTextLabel()->getString(), text(key));
    EXPECT_TRUE(until([&] { return server->wire().waitClosed(conn, 0); })) << "still connected";
    EXPECT_NE(dynamic_cast<GameKickedOff*>(dialog->getPositiveListener()), nullptr);
}

TEST_F(GameDelegateTable, ASecondLoginClosesTheTable) {
    expectKickOff(&GameDelegateEx::onNotifyKickedOffAgainLogin, "G_LOGON_AGAIN");
}

TEST_F(GameDelegateTable, TheAdministratorsKickOffClosesTheTable) {
    expectKickOff(&GameDelegateEx::onNotifyKickedOffByAdmin, "G_KICKEDOFF_BYADMIN");
}

TEST_F(GameDelegateTable, PauseAndResumeReachTheOpenTable) {
    openGame();
    game()->onPause();
    game()->onResume();
    EXPECT_TRUE(table->IsResync());
    step(0.4f);  // back in the foreground the table asks for its state
    EXPECT_TRUE(received(testing_support::game::kGetTableInfo));
}

}  // namespace
