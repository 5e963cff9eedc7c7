/*
 * Fixes, byte for byte, the messages exchanged with the hall and room servers, and lists the
 * numbers that select them. A request goes out as a request id with the matching record as its
 * body; the client remembers an operation code for it, and the reply is handled by that code and
 * by the result code that comes back. Notices arrive unasked under codes from the same result
 * list. Each record has a size assert behind it, and many have offset asserts, so an edit that
 * shifts the layout stops the build instead of garbling the traffic.
 */
#pragma once
// Request and reply records of the hall and room servers that the protocol client builds or reads
// (the kept records are in HallRecords.h). Packed, 32-bit little-endian integers; every request
// record is zero-filled before its fields are written, and text fields carry their bytes without a
// terminator. Stretches named padNN (NN = offset) are sent as zeros.

#include <cstddef>
#include <cstdint>

// Stops the build when field f of T is not at byte off, naming it as for example
// "_tagPAY_RESULT.total". The size assert alone would not notice a field that moved while the
// padding shrank by as much.
#define HC_FIELD_AT(T, f, off) static_assert(offsetof(T, f) == (off), #T "." #f)

// Request ids.
enum HallRequestId {
    // These numbers travel to the server, so they can't be renumbered on this side alone, and a
    // gap in the sequence is not a free number to take.
    GR_SERVER_PULSE = 30001,
    GR_CHECK_VERSION = 30002,
    GR_GET_SERVERS = 30010,
    GR_GET_AREAS = 30011,
    GR_GET_ROOMS = 30012,
    GR_GET_DXXW_ROOM = 30013,
    GR_GET_ROOM_USERS = 30014,
    GR_GET_LEVEL = 30015,
    GR_GET_ASSIST_SVR = 30016,
    GR_LOGON_USER = 30100,
    GR_LOGOFF_USER = 30101,
    GR_GET_RNDKEY = 30120,
    GR_GET_WEB_SIGN = 30121,
    GR_GET_USER_WEB_SIGN = 30122,
    GR_SIGNUP_USER = 30140,
    GR_RESET_PASSWORD = 30141,
    GR_QUICK_SIGNUP = 30142,
    GR_REG_NICK_INFO = 30143,
    GR_MODIFY_USERNAME = 30144,
    GR_QUERY_USERNAME = 30160,
    GR_QUERY_SAFE_DEPOSIT = 30161,
    GR_QUERY_USER_GAMEINFO = 30162,
    GR_QUERY_SALARY_DEPOSIT = 30163,
    GR_QUERY_BACK_DEPOSIT = 30164,
    GR_QUERY_MEMBER = 30165,
    GR_MOVE_SAFE_DEPOSIT = 30180,
    GR_TRANSFER_SAFE_DEPOSIT = 30181,
    GR_TAKE_SALARY_DEPOSIT = 30182,
    GR_WAIT_LONG = 30183,  // no builder; only the overlay time names it
    GR_MOVE_BACK_DEPOSIT = 30184,
    GR_TRANSFER_BACK_DEPOSIT = 30185,
    GR_QUERY_WEALTH = 30190,
    GR_EXCHANGE_WEALTH = 30191,
    GR_HTTP_GET = 30200,
    GR_UPDATE_SPECIFY_INFO = 30210,
    GR_ENTER_ROOM = 30500,
    GR_LEAVE_ROOM = 30501,
    GR_GET_NEW_TABLE = 30520,
    GR_ASK_ENTER_GAME = 30521,
    GR_REFRESH_MEMBER = 30522,
    GR_CHECK_GAME_VERSION = 30523,
    GR_GAME_FINISHED = 30530,
};

// Operation codes of awaited requests: the client's own numbers, never sent, selecting the reply
// handling.
enum HallOp {
    // The numbers have gaps (5, 21 to 23, 31 to 33). As they stay inside the client, they only
    // have to differ from one another.
    OP_NONE = 0,
    OP_LOGIN = 1,
    OP_AREAS = 2,
    OP_ROOMS = 3,
    OP_ENTER_ROOM = 4,
    OP_SAFE_QUERY = 6,
    OP_BACK_QUERY = 7,
    OP_MOVE_SAFE = 8,
    OP_MOVE_BACK = 9,
    OP_TRANSFER_SAFE = 10,
    OP_TRANSFER_BACK = 11,
    OP_RNDKEY = 12,
    OP_HALL_VERSION = 13,
    OP_DOWNLOAD_SERVERS = 14,
    OP_SIGNUP = 15,
    OP_QUERY_USERNAME = 16,
    OP_MEMBER = 17,
    OP_GAMEINFO = 18,
    OP_SALARY_QUERY = 19,
    OP_WEALTH_QUERY = 20,
    OP_RENAME = 24,
    OP_WEALTH_EXCHANGE = 25,
    OP_TAKE_SALARY = 26,
    OP_RESET_PASSWORD = 27,
    OP_NEW_TABLE = 28,
    OP_ASK_ENTER_GAME = 29,
    OP_WEB_SIGN = 30,
    OP_QUICK_SIGNUP = 34,
    OP_REG_NICK = 35,
    OP_USER_ATTRIBUTE = 36,
    OP_GAME_VERSION = 37,
    OP_ASSIST_SERVERS = 38,
    OP_USER_WEB_SIGN = 39,
};

// Result and notice codes of the hall and room servers (the reply table in CoreImplReceive.cpp says
// what each leads to). Codes that lead to the same call are told apart by a letter.
enum HallResultCode {
    // Success has no single code: besides this one there are separate codes for a registration
    // (39001), a logon (60090) and entering a room (69996 and 70000). A test for 10 alone would
    // take those for failures.
    UR_OPERATE_SUCCEED = 10,
    UR_OBJECT_NOT_EXIST = 1000,
    UR_OBJECT_EXIST = 1001,
    GR_USER_INFO_DATA_ERROR = 1010,
    UR_INVALID_PARAM = 1011,
    GR_PASSWORD_WRONG = 1020,
    GR_REG_USER_OK = 39001,
    GR_ADMIN_MSG_TO_ROOM = 50803,
    GR_KICKED_BY_ADMIN_A = 50839,
    GR_DEPOSIT_NOT_ENOUGH = 60005,
    GR_EXPERIENCE_NOT_ENOUGH = 60006,
    GR_LEVEL_NOT_ENOUGH = 60008,
    GR_ROOM_FULL = 60009,
    GR_NO_CHAIRS = 60010,
    GR_IP_FORBIDDEN = 60012,
    GR_CONTINUE_REG = 60013,
    GR_NO_RIGHTS_TO_ENTER = 60014,
    GR_NO_THIS_FUNCTION = 60017,
    GR_PLAYING_GAME = 60018,
    GR_SYSTEM_LOCKED = 60019,
    GR_FORBID_WORD = 60020,
    GR_HARDID_MISMATCH = 60027,
    GR_CONTINUE_PWD_WRONG = 60029,
    GR_DEPOSIT_OVERFLOW = 60030,
    GR_ERROR_INFORMATION = 60031,
    GR_INVALID_WORD = 60032,
    GR_ROOM_FORBID_IP = 60033,
    GR_SCORE_NOT_ENOUGH = 60036,
    GR_SCORE_OVERFLOW = 60037,
    GR_NEED_LOGON = 60039,
    GR_ROOM_NOT_EXIST = 60040,
    GR_ROOM_NEED_DXXW = 60041,
    GR_OLD_HALL_BUILD = 60044,
    GR_FORBID_NO_DIANXIN_IP = 60045,
    GR_FORBID_ENTER_ROOM = 60046,
    GR_FORBID_SAME_HARDID = 60047,
    GR_FORBID_SAME_IP_IN_ROOM = 60048,
    GR_ROOM_DIANXIN = 60051,
    GR_SCREEN_NOT_ENOUGH = 60052,
    GR_WIN_SYSTEM_NOT_ENOUGH = 60053,
    GR_WIN_SYSTEM_NOT_SUPPORT = 60054,
    GR_FORBID_PROXY = 60056,
    GR_OLD_GAME_VERSION_A = 60057,
    GR_OLD_GAME_VERSION_B = 60065,
    GR_FORBID_PROXY_IP = 60066,
    GR_ROOM_SCORE_NOT_ENOUGH = 60067,
    GR_PLAY_SCORE_OVERFLOW = 60068,
    GR_BOUT_NOT_ENOUGH = 60070,
    GR_TIME_COST_NOT_ENOUGH = 60071,
    GR_ROOM_NEED_SIGNUP = 60074,
    GR_MATCH_SCORE_NOT_ENOUGH = 60075,
    GR_OLD_GAME_VERSION_C = 60077,
    GR_USER_ACTIVATE = 60081,
    GR_FORBID_VIRTUAL = 60083,
    GR_NOT_MOBILE_USER = 60085,
    GR_INPUT_LIMIT_DAILY = 60086,
    GR_SERVICE_BUSY = 60087,
    GR_LOGON_SUCCEED = 60090,
    GR_KEEP_DEPOSIT_LIMIT = 60092,
    GR_NOT_QUICK_REG_USER = 60093,
    GR_NEW_GAME_VERSION_A = 60096,
    GR_NEW_GAME_VERSION_B = 60097,
    GR_NEW_GAME_VERSION_C = 60098,
    GR_USER_LOCKED = 60100,
    GR_USER_FORBIDDEN = 60101,
    GR_FORBID_EXPIRATION = 60102,
    GR_FORBID_UNEXPIRATION = 60103,
    GR_NEW_GAME_VERSION_D = 60105,
    GR_CLOAKING_ROOM_OK = 69996,
    GR_ENTER_ROOM_OK = 70000,
    GR_KICKED_LOGON_AGAIN = 80103,
    GR_KICKED_BY_ADMIN_B = 80104,
    GR_HALL_SERVERS_PUSH = 80691,
    GR_ROOM_USERS = 80702,
    GR_GAME_LEVEL = 80703,
    GR_SYSTEM_MESSAGE = 80800,
    GR_MATCH_FINISHED = 111150,
    GR_PAY_RESULT = 115600,
};

#pragma pack(push, 1)

// ---- Records of replies and notices ----

// The application's own version, and the first four words of the hall version reply.
struct _tagINTERNAL_VERSION {
    // Three separate words here, while the area and logon requests pack major and minor into one.
    // Convert between the two forms, don't copy.
    int32_t major;
    int32_t minor;
    int32_t build;
    int32_t status;  // 1, 2 required; 3, 4 the service is updating; 5 offered
};
static_assert(sizeof(_tagINTERNAL_VERSION) == 16, "_tagINTERNAL_VERSION size");

// The version words stand at the very start, so the head of the reply can be read as a
// _tagINTERNAL_VERSION. The rest, 148 bytes from offset 16, brings it to 164.
struct _tagHALL_VERSION {
    _tagINTERNAL_VERSION version;
    uint8_t reserved16[148];
};
static_assert(sizeof(_tagHALL_VERSION) == 164, "_tagHALL_VERSION size");

// A word comes before major, so this can't be read as a _tagINTERNAL_VERSION: major is at 4 here
// and at 0 there.
struct _tagGAME_VERSION {
    int32_t word0;
    int32_t major;
    int32_t minor;
    int32_t build;
    uint8_t reserved16[32];
};
static_assert(sizeof(_tagGAME_VERSION) == 48, "_tagGAME_VERSION size");
HC_FIELD_AT(_tagGAME_VERSION, major, 4);
HC_FIELD_AT(_tagGAME_VERSION, build, 12);

// Head of the area and room list replies.
struct _tagLIST_HEAD16 {
    // The items begin at byte 16, right behind the head. The count is signed and comes from the
    // server, so it has to be held against the length received before items are read.
    int32_t count;
    uint8_t reserved4[12];
};
static_assert(sizeof(_tagLIST_HEAD16) == 16, "_tagLIST_HEAD16 size");

// Head of the server, assist-server and room-user lists.
struct _tagLIST_HEAD20 {
    // Four bytes longer than _tagLIST_HEAD16; reading a list with the wrong head shifts all its
    // items by one word. A reply with two assist servers takes 20 + 2 * 124 = 268 bytes.
    int32_t count;
    uint8_t reserved4[16];
};
static_assert(sizeof(_tagLIST_HEAD20) == 20, "_tagLIST_HEAD20 size");

// One assist server, handed on whole.
struct _tagASSIST_SERVER {
    // Kept as plain bytes because the hall does not look inside. The size still matters, since it
    // is the step from one server to the next in the list.
    uint8_t bytes[124];
};
static_assert(sizeof(_tagASSIST_SERVER) == 124, "_tagASSIST_SERVER size");

struct _tagPAY_RESULT {
    int32_t word0;
    int32_t target;  // 2: the game purse; other values the safe box
    int32_t kind;    // 0 deposit (silver), 1 score
    uint8_t reserved12[12];
    // This replaces the kept figure and is not added to it: with 500 kept and a total of 700 the
    // new figure is 700, not 1200.
    int32_t total;  // the new total of that purse or score
    uint8_t reserved28[84];
};
static_assert(sizeof(_tagPAY_RESULT) == 112, "_tagPAY_RESULT size");
HC_FIELD_AT(_tagPAY_RESULT, target, 4);
HC_FIELD_AT(_tagPAY_RESULT, kind, 8);
HC_FIELD_AT(_tagPAY_RESULT, total, 24);

// Notice 60081; word 0 and the 32 bytes at 8 go back unchanged in request 30121.
struct _tagUSER_ACTIVATE {
    int32_t word0;
    uint8_t reserved4[4];
    // Raw bytes, not text: a zero may occur inside, so copy all 32 and don't use string functions.
    uint8_t token[32];
    // A text that fills the field has no terminator, so read at most 96 bytes.
    char webAddress[96];
};
static_assert(sizeof(_tagUSER_ACTIVATE) == 136, "_tagUSER_ACTIVATE size");
HC_FIELD_AT(_tagUSER_ACTIVATE, token, 8);
HC_FIELD_AT(_tagUSER_ACTIVATE, webAddress, 40);

struct _tagWEB_SIGN {
    int32_t userId;
    uint8_t reserved4[4];
    // As with the other text fields, the end is the first zero or the end of the field, here 272
    // bytes.
    char sign[272];
};
static_assert(sizeof(_tagWEB_SIGN) == 280, "_tagWEB_SIGN size");
HC_FIELD_AT(_tagWEB_SIGN, sign, 8);

// The server supplies both the name and the password, as the quick sign-up request carries
// neither. The client has to keep them, or the user can't log on to the new account again.
struct _tagQUICK_SIGNUP_OK {
    char name[32];
    char password[32];
    uint8_t reserved64[32];
};
static_assert(sizeof(_tagQUICK_SIGNUP_OK) == 96, "_tagQUICK_SIGNUP_OK size");
HC_FIELD_AT(_tagQUICK_SIGNUP_OK, password, 32);

#pragma pack(pop)

// Administrator message to a room (notice 50803): word 17, then the text from offset 72 to the end.
constexpr int kAdminMsgValueOffset = 68;
// The text length is the size of the notice minus 72, so a notice of 100 bytes carries 28 bytes of
// text and one shorter than 72 has none. The offset is the value word's 68 plus its 4 bytes.
constexpr int kAdminMsgTextOffset = 72;

// One item of the room-users notice: two words as received.
struct UserItem {
    // Stands outside the packed region, but two 32-bit words leave no gap, so the items still lie
    // 8 bytes apart as received.
    int32_t word0;
    int32_t word1;
};
static_assert(sizeof(UserItem) == 8, "UserItem size");

#pragma pack(push, 1)

// ---- Request records ----

struct _tagCHECK_VERSION {
    int32_t major;
    int32_t minor;
    int32_t build;
    int32_t gameId;
    // Three bytes are written and the other 45 stay zero from the initial fill, which also ends
    // the text.
    char platform[48];  // "AND"
};
static_assert(sizeof(_tagCHECK_VERSION) == 64, "_tagCHECK_VERSION size");
HC_FIELD_AT(_tagCHECK_VERSION, platform, 16);

// One record asks for either list. Kind and flags go together: 1 with 0x801, 3 with 0x800.
struct _tagGET_SERVERS {
    int32_t gameId;
    int32_t kind;  // 1 hall servers, 3 download servers
    uint8_t pad8[4];
    int32_t agentGroup;
    int32_t flags;  // 0x801 hall list, 0x800 download list
    uint8_t pad20[12];
};
static_assert(sizeof(_tagGET_SERVERS) == 32, "_tagGET_SERVERS size");
HC_FIELD_AT(_tagGET_SERVERS, agentGroup, 12);
HC_FIELD_AT(_tagGET_SERVERS, flags, 16);

struct _tagGET_AREAS {
    int32_t gameId;
    uint8_t pad4[8];
    int32_t agentGroup;
    int32_t flags;
    // Version 2.5 is sent as (2 << 16) | 5 = 131077. The minor number has to stay below 65536, or
    // it would run into the major one.
    int32_t appVersion;  // (major << 16) | minor
    uint8_t pad24[12];
};
static_assert(sizeof(_tagGET_AREAS) == 36, "_tagGET_AREAS size");
HC_FIELD_AT(_tagGET_AREAS, agentGroup, 12);
HC_FIELD_AT(_tagGET_AREAS, appVersion, 20);

// The order differs from _tagGET_AREAS: the area comes first and agentGroup is at 8 instead of 12.
struct _tagGET_ROOMS {
    int32_t areaId;
    int32_t gameId;
    int32_t agentGroup;
    int32_t flags;
    uint8_t pad16[16];
};
static_assert(sizeof(_tagGET_ROOMS) == 32, "_tagGET_ROOMS size");
HC_FIELD_AT(_tagGET_ROOMS, flags, 12);

struct _tagGET_DXXW_ROOM {
    int32_t agentGroup;
    int32_t value;
    int32_t gameId;
    uint8_t pad12[52];
};
static_assert(sizeof(_tagGET_DXXW_ROOM) == 64, "_tagGET_DXXW_ROOM size");

struct _tagGET_ROOM_USERS {
    int32_t agentGroup;
    uint8_t pad4[16];
    // The message is longer than the record: 24 + 4 * count bytes, so three rooms make 36. Send
    // that length, not sizeof.
    int32_t count;
    // followed by count room ids
};
static_assert(sizeof(_tagGET_ROOM_USERS) == 24, "_tagGET_ROOM_USERS size");
HC_FIELD_AT(_tagGET_ROOM_USERS, count, 20);

struct _tagGET_LEVEL {
    int32_t gameId;
    uint8_t pad4[16];
};
static_assert(sizeof(_tagGET_LEVEL) == 20, "_tagGET_LEVEL size");

// The game and agent group stand at 0 and 12 as in _tagGET_AREAS, but no flags follow: the
// remaining 36 bytes are zeros.
struct _tagGET_ASSIST_SVR {
    int32_t gameId;
    uint8_t pad4[8];
    int32_t agentGroup;
    uint8_t pad16[36];
};
static_assert(sizeof(_tagGET_ASSIST_SVR) == 52, "_tagGET_ASSIST_SVR size");
HC_FIELD_AT(_tagGET_ASSIST_SVR, agentGroup, 12);

struct _tagLOGON_USER {
    uint8_t pad0[12];
    int32_t agentGroup;
    int32_t kind;  // 1
    uint8_t pad20[8];
    int32_t flags;  // 0x20 on a simulator
    uint8_t pad32[8];
    // Name and password have 32 bytes here but 48 in the sign-up record, so take the copy limit
    // from the field being filled.
    char name[32];
    char password[32];
    char hardId[32];
    char systemId[32];
    char imei[32];
    uint8_t pad200[52];
    int32_t sysVer;
    uint8_t pad256[4];
    int32_t hallBuild;
    int32_t latencyMs;
    int32_t runCount;
    int32_t gameId;
    // Packed like appVersion in the area request; the build number does not fit in and goes
    // separately in hallBuild.
    int32_t hallVersion;  // (major << 16) | minor
    int32_t recommenderId;
    uint8_t pad284[4];
};
static_assert(sizeof(_tagLOGON_USER) == 288, "_tagLOGON_USER size");
HC_FIELD_AT(_tagLOGON_USER, agentGroup, 12);
HC_FIELD_AT(_tagLOGON_USER, flags, 28);
HC_FIELD_AT(_tagLOGON_USER, name, 40);
HC_FIELD_AT(_tagLOGON_USER, password, 72);
HC_FIELD_AT(_tagLOGON_USER, hardId, 104);
HC_FIELD_AT(_tagLOGON_USER, systemId, 136);
HC_FIELD_AT(_tagLOGON_USER, imei, 168);
HC_FIELD_AT(_tagLOGON_USER, sysVer, 252);
HC_FIELD_AT(_tagLOGON_USER, hallBuild, 260);
HC_FIELD_AT(_tagLOGON_USER, latencyMs, 264);
HC_FIELD_AT(_tagLOGON_USER, runCount, 268);
HC_FIELD_AT(_tagLOGON_USER, gameId, 272);
HC_FIELD_AT(_tagLOGON_USER, hallVersion, 276);
HC_FIELD_AT(_tagLOGON_USER, recommenderId, 280);

// The three device ids follow each other without a gap at 24, 56 and 88. The asserts on the first
// and the last also hold systemId in place between them.
struct _tagLOGOFF_USER {
    int32_t userId;
    uint8_t pad4[4];
    int32_t agentGroup;
    uint8_t pad12[12];
    char hardId[32];
    char systemId[32];
    char imei[32];
    uint8_t pad120[8];
};
static_assert(sizeof(_tagLOGOFF_USER) == 128, "_tagLOGOFF_USER size");
HC_FIELD_AT(_tagLOGOFF_USER, hardId, 24);
HC_FIELD_AT(_tagLOGOFF_USER, imei, 88);

// Carries the user both by id and by name, with the name at 8 and the device id right behind it at
// 40.
struct _tagGET_RNDKEY {
    int32_t kind;  // 1
    int32_t userId;
    char name[32];
    char hardId[32];
    uint8_t pad72[4];
    int32_t flags;
    uint8_t pad80[20];
};
static_assert(sizeof(_tagGET_RNDKEY) == 100, "_tagGET_RNDKEY size");
HC_FIELD_AT(_tagGET_RNDKEY, hardId, 40);
HC_FIELD_AT(_tagGET_RNDKEY, flags, 76);

// The token is at 4 here but at 8 in _tagUSER_ACTIVATE, which has four reserved bytes after its
// first word. Copy the word and the token separately; one block copy would send the token shifted.
struct _tagGET_WEB_SIGN {
    int32_t word0;
    uint8_t token[32];
    char hardId[32];
    uint8_t pad68[284];
};
static_assert(sizeof(_tagGET_WEB_SIGN) == 352, "_tagGET_WEB_SIGN size");
HC_FIELD_AT(_tagGET_WEB_SIGN, hardId, 36);

struct _tagSIGNUP_USER {
    int32_t agentGroup;
    uint8_t pad4[12];
    int32_t nickSex;
    uint8_t pad20[8];
    // The bits combine: a quick sign-up on a simulator sends 16 | 0x20 = 48.
    int32_t regType;  // 16 quick sign-up; | 0x20 on a simulator
    uint8_t pad32[12];
    int32_t sysVer;
    uint8_t pad48[4];
    char name[48];
    char password[48];
    char hardId[32];
    char systemId[32];
    char imei[32];
    char imsi[32];
    char simSerial[32];
    uint8_t pad308[8];
    int32_t recommenderId;
    int32_t gameId;
    uint8_t pad324[28];
};
static_assert(sizeof(_tagSIGNUP_USER) == 352, "_tagSIGNUP_USER size");
HC_FIELD_AT(_tagSIGNUP_USER, regType, 28);
HC_FIELD_AT(_tagSIGNUP_USER, sysVer, 44);
HC_FIELD_AT(_tagSIGNUP_USER, name, 52);
HC_FIELD_AT(_tagSIGNUP_USER, password, 100);
HC_FIELD_AT(_tagSIGNUP_USER, hardId, 148);
HC_FIELD_AT(_tagSIGNUP_USER, simSerial, 276);
HC_FIELD_AT(_tagSIGNUP_USER, recommenderId, 316);
HC_FIELD_AT(_tagSIGNUP_USER, gameId, 320);

// The run from name to simSerial is the same as in _tagSIGNUP_USER but starts 24 bytes earlier, at
// 28 instead of 52. The fields match by name, not by offset.
struct _tagRESET_PASSWORD {
    int32_t agentGroup;
    uint8_t pad4[24];
    char name[48];
    char password[48];
    char hardId[32];
    char systemId[32];
    char imei[32];
    char imsi[32];
    char simSerial[32];
    int32_t gameId;
    uint8_t pad288[28];
};
static_assert(sizeof(_tagRESET_PASSWORD) == 316, "_tagRESET_PASSWORD size");
HC_FIELD_AT(_tagRESET_PASSWORD, name, 28);
HC_FIELD_AT(_tagRESET_PASSWORD, hardId, 124);
HC_FIELD_AT(_tagRESET_PASSWORD, gameId, 284);

// Holds no name or password: the device ids are all that tells the server who is asking.
struct _tagQUICK_SIGNUP {
    int32_t agentGroup;
    int32_t gameId;
    int32_t recommenderId;
    uint8_t pad12[4];
    int32_t flags;
    uint8_t pad20[64];
    char hardId[32];
    char systemId[32];
    char imei[32];
    uint8_t pad180[36];
};
static_assert(sizeof(_tagQUICK_SIGNUP) == 216, "_tagQUICK_SIGNUP size");
HC_FIELD_AT(_tagQUICK_SIGNUP, flags, 16);
HC_FIELD_AT(_tagQUICK_SIGNUP, hardId, 84);
HC_FIELD_AT(_tagQUICK_SIGNUP, imei, 148);

struct _tagREG_NICK_INFO {
    int32_t userId;
    // The limit is 16 bytes, not 16 characters. The sex follows directly at 20, so a longer copy
    // would overwrite it.
    char nickName[16];
    int32_t sex;
    char hardId[32];
    uint8_t pad56[16];
};
static_assert(sizeof(_tagREG_NICK_INFO) == 72, "_tagREG_NICK_INFO size");
HC_FIELD_AT(_tagREG_NICK_INFO, sex, 20);
HC_FIELD_AT(_tagREG_NICK_INFO, hardId, 24);

struct _tagMODIFY_USERNAME {
    int32_t agentGroup;
    int32_t gameId;
    int32_t userId;
    uint8_t pad12[32];
    // 32 bytes, as in the logon record and not the 48 of the sign-up.
    char name[32];
    char hardId[32];
    uint8_t pad108[40];
};
static_assert(sizeof(_tagMODIFY_USERNAME) == 148, "_tagMODIFY_USERNAME size");
HC_FIELD_AT(_tagMODIFY_USERNAME, name, 44);
HC_FIELD_AT(_tagMODIFY_USERNAME, hardId, 76);

// Has no user id, only the name asked about, so it can be sent before anyone has logged on.
struct _tagQUERY_USERNAME {
    int32_t agentGroup;
    uint8_t pad4[4];
    char name[32];
    char hardId[32];
    uint8_t pad72[16];
};
static_assert(sizeof(_tagQUERY_USERNAME) == 88, "_tagQUERY_USERNAME size");
HC_FIELD_AT(_tagQUERY_USERNAME, hardId, 40);

// 30161, 30163 and 30164.
struct _tagQUERY_DEPOSIT {
    int32_t userId;
    char hardId[32];
    uint8_t pad36[4];
    // For 30161 this stays zero from the initial fill.
    int32_t gameId;  // 30163 and 30164 only
    uint8_t pad44[8];
};
static_assert(sizeof(_tagQUERY_DEPOSIT) == 52, "_tagQUERY_DEPOSIT size");
HC_FIELD_AT(_tagQUERY_DEPOSIT, gameId, 40);

// Begins like _tagQUERY_DEPOSIT, with the user and then the device id at 4, but carries no game
// and is 4 bytes longer.
struct _tagQUERY_MEMBER {
    int32_t userId;
    char hardId[32];
    uint8_t pad36[20];
};
static_assert(sizeof(_tagQUERY_MEMBER) == 56, "_tagQUERY_MEMBER size");

struct _tagQUERY_USER_GAMEINFO {
    int32_t userId;
    int32_t gameId;
    int32_t flags;
    uint8_t pad12[4];
    // At 16 instead of the 4 of the other queries, because the game and the flags come first.
    char hardId[32];
    uint8_t pad48[16];
};
static_assert(sizeof(_tagQUERY_USER_GAMEINFO) == 64, "_tagQUERY_USER_GAMEINFO size");
HC_FIELD_AT(_tagQUERY_USER_GAMEINFO, hardId, 16);

// 30180 and 30184.
struct _tagMOVE_DEPOSIT {
    int32_t userId;
    int32_t gameId;
    uint8_t pad8[4];
    // At 12 here but at 20 in _tagTRANSFER_DEPOSIT, so the two records can't stand in for each
    // other although both begin with user and game.
    int32_t amount;
    int32_t keyResult;
    uint8_t pad20[4];
    char hardId[32];
    uint8_t pad56[48];
};
static_assert(sizeof(_tagMOVE_DEPOSIT) == 104, "_tagMOVE_DEPOSIT size");
HC_FIELD_AT(_tagMOVE_DEPOSIT, amount, 12);
HC_FIELD_AT(_tagMOVE_DEPOSIT, keyResult, 16);
HC_FIELD_AT(_tagMOVE_DEPOSIT, hardId, 24);

// 30181 and 30185.
struct _tagTRANSFER_DEPOSIT {
    int32_t userId;
    int32_t gameId;
    // Left at zero for 30181. The field keeps its place, so the amount stays at 20 for both
    // requests.
    int32_t gameId2;  // 30185 only
    uint8_t pad12[8];
    int32_t amount;
    uint8_t pad24[8];
    char hardId[32];
    uint8_t pad64[16];
    // Has to be written for each request, since the zero fill would otherwise send 0.
    int32_t one;  // 1
    uint8_t pad84[28];
};
static_assert(sizeof(_tagTRANSFER_DEPOSIT) == 112, "_tagTRANSFER_DEPOSIT size");
HC_FIELD_AT(_tagTRANSFER_DEPOSIT, amount, 20);
HC_FIELD_AT(_tagTRANSFER_DEPOSIT, hardId, 32);
HC_FIELD_AT(_tagTRANSFER_DEPOSIT, one, 80);

struct _tagTAKE_SALARY {
    int32_t userId;
    int32_t gameId;
    uint8_t pad8[4];
    // At 12 as in _tagMOVE_DEPOSIT, but no key result follows, so the device id comes straight
    // after at 16.
    int32_t amount;
    char hardId[32];
    uint8_t pad48[28];
};
static_assert(sizeof(_tagTAKE_SALARY) == 76, "_tagTAKE_SALARY size");
HC_FIELD_AT(_tagTAKE_SALARY, hardId, 16);

// 30190 and 30191.
struct _tagWEALTH {
    int32_t userId;
    char hardId[32];
    uint8_t pad36[4];
    // The only floating-point field in these records. The four bytes of padding before it put it
    // at 4 + 32 + 4 = 40. In a packed record, read and write it through the record and don't keep
    // a pointer to it.
    double amount;  // 30191 only
    uint8_t pad48[40];
};
static_assert(sizeof(_tagWEALTH) == 88, "_tagWEALTH size");
HC_FIELD_AT(_tagWEALTH, amount, 40);

struct _tagHTTP_GET_HEAD {
    int32_t kind;
    uint8_t pad4[4];
    char hardId[32];
    // Counts the terminator too: a URL of 20 characters gives 21 and a message of 76 + 21 = 97
    // bytes. The zero behind the URL has to be sent as well.
    int32_t urlSize;  // length + 1
    uint8_t pad44[32];
    // the URL and its terminator follow at 76
};
static_assert(sizeof(_tagHTTP_GET_HEAD) == 76, "_tagHTTP_GET_HEAD size");
HC_FIELD_AT(_tagHTTP_GET_HEAD, urlSize, 40);

struct _tagUPDATE_SPECIFY_INFO {
    int32_t userId;
    char hardId[32];
    uint8_t pad36[4];
    // Sits at 40, where _tagQUERY_DEPOSIT has its gameId; the fields before it are the same in
    // both, so mixing the two up would not show until the server reads this word.
    int32_t kind;
    uint8_t pad44[32];
};
static_assert(sizeof(_tagUPDATE_SPECIFY_INFO) == 76, "_tagUPDATE_SPECIFY_INFO size");
HC_FIELD_AT(_tagUPDATE_SPECIFY_INFO, kind, 40);

// Two words and nothing else: no device id and no padding.
struct _tagROOM_PULSE {
    int32_t userId;
    int32_t roomId;
};
static_assert(sizeof(_tagROOM_PULSE) == 8, "_tagROOM_PULSE size");

struct _tagENTER_ROOM {
    int32_t userId;
    int32_t areaId;
    int32_t gameId;
    int32_t gameVid;
    int32_t roomId;
    uint8_t pad20[4];
    // The application version is split: major and minor here, the build far behind at 240. Unlike
    // in the logon request, major and minor are not packed.
    int32_t appMajor;
    int32_t appMinor;
    uint8_t pad32[8];
    // That makes 0x800 without reminders and 0x4800 with them.
    int32_t flags;  // 0x800 | 0x4000 when update reminders are wanted
    char hardId[32];
    char systemId[32];
    char imei[32];
    char uniqueId[32];
    char physAddr[16];
    // A frame of 1280 by 720 gives 1280 | (720 << 16) = 47187200. The mask keeps the width out of
    // the upper half, which belongs to the height.
    int32_t screen;  // (width & 0xFFFF) | (height << 16), frame pixels
    uint8_t pad192[48];
    int32_t appBuild;
    uint8_t pad244[12];
};
static_assert(sizeof(_tagENTER_ROOM) == 256, "_tagENTER_ROOM size");
HC_FIELD_AT(_tagENTER_ROOM, appMajor, 24);
HC_FIELD_AT(_tagENTER_ROOM, flags, 40);
HC_FIELD_AT(_tagENTER_ROOM, hardId, 44);
HC_FIELD_AT(_tagENTER_ROOM, systemId, 76);
HC_FIELD_AT(_tagENTER_ROOM, imei, 108);
HC_FIELD_AT(_tagENTER_ROOM, uniqueId, 140);
HC_FIELD_AT(_tagENTER_ROOM, physAddr, 172);
HC_FIELD_AT(_tagENTER_ROOM, screen, 188);
HC_FIELD_AT(_tagENTER_ROOM, appBuild, 240);

// Has no gameVid, so the room is at 12 here and at 16 in _tagENTER_ROOM.
struct _tagLEAVE_ROOM {
    int32_t userId;
    int32_t areaId;
    int32_t gameId;
    int32_t roomId;
    char hardId[32];
    uint8_t pad48[16];
};
static_assert(sizeof(_tagLEAVE_ROOM) == 64, "_tagLEAVE_ROOM size");
HC_FIELD_AT(_tagLEAVE_ROOM, hardId, 16);

// The room comes before the area and the game, unlike in the enter and leave records. All are
// plain 32-bit words, so the compiler won't notice a swap: assign them by name.
struct _tagGET_NEW_TABLE {
    int32_t userId;
    int32_t roomId;
    int32_t areaId;
    int32_t gameId;
    int32_t tableNo;
    int32_t value;
    uint8_t pad24[12];
    // Needs a signed type for its negative value and has to be written, because the zero fill
    // would send a minimum of 0.
    int32_t minDeposit;  // -200000
    uint8_t pad40[32];
};
static_assert(sizeof(_tagGET_NEW_TABLE) == 72, "_tagGET_NEW_TABLE size");
HC_FIELD_AT(_tagGET_NEW_TABLE, value, 20);
HC_FIELD_AT(_tagGET_NEW_TABLE, minDeposit, 36);

// Names user, room and game but no area, and the latency follows at 20 after eight zero bytes.
struct _tagASK_ENTER_GAME {
    int32_t userId;
    int32_t roomId;
    int32_t gameId;
    uint8_t pad12[8];
    int32_t latencyMs;
    uint8_t pad24[40];
};
static_assert(sizeof(_tagASK_ENTER_GAME) == 64, "_tagASK_ENTER_GAME size");
HC_FIELD_AT(_tagASK_ENTER_GAME, latencyMs, 20);

// Three words put the device id at 12, and with 16 bytes of padding the record comes to 12 + 32 +
// 16 = 60.
struct _tagREFRESH_MEMBER {
    int32_t userId;
    int32_t roomId;
    int32_t flags;
    char hardId[32];
    uint8_t pad44[16];
};
static_assert(sizeof(_tagREFRESH_MEMBER) == 60, "_tagREFRESH_MEMBER size");

struct _tagCHECK_GAME_VERSION {
    int32_t userId;
    int32_t gameId;
    int32_t roomId;
    // Another constant that must be set by hand after the zero fill.
    int32_t kind;  // 16
    uint8_t pad16[64];
};
static_assert(sizeof(_tagCHECK_GAME_VERSION) == 80, "_tagCHECK_GAME_VERSION size");

// The first five words match _tagGET_NEW_TABLE and both records are 72 bytes long, so neither size
// nor head tells them apart. The sixth word is the chair here and value there, and only this one
// carries a device id.
struct _tagGAME_FINISHED {
    int32_t userId;
    int32_t roomId;
    int32_t areaId;
    int32_t gameId;
    int32_t tableNo;
    int32_t chairNo;
    char hardId[32];
    uint8_t pad56[16];
};
static_assert(sizeof(_tagGAME_FINISHED) == 72, "_tagGAME_FINISHED size");
HC_FIELD_AT(_tagGAME_FINISHED, hardId, 24);

#pragma pack(pop)
