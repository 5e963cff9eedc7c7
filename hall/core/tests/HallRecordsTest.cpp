/*
 * Builds raw record images in which each listed field holds a value derived from its own offset,
 * creates the hall's record objects from them and checks the listed getters against those offsets.
 * The remaining tests change objects through their setters, insert rooms into a sorted list and
 * count references on rooms held by an area. Objects from the create functions belong to the
 * autorelease pool, which is cleared after each test, so a test that clears it midway must first
 * retain what it still uses.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "hall/core/IArea.h"
#include "hall/core/IEnterRoomOk.h"
#include "hall/core/ILogonSucceed.h"
#include "hall/core/IPlayer.h"
#include "hall/core/IRoom.h"
#include "hall/core/IUserGameInfo.h"
#include "platform/engine/base/Array.h"
#include "platform/engine/base/AutoreleasePool.h"
#include "testing/hall/RecordImage.h"

using testing_support::RecordImage;

namespace {

// Each word field of a record image holds 1000 + its offset, so a getter reading the wrong offset
// returns a recognisably wrong value.
template <class T>
using IntGetter = int (T::*)() const;
template <class T>
using TextGetter = std::string (T::*)() const;

// One table serves both imageFor, which writes the fields, and expectLayout, which reads them
// back. An offset is therefore stated once, and a getter that disagrees with it meets filler or a
// neighbour's value.
template <class T>
struct Layout {
    std::vector<std::pair<size_t, IntGetter<T>>> words;
    std::vector<std::pair<std::pair<size_t, size_t>, TextGetter<T>>> texts;  // (offset, width)
};

template <class T>
RecordImage imageFor(const Layout<T>& layout, size_t size) {
    RecordImage image(size);
    // The fill has to come first, because the words and texts below overwrite parts of it.
    image.fill(0, size, '\x5A');  // stretches no one reads
    // The word at offset 12 becomes 1012, for example.
    for (const auto& w : layout.words) image.word(w.first, int32_t(1000 + w.first));
    for (const auto& t : layout.texts) {
        // A text at offset 196 becomes "t196". The texts are short enough for the narrowest field
        // used here, which is 16 bytes wide.
        image.text(t.first.first, t.first.second, "t" + std::to_string(t.first.first));
    }
    return image;
}

template <class T>
void expectLayout(const T& object, const Layout<T>& layout) {
    for (const auto& w : layout.words)
        EXPECT_EQ((object.*w.second)(), int(1000 + w.first)) << "offset " << w.first;
    for (const auto& t : layout.texts) {
        EXPECT_EQ((object.*t.second)(), "t" + std::to_string(t.first.first)) << "offset " << t.first.first;
    }
}

class HallRecords : public ::testing::Test {
protected:
    // The pool holds a reference to each created object. Clearing it here keeps one test's objects
    // from living on into the next.
    void TearDown() override { engine::AutoreleasePool::instance().clear(); }
};

}  // namespace

TEST_F(HallRecords, RoomFieldsAtTheirOffsets) {
    Layout<IRoom> layout;
    // The position in this array is the offset: entry i is the word at i * 4. A getter inserted or
    // removed in the middle shifts all that follow. The 49 entries cover bytes 0 to 195, and the
    // room name starts right after them at 196.
    const IntGetter<IRoom> words[] = {
        &IRoom::getRoomId,          &IRoom::getRoomType,      &IRoom::getSubType,
        &IRoom::getStatus,          &IRoom::getLayOrder,      &IRoom::getOptions,
        &IRoom::getFontColor,       &IRoom::getIconId,        &IRoom::getGifID,
        &IRoom::getGameId,          &IRoom::getGameVid,       &IRoom::getGameDbId,
        &IRoom::getMatchId,         &IRoom::getAreaId,        &IRoom::getPort,
        &IRoom::getGamePort,        &IRoom::getTableId,       &IRoom::getTableIdPlay,
        &IRoom::getTableStyle,      &IRoom::getBoyClothing,   &IRoom::getGirlClothing,
        &IRoom::getTableCount,      &IRoom::getChairCount,    &IRoom::getUsersOnline,
        &IRoom::getMinScore,        &IRoom::getMaxScore,      &IRoom::getMinPlayScore,
        &IRoom::getMaxPlayScore,    &IRoom::getMinDeposit,    &IRoom::getMaxDeposit,
        &IRoom::getMinLevel,        &IRoom::getMinExperience, &IRoom::getMaxUsers,
        &IRoom::getExeMajorVer,     &IRoom::getExeMinorVer,   &IRoom::getInactiveSecond,
        &IRoom::getHallBuildNo,     &IRoom::getGiftScore,     &IRoom::getGiftDeposit,
        &IRoom::getGameParam,       &IRoom::getGameData,      &IRoom::getMinSalarySecond,
        &IRoom::getMaxSalarySecond, &IRoom::getUnitSalary,    &IRoom::getMinBoutSecond,
        &IRoom::getMaxBoutSecond,   &IRoom::getConfigs,       &IRoom::getManages,
        &IRoom::getGameOptions,
    };
    for (size_t i = 0; i < sizeof(words) / sizeof(words[0]); ++i) layout.words.push_back({i * 4, words[i]});
    // This word lies behind the texts, so the loop cannot reach it: the last text starts at 356
    // and is 32 wide, which ends at 388.
    layout.words.push_back({388, &IRoom::getActivityClothings});
    layout.texts = {{{196, 32}, &IRoom::getRoomName},
                    {{228, 32}, &IRoom::getGameIp},
                    {{260, 32}, &IRoom::getPassword},
                    {{292, 64}, &IRoom::getWWW},
                    {{356, 32}, &IRoom::getExeName}};
    const RecordImage image = imageFor(layout, 420);
    IRoom* room = IRoom::createWithData(image.data(), image.size());
    ASSERT_NE(room, nullptr);
    expectLayout(*room, layout);
}

TEST_F(HallRecords, AreaFieldsAndOfflineArea) {
    Layout<IArea> layout;
    // As with the rooms, order gives the offset: 11 words end at 44, where the 64-byte name
    // begins, and the name ends at 108, the size of the image.
    const IntGetter<IArea> words[] = {&IArea::getAreaId,    &IArea::getAreaType, &IArea::getSubType,
                                      &IArea::getStatus,    &IArea::getLayOrder, &IArea::getOptions,
                                      &IArea::getFontColor, &IArea::getIconId,   &IArea::getGifId,
                                      &IArea::getGameId,    &IArea::getServerId};
    for (size_t i = 0; i < sizeof(words) / sizeof(words[0]); ++i) layout.words.push_back({i * 4, words[i]});
    layout.texts = {{{44, 64}, &IArea::getAreaName}};
    const RecordImage image = imageFor(layout, 108);
    IArea* area = IArea::createWithData(image.data(), image.size());
    ASSERT_NE(area, nullptr);
    expectLayout(*area, layout);

    IArea* offline = IArea::create(7);
    ASSERT_NE(offline, nullptr);
    EXPECT_EQ(offline->getAreaId(), 7);
    // Starts at 1 because word 0 is the id that was just set; the other words of an area made from
    // an id alone must read zero.
    for (size_t i = 1; i < layout.words.size(); ++i) EXPECT_EQ((offline->*layout.words[i].second)(), 0);
    EXPECT_EQ(offline->getAreaName(), "");
    // Such an area still has a list, empty rather than null, so callers can ask for its count
    // directly.
    ASSERT_NE(offline->getRooms(), nullptr);
    EXPECT_EQ(offline->getRooms()->count(), 0u);
}

TEST_F(HallRecords, PlayerGameInfoLogonAndEnterRoom) {
    Layout<IPlayer> player;
    const IntGetter<IPlayer> head[] = {&IPlayer::getUserId,   &IPlayer::getStatus,    &IPlayer::getTableNo,
                                       &IPlayer::getChairNo,  &IPlayer::getNickSex,   &IPlayer::getPortrait,
                                       &IPlayer::getNetSpeed, &IPlayer::getClothingId};
    // Offset 4 is left out on purpose of this table: the user type's getter changes the stored
    // value, so it would not return 1004. UserTypeAlwaysHasBit11 covers it.
    const size_t headOffsets[] = {0, 8, 12, 16, 20, 24, 28, 32};
    for (size_t i = 0; i < 8; ++i) player.words.push_back({headOffsets[i], head[i]});
    const IntGetter<IPlayer> tail[] = {
        &IPlayer::getDeposit,  &IPlayer::getPlayerLevel, &IPlayer::getScore,
        &IPlayer::getBreakOff, &IPlayer::getWin,         &IPlayer::getLoss,
        &IPlayer::getStandOff, &IPlayer::getBout,        &IPlayer::getTimeCost};
    for (size_t i = 0; i < 9; ++i) player.words.push_back({84 + i * 4, tail[i]});
    player.texts = {{{36, 32}, &IPlayer::getUserName}, {{68, 16}, &IPlayer::getNickName}};
    // The enter-room reply carries only the first 128 bytes.
    const RecordImage playerImage = imageFor(player, 128);
    IPlayer* p = IPlayer::createWithData(playerImage.data(), playerImage.size());
    ASSERT_NE(p, nullptr);
    expectLayout(*p, player);
    // The filler inside the image is nonzero, so a zero here cannot have come from the supplied
    // bytes.
    EXPECT_EQ(p->record().reserved120[8], 0);  // beyond the 128 supplied bytes: zero

    Layout<IUserGameInfo> info;
    info.words = {{0, &IUserGameInfo::getUserId},    {8, &IUserGameInfo::getDeposit},
                  {16, &IUserGameInfo::getScore},    {24, &IUserGameInfo::getBreakOff},
                  {28, &IUserGameInfo::getWin},      {32, &IUserGameInfo::getLoss},
                  {36, &IUserGameInfo::getStandOff}, {40, &IUserGameInfo::getBout},
                  {44, &IUserGameInfo::getTimeCost}};
    const RecordImage infoImage = imageFor(info, 92);
    IUserGameInfo* gi = IUserGameInfo::createWithData(infoImage.data(), infoImage.size());
    ASSERT_NE(gi, nullptr);
    expectLayout(*gi, info);
    gi->setDepoist(-5);
    gi->setTimeCost(77);
    EXPECT_EQ(gi->getDeposit(), -5);
    EXPECT_EQ(gi->getTimeCost(), 77);
    // Still the value from the image, 1000 + 16: the two setters left the neighbouring score
    // alone.
    EXPECT_EQ(gi->getScore(), 1016);

    Layout<ILogonSucceed> logon;
    const IntGetter<ILogonSucceed> lw[] = {&ILogonSucceed::getUserId,        &ILogonSucceed::getNickSex,
                                           &ILogonSucceed::getPortrait,      &ILogonSucceed::getUserType,
                                           &ILogonSucceed::getClothingId,    &ILogonSucceed::getRegisterGroup,
                                           &ILogonSucceed::getDownloadGroup, &ILogonSucceed::getAgentGroupId,
                                           &ILogonSucceed::getExpiration,    &ILogonSucceed::getPlayRoom};
    for (size_t i = 0; i < 10; ++i) logon.words.push_back({i * 4, lw[i]});
    logon.texts = {{{40, 16}, &ILogonSucceed::getNickName}, {{56, 32}, &ILogonSucceed::getUniqueId}};
    const RecordImage logonImage = imageFor(logon, 104);
    // The constructor is given no length, so the image itself must cover each field that is read.
    // The last one here ends at 56 + 32 = 88, within the 104 bytes.
    const ILogonSucceed view(reinterpret_cast<const _tagLOGON_SUCCEED*>(logonImage.data()));
    expectLayout(view, logon);

    RecordImage enter(40);
    // The fill makes the other words 0x11111111, so a read from another offset cannot return
    // 123456 by chance.
    enter.fill(0, 40, '\x11').word(12, 123456);
    EXPECT_EQ(IEnterRoomOk(reinterpret_cast<const _tagENTER_ROOM_OK*>(enter.data())).getRoomTokenId(),
              123456);
}

TEST_F(HallRecords, UserTypeAlwaysHasBit11) {
    // Bit 11 is 0x800, and it is set rather than added: 0x800 stays 0x800, while 0x1001 becomes
    // 0x1801 with its other bits kept.
    const std::pair<int32_t, int> cases[] = {{0, 0x800}, {1, 0x801}, {0x800, 0x800}, {0x1001, 0x1801}};
    for (const auto& c : cases) {
        const RecordImage image = RecordImage(448).word(4, c.first);
        IPlayer* p = IPlayer::createWithData(image.data(), image.size());
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->getUserType(), c.second) << c.first;
    }
}

TEST_F(HallRecords, TextFieldsStayInsideTheirWidth) {
    // A room name filling its 32 bytes, followed directly by the address field.
    RecordImage image(420);
    // The 32 letters leave no room for a terminator, so the getter has to stop at the field's
    // width or it would run on into the address.
    image.text(196, 32, std::string(32, 'N')).text(228, 32, "127.0.0.1");
    IRoom* room = IRoom::createWithData(image.data(), image.size());
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->getRoomName(), std::string(32, 'N'));
    EXPECT_EQ(room->getGameIp(), "127.0.0.1");

    // The setter copies at most the field and clears what a longer name left behind.
    const std::string longName(40, 'L');
    // Of the 40 letters 32 fit, again without a terminator, and the address behind them must
    // survive.
    room->setRoomName(longName.c_str(), int(longName.size()));
    EXPECT_EQ(room->getRoomName(), std::string(32, 'L'));
    EXPECT_EQ(room->getGameIp(), "127.0.0.1");
    room->setRoomName("abc", 32);  // n larger than the text: stops at its terminator
    EXPECT_EQ(room->getRoomName(), "abc");
    // The getter stops at the first terminator and would not notice leftover letters, so the
    // field's last byte, an 'L' before this call, is looked at directly.
    EXPECT_EQ(room->record().roomName[31], '\0');
    room->setRoomName("abcdef", 2);
    EXPECT_EQ(room->getRoomName(), "ab");
    // A negative length leaves an empty name, and a null text is accepted even with a positive
    // length.
    room->setRoomName("abc", -1);
    EXPECT_EQ(room->getRoomName(), "");
    room->setRoomName(nullptr, 5);
    EXPECT_EQ(room->getRoomName(), "");

    room->setLayOrder(3);
    room->setMinDeposit(4);
    room->setMaxDeposit(5);
    room->setOptions(6);
    // Packs the four values into one number, 3000 + 400 + 50 + 6, so a setter that wrote into
    // another's field would change a digit.
    EXPECT_EQ(room->getLayOrder() * 1000 + room->getMinDeposit() * 100 + room->getMaxDeposit() * 10 +
                  room->getOptions(),
              3456);
}

TEST_F(HallRecords, RoomOrderKeepsArrivalOrderOnTies) {
    struct Case {
        std::vector<int> layOrders;  // arrival order; room ids are the arrival index
        std::vector<int> expectedIds;
    };
    // In the first case rooms 0, 1 and 2 arrive with orders 5, 2 and 5. Room 1 goes to the front,
    // and room 2 goes behind room 0, its equal, giving 1, 0, 2.
    const Case cases[] = {
        {{5, 2, 5}, {1, 0, 2}}, {{3, 1, 3, 1, 2}, {1, 3, 4, 0, 2}}, {{1, 1, 1}, {0, 1, 2}},
        {{9, 8, 7}, {2, 1, 0}}, {{-1, 0, -1}, {0, 2, 1}},
    };
    for (const Case& c : cases) {
        engine::Array* list = engine::Array::create();
        for (size_t i = 0; i < c.layOrders.size(); ++i) {
            IRoom* room = IRoom::create(int(i));
            room->setLayOrder(c.layOrders[i]);
            IRoom::insertByLayOrder(list, room);
        }
        std::vector<int> ids;
        for (engine::Ref* r : *list) ids.push_back(static_cast<IRoom*>(r)->getRoomId());
        EXPECT_EQ(ids, c.expectedIds);
    }
}

TEST_F(HallRecords, AreaRetainsItsRoomsUntilTheFrameAfterIt) {
    IArea* area = IArea::create(1);
    // The pool is cleared below while the area and the room are still in use, so the test takes
    // its own reference to both.
    area->retain();
    IRoom* room = IRoom::create(42);
    room->retain();
    area->addRoom(room);
    // The cast picks the room overload, since addRoom also takes an array. A null room adds no
    // slot, as the count of 6 below confirms.
    area->addRoom(static_cast<IRoom*>(nullptr));
    engine::Array* more = engine::Array::create();
    more->addObject(IRoom::create(43));
    more->addObject(IRoom::create(44));
    area->addRoom(more);
    area->addRoom(area->getRooms());  // appending its own list doubles it
    engine::AutoreleasePool::instance().clear();

    engine::Array* rooms = area->getRooms();
    // The list held 42, 43, 44 before it was appended to itself, so index 2 is the last original
    // entry and index 3 the first repeated one.
    ASSERT_EQ(rooms->count(), 6u);
    EXPECT_EQ(static_cast<IRoom*>(rooms->objectAtIndex(2))->getRoomId(), 44);
    EXPECT_EQ(static_cast<IRoom*>(rooms->objectAtIndex(3))->getRoomId(), 42);
    const unsigned held = room->getReferenceCount();
    EXPECT_EQ(held, 3u);  // ours and two slots

    // Releasing the area does not drop its list at once, so a list obtained from getRooms stays
    // usable until the pool is next cleared.
    area->release();
    EXPECT_EQ(room->getReferenceCount(), held);  // the list goes at the end of the frame
    // Now the list goes and both of its slots give up their reference: 3 - 2 leaves only the
    // test's own, released last.
    engine::AutoreleasePool::instance().clear();
    EXPECT_EQ(room->getReferenceCount(), 1u);
    room->release();
}
