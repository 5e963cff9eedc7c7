#pragma once
// Frames (dt 0) until the engine's HTTP client has handed over every reply, waiting on real time for
// at most maxMs (the servers and the client's worker run on it), then one frame more for what the
// replies scheduled. False when requests were still pending at the limit.

namespace testing_support {

bool settleHttp(int maxMs = 10000);

}  // namespace testing_support
