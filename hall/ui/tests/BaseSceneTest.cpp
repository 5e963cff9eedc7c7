/*
 * Drives a hall scene on a test stage with real touches and back-key presses, and checks how
 * dialogs, the waiting overlay and HallCore work together. HallCore finds the scene on stage and
 * passes notices to it, the scene turns them into dialogs, and a dialog's listeners call back into
 * hooks that the probe scene writes to its log. Hall events take another way, through the game
 * delegate given to HallCore. One test replaces the fixture's core with one connected to a local
 * hall server, and the last runs the listeners with no scene at all.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "hall/core/CoreImpl.h"
#include "hall/core/GameDelegate.h"
#include "hall/core/HallCore.h"
#include "hall/core/ICore.h"
#include "hall/core/StringUtils.h"
#include "hall/ui/BaseScene.h"
#include "hall/ui/DepositNotDlg.h"
#include "hall/ui/HallDialogListeners.h"
#include "hall/ui/InfoDialog.h"
#include "platform/engine/controls/ControlButton.h"
#include "platform/engine/input/Menu.h"
#include "platform/engine/input/MenuItem.h"
#include "platform/engine/nodes/LabelTTF.h"
#include "platform/engine/services/FileUtils.h"
#include "testing/InputStageTest.h"
#include "testing/TouchDriver.h"
#include "testing/standins/HallTestbed.h"
#include "testing/ui/UiPackage.h"

using engine::Point;
using testing_support::TouchDriver;

namespace {

const Point kMenuItem(640, 650);
// The box sits at (640, 360) and its buttons 113 below that: one button in the middle, or two at
// 133 to either side, the positive one on the right.
const Point kOk(640, 360 - 113);
const Point kRight(640 + 133, 360 - 113);
const Point kLeft(640 - 133, 360 - 113);

// Only hall events are kept, in order; the other answers are neutral values that the interface
// demands.
struct EventRecorder : GameDelegate {
    void onNotifyAdminMsgToRoom(const char*) override {}
    engine::Layer* getSettingLayer() override { return nullptr; }
    const char* getPointLevel(int) override { return ""; }
    const char* getDepositLevel(int) override { return ""; }
    int GetQuickStartRoomID(engine::Array*) override { return 0; }
    void recordHallEvent(int event) override { events.push_back(event); }
    std::vector<int> events;
};

// A hall screen with one menu item, the back key enabled and its hooks counted.
class ProbeScene : public BaseScene {
public:
    // core_ is set before init() runs, so anything called from there can already read it.
    static ProbeScene* create(ICore* core) {
        ProbeScene* scene = new ProbeScene();
        scene->core_ = core;
        return engine::finishCreate(scene, scene->init());
    }
    bool init() override {
        if (!BaseScene::init()) return false;
        engine::MenuItem* item = engine::MenuItem::create([this](engine::Ref*) { log.push_back("menu"); });
        // The item gets its touch area from this size: centred on kMenuItem it covers x 540 to 740
        // and y 620 to 680.
        item->setContentSize(engine::Size(200, 60));
        item->setAnchorPoint(Point(0.5f, 0.5f));
        item->setPosition(kMenuItem);
        engine::Menu* menu = engine::Menu::create(item, nullptr);
        // With the menu at the origin the item's position is also its stage position, which is
        // where the tests tap.
        menu->setPosition(Point(0, 0));
        addChild(menu);
        setKeypadEnabled(true);
        return true;
    }
    // Each hook leaves its own text in the log, with the amount where there is one, so one
    // comparison proves both which hook ran and what it was given.
    void onKeyBackClicked() override { log.push_back("back"); }
    void onConnectErrorPositiveClick() override { log.push_back("connectErrorOk"); }
    void onMoveDepositPositiveClick(int amount) override { log.push_back("move " + std::to_string(amount)); }
    void onStartupSkyPayPositiveClick(int amount) override { log.push_back("pay " + std::to_string(amount)); }
    std::vector<std::string> log;
};

class HallSceneBase : public testing_support::InputStageTest {
protected:
    void SetUp() override {
        InputStageTest::SetUp();
        ASSERT_TRUE(art_.addHallArt());
        // The package's own string table, reached as an absolute search path beside the art.
        engine::FileUtils::getInstance()->addSearchPath(std::string(HC_SOURCE_DIR) + "/res/mhall");
        // Drops the string table cached so far, so that the texts are loaded again through the
        // search path just added.
        StringUtils::purgeStringUtils();
        // Makes game_ the delegate that receives the hall events. It has to come before the scene
        // enters the stage and registers with HallCore.
        HallCore::sharedHallCore()->init(&game_, nullptr);
        core_.reset(new ICore(CoreImpl::create()));
        scene_ = ProbeScene::create(core_.get());
        ASSERT_NE(scene_, nullptr);
        stage_->addChild(scene_);
        step(0.0f);
    }
    // HallCore outlives the fixture, so it must let go of game_ before that member is destroyed.
    // The scene leaves first, while HallCore is still set up.
    void TearDown() override {
        if (scene_->getParent()) scene_->removeFromParent();
        HallCore::sharedHallCore()->init(nullptr, nullptr);
        StringUtils::purgeStringUtils();
        InputStageTest::TearDown();
    }
    // Null when no child has the dialog tag, and also when the tagged child is of some other type.
    InfoDialog* dialog() const {
        return dynamic_cast<InfoDialog*>(scene_->getChildByTag(BaseScene::kDialogTag));
    }
    // Counts by tag, because a lookup by tag returns a single child and would hide a second
    // dialog.
    int dialogCount() const {
        int n = 0;
        for (engine::Node* child : scene_->getChildren())
            n += child->getTag() == BaseScene::kDialogTag ? 1 : 0;
        return n;
    }

    testing_support::UiPackage art_;
    EventRecorder game_;
    std::unique_ptr<ICore> core_;
    ProbeScene* scene_ = nullptr;
};

TEST_F(HallSceneBase, RegisteredWithTheControllerExactlyWhileOnStage) {
    EXPECT_EQ(HallCore::sharedHallCore()->getCurrentScene(), scene_);
    EXPECT_EQ(scene_->getChildByTag(BaseScene::kWaitingTag), scene_->getUnexpectionLayer());
    EXPECT_EQ(scene_->getUnexpectionLayer()->getZOrder(), BaseScene::kWaitingZOrder);
    // The stage holds the scene's reference, so this one keeps it alive between removal and
    // return. It is given back once the stage owns the scene again.
    scene_->retain();
    scene_->removeFromParent();
    EXPECT_EQ(HallCore::sharedHallCore()->getCurrentScene(), nullptr);
    stage_->addChild(scene_);
    scene_->release();
    EXPECT_EQ(HallCore::sharedHallCore()->getCurrentScene(), scene_);
}

// The back key has three outcomes in order of precedence: ignored while waiting, then closing an
// open dialog, and only with neither of them the scene's own action.
TEST_F(HallSceneBase, BackKeyClosesTheDialogFirstAndDoesNothingWhileWaiting) {
    TouchDriver::backKey();
    EXPECT_EQ(scene_->log, std::vector<std::string>({"back"}));

    scene_->showDialog("x", nullptr, nullptr);
    TouchDriver::backKey();
    EXPECT_EQ(dialog(), nullptr) << "the dialog closes";
    EXPECT_EQ(scene_->log.size(), 1u) << "without the scene's own back action";

    scene_->showDialog("y", nullptr, nullptr);
    scene_->showWaitingProcess(2.0f, 20.0f, 0);
    TouchDriver::backKey();
    EXPECT_NE(dialog(), nullptr) << "while waiting not even the dialog closes";
    EXPECT_EQ(scene_->log.size(), 1u);
    scene_->hideWaitingProcess();
    TouchDriver::backKey();
    EXPECT_EQ(dialog(), nullptr);
}

TEST_F(HallSceneBase, WaitingTimeOutEndToEndOverLoopback) {
    testing_support::HallTestbed bed(HC_PYTHON, HC_SOURCE_DIR);
    ASSERT_TRUE(art_.addHallArt());  // the testbed took the package root for its own files
    engine::FileUtils::getInstance()->setPackageRoot(art_.dir().path());
    engine::FileUtils::getInstance()->addSearchPath(std::string(HC_SOURCE_DIR) + "/res/mhall");
    ASSERT_TRUE(bed.startHall());
    ASSERT_TRUE(bed.writeHallList(bed.hall.port() - 1000));
    ASSERT_TRUE(bed.connectHall());
    int conn = bed.hall.lastConnection();
    // The scene needs an ICore over the testbed's connected core, as the fixture's core_ has no
    // connection that could be closed.
    ICore facade(bed.core);
    ProbeScene* scene = ProbeScene::create(&facade);
    // The old scene leaves before the new one enters, because leaving the stage ends a scene's
    // registration with HallCore. scene_ is repointed so that dialog() and TearDown() work on the
    // new scene.
    scene_->removeFromParent();
    scene_ = scene;
    stage_->addChild(scene);
    step(0.0f);

    TouchDriver::tap(kMenuItem);
    EXPECT_EQ(scene->log, std::vector<std::string>({"menu"}));
    scene->showWaitingProcess(2.0f, 20.0f, 0);
    TouchDriver::tap(kMenuItem);
    EXPECT_EQ(scene->log.size(), 1u) << "the waiting overlay swallows the menu's touches";
    // The limit given above is 20 seconds. After 19 steps of one second nothing has happened; two
    // more make 21 and pass it.
    step(1.0f, 19);
    EXPECT_EQ(dialog(), nullptr);
    step(1.0f, 2);

    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->getTextLabel()->getString(), StringUtils::getStringById("HLS_DISCONNECTION"));
    EXPECT_FALSE(std::string(StringUtils::getStringById("HLS_DISCONNECTION")).empty());
    EXPECT_EQ(dialog()->getNegativeButton(), nullptr) << "one OK button";
    EXPECT_NE(dynamic_cast<ConnectErrorListener*>(dialog()->getPositiveListener()), nullptr);
    EXPECT_FALSE(scene->isUnexpectionLayerVisible());
    EXPECT_TRUE(bed.hall.wire().waitClosed(conn, 3000)) << "the hall connection was closed";

    TouchDriver::tap(kMenuItem);
    EXPECT_EQ(scene->log.size(), 1u) << "the message box now swallows";
    // The tap on OK must reach the scene's hook through ConnectErrorListener and also close the
    // box, after which the menu hears touches again.
    TouchDriver::tap(kOk);
    step(0.0f);
    EXPECT_EQ(scene->log.back(), "connectErrorOk");
    EXPECT_EQ(dialog(), nullptr);
    TouchDriver::tap(kMenuItem);
    EXPECT_EQ(scene->log.back(), "menu");
}

TEST_F(HallSceneBase, OneDialogAtATimeAndNoticesBecomeListeners) {
    int firstCalls = 0;
    struct Counting : OnPositiveClickListener {
        explicit Counting(int* n) : n_(n) {}
        void onPositiveClick() override { ++*n_; }
        int* n_;
    };
    Counting* first = new Counting(&firstCalls);
    // The dialog keeps its own reference to a listener, so the creator's one is left to the pool.
    first->autorelease();
    scene_->showDialog("first", first, nullptr);
    scene_->showDialog("second", nullptr, nullptr);
    EXPECT_EQ(dialogCount(), 1);
    EXPECT_EQ(dialog()->getTextLabel()->getString(), "second");
    EXPECT_EQ(firstCalls, 0) << "replaced without calling its listeners";

    // Each button carries its own amount. The button kind selects the listener, and the listener
    // hands the amount to the matching scene hook: a tap on the right gives "move 500", one on the
    // left "pay 300".
    HallNotice notice;
    notice.text = "low";
    notice.positive = NoticeButton::MoveSafeBoxDeposit;
    notice.positiveValue = 500;
    notice.negative = NoticeButton::StartupSkyPay;
    notice.negativeValue = 300;
    struct Case {
        Point tap;
        const char* heard;
    } cases[] = {{kRight, "move 500"}, {kLeft, "pay 300"}};
    for (const Case& c : cases) {
        HallCore::sharedHallCore()->showNotice(notice);
        ASSERT_NE(dialog(), nullptr);
        ASSERT_NE(dialog()->getNegativeButton(), nullptr);
        TouchDriver::tap(c.tap);
        step(0.0f);
        EXPECT_EQ(scene_->log.back(), c.heard);
        EXPECT_EQ(dialog(), nullptr);
    }
    // The flag outranks the text and buttons still set in the notice: the base scene then opens
    // nothing, not even the ordinary box.
    notice.depositNotEnough = true;
    HallCore::sharedHallCore()->showNotice(notice);
    EXPECT_EQ(dialog(), nullptr) << "the base shows no deposit box; the lobby does";
}

TEST_F(HallSceneBase, LostConnectionAndSameMachineRegistration) {
    scene_->processConnectError();
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->getTextLabel()->getString(), StringUtils::getStringById("HLS_DISCONNECTION"));
    EXPECT_NE(dynamic_cast<ConnectErrorListener*>(dialog()->getPositiveListener()), nullptr);

    scene_->onContinueReg();
    // Comparing the whole list also shows that the connection error before it recorded no event.
    EXPECT_EQ(game_.events, std::vector<int>({79}));
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->getTextLabel()->getString(), StringUtils::getStringById("HLS_REG_SAME_MACHINE"));
    TouchDriver::tap(Point(20, 20));
    EXPECT_EQ(dialog(), nullptr) << "no listeners: a touch outside closes it";

    // The base scene doesn't open this box itself, so it is added by hand with the usual dialog
    // tag and z-order.
    DepositNotDlg* box = DepositNotDlg::create("low", nullptr, nullptr);
    scene_->addChild(box, BaseScene::kDialogZOrder, BaseScene::kDialogTag);
    step(0.0f);
    // The close handler is called directly, without a touch; it adds event 74 after the 79 from
    // before.
    box->onClose(nullptr, 0);
    EXPECT_EQ(game_.events, std::vector<int>({79, 74}));
}

// Listeners made without a scene must ignore the click. Amounts and kinds don't matter here, only
// that nothing is dereferenced.
TEST(HallDialogListeners, NullSceneDoesNothingAndOnlyWebAddressesOpen) {
    ConnectErrorListener::create(nullptr)->onPositiveClick();
    MoveSafeBoxDeposit::create(nullptr, 5)->onPositiveClick();
    StartupSkyPay::create(nullptr, 5)->onNegativeClick();
    GameContinueListener::create(nullptr)->onNegativeClick();
    struct Case {
        const char* url;
        bool opens;
    } cases[] = {
        {"http://example.org/a", true},
        {"HTTPS://example.org", true},
        {"https://", false},
        {"javascript:alert(1)", false},
        {"file:///data/x", false},
        {"intent://scan#Intent", false},
        {"", false},
        {" http://x", false},
    };
    for (const Case& c : cases) EXPECT_EQ(ActiveListener::isWebAddress(c.url), c.opens) << c.url;
    EXPECT_EQ(ActiveListener::create("http://a.b")->getUrl(), "http://a.b");
    // These objects are autoreleased and no frame runs in this test to drain the pool, so it is
    // emptied by hand.
    engine::AutoreleasePool::instance().clear();
}

}  // namespace
