#pragma once
// The first scene: the loading picture for 2 seconds, then the lobby; when offline play is configured
// and the device has no network, the offline question instead.

#include "hall/ui/OnClickListener.h"
#include "platform/engine/nodes/Layer.h"

namespace engine {
class Scene;
}

class LoadingScene : public engine::Layer {
public:
    static const int kDialogTag = 2;
    static constexpr float kDelay = 2.0f;

    static engine::Scene* scene();
    static LoadingScene* create();

    bool init() override;
    void onExit() override;
    void keyBackClicked() override {}

    // A network type of 1, 2 or 3 is that hall event; any other is event 4.
    static void recordNetType();
    static int netTypeEvent(int networkType);
    void gotoLoginScene(float dt);

protected:
    LoadingScene() = default;
};

// The offline question's buttons; each holds the loading scene.
class OffineListener : public OnPositiveClickListener {
public:
    static OffineListener* create(LoadingScene* scene);
    void onPositiveClick() override;

private:
    LoadingScene* scene_ = nullptr;
};

class LeaveListener : public OnNegativeClickListener {
public:
    static LeaveListener* create(LoadingScene* scene);
    void onNegativeClick() override;

private:
    LoadingScene* scene_ = nullptr;
};
