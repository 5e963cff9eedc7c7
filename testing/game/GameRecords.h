#pragma once
// The game stand-in's own reading and writing of the game protocol's records: a field table per
// request id (offset, width, kind) and builders for the replies and notifications, written from the
// protocol's byte layouts (little-endian 32-bit words, GBK texts NUL-padded in fixed fields) and
// independent of the client's record structures. A request whose bytes outside its named fields are
// not zero, whose texts are not NUL-padded, or whose length is not the protocol's, gets a problem.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "testing/standins/RequestDecoder.h"

namespace testing_support {
namespace game {

// Request ids the client sends.
enum RequestId : int32_t {
    kLookSafeDeposit = 200040,
    kTakeSafeDeposit = 200041,
    kSaveDeposit = 200042,
    kTakeRndKey = 200043,
    kLookBackDeposit = 200044,
    kTakeBackDeposit = 200045,
    kSaveBackDeposit = 200046,
    kEnterGame = 200110,
    kGamePulse = 201020,
    kLeaveGame = 201120,
    kLeaveGameEx = 201125,
    kQueryBreak = 201130,
    kGetTableInfo = 201140,
    kStartGame = 201160,
    kStartGameEx = 201165,
    kChatToTable = 201211,
    kAskNewTableChair = 201300,
    kAskReRandomTable = 201302,
    kApplyWelfare = 214001,
    kGetWelfareConfig = 214010,
    kDrawLottery = 214102,
    kCheckVersion = 300002,
    kEnterBackground = 300050,
    kEnterForeground = 300051,
    kThrowCards = 221080,
    kThrowCardsVariant = 222080,
    kCatchCard = 229000,
    kGuoCard = 229005,
    kPrePengCard = 229010,
    kPreGangCard = 229015,
    kPreChiCard = 229020,
    kPengCard = 229025,
    kChiCard = 229030,
    kMnGangCard = 229045,
    kAnGangCard = 229047,
    kPnGangCard = 229049,
    kHuaCard = 229060,
    kHuCard = 229080,
    kSysMsg = 229500,
    // The regional game's: its renumbered system message, the game channel, the declaration
    // button, the tianjiao decision and the pre-throw.
    kSysMsgVariant = 229800,
    kChannelMsg = 229510,
    kButtonPress = 229601,
    kTianJiao = 229810,
    kPreThrow = 229811,
};

// Result codes and notification ids the stand-in sends.
enum ReplyId : int32_t {
    kOk = 10,
    kOperateFailed = 10100,
    kOperateWait = 210050,
    kEnterRefused = 210078,
    kEnterDxxw = 210210,
    kEnterIdle = 210220,
    kLeaveTooFast = 210085,
    kVersionOld = 212000,
    kVersionNew = 212003,
    kOperateEnd = 229101,
    kNtfStartGame = 201160,
    kNtfGameAbort = 211000,
    kNtfPlayerAbort = 211010,
    kNtfPlayerEnter = 211011,
    kNtfGameStart = 211040,
    kNtfGameWin = 211080,
    kNtfUserPosition = 211700,
    kNtfCardsThrow = 221170,
    kNtfCardCaught = 229160,
    kNtfCardGuo = 229165,
    kNtfCardPrePeng = 229170,
    kNtfCardPreChi = 229175,
    kNtfPreGangOk = 229180,
    kNtfCardPeng = 229185,
    kNtfCardChi = 229190,
    kNtfMnGang = 229195,
    kNtfAnGang = 229197,
    kNtfPnGang = 229199,
    kNtfCardHua = 229210,
    // The regional game's notices: its numbers of the throw notice and the system message, the
    // tianjiao decisions and the game channel's answers.
    kNtfCardsThrowVariant = 222170,
    kNtfSysMsg = 229500,
    kNtfSysMsgVariant = 229800,
    kNtfTianJiao = 229810,
    kNtfHasPlayLottery = 19840343,
    kNtfLotteryResult = 19840344,
    kNtfMovementSet = 19840345,
    kNtfLotteryInfo = 19840346,
};

// Record sizes.
constexpr size_t kTableHeadSize = 16;
constexpr size_t kSoloPlayerSize = 136;
constexpr size_t kPlayerBlockSize = 60;
constexpr size_t kEnterInfoSize = 1096;
constexpr size_t kTableInfoSize = 7476;
constexpr size_t kStartDataSize = 2316;
constexpr size_t kStartHeadSize = 196;
constexpr size_t kPlayDataSize = 4032;
constexpr size_t kCardsThrowSize = 852;
constexpr size_t kCardCaughtSize = 48;
constexpr size_t kCombCardSize = 64;
constexpr size_t kHuaCardSize = 44;
constexpr size_t kPreGangOkSize = 32;
constexpr size_t kStartGameSize = 32;
constexpr size_t kGameWinHeadSize = 2276;
constexpr size_t kGameWinEntrySize = 172;
constexpr size_t kGameAbortSize = 32;

// Claim flags of a chair in the throw and pre-kong notices.
enum ClaimBit : int32_t { kClaimPeng = 1, kClaimGang = 2, kClaimChi = 4, kClaimHu = 8, kClaimGuo = 0x20 };

// A game request decoded with the stand-in's table. Texts are given up to their first zero; the
// throw's tiles are "tile0" ... "tile<count-1>", a dance throw's (kind 6, 616 bytes) count array
// "tanCount0" ... "tanCount63"; a game-channel message's data is "data" in lower-case hex.
DecodedRequest decodeGameRequest(int32_t id, const std::string& record);
// The record length the protocol gives an id (the throw: with no tile), 0 for an unknown id.
size_t gameRequestSize(int32_t id);

// The player record of the game protocol.
struct SoloPlayer {
    int32_t userId = 0;
    int32_t userType = 0;
    int32_t status = 0;
    int32_t tableNo = 0;
    int32_t chairNo = 0;
    int32_t sex = 0;
    int32_t portrait = 0;
    int32_t netSpeed = 0;
    int32_t clothing = 0;
    std::string userName;  // GBK, 32 bytes
    std::string nickName;  // GBK, 16 bytes
    int32_t deposit = 0;
    int32_t level = 0;
    int32_t score = 0;
    int32_t breakOff = 0;
    int32_t wins = 0;
    int32_t losses = 0;
    int32_t draws = 0;
    int32_t bouts = 0;
    int32_t secondsPlayed = 0;
};
std::string soloPlayer(const SoloPlayer& p);
SoloPlayer readSoloPlayer(const std::string& record, size_t offset);
// The 60-byte block (word 2: the count) followed by the player records.
std::string playerBlock(const std::vector<SoloPlayer>& players);

// The enter reply's fixed part: the eight per-chair user status words at bytes 20-51.
constexpr int32_t kUserStarted = 2;
std::string enterInfo(const std::array<int32_t, 8>& userStatus);

// The head of the start data and of the table state.
struct StartHead {
    int32_t boutCount = 1;
    int32_t baseDeposit = 100;
    int32_t baseScore = 10;
    int32_t banker = 0;
    int32_t currentChair = 0;
    int32_t status = 0;  // bit 0 playing, bit 8 waiting for a throw
    int32_t currentFlags = 0;
    int32_t throwSeconds = 15;
    int32_t forbidDesert = 0;
    std::array<int32_t, 4> dice{{1, 1, 0, 0}};
    int32_t quickCatch = 0;
    int32_t anGangShow = 0;
    int32_t jokerSortIn = 0;
    int32_t baibanNoSort = 0;
    int32_t beginNo = 0;
    int32_t jokerNo = 0;
    int32_t jokerId = -1;
    int32_t jokerId2 = -1;
    int32_t fanPaiId = -1;
    int32_t tailTaken = 0;
    int32_t currentCatchNo = 0;
    int32_t claimSeconds = 10;
    int32_t tianjiaoSeconds = 0;
};
constexpr int32_t kStatusPlaying = 1;
constexpr int32_t kStatusWaitThrow = 0x100;
std::string startHead(const StartHead& h);
StartHead readStartHead(const std::string& record);

// One laid-down group of a chair.
struct Meld {
    enum Kind { Peng, Chi, MnGang, AnGang, PnGang } kind = Peng;
    std::vector<int> fromHand;  // 2 for peng and chi, 3 for kongs
    int claimed = -1;           // the claimed (or fourth) tile
    int fromChair = -1;         // the chair it came from
};

// What one chair is told at the start of a hand: the head, every chair's tile count and its own
// tiles (up to 32; the others' stay hidden).
struct StartData {
    StartHead head;
    std::array<int32_t, 4> tileCounts{{0, 0, 0, 0}};
    std::vector<int> ownTiles;
};
std::string startData(const StartData& s);

// The table state of a running hand, as one chair sees it.
struct TableState {
    StartData start;
    std::array<std::vector<Meld>, 4> melds;
    std::array<std::vector<int>, 4> discards;
    std::array<std::vector<int>, 4> flowers;  // laid out, up to 36 a chair
    int32_t wallLeft = 0;
    std::array<int32_t, 4> winKind{{0, 0, 0, 0}};
    std::array<int32_t, 4> wonTile{{-1, -1, -1, -1}};
    std::vector<int> layOpen;  // the tiles laid open on the table (64 slots at byte 6196)
};
// 7,476 bytes; with players, followed by the player block.
std::string tableInfo(const TableState& t, const std::vector<SoloPlayer>* players = nullptr);

// Notices and replies of a hand.
std::string tableHead(int32_t userId, int32_t roomId, int32_t tableNo, int32_t chairNo);
std::string startGameNotice(int32_t userId, int32_t roomId, int32_t tableNo, int32_t chairNo);
std::string cardsThrow(int32_t userId, int32_t chair, const std::array<int32_t, 4>& claimFlags, int32_t tile);
std::string cardCaught(int32_t chair, int32_t tile, int32_t wallPos, int32_t flags);
struct Comb {
    int32_t userId = 0;
    int32_t roomId = 0;
    int32_t tableNo = 0;
    int32_t chair = 0;
    int32_t sourceChair = 0;
    int32_t tile = -1;
    std::array<int32_t, 3> fromHand{{-1, -1, -1}};
    int32_t preKongKind = 0;
    int32_t replacement = -1;
    int32_t replacementPos = -1;
};
std::string combCard(const Comb& c);
Comb readComb(const std::string& record);
std::string preGangOk(int32_t chair, int32_t ownerChair, int32_t tile, int32_t kind,
                      const std::array<int32_t, 4>& claimFlags);
std::string huaCard(int32_t userId, int32_t roomId, int32_t tableNo, int32_t chair, int32_t flower,
                    int32_t replacement, int32_t replacementPos);
std::string guoCard(int32_t userId, int32_t roomId, int32_t tableNo, int32_t chair, int32_t a, int32_t b);
std::string gameAbort(int32_t userId, int32_t chair, bool forced, int32_t tableNo);

// The end of a hand: the common head, the mahjong words and the per-chair entries.
struct GameWin {
    int32_t flags = 0;  // bit 25: self-drawn
    std::array<int32_t, 4> scoreBefore{{0, 0, 0, 0}};
    std::array<int32_t, 4> depositBefore{{0, 0, 0, 0}};
    std::array<int32_t, 4> scoreChange{{0, 0, 0, 0}};
    std::array<int32_t, 4> depositChange{{0, 0, 0, 0}};
    std::array<int32_t, 4> level{{0, 0, 0, 0}};
    int32_t skipMask = 0;
    int32_t baseDeposit = 0;
    std::array<int32_t, 4> units{{0, 0, 0, 0}};
    std::array<int32_t, 4> winMark{{0, 0, 0, 0}};
    int32_t apart = -1;  // compared with -1: the winning tile shown apart
    int32_t huChair = -1;
    int32_t huTile = -1;
    int32_t noTanPaiSound = 0;  // 0: the result sound plays
    std::array<std::vector<int>, 4> hands;
    std::array<int32_t, 4> winOrder{{0, 0, 0, 0}};
    std::array<int32_t, 4> feeder{{-1, -1, -1, -1}};  // of a discard win; a robbed kong's chair
    // Not written by gameWin: what a variant's settlement reads of the hand (the chairs' laid-down
    // groups, and the regional game's declarations), each chair's win kind (1 discard, 2 self-drawn,
    // 4 robbing a kong; 0 none: then the framework's words above name the one winner) and whether
    // the hand ended at the wall's end.
    std::array<std::vector<Meld>, 4> melds;
    std::array<int32_t, 4> huKind{{0, 0, 0, 0}};
    bool wallEnd = false;
    std::array<bool, 4> tianjiao{{false, false, false, false}};
    std::array<bool, 4> sing{{false, false, false, false}};
    std::array<bool, 4> dance{{false, false, false, false}};
};
constexpr int32_t kWinSelfDrawn = 1 << 25;
std::string gameWin(const GameWin& w);

// The regional game's records. Its end of a hand: the framework's head and entries (gameWin) with
// the game's words over them (the win count at 556 and the final states at 560 where the mahjong
// record keeps its won tile and sound word, the fees, the extra fans, each entry's fans, wind and
// rain units).
struct LqdzResult {
    int32_t huCount = 0;
    std::array<int32_t, 4> finalStates{{0, 0, 0, 0}};  // 1, 2, 4 won; 16 flower pig; 32 ready
    std::array<std::array<int32_t, 4>, 4> extraFans{};
    std::array<int32_t, 4> fees{{0, 0, 0, 0}};
    std::array<int32_t, 4> fans{{0, 0, 0, 0}};       // gain 1 of each chair's entry
    std::array<std::array<int32_t, 32>, 4> gains{};  // every gain of each entry; fans, when set, is gain 1
    int32_t entryCount = 4;  // the count at 580 (all four entries are written, in chair order)
    std::array<int32_t, 4> windUnits{{0, 0, 0, 0}};
    std::array<int32_t, 4> rainUnits{{0, 0, 0, 0}};
};
std::string lqdzGameWin(const GameWin& w, const LqdzResult& v);
// The throw notice (852 bytes): word 16 the kind (7 sing, 8 dance), and for a dance the laid-open
// tiles (64 ids from byte 340) and the thrower's count array (from byte 596).
std::string lqdzCardsThrow(int32_t userId, int32_t chair, const std::array<int32_t, 4>& claimFlags,
                           int32_t tile, int32_t kind, const std::vector<int>& tanTiles,
                           const std::array<int32_t, 64>& tanCounts);
// The system messages of a hand played on after a win (229500; the regional game's go as 229800):
// word 2 the message, word 3 the chair. Message 4 tells the turn (16 bytes); message 3 a win (284
// bytes): word 4 the robbed chair of a rob-kong win (kind 4), word 5 the win kind (1 discard, 2
// self-drawn, 4 robbing a kong), word 6 the won tile and from byte 28 the lay-open list (64 ids).
constexpr int32_t kSysMsgWin = 3;
constexpr int32_t kSysMsgTurn = 4;
constexpr size_t kWinMessageSize = 284;
std::string systemMessage(int32_t msgId, int32_t chair);
std::string winMessage(int32_t chair, int32_t robbedChair, int32_t huKind, int32_t tile,
                       const std::vector<int>& layOpen);
// The table's tianjiao decisions (229810): word 3 the chair that decided, words 6-9 every chair's
// (-1 undecided, 0 passed, 1 declared).
std::string lqdzTianJiao(int32_t userId, int32_t roomId, int32_t tableNo, int32_t chair,
                         const std::array<int32_t, 4>& decisions);

// Safe-box replies: the query answer (word 1 the box, word 2 the second value) and the random key.
std::string safeBoxAmounts(int32_t box, int32_t second);
std::string randomKey(int32_t key);

// Little-endian words of a record (0 outside it).
int32_t word(const std::string& record, size_t index);

}  // namespace game
}  // namespace testing_support
