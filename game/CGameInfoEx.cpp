/*
 * Unpacks a hand's start record into table_ field by field and its end record into win_ and
 * entries_, then answers the getters from those copies. A start clears the started bits and the
 * previous end head; an end sets the status to 0, which IsGamePlaying then reports. Record lengths
 * are not checked here, so callers must pass buffers of full size.
 */
#include "game/CGameInfoEx.h"

#include <cstring>

namespace {

// Copies all kLqdzTileSlots slots, so out needs room for the whole row; a null out only counts.
// Slots 5, 17, -1, 30 give 2: the id behind the first -1 is copied but not counted. A row without
// -1 counts in full.
int countBeforeEnd(const int32_t* slots, int* out) {
    if (out) std::memcpy(out, slots, sizeof(int32_t) * kLqdzTileSlots);
    int n = 0;
    while (n < kLqdzTileSlots && slots[n] != -1) ++n;
    return n;
}

}  // namespace

CGameInfoEx::CGameInfoEx() {
    // The records are cleared as raw bytes, so their types must stay plain data.
    std::memset(&enter_, 0, sizeof enter_);
    std::memset(&table_, 0, sizeof table_);
    std::memset(&win_, 0, sizeof win_);
    std::memset(entries_, 0, sizeof entries_);
}

_tagMJ_START_DATA* CGameInfoEx::GetMJStartData() {
    // The head is the start data's; the framework reads only its words.
    return reinterpret_cast<_tagMJ_START_DATA*>(&table_);
}

void* CGameInfoEx::GetMJPlayData() {
    return table_.playData;
}

int CGameInfoEx::IsGamePlaying() {
    return GetStatus() & 1u;
}

int CGameInfoEx::IsChairReady(int chair) {
    if (chair < 0 || chair > 7) return 0;
    return (enter_.dwUserStatus[chair] & US_GAME_STARTED) ? 1 : 0;
}

void CGameInfoEx::ClearTableInfo() {
    std::memset(&table_, 0, sizeof table_);
}

void CGameInfoEx::NTF_StartGame(_tagSTART_GAME* record) {
    if (!record) return;
    const int chair = record->head.nChairNO;
    if (chair >= 0 && chair < 8) enter_.dwUserStatus[chair] |= US_GAME_STARTED;
}

void CGameInfoEx::ResetStatusWhenStart() {
    for (int32_t& s : enter_.dwUserStatus) s &= ~US_GAME_STARTED;
}

void CGameInfoEx::NTF_GameStart(_tagMJ_START_DATA* start) {
    if (!start) return;
    ResetStatusWhenStart();
    std::memset(&win_, 0, sizeof win_);
    const auto* s = reinterpret_cast<const unsigned char*>(start);
    // The offset is in bytes within the start record, and the target field's size sets the length:
    // nWeiDengFlag takes bytes 964 to 967, nWeiDengID 968 to 971. Resizing a field in TABLE_INFO
    // therefore changes what is read here.
    auto piece = [&](void* to, size_t from, size_t bytes) { std::memcpy(to, s + from, bytes); };
    piece(table_.startHead, 0, sizeof table_.startHead);
    piece(table_.nCardCount, 196, sizeof table_.nCardCount);
    piece(table_.nChairCards, 212, sizeof table_.nChairCards);
    piece(table_.flowerData, 340, sizeof table_.flowerData);
    piece(table_.stored916, 916, sizeof table_.stored916);
    piece(&table_.nWeiDengFlag, 964, 4);
    piece(&table_.nWeiDengID, 968, 4);
    piece(table_.nHuKind, 932, sizeof table_.nHuKind);
    piece(table_.nHuCard, 948, sizeof table_.nHuCard);
    piece(table_.stored972, 972, sizeof table_.stored972);
    piece(table_.bSing, 1004, sizeof table_.bSing);
    piece(table_.bDance, 1020, sizeof table_.bDance);
    piece(table_.bTianJiao, 988, sizeof table_.bTianJiao);
    piece(table_.nTanCards, 1036, sizeof table_.nTanCards);
    piece(table_.nTanCounts, 1292, sizeof table_.nTanCounts);
}

int CGameInfoEx::GetCardCount(int chair) {
    return chair >= 0 && chair < kLqdzChairs ? table_.nCardCount[chair] : 0;
}

int CGameInfoEx::GetMyChairCards(int* out) {
    return countBeforeEnd(table_.nChairCards, out);
}

int CGameInfoEx::GetChairCards(int chair, int* out) {
    if (chair < 0 || chair >= kLqdzChairs) return 0;
    return countBeforeEnd(win_.nChairCards[chair], out);
}

void CGameInfoEx::NTF_GameWin(_tagGAME_WIN_MJ_2* win, int entries) {
    if (!win) return;
    SetStatus(0);
    std::memcpy(&win_, win, sizeof win_);
    if (entries < 0) entries = 0;
    if (entries > kLqdzChairs) entries = kLqdzChairs;
    // Entries the record did not carry are not left over from the previous hand.
    std::memset(entries_, 0, sizeof entries_);
    // The entries lie directly behind the head in the caller's buffer, which must really hold that
    // many; the clamp above only keeps the copy inside entries_.
    std::memcpy(entries_, reinterpret_cast<const unsigned char*>(win) + sizeof win_,
                sizeof(_tagGAME_WIN_ENTRY) * static_cast<size_t>(entries));
    entryCount_ = entries;
}

int CGameInfoEx::GetTianJiaoSecond() {
    int32_t seconds;
    std::memcpy(&seconds, table_.startHead + kTianJiaoSecondsAt, sizeof seconds);
    return seconds;
}

void CGameInfoEx::OnPlayerAbort(int chair) {
    if (chair >= 0 && chair < 8) enter_.dwUserStatus[chair] &= ~US_GAME_STARTED;
}
