#pragma once
// zlib compression of whole payloads. Our streams are sync-flushed and never finished: the zlib header
// and deflate blocks, each input chunk of 32,768 bytes ending at a sync-flush point, no final block
// and no Adler-32 trailer. Inflate accepts such streams and complete ones.

#include <cstdint>
#include <memory>

class CBuffer;

class CFlate {
public:
    // Replaces out's content with the deflated stream. An empty input gives an empty output.
    // False on any zlib failure (out then holds nothing of use).
    static bool Deflate(CBuffer& out, const unsigned char* data, uint32_t n);
    static bool Deflate(CBuffer& out, const CBuffer& in);
    // Replaces out's content with the inflated bytes. False on a corrupt stream (data error, missing
    // dictionary, out of memory) or when the output would exceed maxBytes; an empty input gives an
    // empty output. The overloads without maxBytes use the setting "inflate_max_bytes"
    // (default 1 MiB).
    static bool Inflate(CBuffer& out, const unsigned char* data, uint32_t n, uint64_t maxBytes);
    static bool Inflate(CBuffer& out, const unsigned char* data, uint32_t n);
    static bool Inflate(CBuffer& out, const CBuffer& in);

    // The cap of the setting "inflate_max_bytes".
    static uint64_t maxInflateBytes();
};

// One kept inflate stream for one owner (one thread at a time), reset per payload: what CFlate::Inflate
// does without the thread's stream to look up. Inflates straight into the output's block; a caller
// that knows the size can make the block big enough beforehand (size + kSlack) and nothing is copied
// or grown.
class CInflater {
public:
    // Room past the output that zlib's fast loop needs to run to the end of a payload.
    static constexpr uint32_t kSlack = 258;

    CInflater();
    ~CInflater();
    CInflater(const CInflater&) = delete;
    CInflater& operator=(const CInflater&) = delete;

    // As CFlate::Inflate, except that out's block is kept (only its content is replaced).
    bool Inflate(CBuffer& out, const unsigned char* data, uint32_t n, uint64_t maxBytes);

private:
    struct Stream;
    // One pass over the payload, with or without zlib's Adler-32 check: zlib's Z_OK for a stream that
    // stops at a sync-flush point, Z_STREAM_END for a complete one, another code on failure (out then
    // emptied).
    int run(CBuffer& out, const unsigned char* data, uint32_t n, uint64_t maxBytes, bool check);
    // The complete stream's second pass, with the check.
    bool recheck(CBuffer& out, const unsigned char* data, uint32_t n, uint64_t maxBytes);
    std::unique_ptr<Stream> stream_;
};

// The same on plain arrays: out becomes a new array of outLen bytes (never null on success). Return 1,
// or 0 on failure with out reset and outLen 0.
int EkrCompressZip(const unsigned char* data, uint32_t n, std::unique_ptr<unsigned char[]>& out,
                   uint32_t& outLen);
int EkrDecompressZip(const unsigned char* data, uint32_t n, std::unique_ptr<unsigned char[]>& out,
                     uint32_t& outLen);
