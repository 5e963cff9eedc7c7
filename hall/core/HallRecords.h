#pragma once
// Fixed-size records of the hall and room servers, byte for byte as on the wire: 32-bit little-endian
// integers, GBK text fields padded with zeros (a text that fills its field has no terminator, so read
// them only through hallText). Stretches named reservedNN (NN = offset) are carried, never read.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "records are read in place as little-endian");

// The text of a fixed field: its bytes up to the first zero or the field's end.
std::string hallText(const char* field, size_t width);
// Copies at most width bytes of text (stopping at a zero byte within n) and zero-fills the rest of
// the field; n < 0 counts as 0.
void setHallText(char* field, size_t width, const char* text, long n);
// Copies the first length bytes of a received record into record, at most its size: a shorter
// reply leaves the rest of record as it was, a longer one is cut.
template <typename Record>
void copyHallRecord(Record& record, const void* data, size_t length) {
    std::memcpy(&record, data, length < sizeof(Record) ? length : sizeof(Record));
}

#pragma pack(push, 1)

// An area of the area-list reply.
struct _tagAREA {
    int32_t areaId;
    int32_t areaType;
    int32_t subType;
    int32_t status;
    int32_t layOrder;
    int32_t options;
    int32_t fontColor;
    int32_t iconId;
    int32_t gifId;
    int32_t gameId;
    int32_t serverId;
    char areaName[64];
};
static_assert(sizeof(_tagAREA) == 108, "_tagAREA size");
static_assert(offsetof(_tagAREA, areaId) == 0, "_tagAREA.areaId");
static_assert(offsetof(_tagAREA, areaType) == 4, "_tagAREA.areaType");
static_assert(offsetof(_tagAREA, subType) == 8, "_tagAREA.subType");
static_assert(offsetof(_tagAREA, status) == 12, "_tagAREA.status");
static_assert(offsetof(_tagAREA, layOrder) == 16, "_tagAREA.layOrder");
static_assert(offsetof(_tagAREA, options) == 20, "_tagAREA.options");
static_assert(offsetof(_tagAREA, fontColor) == 24, "_tagAREA.fontColor");
static_assert(offsetof(_tagAREA, iconId) == 28, "_tagAREA.iconId");
static_assert(offsetof(_tagAREA, gifId) == 32, "_tagAREA.gifId");
static_assert(offsetof(_tagAREA, gameId) == 36, "_tagAREA.gameId");
static_assert(offsetof(_tagAREA, serverId) == 40, "_tagAREA.serverId");
static_assert(offsetof(_tagAREA, areaName) == 44, "_tagAREA.areaName");

// A room of the room-list reply.
struct _tagROOM {
    int32_t roomId;
    int32_t roomType;
    int32_t subType;
    int32_t status;
    int32_t layOrder;
    int32_t options;
    int32_t fontColor;
    int32_t iconId;
    int32_t gifID;
    int32_t gameId;
    int32_t gameVid;  // sent back in the enter-room request
    int32_t gameDbId;
    int32_t matchId;
    int32_t areaId;
    int32_t port;      // room server: connect to port + 1000
    int32_t gamePort;  // game server: connect to gamePort + 20000
    int32_t tableId;
    int32_t tableIdPlay;
    int32_t tableStyle;
    int32_t boyClothing;
    int32_t girlClothing;
    int32_t tableCount;
    int32_t chairCount;
    int32_t usersOnline;
    int32_t minScore;
    int32_t maxScore;
    int32_t minPlayScore;
    int32_t maxPlayScore;
    int32_t minDeposit;
    int32_t maxDeposit;
    int32_t minLevel;
    int32_t minExperience;
    int32_t maxUsers;
    int32_t exeMajorVer;
    int32_t exeMinorVer;
    int32_t inactiveSecond;
    int32_t hallBuildNo;
    int32_t giftScore;
    int32_t giftDeposit;
    int32_t gameParam;
    int32_t gameData;
    int32_t minSalarySecond;
    int32_t maxSalarySecond;
    int32_t unitSalary;
    int32_t minBoutSecond;
    int32_t maxBoutSecond;
    int32_t configs;
    int32_t manages;
    int32_t gameOptions;
    char roomName[32];
    char gameIp[32];  // address of the room server and of its game
    char password[32];
    char www[64];
    char exeName[32];
    int32_t activityClothings;
    uint8_t reserved392[28];  // not interpreted
};
static_assert(sizeof(_tagROOM) == 420, "_tagROOM size");
static_assert(offsetof(_tagROOM, roomId) == 0, "_tagROOM.roomId");
static_assert(offsetof(_tagROOM, roomType) == 4, "_tagROOM.roomType");
static_assert(offsetof(_tagROOM, subType) == 8, "_tagROOM.subType");
static_assert(offsetof(_tagROOM, status) == 12, "_tagROOM.status");
static_assert(offsetof(_tagROOM, layOrder) == 16, "_tagROOM.layOrder");
static_assert(offsetof(_tagROOM, options) == 20, "_tagROOM.options");
static_assert(offsetof(_tagROOM, fontColor) == 24, "_tagROOM.fontColor");
static_assert(offsetof(_tagROOM, iconId) == 28, "_tagROOM.iconId");
static_assert(offsetof(_tagROOM, gifID) == 32, "_tagROOM.gifID");
static_assert(offsetof(_tagROOM, gameId) == 36, "_tagROOM.gameId");
static_assert(offsetof(_tagROOM, gameVid) == 40, "_tagROOM.gameVid");
static_assert(offsetof(_tagROOM, gameDbId) == 44, "_tagROOM.gameDbId");
static_assert(offsetof(_tagROOM, matchId) == 48, "_tagROOM.matchId");
static_assert(offsetof(_tagROOM, areaId) == 52, "_tagROOM.areaId");
static_assert(offsetof(_tagROOM, port) == 56, "_tagROOM.port");
static_assert(offsetof(_tagROOM, gamePort) == 60, "_tagROOM.gamePort");
static_assert(offsetof(_tagROOM, tableId) == 64, "_tagROOM.tableId");
static_assert(offsetof(_tagROOM, tableIdPlay) == 68, "_tagROOM.tableIdPlay");
static_assert(offsetof(_tagROOM, tableStyle) == 72, "_tagROOM.tableStyle");
static_assert(offsetof(_tagROOM, boyClothing) == 76, "_tagROOM.boyClothing");
static_assert(offsetof(_tagROOM, girlClothing) == 80, "_tagROOM.girlClothing");
static_assert(offsetof(_tagROOM, tableCount) == 84, "_tagROOM.tableCount");
static_assert(offsetof(_tagROOM, chairCount) == 88, "_tagROOM.chairCount");
static_assert(offsetof(_tagROOM, usersOnline) == 92, "_tagROOM.usersOnline");
static_assert(offsetof(_tagROOM, minScore) == 96, "_tagROOM.minScore");
static_assert(offsetof(_tagROOM, maxScore) == 100, "_tagROOM.maxScore");
static_assert(offsetof(_tagROOM, minPlayScore) == 104, "_tagROOM.minPlayScore");
static_assert(offsetof(_tagROOM, maxPlayScore) == 108, "_tagROOM.maxPlayScore");
static_assert(offsetof(_tagROOM, minDeposit) == 112, "_tagROOM.minDeposit");
static_assert(offsetof(_tagROOM, maxDeposit) == 116, "_tagROOM.maxDeposit");
static_assert(offsetof(_tagROOM, minLevel) == 120, "_tagROOM.minLevel");
static_assert(offsetof(_tagROOM, minExperience) == 124, "_tagROOM.minExperience");
static_assert(offsetof(_tagROOM, maxUsers) == 128, "_tagROOM.maxUsers");
static_assert(offsetof(_tagROOM, exeMajorVer) == 132, "_tagROOM.exeMajorVer");
static_assert(offsetof(_tagROOM, exeMinorVer) == 136, "_tagROOM.exeMinorVer");
static_assert(offsetof(_tagROOM, inactiveSecond) == 140, "_tagROOM.inactiveSecond");
static_assert(offsetof(_tagROOM, hallBuildNo) == 144, "_tagROOM.hallBuildNo");
static_assert(offsetof(_tagROOM, giftScore) == 148, "_tagROOM.giftScore");
static_assert(offsetof(_tagROOM, giftDeposit) == 152, "_tagROOM.giftDeposit");
static_assert(offsetof(_tagROOM, gameParam) == 156, "_tagROOM.gameParam");
static_assert(offsetof(_tagROOM, gameData) == 160, "_tagROOM.gameData");
static_assert(offsetof(_tagROOM, minSalarySecond) == 164, "_tagROOM.minSalarySecond");
static_assert(offsetof(_tagROOM, maxSalarySecond) == 168, "_tagROOM.maxSalarySecond");
static_assert(offsetof(_tagROOM, unitSalary) == 172, "_tagROOM.unitSalary");
static_assert(offsetof(_tagROOM, minBoutSecond) == 176, "_tagROOM.minBoutSecond");
static_assert(offsetof(_tagROOM, maxBoutSecond) == 180, "_tagROOM.maxBoutSecond");
static_assert(offsetof(_tagROOM, configs) == 184, "_tagROOM.configs");
static_assert(offsetof(_tagROOM, manages) == 188, "_tagROOM.manages");
static_assert(offsetof(_tagROOM, gameOptions) == 192, "_tagROOM.gameOptions");
static_assert(offsetof(_tagROOM, roomName) == 196, "_tagROOM.roomName");
static_assert(offsetof(_tagROOM, gameIp) == 228, "_tagROOM.gameIp");
static_assert(offsetof(_tagROOM, password) == 260, "_tagROOM.password");
static_assert(offsetof(_tagROOM, www) == 292, "_tagROOM.www");
static_assert(offsetof(_tagROOM, exeName) == 356, "_tagROOM.exeName");
static_assert(offsetof(_tagROOM, activityClothings) == 388, "_tagROOM.activityClothings");

// A player of the enter-room reply (which supplies the first 128 bytes; the rest stays zero). The first
// 120 bytes have the layout of the game protocol's player record.
struct _tagPLAYER {
    int32_t userId;
    int32_t userType;  // bit 0: member
    int32_t status;    // 14: playing (the game-finished notice is sent only then)
    int32_t tableNo;   // -1: none
    int32_t chairNo;   // -1: none
    int32_t nickSex;
    int32_t portrait;
    int32_t netSpeed;
    int32_t clothingId;
    char userName[32];
    char nickName[16];
    int32_t deposit;
    int32_t playerLevel;
    int32_t score;
    int32_t breakOff;
    int32_t win;
    int32_t loss;
    int32_t standOff;
    int32_t bout;
    int32_t timeCost;  // seconds
    uint8_t reserved120[328];
};
static_assert(sizeof(_tagPLAYER) == 448, "_tagPLAYER size");
static_assert(offsetof(_tagPLAYER, userId) == 0, "_tagPLAYER.userId");
static_assert(offsetof(_tagPLAYER, userType) == 4, "_tagPLAYER.userType");
static_assert(offsetof(_tagPLAYER, status) == 8, "_tagPLAYER.status");
static_assert(offsetof(_tagPLAYER, tableNo) == 12, "_tagPLAYER.tableNo");
static_assert(offsetof(_tagPLAYER, chairNo) == 16, "_tagPLAYER.chairNo");
static_assert(offsetof(_tagPLAYER, nickSex) == 20, "_tagPLAYER.nickSex");
static_assert(offsetof(_tagPLAYER, portrait) == 24, "_tagPLAYER.portrait");
static_assert(offsetof(_tagPLAYER, netSpeed) == 28, "_tagPLAYER.netSpeed");
static_assert(offsetof(_tagPLAYER, clothingId) == 32, "_tagPLAYER.clothingId");
static_assert(offsetof(_tagPLAYER, userName) == 36, "_tagPLAYER.userName");
static_assert(offsetof(_tagPLAYER, nickName) == 68, "_tagPLAYER.nickName");
static_assert(offsetof(_tagPLAYER, deposit) == 84, "_tagPLAYER.deposit");
static_assert(offsetof(_tagPLAYER, playerLevel) == 88, "_tagPLAYER.playerLevel");
static_assert(offsetof(_tagPLAYER, score) == 92, "_tagPLAYER.score");
static_assert(offsetof(_tagPLAYER, breakOff) == 96, "_tagPLAYER.breakOff");
static_assert(offsetof(_tagPLAYER, win) == 100, "_tagPLAYER.win");
static_assert(offsetof(_tagPLAYER, loss) == 104, "_tagPLAYER.loss");
static_assert(offsetof(_tagPLAYER, standOff) == 108, "_tagPLAYER.standOff");
static_assert(offsetof(_tagPLAYER, bout) == 112, "_tagPLAYER.bout");
static_assert(offsetof(_tagPLAYER, timeCost) == 116, "_tagPLAYER.timeCost");

// The user's game statistics (game-info reply).
struct _tagUSER_GAMEINFO {
    int32_t userId;
    uint8_t reserved4[4];
    int32_t deposit;  // silver in the game purse
    uint8_t reserved12[4];
    int32_t score;
    uint8_t reserved20[4];
    int32_t breakOff;
    int32_t win;
    int32_t loss;
    int32_t standOff;
    int32_t bout;
    int32_t timeCost;  // seconds
    uint8_t reserved48[44];
};
static_assert(sizeof(_tagUSER_GAMEINFO) == 92, "_tagUSER_GAMEINFO size");
static_assert(offsetof(_tagUSER_GAMEINFO, userId) == 0, "_tagUSER_GAMEINFO.userId");
static_assert(offsetof(_tagUSER_GAMEINFO, deposit) == 8, "_tagUSER_GAMEINFO.deposit");
static_assert(offsetof(_tagUSER_GAMEINFO, score) == 16, "_tagUSER_GAMEINFO.score");
static_assert(offsetof(_tagUSER_GAMEINFO, breakOff) == 24, "_tagUSER_GAMEINFO.breakOff");
static_assert(offsetof(_tagUSER_GAMEINFO, win) == 28, "_tagUSER_GAMEINFO.win");
static_assert(offsetof(_tagUSER_GAMEINFO, loss) == 32, "_tagUSER_GAMEINFO.loss");
static_assert(offsetof(_tagUSER_GAMEINFO, standOff) == 36, "_tagUSER_GAMEINFO.standOff");
static_assert(offsetof(_tagUSER_GAMEINFO, bout) == 40, "_tagUSER_GAMEINFO.bout");
static_assert(offsetof(_tagUSER_GAMEINFO, timeCost) == 44, "_tagUSER_GAMEINFO.timeCost");

// The login-success reply (code 60090).
struct _tagLOGON_SUCCEED {
    int32_t userId;
    int32_t nickSex;
    int32_t portrait;
    int32_t userType;  // bit 0: member
    int32_t clothingId;
    int32_t registerGroup;
    int32_t downloadGroup;
    int32_t agentGroupId;
    int32_t expiration;
    int32_t playRoom;
    char nickName[16];
    char uniqueId[32];  // sent back in the enter-room request
    uint8_t reserved88[16];
};
static_assert(sizeof(_tagLOGON_SUCCEED) == 104, "_tagLOGON_SUCCEED size");
static_assert(offsetof(_tagLOGON_SUCCEED, userId) == 0, "_tagLOGON_SUCCEED.userId");
static_assert(offsetof(_tagLOGON_SUCCEED, nickSex) == 4, "_tagLOGON_SUCCEED.nickSex");
static_assert(offsetof(_tagLOGON_SUCCEED, portrait) == 8, "_tagLOGON_SUCCEED.portrait");
static_assert(offsetof(_tagLOGON_SUCCEED, userType) == 12, "_tagLOGON_SUCCEED.userType");
static_assert(offsetof(_tagLOGON_SUCCEED, clothingId) == 16, "_tagLOGON_SUCCEED.clothingId");
static_assert(offsetof(_tagLOGON_SUCCEED, registerGroup) == 20, "_tagLOGON_SUCCEED.registerGroup");
static_assert(offsetof(_tagLOGON_SUCCEED, downloadGroup) == 24, "_tagLOGON_SUCCEED.downloadGroup");
static_assert(offsetof(_tagLOGON_SUCCEED, agentGroupId) == 28, "_tagLOGON_SUCCEED.agentGroupId");
static_assert(offsetof(_tagLOGON_SUCCEED, expiration) == 32, "_tagLOGON_SUCCEED.expiration");
static_assert(offsetof(_tagLOGON_SUCCEED, playRoom) == 36, "_tagLOGON_SUCCEED.playRoom");
static_assert(offsetof(_tagLOGON_SUCCEED, nickName) == 40, "_tagLOGON_SUCCEED.nickName");
static_assert(offsetof(_tagLOGON_SUCCEED, uniqueId) == 56, "_tagLOGON_SUCCEED.uniqueId");

// The first 40 bytes of the enter-room reply.
struct _tagENTER_ROOM_OK {
    uint8_t reserved0[12];
    int32_t roomTokenId;
    uint8_t reserved16[24];
};
static_assert(sizeof(_tagENTER_ROOM_OK) == 40, "_tagENTER_ROOM_OK size");
static_assert(offsetof(_tagENTER_ROOM_OK, roomTokenId) == 12, "_tagENTER_ROOM_OK.roomTokenId");

// One hall or download server as the hall server sends it in its server-list replies and notices.
struct _tagSERVER {
    int32_t word0;
    uint8_t reserved4[4];
    char text1[32];
    char host[32];  // host name or address
    char text3[64];
    char text4[64];
    int32_t word50;
    int32_t agentGroup;
    uint8_t reserved208[4];
    int32_t port;
    uint8_t reserved216[20];
};
static_assert(sizeof(_tagSERVER) == 236, "_tagSERVER size");
static_assert(offsetof(_tagSERVER, text1) == 8, "_tagSERVER.text1");
static_assert(offsetof(_tagSERVER, host) == 40, "_tagSERVER.host");
static_assert(offsetof(_tagSERVER, text3) == 72, "_tagSERVER.text3");
static_assert(offsetof(_tagSERVER, text4) == 136, "_tagSERVER.text4");
static_assert(offsetof(_tagSERVER, word50) == 200, "_tagSERVER.word50");
static_assert(offsetof(_tagSERVER, agentGroup) == 204, "_tagSERVER.agentGroup");
static_assert(offsetof(_tagSERVER, port) == 212, "_tagSERVER.port");

// Header of a server-list file ("GameHall.hsl", "Download.hsl").
struct _tagSERVERLIST_HEADER {
    int32_t count;  // written; readers count entries from the file size
    uint8_t zero4[128];
    uint8_t cipherField[32];  // 32 zero bytes enciphered; deciphered and not used
    uint8_t zero164[128];
};
static_assert(sizeof(_tagSERVERLIST_HEADER) == 292, "_tagSERVERLIST_HEADER size");
static_assert(offsetof(_tagSERVERLIST_HEADER, cipherField) == 132, "_tagSERVERLIST_HEADER.cipherField");

// One entry of a server-list file, filled from a _tagSERVER; the four texts are stored enciphered.
struct _tagSERVERLIST_SERVER {
    int32_t word0;
    int32_t port;
    int32_t agentGroup;
    uint8_t zero12[8];
    int32_t word50;
    uint8_t zero24[112];
    uint8_t text1[32];
    uint8_t host[32];
    uint8_t text3[64];
    uint8_t text4[64];
    uint8_t zero328[64];
};
static_assert(sizeof(_tagSERVERLIST_SERVER) == 392, "_tagSERVERLIST_SERVER size");
static_assert(offsetof(_tagSERVERLIST_SERVER, port) == 4, "_tagSERVERLIST_SERVER.port");
static_assert(offsetof(_tagSERVERLIST_SERVER, agentGroup) == 8, "_tagSERVERLIST_SERVER.agentGroup");
static_assert(offsetof(_tagSERVERLIST_SERVER, word50) == 20, "_tagSERVERLIST_SERVER.word50");
static_assert(offsetof(_tagSERVERLIST_SERVER, text1) == 136, "_tagSERVERLIST_SERVER.text1");
static_assert(offsetof(_tagSERVERLIST_SERVER, host) == 168, "_tagSERVERLIST_SERVER.host");
static_assert(offsetof(_tagSERVERLIST_SERVER, text3) == 200, "_tagSERVERLIST_SERVER.text3");
static_assert(offsetof(_tagSERVERLIST_SERVER, text4) == 264, "_tagSERVERLIST_SERVER.text4");

#pragma pack(pop)
