/*
 * Turns the game's binary records into named values and builds the records that answer them, using
 * fixed byte offsets throughout. A request id picks a layout from one constant table, and
 * decodeGameRequest walks that layout, gathering deviations as text in the decoded request instead
 * of stopping at the first. Builders go the other way: they start from a zero-filled string of a
 * set size and write words, texts and tile lists into it. Richer records begin with the bytes of a
 * simpler one and then overwrite parts of it, so the order of writes matters there. The offsets
 * stand both in the layouts or readers and in the builders, and the two sides must be changed
 * together.
 */
#include "testing/game/GameRecords.h"

#include <algorithm>
#include <cstring>

namespace testing_support {
namespace game {

namespace {

enum Kind { I, T };

// The name becomes the key in DecodedRequest::fields, so renaming a field changes what users of
// the decoded request must look up.
struct Field {
    const char* name;
    // Counted from the base given to readFields, not from the record start; that lets soloFields
    // describe a player at the tail of an enter record.
    size_t offset;
    Kind kind;
    // In bytes. A word field needs 4 here: the read takes a whole word regardless, but only this
    // many bytes are marked as described.
    size_t width;
};

// One layout serves several ids. tableOf returns the first table that lists an id, so an id
// entered twice would use the earlier layout.
struct Table {
    std::vector<int32_t> ids;
    size_t size;  // the fixed size; the throw and the enter record are checked on their own
    std::vector<Field> fields;
};

// Puts the four words shared by many requests before the given fields. Offsets in more still count
// from the record start: the chat text at 48 is byte 48, not 16 + 48.
std::vector<Field> head(std::vector<Field> more = {}) {
    std::vector<Field> f = {
        {"userId", 0, I, 4}, {"roomId", 4, I, 4}, {"tableNo", 8, I, 4}, {"chairNo", 12, I, 4}};
    f.insert(f.end(), more.begin(), more.end());
    return f;
}

// The layout of one player, 120 bytes up to the end of secondsPlayed (116 + 4). It repeats the
// offsets of soloPlayer and readSoloPlayer, so a change to one has to be made in all three.
const std::vector<Field>& soloFields() {
    static const std::vector<Field> f = {
        {"userId", 0, I, 4},     {"userType", 4, I, 4},        {"status", 8, I, 4},
        {"tableNo", 12, I, 4},   {"chairNo", 16, I, 4},        {"sex", 20, I, 4},
        {"portrait", 24, I, 4},  {"netSpeed", 28, I, 4},       {"clothing", 32, I, 4},
        {"userName", 36, T, 32}, {"nickName", 68, T, 16},      {"deposit", 84, I, 4},
        {"level", 88, I, 4},     {"score", 92, I, 4},          {"breakOff", 96, I, 4},
        {"wins", 100, I, 4},     {"losses", 104, I, 4},        {"draws", 108, I, 4},
        {"bouts", 112, I, 4},    {"secondsPlayed", 116, I, 4},
    };
    return f;
}

// Bytes that no field describes must arrive as 0, or decodeGameRequest reports them. The chat
// text, for example, covers bytes 48 to 110 of 128, so a value at byte 111 is a problem. A request
// that may carry something in such a gap needs a field for it here.
const std::vector<Table>& tables() {
    static const std::vector<Table> t = {
        {{kLookSafeDeposit, kTakeRndKey, kLookBackDeposit},
         76,
         {{"userId", 0, I, 4}, {"gameId", 4, I, 4}, {"hardId", 12, T, 32}}},
        {{kTakeSafeDeposit, kSaveDeposit, kTakeBackDeposit, kSaveBackDeposit},
         112,
         {{"userId", 0, I, 4},
          {"gameId", 4, I, 4},
          {"roomId", 8, I, 4},
          {"tableNo", 12, I, 4},
          {"chairNo", 16, I, 4},
          {"amount", 20, I, 4},
          {"keyResult", 24, I, 4},
          {"hardId", 48, T, 32},
          {"deposit", 80, I, 4},
          {"direction", 84, I, 4}}},
        {{kEnterGame},
         108,
         {{"userId", 0, I, 4},
          {"userType", 4, I, 4},
          {"gameId", 8, I, 4},
          {"roomId", 12, I, 4},
          {"tableNo", 16, I, 4},
          {"chairNo", 20, I, 4},
          {"hardId", 24, T, 32},
          {"lookOn", 56, I, 4},
          {"userConfig", 72, I, 4},
          {"roomToken", 88, I, 4},
          {"netType", 92, I, 4}}},
        {{kGamePulse}, 16, {{"userId", 0, I, 4}}},
        {{kLeaveGame}, 96, {{"a", 0, I, 4}, {"roomId", 4, I, 4}, {"tableNo", 8, I, 4}, {"b", 12, I, 4}}},
        {{kLeaveGameEx},
         96,
         head(
             {{"tableNo2", 20, I, 4}, {"chairNo2", 24, I, 4}, {"userId2", 28, I, 4}, {"hardId", 32, T, 32}})},
        {{kQueryBreak, kGetTableInfo, kStartGame, kStartGameEx, kAskNewTableChair, kAskReRandomTable},
         32,
         head()},
        {{kChatToTable}, 128, head({{"hardId", 16, T, 32}, {"text", 48, T, 63}})},
        {{kApplyWelfare},
         136,
         head({{"userName", 16, T, 32},
               {"a", 52, I, 4},
               {"b", 56, I, 4},
               {"flags", 68, I, 4},
               {"hardId", 72, T, 32}})},
        {{kGetWelfareConfig}, 320, head({{"a", 20, I, 4}, {"flags", 284, I, 4}})},
        {{kDrawLottery}, 428, head({{"userName", 28, T, 32}, {"hardId", 60, T, 32}, {"flags", 360, I, 4}})},
        {{kCheckVersion},
         60,
         {{"platform", 0, T, 32}, {"major", 32, I, 4}, {"minor", 36, I, 4}, {"build", 40, I, 4}}},
        {{kEnterBackground, kEnterForeground}, 40, head()},
        {{kThrowCards, kThrowCardsVariant, kPreThrow},
         104,
         head({{"tableNo2", 20, I, 4},
               {"chairNo2", 24, I, 4},
               {"userId2", 28, I, 4},
               {"one", 80, I, 4},
               {"kind", 84, I, 4},
               {"count", 100, I, 4}})},
        {{kCatchCard}, 96, head({{"tableNo2", 20, I, 4}, {"chairNo2", 24, I, 4}, {"userId2", 28, I, 4}})},
        {{kGuoCard}, 40, head({{"a", 16, I, 4}, {"b", 20, I, 4}})},
        {{kPrePengCard, kPreGangCard, kPreChiCard, kPengCard, kChiCard, kMnGangCard, kAnGangCard,
          kPnGangCard},
         64,
         head({{"sourceChair", 16, I, 4},
               {"tile", 20, I, 4},
               {"hand0", 24, I, 4},
               {"hand1", 28, I, 4},
               {"hand2", 32, I, 4},
               {"kind", 36, I, 4},
               {"replacement", 40, I, 4},
               {"replacementPos", 44, I, 4}})},
        {{kHuaCard},
         44,
         head({{"flower", 16, I, 4}, {"replacement", 20, I, 4}, {"replacementPos", 24, I, 4}})},
        {{kHuCard},
         48,
         head({{"ownerChair", 16, I, 4}, {"tile", 20, I, 4}, {"kind", 24, I, 4}, {"robbedKind", 28, I, 4}})},
        {{kSysMsg, kSysMsgVariant}, 32, head({{"value", 16, I, 4}})},
        {{kTianJiao}, 64, head({{"choice", 36, I, 4}})},
        {{kButtonPress}, 20, head({{"button", 16, I, 4}})},
        {{kChannelMsg},
         20,
         {{"roomId", 0, I, 4}, {"userId", 4, I, 4}, {"msgId", 8, I, 4}, {"dataLen", 16, I, 4}}},
    };
    return t;
}

// The pointer stays valid for the rest of the run, since the tables are a constant static; null
// means that no layout lists the id.
const Table* tableOf(int32_t id) {
    for (const Table& t : tables())
        if (std::find(t.ids.begin(), t.ids.end(), id) != t.ids.end()) return &t;
    return nullptr;
}

// Needs d.id set beforehand, because the first problem is prefixed with it. Two notes on request 5
// read "request 5: first; second".
void note(DecodedRequest& d, const std::string& what) {
    d.problem += (d.problem.empty() ? "request " + std::to_string(d.id) + ": " : "; ") + what;
}

// Reads the fields at base into d (names with the prefix), marks their bytes and checks that each
// text is NUL-padded after its end.
void readFields(const std::vector<Field>& fields, const std::string& record, size_t base,
                const std::string& prefix, std::vector<bool>& covered, DecodedRequest& d) {
    // Every field is read even after a problem, so a faulty request still shows its other values.
    for (const Field& f : fields) {
        size_t at = base + f.offset;
        // The covered list has one flag per received byte; the second bound keeps a field that
        // lies past the end of a short record from writing outside it.
        for (size_t i = at; i < at + f.width && i < covered.size(); ++i) covered[i] = true;
        if (f.kind == I) {
            d.fields[prefix + f.name] = std::to_string(recordWord(record, at));
            continue;
        }
        std::string text = recordText(record, at, f.width);
        d.fields[prefix + f.name] = text;
        // A text as long as its field left no byte for the terminating NUL.
        if (text.size() == f.width) note(d, prefix + f.name + " is not NUL-terminated");
        // This check has to be made here: the field's bytes are already marked as covered, so the
        // final sweep in decodeGameRequest would pass over leftovers behind the text. One report
        // per field is enough, hence the break.
        for (size_t i = at + text.size(); i < at + f.width && i < record.size(); ++i) {
            if (record[i] != '\0') {
                note(d, prefix + f.name + " is not NUL-padded");
                break;
            }
        }
    }
}

// Writes the word lowest byte first: 200 becomes C8 00 00 00 and -1 four bytes FF. The cast to
// unsigned gives negative values a defined bit pattern to shift.
void put(std::string& b, size_t offset, int32_t v) {
    // An offset past the end lengthens the record instead of failing, so a mistyped offset shows
    // up as a wrong record size.
    if (offset + 4 > b.size()) b.resize(offset + 4, '\0');
    uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) b[offset + i] = static_cast<char>((u >> (8 * i)) & 0xFF);
}

// Copies at most width - 1 bytes and writes no NUL itself: the terminator and padding are the
// zeros already in the buffer. A 16-byte field thus holds 15 bytes of text. Unlike put it does not
// grow the buffer, which must already reach past the field.
void putText(std::string& b, size_t offset, size_t width, const std::string& s) {
    memcpy(&b[offset], s.data(), std::min(width - 1, s.size()));
}

// n tile slots at offset: the ids, then -1.
void putTiles(std::string& b, size_t offset, size_t slots, const std::vector<int>& ids) {
    // With 4 slots and ids 5 and 9 this writes 5, 9, -1, -1. Ids beyond the slots are dropped, and
    // an empty list fills the whole range with -1, which callers use to blank a list.
    for (size_t i = 0; i < slots; ++i) put(b, offset + 4 * i, i < ids.size() ? ids[i] : -1);
}

}  // namespace

// Counts in words rather than bytes: index 3 is byte 12, the chair in records that begin with the
// table head.
int32_t word(const std::string& record, size_t index) {
    return recordWord(record, 4 * index);
}

// 0 means an unknown id. For enter, throw and channel message requests the result is only the
// fixed part (108, 104 and 20 bytes), and the record may be longer.
size_t gameRequestSize(int32_t id) {
    const Table* t = tableOf(id);
    return t ? t->size : 0;
}

// Reads the layout's fixed fields first, then handles the requests of variable length, which
// correct the expected size, and only then checks the size and the stray bytes. An empty problem
// at the end means that nothing was found.
DecodedRequest decodeGameRequest(int32_t id, const std::string& record) {
    DecodedRequest d;
    d.id = id;
    d.size = record.size();
    const Table* t = tableOf(id);
    if (!t) {
        d.problem = "request " + std::to_string(id) + " is not one of the game protocol";
        return d;
    }
    d.known = true;
    d.expectedSize = t->size;
    // Sized by what arrived, not by the layout, so that surplus bytes are swept too.
    std::vector<bool> covered(record.size(), false);
    readFields(t->fields, record, 0, "", covered, d);
    size_t expected = t->size;
    if (id == kEnterGame) {
        // An expected size of 0 tells the caller that the length is not fixed; the local variable
        // keeps the length actually checked below.
        d.expectedSize = 0;
        // The player is optional, but it must be there whole. With any other length the expected
        // size stays 108, and the size check reports the record.
        if (record.size() == t->size + kSoloPlayerSize) {
            expected = record.size();
            readFields(soloFields(), record, t->size, "solo.", covered, d);
        }
    } else if (id == kThrowCards || id == kThrowCardsVariant || id == kPreThrow) {
        d.expectedSize = 0;
        // Comes straight from the record, so its range is checked before it is used for a size or
        // a loop.
        int32_t count = recordWord(record, 100);
        // A dance carries all 64 tile slots (-1 after the thrown ones) and the marked tiles' counts.
        const bool dance = id != kPreThrow && recordWord(record, 84) == 6;
        // With a count out of range no tiles are read and the expected size stays 104, so a record
        // with tiles attached is also reported for its length.
        if (count < 0 || count > 64) {
            note(d, "tile count " + std::to_string(count));
        } else {
            // One thrown tile gives 104 + 4 = 108 bytes. A dance is 616 whatever its count: 104,
            // then 64 tile slots up to byte 360, then 64 counts of 4 bytes.
            expected = dance ? 616 : 104 + 4 * static_cast<size_t>(count);
            for (int32_t i = 0; i < count; ++i) {
                size_t at = 104 + 4 * static_cast<size_t>(i);
                d.fields["tile" + std::to_string(i)] = std::to_string(recordWord(record, at));
                for (size_t k = at; k < at + 4 && k < covered.size(); ++k) covered[k] = true;
            }
            if (dance) {
                // Starts at the first slot after the thrown tiles, byte 112 for a count of 2. The
                // slots are marked as covered because -1 is not zero and the final sweep would
                // otherwise report them.
                for (size_t at = 104 + 4 * static_cast<size_t>(count); at < 360; at += 4) {
                    if (recordWord(record, at) != -1)
                        note(d, "tile slot at byte " + std::to_string(at) + " is not -1");
                    for (size_t k = at; k < at + 4 && k < covered.size(); ++k) covered[k] = true;
                }
                // The 64 counts are read whatever the number of thrown tiles, since they do not
                // run parallel to the thrown tiles' slots.
                for (size_t i = 0; i < 64; ++i) {
                    size_t at = 360 + 4 * i;
                    d.fields["tanCount" + std::to_string(i)] = std::to_string(recordWord(record, at));
                    for (size_t k = at; k < at + 4 && k < covered.size(); ++k) covered[k] = true;
                }
            }
        }
        if (recordWord(record, 80) != 1) note(d, "the word at byte 80 is not 1");
    } else if (id == kChannelMsg) {
        d.expectedSize = 0;
        const int32_t n = recordWord(record, 16);
        // Has to come before the cast below, where a negative length would turn into a huge
        // unsigned one.
        if (n < 0) {
            note(d, "data length " + std::to_string(n));
        } else {
            expected = 20 + static_cast<size_t>(n);
            static const char* const hex = "0123456789abcdef";
            std::string data;
            // Both bounds count: a short record yields the bytes it has, and bytes past the
            // announced length stay uncovered for the final sweep. The data is kept as two hex
            // digits a byte, so 0x2F is stored as "2f".
            for (size_t i = 20; i < record.size() && i < expected; ++i) {
                const unsigned char c = static_cast<unsigned char>(record[i]);
                data += hex[c >> 4];
                data += hex[c & 15];
                covered[i] = true;
            }
            d.fields["data"] = data;
        }
    }
    // Runs after the branches above, which may have replaced the layout's size with the one this
    // record calls for.
    if (record.size() != expected) {
        note(d, std::to_string(record.size()) + " bytes, not " + std::to_string(expected));
    }
    // Only the first stray byte is named, which keeps the problem text short when a whole block is
    // misplaced.
    for (size_t i = 0; i < record.size(); ++i) {
        if (!covered[i] && record[i] != '\0') {
            note(d, "byte " + std::to_string(i) + " outside the fields is not 0");
            break;
        }
    }
    return d;
}

// Keeps at most 31 bytes of the user name and 15 of the nickname; readSoloPlayer gives back the
// shortened texts.
std::string soloPlayer(const SoloPlayer& p) {
    std::string b(kSoloPlayerSize, '\0');
    put(b, 0, p.userId);
    put(b, 4, p.userType);
    put(b, 8, p.status);
    put(b, 12, p.tableNo);
    put(b, 16, p.chairNo);
    put(b, 20, p.sex);
    put(b, 24, p.portrait);
    put(b, 28, p.netSpeed);
    put(b, 32, p.clothing);
    putText(b, 36, 32, p.userName);
    putText(b, 68, 16, p.nickName);
    put(b, 84, p.deposit);
    put(b, 88, p.level);
    put(b, 92, p.score);
    put(b, 96, p.breakOff);
    put(b, 100, p.wins);
    put(b, 104, p.losses);
    put(b, 108, p.draws);
    put(b, 112, p.bouts);
    put(b, 116, p.secondsPlayed);
    return b;
}

// Takes the player's first byte, so it can read from the middle of a longer record. In a
// playerBlock, player i starts at kPlayerBlockSize + i * kSoloPlayerSize.
SoloPlayer readSoloPlayer(const std::string& r, size_t at) {
    SoloPlayer p;
    p.userId = recordWord(r, at);
    p.userType = recordWord(r, at + 4);
    p.status = recordWord(r, at + 8);
    p.tableNo = recordWord(r, at + 12);
    p.chairNo = recordWord(r, at + 16);
    p.sex = recordWord(r, at + 20);
    p.portrait = recordWord(r, at + 24);
    p.netSpeed = recordWord(r, at + 28);
    p.clothing = recordWord(r, at + 32);
    p.userName = recordText(r, at + 36, 32);
    p.nickName = recordText(r, at + 68, 16);
    p.deposit = recordWord(r, at + 84);
    p.level = recordWord(r, at + 88);
    p.score = recordWord(r, at + 92);
    p.breakOff = recordWord(r, at + 96);
    p.wins = recordWord(r, at + 100);
    p.losses = recordWord(r, at + 104);
    p.draws = recordWord(r, at + 108);
    p.bouts = recordWord(r, at + 112);
    p.secondsPlayed = recordWord(r, at + 116);
    return p;
}

// The number of players stands at byte 8 of the block's head, and the players follow it without
// gaps. An empty list gives the head alone with a count of 0.
std::string playerBlock(const std::vector<SoloPlayer>& players) {
    std::string b(kPlayerBlockSize, '\0');
    put(b, 8, static_cast<int32_t>(players.size()));
    for (const SoloPlayer& p : players) b += soloPlayer(p);
    return b;
}

// The eight status words fill bytes 20 to 51; the rest of the record is zero.
std::string enterInfo(const std::array<int32_t, 8>& userStatus) {
    std::string b(kEnterInfoSize, '\0');
    for (size_t c = 0; c < 8; ++c) put(b, 20 + 4 * c, userStatus[c]);
    return b;
}

// Offsets skipped here, such as 48, 112 and 160, stay 0, and readStartHead does not read them
// back.
std::string startHead(const StartHead& h) {
    std::string b(kStartHeadSize, '\0');
    put(b, 32, h.boutCount);
    put(b, 36, h.baseDeposit);
    put(b, 40, h.baseScore);
    put(b, 44, h.banker);
    put(b, 52, h.currentChair);
    put(b, 56, h.status);
    put(b, 60, h.currentFlags);
    put(b, 72, h.throwSeconds);
    put(b, 88, h.forbidDesert);
    for (size_t i = 0; i < 4; ++i) put(b, 92 + 4 * i, h.dice[i]);
    put(b, 108, h.quickCatch);
    put(b, 116, h.anGangShow);
    put(b, 120, h.jokerSortIn);
    put(b, 124, h.baibanNoSort);
    put(b, 128, h.beginNo);
    put(b, 132, h.jokerNo);
    put(b, 136, h.jokerId);
    put(b, 140, h.jokerId2);
    put(b, 144, h.fanPaiId);
    put(b, 148, h.tailTaken);
    put(b, 152, h.currentCatchNo);
    put(b, 156, h.claimSeconds);
    put(b, 164, h.tianjiaoSeconds);
    return b;
}

// Also works on a whole start-data or table-state record, because both carry this head at byte 0.
StartHead readStartHead(const std::string& r) {
    StartHead h;
    h.boutCount = recordWord(r, 32);
    h.baseDeposit = recordWord(r, 36);
    h.baseScore = recordWord(r, 40);
    h.banker = recordWord(r, 44);
    h.currentChair = recordWord(r, 52);
    h.status = recordWord(r, 56);
    h.currentFlags = recordWord(r, 60);
    h.throwSeconds = recordWord(r, 72);
    h.forbidDesert = recordWord(r, 88);
    for (size_t i = 0; i < 4; ++i) h.dice[i] = recordWord(r, 92 + 4 * i);
    h.quickCatch = recordWord(r, 108);
    h.anGangShow = recordWord(r, 116);
    h.jokerSortIn = recordWord(r, 120);
    h.baibanNoSort = recordWord(r, 124);
    h.beginNo = recordWord(r, 128);
    h.jokerNo = recordWord(r, 132);
    h.jokerId = recordWord(r, 136);
    h.jokerId2 = recordWord(r, 140);
    h.fanPaiId = recordWord(r, 144);
    h.tailTaken = recordWord(r, 148);
    h.currentCatchNo = recordWord(r, 152);
    h.claimSeconds = recordWord(r, 156);
    h.tianjiaoSeconds = recordWord(r, 164);
    return h;
}

namespace {

// The parts that the start data and the table state share, written at their start-data offsets
// (from, to) pairs: the start data's byte offset and the table state's.
void putStartParts(std::string& b, const StartData& s, bool table) {
    // The head has the same place in both records, so it is copied in one piece; b must already
    // have its full size.
    const std::string h = startHead(s.head);
    memcpy(&b[0], h.data(), h.size());
    // The own tiles follow directly on the four counts: 196 + 16 = 212 in the start data, 4852 +
    // 16 = 4868 in the table state.
    const size_t counts = table ? 4852 : 196, own = table ? 4868 : 212;
    for (size_t c = 0; c < 4; ++c) put(b, counts + 4 * c, s.tileCounts[c]);
    putTiles(b, own, 32, s.ownTiles);
    // Flower lists (four chairs of 36) and counts: none in these hands.
    putTiles(b, table ? 4228 : 340, 4 * 36, {});
    // No chair has won yet, no special tile, the lay-open list empty.
    for (size_t c = 0; c < 4; ++c) put(b, (table ? 6072 : 948) + 4 * c, -1);
    // These two words and the per-chair ones above are set to -1 because the zero fill would read
    // as a tile or chair number 0.
    put(b, table ? 6104 : 964, -1);
    put(b, table ? 6108 : 968, -1);
    putTiles(b, table ? 6196 : 1036, 64, {});
}

}  // namespace

// The fixed size must reach past the lay-open list, which ends at 1036 + 256 = 1292.
std::string startData(const StartData& s) {
    std::string b(kStartDataSize, '\0');
    putStartParts(b, s, false);
    return b;
}

// Without players the record ends at its fixed size; with them a playerBlock is appended after it.
std::string tableInfo(const TableState& t, const std::vector<SoloPlayer>* players) {
    std::string b(kTableInfoSize, '\0');
    // Must come first: it fills the flower lists, won tiles and lay-open list with -1, and the
    // writes further down replace those with the table's real values.
    putStartParts(b, t.start, true);
    // Melds and discards are placed relative to the end of the head, while offsets from 4228 on
    // count from the record start.
    const size_t play = kStartHeadSize;
    // Groups: pengs and chis of 7 words (hand, hand, claimed, -, chair), kongs the same with three
    // hand tiles (hand x3, claimed, chair); 6 per chair.
    struct List {
        Meld::Kind kind;
        // The start of the kind's groups and of its four counts, both relative to play. Four
        // chairs of 6 groups at 28 bytes take 672, which is why pengs start at 0 and their counts
        // at 672.
        size_t at, countAt;
    };
    const List lists[] = {{Meld::Peng, 0, 672},
                          {Meld::Chi, 688, 1360},
                          {Meld::MnGang, 1376, 2048},
                          {Meld::AnGang, 2064, 2736},
                          {Meld::PnGang, 2752, 3424}};
    for (const List& l : lists) {
        for (size_t c = 0; c < 4; ++c) {
            int32_t n = 0;
            for (const Meld& m : t.melds[c]) {
                // A seventh meld of a kind is left out, as it would run into the next chair's
                // groups; the count then stays at 6.
                if (m.kind != l.kind || n >= 6) continue;
                // Chair 2's second peng lies 2 * 168 + 28 = 364 bytes after play.
                size_t at = play + l.at + 168 * c + 28 * static_cast<size_t>(n);
                // Blanks the seven words first, so those a meld does not use read as -1 and not as
                // tile 0.
                for (size_t w = 0; w < 7; ++w) put(b, at + 4 * w, -1);
                bool kong = l.kind == Meld::MnGang || l.kind == Meld::AnGang || l.kind == Meld::PnGang;
                size_t hand = kong ? 3 : 2;
                for (size_t i = 0; i < hand; ++i)
                    put(b, at + 4 * i, i < m.fromHand.size() ? m.fromHand[i] : -1);
                // The claimed tile follows the hand tiles: word 2 for a peng or chi, word 3 for a
                // kong. The chair below is in word 4 for both, so word 3 of a peng stays -1.
                put(b, at + 4 * hand, m.claimed);
                put(b, at + 16, m.fromChair);
                ++n;
            }
            put(b, play + l.countAt + 4 * c, n);
        }
    }
    for (size_t c = 0; c < 4; ++c) {
        // Works on a copy, so cutting the list leaves the table's state alone. Of 40 discards the
        // first 36 are sent, with a count of 36.
        std::vector<int> d = t.discards[c];
        if (d.size() > 36) d.resize(36);
        putTiles(b, play + 3440 + 144 * c, 36, d);
        put(b, play + 4016 + 4 * c, static_cast<int32_t>(d.size()));
        put(b, 6056 + 4 * c, t.winKind[c]);
        // Replaces the -1 that putStartParts wrote, so a chair that has not won must carry -1 in
        // wonTile itself.
        put(b, 6072 + 4 * c, t.wonTile[c]);
    }
    for (size_t c = 0; c < 4; ++c) {
        // Cut to 36 like the discards; a longer list would run into the next chair's or, for chair
        // 3, into the counts at 4804.
        std::vector<int> f = t.flowers[c];
        if (f.size() > 36) f.resize(36);
        putTiles(b, 4228 + 144 * c, 36, f);
        put(b, 4804 + 4 * c, static_cast<int32_t>(f.size()));
    }
    put(b, 6112, t.wallLeft);
    putTiles(b, 6196, 64, t.layOpen);
    // Every chair has made its opening decision, so no declaration phase is open.
    for (size_t c = 0; c < 4; ++c) put(b, 6148 + 4 * c, 0);
    if (players) b += playerBlock(*players);
    return b;
}

// The opening of several notices. Their builders resize the result to the full record, and the
// resize adds zeros.
std::string tableHead(int32_t userId, int32_t roomId, int32_t tableNo, int32_t chairNo) {
    std::string b(kTableHeadSize, '\0');
    put(b, 0, userId);
    put(b, 4, roomId);
    put(b, 8, tableNo);
    put(b, 12, chairNo);
    return b;
}

std::string startGameNotice(int32_t userId, int32_t roomId, int32_t tableNo, int32_t chairNo) {
    std::string b = tableHead(userId, roomId, tableNo, chairNo);
    b.resize(kStartGameSize, '\0');
    return b;
}

// The tile list at byte 340 is blanked to -1 here; lqdzCardsThrow fills it afterwards with the
// laid-open tiles.
std::string cardsThrow(int32_t userId, int32_t chair, const std::array<int32_t, 4>& claimFlags,
                       int32_t tile) {
    std::string b(kCardsThrowSize, '\0');
    put(b, 0, userId);
    put(b, 4, chair);
    for (size_t c = 0; c < 4; ++c) put(b, 24 + 4 * c, claimFlags[c]);
    put(b, 84, tile);
    putTiles(b, 340, 64, {});
    return b;
}

// Writes the tile as given: hiding it from the other chairs is up to the caller, who builds a
// separate record for them.
std::string cardCaught(int32_t chair, int32_t tile, int32_t wallPos, int32_t flags) {
    std::string b(kCardCaughtSize, '\0');
    put(b, 0, chair);
    put(b, 4, tile);
    put(b, 8, wallPos);
    put(b, 12, flags);
    return b;
}

// Puts its words where the peng, chi and kong requests have them, so one layout serves both
// directions; preKongKind is the word that the request table calls "kind".
std::string combCard(const Comb& c) {
    std::string b = tableHead(c.userId, c.roomId, c.tableNo, c.chair);
    b.resize(kCombCardSize, '\0');
    put(b, 16, c.sourceChair);
    put(b, 20, c.tile);
    for (size_t i = 0; i < 3; ++i) put(b, 24 + 4 * i, c.fromHand[i]);
    put(b, 36, c.preKongKind);
    put(b, 40, c.replacement);
    put(b, 44, c.replacementPos);
    return b;
}

// Reads a client's request as well as a record from combCard, since their offsets agree.
Comb readComb(const std::string& r) {
    Comb c;
    c.userId = recordWord(r, 0);
    c.roomId = recordWord(r, 4);
    c.tableNo = recordWord(r, 8);
    c.chair = recordWord(r, 12);
    c.sourceChair = recordWord(r, 16);
    c.tile = recordWord(r, 20);
    for (size_t i = 0; i < 3; ++i) c.fromHand[i] = recordWord(r, 24 + 4 * i);
    c.preKongKind = recordWord(r, 36);
    c.replacement = recordWord(r, 40);
    c.replacementPos = recordWord(r, 44);
    return c;
}

// Does not begin with the table head: the claiming chair is already at byte 0, so the head's
// offsets do not apply here.
std::string preGangOk(int32_t chair, int32_t ownerChair, int32_t tile, int32_t kind,
                      const std::array<int32_t, 4>& claimFlags) {
    std::string b(kPreGangOkSize, '\0');
    put(b, 0, chair);
    put(b, 4, ownerChair);
    put(b, 8, tile);
    put(b, 12, kind);
    for (size_t c = 0; c < 4; ++c) put(b, 16 + 4 * c, claimFlags[c]);
    return b;
}

// Uses the flower request's offsets: flower at 16, replacement at 20, its position at 24.
std::string huaCard(int32_t userId, int32_t roomId, int32_t tableNo, int32_t chair, int32_t flower,
                    int32_t replacement, int32_t replacementPos) {
    std::string b = tableHead(userId, roomId, tableNo, chair);
    b.resize(kHuaCardSize, '\0');
    put(b, 16, flower);
    put(b, 20, replacement);
    put(b, 24, replacementPos);
    return b;
}

// Has the same 40 bytes and offsets as the pass request in tables(), so decodeGameRequest can read
// it back.
std::string guoCard(int32_t userId, int32_t roomId, int32_t tableNo, int32_t chair, int32_t a, int32_t b2) {
    std::string b = tableHead(userId, roomId, tableNo, chair);
    b.resize(40, '\0');
    put(b, 16, a);
    put(b, 20, b2);
    return b;
}

std::string gameAbort(int32_t userId, int32_t chair, bool forced, int32_t tableNo) {
    std::string b(kGameAbortSize, '\0');
    put(b, 0, userId);
    put(b, 4, chair);
    put(b, 8, forced ? 1 : 0);
    put(b, 28, tableNo);
    return b;
}

// A head with per-chair arrays is followed by four entries, one per chair. Words that GameWin does
// not supply stay 0; lqdzGameWin adds its own to some of them and replaces others.
std::string gameWin(const GameWin& w) {
    std::string b(kGameWinHeadSize + 4 * kGameWinEntrySize, '\0');
    put(b, 0, w.flags);
    for (size_t c = 0; c < 4; ++c) {
        put(b, 56 + 4 * c, w.units[c]);
        put(b, 96 + 4 * c, w.scoreBefore[c]);
        put(b, 128 + 4 * c, w.depositBefore[c]);
        put(b, 160 + 4 * c, w.scoreChange[c]);
        put(b, 192 + 4 * c, w.depositChange[c]);
        put(b, 256 + 4 * c, w.level[c]);
        put(b, 532 + 4 * c, w.winMark[c]);
        // Each hand has 32 slots of 4 bytes, hence the step of 128; the four end at byte 1216,
        // which the head must cover.
        putTiles(b, 704 + 128 * c, 32, w.hands[c]);
    }
    put(b, 92, w.baseDeposit);
    put(b, 420, w.skipMask);
    put(b, 548, w.apart);
    put(b, 552, w.huChair);
    put(b, 556, w.huTile);
    put(b, 572, w.noTanPaiSound);
    // The number of entries after the head, and the word that lqdzGameWin sets from entryCount.
    put(b, 580, 4);
    for (size_t c = 0; c < 4; ++c) {
        size_t at = kGameWinHeadSize + kGameWinEntrySize * c;
        put(b, at, static_cast<int32_t>(c));
        put(b, at + 152, w.winOrder[c]);
        put(b, at + 156, w.feeder[c]);
    }
    return b;
}

// Under these rules some words of the common head mean something else. The win count at 556
// replaces huTile, and the final states at 560 to 575 end on byte 572, replacing noTanPaiSound
// with chair 3's state. The common record must therefore be built first.
std::string lqdzGameWin(const GameWin& w, const LqdzResult& v) {
    std::string b = gameWin(w);
    put(b, 556, v.huCount);
    put(b, 580, v.entryCount);
    for (size_t c = 0; c < 4; ++c) {
        put(b, 560 + 4 * c, v.finalStates[c]);
        put(b, 224 + 4 * c, v.fees[c]);
        // One row of four words per chair: chair 2's entry 1 is at 584 + 32 + 4 = 620.
        for (size_t p = 0; p < 4; ++p) put(b, 584 + 16 * c + 4 * p, v.extraFans[c][p]);
        const size_t at = kGameWinHeadSize + kGameWinEntrySize * c;
        for (size_t g = 0; g < 32; ++g) put(b, at + 12 + 4 * g, v.gains[c][g]);
        // The fan shares the word of gain 1, so it is written after the gains. A fan of 0 leaves
        // that gain as it was.
        if (v.fans[c] != 0) put(b, at + 12 + 4, v.fans[c]);
        put(b, at + 144, v.windUnits[c]);
        put(b, at + 148, v.rainUnits[c]);
    }
    return b;
}

// Extends the common throw notice: the tiles at 340 end where the counts begin (340 + 256 = 596),
// and the counts end at byte 852. The tiles replace the -1 entries that cardsThrow wrote.
std::string lqdzCardsThrow(int32_t userId, int32_t chair, const std::array<int32_t, 4>& claimFlags,
                           int32_t tile, int32_t kind, const std::vector<int>& tanTiles,
                           const std::array<int32_t, 64>& tanCounts) {
    std::string b = cardsThrow(userId, chair, claimFlags, tile);
    put(b, 64, kind);
    putTiles(b, 340, 64, tanTiles);
    for (size_t i = 0; i < 64; ++i) put(b, 596 + 4 * i, tanCounts[i]);
    return b;
}

// The first two words stay 0. winMessage appends its data behind these 16 bytes.
std::string systemMessage(int32_t msgId, int32_t chair) {
    std::string b(16, '\0');
    put(b, 8, msgId);
    put(b, 12, chair);
    return b;
}

std::string winMessage(int32_t chair, int32_t robbedChair, int32_t huKind, int32_t tile,
                       const std::vector<int>& layOpen) {
    std::string b = systemMessage(kSysMsgWin, chair);
    b.resize(kWinMessageSize, '\0');
    // Only win kind 4 names a robbed chair; for other kinds the argument is ignored and -1 is
    // sent.
    put(b, 16, huKind == 4 ? robbedChair : -1);
    put(b, 20, huKind);
    put(b, 24, tile);
    putTiles(b, 28, 64, layOpen);
    return b;
}

// The decisions take bytes 24 to 39, so chair 3's is at 36, the byte where the client's own
// request has its choice. A request and this notice must not be read with the same layout.
std::string lqdzTianJiao(int32_t userId, int32_t roomId, int32_t tableNo, int32_t chair,
                         const std::array<int32_t, 4>& decisions) {
    std::string b = tableHead(userId, roomId, tableNo, chair);
    b.resize(kCombCardSize, '\0');
    for (size_t c = 0; c < 4; ++c) put(b, 24 + 4 * c, decisions[c]);
    return b;
}

// The first word and the last stay 0; the box amount starts at byte 4.
std::string safeBoxAmounts(int32_t box, int32_t second) {
    std::string b(16, '\0');
    put(b, 4, box);
    put(b, 8, second);
    return b;
}

// The key is in the second word, after a zero one.
std::string randomKey(int32_t key) {
    std::string b(16, '\0');
    put(b, 4, key);
    return b;
}

}  // namespace game
}  // namespace testing_support
