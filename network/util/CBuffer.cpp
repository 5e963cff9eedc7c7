/*
 * Keeps bytes in one contiguous block and tracks how much of it is content. Appends, inserts and
 * tail reservations compute the new total in 64 bits, then go through ReAllocateBuffer, the one
 * place where an existing buffer changes blocks. Growth therefore invalidates pointers obtained
 * earlier from GetBuffer or ReserveTail, and Insert and Delete shift the bytes behind them. The
 * code relies on length_ <= capacity_, so that capacity_ - length_ cannot wrap.
 */
#include "network/util/CBuffer.h"

#include <cstring>
#include <memory>
#include <new>

namespace {

constexpr uint32_t kStep = 1024;

// n rounded up to a multiple of 1024; false when that does not fit 32 bits.
bool roundUp(uint64_t n, uint32_t& out) {
    // In 64 bits, adding 1023 cannot wrap for a 32-bit size: 1025 gives 2048, and 4294966272 is
    // the largest result that passes.
    const uint64_t r = (n + kStep - 1) / kStep * kStep;
    if (r > UINT32_MAX) return false;
    out = static_cast<uint32_t>(r);
    return true;
}

}  // namespace

CBuffer::CBuffer() = default;

CBuffer::~CBuffer() {
    releaseBlock();
}

CBuffer* CBuffer::WithCapacity(uint32_t n) {
    if (n == 0 || n > UINT32_MAX - sizeof(CBuffer)) return nullptr;
    void* memory = ::operator new(sizeof(CBuffer) + n, std::nothrow);
    if (memory == nullptr) return nullptr;
    // The global placement form is spelled out because the class's own operator new hides it.
    CBuffer* buffer = ::new (memory) CBuffer();
    buffer->data_ = buffer->inlineBlock();
    buffer->capacity_ = n;
    buffer->inline_ = true;
    return buffer;
}

void* CBuffer::operator new(size_t size) {
    return ::operator new(size);
}

void CBuffer::operator delete(void* p) noexcept {
    ::operator delete(p);
}

void CBuffer::releaseBlock() {
    // An inline block is part of the object's allocation and goes with it, so delete[] must not
    // see it. length_ and capacity_ stay as they were; ReAllocateBuffer still needs the length.
    if (!inline_) delete[] data_;
    data_ = nullptr;
    inline_ = false;
}

unsigned char* CBuffer::GetBuffer(uint32_t pos) const {
    if (!data_ || pos > length_) return nullptr;
    return data_ + pos;
}

uint32_t CBuffer::ReAllocateBuffer(uint32_t n) {
    if (n <= capacity_) return 0;
    uint32_t size = 0;
    if (!roundUp(n, size)) return 0;
    unsigned char* block = new (std::nothrow) unsigned char[size];
    if (!block) return 0;
    // The old block is released only after the copy, and a failed allocation returns earlier,
    // leaving the content intact.
    if (length_ > 0) std::memcpy(block, data_, length_);
    releaseBlock();
    data_ = block;
    capacity_ = size;
    return capacity_;
}

unsigned char* CBuffer::growTail(uint32_t n) {
    if (n > capacity_ - length_) {
        const uint64_t wanted = uint64_t{length_} + n;
        if (wanted > UINT32_MAX || ReAllocateBuffer(static_cast<uint32_t>(wanted)) == 0) return nullptr;
    }
    // A never-grown buffer asked for no room has no block to point into.
    return data_ ? data_ + length_ : nullptr;
}

uint32_t CBuffer::DeAllocateBuffer(uint32_t n) {
    if (n <= length_) return 0;
    uint32_t size = 0;
    // A capacity of 100 with n = 1024 grows to 1024; a capacity of 2048 with n = 1500 stays.
    if (!roundUp(n, size) || size <= capacity_) return 0;
    return ReAllocateBuffer(size);
}

uint32_t CBuffer::Write(const void* src, uint32_t n) {
    if (n == 0 || src == nullptr) return 0;
    const uint64_t wanted = uint64_t{length_} + n;
    if (wanted > UINT32_MAX) return 0;
    // src may point into this buffer's own block, which growth replaces.
    const unsigned char* s = static_cast<const unsigned char*>(src);
    const bool inside = data_ && s >= data_ && s < data_ + capacity_;
    const size_t offset = inside ? static_cast<size_t>(s - data_) : 0;
    if (wanted > capacity_ && ReAllocateBuffer(static_cast<uint32_t>(wanted)) == 0) return 0;
    // Growth may have freed the block s pointed into; the same offset in the new block holds the
    // copied bytes.
    if (inside) s = data_ + offset;
    // The source may run into the tail being written, hence memmove.
    std::memmove(data_ + length_, s, n);
    length_ += n;
    return n;
}

uint32_t CBuffer::WriteInt8(uint8_t c) {
    return Write(&c, 1);
}

uint32_t CBuffer::WriteBeInt16(uint16_t value) {
    const unsigned char b[2] = {static_cast<unsigned char>(value >> 8), static_cast<unsigned char>(value)};
    return Write(b, 2);
}

uint32_t CBuffer::WriteBeInt32(uint32_t value) {
    const unsigned char b[4] = {static_cast<unsigned char>(value >> 24),
                                static_cast<unsigned char>(value >> 16),
                                static_cast<unsigned char>(value >> 8), static_cast<unsigned char>(value)};
    return Write(b, 4);
}

uint32_t CBuffer::WriteInt8(uint8_t c, uint32_t pos) {
    if (pos >= length_) return 0;
    data_[pos] = c;
    return 1;
}

uint32_t CBuffer::WriteBeInt32(uint32_t value, uint32_t pos) {
    // Testing the length first keeps length_ - 4 from wrapping; with length 10 the last valid pos
    // is 6.
    if (length_ < 4 || pos > length_ - 4) return 0;
    unsigned char* p = data_ + pos;
    p[0] = static_cast<unsigned char>(value >> 24);
    p[1] = static_cast<unsigned char>(value >> 16);
    p[2] = static_cast<unsigned char>(value >> 8);
    p[3] = static_cast<unsigned char>(value);
    return 4;
}

uint32_t CBuffer::Insert(const void* src, uint32_t n) {
    if (n == 0 || src == nullptr) return 0;
    const uint64_t wanted = uint64_t{length_} + n;
    if (wanted > UINT32_MAX) return 0;
    // src may lie inside our block, which growth or the move below would change.
    const unsigned char* s = static_cast<const unsigned char*>(src);
    const bool inside = data_ && s >= data_ && s < data_ + capacity_;
    std::unique_ptr<unsigned char[]> staged;
    if (inside) {
        staged.reset(new (std::nothrow) unsigned char[n]);
        if (!staged) return 0;
        std::memcpy(staged.get(), s, n);
        s = staged.get();
    }
    if (wanted > capacity_ && ReAllocateBuffer(static_cast<uint32_t>(wanted)) == 0) return 0;
    std::memmove(data_ + n, data_, length_);
    std::memcpy(data_, s, n);
    length_ += n;
    return n;
}

uint32_t CBuffer::ClearBuffer() {
    // Emptied first, so that a growth below copies no old bytes.
    length_ = 0;
    return DeAllocateBuffer(kStep);
}

void CBuffer::Copy(const CBuffer& other) {
    // Without this, ClearBuffer would discard the very content to be copied.
    if (&other == this) return;
    ClearBuffer();
    ReAllocateBuffer(other.capacity_);
    Write(other.data_, other.length_);
}

uint32_t CBuffer::Delete(uint32_t n) {
    if (n > capacity_) return 0;
    const uint32_t k = n < length_ ? n : length_;
    if (k == 0) return 0;
    std::memmove(data_, data_ + k, length_ - k);
    length_ -= k;
    return k;
}

uint32_t CBuffer::Read(void* dst, uint32_t n) {
    if (n > capacity_) return 0;
    const uint32_t k = n < length_ ? n : length_;
    if (k == 0) return 0;
    // Tested before Delete, so a null dst loses no content.
    if (dst == nullptr) return 0;
    std::memcpy(dst, data_, k);
    return Delete(k);
}

int CBuffer::Scan(const char* pattern, uint32_t start) const {
    if (length_ < start) return -1;
    if (pattern == nullptr || *pattern == '\0') return 0;
    const size_t m = std::strlen(pattern);
    const unsigned char* base = data_;
    for (size_t i = start; i + m <= length_; ++i) {
        if (base[i] == static_cast<unsigned char>(pattern[0]) && std::memcmp(base + i, pattern, m) == 0)
            return static_cast<int>(i + m);
    }
    return 0;
}
