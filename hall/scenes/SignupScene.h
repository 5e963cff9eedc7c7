#pragma once
// The full-screen sign-up: a user name, a password, the player's sex and agreement to the privacy
// terms. It checks the entries with the hall core's rules, asks the hall whether the name is free and
// then registers; the answers come back as scene hooks. Pushed over the lobby, it leaves by popping
// itself. The password must be letters and digits only, checked on the return key and again on
// submit.

#include <string>

#include "hall/ui/BaseScene.h"
#include "platform/engine/controls/EditBox.h"

namespace engine {
class WebView;
class MenuItem;
class MenuItemToggle;
class Scene;
}  // namespace engine

class SignupScene : public BaseScene, public engine::EditBoxDelegate {
public:
    static constexpr int kNameTag = 4;
    static constexpr int kPasswordTag = 5;
    static constexpr int kDialogZ = 100;

    // A new scene holding the sign-up; null when it cannot be built.
    static engine::Scene* scene();
    static SignupScene* create();

    bool init() override;
    void onExit() override;
    virtual void onSignUpOKClick();

    // Controls.
    void menuCheckUserName(engine::Ref* sender);
    void menuSubmitCallback(engine::Ref* sender);
    void onSignupSubmit();
    void menuPrivacyCallback(engine::Ref* sender);
    void menuPrivacyCheckCallback(engine::Ref* sender);
    void radioCheck(engine::Ref* sender);
    void menuBackCallBack(engine::Ref* sender);

    void editBoxReturn(engine::EditBox* box) override;

    // Hooks.
    void showDialog(const char* text, OnPositiveClickListener* positive,
                    OnNegativeClickListener* negative) override;
    void onQueryUserNameSucceed() override;
    void onQueryUserNameObjectNotExsit() override;
    void onSignUpObjectExist() override;
    void onRegUserOk() override;
    void onSignupOkPositiveClick() override;
    void onKeyBackClicked() override;
    void onConnectErrorPositiveClick() override;
    void processConnectError() override;

    engine::EditBox* getNameBox() const { return nameBox_; }
    engine::EditBox* getPasswordBox() const { return passwordBox_; }
    engine::MenuItem* getMaleItem() const { return maleItem_; }
    engine::MenuItem* getFemaleItem() const { return femaleItem_; }
    engine::MenuItemToggle* getPrivacyToggle() const { return privacyToggle_; }
    engine::WebView* getWebView() const { return webView_; }
    bool isNameCheckPending() const { return nameCheck_; }
    // Hides the privacy page when it shows; true when it did.
    bool hideWebView();
    // The page of the privacy terms: the account service's base address and "/agreement.html?mode=1".
    static std::string privacyAddress();

protected:
    SignupScene() = default;

private:
    std::string typedName() const;
    std::string gbkName() const;
    void onUserNameExit();
    // Letters and digits only: the GBK form as long as the UTF-8 one, every byte 0-9, A-Z or a-z.
    static bool lettersAndDigits(const std::string& utf8);
    void popSelf();

    engine::EditBox* nameBox_ = nullptr;
    engine::EditBox* passwordBox_ = nullptr;
    engine::MenuItem* maleItem_ = nullptr;
    engine::MenuItem* femaleItem_ = nullptr;
    engine::MenuItemToggle* privacyToggle_ = nullptr;
    bool nameCheck_ = false;
    engine::WebView* webView_ = nullptr;  // a child: the privacy page, under the top bar
};
