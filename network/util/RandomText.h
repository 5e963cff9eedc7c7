#pragma once
// Random decimal digits and the unique id of a saved account, drawn from the operating system's
// secure random source. Any thread.

// n (0..8) random digits read as a decimal number into out (leading zeros vanish; n = 0 gives 0).
// Returns 1, or 0 with out unchanged when n is outside 0..8 or the random source fails.
int EkrCreateRandomNumbers(int& out, int n);
// Writes n (0..32) random digit characters '0'..'9' to buf[0..n-1], no terminator. Returns 1, or 0
// with buf unchanged when n is outside 0..32 or the random source fails.
int EkrCreateRandomBytes(char* buf, int n);
// A 31-character id: the hex text of 32 random digit characters, cut to 31, so '3' at every even
// position and a random digit at every odd one; dst[31] is set to 0 (dst holds at least 32 bytes).
// Returns 1, or 0 with dst unchanged when the random source fails.
int EkrCreateUniqueID(char* dst);
