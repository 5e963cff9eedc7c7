/*
 * Builds the lobby's room and area tiles and fills them from the hall's room and area records.
 * Creating a tile makes a sprite, puts one button on it and hangs the labels on that button; a
 * later setRoom or setArea call supplies the id, texts and pictures. The button's user data points
 * back to its tile, which links a tap to the room or area. Shared helpers make the buttons, labels
 * and activity mark, and limits pass through one number formatter. Creation must succeed before a
 * tile is filled, because some of the setters use their labels unchecked.
 */
#include "hall/scenes/RoomPanel.h"

#include <algorithm>
#include <climits>
#include <new>

#include "hall/core/Charset.h"
#include "hall/core/GameConfig.h"
#include "hall/core/GameData.h"
#include "hall/core/IArea.h"
#include "hall/core/IRoom.h"
#include "hall/core/SafeFormat.h"
#include "hall/core/StringUtils.h"
#include "hall/scenes/ScrollableButton.h"
#include "platform/engine/art/SpriteFrame.h"
#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/base/Array.h"
#include "platform/engine/nodes/LabelTTF.h"
#include "platform/engine/nodes/Scale9Sprite.h"

namespace {

// Both units divide int amounts, so a value shortened by either one must be an exact multiple of
// it; nothing is rounded.
constexpr int kHundredMillion = 100000000;
constexpr int kTenThousand = 10000;

const char* text(const char* key) {
    return StringUtils::getStringById(key);
}

// Room and area names arrive as GBK bytes, while the labels and the picture lookup here get UTF-8.
// The length is passed explicitly from the string's size.
std::string utf8Of(const std::string& gb) {
    return Charset::convertText(Charset::GBK_TO_UTF8, gb.c_str(), static_cast<long>(gb.size()));
}

const GameConfig::RoomConfig& roomConfig() {
    return GameData::sharedGameData()->getConfig().getRoomConfig();
}

// Shortens an amount only when no digits are lost: 300000000 becomes 3 of the larger unit, 50000
// becomes 5 of the smaller, and 12345 stays in plain digits. 150000000 is not a whole number of
// hundred millions, so it is written as 15000 ten-thousands.
std::string formatUnits(int value, bool tenThousandForNegatives) {
    // Zero is divisible by both units, so without this early exit it would be written as zero
    // hundred millions.
    if (value == 0) return "0";
    // The larger unit has to be tried first: every multiple of a hundred million is also a
    // multiple of ten thousand, and the other order would never reach this one.
    if (value % kHundredMillion == 0)
        return SafeFormat::format(text("HLS_ROOM_UNIT_HUNDRED_MILLION"), value / kHundredMillion);
    // The remainder of a negative multiple is also 0, so the flag decides the sign question:
    // -50000 becomes -5 units with it and "-50000" without it.
    if (value % kTenThousand == 0 && (value > 0 || tenThousandForNegatives))
        return SafeFormat::format(text("HLS_ROOM_UNIT_TEN_THOUSAND"), value / kTenThousand);
    return std::to_string(value);
}

// The label starts empty and gets its string later from init or a setter. The position is in the
// parent's coordinates, and null comes back when no label could be made, which callers check once
// at the end of init.
engine::LabelTTF* addLabel(engine::Node* parent, float size, const engine::Color3B& colour,
                           const engine::Point& position, int z) {
    engine::LabelTTF* label = engine::LabelTTF::create("", "Arial", size);
    if (!label) return nullptr;
    label->setColor(colour);
    label->setPosition(position);
    parent->addChild(label, z);
    return label;
}

// The activity mark at the button's top-right corner, hidden.
engine::Sprite* addActivityFlag(engine::Node* button, const char* frame) {
    // The mark is optional: a missing frame yields null, which init accepts and ShowGifIcon
    // tolerates. Anchoring its own top-right corner to the button's keeps it inside the button,
    // and z 5 puts it above the frame at 2 and the labels at 3.
    engine::Sprite* flag = engine::Sprite::createWithSpriteFrameName(frame);
    if (!flag) return nullptr;
    const engine::Size& size = button->getContentSize();
    flag->setAnchorPoint(engine::Point(1, 1));
    flag->setPosition(engine::Point(size.width, size.height));
    flag->setVisible(false);
    button->addChild(flag, 5);
    return flag;
}

// Finishes a freshly created button, which may be null, so callers can pass the result of create
// directly and test only what comes back. The action is connected only when both target and
// handler are given.
ScrollableButton* makeButton(ScrollableButton* button, const char* normalFrame, const char* pressedFrame,
                             int priority, engine::Ref* target, engine::SEL_ControlHandler action,
                             unsigned int events) {
    if (!button) return nullptr;
    engine::Scale9Sprite* normal =
        engine::Scale9Sprite::createWithSpriteFrameName(normalFrame ? normalFrame : "");
    // An unknown frame name falls back to an empty nine-slice, so a missing picture does not stop
    // the tile from being built. Only failing to make even that gives null.
    if (!normal) normal = engine::Scale9Sprite::create();
    if (!normal) return nullptr;
    button->setBackgroundSpriteForState(normal, engine::kControlStateNormal);
    if (pressedFrame) {
        // The pressed picture is optional; if it cannot be made, the highlighted state is simply
        // not set here.
        if (engine::Scale9Sprite* pressed = engine::Scale9Sprite::createWithSpriteFrameName(pressedFrame))
            button->setBackgroundSpriteForState(pressed, engine::kControlStateHighlighted);
    }
    button->setAdjustBackgroundImage(false);
    button->setTouchPriority(priority);
    if (target && action) button->addTargetWithActionForControlEvents(target, action, events);
    return button;
}

}  // namespace

// Used for score limits: -50000 is written as -5 ten-thousands.
std::string FormatPoint(int value) {
    return formatUnits(value, true);
}

// Used for deposits: -50000 stays "-50000", but -200000000 is still written as -2
// hundred-millions.
std::string FormatDeposit(int value) {
    return formatUnits(value, false);
}

// ---- RoomPanel

void RoomPanel::ShowGifIcon(int id) {
    if (!activityFlag) return;
    // Hiding first matters when a tile is filled again: going from a room with the activity
    // picture to one without it must clear the mark.
    activityFlag->setVisible(false);
    if (id == kActivityGifId) activityFlag->setVisible(true);
}

// Treats limits at or beyond the two sentinels as open. A min of -2000000000 with a max of 50000
// gives the upper-limit text with 5 ten-thousands; a min of 10000 with a max of 2000000000 gives
// the lower-limit text.
std::string RoomPanel::scoreLimitText(int min, int max, bool compact) {
    const bool noMin = min <= kNoMinScore;
    const bool noMax = max >= kNoMaxScore;
    // The case with both sides open must come first, or the next branch would print the sentinel
    // itself as an upper limit of 20 hundred-millions.
    if (noMin && noMax) return text("HLS_LIMIT_NONE");
    if (noMin)
        return compact ? SafeFormat::format(text("HLS_ROOM_SCORE_HIGH_LIMIT2"), FormatPoint(max))
                       : SafeFormat::format(text("HLS_ROOM_SCORE_HIGH_LIMIT"), FormatPoint(max));
    if (noMax)
        return compact ? SafeFormat::format(text("HLS_ROOM_SCORE_LOW_LIMIT2"), FormatPoint(min))
                       : SafeFormat::format(text("HLS_ROOM_SCORE_LOW_LIMIT"), FormatPoint(min));
    return compact
               ? SafeFormat::format(text("HLS_ROOM_SCORE_RANGE_LIMIT2"), FormatPoint(min), FormatPoint(max))
               : SafeFormat::format(text("HLS_ROOM_SCORE_RANGE_LIMIT"), FormatPoint(min), FormatPoint(max));
}

// ---- NewRoomPanel

NewRoomPanel* NewRoomPanel::create(const char* normalFrame, const char* pressedFrame, engine::Ref* target,
                                   engine::SEL_ControlHandler action, unsigned int controlEvents) {
    // The allocation does not throw, so a null panel has to be ruled out before init is called;
    // the combined result goes to finishCreate.
    NewRoomPanel* panel = new (std::nothrow) NewRoomPanel();
    return engine::finishCreate(
        panel, panel != nullptr && panel->init(normalFrame, pressedFrame, target, action, controlEvents));
}

bool NewRoomPanel::init(const char* normalFrame, const char* pressedFrame, engine::Ref* target,
                        engine::SEL_ControlHandler action, unsigned int controlEvents) {
    if (!engine::Sprite::init()) return false;
    // The tile takes the original size of the frame picture. If that frame is not in the cache,
    // the size keeps its default value.
    engine::Size size;
    if (engine::SpriteFrame* f = engine::SpriteFrameCache::getInstance()->spriteFrameByName("room_frame.png"))
        size = f->getOriginalSize();
    setContentSize(size);
    button = makeButton(ScrollableButton::create(), normalFrame, pressedFrame, -129, target, action,
                        controlEvents);
    if (!button) return false;
    // The pointer passes through an untyped field, so it must be stored as exactly the type the
    // tap handler casts back to; the cast to the common base lets one handler serve both room
    // tiles.
    button->setUserData(static_cast<RoomPanel*>(this));  // read back as a RoomPanel
    button->setAnchorPoint(engine::Point(0.5f, 0.0f));
    button->setPosition(engine::Point(size.width / 2, 0));
    addChild(button);
    // The children below are placed in the button's coordinates, as fractions of its size, not of
    // the tile's.
    const engine::Size& b = button->getContentSize();
    frame = engine::Sprite::createWithSpriteFrameName("room_frame.png");
    if (frame) {
        frame->setPosition(engine::Point(b.width / 2, b.height / 2));
        button->addChild(frame, 2);
    }
    nameLabel =
        addLabel(button, 32, engine::Color3B(255, 187, 0), engine::Point(b.width / 2, b.height * 0.8f), 3);
    onlineLabel =
        addLabel(button, 18, engine::Color3B(95, 210, 15), engine::Point(b.width / 2, b.height * 0.3f), 3);
    limitLabel =
        addLabel(button, 18, engine::Color3B(250, 220, 190), engine::Point(b.width / 2, b.height * 0.14f), 3);
    activityFlag = addActivityFlag(button, "room_activity_flag.png");
    // The three labels are required, while the frame and the activity mark may be missing.
    return nameLabel && onlineLabel && limitLabel;
}

// A null or empty name leaves the present pictures in place, so a room without a configured
// picture keeps what the tile already had.
void NewRoomPanel::setButtonPicture(const char* frameName) {
    if (!button || !frameName || !*frameName) return;
    const unsigned int states[] = {engine::kControlStateNormal, engine::kControlStateHighlighted};
    // Each state gets its own sprite instead of sharing one between the two.
    for (unsigned int state : states)
        if (engine::Scale9Sprite* picture = engine::Scale9Sprite::createWithSpriteFrameName(frameName))
            button->setBackgroundSpriteForState(picture, static_cast<engine::ControlState>(state));
}

void NewRoomPanel::setScoreLimit(int min, int max) {
    if (limitLabel) limitLabel->setString(scoreLimitText(min, max, false));
}

void NewRoomPanel::setRoom(IRoom* room) {
    if (!room) return;
    roomId = room->getRoomId();
    const std::string name = utf8Of(room->getRoomName());
    // The picture is looked up by the converted name, so the configuration's names have to match
    // the UTF-8 text, not the GBK bytes.
    setButtonPicture(roomConfig().getRankBgImage(name.c_str()));
    if (nameLabel) nameLabel->setString(name);
    setRoomState(roomConfig().getStateName(room->getUsersOnline()));
    // The deposit option is tested before the offline id, so a room with both shows the deposit
    // text. This tile shows a fixed text without the amount; the compact tile prints the amount.
    if (room->getOptions() & kDepositRoomOption) {
        if (limitLabel) limitLabel->setString(text("HLS_ROOM_DEPOSIT_LIMIT"));
    } else if (roomId == kOfflineRoomId) {
        // Passing both sentinels makes scoreLimitText choose its "none" text, whatever limits the
        // record holds.
        setScoreLimit(kNoMinScore, kNoMaxScore);
    } else {
        setScoreLimit(room->getMinScore(), room->getMaxScore());
    }
    if (onlineLabel)
        onlineLabel->setString(SafeFormat::format("%s%d%s", text("HLS_ROOM_ONLINE_SUM_1"),
                                                  room->getUsersOnline(), text("HLS_ROOM_ONLINE_SUM_2")));
    ShowGifIcon(room->getGifID());
}

// ---- NewRoomPanel_Simple

NewRoomPanel_Simple* NewRoomPanel_Simple::create(const char* normalFrame, const char* pressedFrame,
                                                 engine::Ref* target, engine::SEL_ControlHandler action,
                                                 unsigned int controlEvents) {
    NewRoomPanel_Simple* panel = new (std::nothrow) NewRoomPanel_Simple();
    return engine::finishCreate(
        panel, panel != nullptr && panel->init(normalFrame, pressedFrame, target, action, controlEvents));
}

bool NewRoomPanel_Simple::init(const char* normalFrame, const char* pressedFrame, engine::Ref* target,
                               engine::SEL_ControlHandler action, unsigned int controlEvents) {
    // The shadow picture is the tile; without it the tile is an empty sprite around the button.
    if (!initWithFile("h_roompanel_shadow.png") && !engine::Sprite::init()) return false;
    button = makeButton(ScrollableButtonEx::create(), normalFrame, pressedFrame, -127, target, action,
                        controlEvents);
    if (!button) return false;
    button->setUserData(static_cast<RoomPanel*>(this));  // read back as a RoomPanel
    button->setAnchorPoint(engine::Point(0, 0));
    button->setPosition(engine::Point(7, 14));
    addChild(button);
    const engine::Size& b = button->getContentSize();
    // Without the shadow picture the tile has no size, so one is derived from the button: 7 on the
    // left and right, 14 below and 7 above. A 300 by 100 button gives 314 by 121.
    if (getContentSize().width <= 0) setContentSize(engine::Size(b.width + 14, b.height + 21));
    nameLabel = addLabel(button, 28, engine::Color3B(255, 255, 255), engine::Point(20, b.height * 0.7f), 3);
    limitLabel =
        addLabel(button, 28, engine::Color3B(255, 255, 255), engine::Point(b.width - 20, b.height * 0.7f), 3);
    // The caption is kept only as a child of the button, since its text does not change after
    // init.
    engine::LabelTTF* caption =
        addLabel(button, 28, engine::Color3B(140, 85, 0), engine::Point(20, b.height * 0.3f), 3);
    onlineCountLabel =
        addLabel(button, 28, engine::Color3B(255, 255, 255), engine::Point(20, b.height * 0.3f), 3);
    // All four labels are required here, which is why setRoom can use its labels without null
    // checks.
    if (!nameLabel || !limitLabel || !caption || !onlineCountLabel) return false;
    nameLabel->setAnchorPoint(engine::Point(0, 0.5f));
    limitLabel->setAnchorPoint(engine::Point(1, 0.5f));
    caption->setAnchorPoint(engine::Point(0, 0.5f));
    caption->setString(text("HLS_ROOM_ONLINE_SUM_TITLE"));
    onlineCountLabel->setAnchorPoint(engine::Point(0, 0.5f));
    // The count starts where the caption ends, so the caption's string must be set before its
    // width is read. A caption 90 wide puts the count at x 110.
    onlineCountLabel->setPosition(engine::Point(20 + caption->getContentSize().width, b.height * 0.3f));
    activityFlag = addActivityFlag(button, "room_activity_flag2.png");
    return true;
}

void NewRoomPanel_Simple::setRoom(IRoom* room) {
    if (!room) return;
    roomId = room->getRoomId();
    std::string name = utf8Of(room->getRoomName());
    // Only the part before the first '&' is shown: "Gold&2" becomes "Gold", and a name beginning
    // with '&' leaves the label empty. The larger tile shows the whole name.
    const size_t cut = name.find('&');
    if (cut != std::string::npos) name.erase(cut);
    nameLabel->setString(name);
    if (room->getOptions() & kDepositRoomOption) {
        limitLabel->setString(
            SafeFormat::format(text("HLS_ROOM_DEPOSIT_LIMIT2"), FormatDeposit(room->getMinDeposit())));
    } else {
        // The offline room is given both sentinels in place of its own limits, so its text says
        // there is no limit.
        const bool offline = roomId == kOfflineRoomId;
        limitLabel->setString(scoreLimitText(offline ? kNoMinScore : room->getMinScore(),
                                             offline ? kNoMaxScore : room->getMaxScore(), true));
    }
    // Just the number, because the caption beside it already carries the wording.
    onlineCountLabel->setString(std::to_string(room->getUsersOnline()));
    ShowGifIcon(room->getGifID());
}

// ---- RoomAreaPanel

RoomAreaPanel* RoomAreaPanel::create(const char* normalFrame, const char* pressedFrame, const char* iconFrame,
                                     const char* title, engine::Ref* target,
                                     engine::SEL_ControlHandler action, unsigned int controlEvents) {
    RoomAreaPanel* panel = new (std::nothrow) RoomAreaPanel();
    return engine::finishCreate(panel, panel != nullptr && panel->init(normalFrame, pressedFrame, iconFrame,
                                                                       title, target, action, controlEvents));
}

bool RoomAreaPanel::init(const char* normalFrame, const char* pressedFrame, const char* iconFrame,
                         const char* title, engine::Ref* target, engine::SEL_ControlHandler action,
                         unsigned int controlEvents) {
    (void)pressedFrame;  // the area tile's button has a normal picture only
    if (!engine::Sprite::init()) return false;
    setContentSize(engine::Size(kWidth, kHeight));
    button =
        makeButton(ScrollableButton::create(), normalFrame, nullptr, -127, target, action, controlEvents);
    if (!button) return false;
    // Stored as a RoomAreaPanel, which is not a RoomPanel, so area taps need a handler that casts
    // to this type.
    button->setUserData(this);
    button->setPosition(engine::Point(kWidth / 2, kHeight / 2));
    addChild(button);
    const engine::Size& b = button->getContentSize();
    // The icon is optional and sits in the button's lower left corner, at z 1 beneath the labels.
    icon = engine::Sprite::createWithSpriteFrameName(iconFrame ? iconFrame : "");
    if (icon) {
        icon->setAnchorPoint(engine::Point(0, 0));
        icon->setPosition(engine::Point(0, 0));
        button->addChild(icon, 1);
    }
    titleLabel =
        addLabel(button, 30, engine::Color3B(255, 187, 0), engine::Point(b.width / 2, b.height * 0.7f), 3);
    onlineLabel =
        addLabel(button, 18, engine::Color3B(95, 210, 15), engine::Point(b.width / 2, b.height * 0.4f), 3);
    stateLabel =
        addLabel(button, 18, engine::Color3B(250, 220, 190), engine::Point(b.width / 2, b.height * 0.2f), 3);
    // setArea writes to the online and state labels unchecked and relies on this test.
    if (!titleLabel || !onlineLabel || !stateLabel) return false;
    titleLabel->setString(title ? title : "");
    // A placeholder that stands until setArea writes the state name.
    stateLabel->setString("000");
    return true;
}

// Refreshes the id, picture, online total and state; the title keeps the text given at creation.
// The area's name serves here only to look up the picture.
void RoomAreaPanel::setArea(IArea* area) {
    if (!area) return;
    areaId = area->getAreaId();
    const std::string name = utf8Of(area->getAreaName());
    const char* picture = roomConfig().getRankBgImage(name.c_str());
    const unsigned int states[] = {engine::kControlStateNormal, engine::kControlStateHighlighted};
    if (picture && *picture)
        for (unsigned int state : states)
            if (engine::Scale9Sprite* bg = engine::Scale9Sprite::createWithSpriteFrameName(picture))
                button->setBackgroundSpriteForState(bg, static_cast<engine::ControlState>(state));
    // The counts come from the server: summed wide and capped, so no record set can overflow them.
    long long sum = 0;
    // An area without a room list counts as 0 online, and entries that are not rooms are skipped.
    if (engine::Array* rooms = area->getRooms())
        for (engine::Ref* r : *rooms)
            if (IRoom* room = dynamic_cast<IRoom*>(r)) sum += room->getUsersOnline();
    // Three rooms of 1000000000 add up to 3000000000, which is capped at 2147483647 before the
    // narrowing cast.
    const int online = static_cast<int>(std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, sum)));
    onlineLabel->setString(SafeFormat::format(text("HLS_ROOM_ONLINE_HUMANS"), online));
    // The state name is chosen from the capped total of the whole area, and null becomes an empty
    // label.
    const char* state = roomConfig().getStateName(online);
    stateLabel->setString(state ? state : "");
}
