#pragma once
// The modal sign-in panel the lobby lays over itself: a name box, a password box, the drop-down list
// of the accounts saved on the device, the login, sign-up and quick sign-up buttons, a lost-password
// link and a close button. It sends nothing itself: every action goes to its OnLoginLayerListener,
// which decides whether the layer closes. It swallows every touch that reaches it.

#include "hall/core/UserData.h"
#include "hall/ui/DropDownBox.h"
#include "platform/engine/controls/EditBox.h"
#include "platform/engine/nodes/LayerColor.h"

namespace engine {
class ControlButton;
class Menu;
}  // namespace engine

class OnLoginLayerListener {
public:
    // The two boxes' texts as typed (UTF-8).
    virtual void onLoginClicked(const char* name, const char* password) = 0;
    virtual void onSignUpClicked() = 0;
    virtual void onQuickSignUpClicked() = 0;
    virtual void onLostPwdClicked(const char* name) = 0;
};

class LoginLayer : public engine::LayerColor, public engine::EditBoxDelegate, public OnDropDownBoxListener {
public:
    static constexpr int kLoginTag = 1;
    static constexpr int kQuickSignUpTag = 2;
    static constexpr int kSignUpTag = 3;
    static constexpr int kNameTag = 4;
    static constexpr int kPasswordTag = 5;
    static constexpr int kLostPasswordMenuTag = 6;
    static constexpr int kListTag = 7;
    static constexpr int kBackgroundTag = 8;
    static constexpr int kCloseMenuPriority = -228;

    // Null when the colour layer or an edit box cannot be made.
    static LoginLayer* create();

    bool init() override;
    void onEnter() override;
    // The layer at p; its buttons, boxes and link at p - 1; the arrows at p - 2.
    void setTouchPriority(int priority) override;
    void setListener(OnLoginLayerListener* listener) { listener_ = listener; }
    OnLoginLayerListener* getListener() const { return listener_; }

    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void ccTouchCancelled(engine::Touch* touch, engine::Event* event) override;

    void onLoginClicked(engine::Ref* sender, unsigned int event);
    void onRegisterClicked(engine::Ref* sender, unsigned int event);
    void onQuickRegisterClicked(engine::Ref* sender, unsigned int event);
    void onLostPwdClicked(engine::Ref* sender);
    void onArrowDownClicked(engine::Ref* sender, unsigned int event);
    void onArrowUpClicked(engine::Ref* sender, unsigned int event);
    void onCloseLoginLayer(engine::Ref* sender);

    void editBoxReturn(engine::EditBox* box) override;

    void onDropDownBox(const char* name, bool hasPassword, const char* password) override;
    void onDeleteItem(engine::Size& newSize) override;
    void onDeleteItemName(const char* name) override;

    engine::EditBox* getNameBox() const { return nameBox_; }
    engine::EditBox* getPasswordBox() const { return passwordBox_; }
    engine::ControlButton* getArrowDown() const { return arrowDown_; }
    engine::ControlButton* getArrowUp() const { return arrowUp_; }
    engine::Menu* getCloseMenu() const { return closeMenu_; }
    const _tagUSERLIST_USER20* getAccounts() const { return accounts_; }

protected:
    LoginLayer() = default;

private:
    // Reads the saved accounts again and fills both boxes from the last-used one; false with none.
    bool readAccounts();
    void fillFrom(const _tagUSERLIST_USER20& record);
    void placeList(engine::Node* list);
    void closeList();

    engine::ControlButton* arrowDown_ = nullptr;  // children
    engine::ControlButton* arrowUp_ = nullptr;
    _tagUSERLIST_USER20 accounts_[UserData::kMaxUsers] = {};
    OnLoginLayerListener* listener_ = nullptr;  // not owned
    engine::EditBox* nameBox_ = nullptr;
    engine::EditBox* passwordBox_ = nullptr;
    engine::Menu* closeMenu_ = nullptr;
};
