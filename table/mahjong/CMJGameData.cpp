/*
 * Reads single words from the start record of the hand and fills the tile style table. Each start
 * accessor asks GetMJStartData again and falls back to 0 or false on null, so callers need no
 * check but cannot tell a missing record from a stored 0. The two win queries treat the game-win
 * record in the same way. Both record getters return null in this class, so real values need a
 * subclass that overrides them.
 */
#include "table/mahjong/CMJGameData.h"

#include <cstring>

#include "platform/engine/director/Director.h"

namespace {

// Tile style values by index; the rest are 0.
const int kStyle[] = {78, 114, 21, 36, 26, 27, 9,  35, 60, 15, 44, 50, 14, 35,
                      60, 15,  44, 50, 14, 26, 50, 28, 52, 62, 14, 26, 50, 28};
static_assert(sizeof kStyle / sizeof kStyle[0] == 28, "indexes 0 to 27");

}  // namespace

// A virtual call in a constructor runs this class's InitMJStyle, even when a subclass overrides
// it. The director's OpenGL view must already exist, since its frame size is read here.
CMJGameData::CMJGameData() {
    InitMJStyle();
}

void CMJGameData::InitMJStyle() {
    std::memset(style_, 0, sizeof style_);
    // Copies 28 of the 33 entries; the last five keep the 0 from the line above.
    std::memcpy(style_, kStyle, sizeof kStyle);
    const float frameHeight = engine::Director::getInstance()->getOpenGLView()->getFrameSize().height;
    // Frames up to 320 high get three smaller values: 78 becomes 76, 114 becomes 112, and entry 22
    // goes from 52 to 49.
    if (frameHeight <= 320) {
        style_[0] = 76;
        style_[1] = 112;
        style_[22] = 49;
    }
}

// Declares a local and returns, so it has to be the whole body of an accessor. The expression is
// evaluated only when the record exists.
#define HC_START_WORD(expr, none)                \
    _tagMJ_START_DATA* start = GetMJStartData(); \
    return start ? (expr) : (none)

int CMJGameData::IsForbidDesert() {
    HC_START_WORD(start->bForbidDesert, 0);
}
unsigned int CMJGameData::GetStatus() {
    HC_START_WORD(static_cast<unsigned int>(start->dwStatus), 0u);
}
void CMJGameData::SetStatus(unsigned int status) {
    if (_tagMJ_START_DATA* start = GetMJStartData()) start->dwStatus = static_cast<int32_t>(status);
}
int CMJGameData::GetBoutCount() {
    HC_START_WORD(start->nBoutCount, 0);
}
int CMJGameData::GetBaseDeposit() {
    HC_START_WORD(start->nBaseDeposit, 0);
}
int CMJGameData::GetBaseScore() {
    HC_START_WORD(start->nBaseScore, 0);
}
int CMJGameData::GetCurrentChairNO() {
    HC_START_WORD(start->nCurrentChair, 0);
}
int CMJGameData::GetBanker() {
    HC_START_WORD(start->nBanker, 0);
}
void CMJGameData::SetCurrentChairNO(int chair) {
    if (_tagMJ_START_DATA* start = GetMJStartData()) start->nCurrentChair = chair;
}
int CMJGameData::GetCurrentCatchNO() {
    HC_START_WORD(start->nCurrentCatch, 0);
}
int CMJGameData::GetThrowSecond() {
    HC_START_WORD(start->nThrowWait, 0);
}
int CMJGameData::GetPGCHSecond() {
    HC_START_WORD(start->nPGCHWait, 0);
}
int CMJGameData::GetJokerNO() {
    HC_START_WORD(start->nJokerNO, 0);
}
int CMJGameData::GetJokerID() {
    HC_START_WORD(start->nJokerID, 0);
}
int CMJGameData::GetJokerID2() {
    HC_START_WORD(start->nJokerID2, 0);
}
int CMJGameData::GetFanPaiID() {
    HC_START_WORD(start->nFanID, 0);
}
int CMJGameData::GetBeginNO() {
    HC_START_WORD(start->nBeginNO, 0);
}
int CMJGameData::GetTailTaken() {
    HC_START_WORD(start->nTailTaken, 0);
}
unsigned int CMJGameData::GetCurrentFlags() {
    HC_START_WORD(static_cast<unsigned int>(start->dwCurrentFlags), 0u);
}
int CMJGameData::IsQuickCatch() {
    HC_START_WORD(start->bQuickCatch, 0);
}
// Only -1 stands for no tile; an ID of 0 counts as one.
bool CMJGameData::IsFanJoker() {
    HC_START_WORD(start->nFanID != -1, false);
}
int CMJGameData::IsJokerSortIn() {
    HC_START_WORD(start->bJokerSortIn, 0);
}
int CMJGameData::IsBaibanNoSort() {
    HC_START_WORD(start->bBaibanNoSort, 0);
}
int CMJGameData::IsAnGangShow() {
    HC_START_WORD(start->bAnGangShow, 0);
}
// Both later dice must show at least 1: 3, 5, 2, 6 is true, while 3, 5, 2, 0 is false.
bool CMJGameData::IsThrowDiceTwice() {
    HC_START_WORD(start->nDices[2] >= 1 && start->nDices[3] >= 1, false);
}

#undef HC_START_WORD

void CMJGameData::GetDices(int* out) {
    _tagMJ_START_DATA* start = GetMJStartData();
    if (!start || !out) return;
    std::memcpy(out, start->nDices, sizeof start->nDices);
}

// Tests one bit of the status: 0x104 is true, 0x204 is false.
bool CMJGameData::IsWaitThrow() {
    return (GetStatus() & 0x100u) != 0;
}

int CMJGameData::GetHuChair() {
    _tagGAME_WIN_MJ* win = GetGameWinMJ();
    return win ? win->nHuChair : -1;
}

bool CMJGameData::IsZiMoHu() {
    _tagGAME_WIN_MJ* win = GetGameWinMJ();
    return win && (win->gamewin.dwWinFlags & (1 << 25)) != 0;
}
