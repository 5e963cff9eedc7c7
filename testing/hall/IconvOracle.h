#pragma once
// glibc iconv as an independent oracle for the client's own character-set tables.

#include <string>

namespace testing_support {

class IconvOracle {
public:
    // Conversion from one iconv charset name to another (for example "UTF-16LE" from "CP936").
    IconvOracle(const char* to, const char* from);
    ~IconvOracle();
    IconvOracle(const IconvOracle&) = delete;
    IconvOracle& operator=(const IconvOracle&) = delete;

    bool ok() const { return ok_; }
    // Converts the whole input; false when iconv rejects any of it or leaves part unconverted.
    bool convert(const std::string& in, std::string& out);

private:
    void* cd_;
    bool ok_;
};

// The UTF-8 form of one code point (no checks: tests build ill-formed input by hand).
std::string utf8Of(unsigned cp);

}  // namespace testing_support
