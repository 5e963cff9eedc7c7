// The login layer, the sign-in dialogs and the lobby's local login rules on the package's art and
// texts, without a hall connection.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "hall/core/CoreImpl.h"
#include "hall/core/HallCore.h"
#include "hall/core/HallRecords.h"
#include "hall/core/ICore.h"
#include "hall/core/IUserGameInfo.h"
#include "hall/core/UserData.h"
#include "hall/scenes/LoginInfoDialog.h"
#include "hall/scenes/LoginLayer.h"
#include "hall/scenes/NetworkErrorDialog.h"
#include "hall/scenes/QuickSignupResultDialog.h"
#include "hall/scenes/RoomScene.h"
#include "hall/scenes/SignupScene.h"
#include "hall/ui/Base64.h"
#include "hall/ui/DialogBase.h"
#include "hall/ui/InfoDialog.h"
#include "hall/ui/Toast.h"
#include "platform/engine/base/Settings.h"
#include "platform/engine/controls/ControlButton.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/input/Menu.h"
#include "platform/engine/input/MenuItemToggle.h"
#include "platform/engine/nodes/LabelTTF.h"
#include "platform/engine/nodes/Scene.h"
#include "platform/engine/services/UserDefault.h"
#include "platform/engine/web/WebView.h"
#include "testing/TouchDriver.h"
#include "testing/lobby/LobbyPackage.h"
#include "testing/netutil/Bytes.h"

namespace {

using engine::Point;

// The count is public so a test can read it directly. The tests read it before their next step(0),
// while the autoreleased object is still at hand.
class Counting : public OnPositiveClickListener {
public:
    static Counting* make() {
        auto* l = new Counting();
        l->autorelease();
        return l;
    }
    void onPositiveClick() override { ++clicks; }
    int clicks = 0;
};

// The same counter for the negative side. It is a separate type because the two dialog buttons
// take different listener interfaces.
class CountingNegative : public OnNegativeClickListener {
public:
    static CountingNegative* make() {
        auto* l = new CountingNegative();
        l->autorelease();
        return l;
    }
    void onNegativeClick() override { ++clicks; }
    int clicks = 0;
};

// Every callback appends to one string, so a single comparison checks the order of the calls as
// well as their arguments. Each entry ends with a space, and so does the text a test expects.
class RecordingLoginListener : public OnLoginLayerListener {
public:
    void onLoginClicked(const char* name, const char* password) override {
        calls += std::string("login(") + name + "," + password + ") ";
    }
    void onSignUpClicked() override { calls += "signUp "; }
    void onQuickSignUpClicked() override { calls += "quick "; }
    void onLostPwdClicked(const char* name) override { calls += std::string("lost(") + name + ") "; }
    std::string calls;
};

// Byte i is (i * 29 + seed) mod 256, handed back as hex text. With seed 5 the bytes run 5, 34, 63
// and so on, and byte 9 wraps from 266 to 10. As 29 is odd, 256 bytes in a row are all different,
// so the 256-byte table holds each byte value exactly once.
std::string hexBytes(size_t n, int seed) {
    std::string b(n, '\0');
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<char>((i * 29 + static_cast<size_t>(seed)) & 0xFF);
    return testing_support::hexOf(b);
}

// Gives each test the lobby package, the saved-account settings and an empty running scene. The
// core is shared by the whole process, so whatever a test puts into it must be taken back in
// TearDown.
class SignInDialogs : public testing_support::LobbyPackageTest {
protected:
    void SetUp() override {
        LobbyPackageTest::SetUp();
        engine::Settings& s = engine::Settings::instance();
        // These settings go in before the test body runs, so a test that saves accounts or
        // encrypts a name does so with them in place.
        s.set("saved_account_table", hexBytes(256, 5));
        s.set("saved_account_fill", "33");
        s.set("saved_account_md5_state", hexBytes(16, 9));
        scene = engine::Scene::create();
        engine::Director::getInstance()->replaceScene(scene);
        // A step of zero seconds follows each replaceScene in these tests, so the Director has
        // dealt with the new scene before anything is tapped or looked up in it.
        step(0);
    }
    void TearDown() override {
        // The empty record has status 0. One test leaves status 3 in the shared core, which
        // refuses every login, and without this reset the state would reach the tests after it.
        _tagINTERNAL_VERSION none{};
        ICore::sharedCore()->updateAppVersion(&none);
        LobbyPackageTest::TearDown();
    }
    // Goes through the touch path instead of calling a handler, so priorities and swallowing are
    // tested too. The point is five units inside the node's own corner: an unscaled node with its
    // lower-left corner at (100, 50) is tapped at (105, 55).
    static void tapOn(engine::Node* node) {
        testing_support::TouchDriver::tap(node->convertToWorldSpace(Point(5, 5)));
    }
    // Builds a new lobby on every call and makes it the running scene. The lobby layer has to be
    // the scene's first child. If that child is of another type the cast gives null, which is why
    // callers assert on the result.
    RoomScene* enterLobby() {
        engine::Scene* s = RoomScene::scene(true);
        engine::Director::getInstance()->replaceScene(s);
        step(0);
        return dynamic_cast<RoomScene*>(s->getChildren()[0]);
    }
    // Parent for the dialogs under test. Tests that call enterLobby put another scene in its place
    // and do not use this pointer afterwards.
    engine::Scene* scene = nullptr;
};

}  // namespace

TEST_F(SignInDialogs, LoginInfoDialogShowsOneCentredButtonUnlessBothListenersAreGiven) {
    // All four combinations of listeners. Only the first, with both given, may show two buttons.
    const struct {
        bool positive;
        bool negative;
        bool twoButtons;
    } cases[] = {{true, true, true}, {true, false, false}, {false, true, false}, {false, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.positive) + std::to_string(c.negative));
        Counting* yes = c.positive ? Counting::make() : nullptr;
        CountingNegative* no = c.negative ? CountingNegative::make() : nullptr;
        LoginInfoDialog* d = LoginInfoDialog::create("text", yes, no, "OK", "Cancel");
        ASSERT_NE(d, nullptr);
        scene->addChild(d);
        EXPECT_EQ(d->getTouchPriority(), -20128);
        // The button has to sit 128 below its dialog, at -20256.
        EXPECT_EQ(d->getPositiveButton()->getTouchPriority(), -20128 - 128);
        EXPECT_EQ(d->getNegativeButton()->isVisible(), c.twoButtons);
        const float cx = 640;
        if (c.twoButtons) {
            // With two buttons the inner edges lie at 595 and 685, a gap of 90 centred on 640. A
            // single button has its own middle at 640 instead.
            EXPECT_EQ(d->getPositiveButton()->boundingBox().getMaxX(), cx - 45);
            EXPECT_EQ(d->getNegativeButton()->boundingBox().getMinX(), cx + 45);
        } else {
            EXPECT_EQ(d->getPositiveButton()->boundingBox().getMidX(), cx);
        }
        // The height is 305 in every case, so the number of buttons moves them only sideways.
        EXPECT_EQ(d->getPositiveButton()->getPosition().y, 360 - 55);
        tapOn(d->getPositiveButton());
        // The tap has to close the dialog even when no listener was given.
        EXPECT_EQ(d->getParent(), nullptr);  // closed
        if (yes) {
            EXPECT_EQ(yes->clicks, 1);
        }
        // When only a negative listener is given, the one visible button is still the positive
        // one, so the tap must not reach that listener.
        if (no) {
            EXPECT_EQ(no->clicks, 0);
        }
        step(0);
    }
}

TEST_F(SignInDialogs, QuickSignupResultButtonsRecordTheirEventsAndCallOnlyTheirListener) {
    // The positive button stands for "later" and records event 12, the negative one for "now" and
    // records event 11.
    const struct {
        bool later;
        const char* event;
    } cases[] = {{true, "recordHallEvent(12)"}, {false, "recordHallEvent(11)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.event);
        Counting* later = Counting::make();
        CountingNegative* now = CountingNegative::make();
        QuickSignupResultDialog* d = QuickSignupResultDialog::create(later, now);
        ASSERT_NE(d, nullptr);
        scene->addChild(d, 1000);
        // The account name is 25 characters long, so the dialog is also filled with a long name
        // before its buttons are tapped.
        d->setAccountAndPwd("guest12345678901234567890", "pw35007");
        // Touches outside the buttons are swallowed: the dialog stays.
        testing_support::TouchDriver::tap(Point(20, 20));
        ASSERT_EQ(d->getParent(), scene);
        // Cleared after the outside tap, so the comparison below sees only what the button itself
        // records.
        game.calls.clear();
        tapOn(c.later ? d->getPositiveButton() : d->getNegativeButton());
        EXPECT_EQ(d->getParent(), nullptr);
        EXPECT_EQ(game.joined(), c.event);
        // Both counters are checked, so a button that called both listeners would fail as surely
        // as one that called none.
        EXPECT_EQ(later->clicks, c.later ? 1 : 0);
        EXPECT_EQ(now->clicks, c.later ? 0 : 1);
        step(0);
    }
}

TEST_F(SignInDialogs, NetworkErrorDialogUsesThePlainButtonsOnBothSides) {
    NetworkErrorDialog* d = NetworkErrorDialog::create("offline?", OnPositiveClickListener::create(),
                                                       OnNegativeClickListener::create());
    ASSERT_NE(d, nullptr);
    // One state is checked on each side: the normal sprite on the right and the pressed sprite on
    // the left.
    EXPECT_STREQ(d->getRightButtonNormalSprite(), "all_button_normal.png");
    EXPECT_STREQ(d->getLeftButtonPressSprite(), "all_button_press.png");
    ASSERT_NE(d->getNegativeButton(), nullptr);
    EXPECT_EQ(d->getTextLabel()->getString(), "offline?");
}

TEST_F(SignInDialogs, LoginLayerFillsFromTheSavedAccountsAndReportsEveryAction) {
    // "second" is saved with a password but with false as its third argument. The steps below
    // expect an empty password box for that account and the stored password for the other two.
    UserData::saveUserList20("first", 11, true, "first111");
    UserData::saveUserList20("second", 22, false, "second22");
    UserData::saveUserList20("third", 33, true, "third333");
    // The last saved (third) is the last user.
    LoginLayer* layer = LoginLayer::create();
    ASSERT_NE(layer, nullptr);
    // The numbers below follow from this one: the menus and boxes lie 1 under it (-131), the down
    // arrow 2 (-132), the list 4 (-134) and the close menu 98 (-228).
    layer->setTouchPriority(-130);
    RecordingLoginListener listener;
    layer->setListener(&listener);
    scene->addChild(layer, 5, 103);
    // "third" was saved last, so it is the account shown at the start, with its password because
    // that one is remembered.
    EXPECT_EQ(layer->getNameBox()->getText(), "third");
    EXPECT_EQ(layer->getPasswordBox()->getText(), "third333");
    for (int tag : {LoginLayer::kLoginTag, LoginLayer::kQuickSignUpTag, LoginLayer::kSignUpTag,
                    LoginLayer::kNameTag, LoginLayer::kPasswordTag, LoginLayer::kLostPasswordMenuTag})
        EXPECT_EQ(static_cast<engine::Layer*>(layer->getChildByTag(tag))->getTouchPriority(), -131) << tag;
    EXPECT_EQ(layer->getArrowDown()->getTouchPriority(), -132);
    EXPECT_EQ(layer->getCloseMenu()->getTouchPriority(), -228);
    // Only one arrow shows at a time: down while the list is closed, up while it is open.
    EXPECT_TRUE(layer->getArrowDown()->isVisible());
    EXPECT_FALSE(layer->getArrowUp()->isVisible());

    // Return in the name box: a saved name fills its password when remembered, else empties it.
    const struct {
        const char* typed;
        const char* password;
    } returns[] = {{"first", "first111"}, {"second", ""}, {"stranger", ""}};
    for (const auto& r : returns) {
        layer->getNameBox()->setText(r.typed);
        // Filled in first, so an empty box afterwards proves that the return key cleared it and
        // that it was not empty all along.
        layer->getPasswordBox()->setText("typed");
        layer->editBoxReturn(layer->getNameBox());
        EXPECT_EQ(layer->getPasswordBox()->getText(), r.password) << r.typed;
    }

    // The list opens under the name box at the layer's priority - 4 and closes on return.
    layer->onArrowDownClicked(nullptr, 0);
    engine::Node* list = layer->getChildByTag(LoginLayer::kListTag);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(static_cast<engine::Layer*>(list)->getTouchPriority(), -134);
    EXPECT_TRUE(layer->getArrowUp()->isVisible());
    // Return in the password box closes the list as well, and the arrows change back.
    layer->editBoxReturn(layer->getPasswordBox());
    EXPECT_EQ(layer->getChildByTag(LoginLayer::kListTag), nullptr);
    EXPECT_TRUE(layer->getArrowDown()->isVisible());

    // Picking a row fills both boxes.
    layer->onDropDownBox("second", false, "");
    EXPECT_EQ(layer->getNameBox()->getText(), "second");
    EXPECT_EQ(layer->getPasswordBox()->getText(), "");

    // Deleting the shown account refills from the rest; deleting another leaves the boxes.
    layer->getNameBox()->setText("first");
    // The account leaves the store before the layer is told, here and below. The layer refills
    // from what is still saved, so the other order would let it pick the deleted account again.
    UserData::deleteUser("second");
    layer->onDeleteItemName("second");
    EXPECT_EQ(layer->getNameBox()->getText(), "first");
    UserData::deleteUser("first");
    layer->onDeleteItemName("first");
    EXPECT_EQ(layer->getNameBox()->getText(), "third");
    EXPECT_EQ(layer->getPasswordBox()->getText(), "third333");
    // With the last account gone there is nothing to refill from, and both boxes end up empty.
    UserData::deleteUser("third");
    layer->onDeleteItemName("third");
    EXPECT_EQ(layer->getNameBox()->getText(), "");
    EXPECT_EQ(layer->getPasswordBox()->getText(), "");

    layer->getNameBox()->setText("me");
    layer->getPasswordBox()->setText("pw123456");
    // Drops the calls recorded so far, so the list compared below starts with the login tap.
    game.calls.clear();
    // Login, sign-up and quick sign-up are reached by touch, while the lost-password handler is
    // called directly.
    tapOn(layer->getChildByTag(LoginLayer::kLoginTag));
    tapOn(layer->getChildByTag(LoginLayer::kSignUpTag));
    tapOn(layer->getChildByTag(LoginLayer::kQuickSignUpTag));
    layer->onLostPwdClicked(nullptr);
    EXPECT_EQ(listener.calls, "login(me,pw123456) signUp quick lost(me) ");
    // The events come in the order of the actions: 14 for login, 9 for sign-up, 10 for quick
    // sign-up and 7 for the lost password.
    EXPECT_EQ(game.joined(), "recordHallEvent(14) recordHallEvent(9) recordHallEvent(10) recordHallEvent(7)");
    // A touch elsewhere stops at the layer; the layer stays until closed.
    testing_support::TouchDriver::tap(Point(5, 5));
    EXPECT_EQ(layer->getParent(), scene);
    layer->onCloseLoginLayer(nullptr);
    EXPECT_EQ(layer->getParent(), nullptr);
}

TEST_F(SignInDialogs, TheLobbysLocalLoginRulesRefuseBeforeAnythingIsSent) {
    configure("{\"offline\": {\"support\": 0}}");
    RoomScene* lobby = enterLobby();
    ASSERT_NE(lobby, nullptr);
    // Gives an empty string when no message dialog is up, so an empty "shown" in the table means
    // that no dialog may appear.
    auto dialog = [&] {
        auto* d = dynamic_cast<InfoDialog*>(lobby->getChildByTag(RoomScene::kMessageDialogTag));
        return d ? d->getTextLabel()->getString() : std::string();
    };
    const std::string lengthText = "密码长度应为6到16个字符";
    // The limits are inclusive: passwords of 6 and 16 characters go out, those of 5 and 17 are
    // refused. The last row has a password of valid length, so only the empty name can cause its
    // refusal.
    const struct {
        const char* name;
        std::string password;
        bool sent;
        std::string shown;
    } cases[] = {
        {"player", std::string(5, 'a'), false, lengthText},
        {"player", std::string(6, 'a'), true, ""},
        {"player", std::string(16, 'a'), true, ""},
        {"player", std::string(17, 'a'), false, lengthText},
        {"", "secret99", false, text("HLS_NAMELEN_EMPTY")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "/" + c.password);
        // Without this the dialog of the row before could be taken for this row's answer.
        lobby->removeChildByTag(RoomScene::kMessageDialogTag);
        lobby->createLoginLayer();
        // The flag is set before each attempt, so the check below can tell a login that cleared it
        // from a refused one that left it alone.
        hall->addFlags(HallCore::kFlagRegistered);
        EXPECT_EQ(lobby->loginNormal(c.name, c.password.c_str()), c.sent);
        EXPECT_EQ(dialog(), c.shown);
        // A login that goes out clears the just-created flag and closes the layer.
        EXPECT_EQ((hall->getFlags() & HallCore::kFlagRegistered) == 0, c.sent);
        // A refused login must leave the login layer open.
        EXPECT_EQ(lobby->getChildByTag(RoomScene::kLoginLayerTag) == nullptr, c.sent);
    }

    // While the hall checks its version every way in stops with its dialog.
    _tagINTERNAL_VERSION waiting{};
    // Status 3 is the state in which the lobby refuses a login and a button press with the version
    // text. The name and password used next passed the local rules in shape, so nothing else
    // explains the refusal.
    waiting.status = 3;
    ICore::sharedCore()->updateAppVersion(&waiting);
    EXPECT_FALSE(lobby->loginNormal("player", "secret99"));
    EXPECT_EQ(dialog(), text("HLS_VERSION_UPDATING"));
    // Removed between the two checks, so the button press has to bring up the dialog by itself.
    lobby->removeChildByTag(RoomScene::kMessageDialogTag);
    EXPECT_FALSE(lobby->buttonClickable(RoomScene::kWaitRoom, 100));
    EXPECT_EQ(dialog(), text("HLS_VERSION_UPDATING"));
    EXPECT_EQ(lobby->getWaitingButton(), 0);  // not held back
}

TEST_F(SignInDialogs, AHeldBackPressIsReplacedByTheNextAndOnlyReplayableOnesReplay) {
    configure("{\"offline\": {\"support\": 0}}");
    RoomScene* lobby = enterLobby();
    ASSERT_NE(lobby, nullptr);
    // Each row lists presses as a code and its argument. Only the last one may stay held: safe box
    // then room 7 replays the room entry, while room 7 then welfare has lost the room and enters
    // nothing.
    const struct {
        std::vector<std::pair<int, int>> presses;
        bool entersRoom;
    } cases[] = {
        {{{RoomScene::kWaitSafeBox, 0}, {RoomScene::kWaitRoom, 7}}, true},
        {{{RoomScene::kWaitRoom, 7}, {RoomScene::kWaitWelfare, 0}}, false},
        {{{RoomScene::kWaitCheckIn, 0}}, false},
    };
    for (const auto& c : cases) {
        // A new lobby for each row, because a started entry stays visible on the layer and would
        // spoil the next row.
        lobby = enterLobby();
        ASSERT_NE(lobby, nullptr);
        // The hall outlives the lobby, so the room chosen in an earlier row is put back to 0.
        hall->setCurrentRoomById(0);
        // The press is refused and remembered at the same time: false means "not now", and the
        // code is then found in getWaitingButton.
        for (const auto& [code, arg] : c.presses) EXPECT_FALSE(lobby->buttonClickable(code, arg));
        EXPECT_EQ(lobby->getWaitingButton(), c.presses.back().first);
        // Replaying uses up the held code whether or not it leads into a room.
        lobby->onWaitingButton();
        EXPECT_EQ(lobby->getWaitingButton(), 0);
        EXPECT_EQ(lobby->isEntryStarted(), c.entersRoom);
    }
    // A connection error forgets the held-back press.
    EXPECT_FALSE(lobby->buttonClickable(RoomScene::kWaitRoom, 7));
    lobby->processConnectError();
    EXPECT_EQ(lobby->getWaitingButton(), 0);
}

TEST_F(SignInDialogs, PayResultsRefreshTheirLabelAndTellTheirToast) {
    configure("{\"offline\": {\"support\": 0}}");
    RoomScene* lobby = enterLobby();
    ASSERT_NE(lobby, nullptr);
    _tagUSER_GAMEINFO record{};
    // A purse of 700 that appears in no row of the table, so a label that never refreshed cannot
    // pass.
    record.deposit = 700;
    ICore::sharedCore()->updateUserGameInfo(IUserGameInfo::createWithRecord(record));
    // The rows depend on their order. The first sets the purse to 9000, and the other three must
    // leave it there, although their totals are 4000, 50 and 1.
    const struct {
        int target;
        int kind;
        int total;
        const char* toast;  // null: none
        const char* silver;
    } cases[] = {
        {2, 0, 9000, "HLS_PAYRESULT_DEPOSIT2GAME", "9000"},
        {1, 0, 4000, "HLS_PAYRESULT_DEPOSIT2SAFEBOX", "9000"},  // the safebox: the purse keeps its value
        {2, 1, 50, "HLS_PAYRESULT_SCORE", "9000"},
        {2, 7, 1, nullptr, "9000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.target) + "/" + std::to_string(c.kind));
        // Takes away the toast of the row before, so any toast found below belongs to this result.
        Toast::dismiss(lobby);
        step(0);
        _tagPAY_RESULT result{};
        result.target = c.target;
        result.kind = c.kind;
        result.total = c.total;
        hall->onPayResult(&result);
        EXPECT_EQ(lobby->getSilverLabel()->getString(), c.silver);
        auto* toast = dynamic_cast<Toast*>(lobby->getChildByTag(Toast::kToastTag));
        // Kind 7 has no text of its own and must show no toast at all.
        EXPECT_EQ(toast != nullptr, c.toast != nullptr);
        if (toast && c.toast) {
            EXPECT_EQ(toast->getDuration(), Toast::kLong);
            bool found = false;
            // The toast's text may be in any of its children, so every label among them is
            // compared.
            for (engine::Node* child : toast->getChildren())
                if (auto* label = dynamic_cast<engine::LabelTTF*>(child))
                    found |= label->getString() == text(c.toast);
            EXPECT_TRUE(found) << c.toast;
        }
    }
    // An empty result has to be accepted without a crash. Nothing is compared after it.
    hall->onPayResult(nullptr);
}

TEST_F(SignInDialogs, RoomsLoadedApplyThePendingSafeboxCorrectionsOnce) {
    configure("{\"offline\": {\"support\": 0}}");
    RoomScene* lobby = enterLobby();
    ASSERT_NE(lobby, nullptr);
    _tagUSER_GAMEINFO record{};
    record.deposit = 3000;
    ICore::sharedCore()->updateUserGameInfo(IUserGameInfo::createWithRecord(record));
    engine::UserDefault* store = engine::UserDefault::getInstance();
    // 500 was put into the safe box but not yet taken from the purse: 3000 - 500 = 2500.
    store->setIntegerForKey("saveDeposit", 500);
    store->setIntegerForKey("takeTheDeposit", 0);
    lobby->onGetRoomsFinished();
    EXPECT_EQ(ICore::sharedCore()->getUserGameInfo()->getDeposit(), 2500);
    // The default of -5 would show up if the key had been removed, so the 0 proves that it was
    // written back. That 0 is also what keeps the same correction from being applied a second
    // time.
    EXPECT_EQ(store->getIntegerForKey("saveDeposit", -5), 0);
    EXPECT_EQ(store->getIntegerForKey("takeTheDeposit", -5), 0);
    // A take-out adds; -1 means none.
    store->setIntegerForKey("saveDeposit", -1);
    store->setIntegerForKey("takeTheDeposit", 200);
    lobby->onGetRoomsFinished();
    // 2500 + 200 = 2700. Had the -1 been taken for an amount, the result would be 2701.
    EXPECT_EQ(ICore::sharedCore()->getUserGameInfo()->getDeposit(), 2700);
    // The "none" mark is left as it is. Only the amount that was applied goes back to 0.
    EXPECT_EQ(store->getIntegerForKey("saveDeposit", -5), -1);
    EXPECT_EQ(store->getIntegerForKey("takeTheDeposit", -5), 0);
}

TEST_F(SignInDialogs, AHandOverIsDecodedOnlyAsOneWholeBlock) {
    // One encrypted name fills exactly 32 bytes, which is the only length decodeHandOver may
    // accept.
    unsigned char block[32];
    ASSERT_TRUE(UserData::encryptName("handedover", block));
    const std::string whole = base64Encode(reinterpret_cast<const char*>(block), 32);
    EXPECT_EQ(RoomScene::decodeHandOver(whole.c_str(), &UserData::decryptName), "handedover");
    std::string longer(reinterpret_cast<const char*>(block), 32);
    // The first half is still the valid block, so decoding only as much as needed would succeed.
    // The refusal has to come from the total length.
    longer += std::string(32, 'x');
    // One byte short, one byte long, two blocks, characters outside the Base64 alphabet and no
    // text at all. The fourth entry keeps the length of the good text, so only its characters are
    // wrong.
    const struct {
        const char* name;
        std::string text;
    } refused[] = {
        {"31 bytes", base64Encode(reinterpret_cast<const char*>(block), 31)},
        {"33 bytes", base64Encode((std::string(reinterpret_cast<const char*>(block), 32) + "x").c_str(), 33)},
        {"64 bytes", base64Encode(longer.c_str(), 64)},
        {"not Base64", "!!!!" + whole.substr(4)},
        {"empty", ""},
    };
    // A refusal is an empty string, the same for every cause.
    for (const auto& r : refused)
        EXPECT_EQ(RoomScene::decodeHandOver(r.text.c_str(), &UserData::decryptName), "") << r.name;
}

TEST_F(SignInDialogs, SignUpChecksItsEntriesLocallyAndKeepsThePrivacyPageBehindTheBackKey) {
    // Set before the scene is created, so its requests are pointed at this machine, and removed
    // again at the end of the test.
    engine::Settings::instance().set("account_service_url", "http://127.0.0.1:1");
    SignupScene* signup = SignupScene::create();
    ASSERT_NE(signup, nullptr);
    engine::Scene* s = engine::Scene::create();
    s->addChild(signup);
    engine::Director::getInstance()->replaceScene(s);
    step(0);
    auto dialog = [&] {
        auto* d = dynamic_cast<InfoDialog*>(signup->getChildByTag(BaseScene::kDialogTag));
        return d ? d->getTextLabel()->getString() : std::string();
    };
    // The password rule on the return key and, as mended, on submit too (the free-name answer).
    const struct {
        const char* password;
        bool refused;
    } passwords[] = {
        {"abc123", false}, {"abc 123", true}, {"abc_123", true}, {"密码abc123", true}, {"ABCdef789", false}};
    signup->getNameBox()->setText("newplayer");
    for (const auto& p : passwords) {
        SCOPED_TRACE(p.password);
        signup->removeChildByTag(BaseScene::kDialogTag);
        signup->getPasswordBox()->setText(p.password);
        signup->editBoxReturn(signup->getPasswordBox());
        EXPECT_EQ(dialog() == text("HLS_SIGNUP_PWD_CANNOT_INPUT"), p.refused) << dialog();
        // A refused password is cleared from the box, an accepted one stays.
        EXPECT_EQ(signup->getPasswordBox()->getText().empty(), p.refused);
        signup->removeChildByTag(BaseScene::kDialogTag);
        // Filled in again because the refusal above emptied the box, and the second path needs the
        // same password.
        signup->getPasswordBox()->setText(p.password);
        // Called directly in place of the service's answer that the name is free, so the submit
        // path is reached without a reply.
        signup->onQueryUserNameObjectNotExsit();
        if (p.refused) {
            EXPECT_EQ(dialog(), text("HLS_SIGNUP_PWD_CANNOT_INPUT"));
        } else {
            // Rules out this one text only, as the scene may show another dialog at this point.
            EXPECT_NE(dialog(), text("HLS_SIGNUP_PWD_CANNOT_INPUT"));
        }
    }
    // A name of 3 or 17 characters: the length text with its limits, on return and on check-name.
    for (const char* name : {"abc", "abcdefghijklmnopq"}) {
        signup->removeChildByTag(BaseScene::kDialogTag);
        signup->getNameBox()->setText(name);
        signup->editBoxReturn(signup->getNameBox());
        EXPECT_EQ(dialog(), "用户名长度应为4到16个字符") << name;
        signup->removeChildByTag(BaseScene::kDialogTag);
        signup->menuCheckUserName(nullptr);
        EXPECT_EQ(dialog(), "用户名长度应为4到16个字符") << name;
        // A name refused locally must not leave a request marked as running.
        EXPECT_FALSE(signup->isNameCheckPending());
    }
    // Submit without the privacy tick asks first; its cancel only closes.
    signup->removeChildByTag(BaseScene::kDialogTag);
    // Index 0 is the unticked state of the toggle.
    signup->getPrivacyToggle()->setSelectedIndex(0);
    signup->menuSubmitCallback(nullptr);
    EXPECT_EQ(dialog(), text("HLS_SURE_PRIVACY"));
    // The privacy page shows under the top bar; the back key hides it and keeps the scene.
    ASSERT_NE(signup->getWebView(), nullptr);
    EXPECT_FALSE(signup->getWebView()->isVisible());
    signup->removeChildByTag(BaseScene::kDialogTag);
    signup->menuPrivacyCallback(nullptr);
    EXPECT_TRUE(signup->getWebView()->isVisible());
    // A top edge greater than 0 leaves room for the bar above the page.
    EXPECT_GT(signup->getWebView()->getWebViewRect().y, 0);
    signup->onKeyBackClicked();
    EXPECT_FALSE(signup->getWebView()->isVisible());
    // The first back press goes to the page alone, so the sign-up scene is still the running one.
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), s);
    engine::Settings::instance().remove("account_service_url");
}
