#pragma once
// A hall scene whose only content is the shop, pushed by the player-information scene. It pops
// itself once when the shop closes, whichever of the shop's back handling and its leaving the stage
// ("PayScene::goBack") asks first.

#include "hall/ui/BaseScene.h"
#include "pay/MobilePayListener.h"

namespace engine {
class Scene;
}

class PayMain;

class PayScene : public BaseScene, public MobilePayListener {
public:
    static constexpr int kShopTag = 107;

    // A scene holding the shop scene's layer, or an empty scene when it cannot be built.
    static engine::Scene* scene(int initialTab);
    static PayScene* create(int initialTab);

    void goBack(engine::Ref* sender);
    bool hasPopped() const { return popped_; }
    int getTabMask() const { return tabMask_; }
    PayMain* getShop() const;

    void onSuccess(const char* text) override;
    void onError(int code, const char* text) override;
    void onCancel() override;
    void onLayerRemoved() override;
    void onRequestStart(int request) override;
    void onRequestFinish(int request) override;

    void onEnter() override;
    void onExit() override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void ccTouchCancelled(engine::Touch* touch, engine::Event* event) override;

protected:
    void onKeyBackClicked() override;

private:
    PayScene() = default;
    bool init(int initialTab);
    using BaseScene::init;

    int tabMask_ = 0;
    bool popped_ = false;
};
