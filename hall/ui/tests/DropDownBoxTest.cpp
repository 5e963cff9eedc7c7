/*
 * Drives DropDownBox and MyTableView with synthetic touches on a test stage, then checks what the
 * listener, the caller's account array and the saved files hold. The fixture redirects the
 * writable folder and fills the settings before the shared core is initialised, so accounts are
 * saved and read in a temporary place. A test saves accounts, creates a box over accounts_, puts
 * it on the stage and steps a frame before touching it. Choosing a row closes the box, while
 * deleting one changes the array, the files and the box size together.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "hall/core/CoreImpl.h"
#include "hall/core/UserData.h"
#include "hall/ui/DropDownBox.h"
#include "hall/ui/MyTableView.h"
#include "platform/engine/base/Settings.h"
#include "platform/engine/controls/ControlButton.h"
#include "platform/engine/controls/TableViewCell.h"
#include "platform/engine/input/TouchDispatcher.h"
#include "platform/engine/services/FileUtils.h"
#include "testing/InputStageTest.h"
#include "testing/TempDir.h"
#include "testing/TouchDriver.h"
#include "testing/standins/RecordingCoreDelegate.h"
#include "testing/ui/TouchProbe.h"
#include "testing/ui/UiPackage.h"

using engine::Point;
using engine::Size;
using testing_support::TouchDriver;
using testing_support::TouchProbe;

namespace {

// Keeps copies of the reported values, so they can be compared after the box is gone. A choice
// without a password is stored as "-", which keeps chosen and passwords matched by index.
struct BoxListener : OnDropDownBoxListener {
    void onDropDownBox(const char* name, bool hasPassword, const char* password) override {
        chosen.push_back(name);
        passwords.push_back(hasPassword ? password : "-");
    }
    void onDeleteItem(Size& newSize) override { sizes.push_back(newSize); }
    void onDeleteItemName(const char* name) override { deleted.push_back(name); }
    std::vector<std::string> chosen, passwords, deleted;
    std::vector<Size> sizes;
};

// Saved accounts in a temporary writable folder, under key constants of the test's own.
class DropDown : public testing_support::InputStageTest {
protected:
    void SetUp() override {
        InputStageTest::SetUp();
        ASSERT_TRUE(package_.addHallArt());
        engine::FileUtils* files = engine::FileUtils::getInstance();
        savedWritable_ = files->getWritablePath();
        files->setWritablePath(writable_.path());
        // Makes 256 two-digit hex entries, 512 characters in all. As 37 is odd, the formula yields
        // each byte value exactly once, starting 0b, 30, 55.
        std::string table;
        for (int i = 0; i < 256; ++i) {
            char hex[3];
            std::snprintf(hex, sizeof hex, "%02x", (i * 37 + 11) & 0xff);
            table += hex;
        }
        engine::Settings& settings = engine::Settings::instance();
        settings.set("saved_account_table", table);
        settings.set("saved_account_fill", "90");
        settings.set("saved_account_md5_state", "0123456789abcdeffedcba9876543210");
        // A nonzero pattern, so a zero userId found later must have been written by the tested
        // code.
        std::memset(accounts_, 0x5a, sizeof accounts_);
        device_.commonFilePath = writable_.file("common/");
        device_.commonUslPath = writable_.file("common/vrkt_an.usl");
        device_.backupCommonFilePath = writable_.file("backup/");
        device_.backupCommonUslPath = writable_.file("backup/vrkt_an.usl");
        CoreImpl::sharedCoreImpl()->init(&device_, nullptr);
    }
    void TearDown() override {
        // device_ dies with the fixture while the core is shared between tests, so the core is
        // given null first.
        CoreImpl::sharedCoreImpl()->init(nullptr, nullptr);
        engine::FileUtils::getInstance()->setWritablePath(savedWritable_);
        InputStageTest::TearDown();
    }
    // Passwords are "pw" plus the name, a rule the choosing test uses to rebuild the expected one.
    // The flag alternates, starting with true. A failed ASSERT ends this helper, not the calling
    // test.
    void save(const std::vector<std::string>& names) {
        for (size_t i = 0; i < names.size(); ++i)
            ASSERT_TRUE(UserData::saveUserList20(names[i].c_str(), 100 + int(i), i % 2 == 0,
                                                 ("pw" + names[i]).c_str()));
    }
    // Puts the box at (100, 100), which rowPoint and the other tap points count on. Returns null
    // if creation fails, so callers must check before using the box.
    DropDownBox* show(int priority) {
        DropDownBox* box = DropDownBox::create(&listener_, accounts_);
        if (box == nullptr) return nullptr;
        box->setPosition(Point(100, 100));
        stage_->addChild(box);
        box->setTouchPriority(priority);
        step(0.0f);
        return box;
    }
    // World point of row `row` (0 at the top) of a full three-row list, x from the box's left.
    static Point rowPoint(int row, float x) {
        // Rows are 78 apart and the point lies 45 above a row's lower edge: row 0 gives y = 100 +
        // 12 + 204 - 78 + 45 = 283, row 1 gives 205.
        return Point(100 + 7 + x, 100 + 12 + 204 - 78 * row - 78 + 45);
    }
    // Reads the accounts back into a local array, so the count is independent of accounts_, which
    // the box itself changes.
    int savedCount() {
        _tagUSERLIST_USER20 list[UserData::kMaxUsers];
        int count = 0, last = 0;
        UserData::getUserList20(count, last, list);
        return count;
    }

    testing_support::UiPackage package_;
    testing_support::TempDir writable_;
    testing_support::RecordingCoreDelegate device_;
    std::string savedWritable_;
    BoxListener listener_;
    _tagUSERLIST_USER20 accounts_[UserData::kMaxUsers];
};

// Heights follow the account count held between 1 and 3, at 78 a row for the box and 68 for the
// list. No accounts still give one row, and five stop at 234 and 204.
TEST_F(DropDown, SizeFollowsTheNumberOfSavedAccounts) {
    struct Case {
        int accounts;
        float boxHeight, listHeight;
    } cases[] = {{0, 78, 68}, {2, 156, 136}, {5, 234, 204}};
    for (const Case& c : cases) {
        std::vector<std::string> names;
        for (int i = 0; i < c.accounts; ++i) names.push_back("user" + std::to_string(i));
        save(names);
        DropDownBox* box = DropDownBox::create(&listener_, accounts_);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->getCount(), c.accounts);
        EXPECT_EQ(box->getContentSize(), Size(440, c.boxHeight)) << c.accounts;
        EXPECT_EQ(box->getList()->getViewSize(), Size(440, c.listHeight)) << c.accounts;
        EXPECT_EQ(box->getList()->getUsedCellCount() > 0, c.accounts > 0);
        // The next case expects just its own accounts, so this one's are removed.
        for (const std::string& n : names) UserData::deleteUser(n.c_str());
    }
}

TEST_F(DropDown, ChoosingARowTellsTheListenerAndRemovesTheBox) {
    save({"alice", "bob", "carol", "dave", "erin"});
    DropDownBox* box = show(-200);
    ASSERT_NE(box, nullptr);
    // Taken from the filled array, not from the names saved above, so no load order is assumed.
    std::string first(reinterpret_cast<const char*>(accounts_[0].name));
    TouchDriver::tap(rowPoint(0, 250));
    step(0.0f, 2);
    ASSERT_EQ(listener_.chosen.size(), 1u);
    EXPECT_EQ(listener_.chosen[0], first);
    EXPECT_EQ(listener_.passwords[0], accounts_[0].remember == 1 ? "pw" + first : std::string("-"));
    EXPECT_TRUE(listener_.deleted.empty());
    EXPECT_EQ(stage_->getChildrenCount(), 0u) << "the box removed itself during the list's touch";
}

TEST_F(DropDown, DeleteButtonComesBeforeItsRowAndDeletionRebuildsTheBox) {
    save({"alice", "bob", "carol", "dave"});
    TouchProbe* below = TouchProbe::create(0);
    stage_->addChild(below);
    DropDownBox* box = show(-200);
    ASSERT_NE(box, nullptr);
    auto* button = dynamic_cast<engine::ControlButton*>(
        box->getList()->cellAtIndex(0)->getChildByTag(DropDownBox::kDeleteTag));
    ASSERT_NE(button, nullptr);
    // Lower numbers are served first. From the box's -200 the list gets -201 and the button -202,
    // so the button sees a touch before the row under it.
    EXPECT_EQ(button->getTouchPriority(), -202);
    EXPECT_EQ(engine::Director::getInstance()->getTouchDispatcher()->getPriority(box->getList()), -201);

    // Copied before the tap, because a deletion shifts the later entries down.
    std::vector<std::string> names;
    for (int i = 0; i < 4; ++i) names.push_back(reinterpret_cast<const char*>(accounts_[i].name));
    // x 28 lands on the delete button; the 250 of the choosing test lands on the row itself.
    TouchDriver::tap(rowPoint(0, 28));
    step(0.0f);
    EXPECT_TRUE(listener_.chosen.empty()) << "the delete button took the touch, not the row";
    ASSERT_EQ(listener_.deleted, std::vector<std::string>({names[0]}));
    EXPECT_EQ(box->getCount(), 3);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(accounts_[0].name)), names[1])
        << "the rest moved down";
    // Three accounts are left, so the box still has its three-row height.
    EXPECT_EQ(listener_.sizes.back(), Size(440, 234));
    EXPECT_EQ(savedCount(), 3) << "gone from the saved files";
    EXPECT_EQ(below->began, 0) << "the box swallows touches inside it";

    // Delete the rest through the rebuilt lists; the last deletion leaves one empty row.
    for (int left = 3; left > 0; --left) {
        float rows = std::min(left, 3);
        // The list shrinks with the rows left and its top edge sinks: y is 283 for three rows, 215
        // for two and 147 for one.
        Point top(100 + 7 + 28, 100 + 12 + rows * 68 - 78 + 45);
        TouchDriver::tap(top);
        step(0.0f);
    }
    EXPECT_EQ(box->getCount(), 0);
    EXPECT_EQ(listener_.deleted.size(), 4u);
    EXPECT_EQ(listener_.sizes.back(), Size(440, 78));
    EXPECT_EQ(accounts_[0].userId, 0);
    EXPECT_EQ(savedCount(), 0);
    EXPECT_TRUE(listener_.chosen.empty());
}

TEST_F(DropDown, WithoutListenerChoosingOnlyCloses) {
    save({"alice"});
    DropDownBox* box = DropDownBox::create(nullptr, accounts_);
    ASSERT_NE(box, nullptr);
    box->setPosition(Point(100, 100));
    stage_->addChild(box);
    box->setTouchPriority(-200);
    step(0.0f);
    // A one-row list is 68 high, which puts the point at y = 147.
    TouchDriver::tap(Point(100 + 7 + 250, 100 + 12 + 68 - 78 + 45));
    step(0.0f);
    EXPECT_EQ(stage_->getChildrenCount(), 0u);
}

// --- the swallowing table view

struct Rows : engine::TableViewDataSource, engine::TableViewDelegate {
    Size cellSizeForTable(engine::TableView*) override { return Size(200, 50); }
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned int) override {
        // A null here means no used cell is free, so a new one is made.
        engine::TableViewCell* cell = table->dequeueCell();
        return cell ? cell : engine::TableViewCell::create();
    }
    unsigned int numberOfCellsInTableView(engine::TableView*) override { return 4; }
    void tableCellTouched(engine::TableView*, engine::TableViewCell* cell) override {
        touched.push_back(static_cast<int>(cell->getIdx()));
        // Read before the removal below, which may drop the last reference to the view. It also
        // shows that the location is already recorded when the delegate is called.
        seenAt.push_back(view->getLastTouchLocation());
        if (removeOnTouch) view->removeFromParent();
    }
    MyTableView* view = nullptr;
    bool removeOnTouch = false;
    std::vector<int> touched;
    std::vector<Point> seenAt;
};

TEST_F(DropDown, TableViewSwallowsAndRecordsWhereTheTouchEnded) {
    Rows rows;
    MyTableView* view = MyTableView::create(&rows, Size(200, 100));
    ASSERT_NE(view, nullptr);
    rows.view = view;
    view->setDelegate(&rows);
    view->setPosition(Point(300, 300));
    TouchProbe* below = TouchProbe::create(10);
    stage_->addChild(below);
    stage_->addChild(view);
    view->reloadData();
    step(0.0f);
    EXPECT_EQ(view->getLastTouchLocation(), Point(0, 0));
    TouchDriver::tap(Point(350, 320));
    ASSERT_EQ(rows.touched.size(), 1u);
    EXPECT_EQ(rows.seenAt[0], Point(350, 320));
    EXPECT_EQ(below->began, 0);

    rows.removeOnTouch = true;
    // The extra reference keeps the view alive after it leaves its parent inside its own touch
    // callback, so getParent can still be asked. The release at the end pairs with it.
    view->retain();
    TouchDriver::tap(Point(360, 370));
    step(0.0f, 2);
    EXPECT_EQ(rows.touched.size(), 2u);
    EXPECT_EQ(view->getParent(), nullptr);
    view->release();
}

}  // namespace
