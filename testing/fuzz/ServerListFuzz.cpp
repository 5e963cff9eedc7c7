// The server-list files "GameHall.hsl" and "Download.hsl" as the client reads them (the package's
// development list key), and a list read back written again.

#include <cstdint>
#include <cstring>

#include "hall/core/HallRecords.h"
#include "hall/core/ServerLists.h"
#include "testing/fuzz/FuzzSupport.h"

namespace {
time_t fixedClock() {
    return 1700000000;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::setUp();
    ServerLists::setClock(fixedClock);
    if (!fuzz_support::put(ServerLists::kHallFile, data, size) ||
        !fuzz_support::put(ServerLists::kDownloadFile, data, size))
        return 0;
    char host[33] = {0};
    int port = 0, group = 0;
    ServerLists::getHallSvr(host, port, group);
    if (host[32] != 0) __builtin_trap();
    char download[33] = {0};
    int downloadPort = 0;
    ServerLists::getDownloadSvr(download, downloadPort);
    if (download[32] != 0) __builtin_trap();
    if (host[0]) {
        _tagSERVER s = {};
        std::memcpy(s.host, host, sizeof(s.host));
        s.port = port;
        s.agentGroup = group;
        ServerLists::saveHallSvr(1, &s);
    }
    return 0;
}
