#pragma once
// The regional game's records of the game protocol: its request and notification ids, its waiting
// codes, the enter and table-state records it keeps (ENTER_INFO, TABLE_INFO), the end-of-hand record
// with its per-chair entries, and the requests it builds. Conventions as in
// table/framework/GameRecords.h (packed little-endian words, unnamed bytes 0 when sent).
//
// The checks at the end tell whether a received record is safe to take: every chair, win order,
// feeder, tile id (0-107, 200 hidden, -1 none) and tile count it carries is in range.

#include <cstddef>
#include <cstdint>
#include <string>

#include "table/mahjong/MJRecords.h"

// Requests as the server sees them. The framework's throw and system message are renumbered on the
// way out (221080 -> 222080, 229500 -> 229800) and in (222170 -> 221170, 229800 -> 229500).
constexpr int GS_LQDZ_THROW_CARDS = 222080;
constexpr int GS_LQDZ_CARDS_THROW = 222170;
constexpr int GS_LQDZ_SYSTEM_MSG = 229800;
constexpr int GS_LQDZ_CHANNEL_MSG = 229510;
constexpr int GS_LQDZ_BUTTON_PRESS = 229601;
constexpr int GS_LQDZ_TIANJIAO = 229810;  // the decision (sent) and the table's decisions (received)
constexpr int GS_LQDZ_PRE_THROW = 229811;

// Notifications the game takes itself.
constexpr int GS_LQDZ_GAME_START = 211040;
constexpr int GS_LQDZ_GAME_WIN = 211080;

// Game-channel messages (inside 229510) and their answers (notification ids).
constexpr unsigned int LQDZ_MSG_SEARCH_DXINFO = 19840327;
constexpr unsigned int LQDZ_MSG_PHONE_NUMBER = 19840340;
constexpr unsigned int LQDZ_MSG_DRAW_LOTTERY = 19840341;
constexpr unsigned int LQDZ_MSG_PLAY_LOTTERY = 19840342;
constexpr unsigned int LQDZ_MSG_AUTO_ASSIST = 19840347;
constexpr int GS_LQDZ_HAS_PLAY_LOTTERY = 19840343;
constexpr int GS_LQDZ_LOTTERY_RESULT = 19840344;
constexpr int GS_LQDZ_MOVEMENT_SET = 19840345;
constexpr int GS_LQDZ_LOTTERY_INFO = 19840346;

// Message ids of the system message (229500 after renumbering).
constexpr int LQDZ_SYSMSG_WIN = 3;
constexpr int LQDZ_SYSMSG_TURN = 4;
constexpr int LQDZ_SYSMSG_PLAYER_BACK = 19840324;
constexpr int LQDZ_SYSMSG_OFFLINE = 19840325;

// The game's waiting codes besides the framework's (21 is the framework's throw code).
enum {
    WAITING_GAME_TIANJIAO = 31,
    WAITING_THROW_CARDS2 = 32,  // a throw after a declaration choice
    WAITING_PRE_THROW_CARDS = 33,
};

// Throw kinds (byte 84 of the throw request; word 16 of the throw notification).
enum {
    LQDZ_THROW_PLAIN = 0,
    LQDZ_THROW_DANCE = 6,  // with the marked tiles' count array; notified as 8
    LQDZ_THROW_SING = 7,
    LQDZ_THROW_PRE = 8,  // a pre-throw; in a throw notification: the thrower danced
};

// Decisions of the tianjiao request (byte 36).
enum { LQDZ_TIANJIAO_PASS = 0, LQDZ_TIANJIAO_DECLARE = 1, LQDZ_TIANJIAO_BY_TIMER = 2 };

// Declaration buttons.
enum { LQDZ_BUTTON_SING = 1, LQDZ_BUTTON_QUICK_TAN = 2, LQDZ_BUTTON_DANCE = 3, LQDZ_BUTTON_CANCEL = 4 };

constexpr int kLqdzChairs = 4;
constexpr int kLqdzTileSlots = 32;         // tile slots of a chair
constexpr int kLqdzCountSlots = 64;        // a count array: shape x 10 + value
constexpr int kLqdzTanSlots = 64;          // the lay-open list
constexpr int kLqdzPlayerBlockBytes = 60;  // the block before the player records; word 2 the count
constexpr int kLqdzStartDataBytes = 2316;
constexpr int kLqdzGameWinHeadBytes = 2276;
constexpr int kLqdzGameWinEntryBytes = 172;

#pragma pack(push, 1)

// The first 1,096 bytes of the enter reply.
struct ENTER_INFO {
    uint8_t reserved1[20];
    int32_t dwUserStatus[8];  // per chair; bit 2 started for the coming hand
    uint8_t reserved2[1096 - 52];
};
static_assert(sizeof(ENTER_INFO) == kEnterInfoBytes, "enter info");
HC_RECORD_FIELD(ENTER_INFO, dwUserStatus, 20);
constexpr int32_t US_GAME_STARTED = 2;

// The table state. It begins with the start data's head; the start notification fills the pieces
// noted "start", the re-entry and table-state replies all of it.
struct TABLE_INFO {
    uint8_t startHead[196];                  // start 0-195; the tianjiao seconds at byte 164
    uint8_t playData[4032];                  // melds and discards, read by the tile manager
    uint8_t flowerData[576];                 // start 340-915
    uint8_t stored916[16];                   // start 916-931
    uint8_t reserved1[32];                   //
    int32_t nCardCount[4];                   // start 196-211
    int32_t nChairCards[32];                 // start 212-339: the own tiles, -1 after the last
    uint8_t reserved2[1012];                 //
    int32_t bOffline[4];                     // set and cleared by the scene
    uint8_t reserved3[32];                   //
    int32_t nHuKind[4];                      // start 932-947: 0 none, 1 discard, 2 self-drawn, 4 robbed kong
    int32_t nHuCard[4];                      // start 948-963: -1 none
    uint8_t reserved4[16];                   //
    int32_t nWeiDengFlag;                    // start 964: negative, no special tile
    int32_t nWeiDengID;                      // start 968
    int32_t nWallLeft;                       //
    int32_t stored972[4];                    // start 972-987
    int32_t bTianJiao[4];                    // start 988-1003
    int32_t nTianJiaoDecision[4];            // -1 while undecided
    int32_t bSing[4];                        // start 1004-1019
    int32_t bDance[4];                       // start 1020-1035
    int32_t nTanCards[kLqdzTanSlots];        // start 1036-1291: the laid-open tiles, -1 in empty slots
    int32_t nTanCounts[4][kLqdzCountSlots];  // start 1292-2315: per chair, the tiles marked to lay open
};
static_assert(sizeof(TABLE_INFO) == kTableInfoBytes, "table info");
HC_RECORD_FIELD(TABLE_INFO, playData, 196);
HC_RECORD_FIELD(TABLE_INFO, flowerData, 4228);
HC_RECORD_FIELD(TABLE_INFO, stored916, 4804);
HC_RECORD_FIELD(TABLE_INFO, nCardCount, 4852);
HC_RECORD_FIELD(TABLE_INFO, nChairCards, 4868);
HC_RECORD_FIELD(TABLE_INFO, bOffline, 6008);
HC_RECORD_FIELD(TABLE_INFO, nHuKind, 6056);
HC_RECORD_FIELD(TABLE_INFO, nHuCard, 6072);
HC_RECORD_FIELD(TABLE_INFO, nWeiDengFlag, 6104);
HC_RECORD_FIELD(TABLE_INFO, nWeiDengID, 6108);
HC_RECORD_FIELD(TABLE_INFO, nWallLeft, 6112);
HC_RECORD_FIELD(TABLE_INFO, stored972, 6116);
HC_RECORD_FIELD(TABLE_INFO, bTianJiao, 6132);
HC_RECORD_FIELD(TABLE_INFO, nTianJiaoDecision, 6148);
HC_RECORD_FIELD(TABLE_INFO, bSing, 6164);
HC_RECORD_FIELD(TABLE_INFO, bDance, 6180);
HC_RECORD_FIELD(TABLE_INFO, nTanCards, 6196);
HC_RECORD_FIELD(TABLE_INFO, nTanCounts, 6452);
constexpr int kTianJiaoSecondsAt = 164;

// The head of the end-of-hand record (211080); kLqdzGameWinHeadBytes, then nEntryCount entries. It
// shares the common head's layout (_tagGAME_WIN) in its first 424 bytes.
struct _tagGAME_WIN_MJ_2 {
    int32_t dwWinFlags;
    uint8_t reserved1[52];
    int32_t nUnits[4];  // 56: base deposits the rules give each chair
    uint8_t reserved2[20];
    int32_t nBaseDeposit;  // 92
    int32_t nOldScores[8];
    int32_t nOldDeposits[8];
    int32_t nScoreDiffs[8];
    int32_t nDepositDiffs[8];  // 192: the silver actually moved, after the fee
    int32_t nFees[8];          // 224
    int32_t nLevelIDs[8];
    char szLevelNames[8][16];
    uint8_t reserved3[4];
    int32_t dwSkipMask;
    uint8_t reserved4[556 - 424];
    int32_t nHuCount;         // 556: compared with the chair count
    int32_t nFinalStates[4];  // 560: 1, 2, 4 won; 16 flower pig; 32 ready, not won; 0 not ready
    int32_t reserved5;
    int32_t nEntryCount;       // 580: entries that follow the head
    int32_t nExtraFans[4][4];  // 584: [winner][payer]
    uint8_t reserved6[704 - 648];
    int32_t nChairCards[4][kLqdzTileSlots];          // 704: each chair's hand, -1 after the last
    char szGainNames[kLqdzGameWinHeadBytes - 1216];  // GBK names joined by '|'
};
static_assert(sizeof(_tagGAME_WIN_MJ_2) == kLqdzGameWinHeadBytes, "variant game win");
HC_RECORD_FIELD(_tagGAME_WIN_MJ_2, nUnits, 56);
HC_RECORD_FIELD(_tagGAME_WIN_MJ_2, nBaseDeposit, 92);
HC_RECORD_FIELD(_tagGAME_WIN_MJ_2, nDepositDiffs, offsetof(_tagGAME_WIN, nDepositDiffs));
HC_RECORD_FIELD(_tagGAME_WIN_MJ_2, nFees, 224);
HC_RECORD_FIELD(_tagGAME_WIN_MJ_2, nLevelIDs, offsetof(_tagGAME_WIN, nLevelIDs));
HC_RECORD_FIELD(_tagGAME_WIN_MJ_2, dwSkipMask, offsetof(_tagGAME_WIN, dwSkipMask));
HC_RECORD_FIELD(_tagGAME_WIN_MJ_2, nHuCount, 556);
HC_RECORD_FIELD(_tagGAME_WIN_MJ_2, nFinalStates, 560);
HC_RECORD_FIELD(_tagGAME_WIN_MJ_2, nEntryCount, 580);
HC_RECORD_FIELD(_tagGAME_WIN_MJ_2, nExtraFans, 584);
HC_RECORD_FIELD(_tagGAME_WIN_MJ_2, nChairCards, 704);
HC_RECORD_FIELD(_tagGAME_WIN_MJ_2, szGainNames, 1216);
// The result dialog's name for the record.
using _tagGAME_WIN_RESULT = _tagGAME_WIN_MJ_2;

// One chair's entry behind the head; entry k is chair k's.
struct _tagGAME_WIN_ENTRY {
    int32_t nChairNO;
    int32_t reserved1[2];
    int32_t nGains[32];  // 12: fans by gain number (gain 0 never counted)
    int32_t reserved2;
    int32_t nWindUnits;  // 144
    int32_t nRainUnits;  // 148
    int32_t nWinOrder;   // 152: 1 first winner, ...; 0 did not win
    int32_t nFeedChair;  // 156: the chair that fed the winning discard
    int32_t reserved3[3];
};
static_assert(sizeof(_tagGAME_WIN_ENTRY) == kLqdzGameWinEntryBytes, "game win entry");
HC_RECORD_FIELD(_tagGAME_WIN_ENTRY, nGains, 12);
HC_RECORD_FIELD(_tagGAME_WIN_ENTRY, nWindUnits, 144);
HC_RECORD_FIELD(_tagGAME_WIN_ENTRY, nWinOrder, 152);
HC_RECORD_FIELD(_tagGAME_WIN_ENTRY, nFeedChair, 156);

// The throw with the marked tiles (616 bytes; sent with 616 bytes only for a dance, else as the
// framework's throw of 104 + 4 x count bytes).
struct _tagTHROW_CARDS_KAI {
    _tagTHROW_CARDS throwCards;
    int32_t nTanCounts[kLqdzCountSlots];  // 360: all 0 unless the kind is a dance
};
static_assert(sizeof(_tagTHROW_CARDS_KAI) == 616, "throw kai");
HC_RECORD_FIELD(_tagTHROW_CARDS_KAI, nTanCounts, 360);
static_assert(offsetof(_tagTHROW_CARDS, nThrowKind) == 84, "throw kind");

// 229601.
struct _tagBUTTON_PRESS {
    _tagTABLE_HEAD head;
    int32_t nButton;  // LQDZ_BUTTON_*
};
static_assert(sizeof(_tagBUTTON_PRESS) == 20, "button press");

// 229510: the head, then nDataLen bytes.
struct _tagLQDZ_CHANNEL_HEAD {
    int32_t nRoomID;
    int32_t nUserID;
    int32_t nMsgID;
    int32_t reserved;
    int32_t nDataLen;
};
static_assert(sizeof(_tagLQDZ_CHANNEL_HEAD) == 20, "channel head");

// 229500 as the game receives it (after renumbering from 229800). Every message carries the id and
// a chair; the win message (id 3) also the rest, through the lay-open list.
struct _tagSYSTEMMSG {
    int32_t reserved[2];
    int32_t nMsgID;
    int32_t nChairNO;
};
static_assert(sizeof(_tagSYSTEMMSG) == 16, "system message");
struct _tagSYSTEMMSG_WIN {
    _tagSYSTEMMSG msg;
    int32_t nRobbedChair;  // kind 4: whose kong was robbed
    int32_t nHuKind;       // 1 discard, 2 self-drawn, 4 robbing a kong
    int32_t nHuCard;
    int32_t nTanCards[kLqdzTanSlots];
};
static_assert(sizeof(_tagSYSTEMMSG_WIN) == 284, "win message");
HC_RECORD_FIELD(_tagSYSTEMMSG_WIN, nTanCards, 28);

// The kong replies (codes 25-27) as the game reads them; the scene keeps all 48 bytes.
struct _tagCARD_CAUGHT_EX {
    int32_t nChairNO;
    int32_t nCardID;
    int32_t nCardNO;
    int32_t dwFlags;
    int32_t nGangUnits[4];  // wind-and-rain units of chairs 0-3
    int32_t nWeiDengID;
    int32_t reserved[3];
};
static_assert(sizeof(_tagCARD_CAUGHT_EX) == 48, "card caught ex");
static_assert(offsetof(_tagCARD_CAUGHT_EX, nCardID) == offsetof(_tagCARD_CAUGHT, nCardID), "caught");

// A kong notice (229195, 229197, 229199) as the game reads it: the mahjong record and each chair's
// wind-and-rain units (words 16-19). The dispatcher hands every kong notice on in this form, the
// units 0 when the server sent the plain record.
struct _tagCOMB_CARD_LQDZ {
    _tagCOMB_CARD comb;
    int32_t nGangUnits[4];
};
static_assert(sizeof(_tagCOMB_CARD_LQDZ) == 80, "variant comb card");

// The dance throw notice (kind 8) carries the laid-open tiles and the thrower's count array.
struct _tagCARDS_THROW_KAI {
    _tagCARDS_THROW cardsThrow;
    uint8_t reserved[340 - sizeof(_tagCARDS_THROW)];
    int32_t nTanCards[kLqdzTanSlots];     // 340
    int32_t nTanCounts[kLqdzCountSlots];  // 596
};
static_assert(sizeof(_tagCARDS_THROW_KAI) == 852, "cards throw kai");
constexpr size_t kCardsThrowKindAt = 64;  // word 16

// Channel answers.
struct _tagROOMMOVEMENTSET {
    int32_t reserved[3];
    int32_t nState;  // negative: the activity has ended
};
struct GOTOLOTTERYRESULT {
    int32_t reserved1[3];
    int32_t nUserID;
    uint8_t reserved2[32];
    int32_t nPrizeKind;  // 48  // 1 silver, 2 phone credit
    int32_t nAmount;
};
static_assert(sizeof(GOTOLOTTERYRESULT) == 56, "lottery result");
struct PLAYLOTTERYINFO {
    int32_t nWaitSeconds;
    int32_t nRemainingTime;
    int32_t nCapFactors[2];
    int32_t nDrawsLeft;
    int32_t nPrizeValue;
};
static_assert(sizeof(PLAYLOTTERYINFO) == 24, "lottery info");

#pragma pack(pop)

// A tile id as the wire may carry it: 0-107, 200 (hidden) or -1 (none).
inline bool LqdzIsWireTile(int id) {
    return (id >= 0 && id <= 107) || id == 200 || id == -1;
}

// The checks of received records; false with the reason in why (when given). chairs: the table's.
bool LqdzCheckStartData(const void* start, int chairs, std::string* why);
bool LqdzCheckTableInfo(const void* table, int chairs, std::string* why);
// The head and `entries` entries (already clamped to what was received).
bool LqdzCheckGameWin(const void* win, int entries, int chairs, std::string* why);
bool LqdzCheckWinMessage(const _tagSYSTEMMSG_WIN* msg, int chairs, std::string* why);
bool LqdzCheckTanCards(const int32_t* ids, int n, std::string* why);
bool LqdzCheckTanCounts(const int32_t* counts, std::string* why);
