#pragma once
// GoogleTest fixture: the real table scene base (BaseGame, through a least derived scene) on stage,
// on the package's own art and string tables (TablePackageFixture), linked over real TCP to the game
// stand-in on loopback. The hall session seats user 5001 at table 7, chair 2 of room 21 (TableHall);
// the dispatcher is the framework's own. A recording safe-box panel stands where the hall's panel
// goes. Frames step with dt 0 while sockets work; timers are driven by step(dt).

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "hall/core/HallCore.h"
#include "hall/core/IRoom.h"
#include "hall/ui/InfoDialog.h"
#include "hall/ui/Toast.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/nodes/LabelTTF.h"
#include "platform/engine/nodes/Scene.h"
#include "table/framework/BaseGame.h"
#include "table/framework/CGameNotify.h"
#include "table/framework/TableMoneyBox.h"
#include "testing/EngineTest.h"
#include "testing/game/GameRecords.h"
#include "testing/game/GameStandin.h"
#include "testing/netutil/Bytes.h"
#include "testing/table/TablePackageFixture.h"
#include "testing/table/TableTestbed.h"
#include "testing/wire/ClientProbe.h"
#include "testing/wire/WireCodec.h"

namespace testing_support {

// The least table scene: the session object, a record of redrawn seats and of top-up choices.
class TestTable : public BaseGame {
public:
    static TestTable* create(CGameWinApp* app) {
        TestTable* t = new (std::nothrow) TestTable(app);
        return engine::finishCreate(t, t && t->init());
    }
    CGameWinApp* GetGameWinApp() override { return app_; }
    void updatePlayer(int, int chair) override { redrawn.push_back(chair); }
    void startSkyPay(int amountCode) override {
        payCodes.push_back(amountCode);
        BaseGame::startSkyPay(amountCode);
    }

    std::vector<int> redrawn;
    std::vector<int> payCodes;
    std::vector<std::string> hall;  // the hall's scene changes asked for

protected:
    void hallStartRoomScene() override { hall.push_back("room"); }
    void hallStartLoginScene() override { hall.push_back("login"); }
    void hallStartChargeScene() override { hall.push_back("charge"); }

private:
    explicit TestTable(CGameWinApp* app) : app_(app) {}
    CGameWinApp* app_;
};

// The framework's dispatcher with the test's session object and no hall services.
class TableNotify : public CGameNotify {
public:
    TableNotify(IBaseGame* scene, CGameWinApp* app) : CGameNotify(scene), app_(app) {}
    CGameWinApp* GetGameWinApp() override { return app_; }
    void onCheckVersionOld() override {}
    void onCheckVersionNew() override {}

protected:
    void hallGetFinished() override {}
    void hallCleanupDownloadPath() override {}

private:
    CGameWinApp* app_;
};

// A safe-box panel that records what the table asks of it.
class RecordingMoneyBox : public engine::Node, public ITableMoneyBox {
public:
    static RecordingMoneyBox* create(std::vector<std::string>* log, int deposit, int take, int save) {
        auto* box = new (std::nothrow) RecordingMoneyBox(log);
        if (box)
            box->add("open(" + std::to_string(deposit) + "," + std::to_string(take) + "," +
                     std::to_string(save) + ")");
        return engine::finishCreate(box, box && box->init());
    }
    void updateBoxDeposit(int safeDeposit, int value) override {
        add("updateBoxDeposit(" + std::to_string(safeDeposit) + "," + std::to_string(value) + ")");
    }
    void updateMoveDeposit() override { add("updateMoveDeposit()"); }
    void updateTransferDeposit() override { add("updateTransferDeposit()"); }
    void moveDeposit(int key) override { add("moveDeposit(" + std::to_string(key) + ")"); }
    void updateEditDeposit(int amount) override { add("updateEditDeposit(" + std::to_string(amount) + ")"); }
    void updatePlaneSalary(int value) override { add("updatePlaneSalary(" + std::to_string(value) + ")"); }

private:
    explicit RecordingMoneyBox(std::vector<std::string>* log) : log_(log) {}
    void add(const std::string& s) { log_->push_back(s); }
    std::vector<std::string>* log_;
};

class TableSceneFixture : public TablePackageFixture {
protected:
    void SetUp() override {
        TablePackageFixture::SetUp();
        if (HasFatalFailure()) return;
        TableMoneyBox::setMaker(
            [this](int, int deposit, int take, int save, SafeBoxListener*) -> engine::Node* {
                return RecordingMoneyBox::create(&boxLog, deposit, take, save);
            });

        server = seatedStandin(key());
        ASSERT_TRUE(server->start());
        bed.reset(new TableHall());
        bed->setRoom(0, 0, static_cast<int>(server->port()) - 20000);
        app.reset(new TestGameApp(bed->data.get()));

        stage = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(stage);
        step(0);
        table = TestTable::create(app.get());
        ASSERT_NE(table, nullptr);
        table->retain();
        stage->addChild(table);
        step(0);
        notify.reset(new TableNotify(table, app.get()));
    }

    void TearDown() override {
        closeTable();
        if (server) server->stop();
        if (table) {
            table->removeFromParent();
            table->release();
            table = nullptr;
        }
        TableMoneyBox::setMaker(nullptr);
        app.reset();
        bed.reset();
        server.reset();
        TablePackageFixture::TearDown();
    }

    // Opens the game connection and waits for the entry (version check and enter).
    void enterTable() { ASSERT_NO_FATAL_FAILURE(linkTable(table, app.get(), notify.get())); }

    void closeTable() { unlinkTable(table, notify); }

    Response* response() { return app->GetResponse(); }
    // The current room's minimum deposit.
    void setRoomMinDeposit(int value) {
        IRoom* room = bed->hall->getCurrentRoom();
        ASSERT_NE(room, nullptr);
        room->setMinDeposit(value);
    }
    // The text of the scene's dialog, or empty.
    std::string dialogText() {
        auto* dialog = dynamic_cast<InfoDialog*>(table->getChildByTag(BaseGame::kDialogTag));
        return dialog && dialog->getTextLabel() ? dialog->getTextLabel()->getString() : std::string();
    }
    // The text of the scene's toast, or empty.
    std::string toastText() {
        engine::Node* toast = table->getChildByTag(Toast::kToastTag);
        if (!toast) return std::string();
        for (engine::Node* child : toast->getChildren())
            if (auto* label = dynamic_cast<engine::LabelTTF*>(child)) return label->getString();
        return std::string();
    }
    std::unique_ptr<TableHall> bed;
    std::unique_ptr<TestGameApp> app;
    std::unique_ptr<TableNotify> notify;
    engine::Scene* stage = nullptr;
    TestTable* table = nullptr;  // retained
    std::vector<std::string> boxLog;
};

}  // namespace testing_support
