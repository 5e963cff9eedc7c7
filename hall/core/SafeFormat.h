#pragma once
// printf-style formatting for templates that come from data (string tables, server texts): every
// conversion of the template is checked against the argument actually passed, so a bad text cannot
// read a missing argument, treat a number as a pointer or write through %n.
//
//   std::string s = SafeFormat::format(StringUtils::getStringById("HLS_NAMELEN_LIMIT"), 4, 16);
//
// Accepted conversions: d i u x X o c (integer argument), f F e E g G a A (number argument; integers
// are widened), s (text argument), with flags "-+ #0", a width and a precision of at most 4 digits each
// and any length modifier (ignored: the argument's own type is used). "%%" is a percent sign. Refused:
// %n, %p, '*' widths, positional arguments, unknown conversions, a conversion without an argument or
// with an argument of the wrong kind. Extra arguments are ignored.

#include <cstdint>
#include <initializer_list>
#include <string>

class FormatArg {
public:
    enum class Kind { Integer, Unsigned, Real, Text };

    FormatArg(int v) : kind_(Kind::Integer), i_(v) {}
    FormatArg(long v) : kind_(Kind::Integer), i_(v) {}
    FormatArg(long long v) : kind_(Kind::Integer), i_(v) {}
    FormatArg(unsigned v) : kind_(Kind::Unsigned), u_(v) {}
    FormatArg(unsigned long v) : kind_(Kind::Unsigned), u_(v) {}
    FormatArg(unsigned long long v) : kind_(Kind::Unsigned), u_(v) {}
    FormatArg(double v) : kind_(Kind::Real), d_(v) {}
    // Null is formatted as an empty text.
    FormatArg(const char* v) : kind_(Kind::Text), s_(v ? v : "") {}
    FormatArg(const std::string& v) : kind_(Kind::Text), s_(v.c_str()) {}

    Kind kind() const { return kind_; }
    long long integer() const { return kind_ == Kind::Unsigned ? static_cast<long long>(u_) : i_; }
    unsigned long long unsignedValue() const {
        return kind_ == Kind::Unsigned ? u_ : static_cast<unsigned long long>(i_);
    }
    double real() const {
        return kind_ == Kind::Real ? d_ : (kind_ == Kind::Unsigned ? double(u_) : double(i_));
    }
    const char* text() const { return s_; }

private:
    Kind kind_;
    long long i_ = 0;
    unsigned long long u_ = 0;
    double d_ = 0;
    const char* s_ = "";
};

class SafeFormat {
public:
    // True and the formatted text in out when the template fits the arguments; false (out empty)
    // otherwise.
    static bool tryFormat(const char* templ, std::initializer_list<FormatArg> args, std::string& out);

    // The formatted text; when the template does not fit the arguments, one log line and the template
    // itself, unformatted (null gives an empty text).
    static std::string formatList(const char* templ, std::initializer_list<FormatArg> args);

    template <class... Args>
    static std::string format(const char* templ, const Args&... args) {
        return formatList(templ, {FormatArg(args)...});
    }
    template <class... Args>
    static std::string format(const std::string& templ, const Args&... args) {
        return formatList(templ.c_str(), {FormatArg(args)...});
    }
};
