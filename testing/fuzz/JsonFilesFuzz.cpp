// The JSON files of the client: the user defaults ("UserDefault.json", first byte even) and the
// package configuration ("mconfig.json", first byte odd), each read and its values asked for.

#include <cstdint>
#include <string>

#include "hall/core/GameConfig.h"
#include "platform/engine/services/UserDefault.h"
#include "testing/fuzz/FuzzSupport.h"

// The first byte only picks the file and the rest becomes its text, so a one-byte input writes an
// empty file. Lengths and flags are summed into total so that the values read are used.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::setUp();
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    size_t total = 0;
    if (data[0] % 2 == 0) {
        if (!fuzz_support::put("UserDefault.json", text)) return 0;
        engine::UserDefault* d = engine::UserDefault::getInstance();
        // The new file is already in place when reset is called, as getInstance may hand back the
        // object that an earlier input used.
        d->reset();
        for (const char* key : {"mhall_run_count", "a", "", "music", "volume"}) {
            total += d->getBoolForKey(key) ? 1 : 0;
            total += static_cast<size_t>(d->getIntegerForKey(key, 7));
            total += static_cast<size_t>(d->getFloatForKey(key, 0.5f) > 0);
            total += static_cast<size_t>(d->getDoubleForKey(key, 0.5) > 0);
            total += d->getStringForKey(key).size();
        }
        // Setting a value and flushing runs on top of whatever the fuzzed text left behind, so
        // writing back is exercised as well as reading.
        d->setIntegerForKey("mhall_run_count", 3);
        d->flush();
        d->reset();
    } else {
        if (!fuzz_support::put("mconfig.json", text)) return 0;
        GameConfig config;
        config.loadConfigure();
        total += static_cast<size_t>(config.getGameId());
        total += config.isShareSdkSupport() ? 1 : 0;
        // The key may be null, so its length is taken only after the check.
        const char* key = config.getShareSdkAppKey();
        if (key) total += std::char_traits<char>::length(key);
        total += config.isCheckinSupport() + config.isPaySupport() + config.isResOptimize();
    }
    return static_cast<int>(total & 0);
}
