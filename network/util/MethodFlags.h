#pragma once
// Method codes and direction bits of the compressor and cipher wrappers. The envelope carries the bare
// method codes; each side adds its own direction bit when it applies them.

constexpr int kEkrMethodZip = 0x400;
constexpr int kEkrMethodAes = 0x100;
constexpr int kEkrDirForward = 1;  // compress / encrypt
constexpr int kEkrDirReverse = 2;  // decompress / decrypt

// The direction bit of flags for method: kEkrDirForward or kEkrDirReverse, 0 when the method bit is
// missing or the flags carry no direction or both.
constexpr int EkrDirection(int flags, int method) {
    if ((flags & method) == 0) return 0;
    const int dir = flags & (kEkrDirForward | kEkrDirReverse);
    return dir == kEkrDirForward || dir == kEkrDirReverse ? dir : 0;
}

// The flags that undo a method word received from a peer: the word must be exactly `method`
// (kEkrMethodZip or kEkrMethodAes, with no direction or other bits), and the result is always the
// reverse direction, method | kEkrDirReverse. 0 when the word cannot be undone (drop the frame).
constexpr int EkrReverseFlags(int receivedMethod, int method) {
    return (method == kEkrMethodZip || method == kEkrMethodAes) && receivedMethod == method
               ? method | kEkrDirReverse
               : 0;
}
