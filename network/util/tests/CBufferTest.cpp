/*
 * Checks the byte buffer from outside, comparing contents, capacity and return values after each
 * kind of call. Most tests load known bytes with fill, make one call and read the result back
 * through contentOf, so a wrong return value and a wrong content show up separately. The rules
 * pinned down here are that blocks grow in steps of 1024 bytes, that capacity survives deletes and
 * clears, and that a refused call returns 0 or null and leaves the buffer as it was. Many cases
 * sit exactly on a limit or one step beyond it, including sizes whose 32-bit sum wraps.
 */
#include "network/util/CBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// GetBuffer(0) is null while a buffer has no block, so the empty case returns before the pointer
// is used. The length is passed on explicitly, which keeps zero bytes in the content.
std::string contentOf(const CBuffer& b) {
    if (b.GetBufferLen() == 0) return std::string();
    return std::string(reinterpret_cast<const char*>(b.GetBuffer(0)), b.GetBufferLen());
}

// A failed ASSERT leaves just this helper, not the test that called it, so the caller goes on with
// a buffer that was not filled.
void fill(CBuffer& b, const std::string& s) {
    ASSERT_EQ(b.Write(s.data(), static_cast<uint32_t>(s.size())), s.size());
}

TEST(CBuffer, NewBufferHasNoBlockAndClearGivesOneKib) {
    CBuffer b;
    EXPECT_EQ(b.GetBufferLen(), 0u);
    EXPECT_EQ(b.GetMemSize(), 0u);
    EXPECT_EQ(b.GetBuffer(0), nullptr);
    // The return value is the size of a block newly obtained by the clear: 1024 here, but 0
    // further down, where the existing block is kept.
    EXPECT_EQ(b.ClearBuffer(), 1024u);
    EXPECT_EQ(b.GetBufferLen(), 0u);
    EXPECT_EQ(b.GetMemSize(), 1024u);

    // A larger block survives a clear; only the content goes.
    CBuffer big;
    // 3000 bytes round up to 3 * 1024 = 3072, the capacity expected after the clear.
    fill(big, std::string(3000, 'x'));
    EXPECT_EQ(big.ClearBuffer(), 0u);
    EXPECT_EQ(big.GetBufferLen(), 0u);
    EXPECT_EQ(big.GetMemSize(), 3072u);
}

TEST(CBuffer, CapacityGrowsInKibStepsAndKeepsContent) {
    struct Case {
        std::vector<uint32_t> writes;
        uint32_t capacity;
    };
    // Capacity follows the total length, not the number of writes: 1023 + 1 = 1024 still fits one
    // step, 1023 + 2 = 1025 needs two. A write of 0 bytes succeeds without creating a block, hence
    // capacity 0.
    const Case cases[] = {
        {{1}, 1024},           {{1024}, 1024}, {{1025}, 2048},       {{1023, 1}, 1024}, {{1023, 2}, 2048},
        {{512, 512, 1}, 2048}, {{5000}, 5120}, {{4096, 4096}, 8192}, {{0}, 0},
    };
    for (const Case& c : cases) {
        CBuffer b;
        std::string expect;
        char next = 'a';
        for (uint32_t n : c.writes) {
            // Successive pieces use different letters, so a piece that is lost, swapped or
            // overwritten during growth changes the content and not merely its length.
            const std::string piece(n, next++);
            EXPECT_EQ(b.Write(piece.data(), n), n);
            expect += piece;
        }
        EXPECT_EQ(b.GetMemSize(), c.capacity)
            << "after " << c.writes.size() << " writes, " << expect.size() << " bytes";
        EXPECT_EQ(contentOf(b), expect);
    }
}

TEST(CBuffer, DeleteAndReadConsumeFromTheFront) {
    // Content "0123456789" in a 1024-byte block.
    struct Case {
        uint32_t n;
        uint32_t removed;
        const char* rest;
    };
    // The request is compared with two limits. Above the length but within the capacity it is cut
    // to what is there, so 11 and 1024 both remove 10; above the capacity, at 1025, it is refused
    // and removes 0.
    const Case cases[] = {
        {0, 0, "0123456789"}, {3, 3, "3456789"}, {10, 10, ""},
        {11, 10, ""},         {1024, 10, ""},    {1025, 0, "0123456789"},  // beyond the capacity: nothing
    };
    for (const Case& c : cases) {
        CBuffer del;
        fill(del, "0123456789");
        EXPECT_EQ(del.Delete(c.n), c.removed) << "Delete(" << c.n << ")";
        EXPECT_EQ(contentOf(del), c.rest) << "Delete(" << c.n << ")";
        EXPECT_EQ(del.GetMemSize(), 1024u);

        CBuffer rd;
        fill(rd, "0123456789");
        // Sixteen bytes are enough although n goes up to 1025, because Read copies no more than
        // the 10 bytes of content. The '#' fill leaves a mark at dst[removed] that shows a copy
        // running too far.
        char dst[16];
        std::memset(dst, '#', sizeof dst);
        EXPECT_EQ(rd.Read(dst, c.n), c.removed) << "Read(" << c.n << ")";
        EXPECT_EQ(std::string(dst, c.removed), std::string("0123456789", c.removed));
        EXPECT_EQ(dst[c.removed], '#') << "Read wrote past what it returned";
        EXPECT_EQ(contentOf(rd), c.rest) << "Read(" << c.n << ")";
    }

    CBuffer empty;
    char dst[4];
    EXPECT_EQ(empty.Delete(0), 0u);
    EXPECT_EQ(empty.Read(dst, 1), 0u);  // no block: 1 exceeds the capacity 0
}

TEST(CBuffer, AppendsAreBigEndianInWriteOrder) {
    CBuffer b;
    EXPECT_EQ(b.WriteBeInt32(0x01020304u), 4u);
    EXPECT_EQ(b.WriteBeInt16(0xA0B0), 2u);
    EXPECT_EQ(b.WriteInt8(0xFF), 1u);
    // The explicit length 7 states how many bytes to compare: four from the 32-bit value, two from
    // the 16-bit one and one single byte, each value with its high byte first.
    EXPECT_EQ(contentOf(b), std::string("\x01\x02\x03\x04\xA0\xB0\xFF", 7));
}

TEST(CBuffer, PositionalWritesStayInsideContent) {
    CBuffer empty;
    // With a position argument a write overwrites existing content and does not extend it, so
    // position 0 of an empty buffer is already out of range.
    EXPECT_EQ(empty.WriteInt8(7, 0), 0u);
    EXPECT_EQ(empty.WriteBeInt32(7, 0), 0u);
    EXPECT_EQ(empty.GetBufferLen(), 0u);

    struct Case {
        bool word;
        uint32_t pos;
        uint32_t result;
        const char* after;  // content after the write, of "abcdef"
    };
    // A word needs pos + 4 <= 6: position 2 just fits and 3 does not. The huge positions catch a
    // check done in wrapping 32-bit arithmetic, where 0xFFFFFFFD + 4 becomes 1 and would look
    // valid. The literal with "ef" is split because those letters would otherwise be read as part
    // of the hex escape before them.
    const Case cases[] = {
        {false, 0, 1, "Zbcdef"},
        {false, 5, 1, "abcdeZ"},
        {false, 6, 0, "abcdef"},
        {true, 0, 4,
         "\x11\x22\x33\x44"
         "ef"},
        {true, 2, 4, "ab\x11\x22\x33\x44"},
        {true, 3, 0, "abcdef"},
        {true, 0xFFFFFFFFu, 0, "abcdef"},
        {true, 0xFFFFFFFDu, 0, "abcdef"},
        {false, 0xFFFFFFFFu, 0, "abcdef"},
    };
    for (const Case& c : cases) {
        CBuffer b;
        fill(b, "abcdef");
        const uint32_t r = c.word ? b.WriteBeInt32(0x11223344u, c.pos) : b.WriteInt8('Z', c.pos);
        EXPECT_EQ(r, c.result) << (c.word ? "word" : "byte") << " at " << c.pos;
        EXPECT_EQ(contentOf(b), c.after) << (c.word ? "word" : "byte") << " at " << c.pos;
    }
}

TEST(CBuffer, InsertPutsBytesInFront) {
    CBuffer b;
    // 1020 + 8 = 1028 bytes no longer fit in 1024, so this insert has to grow the block and shift
    // the old content as well.
    fill(b, std::string(1020, 'x'));
    EXPECT_EQ(b.Insert("HEADER01", 8), 8u);  // grows past 1024
    EXPECT_EQ(b.GetMemSize(), 2048u);
    EXPECT_EQ(contentOf(b), "HEADER01" + std::string(1020, 'x'));
    // A null source and a length of 0 both count as nothing to insert, and the length stays at
    // 1020 + 8 = 1028.
    EXPECT_EQ(b.Insert(nullptr, 3), 0u);
    EXPECT_EQ(b.Insert("q", 0), 0u);
    EXPECT_EQ(b.GetBufferLen(), 1028u);
}

TEST(CBuffer, SourceInsideOwnBlockSurvivesGrowth) {
    // Appending or inserting the buffer's own bytes while the block is replaced.
    CBuffer w;
    fill(w, std::string(1000, 'a') + "tail");
    // The source pointer refers to the block that this call replaces: 1004 + 1004 = 2008 bytes
    // exceed 1024. The bytes must therefore be copied before the old block is given up.
    ASSERT_EQ(w.Write(w.GetBuffer(0), w.GetBufferLen()), 1004u);
    EXPECT_EQ(contentOf(w), std::string(1000, 'a') + "tail" + std::string(1000, 'a') + "tail");

    CBuffer ins;
    fill(ins, "head" + std::string(1000, 'b'));
    // 1004 + 100 = 1104 bytes force growth here too. The first 100 bytes are "head" and 96 times
    // 'b', and they must be taken as they were before the content moved back.
    ASSERT_EQ(ins.Insert(ins.GetBuffer(0), 100), 100u);
    EXPECT_EQ(contentOf(ins), "head" + std::string(96, 'b') + "head" + std::string(1000, 'b'));
}

TEST(CBuffer, ScanSearchesOnlyTheContent) {
    const std::string text = "GET / HTTP/1.1\r\n\r\nbody";
    struct Case {
        const char* pattern;
        uint32_t start;
        int result;
    };
    // A hit returns the index just past the match, not its start: the blank line begins at 14 and
    // is 4 long, giving 18. A miss or an empty pattern gives 0. Start 22 equals the length and is
    // a plain miss, while 23 lies beyond it and gives -1.
    const Case cases[] = {
        {"\r\n\r\n", 0, 18}, {"GET", 0, 3},   {"GET", 1, 0},
        {"body", 0, 22},     {"body!", 0, 0}, {"y", 22, 0},
        {"y", 23, -1},       {"", 0, 0},      {"GET / HTTP/1.1\r\n\r\nbody", 0, 22},
    };
    CBuffer b;
    fill(b, text);
    for (const Case& c : cases)
        EXPECT_EQ(b.Scan(c.pattern, c.start), c.result) << "pattern at start " << c.start;
    EXPECT_EQ(b.Scan(nullptr, 0), 0);

    // Bytes left in the block after the content shrank are not content.
    CBuffer stale;
    fill(stale, "abcsecret");
    stale.Delete(3);
    EXPECT_EQ(stale.Scan("secret", 0), 6);
    EXPECT_EQ(stale.Scan("ret", 0), 6);
    // If the remaining "secret" is moved to the front, the old last three bytes still follow it in
    // the block as "secretret". A scan bounded by capacity instead of length would then find
    // "retret".
    EXPECT_EQ(stale.Scan("retret", 0), 0);
    stale.ClearBuffer();
    EXPECT_EQ(stale.Scan("secret", 0), 0);
    // After the clear the length is 0, so start 1 is already beyond the content and gives -1,
    // while start 0 above is an ordinary miss.
    EXPECT_EQ(stale.Scan("s", 1), -1);

    CBuffer none;
    EXPECT_EQ(none.Scan("x", 0), 0);
    EXPECT_EQ(none.Scan("x", 1), -1);
}

TEST(CBuffer, CopyReplacesContentAndSelfCopyKeepsIt) {
    CBuffer src;
    fill(src, std::string(2500, 's'));
    CBuffer dst;
    fill(dst, "old content");
    dst.Copy(src);
    EXPECT_EQ(contentOf(dst), contentOf(src));
    EXPECT_EQ(dst.GetMemSize(), 3072u);

    // A copy that dropped the target's content before reading the source would lose everything
    // here, since both are the same object.
    dst.Copy(dst);
    EXPECT_EQ(contentOf(dst), std::string(2500, 's'));

    CBuffer blank;
    dst.Copy(blank);
    EXPECT_EQ(dst.GetBufferLen(), 0u);
    EXPECT_EQ(dst.GetMemSize(), 3072u);  // capacity never decreases
}

TEST(CBuffer, AccessAndGrowthAreChecked) {
    CBuffer b;
    fill(b, "abc");
    // The position equal to the length is allowed and gives the end pointer; the next one gives
    // null.
    EXPECT_EQ(b.GetBuffer(3), b.GetBuffer(0) + 3);  // the end
    EXPECT_EQ(b.GetBuffer(4), nullptr);
    EXPECT_EQ(b.GetBuffer(0xFFFFFFFFu), nullptr);

    // Sizes whose 1024-rounding or length sum overflow 32 bits are refused without change.
    EXPECT_EQ(b.ReAllocateBuffer(0xFFFFFFFFu), 0u);
    // 0xFFFFFC00 is the largest multiple of 1024 in 32 bits, so one more is the smallest size that
    // cannot be rounded up.
    EXPECT_EQ(b.ReAllocateBuffer(0xFFFFFC01u), 0u);
    EXPECT_EQ(b.DeAllocateBuffer(0xFFFFFFFFu), 0u);
    // 3 + 0xFFFFFFFF wraps to 2, which would seem to fit. The refusal must also come before any
    // copying, because the source is a tiny literal.
    EXPECT_EQ(b.Write("x", 0xFFFFFFFFu), 0u);
    EXPECT_EQ(b.Insert("x", 0xFFFFFFFEu), 0u);
    EXPECT_EQ(b.Write(nullptr, 5), 0u);
    EXPECT_EQ(b.GetMemSize(), 1024u);
    EXPECT_EQ(contentOf(b), "abc");

    // DeAllocateBuffer grows only past the length and the capacity, and never shrinks.
    EXPECT_EQ(b.DeAllocateBuffer(2), 0u);
    EXPECT_EQ(b.DeAllocateBuffer(1000), 0u);
    EXPECT_EQ(b.DeAllocateBuffer(1025), 2048u);
    EXPECT_EQ(b.ReAllocateBuffer(100), 0u);
    EXPECT_EQ(b.GetMemSize(), 2048u);
    EXPECT_EQ(contentOf(b), "abc");
}

TEST(CBuffer, TailIsWrittenInPlaceAndCountsOnlyWhenCommitted) {
    CBuffer b;
    fill(b, "head");
    unsigned char* tail = b.ReserveTail(10);
    ASSERT_NE(tail, nullptr);
    EXPECT_EQ(tail, b.GetBuffer(4));
    EXPECT_EQ(b.GetMemSize(), 1024u);
    std::memcpy(tail, "-tail", 5);
    EXPECT_EQ(contentOf(b), "head");  // not content before the commit
    EXPECT_EQ(b.CommitTail(5), 5u);
    EXPECT_EQ(contentOf(b), "head-tail");
    // A commit beyond the room of the block changes nothing; the exact room is fine.
    EXPECT_EQ(b.CommitTail(1024 - 9 + 1), 0u);
    // The room was 1024 - 9 = 1015 bytes, so the commit of 1016 was refused and the length is
    // unchanged.
    EXPECT_EQ(b.GetBufferLen(), 9u);

    // Asking for more room than is left grows the block and keeps the content.
    tail = b.ReserveTail(2000);
    ASSERT_NE(tail, nullptr);
    // 9 + 2000 = 2009 bytes round up to 2048. Growth may move the block, which is why the tail
    // pointer is taken again from this call.
    EXPECT_EQ(b.GetMemSize(), 2048u);
    EXPECT_EQ(contentOf(b), "head-tail");
    EXPECT_EQ(b.CommitTail(2048 - 9), 2048u - 9u);
    EXPECT_EQ(b.ReserveTail(0xFFFFFFFFu), nullptr);  // the sum overflows: refused
    EXPECT_EQ(b.GetBufferLen(), 2048u);

    CBuffer never;
    EXPECT_EQ(never.ReserveTail(0), nullptr);  // no block to point into
    EXPECT_EQ(never.CommitTail(0), 0u);
}

TEST(CBuffer, WithCapacityStartsWithExactlyThatBlockAndGrowsOutOfIt) {
    EXPECT_EQ(CBuffer::WithCapacity(0), nullptr);
    EXPECT_EQ(CBuffer::WithCapacity(0xFFFFFFFFu), nullptr);

    // The caller owns the object that WithCapacity returns, so it goes straight into a unique_ptr.
    std::unique_ptr<CBuffer> b(CBuffer::WithCapacity(70));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetMemSize(), 70u);
    EXPECT_EQ(b->GetBufferLen(), 0u);
    const std::string first(70, 'a');
    fill(*b, first);
    EXPECT_EQ(b->GetMemSize(), 70u);  // an exact fit does not grow
    // One byte more moves the content to a block of its own, in the usual 1024-byte steps.
    fill(*b, "b");
    EXPECT_EQ(b->GetMemSize(), 1024u);
    EXPECT_EQ(contentOf(*b), first + "b");
    // 71 - 60 = 11 bytes remain, the last ten 'a' and the 'b' that caused the growth, so the join
    // between old and new content is checked too.
    b->Delete(60);
    EXPECT_EQ(contentOf(*b), std::string(10, 'a') + "b");

    // Deleted through the base pointer, as a delegate that receives one does (ASan checks the pair).
    std::unique_ptr<CBuffer> kept(CBuffer::WithCapacity(16));
    ASSERT_NE(kept, nullptr);
    fill(*kept, "sixteen bytes!!!");
    EXPECT_EQ(contentOf(*kept), "sixteen bytes!!!");
    kept->ClearBuffer();  // an empty buffer gets its 1024-byte block, as every buffer does
    EXPECT_EQ(kept->GetMemSize(), 1024u);
}

}  // namespace
