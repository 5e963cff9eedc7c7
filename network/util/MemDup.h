#pragma once
// Duplicating helpers of the network library. The copies come from malloc and are released with
// std::free (McBytes does that for an owner).

#include <cstddef>
#include <cstdlib>
#include <memory>

// n + 1 bytes: a copy of the n bytes at src and a 0 after them, so the copy also reads as text.
// Null when the allocation fails (or n + 1 overflows). src may be null only when n is 0.
char* mc_memndup(const void* src, size_t n);
// mc_memndup(text, strlen(text)); null for a null text.
char* mc_strdup(const char* text);

struct McFree {
    void operator()(void* p) const { std::free(p); }
};
using McBytes = std::unique_ptr<char, McFree>;
