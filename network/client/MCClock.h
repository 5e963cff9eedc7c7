#pragma once
// Monotonic milliseconds for the network thread's connect deadlines. Tests may install their own
// source (then wake the network thread so that it re-reads the clock); nullptr restores the real one.

#include <cstdint>

using MCClockSource = int64_t (*)();

int64_t mcMonotonicMs();
void mcSetClockSource(MCClockSource source);
