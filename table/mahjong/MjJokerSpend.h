#pragma once
// Internal helpers of the rule engine for spending jokers by kind and taking them out of a hand.

#include "table/mahjong/MjTiles.h"

// Jokers spent of each kind.
struct JokerSpend {
    int first = 0;
    int second = 0;
    int total() const { return first + second; }
};

// Spends up to k jokers one at a time from the kind with fewer left (the first on a tie).
inline JokerSpend MJ_SpendJokers(int& jokerNum, int& jokerNum2, int k) {
    JokerSpend spent;
    for (int n = 0; n < k; ++n) {
        if (jokerNum > 0 && (jokerNum2 <= 0 || jokerNum <= jokerNum2)) {
            --jokerNum;
            ++spent.first;
        } else if (jokerNum2 > 0) {
            --jokerNum2;
            ++spent.second;
        } else {
            break;
        }
    }
    return spent;
}

// Moves the jokers of a count array into the two counts.
inline void MJ_TakeOutJokers(int* cards, int jokerIndex, int jokerIndex2, int& jokerNum, int& jokerNum2) {
    jokerNum = 0;
    jokerNum2 = 0;
    if (MJ_IsValidIndex(jokerIndex)) {
        jokerNum = cards[jokerIndex];
        cards[jokerIndex] = 0;
    }
    if (MJ_IsValidIndex(jokerIndex2) && jokerIndex2 != jokerIndex) {
        jokerNum2 = cards[jokerIndex2];
        cards[jokerIndex2] = 0;
    }
}
