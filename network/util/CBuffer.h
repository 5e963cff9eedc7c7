#pragma once
// Growable byte buffer of the network client and the frame codec. The content always starts at the
// front of the block: consuming from the front moves the rest down. The capacity is 0 (no block yet)
// or a multiple of 1024 and never shrinks; only a buffer from WithCapacity starts with a block of
// exactly the size asked for. One thread at a time; buffers cross threads only inside queued
// messages, and the receiver becomes the owner.

#include <cstddef>
#include <cstdint>

class CBuffer {
public:
    CBuffer();
    // Virtual so that a buffer handed over by pointer can be deleted by whoever receives it.
    virtual ~CBuffer();
    CBuffer(const CBuffer&) = delete;
    CBuffer& operator=(const CBuffer&) = delete;

    // A heap buffer whose first block of n bytes shares the buffer's own allocation: a record handed
    // over costs one allocation and one release. Null when n is 0 or the memory is not there. Delete
    // it like any buffer made with new; growth past n moves the content to a block of its own.
    static CBuffer* WithCapacity(uint32_t n);
    // `new CBuffer` and WithCapacity both take their memory from the global operator new, which this
    // pair forwards to, so that one delete fits either.
    static void* operator new(size_t size);
    static void operator delete(void* p) noexcept;

    // Content length in bytes.
    uint32_t GetBufferLen() const { return length_; }
    // Pointer to content byte pos; pos == length gives the end. Null when pos lies beyond the end, and
    // null for a buffer that has never grown.
    unsigned char* GetBuffer(uint32_t pos = 0) const;
    // Capacity of the block in bytes.
    uint32_t GetMemSize() const { return capacity_; }

    // Grows the block to n rounded up to a multiple of 1024 when n exceeds the capacity, keeping the
    // content. Returns the new capacity, or 0 when nothing changed (n fits already, or the size
    // overflows or cannot be allocated).
    uint32_t ReAllocateBuffer(uint32_t n);
    // Grows like ReAllocateBuffer when n exceeds the length and its rounded size exceeds the
    // capacity; never shrinks. Returns the new capacity, or 0.
    uint32_t DeAllocateBuffer(uint32_t n);

    // Room to append at least n bytes in place: grows like ReAllocateBuffer(length + n) when the block
    // is short and returns the end of the content, or null when growth fails. Nothing counts as
    // content until CommitTail.
    unsigned char* ReserveTail(uint32_t n) {
        if (n <= capacity_ - length_ && data_) return data_ + length_;
        return growTail(n);
    }
    // Takes n bytes written past the end of the content into it. Returns n, or 0 without change when
    // n exceeds the room left in the block.
    uint32_t CommitTail(uint32_t n) {
        if (n > capacity_ - length_) return 0;
        length_ += n;
        return n;
    }

    // Appends n bytes. Returns n, or 0 (nothing written) when n is 0, src is null or growth fails.
    uint32_t Write(const void* src, uint32_t n);
    uint32_t WriteInt8(uint8_t c);          // 1, or 0 when growth fails
    uint32_t WriteBeInt16(uint16_t value);  // 2 (most significant byte first), or 0
    uint32_t WriteBeInt32(uint32_t value);  // 4 (most significant byte first), or 0
    // Overwrite inside the content only: 1 (or 4), or 0 without change when out of range.
    uint32_t WriteInt8(uint8_t c, uint32_t pos);
    uint32_t WriteBeInt32(uint32_t value, uint32_t pos);
    // Puts n bytes in front of the content. Returns n, or 0 like Write.
    uint32_t Insert(const void* src, uint32_t n);

    // Empties the content; a buffer with less than 1024 bytes of capacity gets a 1024-byte block.
    // Returns the new capacity, or 0 when it did not change.
    uint32_t ClearBuffer();
    // Replaces the content with a copy of other's (and grows to at least other's capacity). Copying a
    // buffer into itself changes nothing.
    void Copy(const CBuffer& other);

    // Remove (and, for Read, copy to dst) min(n, length) bytes from the front. When n exceeds the
    // capacity nothing happens and 0 is returned. Returns the number of bytes removed.
    uint32_t Delete(uint32_t n);
    uint32_t Read(void* dst, uint32_t n);

    // Searches the NUL-terminated pattern inside the content from byte start on. Returns -1 when the
    // length is below start, the position just past the first match, or 0 when there is none (also
    // for a null or empty pattern).
    int Scan(const char* pattern, uint32_t start) const;

private:
    // The first block of a WithCapacity buffer, right behind the object in the same allocation.
    unsigned char* inlineBlock() { return reinterpret_cast<unsigned char*>(this) + sizeof(CBuffer); }
    void releaseBlock();
    unsigned char* growTail(uint32_t n);

    unsigned char* data_ = nullptr;
    uint32_t length_ = 0;
    uint32_t capacity_ = 0;
    bool inline_ = false;  // data_ is inlineBlock(), not a block of its own
};
