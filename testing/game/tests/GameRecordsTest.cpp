// The game stand-in's own record coding against byte layouts written out by hand: each request as
// the client must send it, decoded field by field; the faults a client could make (length, stray
// bytes, unpadded texts, a wrong tile count); and the replies and notices at their sizes and offsets.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "testing/game/GameRecords.h"

namespace {

namespace g = testing_support::game;
using testing_support::DecodedRequest;

// A record of n bytes with little-endian words and texts placed by hand.
struct Bytes {
    // The zero fill lets a case name just its nonzero words, and it doubles as the padding behind
    // a text. One sample in the fault test sets a byte between two fields, which the decoder has
    // to report.
    explicit Bytes(size_t n) : b(n, '\0') {}
    // The offset counts bytes, not words, and at + 3 must lie inside the record because operator[]
    // does not check it. For example w(40, 345) stores 0x59, 0x01, 0, 0 at bytes 40 to 43, since
    // 345 is 0x159. Returning *this lets the calls be chained.
    Bytes& w(size_t at, int32_t v) {
        // The shifts work on an unsigned copy so that negative values are well defined: -1 becomes
        // 0xFFFFFFFF and is stored as four 0xFF bytes.
        uint32_t u = static_cast<uint32_t>(v);
        b[at] = static_cast<char>(u & 0xFF);
        b[at + 1] = static_cast<char>((u >> 8) & 0xFF);
        b[at + 2] = static_cast<char>((u >> 16) & 0xFF);
        b[at + 3] = static_cast<char>((u >> 24) & 0xFF);
        return *this;
    }
    Bytes& t(size_t at, const std::string& s) {
        // No terminator is copied; the end of the text is marked by the zeros already in the
        // record. The caller must keep at + s.size() within the record.
        memcpy(&b[at], s.data(), s.size());
        return *this;
    }
    std::string b;
};

int32_t le(const std::string& r, size_t at) {
    // Each byte passes through uint8_t first: where char is signed, 0xFF would widen to -1 and its
    // one bits would swamp the other bytes in the OR. The top byte is widened to uint32_t so that
    // a value from 0x80 up is not shifted into the sign bit of an int.
    return static_cast<int32_t>(static_cast<uint8_t>(r[at]) | static_cast<uint8_t>(r[at + 1]) << 8 |
                                static_cast<uint8_t>(r[at + 2]) << 16 |
                                static_cast<uint32_t>(static_cast<uint8_t>(r[at + 3])) << 24);
}

// Places user 4242, room 7, table 12 and chair 2 in the first four words, so n must be at least
// 16. A w() chained afterwards may overwrite any of them.
Bytes head(size_t n) {
    // w() returns an lvalue reference to the temporary, so std::move is needed to move the buffer
    // into the result instead of copying it. The result is built before the temporary is
    // destroyed.
    return std::move(Bytes(n).w(0, 4242).w(4, 7).w(8, 12).w(12, 2));
}

struct RequestCase {
    int32_t id;
    std::string record;
    // Names the fields to compare, not the full layout; a field left out here is still covered by
    // the demand that the decoder reports no problem.
    std::vector<std::pair<const char*, std::string>> fields;
};

TEST(GameRecordsTest, DecodesEveryRequestLayoutFieldByField) {
    // All four bytes are above 0x7F, and the expected field is the same string, so the decoder has
    // to hand texts through byte for byte, without converting or refusing them.
    const std::string gbk = "\xc4\xe3\xba\xc3";  // a GBK text
    // Two ids come in more than one size. 200110 is sent with 108 bytes or with 244, where the
    // solo fields start at byte 108. 221080 has 104 bytes plus 4 for each tile: one tile gives 108
    // and two give 112, with the tiles at bytes 104 and 108.
    const std::vector<RequestCase> cases = {
        {300002,
         Bytes(60).t(0, "AND").w(32, 1).w(36, 2).w(40, 345).b,
         {{"platform", "AND"}, {"major", "1"}, {"minor", "2"}, {"build", "345"}}},
        {200110,
         Bytes(108)
             .w(0, 4242)
             .w(4, 1)
             .w(8, 9)
             .w(12, 7)
             .w(16, 12)
             .w(20, 2)
             .t(24, "HW-1")
             .w(56, 0)
             .w(72, 1)
             .w(88, 777)
             .w(92, 1)
             .b,
         {{"userId", "4242"},
          {"userType", "1"},
          {"gameId", "9"},
          {"roomId", "7"},
          {"tableNo", "12"},
          {"chairNo", "2"},
          {"hardId", "HW-1"},
          {"userConfig", "1"},
          {"roomToken", "777"},
          {"netType", "1"}}},
        {200110,
         Bytes(244).w(0, 4242).w(108, 4242).w(112, 1).w(124, 2).t(144, gbk).w(192, 3000).w(224, 600).b,
         {{"solo.userId", "4242"},
          {"solo.userType", "1"},
          {"solo.chairNo", "2"},
          {"solo.userName", gbk},
          {"solo.deposit", "3000"},
          {"solo.secondsPlayed", "600"}}},
        {201020, Bytes(16).w(0, 4242).b, {{"userId", "4242"}}},
        {201140, head(32).b, {{"userId", "4242"}, {"roomId", "7"}, {"tableNo", "12"}, {"chairNo", "2"}}},
        {201165, head(32).b, {{"chairNo", "2"}}},
        {201125,
         Bytes(96).w(0, 4242).w(4, 7).w(8, 12).w(12, 2).w(20, 12).w(24, 2).w(28, 4242).t(32, "HW-1").b,
         {{"userId", "4242"}, {"chairNo", "2"}, {"tableNo2", "12"}, {"userId2", "4242"}, {"hardId", "HW-1"}}},
        {201120, Bytes(96).w(0, 5).w(4, 7).w(8, 12).w(12, 6).b, {{"a", "5"}, {"b", "6"}}},
        {201211, head(128).t(16, "HW-1").t(48, std::string(62, 'x')).b, {{"text", std::string(62, 'x')}}},
        {300050, head(40).b, {{"tableNo", "12"}}},
        {221080,
         head(108).w(20, 12).w(24, 2).w(28, 4242).w(80, 1).w(100, 1).w(104, 35).b,
         {{"count", "1"}, {"one", "1"}, {"tile0", "35"}, {"userId2", "4242"}}},
        {221080,
         head(112).w(20, 12).w(24, 2).w(28, 4242).w(80, 1).w(100, 2).w(104, 3).w(108, 70).b,
         {{"count", "2"}, {"tile0", "3"}, {"tile1", "70"}}},
        {229000, head(96).w(20, 12).w(24, 2).w(28, 4242).b, {{"chairNo2", "2"}}},
        {229005, head(40).w(16, 1).w(20, 35).b, {{"a", "1"}, {"b", "35"}}},
        {229025,
         head(64).w(16, 1).w(20, 35).w(24, 8).w(28, 17).w(32, -1).b,
         {{"sourceChair", "1"}, {"tile", "35"}, {"hand0", "8"}, {"hand1", "17"}, {"hand2", "-1"}}},
        {229015, head(64).w(16, 2).w(20, 35).w(36, 2).b, {{"kind", "2"}}},
        {229047, head(64).w(40, 99).w(44, 100).b, {{"replacement", "99"}, {"replacementPos", "100"}}},
        {229060, head(44).w(16, 140).w(20, -1).b, {{"flower", "140"}, {"replacement", "-1"}}},
        {229080,
         head(48).w(16, 1).w(20, 35).w(24, 4).w(28, 2).b,
         {{"ownerChair", "1"}, {"tile", "35"}, {"kind", "4"}, {"robbedKind", "2"}}},
        {229500, head(32).w(16, 19840325).b, {{"value", "19840325"}}},
        {200040, Bytes(76).w(0, 4242).w(4, 9).t(12, "HW-1").b, {{"gameId", "9"}, {"hardId", "HW-1"}}},
        {200041,
         Bytes(112)
             .w(0, 4242)
             .w(4, 9)
             .w(8, 7)
             .w(12, 12)
             .w(16, 2)
             .w(20, 500)
             .w(24, 31)
             .t(48, "HW-1")
             .w(80, 900)
             .w(84, 2)
             .b,
         {{"amount", "500"}, {"keyResult", "31"}, {"deposit", "900"}, {"direction", "2"}, {"chairNo", "2"}}},
        {214001,
         head(136).t(16, gbk).w(52, 3).w(56, 1).w(68, 1).t(72, "HW-1").b,
         {{"userName", gbk}, {"a", "3"}, {"b", "1"}, {"flags", "1"}}},
        {214010, head(320).w(20, 4).w(284, 1).b, {{"a", "4"}, {"flags", "1"}}},
        {214102, head(428).t(28, gbk).t(60, "HW-1").w(360, 3).b, {{"flags", "3"}}},
    };
    for (const RequestCase& c : cases) {
        // The size is part of the trace because an id alone would not tell the two 200110 samples
        // or the two 221080 samples apart.
        SCOPED_TRACE("request " + std::to_string(c.id) + " of " + std::to_string(c.record.size()) + " bytes");
        DecodedRequest d = g::decodeGameRequest(c.id, c.record);
        EXPECT_TRUE(d.known);
        EXPECT_EQ(d.problem, "");
        // Numbers are compared as decimal text, so a word of 0xFFFFFFFF has to come out as "-1".
        for (const auto& f : c.fields) EXPECT_EQ(d.text(f.first), f.second) << f.first;
    }
}

// The samples also fix which fault is reported when a record has several: the throw with count 65
// is 104 bytes long, which does not fit that count either, yet the message must name the tile
// count.
TEST(GameRecordsTest, FindsTheFaultsAClientCouldMake) {
    struct Bad {
        const char* what;
        int32_t id;
        std::string record;
        // A fragment of the expected message, so the wording around it may change without breaking
        // the test.
        const char* problem;
    };
    // The chat sample marks an exact limit: 62 characters at byte 48 are accepted in the test
    // above, and 63 are refused here. In the platform sample the stray x at byte 10 comes after
    // the zeros that end "AND", so the text itself would still read correctly.
    const std::vector<Bad> cases = {
        {"a short record", 201140, head(28).b, "28 bytes, not 32"},
        {"a byte between the fields", 200110, Bytes(108).w(60, 1).b, "byte 60 outside the fields is not 0"},
        {"a text with bytes after its end", 300002, Bytes(60).t(0, "AND").t(10, "x").b,
         "platform is not NUL-padded"},
        {"chat text beyond 62 bytes", 201211, head(128).t(48, std::string(63, 'y')).b,
         "text is not NUL-terminated"},
        {"throw longer than its count", 221080, head(112).w(80, 1).w(100, 1).b, "112 bytes, not 108"},
        {"throw without the word at 80", 221080, head(108).w(100, 1).b, "the word at byte 80 is not 1"},
        {"throw count past 64", 221080, head(104).w(80, 1).w(100, 65).b, "tile count 65"},
        {"enter of a size between the two", 200110, Bytes(200).b, "200 bytes, not 108"},
        {"a safe-box look with a stray word", 200040, Bytes(76).w(8, 3).b, "byte 8 outside"},
        {"an unknown id", 123456, std::string(), "not one of the game protocol"},
    };
    for (const Bad& c : cases) {
        DecodedRequest d = g::decodeGameRequest(c.id, c.record);
        EXPECT_NE(d.problem.find(c.problem), std::string::npos) << c.what << ": " << d.problem;
        // Position 0 means that the message must open with the request's id, so that a problem can
        // be traced to its request when several are collected in one list.
        EXPECT_EQ(d.problem.find("request " + std::to_string(c.id)), 0u) << c.what;
    }
}

struct Word {
    // Counted in bytes, as le() takes it.
    size_t offset;
    int32_t value;
};

struct RecordCase {
    const char* name;
    std::string record;
    size_t size;
    // Spot checks only: a word not listed here may hold anything, while the size is compared in
    // full.
    std::vector<Word> words;
};

TEST(GameRecordsTest, BuildsRepliesAndNoticesAtTheirOffsets) {
    g::SoloPlayer p;
    p.userId = 4242;
    p.tableNo = 12;
    p.chairNo = 2;
    p.deposit = 3000;
    p.secondsPlayed = 600;
    // Checked through its first four letters, packed into one little-endian word at byte 36.
    p.userName = "tester";

    g::StartData s;
    s.head.banker = 3;
    s.head.currentChair = 3;
    // The two flags together must give 0x101 at byte 56.
    s.head.status = g::kStatusPlaying | g::kStatusWaitThrow;
    s.head.throwSeconds = 15;
    s.head.claimSeconds = 8;
    s.head.dice = {{2, 5, 0, 0}};
    s.head.beginNo = 14;
    s.head.currentCatchNo = 67;
    // One word per chair from byte 196, so chair 3, the banker with 14 tiles, is found at 196 + 3
    // * 4 = 208.
    s.tileCounts = {{13, 13, 13, 14}};
    // The tiles take bytes 212, 216 and 220; the next slot, at 224, must be -1, because 0 is
    // itself a tile id.
    s.ownTiles = {1, 2, 3};

    g::TableState t;
    t.start = s;
    // Chair 1's meld is expected 168 bytes into the block, the room given to one chair. The four
    // counts follow at 4 * 168 = 672, where chair 0 reads 0 and chair 1 reads 1.
    t.melds[1].push_back({g::Meld::Peng, {8, 17}, 26, 2});
    // This kind has a block of its own at play + 2064, with its counts again 672 bytes further on,
    // at 2736. Chair 0 owns the meld, so no chair offset is added.
    t.melds[0].push_back({g::Meld::AnGang, {0, 9, 18}, 27, 0});
    // Each chair has 144 bytes for its discards, which puts chair 2 at 2 * 144 = 288 in that
    // block. After the two tiles a -1 must follow, and the count 2 stands at play + 4016 + 8.
    t.discards[2] = {5, 6};
    t.wallLeft = 40;
    t.winKind[3] = 2;
    // Only chair 3 has a won tile; chair 0's slot, at byte 6072, has to read -1 and not 0.
    t.wonTile[3] = 7;

    g::Comb comb;
    comb.userId = 4242;
    comb.chair = 2;
    comb.sourceChair = 3;
    comb.tile = 35;
    // Two tiles from the hand leave the third slot at -1, which must reach byte 32 unchanged.
    comb.fromHand = {{8, 17, -1}};
    comb.replacement = 99;
    comb.replacementPos = 100;

    g::GameWin w;
    w.flags = g::kWinSelfDrawn;
    // The changes add up to zero: three chairs pay 200 and chair 2 gets 600. Its word is expected
    // at byte 200, the third from 192.
    w.depositChange = {{-200, -200, 600, -200}};
    w.winMark = {{0, 0, 1, 0}};
    w.huChair = 2;
    w.huTile = 35;
    // A hand takes 128 bytes from byte 704, so chair 2's starts at 704 + 256, and the slot after
    // its three tiles, 12 bytes on, is -1.
    w.hands[2] = {1, 2, 3};
    // Stored in the per-chair part behind the first 2276 bytes, 172 bytes a chair: 2276 + 2 * 172
    // + 152 = 2772.
    w.winOrder[2] = 1;
    w.baseDeposit = 100;

    // Start of the block that holds melds and discards within the table state; the offsets added
    // to it below are relative to that block.
    const size_t play = 196;
    // A named vector because tableInfo() takes its address. With it the record grows by a 60-byte
    // block head and 136 bytes for the one player.
    const std::vector<g::SoloPlayer> onePlayer = {p};
    const std::vector<RecordCase> cases = {
        {"solo player",
         g::soloPlayer(p),
         136,
         {{0, 4242},
          {12, 12},
          {16, 2},
          {84, 3000},
          {116, 600},
          {36, 't' | 'e' << 8 | 's' << 16 | 't' << 24}}},
        {"player block", g::playerBlock({p, p}), 60 + 2 * 136, {{8, 2}, {60, 4242}, {196, 4242}}},
        {"enter info", g::enterInfo({{0, 2, 2, 0, 0, 0, 0, 0}}), 1096, {{20, 0}, {24, 2}, {28, 2}, {32, 0}}},
        {"start data", g::startData(s), 2316, {{44, 3},   {52, 3},    {56, 0x101}, {72, 15},  {92, 2},
                                               {96, 5},   {128, 14},  {136, -1},   {144, -1}, {152, 67},
                                               {156, 8},  {196, 13},  {208, 14},   {212, 1},  {220, 3},
                                               {224, -1}, {336, -1},  {340, -1},   {948, -1}, {964, -1},
                                               {968, -1}, {1036, -1}, {1288, -1}}},
        {"table state",
         g::tableInfo(t),
         7476,
         {{44, 3},
          {4852, 13},
          {4864, 14},
          {4868, 1},
          {play + 168 + 0, 8},
          {play + 168 + 4, 17},
          {play + 168 + 8, 26},
          {play + 168 + 16, 2},
          {play + 672 + 4, 1},
          {play + 672, 0},
          {play + 2064, 0},
          {play + 2064 + 8, 18},
          {play + 2064 + 12, 27},
          {play + 2736, 1},
          {play + 3440 + 288, 5},
          {play + 3440 + 292, 6},
          {play + 3440 + 296, -1},
          {play + 4016 + 8, 2},
          {6056 + 12, 2},
          {6072 + 12, 7},
          {6072, -1},
          {6112, 40},
          {6148, 0}}},
        {"table state with players",
         g::tableInfo(t, &onePlayer),
         7476 + 60 + 136,
         {{7476 + 8, 1}, {7536, 4242}}},
        {"cards thrown",
         g::cardsThrow(4242, 2, {{0, 9, 0, 0x21}}, 35),
         852,
         {{0, 4242}, {4, 2}, {28, 9}, {36, 0x21}, {84, 35}, {340, -1}}},
        {"card caught", g::cardCaught(2, 35, 77, 8), 48, {{0, 2}, {4, 35}, {8, 77}, {12, 8}}},
        {"comb card",
         g::combCard(comb),
         64,
         {{0, 4242}, {12, 2}, {16, 3}, {20, 35}, {24, 8}, {28, 17}, {32, -1}, {40, 99}, {44, 100}}},
        {"pre-kong",
         g::preGangOk(1, 2, 35, 2, {{0, 0, 8, 0}}),
         32,
         {{0, 1}, {4, 2}, {8, 35}, {12, 2}, {24, 8}}},
        {"flower", g::huaCard(4242, 7, 12, 2, 140, 99, 100), 44, {{12, 2}, {16, 140}, {20, 99}, {24, 100}}},
        {"start notice", g::startGameNotice(4242, 7, 12, 1), 32, {{0, 4242}, {12, 1}}},
        {"game abort", g::gameAbort(4242, 1, true, 12), 32, {{0, 4242}, {4, 1}, {8, 1}, {28, 12}}},
        {"game win",
         g::gameWin(w),
         2276 + 4 * 172,
         {{0, 1 << 25},
          {92, 100},
          {200, 600},
          {540, 1},
          {552, 2},
          {556, 35},
          {548, -1},
          {580, 4},
          {704 + 256, 1},
          {704 + 256 + 12, -1},
          {2276 + 2 * 172, 2},
          {2276 + 2 * 172 + 152, 1},
          {2276 + 3 * 172 + 156, -1}}},
        {"safe box", g::safeBoxAmounts(5000, 7), 16, {{4, 5000}, {8, 7}}},
        {"random key", g::randomKey(31), 16, {{4, 31}}},
    };
    for (const RecordCase& c : cases) {
        SCOPED_TRACE(c.name);
        // This has to be an ASSERT: le() indexes without a bounds check, so a record that came out
        // short must end the test before its words are read.
        ASSERT_EQ(c.record.size(), c.size);
        for (const Word& wd : c.words)
            EXPECT_EQ(le(c.record, wd.offset), wd.value) << "at byte " << wd.offset;
    }
}

}  // namespace
