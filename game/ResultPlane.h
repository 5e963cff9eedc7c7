#pragma once
// The modal dialog that closes a hand: one tab per chair (the viewer's own first, then the chairs
// after it), the selected tab's list of every settlement that concerns its chair (flower pigs, ting
// checks, the wins it made or paid for, its wind and rain) with fan and silver, and below it the
// chair's total silver change and table fee. The rows are the ResultModel's, worked out from the
// record and the hand's declarations. The confirm button removes the dialog and tells its listener.
//
// The dialog claims every touch that reaches it (at priority 0, after its menus at -128 and its
// list at -129) and has the scene hide its player popup. Names come from the game scene; with no
// scene open, from the application's player records.

#include <string>

#include "game/OnDialogDismissListener.h"
#include "game/QKScrollView.h"
#include "game/ResultModel.h"
#include "hall/ui/DialogBase.h"

class NumberLabel;

namespace engine {
class Layer;
class Menu;
class MenuItemSprite;
class Sprite;
}  // namespace engine

class ResultPlane : public DialogBase, public QKScrollViewDelegate {
public:
    enum Tag {
        kPanelTag = 211,
        kTabMenuTag = 212,
        kFirstTabTag = 213,  // 213-216
        kAvatarTag = 217,
        kFirstPlayerTag = 218,   // 218-221: name and deposit change of each tab
        kFirstTabBackTag = 222,  // 222-225
        kTabOverlayTag = 226,
        kSureMenuTag = 235,
        kSureItemTag = 236,
        kListTag = 237,
        kFirstRowTag = 238,
        // Inside a row.
        kRowByTag = 245,
        kRowNameTag = 246,
        kRowFanTag = 248,
        kRowPlusTag = 249,
        kRowPlusSignTag = 250,
        kRowMinusTag = 251,
        kRowMinusSignTag = 252,
        kRowTextTag = 253,
        kRowDotTag = 254,
        // The bottom.
        kBottomPlusTag = 271,
        kBottomPlusSignTag = 272,
        kBottomMinusTag = 273,
        kBottomMinusSignTag = 274,
        kFeeTag = 275,
    };
    static constexpr int kRowAmountSlots = 8;
    static constexpr float kRowPitch = 62.0f;
    static constexpr float kRowHeight = 60.0f;

    // Null when the dialog cannot be built (no record).
    static ResultPlane* create(_tagGAME_WIN_RESULT* record, OnDialogDismissListener* listener);
    ~ResultPlane() override;
    virtual bool init(_tagGAME_WIN_RESULT* record);
    using DialogBase::init;

    // The number label slots: each retains its label and releases the one it replaces.
    virtual NumberLabel* getNumberLabelTab0() const { return tabLabels_[0]; }
    virtual void setNumberLabelTab0(NumberLabel* label) { setSlot(tabLabels_[0], label); }
    virtual NumberLabel* getNumberLabelTab1() const { return tabLabels_[1]; }
    virtual void setNumberLabelTab1(NumberLabel* label) { setSlot(tabLabels_[1], label); }
    virtual NumberLabel* getNumberLabelTab2() const { return tabLabels_[2]; }
    virtual void setNumberLabelTab2(NumberLabel* label) { setSlot(tabLabels_[2], label); }
    virtual NumberLabel* getNumberLabelTab3() const { return tabLabels_[3]; }
    virtual void setNumberLabelTab3(NumberLabel* label) { setSlot(tabLabels_[3], label); }
    virtual NumberLabel* getMyShuYing() const { return bottomLabel_; }
    virtual void setMyShuYing(NumberLabel* label) { setSlot(bottomLabel_, label); }
    // Row k's amount label (k 0-7), null past the slots.
    NumberLabel* getNumberYinZiList(int k) const;
    void setNumberYinZiList(int k, NumberLabel* label);

    // QKScrollViewDelegate.
    void scrollViewDidScroll(QKScrollView*) override {}
    void scrollViewDidZoom(QKScrollView*) override {}
    void scrollViewDidClick(engine::Node* node) override;

    // Building.
    virtual void initresultbg();
    virtual void initScaleNum();
    virtual void inittab();
    virtual void inittabplayer(int tab);
    virtual void initcenterbg();
    virtual void initScrollView();
    virtual void initbottom();
    // The chair of a tab: the own chair, then own + 1, own + 2, own + 3.
    virtual int GetChairNOByTabDrawIndex(int tab);
    virtual void SettabSelected(int tab);
    // Rebuilds the list for the tab's chair.
    virtual void showPlayerInfo(int tab);
    // One row of the list (chair -1: none); count is the row's index.
    virtual void AddOneListInCenter(int count, int chair, const char* text, int fan, int amount);
    virtual void UpDateScrollView();
    virtual void UpDateBottom(int chair);
    virtual int GetListItemTagInCenter() const { return nextRowTag_; }
    // The next row is the first again (tag and count).
    virtual void InitListItemTagInCenter() {
        nextRowTag_ = kFirstRowTag;
        rowCount_ = 0;
    }

    void menuPlayerTabCallback(engine::Ref* sender);
    void menuSureCallback(engine::Ref* sender);

    void onEnter() override;
    void onExit() override;
    int getTouchPriority() const override { return 0; }
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;

    // For the game scene and tests.
    const ResultModel& model() const { return model_; }
    int selectedTab() const { return selectedTab_; }
    int rowCount() const { return rowCount_; }
    float screenScale() const { return screenScale_; }
    engine::Layer* panel() const { return panel_; }
    QKScrollView* list() const { return list_; }

protected:
    explicit ResultPlane(OnDialogDismissListener* listener) : listener_(listener) {}

private:
    static void setSlot(NumberLabel*& slot, NumberLabel* label);
    // The display name of a chair (UTF-8), empty when unknown.
    std::string nameOf(int chair) const;
    bool womanOf(int chair) const;
    int ownChair() const;
    bool narrow() const { return screenScale_ < 0.9f; }
    // The signed pair of a number: plus label and sign or minus label and sign, the other hidden.
    void showSigned(engine::Node* parent, int plusTag, int plusSignTag, int minusTag, int minusSignTag,
                    const char* kind, int value, float x, float y, NumberLabel** slot);

    OnDialogDismissListener* listener_;
    _tagGAME_WIN_RESULT record_{};
    ResultModel model_;
    engine::Node* holder_ = nullptr;
    NumberLabel* tabLabels_[4] = {};
    NumberLabel* bottomLabel_ = nullptr;
    NumberLabel* rowLabels_[kRowAmountSlots] = {};
    int nextRowTag_ = kFirstRowTag;
    int rowCount_ = 0;
    int selectedTab_ = 0;
    engine::Layer* panel_ = nullptr;  // a child
    float screenScale_ = 1.0f;
    QKScrollView* list_ = nullptr;  // a child of the panel
    engine::Menu* tabMenu_ = nullptr;
};
