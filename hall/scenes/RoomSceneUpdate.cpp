// The lobby's part of the self-update: it hosts the update dialog (tag kUpdateDialogTag) and answers
// its listener.
#include "hall/core/CoreImpl.h"
#include "hall/core/HallCore.h"
#include "hall/scenes/RoomScene.h"
#include "hall/services/CUpdateLayer.h"
#include "hall/services/CVersionChecker.h"
#include "platform/engine/base/Log.h"

namespace {

// Lives with the dialog: the lobby's reactions to it.
class LobbyUpdateListener : public engine::Ref, public UpdateLayerListener {
public:
    explicit LobbyUpdateListener(RoomScene* lobby) : lobby_(lobby) {}
    void LoadUpdateLayerFinished() override {}
    void OnCloseUpdateLayer() override { close(); }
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

void openDialog(RoomScene* lobby, CUpdateLayer* dialog) {
    if (!dialog || lobby->getChildByTag(RoomScene::kUpdateDialogTag)) return;
    auto* listener = new LobbyUpdateListener(lobby);
    dialog->SetUpdateLayerListener(listener);
    // The dialog owns its listener: it goes when the dialog goes.
    dialog->setUserObject(listener);
    listener->release();
    // Above the lobby's own dialogs: it is modal and may be the only way on.
    lobby->addChild(dialog, 200, RoomScene::kUpdateDialogTag);
}

}  // namespace

bool RoomScene::DealGameUpdate() {
    return CVersionChecker::GetInstance()->TryToUpdate();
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

void RoomScene::gotoUpdateVersion(bool, const char* address, const char* version) {
    HC_LOGI("RoomScene: update offered, download server %s", address ? address : "");
    openDialog(this, CUpdateLayer::create(address, version));
}

void RoomScene::gotoShowUpdateInfo() {
    openDialog(this, CUpdateLayer::create("", ""));
}
