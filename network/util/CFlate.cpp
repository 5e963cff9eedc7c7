#include "network/util/CFlate.h"

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <new>

#include "network/util/CBuffer.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/base/Settings.h"

#if defined(__GNUC__)
#define HC_FLATE_COLD __attribute__((noinline, cold))
#else
#define HC_FLATE_COLD
#endif

namespace {

constexpr uint32_t kDeflateChunk = 32768;  // input per sync-flushed chunk
constexpr uint32_t kDeflatePiece = 4096;   // output piece per deflate call
constexpr int64_t kDefaultInflateMax = 1 << 20;

// zlib's stream state is a few hundred KiB for deflate; allocating and releasing it per payload costs
// more than compressing a record. Each thread keeps one stream of each kind and resets it per use.
class DeflateStream {
public:
    ~DeflateStream() {
        if (ready_) deflateEnd(&zs_);
    }
    z_stream* acquire() {
        if (ready_) return deflateReset(&zs_) == Z_OK ? &zs_ : nullptr;
        std::memset(&zs_, 0, sizeof zs_);
        ready_ = deflateInit(&zs_, Z_DEFAULT_COMPRESSION) == Z_OK;
        return ready_ ? &zs_ : nullptr;
    }

private:
    z_stream zs_;
    bool ready_ = false;
};

thread_local DeflateStream tDeflate;
thread_local CInflater tInflater;

// Appends a piece, growing the block geometrically: the buffer's own 1024-byte steps would copy the
// whole output again for every piece of a large stream.
bool appendPiece(CBuffer& out, const unsigned char* piece, uint32_t produced) {
    const uint64_t wanted = uint64_t{out.GetBufferLen()} + produced;
    if (wanted > out.GetMemSize()) {
        const uint64_t doubled = uint64_t{out.GetMemSize()} * 2;
        const uint64_t target = doubled > wanted && doubled <= UINT32_MAX ? doubled : wanted;
        if (target <= UINT32_MAX) out.ReAllocateBuffer(static_cast<uint32_t>(target));
    }
    return out.Write(piece, produced) == produced;
}

}  // namespace

uint64_t CFlate::maxInflateBytes() {
    const int64_t v = engine::Settings::instance().getInt("inflate_max_bytes", kDefaultInflateMax);
    return v > 0 ? static_cast<uint64_t>(v) : static_cast<uint64_t>(kDefaultInflateMax);
}

bool CFlate::Deflate(CBuffer& out, const unsigned char* data, uint32_t n) {
    out.ClearBuffer();
    if (n == 0) return true;
    if (data == nullptr) return false;
    z_stream* stream = tDeflate.acquire();
    if (stream == nullptr) {
        HC_LOGE("CFlate::Deflate: deflateInit failed");
        return false;
    }
    z_stream& zs = *stream;
    bool ok = true;
    unsigned char piece[kDeflatePiece];
    for (uint32_t done = 0; ok && done < n;) {
        const uint32_t chunk = n - done < kDeflateChunk ? n - done : kDeflateChunk;
        zs.next_in = const_cast<Bytef*>(data + done);
        zs.avail_in = chunk;
        // Repeat while a piece comes back full: the flush may not have completed yet.
        do {
            zs.next_out = piece;
            zs.avail_out = kDeflatePiece;
            const int rc = deflate(&zs, Z_SYNC_FLUSH);
            // A repeated flush with nothing left to write reports no progress; the chunk is done.
            if (rc == Z_BUF_ERROR && zs.avail_in == 0) break;
            if (rc != Z_OK) {
                HC_LOGE("CFlate::Deflate: deflate returned %d", rc);
                ok = false;
                break;
            }
            const uint32_t produced = kDeflatePiece - zs.avail_out;
            if (produced > 0 && !appendPiece(out, piece, produced)) {
                HC_LOGE("CFlate::Deflate: output buffer cannot grow");
                ok = false;
                break;
            }
        } while (zs.avail_out == 0);
        if (ok && zs.avail_in != 0) ok = false;
        done += chunk;
    }
    zs.next_in = zs.next_out = nullptr;
    if (!ok) out.ClearBuffer();
    return ok;
}

bool CFlate::Deflate(CBuffer& out, const CBuffer& in) {
    if (&out == &in) return false;
    return Deflate(out, in.GetBuffer(0), in.GetBufferLen());
}

bool CFlate::Inflate(CBuffer& out, const unsigned char* data, uint32_t n, uint64_t maxBytes) {
    out.ClearBuffer();
    return tInflater.Inflate(out, data, n, maxBytes);
}

struct CInflater::Stream {
    z_stream zs;
    bool ready = false;
    bool checked = true;  // zlib computes and checks the Adler-32 until told otherwise
};

CInflater::CInflater() = default;

CInflater::~CInflater() {
    if (stream_ && stream_->ready) inflateEnd(&stream_->zs);
}

bool CInflater::Inflate(CBuffer& out, const unsigned char* data, uint32_t n, uint64_t maxBytes) {
    if (out.GetBufferLen() != 0) out.Delete(out.GetBufferLen());
    if (n == 0) return true;
    if (data == nullptr) return false;
    if (!stream_) {
        stream_.reset(new (std::nothrow) Stream);
        if (!stream_) return false;
        std::memset(&stream_->zs, 0, sizeof stream_->zs);
    }
    // Our streams end at a sync-flush point and carry no Adler-32, so the stream runs without the
    // check; a stream that turns out to be complete is inflated once more with it, so that its
    // trailer is still checked.
    const int rc = run(out, data, n, maxBytes, false);
    if (rc != Z_STREAM_END) return rc == Z_OK;
    return recheck(out, data, n, maxBytes);
}

HC_FLATE_COLD bool CInflater::recheck(CBuffer& out, const unsigned char* data, uint32_t n,
                                      uint64_t maxBytes) {
    out.Delete(out.GetBufferLen());
    return run(out, data, n, maxBytes, true) == Z_STREAM_END;
}

inline int CInflater::run(CBuffer& out, const unsigned char* data, uint32_t n, uint64_t maxBytes,
                          bool check) {
    z_stream& zs = stream_->zs;
    if (!stream_->ready || inflateReset(&zs) != Z_OK) {
        if (stream_->ready) inflateEnd(&zs);
        std::memset(&zs, 0, sizeof zs);
        stream_->ready = inflateInit(&zs) == Z_OK;
        stream_->checked = true;
    }
    if (!stream_->ready) {
        HC_LOGE("CFlate::Inflate: inflateInit failed");
        return Z_MEM_ERROR;
    }
    // inflateReset keeps the choice, so it is only made when it changes.
    if (stream_->checked != check) {
        if (inflateValidate(&zs, check ? 1 : 0) != Z_OK) return Z_STREAM_ERROR;
        stream_->checked = check;
    }
    // One byte of room beyond the cap tells an output over the cap from one that just fits it.
    const uint64_t limit = maxBytes < UINT32_MAX ? maxBytes + 1 : UINT32_MAX;
    zs.next_in = const_cast<Bytef*>(data);
    zs.avail_in = n;
    int result = Z_OK;
    for (;;) {
        uint64_t room = out.GetMemSize() - out.GetBufferLen();
        if (room == 0) {
            // Geometric growth: steps of the buffer's own size would copy a large output again and again.
            const uint64_t len = out.GetBufferLen();
            uint64_t target = len < 1024 ? 1024 : 2 * len;
            if (target > limit) target = limit;
            if (target <= len || out.ReserveTail(static_cast<uint32_t>(target - len)) == nullptr) {
                HC_LOGE("CFlate::Inflate: output buffer cannot grow");
                result = Z_MEM_ERROR;
                break;
            }
            room = out.GetMemSize() - out.GetBufferLen();
        }
        if (out.GetBufferLen() + room > limit) room = limit - out.GetBufferLen();
        zs.next_out = out.ReserveTail(static_cast<uint32_t>(room));
        zs.avail_out = static_cast<uInt>(room);
        const int rc = inflate(&zs, Z_SYNC_FLUSH);
        out.CommitTail(static_cast<uint32_t>(room - zs.avail_out));
        if (out.GetBufferLen() > maxBytes) {
            HC_LOGW("CFlate::Inflate: output exceeds the cap of %llu bytes",
                    static_cast<unsigned long long>(maxBytes));
            result = Z_BUF_ERROR;
            break;
        }
        if (rc == Z_STREAM_END) {  // what follows a complete stream is not looked at
            result = Z_STREAM_END;
            break;
        }
        if (rc != Z_OK && rc != Z_BUF_ERROR) {
            HC_LOGW("CFlate::Inflate: corrupt stream (inflate returned %d)", rc);
            result = rc;
            break;
        }
        // Room left over means zlib has nothing more to give for this input (a stream without its
        // final block simply stops here); otherwise there may be more and the output grows.
        if (zs.avail_out != 0) {
            if (zs.avail_in != 0) {
                HC_LOGW("CFlate::Inflate: input not consumed");
                result = Z_DATA_ERROR;
            }
            break;
        }
    }
    zs.next_in = zs.next_out = nullptr;
    if (result != Z_OK && result != Z_STREAM_END) out.Delete(out.GetBufferLen());
    return result;
}

bool CFlate::Inflate(CBuffer& out, const unsigned char* data, uint32_t n) {
    return Inflate(out, data, n, maxInflateBytes());
}

bool CFlate::Inflate(CBuffer& out, const CBuffer& in) {
    if (&out == &in) return false;
    return Inflate(out, in.GetBuffer(0), in.GetBufferLen());
}

namespace {

int toArray(bool ok, const CBuffer& result, std::unique_ptr<unsigned char[]>& out, uint32_t& outLen) {
    out.reset();
    outLen = 0;
    if (!ok) return 0;
    const uint32_t len = result.GetBufferLen();
    out.reset(new (std::nothrow) unsigned char[len > 0 ? len : 1]);
    if (!out) return 0;
    if (len > 0) std::memcpy(out.get(), result.GetBuffer(0), len);
    outLen = len;
    return 1;
}

}  // namespace

int EkrCompressZip(const unsigned char* data, uint32_t n, std::unique_ptr<unsigned char[]>& out,
                   uint32_t& outLen) {
    CBuffer result;
    const bool ok = CFlate::Deflate(result, data, n);
    return toArray(ok, result, out, outLen);
}

int EkrDecompressZip(const unsigned char* data, uint32_t n, std::unique_ptr<unsigned char[]>& out,
                     uint32_t& outLen) {
    CBuffer result;
    const bool ok = CFlate::Inflate(result, data, n);
    return toArray(ok, result, out, outLen);
}
