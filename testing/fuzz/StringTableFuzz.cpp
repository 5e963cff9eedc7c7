// The string-table XML as StringUtils loads it, then looked up by key and by return code.

#include <cstdint>

#include "hall/core/StringUtils.h"
#include "testing/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::setUp();
    if (!fuzz_support::put("strings.xml", data, size)) return 0;
    // Purged before the load and again at the end, to keep one input's table apart from the next
    // one's.
    StringUtils::purgeStringUtils();
    StringUtils::loadString((fuzz_support::folder() + "strings.xml").c_str());
    size_t total = 0;
    // The empty key and "a" are asked for beside the longer ones, and each result is checked for
    // null before it is measured.
    for (const char* key : {"HLS_ROOM_FULL", "HLS_OFFLINE", "", "a", "HLS_LOGON_AGAIN"}) {
        const char* t = StringUtils::getStringById(key);
        if (t) total += std::char_traits<char>::length(t);
        const char* v = StringUtils::valueForKey(key, "fallback");
        if (v) total += std::char_traits<char>::length(v);
    }
    // The codes run from 0 to the largest 32-bit value, so both ends of the range are looked up.
    for (unsigned code : {0u, 1u, 10u, 1010u, 69996u, 70000u, 0xffffffffu}) {
        const char* t = StringUtils::getReturnString(code);
        if (t) total += std::char_traits<char>::length(t);
    }
    StringUtils::purgeStringUtils();
    return static_cast<int>(total & 0);
}
