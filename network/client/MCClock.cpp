/*
 * Reads the time for connect deadlines from an installed source, or else from the steady clock,
 * which changes to the wall clock do not move.
 */
#include "network/client/MCClock.h"

#include <atomic>
#include <chrono>

namespace {
std::atomic<MCClockSource> gSource{nullptr};
}

int64_t mcMonotonicMs() {
    MCClockSource source = gSource.load(std::memory_order_acquire);
    if (source) return source();
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void mcSetClockSource(MCClockSource source) {
    gSource.store(source, std::memory_order_release);
}
