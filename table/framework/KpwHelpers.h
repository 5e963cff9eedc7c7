#pragma once
// Free helpers shared by the card games: random numbers and dice, chair start and option bits,
// score levels, and the two hand forms (id lists with -1 for an empty slot, and count arrays
// indexed by kind whose index 0 is not a kind).

// Random numbers come from one generator seeded once from the operating system.
// An empty range (n <= 0, a > b) gives 0 (a for the second form) without drawing.
int KpwGetRandomBetween(int n);
int KpwGetRandomBetweenEx(int a, int b);
// Two dice of 1 to 6; extra is accepted for the callers' sake and no longer reseeds. Returns 1.
int KpwInitializeDice(int& die1, int& die2, int extra);

int KpwTellAllBreak(unsigned int* values, int n);
int KpwGetStartCount(unsigned int* values, int n);
int KpwGetOptionAllTrue(unsigned int* values, int n, unsigned int mask);
int KpwGetOptionOneTrue(unsigned int* values, int n, unsigned int mask);
int KpwGetTableEqual(unsigned int* values, int n);
int KpwGetNeedDeposit(unsigned int* values, int n);
int KpwGetForbidDesert(unsigned int* values, int n);

int KpwCalcLevelOnScore(int score, int unit);
int KpwCalcBaseScore(int* values, int unused, int n, int unit);

int KpwInitChairCards(int* ids, int n);
int KpwInitBottomCards(int* ids, int n);
int KpwGetCountOfCards(const int* ids, int n);
int KpwGetFirstCardID(const int* ids, int n);
int KpwCardDistinct(const int* ids, int n);
int KpwHaveCard(const int* ids, int n, int id);
int KpwHaveCardsIn(const int* ids, int n, const int* wanted, int m);
int KpwSameCards(const int* a, int n, const int* b, int m);
int KpwJoinCard(int* ids, int n, int id);

int KpwGetFirstCardIndex(const int* counts, int n);
int KpwCardRemains(const int* counts, int n);
int KpwContainCards(const int* have, const int* want, int n);
int KpwRemoveCards(int* have, const int* remove, int n);
int KpwJoinCards(int* have, const int* add, int n);
int KpwMoveCards(int* from, int* to, int max, int amount, int n);
