/*
 * Checks how GameConfig turns JSON text into switches, ids, versions, room tables and pay
 * settings, and what it answers without a usable load. The fixture tests read a file from the
 * source tree, hand its text to loadConfigureText and query the getters; the last test goes
 * through loadConfigure and the engine's FileUtils instance instead. expectAllOff is the shared
 * baseline: a fresh object, wrongly typed values, unparsable text and a missing file must all look
 * alike through it. The last test also changes the package root, the search paths and the log
 * sink, which outlive it, so it has to put them back at its end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "hall/core/GameConfig.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/services/FileUtils.h"
#include "testing/TempDir.h"

namespace {

// Binary mode keeps the bytes as stored, so multi-byte names reach the parser unchanged. A file
// that can't be opened gives an empty string and no error, which is why FixtureTable checks for
// empty text before it loads.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The path starts at the HC_SOURCE_DIR macro, so the build has to define it as text; the working
// directory is not consulted here.
std::string fixture(const std::string& name) {
    return readFile(std::string(HC_SOURCE_DIR) + "/testing/hall/config/" + name);
}

struct Versions {
    int major, minor, build;
};

// start is a copy whose fields the getter overwrites, so a piece that the configuration lacks
// comes back as it was passed in. The default of -1 therefore marks a piece that was not written.
Versions hallVersion(GameConfig& c, Versions start = {-1, -1, -1}) {
    c.getHallVersion(start.major, start.minor, start.build);
    return start;
}
Versions gameVersion(GameConfig& c, Versions start = {-1, -1, -1}) {
    c.getGameVersion(start.major, start.minor, start.build);
    return start;
}

// Each switch is read once into a table and paired with a short name, so a failure says which
// switch was on and, through label, in which situation. A new switch that is off by default
// belongs in this table, or the failed-load cases will not cover it.
void expectAllOff(const GameConfig& c, const std::string& label) {
    const std::vector<std::pair<const char*, bool>> switches = {
        {"offline", c.isOfflineSupport()},
        {"offlineDeposit", c.isOfflineDeposit()},
        {"areaPanel", c.isAreaPanelSupport()},
        {"score", c.isScoreGame()},
        {"deposit game", c.isDepositGame()},
        {"no launcher game", c.isNoLauncherGame()},
        {"safebox", c.isSafeBoxSupport()},
        {"authlogin", c.isAuthLoginSupport()},
        {"postlogin", c.loginPostable()},
        {"pay", c.isPaySupport()},
        {"skypay", c.isSkyPaySupport()},
        {"sshell", c.isSshellPaySupport()},
        {"carriers", c.isMobileCarriersPaySupport()},
        {"member", c.isMemberSupport()},
        {"deposit", c.isDepositSupport()},
        {"checkin", c.isCheckinSupport()},
        {"welfare", c.isWelfareSupport()},
        {"activity", c.isActivitySupport()},
        {"sns", c.isSnsSupport()},
        {"wechat", c.isWechatSupport()},
        {"nolauncher", c.isNolauncherSupport()},
        {"salary", c.isSalarySupport()},
        {"task", c.isTaskSupport()},
        {"qrcode", c.isQrcodeSupport()},
        {"sms", c.isSharebySMSSupport()},
        {"qq", c.isOfficialQQSupport()},
        {"ditui", c.isDituiSupport()},
        {"ranklist", c.isRanklistSupport()},
        {"sharesdk", c.isShareSdkSupport()},
        {"xinge", c.isXingeSupport()},
        {"gamecenter", c.isGameCenterSupport()},
    };
    for (const auto& s : switches) EXPECT_FALSE(s.second) << label << ": " << s.first;
    // The one switch here that is on by default, hence kept out of the table.
    EXPECT_TRUE(c.isOwnSwitchable()) << label;
}

}  // namespace

TEST(GameConfig, DefaultsBeforeLoading) {
    GameConfig c;
    expectAllOff(c, "defaults");
    EXPECT_EQ(c.getGameId(), 0);
    EXPECT_STREQ(c.getAppName(), "");
    EXPECT_STREQ(c.getAppClientId(), "");
    const Versions v = hallVersion(c);
    EXPECT_EQ(v.major, -1);
    EXPECT_EQ(v.build, -1);
    // Seeded values prove that a getter returning false also leaves its argument alone: callers
    // can preset a fallback and ignore the result.
    std::string ip = "kept";
    int id = 5;
    EXPECT_FALSE(c.getCustomHallIp(ip));
    EXPECT_FALSE(c.getCustomRoomPort(ip));
    EXPECT_FALSE(c.getCustomAreaId(id));
    EXPECT_FALSE(c.getCustomAgentGroup(id));
    EXPECT_EQ(ip, "kept");
    EXPECT_EQ(id, 5);
    // Static calls that need no loaded object. The names use slashes between packages, the form
    // JNI class lookups take, not the dotted Java form.
    EXPECT_STREQ(GameConfig::getMainClassName(), "com/wp364/mobile/common/CommonActivity");
    EXPECT_STREQ(GameConfig::getVersionInfoClassName(), "com/wp364/mobile/common/VersionInfo");
    EXPECT_EQ(c.getUsingSDKPayProxyName(), "");
    EXPECT_TRUE(c.getSDKPayParaPairs().empty());
}

TEST(GameConfig, FixtureTable) {
    // parses is the expected result of loadConfigureText. check runs whether or not the text
    // parsed, so the state left by a refused load is tested as well.
    struct Case {
        const char* file;
        bool parses;
        std::function<void(GameConfig&)> check;
    };
    const std::vector<Case> cases = {
        {"pay_sells_nothing.json", true,
         [](GameConfig& c) {
             // The safebox alone does not count as something to sell: with member and deposit both
             // off, pay reads off too.
             EXPECT_TRUE(c.isSafeBoxSupport());
             EXPECT_FALSE(c.isMemberSupport());
             EXPECT_FALSE(c.isDepositSupport());  // 2 is off
             EXPECT_FALSE(c.isPaySupport());      // nothing to sell
             EXPECT_FALSE(c.isSkyPaySupport());
         }},
        {"pay_deposit_without_safebox.json", true,
         [](GameConfig& c) {
             EXPECT_FALSE(c.isDepositSupport());
             // Member alone is enough to keep pay on while deposit is off. The channels are
             // separate switches: sshell reads on here and skypay off.
             EXPECT_TRUE(c.isMemberSupport());
             EXPECT_TRUE(c.isPaySupport());
             EXPECT_TRUE(c.isSshellPaySupport());
             EXPECT_FALSE(c.isSkyPaySupport());
         }},
        {"pay_deposit_only.json", true,
         [](GameConfig& c) {
             // The reverse of the case before: deposit alone keeps pay on. A carrier id that has
             // no value reads as empty text while its neighbours are filled.
             EXPECT_TRUE(c.isDepositSupport());
             EXPECT_FALSE(c.isMemberSupport());
             EXPECT_TRUE(c.isPaySupport());
             EXPECT_TRUE(c.isSkyPaySupport());
             EXPECT_TRUE(c.isMobileCarriersPaySupport());
             EXPECT_EQ(c.getWostoreAppid(), "wo-1");
             EXPECT_EQ(c.getEgamesAppid(), "eg-2");
             EXPECT_EQ(c.getMobileMMAppid(), "");
             EXPECT_EQ(c.getWechatPaychannelid(), "wx-3");
             // ASSERT returns from the lambda on null, so the next line can't dereference it. It
             // compiles only in functions returning void, which the check lambdas must stay.
             ASSERT_NE(c.getCustomDebug("pay"), nullptr);
             EXPECT_EQ(c.getCustomDebug("pay")->value, "9");
             // Having a debug entry for pay, here with the text 9, does not by itself turn
             // isPayDebug on.
             EXPECT_FALSE(c.isPayDebug());
         }},
        {"pay_off.json", true,
         [](GameConfig& c) {
             // With pay off, the settings beneath it read as if absent: empty carrier id, no debug
             // entry.
             EXPECT_FALSE(c.isPaySupport());
             EXPECT_FALSE(c.isSkyPaySupport());
             EXPECT_FALSE(c.isMemberSupport());
             EXPECT_FALSE(c.isDepositSupport());
             EXPECT_EQ(c.getWostoreAppid(), "");
             EXPECT_EQ(c.getCustomDebug("pay"), nullptr);
         }},
        {"pay_carriers_off.json", true,
         [](GameConfig& c) {
             EXPECT_TRUE(c.isPaySupport());
             EXPECT_FALSE(c.isMobileCarriersPaySupport());
             EXPECT_EQ(c.getWostoreAppid(), "");  // carrier ids are read only with carriers on
             EXPECT_EQ(c.getMobileMMAppid(), "");
         }},
        {"switches_two_and_pairs.json", true,
         [](GameConfig& c) {
             EXPECT_FALSE(c.isSafeBoxSupport());
             EXPECT_TRUE(c.isSalarySupport());
             EXPECT_FALSE(c.isTaskSupport());
             EXPECT_FALSE(c.isSnsSupport());
             EXPECT_FALSE(c.isWechatSupport());  // needs sns as well
             // The app id is available even though wechat reads off, so a filled id must not be
             // taken as a sign that the feature is on.
             EXPECT_STREQ(c.getWechatAppId(), "wx-app");
             EXPECT_TRUE(c.isQrcodeSupport());
             EXPECT_FALSE(c.isSharebySMSSupport());
             EXPECT_FALSE(c.isCheckinSupport());
             // The activity id is read regardless of the switch, unlike the debug entry on the
             // next line.
             EXPECT_EQ(c.getCheckInActId(), 31);
             EXPECT_EQ(c.getCustomDebug("checkin"), nullptr);  // read only with the feature on
             EXPECT_TRUE(c.isWelfareSupport());
             EXPECT_EQ(c.getWelfareActId(), 32);
             ASSERT_NE(c.getCustomDebug("welfare"), nullptr);
             EXPECT_EQ(c.getCustomDebug("welfare")->value, "y");
         }},
        {"wrong_types.json", true,
         [](GameConfig& c) {
             // The text is valid JSON, so the load succeeds; each value of the wrong type falls
             // back to its default and does not make the load fail.
             expectAllOff(c, "wrong types");
             EXPECT_EQ(c.getGameId(), 0);
             EXPECT_STREQ(c.getAppName(), "");
             EXPECT_STREQ(c.getAppClientId(), "");
             EXPECT_STREQ(c.getShareSdkAppKey(), "");
             EXPECT_EQ(hallVersion(c).major, -1);
             EXPECT_EQ(gameVersion(c).major, -1);
             EXPECT_TRUE(c.getRoomConfig().getStates().empty());
             EXPECT_STREQ(c.getRoomConfig().getDefaultRank(), "");
             EXPECT_EQ(c.getCustomDebug("hallip"), nullptr);
         }},
        {"versions_only.json", true,
         [](GameConfig& c) {
             expectAllOff(c, "no utils");
             EXPECT_EQ(c.getGameId(), 364);
             EXPECT_STREQ(c.getAppName(), "lqdz");
             EXPECT_STREQ(c.getAppClientId(), "120");
             EXPECT_TRUE(c.isResOptimize());
             // Starting from 9 and not -1 shows that the kept build number is the caller's own
             // value, not a default set by the getter.
             const Versions hall = hallVersion(c, {9, 9, 9});
             EXPECT_EQ(hall.major, 2);
             EXPECT_EQ(hall.minor, 7);
             EXPECT_EQ(hall.build, 9);  // a missing piece leaves the caller's value
             const Versions game = gameVersion(c);
             // Folds three pieces into one check: 1, 3 and 5 give 100 + 30 + 5 = 135. A build left
             // at -1 would give 129.
             EXPECT_EQ(game.major * 100 + game.minor * 10 + game.build, 135);
         }},
        {"clientid_text.json", true,
         [](GameConfig& c) {
             // A client id given as text keeps its letters and leading zeros, so it has to be
             // handled as text throughout.
             EXPECT_STREQ(c.getAppClientId(), "c-0042");
             EXPECT_EQ(hallVersion(c).major, -1);  // empty text: nothing to split
             const Versions game = gameVersion(c);
             EXPECT_EQ(game.major, 4);
             EXPECT_EQ(game.minor, 0);
             EXPECT_EQ(game.build, 6);
         }},
        {"truncated.json", false, [](GameConfig& c) { expectAllOff(c, "truncated"); }},
        {"root_array.json", false, [](GameConfig& c) { expectAllOff(c, "array root"); }},
        {"no_mconfig.json", true, [](GameConfig& c) { expectAllOff(c, "no mconfig"); }},
    };
    for (const Case& k : cases) {
        // Adds the fixture's name to failures raised inside the lambda, which otherwise show only
        // the line.
        SCOPED_TRACE(k.file);
        const std::string text = fixture(k.file);
        // A missing fixture reads as empty text, and the cases that expect a failed parse could
        // then pass for the wrong reason. ASSERT ends the whole test here, so the later cases do
        // not run.
        ASSERT_FALSE(text.empty());
        // A new object for each case, so nothing carries over from the fixture before.
        GameConfig c;
        EXPECT_EQ(c.loadConfigureText(text), k.parses);
        k.check(c);
    }
}

TEST(GameConfig, RoomStatesAndRanks) {
    GameConfig c;
    ASSERT_TRUE(c.loadConfigureText(fixture("rooms.json")));
    ASSERT_TRUE(c.loadConfigureText(fixture("rooms.json")));  // a second load replaces, never appends
    const GameConfig::RoomConfig& rooms = c.getRoomConfig();
    EXPECT_TRUE(c.isAreaPanelSupport());
    ASSERT_EQ(rooms.getStates().size(), 4u);  // the non-object element is skipped
    // Rows on both sides of a border pin the ranges: 49 is still idle and 50 is already busy. The
    // rows with null names, 150 and -1, lie outside the states; the getters must answer null for
    // them, not empty text.
    const struct {
        int count;
        const char* name;
        const char* image;
    } states[] = {
        {0, "idle", "state_idle.png"},  {49, "idle", "state_idle.png"}, {45, "idle", "state_idle.png"},
        {50, "busy", "state_busy.png"}, {60, "busy", "state_busy.png"}, {120, "full", "state_full.png"},
        {150, nullptr, nullptr},        {-1, nullptr, nullptr},
    };
    for (const auto& s : states) {
        if (s.name) {
            ASSERT_NE(rooms.getStateName(s.count), nullptr) << s.count;
            EXPECT_STREQ(rooms.getStateName(s.count), s.name) << s.count;
            EXPECT_STREQ(rooms.getStateImage(s.count), s.image) << s.count;
        } else {
            EXPECT_EQ(rooms.getStateName(s.count), nullptr) << s.count;
            EXPECT_EQ(rooms.getStateImage(s.count), nullptr) << s.count;
        }
    }
    // The rank name is spelled as UTF-8 bytes, so the lookup does not depend on the encoding the
    // compiler assumes for this source.
    EXPECT_STREQ(rooms.getRankImage("\xE6\x96\xB0\xE6\x89\x8B\xE5\x9C\xBA"), "rank_new.png");
    EXPECT_STREQ(rooms.getRankBgImage("\xE6\x96\xB0\xE6\x89\x8B\xE5\x9C\xBA"), "rankbg_new.png");
    EXPECT_STREQ(rooms.getRankImage("high"), "rank_high.png");  // the later entry replaces the earlier
    EXPECT_STREQ(rooms.getRankBgImage("high"), "rankbg_high.png");
    // An unknown rank and a null one both fall back to the default images, unlike the state
    // getters, which answer null.
    EXPECT_STREQ(rooms.getRankImage("unknown"), "rank_default.png");
    EXPECT_STREQ(rooms.getRankBgImage(nullptr), "rankbg_default.png");
    EXPECT_STREQ(rooms.getDefaultRank(), "rank_default.png");
    EXPECT_STREQ(rooms.getDefaultRankBg(), "rankbg_default.png");
}

// The pay module's blocks: "nd91", "bd1" and the block that "usingsdk" names; numbers read as text.
TEST(GameConfig, PayModuleBlocks) {
    GameConfig c;
    ASSERT_TRUE(c.loadConfigureText(fixture("pay_blocks.json")));
    EXPECT_EQ(c.getNd91Appid(), "100234");
    EXPECT_EQ(c.getBD1Appid(), "bd-5521");
    EXPECT_EQ(c.getUsingSDKName(), "anysdk");
    EXPECT_EQ(c.getSDKAppid(), "sdk-app");
    EXPECT_EQ(c.getSDKThirdChannelid(), "880");
    EXPECT_EQ(c.getSDKNameID(), 99);
    EXPECT_EQ(c.getSDKPayVer(), "2.0");
    EXPECT_EQ(c.getGameVersionText(), "1.4.2");

    // Without these blocks the text getters answer empty text and the numeric id 0.
    GameConfig none;
    ASSERT_TRUE(none.loadConfigureText(fixture("versions_only.json")));
    EXPECT_EQ(none.getNd91Appid(), "");
    EXPECT_EQ(none.getSDKAppid(), "");
    EXPECT_EQ(none.getSDKNameID(), 0);
}

// The package's own file through the engine's search folders, and a missing file.
TEST(GameConfig, LoadsThePackageFileAndLogsAMissingOne) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // Held as copies, so the later set calls can't change what is put back at the end.
    const std::string oldRoot = files->getPackageRoot();
    const std::vector<std::string> oldPaths = files->getSearchPaths();
    std::vector<std::string> logged;
    engine::setLogSink([&](engine::LogLevel, const std::string& m) { logged.push_back(m); });

    files->setPackageRoot(std::string(HC_SOURCE_DIR) + "/res");
    files->setSearchPaths({"mhall", "game"});
    GameConfig c;
    c.loadConfigure();
    EXPECT_TRUE(c.isPaySupport());
    EXPECT_TRUE(c.isDepositSupport());
    EXPECT_TRUE(c.isWechatSupport());
    EXPECT_EQ(c.getGameId(), 364);
    const Versions v = hallVersion(c);
    // 1, 0 and 0 give 100; a piece left at -1 would lower the sum.
    EXPECT_EQ(v.major * 100 + v.minor * 10 + v.build, 100);
    EXPECT_STREQ(c.getRoomConfig().getStateName(0), "\xE7\xA9\xBA\xE9\x97\xB2");
    ASSERT_NE(c.getCustomDebug("hallport"), nullptr);
    EXPECT_EQ(c.getCustomDebug("hallport")->value, "30626");
    EXPECT_EQ(c.getCustomDebug("hallip")->value, "127.0.0.1");

    // A fresh directory as package root leaves no configuration file to find, while the search
    // paths stay as set above.
    testing_support::TempDir empty;
    files->setPackageRoot(empty.path());
    logged.clear();
    GameConfig missing;
    missing.loadConfigure();
    expectAllOff(missing, "missing file");
    // Compared word for word, so rewording the log message breaks this test. It says xml although
    // the file is JSON.
    EXPECT_NE(std::find(logged.begin(), logged.end(), "can not read configure xml file!"), logged.end());

    // The text stops after a key, so the file is found and read but can't be parsed.
    ASSERT_TRUE(empty.write("mconfig.json", "{\"mconfig\": {\"utils\": "));
    logged.clear();
    GameConfig invalid;
    invalid.loadConfigure();
    expectAllOff(invalid, "invalid file");
    // Exactly one line is logged for the invalid file; the clear above drops the lines of the
    // missing one.
    EXPECT_EQ(logged.size(), 1u);

    // The sink refers to the local vector logged, so it must be removed before the test returns.
    engine::setLogSink(nullptr);
    files->setPackageRoot(oldRoot);
    files->setSearchPaths(oldPaths);
}
