#include "hall/core/Charset.h"

#include "hall/core/JvCsc.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/base/String.h"

namespace {

struct Direction {
    void* handle = nullptr;
    JvCscFunction function = nullptr;
};

Direction g_toUtf8;
Direction g_toGbk;

bool ready(Direction& d, long from, long to) {
    if (d.function) return true;
    if (!d.handle && JV_CSC_Create(&d.handle) != 0) {
        HC_LOGE("Charset::convert: cannot create a converter");
        return false;
    }
    d.function = JV_CSC_FindFunctionByVal(d.handle, from, to);
    return d.function != nullptr;
}

}  // namespace

std::string Charset::convertText(int direction, const char* text, long length) {
    if (!text || length <= 0) return std::string();
    const bool toUtf8 = direction == GBK_TO_UTF8;
    Direction& d = toUtf8 ? g_toUtf8 : g_toGbk;
    if (!ready(d, toUtf8 ? JV_CS_GBK : JV_CS_UTF8, toUtf8 ? JV_CS_UTF8 : JV_CS_GBK)) return std::string();
    // One pass into a buffer of the largest possible size: a GBK byte gives at most 3 UTF-8 bytes (the
    // single byte 0x80 is the euro sign), and a UTF-8 character never gives more GBK bytes than it has.
    std::string out(size_t(length) * (toUtf8 ? 3 : 1), '\0');
    long srcLen = length;
    long produced = long(out.size());
    if (d.function(d.handle, text, &srcLen, &out[0], &produced) != 1) return std::string();
    out.resize(size_t(produced));
    return out;
}

engine::String* Charset::convert(int direction, const char* text, long length) {
    return engine::String::create(convertText(direction, text, length));
}

void Charset::purgeCharset() {
    JV_CSC_Delete(&g_toUtf8.handle);
    JV_CSC_Delete(&g_toGbk.handle);
    g_toUtf8.function = nullptr;
    g_toGbk.function = nullptr;
}
