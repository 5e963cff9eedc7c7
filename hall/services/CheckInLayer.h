#pragma once
// The daily check-in's screens: CheckInLayer, the modal dialog with the days of the current page of
// the period and the receive item that sends today's check-in; CCheckInCell, one day of that page;
// CheckinSuccessLayer with its SuccessLabel, the short animation of the reward after a check-in. The
// lobby opens them through CheckInLayer::onLobbyButton.

#include <string>

#include "hall/ui/DialogBase.h"
#include "platform/engine/nodes/Layer.h"
#include "platform/engine/nodes/Sprite.h"

class RoomScene;
class CheckIn;
namespace engine {
class HttpClient;
class HttpResponse;
class LabelTTF;
class Menu;
}  // namespace engine

class CheckInLayer : public DialogBase {
public:
    static constexpr int kBatchTag = 1;
    static constexpr int kFirstCellTag = 2;  // 2-6
    static constexpr int kReceiveTag = 7;
    static constexpr int kLobbyTag = 10;
    static constexpr int kLobbyZ = 103;
    static constexpr int kSuccessTag = 13;
    static constexpr int kSuccessZ = 100;

    static CheckInLayer* create(RoomScene* lobby);

    using DialogBase::init;
    virtual bool init(RoomScene* lobby);
    int getTouchPriority() const override { return DialogBase::getTouchPriority() - 100; }
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void ccTouchCancelled(engine::Touch* touch, engine::Event* event) override;
    void onExit() override;

    void addCheckIn();
    void onAddCheckInCompleted(engine::HttpClient* client, engine::HttpResponse* response);
    // The failure view: the days and the receive item give way to the sorry picture, the text and OK.
    void showSorry(const char* text);

    void menuCloseCallback(engine::Ref* sender);
    void menuOkCallback(engine::Ref* sender);
    void menuReceiveCallback(engine::Ref* sender);

    // Type 1 the period query, 2 the check-in, empty for any other.
    static std::string genCheckInUrl(int type);
    static std::string getBaseUrl();

    // The lobby's check-in button: hall event 20, the press sound and, when the button may act and
    // check-in is on, the period from today's cache or the service, then the dialog.
    static void onLobbyButton(RoomScene* lobby);
    // The dialog on the lobby (tag 10, z 103).
    static void onCheckInLayerShow(RoomScene* lobby);
    // After the dialog's check-in reply: on success the dialog goes and the reward shows; otherwise
    // the dialog shows its failure view with the service's message.
    static void onLobbyCheckInCompleted(RoomScene* lobby);
    // The reward animation on the lobby (tag 13, z 100), replacing an earlier one.
    static void showCheckInSuccessLayer(RoomScene* lobby, int silver, int type);

    engine::Menu* getMenu() const { return menu_; }

protected:
    CheckInLayer() = default;

private:
    engine::Menu* menu_ = nullptr;
    RoomScene* lobby_ = nullptr;  // not owned
    bool menuTouched_ = false;
};

class CCheckInCell : public engine::Sprite {
public:
    enum CellType { kNotReached = 0, kChecked = 1, kToCheck = 2 };
    static CCheckInCell* create(int day, int amount, int rewardType, int cellType);
    using engine::Sprite::init;
    virtual bool init(int day, int amount, int rewardType, int cellType);
    engine::Sprite* getCover() const { return cover_; }
    engine::LabelTTF* getDayLabel() const { return dayLabel_; }
    engine::LabelTTF* getAmountLabel() const { return amountLabel_; }  // null for other reward types

protected:
    CCheckInCell() = default;

private:
    engine::Sprite* cover_ = nullptr;  // children
    engine::LabelTTF* dayLabel_ = nullptr;
    engine::LabelTTF* amountLabel_ = nullptr;
};

class SuccessLabel : public engine::Sprite {
public:
    static SuccessLabel* create(int amount, int rewardType);
    using engine::Sprite::init;
    virtual bool init(int amount, int rewardType);
    // The frame of the reward's kind ("success_deposit.png", "success_score.png"), empty for none.
    const std::string& getKindFrame() const { return kindFrame_; }

protected:
    SuccessLabel() = default;

private:
    std::string kindFrame_;
};

class CheckinSuccessLayer : public engine::Layer {
public:
    static CheckinSuccessLayer* create(int amount, int rewardType);
    using engine::Layer::init;
    virtual bool init(int amount, int rewardType);
    void onEnter() override;
    void onExit() override;
    SuccessLabel* getLabel() const { return label_; }

protected:
    CheckinSuccessLayer() = default;

private:
    unsigned effectId_ = 0;
    SuccessLabel* label_ = nullptr;
};
