#pragma once
// The lobby's tiles: a room tile of the room list (NewRoomPanel), the compact room tile of an area's
// room grid (NewRoomPanel_Simple) and an area tile (RoomAreaPanel). Each is a sprite carrying one
// big button and labels with the name, the online count and the entry limit. The button carries its
// tile as user data (a RoomPanel* for both room tiles, a RoomAreaPanel* for the area tile), so a tap
// handler finds the tile, and its room or area id, from the sender.
//
// FormatPoint and FormatDeposit write room limits with the hundred-million and ten-thousand units of
// the string table; FormatDeposit keeps negative amounts in plain digits unless they are whole
// hundred millions.

#include <string>

#include "platform/engine/controls/Control.h"
#include "platform/engine/nodes/Sprite.h"

namespace engine {
class LabelTTF;
}

class IArea;
class IRoom;
class ScrollableButton;

std::string FormatPoint(int value);
std::string FormatDeposit(int value);

class RoomPanel : public engine::Sprite {
public:
    // The room id of the offline room: its tile shows no score limit.
    static constexpr int kOfflineRoomId = -2000;
    // The picture id whose rooms show the activity mark.
    static constexpr int kActivityGifId = 3;
    // Score limits at or beyond these mean "none" on that side.
    static constexpr int kNoMinScore = -2000000000;
    static constexpr int kNoMaxScore = 2000000000;
    // Room option bit: a deposit (silver) room.
    static constexpr int kDepositRoomOption = 0x4;

    virtual void setRoom(IRoom* room) { (void)room; }
    // Hides the activity mark, then shows it for picture id 3.
    virtual void ShowGifIcon(int id);

    int getRoomId() const { return roomId; }
    engine::Sprite* getActivityFlag() const { return activityFlag; }

    // The limit text of a score room: none, only an upper, only a lower limit, or a range; the
    // compact tile's texts when compact.
    static std::string scoreLimitText(int min, int max, bool compact);

protected:
    RoomPanel() = default;

    int roomId = -1;
    engine::Sprite* activityFlag = nullptr;  // a child of the button, or null
};

class NewRoomPanel : public RoomPanel {
public:
    static NewRoomPanel* create(const char* normalFrame, const char* pressedFrame, engine::Ref* target,
                                engine::SEL_ControlHandler action, unsigned int controlEvents);

    using RoomPanel::init;
    virtual bool init(const char* normalFrame, const char* pressedFrame, engine::Ref* target,
                      engine::SEL_ControlHandler action, unsigned int controlEvents);
    void setRoom(IRoom* room) override;
    // The configuration's state name for the online count; this tile shows none.
    void setRoomState(const char* stateName) { (void)stateName; }
    void setScoreLimit(int min, int max);

    ScrollableButton* getButton() const { return button; }
    engine::Sprite* getFrame() const { return frame; }
    engine::LabelTTF* getNameLabel() const { return nameLabel; }
    engine::LabelTTF* getLimitLabel() const { return limitLabel; }
    engine::LabelTTF* getOnlineLabel() const { return onlineLabel; }

protected:
    NewRoomPanel() = default;
    // Both button states take the nine-slice picture of the frame name.
    void setButtonPicture(const char* frameName);

    ScrollableButton* button = nullptr;
    engine::Sprite* frame = nullptr;
    engine::LabelTTF* nameLabel = nullptr;
    engine::LabelTTF* limitLabel = nullptr;
    engine::LabelTTF* onlineLabel = nullptr;
};

class NewRoomPanel_Simple : public RoomPanel {
public:
    static NewRoomPanel_Simple* create(const char* normalFrame, const char* pressedFrame, engine::Ref* target,
                                       engine::SEL_ControlHandler action, unsigned int controlEvents);

    using RoomPanel::init;
    virtual bool init(const char* normalFrame, const char* pressedFrame, engine::Ref* target,
                      engine::SEL_ControlHandler action, unsigned int controlEvents);
    void setRoom(IRoom* room) override;

    ScrollableButton* getButton() const { return button; }
    engine::LabelTTF* getNameLabel() const { return nameLabel; }
    engine::LabelTTF* getLimitLabel() const { return limitLabel; }
    engine::LabelTTF* getOnlineCountLabel() const { return onlineCountLabel; }

protected:
    NewRoomPanel_Simple() = default;

    ScrollableButton* button = nullptr;
    engine::LabelTTF* nameLabel = nullptr;
    engine::LabelTTF* limitLabel = nullptr;
    engine::LabelTTF* onlineCountLabel = nullptr;
};

class RoomAreaPanel : public engine::Sprite {
public:
    static constexpr float kWidth = 150.0f;
    static constexpr float kHeight = 100.0f;

    static RoomAreaPanel* create(const char* normalFrame, const char* pressedFrame, const char* iconFrame,
                                 const char* title, engine::Ref* target, engine::SEL_ControlHandler action,
                                 unsigned int controlEvents);

    using engine::Sprite::init;
    virtual bool init(const char* normalFrame, const char* pressedFrame, const char* iconFrame,
                      const char* title, engine::Ref* target, engine::SEL_ControlHandler action,
                      unsigned int controlEvents);
    virtual void setRoom(IRoom* room) { (void)room; }
    void setArea(IArea* area);

    int getAreaId() const { return areaId; }
    ScrollableButton* getButton() const { return button; }
    engine::LabelTTF* getTitleLabel() const { return titleLabel; }
    engine::LabelTTF* getOnlineLabel() const { return onlineLabel; }
    engine::LabelTTF* getStateLabel() const { return stateLabel; }

protected:
    RoomAreaPanel() = default;

    ScrollableButton* button = nullptr;
    engine::Sprite* icon = nullptr;
    engine::LabelTTF* titleLabel = nullptr;
    engine::LabelTTF* onlineLabel = nullptr;
    engine::LabelTTF* stateLabel = nullptr;
    int areaId = 0;
};
