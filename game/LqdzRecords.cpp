/*
 * Checks that the chairs, tile ids and counts inside raw game records lie in range, without
 * changing the records. The start data and the table state carry the same pieces at different
 * offsets, so both go through checkPieces() with their own offset table; the end-of-hand record
 * and the win message have their own checks. Each check stops at the first bad value and can
 * describe it through why. Record lengths are not tested here, so the caller must pass a buffer
 * that covers the whole structure.
 */
#include "game/LqdzRecords.h"

#include <cstring>

namespace {

// Returns false so that a check can report and leave in one statement. A null why means the caller
// wants only the verdict, and why is left untouched when a check passes.
bool fail(std::string* why, const std::string& text) {
    if (why) *why = text;
    return false;
}

// A little-endian word at byte at (the records are read in place; memcpy keeps it aligned-safe).
int32_t wordAt(const void* record, size_t at) {
    int32_t v;
    std::memcpy(&v, static_cast<const unsigned char*>(record) + at, sizeof v);
    return v;
}

bool isChair(int chair, int chairs) {
    return chair >= 0 && chair < chairs;
}

// Reads n consecutive 4-byte words starting at byte offset at. The reported slot counts from that
// start, and n of 0 passes.
bool checkTiles(const void* record, size_t at, int n, const char* what, std::string* why) {
    for (int i = 0; i < n; ++i) {
        const int32_t id = wordAt(record, at + 4 * static_cast<size_t>(i));
        if (!LqdzIsWireTile(id))
            return fail(
                why, std::string(what) + " slot " + std::to_string(i) + " holds tile " + std::to_string(id));
    }
    return true;
}

bool checkCounts(const void* record, size_t at, const char* what, std::string* why) {
    for (int i = 0; i < kLqdzCountSlots; ++i) {
        const int32_t n = wordAt(record, at + 4 * static_cast<size_t>(i));
        // A mahjong set has four copies of a tile, so 4 is the highest count accepted.
        if (n < 0 || n > 4)
            return fail(why,
                        std::string(what) + " index " + std::to_string(i) + " counts " + std::to_string(n));
    }
    return true;
}

// Offsets of the pieces that the start data and the table state share.
struct Pieces {
    size_t counts, ownTiles, wonTiles, weiDengFlag, weiDengId, tanCards, tanCounts;
};
// Byte offsets from the start of each record. They must follow the structure layouts: a field
// inserted before one of these pieces shifts every later number. In both tables tanCards spans 256
// bytes, which is 64 words, before tanCounts begins.
const Pieces kStart = {196, 212, 948, 964, 968, 1036, 1292};
const Pieces kTable = {4852, 4868, 6072, 6104, 6108, 6196, 6452};

bool checkPieces(const void* r, const Pieces& p, int chairs, std::string* why) {
    // The status, banker and current chair are read at the start data's offsets for both kinds of
    // record, so the table state must begin with the same layout.
    const int32_t status = wordAt(r, offsetof(_tagMJ_START_DATA, dwStatus));
    // Banker and current chair are checked only while status bit 0 is set; otherwise their values
    // pass unread.
    if (status & 1) {
        const int32_t banker = wordAt(r, offsetof(_tagMJ_START_DATA, nBanker));
        const int32_t current = wordAt(r, offsetof(_tagMJ_START_DATA, nCurrentChair));
        if (!isChair(banker, chairs)) return fail(why, "banker " + std::to_string(banker));
        if (!isChair(current, chairs)) return fail(why, "current chair " + std::to_string(current));
    }
    // Runs over all kLqdzChairs slots, even when the table seats fewer, so the slots of unused
    // chairs must hold valid values too.
    for (int c = 0; c < kLqdzChairs; ++c) {
        const int32_t n = wordAt(r, p.counts + 4 * c);
        if (n < 0 || n > kLqdzTileSlots)
            return fail(why, "chair " + std::to_string(c) + " holds " + std::to_string(n) + " tiles");
        const int32_t won = wordAt(r, p.wonTiles + 4 * c);
        if (!LqdzIsWireTile(won))
            return fail(why, "chair " + std::to_string(c) + " won tile " + std::to_string(won));
    }
    if (!checkTiles(r, p.ownTiles, kLqdzTileSlots, "own tiles", why)) return false;
    // A negative flag means the tile id beside it is not examined, so code using that id has to
    // look at the flag first.
    if (wordAt(r, p.weiDengFlag) >= 0 && !LqdzIsWireTile(wordAt(r, p.weiDengId)))
        return fail(why, "special tile " + std::to_string(wordAt(r, p.weiDengId)));
    if (!checkTiles(r, p.tanCards, kLqdzTanSlots, "lay-open list", why)) return false;
    for (int c = 0; c < kLqdzChairs; ++c)
        if (!checkCounts(r, p.tanCounts + 4 * kLqdzCountSlots * static_cast<size_t>(c), "lay-open counts",
                         why))
            return false;
    return true;
}

}  // namespace

bool LqdzCheckStartData(const void* start, int chairs, std::string* why) {
    // A null record fails without writing why.
    return start && checkPieces(start, kStart, chairs, why);
}

bool LqdzCheckTableInfo(const void* table, int chairs, std::string* why) {
    return table && checkPieces(table, kTable, chairs, why);
}

bool LqdzCheckGameWin(const void* win, int entries, int chairs, std::string* why) {
    if (!win) return fail(why, "no record");
    const int32_t huCount = wordAt(win, offsetof(_tagGAME_WIN_MJ_2, nHuCount));
    if (huCount < 0 || huCount > kLqdzChairs) return fail(why, "win count " + std::to_string(huCount));
    // The hands of all chairs are checked as one run, so a reported slot divided by kLqdzTileSlots
    // gives the chair and the remainder gives the place in its hand.
    if (!checkTiles(win, offsetof(_tagGAME_WIN_MJ_2, nChairCards), kLqdzChairs * kLqdzTileSlots, "hands",
                    why))
        return false;
    for (int k = 0; k < entries; ++k) {
        // Entries follow the fixed head back to back, so entry 2 starts two entry sizes after it.
        // The buffer must hold the head and all the entries the caller names.
        const size_t at = kLqdzGameWinHeadBytes + kLqdzGameWinEntryBytes * static_cast<size_t>(k);
        const int32_t chair = wordAt(win, at + offsetof(_tagGAME_WIN_ENTRY, nChairNO));
        const int32_t order = wordAt(win, at + offsetof(_tagGAME_WIN_ENTRY, nWinOrder));
        const int32_t feeder = wordAt(win, at + offsetof(_tagGAME_WIN_ENTRY, nFeedChair));
        const std::string entry = "entry " + std::to_string(k);
        if (!isChair(chair, chairs)) return fail(why, entry + " names chair " + std::to_string(chair));
        // The upper bound is inclusive, unlike a chair number: with four chairs, orders 0 to 4
        // pass.
        if (order < 0 || order > chairs) return fail(why, entry + " win order " + std::to_string(order));
        // A feeder of -1 is accepted as no chair.
        if (feeder != -1 && !isChair(feeder, chairs))
            return fail(why, entry + " feeder " + std::to_string(feeder));
    }
    return true;
}

bool LqdzCheckWinMessage(const _tagSYSTEMMSG_WIN* m, int chairs, std::string* why) {
    if (!m) return fail(why, "no record");
    if (!isChair(m->msg.nChairNO, chairs)) return fail(why, "winner " + std::to_string(m->msg.nChairNO));
    // The robbed chair matters only for kind 4, where it must be a real chair other than the
    // winner's. For other kinds it is not checked and should not be used as an index.
    if (m->nHuKind == 4 && (!isChair(m->nRobbedChair, chairs) || m->nRobbedChair == m->msg.nChairNO))
        return fail(why, "robbed chair " + std::to_string(m->nRobbedChair));
    if (!LqdzIsWireTile(m->nHuCard)) return fail(why, "won tile " + std::to_string(m->nHuCard));
    return LqdzCheckTanCards(m->nTanCards, kLqdzTanSlots, why);
}

bool LqdzCheckTanCards(const int32_t* ids, int n, std::string* why) {
    // The ids are read from offset 0 of the given array, which must hold at least n words.
    return checkTiles(ids, 0, n, "lay-open list", why);
}

bool LqdzCheckTanCounts(const int32_t* counts, std::string* why) {
    return checkCounts(counts, 0, "lay-open counts", why);
}
