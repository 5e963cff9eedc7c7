#pragma once
// Selects zlib compression and its direction by a flags word (network/util/MethodFlags.h).
// For a method word received from a peer pass EkrReverseFlags(word, kEkrMethodZip).

#include <cstdint>
#include <memory>

#include "network/util/MethodFlags.h"

class CBuffer;

class CCompresser {
public:
    virtual ~CCompresser() = default;

    // flags must hold kEkrMethodZip and exactly one direction bit: forward deflates, reverse inflates.
    // Returns 1 with out (outLen bytes, never null) on success; 0 for other flags or a failed
    // deflate or inflate (out reset, outLen 0).
    static int Compress(const unsigned char* data, uint32_t n, std::unique_ptr<unsigned char[]>& out,
                        uint32_t& outLen, int flags);
    // The same into a buffer, whose content is replaced.
    static int Compress(const unsigned char* data, uint32_t n, CBuffer& out, int flags);
};
