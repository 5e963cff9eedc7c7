#pragma once
// Claim checks: peng, kong, chi, concealed kong, flower, and the wall position of a kong's
// replacement tile. Results are operation bits: 1 peng, 2 kong, 4 chi, 8 win, 16 flower.
// Count-array forms take a 64-entry hand; the Ex forms take an id array of n slots and fill out
// (n entries, first all -1) with the ids involved, never writing past n.

#include "table/mahjong/MjTiles.h"

int MJ_CanPeng(const int* cards, int cardID, int jokerID, int jokerID2, unsigned int gameFlags);
int MJ_CanMnGang(const int* cards, int cardID, int jokerID, int jokerID2, unsigned int gameFlags);
int MJ_CanAnGang(const int* cards, int cardID, int jokerID, int jokerID2, unsigned int gameFlags, int& index);
int MJ_CanHua(const int* cards, int cardID, int jokerID, int jokerID2, unsigned int gameFlags);
int MJ_CanChi(const int* cards, int cardID, int jokerID, int jokerID2, unsigned int gameFlags);
int MJ_CanChiCore(const int* cards, int cardID, int jokerID, int jokerID2, unsigned int gameFlags);
int MJ_HuaCount(const int* cards, int jokerID, int jokerID2, unsigned int gameFlags);

int MJ_CanPengEx(const int* ids, int n, int cardID, int jokerID, int jokerID2, unsigned int gameFlags,
                 int* out);
int MJ_CanMnGangEx(const int* ids, int n, int cardID, int jokerID, int jokerID2, unsigned int gameFlags,
                   int* out);
int MJ_CanAnGangEx(const int* ids, int n, int cardID, int jokerID, int jokerID2, unsigned int gameFlags,
                   int* out);
int MJ_CanGangSelfEx(const int* ids, int n, int jokerID, int jokerID2, unsigned int gameFlags, int* out);
int MJ_CanHuaEx(const int* ids, int n, int cardID, int jokerID, int jokerID2, unsigned int gameFlags,
                int* out);
// out lists, pair by pair in slot order, two hand tiles that make a run with cardID; pairs that
// do not fit in the n entries are left out.
int MJ_CanChiEx(const int* ids, int n, int cardID, int jokerID, int jokerID2, unsigned int gameFlags,
                int* out);

int MJ_CanShunAsJoined(const int* cards, int index, int jokerID, int jokerID2, unsigned int gameFlags);
int MJ_CanShunAsJoined_Normal(const int* cards, int index);
int MJ_CanShunAsJoined_Feng(const int* cards, int index, int jokerID, int jokerID2, unsigned int gameFlags);
// marks is a 64-entry array indexed like the hand.
int MJ_CanShunFeng(const int* cards, int index, int jokerCount, unsigned int gameFlags, int* marks, int& from,
                   int& to);

// Wall position of the next kong replacement tile, taken from the tail two at a time; wraps
// modulo wallSize (-1 for an empty wall). count is the caller's counter of tiles taken.
int MJ_GetGangNO(int tailPos, int skipPos, int wallSize, int& count, int& skipped);
