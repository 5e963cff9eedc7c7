/*
 * Renders printf-style templates by giving each conversion to snprintf on its own, so the template
 * never drives a variable argument list. tryFormat walks the template from left to right, copies
 * plain text, and for each conversion rebuilds a small format text, checks the next argument with
 * accepts and lets appendFormatted write the result. The first thing that does not fit ends the
 * walk and empties the output. formatList sits on top and falls back to the raw template.
 */
#include "hall/core/SafeFormat.h"

#include <cstdio>
#include <cstring>

#include "platform/engine/base/Log.h"

namespace {

constexpr int kMaxDigits = 4;  // width and precision below 10000

// spec holds the percent sign, flags, width and precision without the template's length modifier.
// The integer conversions pass a long long, so the matching ll is added here: "%05ld" arrives as
// "%05" and runs as "%05lld".
bool appendFormatted(std::string& out, const std::string& spec, const FormatArg& arg, char conversion) {
    std::string f = spec;
    if (conversion == 'd' || conversion == 'i') {
        f += "lld";
    } else if (std::strchr("uxXo", conversion)) {
        f += "ll";
        f += conversion;
    } else {
        f += conversion;
    }
    const char* fmt = f.c_str();
    auto run = [&](char* buf, size_t size) -> int {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        if (conversion == 'd' || conversion == 'i') return std::snprintf(buf, size, fmt, arg.integer());
        if (std::strchr("uxXo", conversion)) return std::snprintf(buf, size, fmt, arg.unsignedValue());
        if (conversion == 'c') return std::snprintf(buf, size, fmt, static_cast<int>(arg.integer()));
        if (conversion == 's') return std::snprintf(buf, size, fmt, arg.text());
        return std::snprintf(buf, size, fmt, arg.real());
#pragma GCC diagnostic pop
    };
    char stack[256];
    const int n = run(stack, sizeof(stack));
    if (n < 0) return false;
    // snprintf returns the length without the closing zero, so 255 characters still fit the
    // 256-byte buffer; from 256 on the text is run a second time into a buffer of n + 1 bytes.
    if (static_cast<size_t>(n) < sizeof(stack)) {
        out.append(stack, static_cast<size_t>(n));
        return true;
    }
    std::string big(static_cast<size_t>(n) + 1, '\0');
    run(&big[0], big.size());
    out.append(big, 0, static_cast<size_t>(n));
    return true;
}

// strchr also matches the closing zero of its set, so a zero conversion would pass here; tryFormat
// tests for the template's end before it calls this.
bool accepts(char conversion, FormatArg::Kind kind) {
    const bool integer = kind == FormatArg::Kind::Integer || kind == FormatArg::Kind::Unsigned;
    if (std::strchr("diuxXoc", conversion)) return integer;
    if (std::strchr("fFeEgGaA", conversion)) return integer || kind == FormatArg::Kind::Real;
    if (conversion == 's') return kind == FormatArg::Kind::Text;
    return false;
}

}  // namespace

bool SafeFormat::tryFormat(const char* templ, std::initializer_list<FormatArg> args, std::string& out) {
    out.clear();
    if (!templ) return false;
    const FormatArg* next = args.begin();
    const char* p = templ;
    bool fits = true;
    while (*p && fits) {
        if (*p != '%') {
            const char* q = std::strchr(p, '%');
            const size_t len = q ? static_cast<size_t>(q - p) : std::strlen(p);
            out.append(p, len);
            p += len;
            continue;
        }
        ++p;
        if (*p == '%') {
            out += '%';
            ++p;
            continue;
        }
        std::string spec = "%";
        while (*p && std::strchr("-+ #0", *p)) spec += *p++;
        int digits = 0;
        while (*p >= '0' && *p <= '9') {
            spec += *p++;
            // Stops at the fifth digit, which the test below refuses: "%1234d" passes, "%12345d"
            // fails.
            if (++digits > kMaxDigits) break;
        }
        if (digits > kMaxDigits || *p == '$' || *p == '*') {
            fits = false;
            break;
        }
        if (*p == '.') {
            spec += *p++;
            digits = 0;
            while (*p >= '0' && *p <= '9') {
                spec += *p++;
                if (++digits > kMaxDigits) break;
            }
            if (digits > kMaxDigits || *p == '*') {
                fits = false;
                break;
            }
        }
        while (*p && std::strchr("hlLqjzt", *p)) ++p;
        const char conversion = *p;
        // The order of the tests matters: next may be read only once it is known not to be the end
        // of the list.
        if (!conversion || next == args.end() || !accepts(conversion, next->kind()) ||
            !appendFormatted(out, spec, *next, conversion)) {
            fits = false;
            break;
        }
        ++next;
        ++p;
    }
    if (!fits) {
        out.clear();
        return false;
    }
    return true;
}

std::string SafeFormat::formatList(const char* templ, std::initializer_list<FormatArg> args) {
    std::string out;
    if (tryFormat(templ, args, out)) return out;
    HC_LOGW("SafeFormat::format: a template does not fit its %d arguments", static_cast<int>(args.size()));
    return templ ? std::string(templ) : std::string();
}
