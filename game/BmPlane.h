#pragma once
// The dialog of the room's lottery at the table: the value on offer and the draws left, a draw
// button, the prize the server drew (silver, or phone credit for which the player types a phone
// number) and a close button. A full-screen layer that swallows every touch; the table scene opens
// it on the own chair's lottery state and hands it the draw result.

#include <memory>

#include "platform/engine/controls/EditBox.h"
#include "platform/engine/nodes/Layer.h"

class Game;
class NumberLabel;
class TableSheet;

namespace engine {
class MenuItem;
class Sprite;
}  // namespace engine

class BmPlane : public engine::Layer, public engine::EditBoxDelegate {
public:
    enum { kDrawButtonTag = 1000, kCloseButtonTag = 1001, kConfirmButtonTag = 1000 };
    enum PrizeKind { kPrizeNone = 0, kPrizeSilver = 1, kPrizePhoneCredit = 2 };
    static constexpr int kTouchPriority = -129;
    static constexpr int kControlPriority = -130;
    // A phone number is exactly this many ASCII digits.
    static constexpr int kPhoneDigits = 11;
    static constexpr int kPhoneBoxMaxLength = 16;

    // value: the prize value on offer; draws: the draws left. Null when the dialog cannot be built.
    static BmPlane* create(int value, int draws);
    ~BmPlane() override;

    // The table scene, set right after creation.
    void setOwner(Game* owner) { m_pOwner = owner; }
    Game* getOwner() const { return m_pOwner; }

    // A drawn prize: one draw less; silver shows its amount, phone credit asks for a number.
    // Kind 0 (and an unknown kind) changes nothing.
    void showLotteryResult(int kind, int amount);
    // The draw button asks the owner to draw (planeDidTouched with the dialog's tag); the close
    // button removes the dialog.
    void menuBtnCallback(engine::Ref* sender);
    // The phone-credit view's confirm button: anything but 11 ASCII digits is refused with the toast
    // "G_PHONE_NUMBER"; a number goes to the owner.
    void menuCloseCallback(engine::Ref* sender);

    void onExit() override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void registerWithTouchDispatcher() override;
    void editBoxReturn(engine::EditBox* box) override;

    int getDrawsLeft() const { return m_nDraws; }
    engine::Node* getResultHolder() const { return m_pResultHolder; }
    engine::MenuItem* getDrawButton() const { return m_pDrawButton; }
    engine::MenuItem* getCloseButton() const { return m_pCloseButton; }
    NumberLabel* getValueLabel() const { return m_pValueLabel; }
    NumberLabel* getDrawsLabel() const { return m_pDrawsLabel; }
    engine::EditBox* getPhoneBox() const { return m_pPhoneBox; }
    engine::Sprite* getPrompt() const { return m_pPrompt; }
    // The confirm button of the phone-credit view, or null while it is not shown.
    engine::MenuItem* getConfirmButton() const;

    // Whether a text is a phone number: exactly 11 characters, each an ASCII digit.
    static bool isPhoneNumber(const char* text);

protected:
    explicit BmPlane(int draws);
    bool init(int value, int draws);
    using engine::Layer::init;

private:
    void showDrawsLeft();

    int m_nDraws;
    Game* m_pOwner = nullptr;
    engine::Node* m_pResultHolder = nullptr;  // children: the prize view's pieces
    engine::MenuItem* m_pDrawButton = nullptr;
    engine::MenuItem* m_pCloseButton = nullptr;
    NumberLabel* m_pValueLabel = nullptr;
    NumberLabel* m_pDrawsLabel = nullptr;
    engine::EditBox* m_pPhoneBox = nullptr;  // in the result holder while the phone view shows
    engine::Sprite* m_pPrompt = nullptr;
    std::unique_ptr<TableSheet> m_sheet;
};
