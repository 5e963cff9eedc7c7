#pragma once
// Standard base64 (RFC 4648: "+/" alphabet, "=" padding, no line breaks).

#include <string>

std::string base64Encode(const char* data, unsigned length);
