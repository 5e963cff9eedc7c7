#pragma once
// The mahjong records of the game protocol: the card requests the table builds, the card
// notifications the server sends, the start data of a hand and the mahjong end-of-hand record.
// Conventions as in table/framework/GameRecords.h; tile ids as in the rule engine, -1 no tile.

#include "table/framework/GameRecords.h"

// Card requests.
constexpr int GS_THROW_CARDS = 221080;
constexpr int GS_CATCH_CARD = 229000;
constexpr int GS_GUO_CARD = 229005;
constexpr int GS_PREPENG_CARD = 229010;
constexpr int GS_PREGANG_CARD = 229015;
constexpr int GS_PRECHI_CARD = 229020;
constexpr int GS_PENG_CARD = 229025;
constexpr int GS_CHI_CARD = 229030;
constexpr int GS_MN_GANG_CARD = 229045;  // exposed kong on a discard
constexpr int GS_AN_GANG_CARD = 229047;  // concealed kong
constexpr int GS_PN_GANG_CARD = 229049;  // kong added to an exposed pung
constexpr int GS_HUA_CARD = 229060;
constexpr int GS_HU_CARD = 229080;
constexpr int GS_SYSTEM_MSG = 229500;

// Card notifications and replies.
constexpr int GS_CARDS_THROW = 221170;
constexpr int GS_OPERATE_END = 229101;
constexpr int GS_CARD_CAUGHT = 229160;
constexpr int GS_CARD_GUO = 229165;
constexpr int GS_CARD_PREPENG = 229170;
constexpr int GS_CARD_PRECHI = 229175;
constexpr int GS_PREGANG_OK = 229180;
constexpr int GS_CARD_PENG = 229185;
constexpr int GS_CARD_CHI = 229190;
constexpr int GS_CARD_MN_GANG = 229195;
constexpr int GS_CARD_AN_GANG = 229197;
constexpr int GS_CARD_PN_GANG = 229199;
constexpr int GS_CARD_HUA = 229210;
constexpr int GS_MJ_OPERATE_FAILED = 229450;
constexpr int GS_ASK_CARD_VIEW = 229550;
constexpr int GS_CARD_VIEW_ALLOWED = 229570;
constexpr int GS_CARDS_INFO = 229580;

// Claim flag bits of a chair in the throw, catch and pre-kong records.
constexpr int MJ_CLAIM_PENG = 0x01;
constexpr int MJ_CLAIM_GANG = 0x02;
constexpr int MJ_CLAIM_CHI = 0x04;
constexpr int MJ_CLAIM_HU = 0x08;
constexpr int MJ_CLAIM_GUO = 0x20;

constexpr int kMJMaxThrowCards = 64;

#pragma pack(push, 1)

// 221080: sent with 104 + 4 x nCardsCount bytes.
struct _tagTHROW_CARDS {
    _tagTABLE_HEAD head;
    int32_t nReserved;
    int32_t nTableNO;
    int32_t nChairNO;
    int32_t nUserID;
    uint8_t reserved1[48];
    int32_t nFlag;       // 1
    int32_t nThrowKind;  // 0 in the framework's throws; the game's kinds
    uint8_t reserved2[12];
    int32_t nCardsCount;
    int32_t nCardIDs[kMJMaxThrowCards];  // preset to -1
};
static_assert(sizeof(_tagTHROW_CARDS) == 104 + 4 * kMJMaxThrowCards, "throw cards");
HC_RECORD_FIELD(_tagTHROW_CARDS, nUserID, 28);
HC_RECORD_FIELD(_tagTHROW_CARDS, nFlag, 80);
HC_RECORD_FIELD(_tagTHROW_CARDS, nCardsCount, 100);
HC_RECORD_FIELD(_tagTHROW_CARDS, nCardIDs, 104);
constexpr int kThrowCardsHeadBytes = 104;

// 229000.
struct _tagCATCH_CARD {
    _tagTABLE_HEAD head;
    int32_t nReserved;
    int32_t nTableNO;
    int32_t nChairNO;
    int32_t nUserID;
    uint8_t reserved[64];
};
static_assert(sizeof(_tagCATCH_CARD) == 96, "catch card");

// 229005 (sent), 229165 (received).
struct _tagGUO_CARD {
    _tagTABLE_HEAD head;
    int32_t nPending[2];  // the table's pending claim
    uint8_t reserved[16];
};
static_assert(sizeof(_tagGUO_CARD) == 40, "guo card");

// 229010 to 229049 (sent), 229170 to 229199 (received, server fields filled; word 0 the actor).
struct _tagCOMB_CARD {
    _tagTABLE_HEAD head;
    int32_t nCardChair;   // where the claimed tile comes from (own chair for own kongs)
    int32_t nCardID;      // the claimed tile
    int32_t nBaseIDs[3];  // tiles from the hand; the third is -1 for peng and chi
    int32_t dwFlags;      // pre-kong kind: 1 exposed kong on a discard, 2 kong added to a pung
    int32_t nCardGot;     // replacement tile (server)
    int32_t nCardNO;      // its wall position (server)
    int32_t nWeiDengID;   // read by the game
    uint8_t reserved[12];
};
static_assert(sizeof(_tagCOMB_CARD) == 64, "comb card");
HC_RECORD_FIELD(_tagCOMB_CARD, nCardChair, 16);
HC_RECORD_FIELD(_tagCOMB_CARD, dwFlags, 36);
HC_RECORD_FIELD(_tagCOMB_CARD, nCardGot, 40);
HC_RECORD_FIELD(_tagCOMB_CARD, nCardNO, 44);

// 229060 (sent), 229210 (received).
struct _tagHUA_CARD {
    _tagTABLE_HEAD head;
    int32_t nCardID;   // the flower
    int32_t nCardGot;  // replacement (server; -1 none)
    int32_t nCardNO;   // its wall position (server)
    uint8_t reserved[16];
};
static_assert(sizeof(_tagHUA_CARD) == 44, "hua card");

// 229080.
struct _tagHU_CARD {
    _tagTABLE_HEAD head;
    int32_t nCardChair;  // owner of the winning tile (own chair when self-drawn)
    int32_t nCardID;
    int32_t dwHuKind;    // 2 self-drawn, 1 on a discard, 4 robbing a kong
    int32_t dwGangKind;  // kind of the robbed kong (kind 4 only)
    uint8_t reserved[16];
};
static_assert(sizeof(_tagHU_CARD) == 48, "hu card");

// 229500 (sent and received).
struct _tagSYSMSG {
    _tagTABLE_HEAD head;
    int32_t nMsgValue;
    uint8_t reserved[12];
};
static_assert(sizeof(_tagSYSMSG) == 32, "sysmsg");

// 221170, through the thrown tile.
struct _tagCARDS_THROW {
    int32_t nUserID;
    int32_t nChairNO;
    int32_t reserved1[4];
    int32_t dwClaimFlags[4];  // by chair
    int32_t reserved2[11];
    int32_t nCardID;
};
static_assert(sizeof(_tagCARDS_THROW) == 88, "cards throw");
HC_RECORD_FIELD(_tagCARDS_THROW, dwClaimFlags, 24);
HC_RECORD_FIELD(_tagCARDS_THROW, nCardID, 84);

// 229160, and the catch, flower and kong replies.
struct _tagCARD_CAUGHT {
    int32_t nChairNO;
    int32_t nCardID;  // -1 none
    int32_t nCardNO;  // wall position
    int32_t dwFlags;  // the catching seat's claim flags
    int32_t nWeiDengID;
};
static_assert(sizeof(_tagCARD_CAUGHT) == 20, "card caught");

// 229180.
struct _tagPREGANG_OK {
    int32_t nChairNO;    // announces the kong
    int32_t nCardChair;  // the owner a hu on this kong names
    int32_t nCardID;     // the kong tile
    int32_t dwGangKind;  // 1 exposed kong on a discard, 2 kong added to a pung
    int32_t dwFlags[4];  // claim flags by chair
};
static_assert(sizeof(_tagPREGANG_OK) == 32, "pregang ok");

// 211240, read by the game.
struct _tagPLAYER_OFFLINE {
    int32_t nUserID;
};

// The start data of a hand (the game-start notification carries it).
struct _tagMJ_START_DATA {
    int32_t reserved0[8];
    int32_t nBoutCount;    // 8
    int32_t nBaseDeposit;  // 9
    int32_t nBaseScore;    // 10
    int32_t nBanker;       // 11
    int32_t reserved12;
    int32_t nCurrentChair;   // 13
    int32_t dwStatus;        // 14; bit 8 waiting for a throw
    int32_t dwCurrentFlags;  // 15
    int32_t reserved16[2];
    int32_t nThrowWait;  // 18, seconds
    int32_t reserved19[3];
    int32_t bForbidDesert;  // 22
    int32_t nDices[4];      // 23-26; the second pair is at least 1 when thrown twice
    int32_t bQuickCatch;    // 27
    int32_t reserved28;
    int32_t bAnGangShow;    // 29
    int32_t bJokerSortIn;   // 30
    int32_t bBaibanNoSort;  // 31
    int32_t nBeginNO;       // 32
    int32_t nJokerNO;       // 33
    int32_t nJokerID;       // 34
    int32_t nJokerID2;      // 35
    int32_t nFanID;         // 36; -1 none
    int32_t nTailTaken;     // 37
    int32_t nCurrentCatch;  // 38
    int32_t nPGCHWait;      // 39, seconds
    int32_t reserved40[9];
    uint8_t chairData[2316 - 196];  // the game's per-chair blocks
};
static_assert(sizeof(_tagMJ_START_DATA) == 2316, "mahjong start data");
HC_RECORD_FIELD(_tagMJ_START_DATA, nBoutCount, 32);
HC_RECORD_FIELD(_tagMJ_START_DATA, nBanker, 44);
HC_RECORD_FIELD(_tagMJ_START_DATA, nCurrentChair, 52);
HC_RECORD_FIELD(_tagMJ_START_DATA, dwStatus, 56);
HC_RECORD_FIELD(_tagMJ_START_DATA, dwCurrentFlags, 60);
HC_RECORD_FIELD(_tagMJ_START_DATA, nThrowWait, 72);
HC_RECORD_FIELD(_tagMJ_START_DATA, bForbidDesert, 88);
HC_RECORD_FIELD(_tagMJ_START_DATA, nDices, 92);
HC_RECORD_FIELD(_tagMJ_START_DATA, bQuickCatch, 108);
HC_RECORD_FIELD(_tagMJ_START_DATA, bAnGangShow, 116);
HC_RECORD_FIELD(_tagMJ_START_DATA, nBeginNO, 128);
HC_RECORD_FIELD(_tagMJ_START_DATA, nFanID, 144);
HC_RECORD_FIELD(_tagMJ_START_DATA, nPGCHWait, 156);
HC_RECORD_FIELD(_tagMJ_START_DATA, chairData, 196);

// The mahjong end-of-hand record, through the fields the framework reads.
struct _tagGAME_WIN_MJ {
    _tagGAME_WIN gamewin;
    uint8_t reserved1[532 - 424];
    int32_t nWinMarks[4];  // above 0 for a chair that won
    int32_t nHuShowApart;  // compared with -1 by the tile manager
    int32_t nHuChair;
    int32_t nHuCard;
    uint8_t reserved2[12];
    int32_t nResultSound;  // 0: the result sound plays
};
static_assert(sizeof(_tagGAME_WIN_MJ) == 576, "mahjong game win");
HC_RECORD_FIELD(_tagGAME_WIN_MJ, nWinMarks, 532);
HC_RECORD_FIELD(_tagGAME_WIN_MJ, nHuChair, 552);
HC_RECORD_FIELD(_tagGAME_WIN_MJ, nHuCard, 556);
HC_RECORD_FIELD(_tagGAME_WIN_MJ, nResultSound, 572);

// Records whose layout is the game's.
struct _tagTHROW_OK;
struct _tagASK_CARD_VIEW;
struct _tagALLOW_CARD_VIEW;
struct _tagCARDS_INFO;

#pragma pack(pop)
