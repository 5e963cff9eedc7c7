#pragma once
// Percent-escaping of URL query values through libcurl: every byte other than the ASCII letters,
// digits and "-", ".", "_", "~" becomes "%" and two upper-case hex digits. The text is taken as
// bytes, so UTF-8 and GBK names escape byte by byte. Any thread.

#include <string>

namespace engine {

std::string urlEscape(const std::string& text);

// Turns every "%" followed by two hex digits back into its byte; "+" stays "+", and a "%" without
// two hex digits after it stays as it is. The result may hold any byte, NUL included.
std::string urlUnescape(const std::string& text);

}  // namespace engine
