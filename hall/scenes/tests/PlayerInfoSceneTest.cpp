// The player-information scene against the hall stand-in on loopback: its rows, the safe-box and
// membership answers, the one rename of a generated account, the sex change, and the recommender
// binding against a local promotion service.

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "hall/core/CoreImpl.h"
#include "hall/core/ICore.h"
#include "hall/core/SafeFormat.h"
#include "hall/core/UserData.h"
#include "hall/scenes/PlayerInfoScene.h"
#include "hall/scenes/RoomScene.h"
#include "platform/engine/art/Image.h"
#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/base/Settings.h"
#include "platform/engine/controls/ControlButton.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/input/MenuItem.h"
#include "platform/engine/nodes/LabelTTF.h"
#include "platform/engine/nodes/Scene.h"
#include "platform/engine/nodes/Sprite.h"
#include "platform/engine/render/FontRasterizer.h"
#include "platform/engine/services/UserDefault.h"
#include "testing/TouchDriver.h"
#include "testing/http/HttpTestServer.h"
#include "testing/lobby/HallSceneBed.h"
#include "testing/render/RenderFixtures.h"

namespace {

using testing_support::HallStandin;

// Turns the 16 bytes of the MD5 digest into 32 lowercase hex digits. %02x keeps leading zeros, so
// the byte 0x0a becomes "0a". The recommender test builds its expected md5Key with it.
std::string opensslMd5(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(text.data(), text.size(), digest, &n, EVP_md5(), nullptr);
    std::string hex;
    // Two digits and the closing null that snprintf also writes; with a smaller buffer the second
    // digit would be cut off.
    char two[3];
    for (unsigned int i = 0; i < n; ++i) {
        std::snprintf(two, sizeof two, "%02x", digest[i]);
        hex += two;
    }
    return hex;
}

std::string labelText(engine::Node* node) {
    // A dynamic_cast of null gives null, so a child that does not exist and a node of another type
    // both read as "(none)". Wait conditions can therefore poll a label before it is there.
    auto* l = dynamic_cast<engine::LabelTTF*>(node);
    return l ? l->getString() : std::string("(none)");
}

class PlayerInfo : public testing_support::HallSceneBed {
protected:
    // Signed in as name, then the player-information scene in place of the lobby.
    // A game with a launcher: the sex items and the rename exist.
    PlayerInfoScene* open(const std::string& name) {
        configure(R"({"offline": {"support": 0},
                      "gameconfig": {"gametype": {"isscoregame": true, "isdepositgame": true},
                                     "nolauncher": {"support": 0}},
                      "utils": {"nolauncher": {"support": 0}}})");
        // The rename and recommender tests look for this user id, 4711, in the requests they
        // check.
        addAccount(name, "secret99", 4711);
        // The ASSERT macros return without a value and cannot be used in a function that returns a
        // pointer. The failure is recorded here, and the calling test stops on the null.
        if (!signInThroughLobby()) {
            ADD_FAILURE() << "no sign-in";
            return nullptr;
        }
        engine::Director::getInstance()->replaceScene(PlayerInfoScene::scene());
        step(0);
        PlayerInfoScene* info = onStage<PlayerInfoScene>();
        // The entry's safe-box question, under the waiting overlay until its answer.
        if (info && !pump([&] { return hallServer.count(30161) >= 1 && !info->isUnexpectionLayerVisible(); }))
            ADD_FAILURE() << "no safe-box answer";
        // Null if the scene did not come on stage. After a missing safe-box answer the scene is
        // still returned, with the failure already recorded.
        return info;
    }
    std::vector<std::string> savedNames() {
        _tagUSERLIST_USER20 records[UserData::kMaxUsers];
        std::memset(records, 0, sizeof(records));
        int count = 0, last = 0;
        UserData::getUserList20(count, last, records);
        std::vector<std::string> names;
        // strnlen stops at the size of the field, so a name that fills it without a closing null
        // is not read past its end.
        for (int i = 0; i < count; ++i)
            names.emplace_back(
                reinterpret_cast<const char*>(records[i].name),
                strnlen(reinterpret_cast<const char*>(records[i].name), sizeof(records[i].name)));
        return names;
    }
};

TEST_F(PlayerInfo, ShowsTheRowsAndTheSafeBoxAndMembershipAnswersOfEachEntry) {
    // The answers are set before open, because the scene asks for them as soon as it is entered.
    hallServer.safeBox = 1234;
    hallServer.memberFlags = 1;
    // Dates are plain numbers, year first: 20991231 is the 31st of December 2099, which the
    // expected line below takes as 2099, 12 and 31.
    hallServer.memberStart = 20000101;
    hallServer.memberEnd = 20991231;
    PlayerInfoScene* info = open("plainname");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getNameLabel()->getString(), "plainname");
    // No bouts: the rate of 0 with two decimals.
    EXPECT_EQ(info->getWinRateLabel()->getString(), "0.00%");
    ASSERT_TRUE(
        pump([&] { return labelText(info->getChildByTag(PlayerInfoScene::kSafeBoxLabelTag)) == "1234"; }));
    // The safe-box answer asks for the membership; its dates hold today.
    const std::string vip = SafeFormat::format(text("HLS_VIP_TIP_VIP_INFO").c_str(), 2099, 12, 31);
    ASSERT_TRUE(pump([&] { return labelText(info->getChildByTag(PlayerInfoScene::kVipLineTag)) == vip; }))
        << labelText(info->getChildByTag(PlayerInfoScene::kVipLineTag)) << " asked "
        << hallServer.count(30165);
    // Both answers are on screen by now, so a count of 1 shows that one entry asks each question
    // once.
    EXPECT_EQ(hallServer.count(30161), 1);
    EXPECT_EQ(hallServer.count(30165), 1);
    // Not a generated name: no rename.
    EXPECT_FALSE(info->isRenameAllowed());
    ASSERT_NE(info->getModifyButton(), nullptr);
    EXPECT_FALSE(info->getModifyButton()->isVisible());
    EXPECT_NE(info->getVipButton(), nullptr);
    expectNoProblems();
}

// Four edits run in one scene: abandoned, refused by the scene, refused by the hall, accepted.
// Their order matters, because the accepted one closes the rename and the request count at the end
// covers them all.
TEST_F(PlayerInfo, AGeneratedNameIsRenamedOnceATakenNameKeepsTheRenameOpen) {
    PlayerInfoScene* info = open("guest~88");
    ASSERT_NE(info, nullptr);
    // The hall is already serving the signed-in player, so its account list is changed inside
    // configure. User id 9 makes the name belong to somebody other than 4711.
    hallServer.configure([&] {
        testing_support::StandinAccount other;
        other.gbName = "takenname";
        other.userId = 9;
        hallServer.accounts.push_back(other);
    });
    ASSERT_TRUE(info->isRenameAllowed());
    ASSERT_TRUE(info->getModifyButton()->isVisible());
    EXPECT_FALSE(info->getNameBox()->isVisible());
    // The callbacks are called directly with a null sender and event 0, so they have to work
    // without looking at the sender.
    info->editCallback(nullptr, 0);
    EXPECT_TRUE(info->getNameBox()->isVisible());
    EXPECT_TRUE(info->getDoneButton()->isVisible());
    EXPECT_FALSE(info->getNameLabel()->isVisible());

    // A touch that no control takes abandons the editing.
    testing_support::TouchDriver::tap(engine::Point(640, 20));
    step(0);
    EXPECT_FALSE(info->getNameBox()->isVisible());
    EXPECT_TRUE(info->getModifyButton()->isVisible());

    // A refused name is shown and nothing is sent.
    info->editCallback(nullptr, 0);
    // Three characters, one below the lower limit of 4 named in the expected message.
    info->getNameBox()->setText("a b");
    info->editDoneCallback(nullptr, 0);
    EXPECT_EQ(dialogText(info), SafeFormat::format(text("HLS_NAMELEN_LIMIT").c_str(), 4, 16));
    EXPECT_EQ(hallServer.count(30144), 0);

    info->editCallback(nullptr, 0);
    info->getNameBox()->setText("takenname");
    info->editDoneCallback(nullptr, 0);
    // Waits for the exact text and not for just any dialog, since the length message has already
    // been shown in this scene.
    ASSERT_TRUE(pump([&] { return dialogText(info) == text("HLS_USERNAME_EXIST_EX") + "takenname"; }))
        << dialogText(info);
    // A name refused by the hall empties the box but keeps the rename open, and the core goes on
    // holding the old name.
    EXPECT_EQ(info->getNameBox()->getText(), "");
    EXPECT_TRUE(info->isRenameAllowed());
    EXPECT_EQ(ICore::sharedCore()->getLastGbName(), "guest~88");

    info->editCallback(nullptr, 0);
    info->getNameBox()->setText("newname7");
    info->editDoneCallback(nullptr, 0);
    // The rename closing is the sign that the hall's answer has been handled; the checks below
    // rely on it.
    ASSERT_TRUE(pump([&] { return !info->isRenameAllowed(); }));
    EXPECT_EQ(info->getNameLabel()->getString(), "newname7");
    EXPECT_FALSE(info->getModifyButton()->isVisible());
    EXPECT_FALSE(info->getDoneButton()->isVisible());
    EXPECT_EQ(ICore::sharedCore()->getLastGbName(), "newname7");
    // The saved account follows the rename, with its password.
    const std::vector<std::string> names = savedNames();
    // Counting both names shows that the saved entry was replaced: a second entry added beside the
    // old one would leave "guest~88" at 1.
    EXPECT_EQ(std::count(names.begin(), names.end(), "guest~88"), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), "newname7"), 1);
    // One request for the taken name and one for the accepted name. A request for "a b" would have
    // made it three.
    ASSERT_EQ(hallServer.count(30144), 2);
    EXPECT_EQ(hallServer.requestsWith(30144)[1].integer("userId"), 4711);
    expectNoProblems();
}

TEST_F(PlayerInfo, TheOtherSexIsAskedForAndThePortraitTurnsOnlyOnTheAnswer) {
    PlayerInfoScene* info = open("plainname");
    ASSERT_NE(info, nullptr);
    // Sex 0 goes with player_man.png and 1 with player_woman.png. The steps below depend on
    // starting from 0.
    ASSERT_EQ(ICore::sharedCore()->getNickSex(), 0);
    // Looks the portrait up afresh on each call, so it still works if the scene swaps the node; a
    // missing portrait counts as no match.
    auto portraitIs = [&](const char* frame) {
        auto* p = dynamic_cast<engine::Sprite*>(info->getChildByTag(PlayerInfoScene::kPortraitTag));
        return p && p->isFrameDisplayed(engine::SpriteFrameCache::getInstance()->spriteFrameByName(frame));
    };
    EXPECT_TRUE(portraitIs("player_man.png"));
    info->changeSex(info->getSexItem(0));  // the current sex: nothing
    step(0);
    EXPECT_EQ(hallServer.count(30143), 0);
    info->changeSex(info->getSexItem(1));
    // Read with no step since the request, so the portrait must not have been turned by the tap
    // itself.
    EXPECT_TRUE(portraitIs("player_man.png"));
    ASSERT_TRUE(pump([&] { return portraitIs("player_woman.png"); }));
    EXPECT_EQ(ICore::sharedCore()->getNickSex(), 1);
    ASSERT_EQ(hallServer.count(30143), 1);
    EXPECT_EQ(hallServer.requestsWith(30143)[0].integer("sex"), 1);
    info->changeSex(info->getSexItem(0));
    ASSERT_TRUE(pump([&] { return portraitIs("player_man.png"); }));
    EXPECT_EQ(hallServer.requestsWith(30143)[1].integer("sex"), 0);
    expectNoProblems();
}

TEST_F(PlayerInfo, AGeneratedAccountsSceneMatchesItsGoldenPicture) {
    // Labels measured with the font they are drawn with, as the desktop host measures them.
    ASSERT_TRUE(engine::FontRasterizer::instance().useForMeasurement(true));
    // Whatever the scene draws from these values is part of the golden picture, so changing one of
    // them can call for a new picture.
    hallServer.safeBox = 1234;
    hallServer.deposit = 56789;
    hallServer.memberFlags = 1;
    hallServer.memberStart = 20000101;
    hallServer.memberEnd = 20991231;
    PlayerInfoScene* info = open("guest~88");
    ASSERT_NE(info, nullptr);
    ASSERT_TRUE(
        pump([&] { return labelText(info->getChildByTag(PlayerInfoScene::kSafeBoxLabelTag)) == "1234"; }));
    // The condition is never true, so this runs for its full time and lets late answers, such as
    // the membership, reach the screen before the picture is taken.
    pump([] { return false; }, 200);
    engine::Image picture;
    ASSERT_TRUE(testing_support::renderToImage(engine::Director::getInstance()->getRunningScene(), 1280, 720,
                                               picture));
    // The rasterizer is one shared instance, and the setting would otherwise carry over into later
    // tests.
    engine::FontRasterizer::instance().useForMeasurement(false);
    EXPECT_EQ(testing_support::compareWithGolden(picture, HC_SOURCE_DIR, "player_info", 2), "");
}

TEST_F(PlayerInfo, BackAndTheBackKeyReturnToTheLobby) {
    PlayerInfoScene* info = open("plainname");
    ASSERT_NE(info, nullptr);
    info->onKeyBackClicked();
    step(0);
    EXPECT_NE(onStage<RoomScene>(), nullptr);
    EXPECT_EQ(onStage<PlayerInfoScene>(), nullptr);
}

TEST_F(PlayerInfo, TheMembershipLineNeedsTheMemberBitDatesAboveZeroAndTodayInsideThem) {
    PlayerInfoScene* info = open("plainname");
    ASSERT_NE(info, nullptr);
    // Today is passed in as a number, so the cases do not depend on the clock.
    const int today = 20261226;
    // The first three rows show that the end day, the start day and a single-day range all count,
    // and that flags 3 still contains bit 1. Then come an end yesterday, a start tomorrow and
    // flags 2 without the bit. A start of 0 would lie before today and pass a plain range check,
    // so it needs its own rule.
    const struct {
        int flags, start, end;
        bool shown;
    } cases[] = {
        {1, 20261201, 20261226, true},  {1, 20261226, 20270101, true},  {3, 20261226, 20261226, true},
        {1, 20261201, 20261225, false}, {1, 20261227, 20270101, false}, {2, 20261201, 20270101, false},
        {1, 0, 20270101, false},        {1, 20261201, 0, false},
    };
    for (const auto& c : cases) {
        auto* line = dynamic_cast<engine::LabelTTF*>(info->getChildByTag(PlayerInfoScene::kVipLineTag));
        ASSERT_NE(line, nullptr);
        // The marker shows that a membership that does not hold leaves the line untouched, neither
        // cleared nor rewritten.
        line->setString("before");
        info->showMemberLine(c.flags, c.start, c.end, today);
        // Splits the end date: 20261226 / 10000 is 2026, 20261226 / 100 % 100 is 12, and 20261226
        // % 100 is 26.
        const std::string expected = c.shown
                                         ? SafeFormat::format(text("HLS_VIP_TIP_VIP_INFO").c_str(),
                                                              c.end / 10000, c.end / 100 % 100, c.end % 100)
                                         : std::string("before");
        EXPECT_EQ(line->getString(), expected) << c.flags << " " << c.start << " " << c.end;
    }
}

TEST(PlayerInfoRate, WinRateHasTwoDecimalsAndZeroBoutsGiveZero) {
    // Five wins in zero bouts must not divide by zero. Two of three is 66.666..., so 66.67 shows
    // rounding where cutting off would give 66.66.
    const struct {
        int wins, bouts;
        const char* text;
    } cases[] = {{0, 0, "0.00%"}, {5, 0, "0.00%"}, {1, 3, "33.33%"}, {2, 3, "66.67%"}, {7, 7, "100.00%"}};
    for (const auto& c : cases) EXPECT_EQ(PlayerInfoScene::winRateText(c.wins, c.bouts), c.text);
}

TEST_F(PlayerInfo, TheRecommenderBindingIsSignedAndOnlyStatusOneCounts) {
    // The handler holds this string by reference and reads it when a request arrives, so each case
    // sets it before submitting. It is declared before the server so that it outlives it.
    std::string body = R"({"Status": 1})";
    testing_support::HttpTestServer promotion([&](const testing_support::HttpTestRequest&) {
        testing_support::HttpTestReply reply;
        reply.body = body;
        return reply;
    });
    engine::Settings::instance().set("promotion_service_base_url", promotion.url("/"));
    engine::Settings::instance().set("promotion_sign_key", "k3y-8chr");
    PlayerInfoScene* info = open("plainname");
    ASSERT_NE(info, nullptr);
    const int current = 0;  // no Java side: no recommender yet
    // A status other than 1 shows the failure message, a reply that is not JSON shows nothing, and
    // neither marks the recommender as done.
    const struct {
        const char* body;
        const char* shownKey;  // null: nothing shown
        bool stored;
    } cases[] = {
        {R"({"Status": 0})", "HLS_RECOMMEND_INFO_FAILED", false},
        {"not json", nullptr, false},
        {R"({"Status": 1})", "HLS_RECOMMEND_INFO_SUCCEED", true},
    };
    // Requests pile up over the cases, so each one waits for the total to pass those already seen:
    // the second case needs more than 1.
    size_t sent = 0;
    for (const auto& c : cases) {
        // Without this the failure dialog of the first case would still be up when the second
        // expects none.
        info->removeChildByTag(BaseScene::kDialogTag, true);
        body = c.body;
        engine::UserDefault::getInstance()->setIntegerForKey("hls_recommender_ios_playerinfo_count", 0);
        info->submitRecommender("8001");
        ASSERT_TRUE(pump([&] { return promotion.requests().size() > sent; }));
        ++sent;
        // A few frames for the reply to be handed over.
        pump([&] { return c.shownKey && dialogText(info) != "(none)"; }, c.shownKey ? 5000 : 300);
        EXPECT_EQ(dialogText(info), c.shownKey ? text(c.shownKey) : std::string("(none)")) << c.body;
        EXPECT_EQ(
            engine::UserDefault::getInstance()->getIntegerForKey("hls_recommender_ios_playerinfo_count", 0),
            c.stored ? PlayerInfoScene::kRecommenderDone : 0);
        // The waiting overlay must be gone after each outcome, even the unreadable reply, or the
        // player could not go on.
        EXPECT_FALSE(info->isUnexpectionLayerVisible());
    }
    // The signed text is the new recommender, the user, the current recommender and the key,
    // joined by bars: "8001|4711|0|k3y-8chr".
    const std::string sign = opensslMd5("8001|4711|" + std::to_string(current) + "|k3y-8chr");
    // The whole target is compared, so the order of the parameters counts as well. The three cases
    // submit the same ids, and the first request stands for them.
    EXPECT_EQ(promotion.requests()[0].target,
              "/spreader/UpdateUserBind?newSuperiorUserId=8001&userId=4711"
              "&oldSuperiorUserId=0&md5Key=" +
                  sign);
}

}  // namespace
