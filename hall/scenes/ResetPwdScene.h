#pragma once
// The password-reset scene: the player sets a new password for an account name. Pushed over the
// lobby from the login layer's lost-password link with the typed name; the name and the new
// password get the hall core's checks, then the reset goes to the hall. A successful reset marks
// the hall controller (kFlagPasswordReset) so that the lobby logs in with the name and the new
// password, and the success dialog's OK pops the scene.
//
// CustomLayer is the small support pop-up that belongs with this scene; no screen opens it.

#include <string>

#include "hall/ui/BaseScene.h"
#include "hall/ui/OnClickListener.h"
#include "platform/engine/controls/EditBox.h"
#include "platform/engine/nodes/Layer.h"

namespace engine {
class Scene;
}

class ResetPwdScene : public BaseScene, public engine::EditBoxDelegate {
public:
    static constexpr int kPasswordTag = 6;
    static constexpr int kDialogZ = 100;

    static engine::Scene* scene(const char* name);
    static ResetPwdScene* create(const char* name);

    using BaseScene::init;
    virtual bool init(const char* name);
    void onExit() override;

    void menuSubmitCallback(engine::Ref* sender);
    void menuSupportCallback(engine::Ref* sender);
    void menuBackCallBack(engine::Ref* sender);
    void editBoxReturn(engine::EditBox* box) override;

    void showDialog(const char* text, OnPositiveClickListener* positive,
                    OnNegativeClickListener* negative) override;
    void onResetPasswordSucceed() override;
    void onKeyBackClicked() override;
    void onConnectErrorPositiveClick() override;
    // The success dialog's OK: hall event 8, back to the scene below.
    void onResetPwdSucceed();

    // Where the support button leads, in place of the scene below; until the help scene installs
    // its maker the button only leaves this scene.
    using HelpMaker = engine::Scene* (*)(int page);
    static void setHelpMaker(HelpMaker maker);

    engine::EditBox* getNameBox() const { return nameBox_; }
    engine::EditBox* getPasswordBox() const { return passwordBox_; }

protected:
    ResetPwdScene() = default;

private:
    std::string gbkName() const;
    void popSelf();

    engine::EditBox* nameBox_ = nullptr;
    engine::EditBox* passwordBox_ = nullptr;
    float horizontalFactor_ = 1;
    float verticalFactor_ = 1;
    float supportWidth_ = 0;
};

// The success dialog's positive listener: it holds the scene until the dialog lets it go.
class ResetPwdSucceed : public BasePositiveListener {
public:
    static ResetPwdSucceed* create(ResetPwdScene* scene);
    ~ResetPwdSucceed() override;
    void onPositiveClick() override;

private:
    explicit ResetPwdSucceed(ResetPwdScene* scene);
    ResetPwdScene* scene_;  // retained
};

class CustomLayer : public engine::Layer {
public:
    static constexpr int kPictureTag = 5;

    // The fourth and fifth values are not used.
    static CustomLayer* create(float x, float y, float dx, float unused1, float unused2, float scale);
    using engine::Layer::init;
    virtual bool init(float x, float y, float dx, float scale);
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;

protected:
    CustomLayer() = default;
};
