#pragma once
// The game server's records that the card-game framework builds or reads: request ids, result and
// notification codes, and the packed records (little-endian 32-bit words, GBK texts NUL-padded in
// fixed fields, every unlisted byte 0 when sent). The mahjong records are in
// table/mahjong/MJRecords.h.
//
// Records the server sends are handed on only when their length covers the structure, so every
// structure of a notification ends with the last word that a reader in the framework or the game
// takes from it; longer records are accepted.

#include <cstddef>
#include <cstdint>

// Request ids (client to game server).
constexpr int GS_LOOK_SAFE_DEPOSIT = 200040;
constexpr int GS_TAKE_SAFE_DEPOSIT = 200041;
constexpr int GS_SAVE_SAFE_DEPOSIT = 200042;
constexpr int GS_TAKE_SAFE_RNDKEY = 200043;
constexpr int GS_LOOK_BACK_DEPOSIT = 200044;
constexpr int GS_TAKE_BACK_DEPOSIT = 200045;
constexpr int GS_SAVE_BACK_DEPOSIT = 200046;
constexpr int GS_ENTER_GAME = 200110;
constexpr int GS_GAME_PULSE = 201020;
constexpr int GS_LEAVE_GAME = 201120;
constexpr int GS_LEAVE_GAME_EX = 201125;
constexpr int GS_QUERY_BREAK = 201130;
constexpr int GS_GET_TABLE_INFO = 201140;
constexpr int GS_START_GAME = 201160;
constexpr int GS_START_GAME_EX = 201165;
constexpr int GS_CHAT_TO_TABLE_EX = 201211;
constexpr int GS_ASK_NEW_TABLECHAIR = 201300;
constexpr int GS_ASK_RERANDOM_TABLE = 201302;
constexpr int GS_APPLY_WELFARE_EX = 214001;
constexpr int GS_GET_WELFARE_CONFIG = 214010;
constexpr int GS_DRAW_LOTTERY = 214102;
constexpr int GS_CHECK_VERSION = 300002;
constexpr int GS_APP_ENTER_BACKGROUND = 300050;
constexpr int GS_APP_ENTER_FOREGROUND = 300051;

// Result codes of replies (message type 2) and notification ids (server to client).
constexpr int GS_RESPONSE_OK = 10;
constexpr int GS_RESPONSE_FAILED = 10100;
constexpr int GS_ERROR_INFO = 60031;
constexpr int GS_INPUT_LIMIT_DAILY = 60086;
constexpr int GS_CALL_PLAYER = 201200;
constexpr int GS_CHAT_TO_TABLE = 201210;
constexpr int GS_OPERATE_WAIT = 210050;
constexpr int GS_OPERATE_FAILED_1 = 210060;
constexpr int GS_OPERATE_FAILED_2 = 210070;
constexpr int GS_ENTER_REFUSED = 210078;
constexpr int GS_LEAVE_TOO_FAST = 210085;
constexpr int GS_LEAVE_REFUSED = 210086;
constexpr int GS_ENTER_GAME_OK = 210200;
constexpr int GS_ENTER_GAME_DXXW = 210210;
constexpr int GS_ENTER_GAME_IDLE = 210220;
constexpr int GS_ENTER_MATCH_ERROR = 210530;
constexpr int GS_START_FAILED_NOT_ENOUGH = 210541;
constexpr int GS_START_FAILED_TOO_HIGH = 210542;
constexpr int GS_GAME_ABORT = 211000;
constexpr int GS_PLAYER_ABORT = 211010;
constexpr int GS_PLAYER_ENTER = 211011;
constexpr int GS_LOOKON_ABORT = 211020;
constexpr int GS_LOOKON_ENTER = 211025;
constexpr int GS_START_SOLO_TABLE = 211028;
constexpr int GS_ALL_STANDBY = 211030;
constexpr int GS_DEPOSIT_NOT_ENOUGH = 211110;
constexpr int GS_SCORE_NOT_ENOUGH = 211130;
constexpr int GS_SCORE_TOO_HIGH = 211132;
constexpr int GS_USER_BOUT_TOO_HIGH = 211134;
constexpr int GS_TABLE_BOUT_TOO_HIGH = 211136;
constexpr int GS_OUT_OF_OPENTIME = 211137;
constexpr int GS_GAME_UNABLE_TO_CONTINUE = 211138;
constexpr int GS_CREATE_MATCH_TABLE = 211150;
constexpr int GS_FRESH_RANK_LIST = 211170;
constexpr int GS_MATCH_START = 211199;
constexpr int GS_CHAT_FROM_TABLE = 211200;
constexpr int GS_MATCH_CANCELED = 211201;
constexpr int GS_MATCH_SIGNUPED = 211202;
constexpr int GS_MATCH_SIGNUP_OK = 211203;
constexpr int GS_MATCH_GIVEUP_OK = 211204;
constexpr int GS_MATCH_SIGNUP_FAIL = 211205;
constexpr int GS_MATCH_GIVEUP_FAIL = 211206;
constexpr int GS_MATCH_WAIT_FINAL = 211210;
constexpr int GS_MATCH_USER_STATUS = 211220;
constexpr int GS_MATCH_OVERTIME = 211230;
constexpr int GS_PLAYER_OFFLINE = 211240;
constexpr int GS_MATCH_USER_DETAIL = 211241;
constexpr int GS_MATCH_SIGN_COUNT = 211242;
constexpr int GS_MATCH_KICK_PLAYER = 211243;
constexpr int GS_WAIT_ARRANGE_TABLE = 211300;
constexpr int GS_MATCH_UNABLE_TO_CONTINUE = 211410;
constexpr int GS_USER_CLOTHING = 211430;
constexpr int GS_USER_BEMEMBER = 211440;
constexpr int GS_USER_DEPOSIT_EVENT = 211600;
constexpr int GS_USER_POSITION = 211700;
constexpr int GS_KICKOFF_IDLE_PLAYER = 211800;
constexpr int GS_VERSION_OLD_FIRST = 212000;  // 212000 to 212002: the game is older than required
constexpr int GS_VERSION_OLD_LAST = 212002;
constexpr int GS_VERSION_NEW_FIRST = 212003;  // 212003 to 212005: newer than the server knows
constexpr int GS_VERSION_NEW_LAST = 212005;
constexpr int GS_LOTTERY_READ = 214100;
constexpr int GS_LOTTERY_WRITE = 214101;
constexpr int GS_LOTTERY_DRAW_OK = 214102;
constexpr int GS_BROADCAST = 214103;
// The safe-box refusal the request layer raises itself when the room forbids deposit moves at the
// table.
constexpr int GS_DEPOSIT_MOVE_FORBIDDEN = 60017;

#define HC_RECORD_FIELD(T, f, at) static_assert(offsetof(T, f) == (at), #T "." #f " offset")

#pragma pack(push, 1)

// The four words that open most table requests.
struct _tagTABLE_HEAD {
    int32_t nUserID;
    int32_t nRoomID;
    int32_t nTableNO;
    int32_t nChairNO;
};
static_assert(sizeof(_tagTABLE_HEAD) == 16, "table head");

// 201130, 201140, 201160, 201165, 201300, 201302: the table head alone.
struct _tagTABLE_REQUEST {
    _tagTABLE_HEAD head;
    uint8_t reserved[16];
};
static_assert(sizeof(_tagTABLE_REQUEST) == 32, "table request");

// 201160 as the start notification; word 3 is the chair that started.
using _tagSTART_GAME = _tagTABLE_REQUEST;

// 300050, 300051.
struct _tagAPP_STATE {
    _tagTABLE_HEAD head;
    uint8_t reserved[24];
};
static_assert(sizeof(_tagAPP_STATE) == 40, "app state");

// 201020.
struct _tagGAME_PULSE {
    int32_t nUserID;
    uint8_t reserved[12];
};
static_assert(sizeof(_tagGAME_PULSE) == 16, "pulse");

// 300002.
struct _tagGAME_CHECK_VERSION {
    char platform[32];  // "AND"
    int32_t nMajorVer;
    int32_t nMinorVer;
    int32_t nBuildNO;
    uint8_t reserved[16];
};
static_assert(sizeof(_tagGAME_CHECK_VERSION) == 60, "check version");
HC_RECORD_FIELD(_tagGAME_CHECK_VERSION, nMajorVer, 32);
HC_RECORD_FIELD(_tagGAME_CHECK_VERSION, nBuildNO, 40);

// 200040, 200043, 200044.
struct _tagLOOK_SAFE_DEPOSIT {
    int32_t nUserID;
    int32_t nGameID;
    uint8_t reserved1[4];
    char szHardID[32];
    uint8_t reserved2[32];
};
static_assert(sizeof(_tagLOOK_SAFE_DEPOSIT) == 76, "look safe deposit");
HC_RECORD_FIELD(_tagLOOK_SAFE_DEPOSIT, szHardID, 12);

// 200041, 200042, 200045, 200046.
struct _tagTAKE_SAFE_DEPOSIT {
    int32_t nUserID;
    int32_t nGameID;
    int32_t nRoomID;
    int32_t nTableNO;
    int32_t nChairNO;
    int32_t nDeposit;
    int32_t nKeyResult;
    uint8_t reserved1[20];
    char szHardID[32];
    int32_t nGameDeposit;  // own deposit at the table
    int32_t nDirection;    // 2 take into the game, 1 save into the box
    uint8_t reserved2[24];
};
static_assert(sizeof(_tagTAKE_SAFE_DEPOSIT) == 112, "take safe deposit");
HC_RECORD_FIELD(_tagTAKE_SAFE_DEPOSIT, nKeyResult, 24);
HC_RECORD_FIELD(_tagTAKE_SAFE_DEPOSIT, szHardID, 48);
HC_RECORD_FIELD(_tagTAKE_SAFE_DEPOSIT, nGameDeposit, 80);
HC_RECORD_FIELD(_tagTAKE_SAFE_DEPOSIT, nDirection, 84);

// 200110.
struct _tagENTER_GAME_EX {
    int32_t nUserID;
    int32_t nUserType;
    int32_t nGameID;
    int32_t nRoomID;
    int32_t nTableNO;
    int32_t nChairNO;
    char szHardID[32];
    int32_t bLookOn;
    uint8_t reserved1[12];
    int32_t dwUserConfigs;
    uint8_t reserved2[12];
    int32_t nRoomTokenID;
    int32_t nNetworkType;
    uint8_t reserved3[12];
};
static_assert(sizeof(_tagENTER_GAME_EX) == 108, "enter game");
HC_RECORD_FIELD(_tagENTER_GAME_EX, szHardID, 24);
HC_RECORD_FIELD(_tagENTER_GAME_EX, bLookOn, 56);
HC_RECORD_FIELD(_tagENTER_GAME_EX, dwUserConfigs, 72);
HC_RECORD_FIELD(_tagENTER_GAME_EX, nRoomTokenID, 88);
HC_RECORD_FIELD(_tagENTER_GAME_EX, nNetworkType, 92);

// The player record of the game protocol: sent behind the enter request in a solo room, received in
// the enter replies, 211011, 211028 and 211700.
struct _tagSOLO_PLAYER {
    int32_t nUserID;
    int32_t nUserType;  // bit 0 member
    int32_t nStatus;
    int32_t nTableNO;
    int32_t nChairNO;
    int32_t nNickSex;
    int32_t nPortrait;
    int32_t nNetSpeed;
    int32_t nClothingID;
    char szUserName[32];
    char szNickName[16];
    int32_t nDeposit;
    int32_t nPlayerLevel;
    int32_t nScore;
    int32_t nBreakOff;
    int32_t nWin;
    int32_t nLoss;
    int32_t nStandOff;
    int32_t nBout;
    int32_t nTimeCost;  // seconds played
    uint8_t reserved[16];
};
static_assert(sizeof(_tagSOLO_PLAYER) == 136, "solo player");
HC_RECORD_FIELD(_tagSOLO_PLAYER, szUserName, 36);
HC_RECORD_FIELD(_tagSOLO_PLAYER, szNickName, 68);
HC_RECORD_FIELD(_tagSOLO_PLAYER, nDeposit, 84);
HC_RECORD_FIELD(_tagSOLO_PLAYER, nTimeCost, 116);

// 201120, 201125.
struct _tagLEAVE_GAME_EX {
    int32_t nUserID;
    int32_t nRoomID;
    int32_t nTableNO;
    int32_t nChairNO;
    int32_t nReserved;
    int32_t nTableNO2;
    int32_t nChairNO2;
    int32_t nUserID2;
    char szHardID[32];
    uint8_t reserved[32];
};
static_assert(sizeof(_tagLEAVE_GAME_EX) == 96, "leave game");
HC_RECORD_FIELD(_tagLEAVE_GAME_EX, nUserID2, 28);
HC_RECORD_FIELD(_tagLEAVE_GAME_EX, szHardID, 32);

// 201211 (sent) and 201210 (received).
struct _tagCHAT_TO_TABLE {
    _tagTABLE_HEAD head;
    char szHardID[32];
    char szChatMsg[80];  // at most 62 bytes are sent
};
static_assert(sizeof(_tagCHAT_TO_TABLE) == 128, "chat to table");
HC_RECORD_FIELD(_tagCHAT_TO_TABLE, szChatMsg, 48);
constexpr int kChatToTableMaxText = 62;

// 214001.
struct _tagAPPLY_WELFARE {
    _tagTABLE_HEAD head;
    char szUserName[32];
    uint8_t reserved1[4];
    int32_t nArgument;
    int32_t nChoice;  // 0 or 1
    uint8_t reserved2[8];
    int32_t nFlags;  // 1
    char szHardID[32];
    uint8_t reserved3[32];
};
static_assert(sizeof(_tagAPPLY_WELFARE) == 136, "apply welfare");
HC_RECORD_FIELD(_tagAPPLY_WELFARE, nArgument, 52);
HC_RECORD_FIELD(_tagAPPLY_WELFARE, nFlags, 68);
HC_RECORD_FIELD(_tagAPPLY_WELFARE, szHardID, 72);

// 214010.
struct _tagGET_WELFARE_CONFIG {
    _tagTABLE_HEAD head;
    uint8_t reserved1[4];
    int32_t nArgument;
    uint8_t reserved2[260];
    int32_t nFlags;  // 1
    uint8_t reserved3[32];
};
static_assert(sizeof(_tagGET_WELFARE_CONFIG) == 320, "welfare config");
HC_RECORD_FIELD(_tagGET_WELFARE_CONFIG, nArgument, 20);
HC_RECORD_FIELD(_tagGET_WELFARE_CONFIG, nFlags, 284);

// 214102 (sent).
struct _tagDRAW_LOTTERY {
    _tagTABLE_HEAD head;
    uint8_t reserved1[12];
    char szUserName[32];
    char szHardID[32];
    uint8_t reserved2[268];
    int32_t nFlags;  // 3
    uint8_t reserved3[64];
};
static_assert(sizeof(_tagDRAW_LOTTERY) == 428, "draw lottery");
HC_RECORD_FIELD(_tagDRAW_LOTTERY, szUserName, 28);
HC_RECORD_FIELD(_tagDRAW_LOTTERY, szHardID, 60);
HC_RECORD_FIELD(_tagDRAW_LOTTERY, nFlags, 360);

// Received records.

// 211110, 210541: the shortfall is nMinDeposit - nDeposit.
struct _tagDEPOSIT_NOT_ENOUGH {
    int32_t nUserID;
    int32_t reserved;
    int32_t nDeposit;
    int32_t nMinDeposit;
};
static_assert(sizeof(_tagDEPOSIT_NOT_ENOUGH) == 16, "deposit not enough");

// 210542: the excess is nDeposit - nMaxDeposit.
struct _tagDEPOSIT_TOO_HIGH {
    int32_t nUserID;
    int32_t reserved;
    int32_t nDeposit;
    int32_t nMaxDeposit;
};
static_assert(sizeof(_tagDEPOSIT_TOO_HIGH) == 16, "deposit too high");

// 211130.
struct _tagSCORE_NOT_ENOUGH {
    int32_t nUserID;
};
// 211132.
struct _tagSCORE_TOO_HIGH {
    int32_t nUserID;
};

// 211134.
struct _tagUSER_BOUT_TOO_HIGH {
    int32_t nUserID;
    int32_t reserved[2];
    int32_t nMaxBout;
};
static_assert(sizeof(_tagUSER_BOUT_TOO_HIGH) == 16, "user bout");

// 211136.
struct _tagTABLE_BOUT_TOO_HIGH {
    int32_t reserved[2];
    int32_t nMaxBout;
};
static_assert(sizeof(_tagTABLE_BOUT_TOO_HIGH) == 12, "table bout");

// 211000, 211010.
struct _tagGAME_ABORT {
    int32_t nUserID;
    int32_t nChairNO;
    int32_t bForce;
    int32_t reserved[2];
    int32_t nAmount1;  // shown negated
    int32_t nAmount2;  // shown negated
    int32_t nTableNO;
};
static_assert(sizeof(_tagGAME_ABORT) == 32, "game abort");
HC_RECORD_FIELD(_tagGAME_ABORT, nTableNO, 28);

// 211028: the head; nPlayerCount _tagSOLO_PLAYER records follow at byte 64, then the game's start
// data.
constexpr int kSoloTableMaxChairs = 13;
struct _tagSOLO_TABLE {
    int32_t reserved;
    int32_t nTableNO;
    int32_t nPlayerCount;
    int32_t nUserIDs[kSoloTableMaxChairs];  // by chair
};
static_assert(sizeof(_tagSOLO_TABLE) == 64, "solo table head");

// 211700: the head; nPlayerCount _tagSOLO_PLAYER records follow at byte 68.
struct _tagUser_Position {
    int32_t reserved0[2];
    int32_t nTableNO;
    int32_t nChairNO;
    int32_t nPlayerCount;
    int32_t dwStatus[8];  // the status words of the variant, bytes 20-51
    int32_t reserved[4];
};
static_assert(sizeof(_tagUser_Position) == 68, "user position head");
HC_RECORD_FIELD(_tagUser_Position, dwStatus, 20);

// 211600.
struct _tagUser_DepositEvent {
    int32_t nUserID;
    int32_t nChairNO;
    int32_t nEvent;  // 0: ignore
    int32_t reserved;
    int32_t nDeposit;  // the player's new deposit
};
static_assert(sizeof(_tagUser_DepositEvent) == 20, "deposit event");

// 211430.
struct _tagUser_Clothing {
    int32_t nUserID;
    int32_t nChairNO;
    int32_t nClothingID;
};
// 211440.
struct _tagUser_Bemember {
    int32_t nUserID;
    int32_t nChairNO;
    int32_t bMember;
};

// 211200.
struct _tagCHAT_FROM_TABLE {
    int32_t nUserID;
    int32_t reserved1;
    int32_t nKind;  // 2 toast, 8 chat line
    uint8_t reserved2[24];
    char szChatMsg[128];
};
static_assert(sizeof(_tagCHAT_FROM_TABLE) == 164, "chat from table");
HC_RECORD_FIELD(_tagCHAT_FROM_TABLE, szChatMsg, 36);

// 60031: a server text from byte 16 to the end of the record.
struct _tagErrorInfo {
    int32_t reserved[4];
};
constexpr int kErrorInfoTextAt = 16;

// 60086.
struct _tagINPUT_LIMIT {
    int32_t nMovedToday;
    int32_t nDailyLimit;
};

// 214100: words 1-5, then a server text from byte 40 to the end of the record.
struct _tagLOTTERY_READ_OK {
    int32_t nUserID;
    int32_t nRemain;
    int32_t nPlayed;
    int32_t nPerDraw;
    int32_t nMax;
    int32_t nUsed;
    int32_t reserved[4];
};
static_assert(sizeof(_tagLOTTERY_READ_OK) == 40, "lottery read");

// 214101: words 1-5, then a server text from byte 24.
struct _tagLOTTERY_WRITE_OK {
    int32_t nUserID;
    int32_t nMax;
    int32_t nPerDraw;
    int32_t nRemain;
    int32_t nPlayed;
    int32_t nUsed;
};
static_assert(sizeof(_tagLOTTERY_WRITE_OK) == 24, "lottery write");

// 214102 (received): words 1-7, the prize name (16 bytes at 32), then the prize code from byte 48.
struct _tagLOTTERY_DRAW_OK {
    int32_t nUserID;
    int32_t nResult;
    int32_t nPrize;
    int32_t nRemain;
    int32_t nUsed;
    int32_t nPlayed;
    int32_t nPerDraw;
    int32_t nMax;
    char szName[16];
};
static_assert(sizeof(_tagLOTTERY_DRAW_OK) == 48, "lottery draw");
HC_RECORD_FIELD(_tagLOTTERY_DRAW_OK, szName, 32);

// 214103: the sender (32 bytes at 20), then the message from byte 52.
struct _tagBROAD_CAST {
    int32_t reserved[4];
    int32_t nKind;  // 1 lottery broadcast
    char szSender[32];
};
static_assert(sizeof(_tagBROAD_CAST) == 52, "broadcast");

// The common head of the end-of-hand record; the mahjong and the variant's records extend it.
struct _tagGAME_WIN {
    int32_t dwWinFlags;  // bit 25 self-drawn win
    uint8_t reserved1[92];
    int32_t nOldScores[8];
    int32_t nOldDeposits[8];
    int32_t nScoreDiffs[8];
    int32_t nDepositDiffs[8];
    uint8_t reserved2[32];
    int32_t nLevelIDs[8];
    char szLevelNames[8][16];
    uint8_t reserved3[4];
    int32_t dwSkipMask;  // chairs whose counters are not updated (bit c)
};
static_assert(sizeof(_tagGAME_WIN) == 424, "game win head");
HC_RECORD_FIELD(_tagGAME_WIN, nOldScores, 96);
HC_RECORD_FIELD(_tagGAME_WIN, nOldDeposits, 128);
HC_RECORD_FIELD(_tagGAME_WIN, nScoreDiffs, 160);
HC_RECORD_FIELD(_tagGAME_WIN, nDepositDiffs, 192);
HC_RECORD_FIELD(_tagGAME_WIN, nLevelIDs, 256);
HC_RECORD_FIELD(_tagGAME_WIN, szLevelNames, 288);
HC_RECORD_FIELD(_tagGAME_WIN, dwSkipMask, 420);

// Records the framework only passes on; their fields are not read here.
struct _tagCALL_PLAYER;
struct _tagMATCH_WWW;
struct _tagALL_STANDBY;
struct _tagASK_EXIT;
struct _tagALLOW_EXIT;
struct _tagUSER_ENTERGAME;
struct _tagLOOKON_ABORT;
struct _tagOUT_OF_OPENTIME;
struct _tagGAME_UNABLE_TO_CONTINUE;
struct _tagMATCH_UNABLE_TO_CONTINUE;
struct _tagARRANGE_TABLE;
struct _tagMATCH_RANK_LIST;
struct _tagMATCH_START;
struct _tagMATCH_USER_STATUS;
struct _tagMATCH_USERDETAIL;
struct _tagMATCH_WAIT_FINAL;
struct _tagMATCH_CANCELED;
struct _tagMATCH_SIGNUPED;
struct _tagMATCH_SIGNUPOK;
struct _tagMATCH_SIGNUPFAIL;
struct _tagMATCH_BC_SIGNCOUNT;
struct _tagMATCH_KICKPLAYER;
struct _tagKICKOFF_IDLEPLAYER;

#pragma pack(pop)

// The game's own enter and table-state records, defined by the variant: ENTER_INFO is the first
// kEnterInfoBytes of the enter reply, TABLE_INFO the kTableInfoBytes of the re-entry or table-state
// reply (it begins with the start data).
struct ENTER_INFO;
struct TABLE_INFO;
constexpr int kEnterInfoBytes = 1096;
constexpr int kTableInfoBytes = 7476;
