#pragma once
// Wait shapes: which shape of wait the won tile completed. Each test needs the whole hand to win
// (MJ_CanHu), takes the wait unit's tiles out of a fresh copy of the hand, needs the rest to be
// complete, then appends the wait unit and sets the shape's bit in word 1 of flags. 8 or 0.
// cards is the hand without the won tile; it is never changed.

#include "table/mahjong/HuDetails.h"

enum : unsigned int {
    MJ_WAIT_BAOTOU = 0x1,
    MJ_WAIT_DIAO = 0x10,
    MJ_WAIT_DUID = 0x20,
    MJ_WAIT_QIAN = 0x40,
    MJ_WAIT_BIAN = 0x80,
};

#define MJ_WAIT_ARGS                                                                                       \
    const int *cards, int cardID, int jokerID, int jokerID2, unsigned int gameFlags, unsigned int huFlags, \
        _tagHU_DETAILS &details, unsigned int huKind

int MJ_CanHu_Various(MJ_WAIT_ARGS, int permit);
int MJ_CanHu_BaoTou(MJ_WAIT_ARGS);
int MJ_CanHu_Diao(MJ_WAIT_ARGS);
int MJ_CanHuDiaoCore(MJ_WAIT_ARGS);
int MJ_CanHu_Duid(MJ_WAIT_ARGS);
int MJ_CanHu_Qian(MJ_WAIT_ARGS);
int MJ_CanHu_Bian(MJ_WAIT_ARGS);
// Forms for a won joker, used only on a self-drawn win.
int MJ_CanHu_Diao_Joker(MJ_WAIT_ARGS);
int MJ_CanHu_Duid_Joker(MJ_WAIT_ARGS);
int MJ_CanHu_Qian_Joker(MJ_WAIT_ARGS);
int MJ_CanHu_Bian_Joker(MJ_WAIT_ARGS);

int MJ_IsBianCardRightWithJoker(int shape, int value, int jokerID, int jokerID2, unsigned int gameFlags);
int MJ_IsBianCardLeftWithJoker(int shape, int value, int jokerID, int jokerID2, unsigned int gameFlags);
