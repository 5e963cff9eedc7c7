#pragma once
// GBK <-> UTF-8 conversion for every text that crosses the network or a file. Server records and saved
// files carry GBK (CP936); the screens and the string table work in UTF-8. Main thread only.

#include <string>

namespace engine {
class String;
}

class Charset {
public:
    enum { GBK_TO_UTF8 = 1, UTF8_TO_GBK = 2 };

    // direction 1: GBK to UTF-8; any other: UTF-8 to GBK. An empty input or a failed conversion
    // (a UTF-8 text that starts with a continuation byte) gives an empty text. Undefined GBK pairs
    // become U+FFFE; UTF-8 that GBK cannot hold, or that is ill-formed, becomes "?".
    static std::string convertText(int direction, const char* text, long length);
    // The same as a new autoreleased engine string (null only when it cannot be allocated).
    static engine::String* convert(int direction, const char* text, long length);
    // Deletes both converter handles; the next conversion creates them again.
    static void purgeCharset();
};
