/*
 * Calls the event handlers and setters of a HallCore directly and checks what comes out. Recorders
 * from the fixture play the scene, the game and the shop: they log calls as text, and a test
 * compares the joined log with an expected string, so an extra call fails as surely as a missing
 * one. Other tests read back state that the controller derives, such as flags, room order, ports
 * and deposits. Small helpers build zeroed room and area records and wrap them in the objects that
 * setAreas takes. Logs and state last through a test, so table loops renew what they compare.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>

#include "hall/core/IArea.h"
#include "hall/core/IRoom.h"
#include "hall/core/IUserGameInfo.h"
#include "platform/engine/base/Array.h"
#include "platform/engine/services/UserDefault.h"
#include "testing/hallctl/HallCoreFixture.h"

class HallRouting : public testing_support::HallCoreFixture {};

namespace {

// One row of the routing table: an event to fire and the text the recorders must hold afterwards.
// An empty string is a real expectation, namely that the recorder stays silent.
struct Route {
    const char* name;
    std::function<void(HallCore&)> fire;
    const char* sceneCall;  // what the scene on stage gets; "" for nothing
    const char* gameCall;   // what the game gets with no scene on stage; "" for nothing
    bool gameAlways;        // the game gets gameCall even with a scene on stage
};

// The recorded text pins arguments as well as routing: onShowWaitingProcess(9, 2, 15) must reach
// the scene as 2.0, 15.0, 0, so the 9 is not passed on in front. In rows ending in false that name
// a game call, the game is a stand-by which hears the event when no scene is on stage; rows ending
// in true reach it either way.
const Route kRoutes[] = {
    {"logon", [](HallCore& h) { h.onLogonSucceed(); }, "onLogonSucceed()", "", false},
    {"quick sign-up exists", [](HallCore& h) { h.onQuickSignUpObjectExist(); }, "onSignUpObjectExist()", "",
     false},
    {"hide waiting", [](HallCore& h) { h.onHideWaitingProcess(); }, "hideWaitingProcess()", "", false},
    {"show waiting", [](HallCore& h) { h.onShowWaitingProcess(9, 2, 15); }, "showWaitingProcess(2.0,15.0,0)",
     "", false},
    {"room lost", [](HallCore& h) { h.onRoomSocketError(); }, "processConnectError()", "", false},
    {"hall lost", [](HallCore& h) { h.onHallSocketError(); }, "processConnectError()", "", false},
    {"member", [](HallCore& h) { h.onQueryMemberSucceed(1, 2, 3); }, "onQueryMemberSucceed(1,2,3)", "",
     false},
    {"new table", [](HallCore& h) { h.onGetNewTableSucceed(4, 1); }, "onGetNewTableSucceed()", "", false},
    {"ask enter", [](HallCore& h) { h.onAskEnterGameSucceed(4, 1); }, "onGetNewTableSucceed()", "", false},
    {"safe deposit", [](HallCore& h) { h.onQuerySafeDepositSucceed(5, 6); }, "onQuerySafeDepositSucceed(5,6)",
     "", false},
    {"rnd key", [](HallCore& h) { h.onGetRndKeySucceed(77); }, "onGetRndKeySucceed(77)", "", false},
    {"welfare", [](HallCore& h) { h.onQueryWelfareConfigComplete(1, 2); },
     "onQueryWelfareConfigComplete(1,2)", "", false},
    {"update version", [](HallCore& h) { h.gotoUpdateVersion(true, "http://u", "1.2"); },
     "gotoUpdateVersion(1,http://u,1.2)", "", false},
    {"web sign", [](HallCore& h) { h.onGetUserWebSignSucceed("sig"); }, "onGetUserWebSignSucceed(sig)", "",
     false},
    {"pay result", [](HallCore& h) { h.onPayResult(nullptr); }, "onPayResult(null)", "", false},
    {"salary", [](HallCore& h) { h.onQuerySalaryDepositSucceed(40); }, "onQuerySalaryDepositSucceed(40)",
     "onNotifyQuerySalary(40)", false},
    {"salary taken", [](HallCore& h) { h.onTakeSalaryDepositSucceed(); }, "onTakeSalaryDepositSucceed()",
     "onNotifyTakeSalary(0)", false},
    {"salary refused", [](HallCore& h) { h.onTakeSalaryDepositNotEnough(); }, "",
     "onNotifyTakeSalaryFailed(HLS_TAKESALARYDEPOSIT_NOTENOUGH)", false},
    {"kicked by admin", [](HallCore& h) { h.onKickedOffByAdmin(); }, "showNotice(HLS_KICKEDOFF_BYADMIN)",
     "onNotifyKickedOffByAdmin()", false},
    {"logged on again", [](HallCore& h) { h.onKickedOffLogonAgain(); }, "showNotice(HLS_LOGON_AGAIN)",
     "onNotifyKickedOffAgainLogin()", false},
    {"refusal", [](HallCore& h) { h.onServiceBusy(); }, "showNotice(HLS_ROOMSERVER_BUSY)", "", false},
    {"admin message", [](HallCore& h) { h.onAdminMsgToRoom("hi <b>there</b>", 0); }, "",
     "onNotifyAdminMsgToRoom(hi there)", true},
    {"assist servers", [](HallCore& h) { h.onGetAssistSvrOK(2, new _tagASSIST_SERVER[2]()); }, "",
     "onGetAssistSvrOK(2,records)", true},
    {"ignored system message", [](HallCore& h) { h.onSystemMessage("x", 1); }, "", "", false},
    {"ignored hall connect", [](HallCore& h) { h.onHallSocketConnected(); }, "", "", false},
    {"ignored need enter", [](HallCore& h) { h.onNeedEnterGame(); }, "", "", false},
};

}  // namespace

// Every event x scene on stage or not x game delegate set or not.
TEST_F(HallRouting, RoutingMatrixSendsEachEventToSceneGameOrNowhere) {
    // Four passes per row. For "salary" with a game set, the pass on stage expects
    // onQuerySalaryDepositSucceed(40) at the scene and silence at the game, and the pass off stage
    // expects silence at the scene and onNotifyQuerySalary(40) at the game.
    for (const Route& r : kRoutes) {
        for (int onStage = 0; onStage < 2; ++onStage) {
            for (int withGame = 0; withGame < 2; ++withGame) {
                SCOPED_TRACE(std::string(r.name) + (onStage ? " on stage" : " off stage") +
                             (withGame ? " with game" : " without game"));
                // The logs are emptied before init and setCurrentScene, not after, so a stray call
                // made by those two would also break the comparison below.
                scene.clear();
                game.clear();
                // A fresh start first: a connection error of an earlier pass would be shown by the
                // scene coming on stage.
                hall->init(withGame ? &game : nullptr, data.get());
                // Null is passed explicitly for the off-stage passes, so that the scene of an
                // earlier row cannot remain on stage.
                hall->setCurrentScene(onStage ? &scene : nullptr);
                r.fire(*hall);
                const std::string sceneWant = onStage ? r.sceneCall : "";
                EXPECT_EQ(scene.joined(), sceneWant);
                // Without a delegate nothing can be heard, whatever the row says. "admin message"
                // has gameAlways set, so it is expected both on and off stage; "salary refused"
                // has not, so on stage it is expected nowhere.
                const bool gameHears = withGame && (r.gameAlways || !onStage);
                EXPECT_EQ(game.joined(), gameHears ? std::string(r.gameCall) : std::string());
            }
        }
    }
}

// Follows the flag word through a session in one run. The steps build on each other: the flags
// left by one block are the starting point of the next, so reordering them changes the expected
// values.
TEST_F(HallRouting, SessionFlagsFollowTheirEvents) {
    // Two flags that a logon must drop and one that it must keep are set beforehand. Comparing the
    // whole word afterwards shows that the version and hall-lost bits went, the password bit
    // stayed and the logged-on bit came.
    hall->setFlags(HallCore::kFlagVersionChecked | HallCore::kFlagHallLost | HallCore::kFlagPasswordReset);
    hall->onLogonSucceed();
    EXPECT_EQ(hall->getFlags(), HallCore::kFlagLoggedOn | HallCore::kFlagPasswordReset);

    hall->onCheckVersionSucceed();
    hall->onQueryUserGameInfoSucceed();
    hall->onRegUserOk();
    EXPECT_EQ(hall->getFlags(), HallCore::kFlagLoggedOn | HallCore::kFlagPasswordReset |
                                    HallCore::kFlagVersionChecked | HallCore::kFlagUserGameInfo |
                                    HallCore::kFlagRegistered);

    // Asking for the game info again makes the held answer stale, so the flag falls with the
    // request and not first with the reply.
    hall->queryUserGameInfo();
    EXPECT_FALSE(hall->getFlags() & HallCore::kFlagUserGameInfo);

    // The last argument decides the quick sign-up flag: 16 sets it and 1 clears it again. The
    // registered flag, set by onRegUserOk above, falls as soon as a new sign-up starts.
    hall->signUp("n", "p", 0, 0, 16);
    EXPECT_FALSE(hall->getFlags() & HallCore::kFlagRegistered);
    EXPECT_TRUE(hall->getFlags() & HallCore::kFlagQuickSignUp);
    hall->signUp("n", "p", 0, 0, 1);
    EXPECT_FALSE(hall->getFlags() & HallCore::kFlagQuickSignUp);

    // Each of these logs off.
    const std::function<void()> logoffs[] = {
        [this] { hall->onKickedOffByAdmin(); },
        [this] { hall->onKickedOffLogonAgain(); },
        [this] { hall->onNeedLogon(); },
        [this] { hall->onLoginHardIdMisMatch(); },
        [this] { hall->onEnterRoomHardIdMisMatch(); },
        [this] { hall->onResetPasswordHardIdMisMatch(); },
        [this] { hall->login("n", "p"); },
    };
    for (const auto& logoff : logoffs) {
        // The flag is raised again for each entry; otherwise the first logoff would make the
        // checks of the later ones pass without proving anything.
        hall->addFlags(HallCore::kFlagLoggedOn);
        logoff();
        EXPECT_FALSE(hall->getFlags() & HallCore::kFlagLoggedOn);
    }

    // Cleared first, so that the check below can only be met by the event itself.
    hall->clearFlags(HallCore::kFlagHallLost);
    hall->onHallSocketError();
    EXPECT_TRUE(hall->getFlags() & HallCore::kFlagHallLost);
}

namespace {

// Builds a room from a record. The memset matters because just some fields are filled in here, and
// the rest would otherwise hold stack garbage. The area id is stored in the record too, so it
// should match the area the room is added to.
IRoom* room(int id, int areaId, int layOrder, int port = 0, int gamePort = 0) {
    _tagROOM r;
    std::memset(&r, 0, sizeof r);
    r.roomId = id;
    r.areaId = areaId;
    r.layOrder = layOrder;
    r.port = port;
    r.gamePort = gamePort;
    std::strcpy(r.gameIp, "127.0.0.1");
    return IRoom::createWithRecord(r);
}

// Builds an area and adds the rooms in list order, which is the walk order that the sorting and
// lookup tests rely on. The name is given as GBK bytes.
IArea* area(int id, std::initializer_list<IRoom*> rooms, const char* gbName = "") {
    _tagAREA a;
    std::memset(&a, 0, sizeof a);
    a.areaId = id;
    // Copies at most one byte less than the field holds, so the last byte stays zero from the
    // memset and a long name is still terminated.
    std::strncpy(a.areaName, gbName, sizeof a.areaName - 1);
    IArea* result = IArea::createWithRecord(a);
    for (IRoom* r : rooms) result->addRoom(r);
    return result;
}

// Reduces a room list to its ids, so that order and content can be compared in one step. The cast
// is unchecked: the array must hold nothing but rooms.
std::vector<int> ids(engine::Array* rooms) {
    std::vector<int> out;
    for (engine::Ref* r : *rooms) out.push_back(static_cast<IRoom*>(r)->getRoomId());
    return out;
}

}  // namespace

// Rooms of all areas are merged into one list sorted by lay order. A key already taken is raised
// by 1000 until it is free, so rooms with equal orders keep the order in which they were walked.
TEST_F(HallRouting, RoomsListInOrderKeysWithEqualOrdersPushedBackByThousands) {
    struct Case {
        const char* name;
        std::vector<std::vector<std::pair<int, int>>> areas;  // (room id, lay order) per area
        std::vector<int> want;
    };
    // In the first case the keys become 5, then 1005 because 5 is taken, then 2005 because 1005 is
    // now taken too. In the third they are 5, 1005 and 900, so room 3 overtakes room 2. In the
    // last, INT_MAX + 1000 wrapped to a negative int would put room 2 ahead of room 3, whose key
    // is 0.
    const Case cases[] = {
        {"5, 5, 1005 keep walk order", {{{1, 5}, {2, 5}}, {{3, 1005}}}, {1, 2, 3}},
        {"lower order first", {{{1, 30}}, {{2, 10}, {3, 20}}}, {2, 3, 1}},
        {"a pushed key passes a later one", {{{1, 5}, {2, 5}, {3, 900}}}, {1, 3, 2}},
        {"largest orders do not wrap", {{{1, INT_MAX}, {2, INT_MAX}}, {{3, 0}}}, {3, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Array* areas = engine::Array::create();
        int areaId = 1;
        for (const auto& a : c.areas) {
            IArea* ar = area(areaId, {});
            for (const auto& r : a) ar->addRoom(room(r.first, areaId, r.second));
            areas->addObject(ar);
            ++areaId;
        }
        hall->setAreas(areas);
        EXPECT_EQ(ids(hall->getRooms()), c.want);
    }
}

// Listed ports are not the ports to connect to: the room port gets 1000 added and the game port
// 20000. A result outside 1 to 65535 is given as an empty string.
TEST_F(HallRouting, PortsOfTheCurrentRoom) {
    struct Case {
        int port, gamePort;
        const char* roomPort;
        const char* gameServerPort;
    };
    // The rows sit on the edges: 64535 + 1000 = 65535 is the last valid port and 64536 one too
    // many; -1000 gives 0, which is refused, and -999 gives 1. A room port of 0 is a case of its
    // own and yields 31629, not 1000. INT_MAX shows that the sum must not wrap into the valid
    // range.
    const Case cases[] = {
        {0, 0, "31629", "20000"}, {1000, 1, "2000", "20001"}, {64535, 45535, "65535", "65535"},
        {64536, 45536, "", ""},   {-1000, -20000, "", ""},    {INT_MAX, INT_MAX, "", ""},
        {-999, -19999, "1", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.port);
        engine::Array* areas = engine::Array::create();
        areas->addObject(area(3, {room(8, 3, 0, c.port, c.gamePort)}));
        hall->setAreas(areas);
        ASSERT_NE(hall->setCurrentRoomById(8), nullptr);
        EXPECT_EQ(hall->getRoomPort(), c.roomPort);
        EXPECT_EQ(hall->getGamePort(), c.gameServerPort);
        EXPECT_EQ(hall->getRoomIp(), "127.0.0.1");
    }
    // An unknown id does not leave the former room selected: it clears the selection, so the port
    // turns empty and both ids read 0.
    EXPECT_EQ(hall->setCurrentRoomById(99), nullptr);
    EXPECT_EQ(hall->getRoomPort(), "");
    EXPECT_EQ(hall->getCurrentAreaId(), 0);
    EXPECT_EQ(hall->getCurrentRoomId(), 0);
    // The lobby's shown area is its own: it leaves the protocol's current area (the room's) alone.
    ASSERT_NE(hall->setCurrentRoomById(8), nullptr);
    hall->setShownAreaId(5);
    hall->setAreaRoomsShown(true);
    EXPECT_EQ(hall->getCurrentAreaId(), 3);
    EXPECT_EQ(hall->getShownAreaId(), 5);
    EXPECT_TRUE(hall->isAreaRoomsShown());
}

// A port out of range after its offset ends in the connection error, not in a connect.
TEST_F(HallRouting, OutOfRangeRoomPortGivesTheConnectionError) {
    // Makes the controller the delegate of the core, so that an error raised in connectRoom comes
    // back through it to the scene.
    core->init(hall, &data->getConfig());
    engine::Array* areas = engine::Array::create();
    // 65000 + 1000 = 66000 lies above 65535, so getRoomPort returns an empty string and that is
    // what connectRoom receives.
    areas->addObject(area(3, {room(8, 3, 0, 65000)}));
    hall->setAreas(areas);
    hall->setCurrentRoomById(8);
    core->connectRoom(hall->getRoomIp().c_str(), hall->getRoomPort().c_str());
    EXPECT_EQ(scene.count("processConnectError()"), 1);
    EXPECT_FALSE(core->impl()->hasRoomClient());
}

// A tag runs from a '<' to the next '>' and is removed with both signs. Nesting is not understood:
// in "<a<b>c>d" the first '<' pairs with the first '>', which leaves "c>d". A '<' that finds no
// partner stays, and so does a '>' that none opened.
TEST_F(HallRouting, AdministratorMarkupIsStripped) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"plain text", "plain text"},
        {"<b>bold</b> text", "bold text"},
        {"a<x>b<y>c", "abc"},
        {"a>b<c>d", "a>bd"},
        {"unclosed <tag", "unclosed <tag"},
        {"<a<b>c>d", "c>d"},
        {"<>", ""},
        {"", ""},
        {"x<", "x<"},
    };
    for (const Case& c : cases) EXPECT_EQ(HallCore::stripMarkup(c.in), c.out) << c.in;
}

TEST_F(HallRouting, AreaLookups) {
    engine::Array* areas = engine::Array::create();
    // "Area" and the GBK bytes of U+4E2D U+6587.
    areas->addObject(area(7, {room(70, 7, 0), room(71, 7, 0)}, "Area"));
    // The name goes in as GBK but is looked up further down as UTF-8, so the two forms must meet
    // through a conversion. Room 71 is put in this area as well, to make the lookup by room id
    // ambiguous.
    areas->addObject(area(9, {room(71, 9, 0)}, "\xd6\xd0\xce\xc4"));
    hall->setAreas(areas);
    EXPECT_EQ(hall->findAreaById(9)->getAreaId(), 9);
    EXPECT_EQ(hall->findAreaById(8), nullptr);
    EXPECT_EQ(hall->findAreaByName("\xe4\xb8\xad\xe6\x96\x87")->getAreaId(), 9);
    EXPECT_EQ(hall->findAreaByName("Nowhere"), nullptr);
    EXPECT_EQ(hall->getRoomById(71)->getAreaId(), 7);  // the first in area order
    // The unit salary depends on the area list: it reads 0 once a list has been set and 1 after
    // the list is set to null. Inserting an area into the missing list starts a new one and leaves
    // the 1 as it is.
    EXPECT_EQ(hall->getUnitSalary(), 0);
    hall->insertArea(area(11, {}));
    EXPECT_EQ(hall->getAreas()->count(), 3u);

    hall->setAreas(nullptr);
    EXPECT_EQ(hall->getUnitSalary(), 1);
    hall->insertArea(area(5, {}));
    EXPECT_EQ(hall->getAreas()->count(), 1u);
    EXPECT_EQ(hall->getUnitSalary(), 1);
}

// Room answers come one per area. With areas 7 and 9, the first answer fills area 7 and the
// second, though empty, completes area 9. An empty answer therefore has to count as progress, or
// loading would never end for an area without rooms.
TEST_F(HallRouting, RoomsOfAnAreaJoinItAndAnEmptyAnswerMovesOn) {
    engine::Array* areas = engine::Array::create();
    areas->addObject(area(7, {}));
    areas->addObject(area(9, {}));
    hall->onGetAreasSucceed(areas);
    EXPECT_FALSE(hall->isRoomsLoaded());
    engine::Array* rooms = engine::Array::create();
    rooms->addObject(room(70, 7, 0));
    hall->onGetRoomsSucceed(rooms);
    EXPECT_FALSE(hall->isRoomsLoaded());
    hall->onGetRoomsSucceed(engine::Array::create());
    EXPECT_TRUE(hall->isRoomsLoaded());
    EXPECT_EQ(hall->findAreaById(7)->getRooms()->count(), 1u);
    // The scene is told twice in total: when the areas arrive and when the last area is answered.
    // The answer for area 7 alone causes no call.
    EXPECT_EQ(scene.joined(), "onGetAreasSucceed() onGetRoomsFinished()");
}

TEST_F(HallRouting, ShopAnswersReachTheShopOnlyWhileItListens) {
    hall->onQueryWealthSucceed(12.5);
    hall->onExchangeWealthSucceed();
    // The length 7 covers the bytes behind the embedded zero, yet the text ends at that zero, so
    // both listeners get "no". Code 20 goes to the shop and also to the scene, while code 3 goes
    // to the scene alone.
    hall->onErrorInformation(20, "no\0tail", 7);
    hall->onErrorInformation(3, "other", 5);
    EXPECT_EQ(pay.joined(),
              "onQueryWealthResultSucceed(12.50) onExchangeWealthResultSucceed() "
              "onQueryWealthResultFailed(10100,no)");
    EXPECT_EQ(scene.joined(), "showNotice(no) showNotice(other)");

    // With the listener gone, the same kind of answers must find nobody to call. The log is
    // cleared after that, so the final check covers just the two calls below.
    data->getPayWrap()->setResultListener(nullptr);
    pay.clear();
    hall->onQueryWealthSucceed(1);
    hall->onErrorInformation(25, "x", 1);
    EXPECT_EQ(pay.joined(), "");
}

// The second argument picks the direction: 0 adds to the deposit, 1 takes from it and 2 changes
// nothing. From 1000 the steps give 1300, then 800, then 800 again. Adding INT_MAX to 800 stops at
// INT_MAX instead of wrapping, and the returned value is also the one kept in the core.
TEST_F(HallRouting, SafeBoxMovesChangeTheCachedDeposit) {
    IUserGameInfo* info = core->getUserGameInfo();
    info->setDepoist(1000);
    core->updateUserGameInfo(info);
    EXPECT_EQ(hall->onUpdateDeposit(300, 0), 1300);
    EXPECT_EQ(hall->onUpdateDeposit(500, 1), 800);
    EXPECT_EQ(hall->onUpdateDeposit(500, 2), 800);
    EXPECT_EQ(hall->onUpdateDeposit(INT_MAX, 0), INT_MAX);
    EXPECT_EQ(core->getUserGameInfo()->getDeposit(), INT_MAX);
}

// The total in the record replaces the old value and is not added to it. Kind 1 writes the score
// for both targets tried, kind 0 writes the deposit just for target 2, and kind 3 changes neither.
// The scene gets the record in all five cases, applied or not.
TEST_F(HallRouting, PayResultAppliesOnlyScoreOrGamePurse) {
    struct Case {
        int kind, target;
        int deposit, score;
    };
    const Case cases[] = {{1, 2, 100, 555}, {1, 1, 100, 555}, {0, 2, 555, 7}, {0, 1, 100, 7}, {3, 2, 100, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind * 10 + c.target);
        IUserGameInfo* info = core->getUserGameInfo();
        // Both values are put back before each case, since the one before may have overwritten
        // them with 555.
        info->setDepoist(100);
        info->setScore(7);
        core->updateUserGameInfo(info);
        _tagPAY_RESULT result;
        std::memset(&result, 0, sizeof result);
        result.kind = c.kind;
        result.target = c.target;
        result.total = 555;
        scene.clear();
        hall->onPayResult(&result);
        EXPECT_EQ(core->getUserGameInfo()->getDeposit(), c.deposit);
        EXPECT_EQ(core->getUserGameInfo()->getScore(), c.score);
        EXPECT_EQ(scene.joined(), "onPayResult(record)");
    }
}

// Status 1 asks for the update without looking at the reminder here, whereas the answer for status
// 2 follows the stored "remindupdate" setting: 1 after a reset, 0 once the setting is 0. The build
// number check follows the same setting.
TEST_F(HallRouting, HallUpdateQuestions) {
    EXPECT_EQ(hall->needUpdateHall(), 0);
    hall->setHallUpdateStatus(1);
    EXPECT_EQ(hall->needUpdateHall(), 1);
    hall->setHallUpdateStatus(2);
    hall->resetRemindUpdate();
    EXPECT_EQ(hall->needUpdateHall(), 1);
    engine::UserDefault::getInstance()->setIntegerForKey("remindupdate", 0);
    EXPECT_EQ(hall->needUpdateHall(), 0);
    EXPECT_FALSE(hall->needCheckBuildNO());
    hall->resetRemindUpdate();
    EXPECT_TRUE(hall->needCheckBuildNO());
}
