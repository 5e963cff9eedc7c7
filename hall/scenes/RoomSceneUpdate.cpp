// The lobby's part of the self-update: it hosts the update dialog (tag kUpdateDialogTag) and answers
// its listener.
#include "hall/core/CoreImpl.h"
#include "hall/core/HallCore.h"
#include "hall/core/ICore.h"
#include "hall/scenes/RoomScene.h"
#include "hall/scenes/RoomSceneShared.h"
#include "hall/services/CUpdateLayer.h"
#include "hall/services/CVersionChecker.h"
#include "platform/engine/base/Log.h"

namespace {

// Lives with the dialog: the lobby's reactions to it.
class LobbyUpdateListener : public engine::Ref, public UpdateLayerListener {
public:
    explicit LobbyUpdateListener(RoomScene* lobby) : lobby_(lobby) {}
    void LoadUpdateLayerFinished() override {}
    void OnCloseUpdateLayer() override { lobby_->onUpdateLayerClosed(); }
    // The error dialog takes the update dialog's place; its button, and a second back press within
    // 3 s, end the application.
    void OnCloseLayerWithError(const char* text) override {
        HC_LOGI("RoomScene: update failed: %s", text ? text : "");
        RoomScene* lobby = lobby_;
        if (lobby->IsExitDialogShow()) lobby->OnExitDialogShow();
        close();  // may release this listener with the dialog
        lobby->OnErrorDialogShow(text);
    }
    void OnQuitGame() override { lobby_->OnQuitGame(); }

private:
    void close() { lobby_->removeChildByTag(RoomScene::kUpdateDialogTag); }
    RoomScene* lobby_;
};

// Above the message dialogs (z 1000) and the quick sign-up's result: the update is modal and may be the
// only way on, and a dialog that opens while it shows must not cover it.
constexpr int kUpdateDialogZ = 1001;

void openDialog(RoomScene* lobby, CUpdateLayer* dialog) {
    if (!dialog || lobby->getChildByTag(RoomScene::kUpdateDialogTag)) return;
    lobby->CloseOtherPlane();
    auto* listener = new LobbyUpdateListener(lobby);
    dialog->SetUpdateLayerListener(listener);
    // The dialog owns its listener: it goes when the dialog goes.
    dialog->setUserObject(listener);
    listener->release();
    lobby->addChild(dialog, kUpdateDialogZ, RoomScene::kUpdateDialogTag);
}

}  // namespace

bool RoomScene::DealGameUpdate() {
    if (CVersionChecker::GetInstance()->TryToUpdate()) return true;
    checkversion();
    return false;
}

void RoomScene::checkversion() {
    if (core_->needUpdateVersion()) {
        HC_LOGI("RoomScene: the hall's version check wants an update, asking for the update server");
        core_->getUpdateServer();
    }
}

void RoomScene::onUpdateLayerClosed() {
    removeChildByTag(kUpdateDialogTag);
    if (entryHeldForUpdate_ && !hallCore_->needUpdateHall()) {
        entryHeldForUpdate_ = false;
        scheduleUpdateOffer();
        EnterRoomScene();
    }
}

void RoomScene::scheduleUpdateOffer() {
    schedule(
        [this](float) {
            if (!(hallCore_->getFlags() & HallCore::kFlagLoggedOn) ||
                CoreImpl::sharedCoreImpl()->isHallWaiting())
                return;
            unschedule("RoomScene::updateOffer");
            DealGameUpdate();
        },
        0.5f, "RoomScene::updateOffer");
}

void RoomScene::gotoUpdateVersion(bool show, const char* address, const char* version) {
    if (!show) return;
    HC_LOGI("RoomScene: update offered, download server %s", address ? address : "");
    openDialog(this, CUpdateLayer::create(address, version));
}

void RoomScene::gotoShowUpdateInfo() {
    if (lobby::config().isNoLauncherGame() && CVersionChecker::GetInstance()->CanUpdateOverlook()) return;
    openDialog(this, CUpdateLayer::create("", ""));
}
