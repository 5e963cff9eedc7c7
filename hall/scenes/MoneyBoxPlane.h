#pragma once
// The safebox dialog: the safe-box amount, the game purse, one amount field with a save and a
// take-out button. It never talks to a server: every operation goes to the SafeBoxListener that
// opened it (the hall controller in the lobby, the table scene at the table), and the host relays the
// answers back through the update operations. Taking out of a password-protected safe box first asks
// for the password in PasswordPlane; the password answers the random key that the host fetches.
//
// Touches: the dialog registers at -10001 and swallows; its menu and field sit at -10129, one ahead
// of its getTouchPriority answer (-10128). The password dialog registers at -10131 and so comes
// before both. A touch that ends outside the background closes either dialog.

#include <cstdint>
#include <string>

#include "platform/engine/controls/EditBox.h"
#include "platform/engine/nodes/LayerColor.h"
#include "table/framework/TableMoneyBox.h"

class SafeBoxListener;

namespace engine {
class LabelTTF;
}

class PasswordListener {
public:
    virtual void onPasswordListener(const char* password) = 0;

protected:
    ~PasswordListener() = default;
};

class PasswordPlane : public engine::LayerColor, public engine::EditBoxDelegate {
public:
    static constexpr int kBackgroundTag = 1;
    static constexpr int kFieldTag = 123;
    static constexpr int kMaxPasswordLength = 16;

    static PasswordPlane* create(PasswordListener* listener);

    int getTouchPriority() const override { return -10128; }
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void editBoxReturn(engine::EditBox* box) override;

    void onSure(engine::Ref* sender);
    void onCancel(engine::Ref* sender);
    engine::EditBox* getField() const { return field_; }

protected:
    explicit PasswordPlane(PasswordListener* listener) : listener_(listener) {}
    bool build();

private:
    PasswordListener* listener_;  // not owned
    engine::EditBox* field_ = nullptr;
};

class MoneyBoxPlane : public engine::LayerColor,
                      public engine::EditBoxDelegate,
                      public PasswordListener,
                      public ITableMoneyBox {
public:
    static constexpr int kSafeLabelTag = 3;
    static constexpr int kPurseLabelTag = 4;
    static constexpr int kBackgroundTag = 5;
    static constexpr int kAmountFieldTag = 6;
    static constexpr int kPasswordTag = 10;
    static constexpr int kNumberDisplayTag = 11;
    static constexpr int kMaxAmountLength = 10;
    // Where the lobby and the table put it.
    static constexpr int kLobbyZOrder = 101;
    static constexpr int kTableZOrder = 90;
    static constexpr int kTableTag = 2;

    static MoneyBoxPlane* create(int safeDeposit, int gameDeposit, int takeHint, int saveHint,
                                 SafeBoxListener* listener);
    // Installs the table's maker: the table opens this dialog through TableMoneyBox.
    static void installTableMaker();

    // The amount field's check on its return key: the text the field gets ("" stays "") and whether
    // the typed value was negative. Values are read with 64-bit arithmetic (any length, saturating)
    // and clamped to 0 .. 2147483647.
    struct Amount {
        std::string text;
        bool negative = false;
    };
    static Amount normaliseAmount(const std::string& typed);
    // The value of a field text, clamped to the int range.
    static int amountValue(const std::string& text);

    // ITableMoneyBox, and what the lobby calls.
    void updateBoxDeposit(int safeDeposit, int hasPassword) override;
    void updateTransferDeposit() override;
    void updateMoveDeposit() override;
    void moveDeposit(int randomKey) override;
    void updateEditDeposit(int amount) override;
    void updatePlaneSalary(int value) override;
    // Presets the amount field without the safe-box cap (the lobby's keep-deposit dialog).
    void updateTransferDeposit(int amount);
    void queryMoneybox();

    // In the lobby the dialog's successful moves change the hall's cached purse itself, so the
    // pending corrections that the lobby applies when the rooms load are cleared then; at the table
    // the moves change the table's record only and the corrections stay for the lobby.
    void setPurseIsHall(bool hall) { purseIsHall_ = hall; }

    void onPasswordListener(const char* password) override;
    void editBoxReturn(engine::EditBox* box) override;

    void sureSave(engine::Ref* sender);
    void sureDeposit(engine::Ref* sender);
    void closeBox(engine::Ref* sender);

    int getTouchPriority() const override { return -10128; }
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onExit() override;

    int getSafeDeposit() const { return safeDeposit_; }
    int getHasPassword() const { return hasPassword_; }
    int getSaveAmount() const { return saveAmount_; }
    int getTakeAmount() const { return takeAmount_; }
    engine::EditBox* getAmountField() const { return field_; }

protected:
    explicit MoneyBoxPlane(SafeBoxListener* listener) : listener_(listener) {}
    bool build(int safeDeposit, int gameDeposit, int takeHint, int saveHint);

private:
    void showAmount(int tag, int amount);
    void closeWithSuccess();
    void clearCorrection(const char* key);
    // The field's check at a button press as on its return key; false (nothing to send) when the
    // field is empty or was negative.
    bool takeFieldAmount(int& amount);

    SafeBoxListener* listener_;  // not owned
    int hasPassword_ = 0;
    int saveAmount_ = 0;
    int takeAmount_ = 0;
    int safeDeposit_ = 0;
    std::string password_;
    engine::EditBox* field_ = nullptr;
    bool purseIsHall_ = false;
};
